/*
 * Checks UTF-8 text and rewrites JSON text compactly while looking for faults. The JSON side is a
 * recursive descent over one position, pos_: each step moves it forward, appends to out_ and
 * returns false once fault_ is set, which unwinds the whole read. White space between tokens is
 * dropped and member names are respelt, but string values and numbers keep their source spelling.
 * The JSON reader does not examine bytes of 0x80 and above, so encoding is a matter for
 * isValidUtf8 alone.
 */
#include "standin/TextChecks.h"

#include <cstdint>
#include <unordered_set>

#include "standin/Answers.h"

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
    // Also keeps the loop below from reading past the end of the text.
    if (end - p < more) return false;
    for (int i = 0; i < more; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
      code = (code << 6) | (p[i] & 0x3F);
    }
    p += more;
    // The lead byte alone does not settle these: E0 80 80 would decode to 0, and F4 90 80 80 to
    // 0x110000. Two-byte forms need no test, as C2 already starts at 0x80.
    if ((more == 2 && code < 0x800) || (more == 3 && (code < 0x10000 || code > 0x10FFFF))) {
      return false;  // overlong
    }
    // Surrogates are halves of a UTF-16 pair, not characters; ED A0 80 would give 0xD800.
    if (code >= 0xD800 && code <= 0xDFFF) return false;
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

// Expects a code up to 0x10FFFF that is no surrogate, which string() makes sure of before calling.
// 0x20AC comes out as E2 82 AC.
void appendUtf8(std::uint32_t code, std::string& out) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// A recursive reader of RFC 8259 text that copies what it reads to out, member names spelt
// anew. It stops at the first fault.
class CanonicalWriter {
 public:
  CanonicalWriter(std::string_view in, int maxDepth, std::string& out)
      : in_(in), maxDepth_(maxDepth), out_(out) {}

  JsonFault run() {
    // The output is emptied before reading, so it must not be the storage that in_ views. After a
    // fault it holds whatever was copied up to there.
    out_.clear();
    out_.reserve(in_.size());
    skipSpace();
    if (!value(0)) return fault_;
    skipSpace();
    // Anything left after the first value, such as the 2 in "1 2", makes the text invalid.
    return pos_ == in_.size() ? JsonFault::kNone : JsonFault::kNotJson;
  }

 private:
  bool fail(JsonFault fault) {
    fault_ = fault;
    return false;
  }
  bool at(char c) const { return pos_ < in_.size() && in_[pos_] == c; }
  void skipSpace() {
    while (pos_ < in_.size() &&
           (in_[pos_] == ' ' || in_[pos_] == '\t' || in_[pos_] == '\n' || in_[pos_] == '\r')) {
      ++pos_;
    }
  }

  // Consumes c, copying it, when it is next.
  bool take(char c) {
    if (!at(c)) return false;
    ++pos_;
    out_.push_back(c);
    return true;
  }

  // depth is the number of containers already open. With maxDepth_ 1, [1] passes and [[1]] is too
  // deep; a bare scalar passes at any limit from 0 up.
  bool value(int depth) {
    if (pos_ >= in_.size()) return fail(JsonFault::kNotJson);
    switch (in_[pos_]) {
      case '{':
        return container('}', depth + 1);
      case '[':
        return container(']', depth + 1);
      case '"': {
        const std::size_t start = pos_;
        if (!string(nullptr)) return false;
        // string() writes nothing to out_ itself, so the slice is copied here with its quotes and
        // escapes as they were.
        out_.append(in_.substr(start, pos_ - start));
        return true;
      }
      case 't':
        return literal("true");
      case 'f':
        return literal("false");
      case 'n':
        return literal("null");
      default:
        return number();
    }
  }

  // An object (closed by '}') or an array (closed by ']') from its opening bracket on.
  bool container(char close, int depth) {
    if (depth > maxDepth_) return fail(JsonFault::kTooDeep);
    take(in_[pos_]);
    // One set per container, so a nested object may reuse a name of the outer one.
    std::unordered_set<std::string> names;
    skipSpace();
    // Only an empty container may close here. After a comma the loop demands another member or
    // value, so [1,] is refused.
    if (take(close)) return true;
    while (true) {
      if (close == '}') {
        std::string name;
        if (!at('"')) return fail(JsonFault::kNotJson);
        if (!string(&name)) return false;
        if (!names.insert(name).second) return fail(JsonFault::kRepeatedMember);
        out_ += answers::quoted(name);
        skipSpace();
        if (!take(':')) return fail(JsonFault::kNotJson);
        skipSpace();
      }
      if (!value(depth)) return false;
      skipSpace();
      if (take(close)) return true;
      if (!take(',')) return fail(JsonFault::kNotJson);
      skipSpace();
    }
  }

  // Reads a string from its opening quote past its closing one; decodes it into `decoded`
  // when given.
  bool string(std::string* decoded) {
    ++pos_;
    while (true) {
      if (pos_ >= in_.size()) return fail(JsonFault::kNotJson);
      const unsigned char c = static_cast<unsigned char>(in_[pos_]);
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c < 0x20) return fail(JsonFault::kNotJson);
      if (c != '\\') {
        if (decoded) decoded->push_back(static_cast<char>(c));
        ++pos_;
        continue;
      }
      if (pos_ + 1 >= in_.size()) return fail(JsonFault::kNotJson);
      const char kind = in_[pos_ + 1];
      if (kind != 'u') {
        // The two strings run in parallel: n is at index 5 of the first, and index 5 of the second
        // is the line feed.
        static const std::string_view kSimple = "\"\\/bfnrt";
        static const std::string_view kMeaning = "\"\\/\b\f\n\r\t";
        const std::size_t which = kSimple.find(kind);
        if (which == std::string_view::npos) return fail(JsonFault::kNotJson);
        if (decoded) decoded->push_back(kMeaning[which]);
        pos_ += 2;
        continue;
      }
      long code = hexQuad(in_, pos_ + 2);
      if (code < 0) return fail(JsonFault::kNotJson);
      pos_ += 6;
      // The escaped form of NUL gets its own fault; a raw NUL byte already fails above as a
      // control character.
      if (code == 0) return fail(JsonFault::kNulCharacter);
      // A low half is valid only right after a high half, where the branch below consumes it.
      if (code >= 0xDC00 && code <= 0xDFFF) return fail(JsonFault::kNotACharacter);
      if (code >= 0xD800 && code <= 0xDBFF) {
        const long low = in_.substr(pos_, 2) == "\\u" ? hexQuad(in_, pos_ + 2) : -1;
        if (low < 0xDC00 || low > 0xDFFF) return fail(JsonFault::kNotACharacter);
        pos_ += 6;
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      }
      if (decoded) appendUtf8(static_cast<std::uint32_t>(code), *decoded);
    }
  }

  bool literal(std::string_view word) {
    // What follows the word is not looked at here: in "truex" the x is left for the caller, which
    // finds no comma, bracket or end and refuses it.
    if (in_.substr(pos_, word.size()) != word) return fail(JsonFault::kNotJson);
    out_.append(word);
    pos_ += word.size();
    return true;
  }

  bool digits() {
    const std::size_t start = pos_;
    while (pos_ < in_.size() && in_[pos_] >= '0' && in_[pos_] <= '9') ++pos_;
    return pos_ > start;
  }

  bool number() {
    const std::size_t start = pos_;
    if (at('-')) ++pos_;
    // A leading 0 stands alone. For "01" the number ends after the 0, and the caller then refuses
    // the 1.
    if (at('0')) {
      ++pos_;
    } else if (pos_ >= in_.size() || in_[pos_] < '1' || in_[pos_] > '9' || !digits()) {
      return fail(JsonFault::kNotJson);
    }
    if (at('.')) {
      ++pos_;
      // At least one digit must follow the point, so "1." fails, as does "1e+" below.
      if (!digits()) return fail(JsonFault::kNotJson);
    }
    if (at('e') || at('E')) {
      ++pos_;
      if (at('+') || at('-')) ++pos_;
      if (!digits()) return fail(JsonFault::kNotJson);
    }
    out_.append(in_.substr(start, pos_ - start));
    return true;
  }

  // A view and, in out_, a reference: the caller's text and string must both outlive the writer.
  std::string_view in_;
  int maxDepth_;
  std::string& out_;
  std::size_t pos_ = 0;
  JsonFault fault_ = JsonFault::kNotJson;
};

}  // namespace

JsonFault canonicalMembers(std::string_view json, int maxDepth, std::string& out) {
  return CanonicalWriter(json, maxDepth, out).run();
}

}  // namespace standin::textcheck
