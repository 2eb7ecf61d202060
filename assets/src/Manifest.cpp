/*
 * Turns manifest text into a flat list of rows, which the asset generator then walks in order.
 * Loading reads the whole file and hands it to the parser, which cuts each line into
 * blank-separated fields, checks them against the row's kind and expands number ranges. Ranges in
 * the options all land in one row's argument list, while ranges in the path yield one row per
 * path, each with a copy of those arguments.
 */
#include "assets/Manifest.h"

#include <fstream>
#include <sstream>

namespace vumbo::assets {

namespace {

bool safeRelativePath(const std::string& p) {
  if (p.empty() || p.front() == '/' || p.find('\\') != std::string::npos) return false;
  std::stringstream parts(p);
  std::string part;
  while (std::getline(parts, part, '/')) {
    if (part.empty() || part == "." || part == "..") return false;
  }
  return true;
}

}  // namespace

// The six-digit limit keeps the value at 999999 or less, so std::stoi cannot overflow; on failure
// `out` is left untouched.
bool Manifest::parseNumber(const std::string& s, int& out) {
  if (s.empty() || s.size() > 6) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  out = std::stoi(s);
  return true;
}

// Expands the first range and recurses on the text after it, so the last range varies fastest:
// "{1..2}_{1..2}" gives 1_1, 1_2, 2_1, 2_2. When the first brace opens no valid ascending range,
// the whole pattern comes back as the single entry, so the result is never empty.
std::vector<std::string> Manifest::expand(const std::string& pattern) {
  size_t open = pattern.find('{');
  size_t dots = open == std::string::npos ? open : pattern.find("..", open);
  size_t close = dots == std::string::npos ? dots : pattern.find('}', dots);
  int lo = 0, hi = 0;
  if (close == std::string::npos || !parseNumber(pattern.substr(open + 1, dots - open - 1), lo) ||
      !parseNumber(pattern.substr(dots + 2, close - dots - 2), hi) || hi < lo) {
    return {pattern};
  }
  const std::string first = pattern.substr(open + 1, dots - open - 1);
  // "{08..11}" pads to two digits, giving 08, 09, 10, 11; a lone "0" as first bound pads nothing.
  const size_t pad = first.size() > 1 && first[0] == '0' ? first.size() : 0;
  std::vector<std::string> out;
  for (int n = lo; n <= hi; ++n) {
    std::string num = std::to_string(n);
    if (num.size() < pad) num.insert(0, pad - num.size(), '0');
    for (const std::string& rest : expand(pattern.substr(close + 1))) {
      out.push_back(pattern.substr(0, open) + num + rest);
    }
  }
  return out;
}

bool Manifest::parse(const std::string& text, std::string& error) {
  // Rows from an earlier parse are dropped; after a failure, the rows accepted before the bad one
  // remain.
  rows_.clear();
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string w; fields >> w;) f.push_back(w);
    if (f.empty()) continue;
    auto fail = [&](const std::string& why) {
      error = "manifest line " + std::to_string(number) + ": " + why;
      return false;
    };
    const std::string& kind = f[0];
    if (f.size() < 2) return fail("no path");
    const bool sized = kind == "image";
    if (sized && f.size() < 4) return fail("an image needs a width and a height");
    if ((kind == "font" || kind == "copy") && f.size() != 3) return fail(kind + " needs a source");
    if (kind == "sheet" && f.size() < 3) return fail("a sheet needs frames");
    if (kind != "image" && kind != "sheet" && kind != "sound" && kind != "font" && kind != "copy") {
      return fail("unknown kind '" + kind + "'");
    }
    ManifestRow proto;
    proto.kind = kind;
    proto.line = number;
    size_t next = 2;
    if (sized) {
      if (!parseNumber(f[2], proto.width) || !parseNumber(f[3], proto.height) || proto.width == 0 ||
          proto.height == 0) {
        return fail("bad size");
      }
      next = 4;
    }
    for (size_t i = next; i < f.size(); ++i) {
      for (const std::string& a : expand(f[i])) proto.args.push_back(a);
    }
    // Decoded only after the line was split, so the space cannot break the path into two fields.
    std::string pathField = f[1];
    for (size_t at; (at = pathField.find("%20")) != std::string::npos;) {
      pathField.replace(at, 3, " ");
    }
    for (const std::string& path : expand(pathField)) {
      // Checked on the decoded, expanded path, the form that is stored.
      if (!safeRelativePath(path)) return fail("the path must stay inside the folder: " + path);
      ManifestRow row = proto;
      row.path = path;
      rows_.push_back(row);
    }
  }
  return true;
}

bool Manifest::load(const std::string& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read " + file;
    return false;
  }
  std::stringstream all;
  all << in.rdbuf();
  return parse(all.str(), error);
}

}  // namespace vumbo::assets
