/*
 * Splits a multipart/form-data body into named fields held in memory. parse takes the boundary
 * from the content type, then walks the body from delimiter to delimiter, reading each part's name
 * from its Content-Disposition header and copying its content. A broken structure gives no form at
 * all rather than a partial one.
 */
#include "standin/MultipartForm.h"

#include <strings.h>

namespace standin {

namespace {

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The value of one parameter of a header value such as `form-data; name="x"`, unquoted.
std::optional<std::string> parameter(std::string_view value, std::string_view wanted) {
  while (!value.empty()) {
    std::size_t semicolon = value.find(';');
    std::string_view item = trim(value.substr(0, semicolon));
    value = semicolon == std::string_view::npos ? std::string_view() : value.substr(semicolon + 1);
    std::size_t eq = item.find('=');
    // An item without "=" or with another name is skipped, so the first match wins.
    if (eq == std::string_view::npos || !sameName(trim(item.substr(0, eq)), wanted)) continue;
    std::string_view raw = trim(item.substr(eq + 1));
    if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') {
      raw = raw.substr(1, raw.size() - 2);
    }
    return std::string(raw);
  }
  return std::nullopt;
}

}  // namespace

std::optional<MultipartForm> MultipartForm::parse(std::string_view contentType,
                                                  std::string_view body) {
  std::size_t semicolon = contentType.find(';');
  if (!sameName(trim(contentType.substr(0, semicolon)), "multipart/form-data") ||
      semicolon == std::string_view::npos) {
    return std::nullopt;
  }
  auto boundary = parameter(contentType.substr(semicolon + 1), "boundary");
  // An empty boundary would leave a bare "--" as the delimiter, which ordinary content can easily
  // contain.
  if (!boundary || boundary->empty() || boundary->size() > 200) return std::nullopt;
  const std::string delimiter = "--" + *boundary;
  const std::string separator = "\r\n" + delimiter;

  MultipartForm form;
  // Text before the first delimiter is skipped. From here on, at points just past a delimiter and
  // is at most body.size(), so substr cannot throw; at the very end it gives an empty view, which
  // fails both tests below.
  std::size_t at = body.find(delimiter);
  if (at == std::string_view::npos) return std::nullopt;
  at += delimiter.size();
  while (true) {
    if (body.substr(at, 2) == "--") return form;  // the closing delimiter
    if (body.substr(at, 2) != "\r\n") return std::nullopt;
    at += 2;
    std::size_t headersEnd = body.find("\r\n\r\n", at);
    if (headersEnd == std::string_view::npos) return std::nullopt;
    std::optional<std::string> name;
    std::string_view headers = body.substr(at, headersEnd - at);
    while (!headers.empty()) {
      std::size_t lineEnd = headers.find("\r\n");
      std::string_view line = headers.substr(0, lineEnd);
      headers =
          lineEnd == std::string_view::npos ? std::string_view() : headers.substr(lineEnd + 2);
      std::size_t colon = line.find(':');
      if (colon != std::string_view::npos &&
          sameName(trim(line.substr(0, colon)), "Content-Disposition")) {
        name = parameter(line.substr(colon + 1), "name");
      }
    }
    std::size_t contentStart = headersEnd + 4;
    // The line break before a delimiter belongs to the separator, not to the content. An empty
    // field has its separator right at contentStart and is stored as an empty string.
    std::size_t contentEnd = body.find(separator, contentStart);
    if (contentEnd == std::string_view::npos || !name) return std::nullopt;
    // emplace keeps an existing entry, so of several parts with one name the first counts.
    form.fields_.emplace(*name, std::string(body.substr(contentStart, contentEnd - contentStart)));
    at = contentEnd + separator.size();
  }
}

// The pointer refers into the form and must not outlive it. Null means the field is absent, unlike
// an empty value.
const std::string* MultipartForm::field(const std::string& name) const {
  auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : &it->second;
}

}  // namespace standin
