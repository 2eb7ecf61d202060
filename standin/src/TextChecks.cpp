#include "standin/TextChecks.h"

#include <cstdint>

namespace standin::textcheck {

bool isValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* end = p + text.size();
  while (p < end) {
    unsigned char lead = *p++;
    if (lead < 0x80) continue;
    int more = 0;
    std::uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2;
      code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3;
      code = lead & 0x07;
    } else {
      return false;  // a continuation byte, an overlong two-byte lead, or past U+10FFFF
    }
    // Makes sure that the continuation bytes exist before p[i] reads them; a sequence cut off at
    // the end is invalid.
    if (end - p < more) return false;
    for (int i = 0; i < more; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      code = (code << 6) | (p[i] & 0x3F);
    }
    p += more;
    // E0 80 80, for example, decodes to 0, which is below 0x800 and has a shorter form.
    if ((more == 2 && code < 0x800) || (more == 3 && (code < 0x10000 || code > 0x10FFFF))) {
      return false;  // overlong
    }
    // Surrogates are not characters: ED A0 80 decodes to 0xD800.
    if (code >= 0xD800 && code <= 0xDFFF) return false;
  }
  return true;
}

bool nestsWithin(std::string_view json, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < json.size(); ++i) {
    char c = json[i];
    if (inString) {
      if (c == '\\') {
        // Skips the escaped character, so that \" does not end the string.
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      // With maxDepth 2, [[1]] passes and [[[1]]] fails at its third bracket.
      if (++depth > maxDepth) return false;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return true;
}

namespace {

// The value of the four hexadecimal digits at text[at], or -1.
long hexQuad(std::string_view text, std::size_t at) {
  if (at + 4 > text.size()) return -1;
  long value = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    char c = text[i];
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

}  // namespace

bool escapesAreCharacters(std::string_view json) {
  bool inString = false;
  for (std::size_t i = 0; i < json.size(); ++i) {
    char c = json[i];
    if (!inString) {
      inString = c == '"';
      continue;
    }
    if (c == '"') {
      inString = false;
      continue;
    }
    if (c != '\\') continue;
    if (i + 1 < json.size() && json[i + 1] == 'u') {
      long code = hexQuad(json, i + 2);
      // A low half met here stands alone, since one that follows a high half is skipped below.
      if (code >= 0xDC00 && code <= 0xDFFF) return false;
      if (code >= 0xD800 && code <= 0xDBFF) {
        // The four digits were read, so i + 6 is at most json.size() and substr cannot throw.
        bool paired = json.substr(i + 6, 2) == "\\u";
        long low = paired ? hexQuad(json, i + 8) : -1;
        if (low < 0xDC00 || low > 0xDFFF) return false;
        i += 6;  // the low half is checked here, not again
      }
      // Together with the loop's own step this passes the six characters of one escape, or twelve
      // for a pair.
      i += 5;
    } else {
      ++i;  // any other escape is one character
    }
  }
  return true;
}

}  // namespace standin::textcheck
