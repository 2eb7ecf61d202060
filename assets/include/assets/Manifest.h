#pragma once
// The placeholder-resource manifest: one row per resource the code names, with its kind, its
// path under the resource folder, a deliberate pixel size and options. Rows may name a range,
// "img/flag/icon_flag_{0..99}.png", which stands for one row per number.
//
// Row syntax (fields separated by blanks, '#' starts a comment; "%20" in a path is a space):
//   image    <path.png> <width> <height> [disc] [hole X Y W H]...
//                                                   labelled picture; "disc" draws a white disc,
//                                                   each "hole" clears a rectangle (pixels from
//                                                   the top-left corner) to transparency
//   sheet    <path.plist> <frame>:<w>x<h> ...       sprite sheet, plist plus <path>.png
//   sound    <path.wav|path.mp3> [milliseconds]     silence
//   font     <path> <installed font file>          a copy of a font from the system
//   copy     <path> <template file>                 a file of ours, from assets/templates

#include <string>
#include <vector>

namespace vumbo::assets {

struct ManifestRow {
  std::string kind;
  std::string path;
  int width = 0;
  int height = 0;
  std::vector<std::string> args;  // the remaining fields, ranges expanded
  int line = 0;
};

class Manifest {
 public:
  // Parses manifest text; false with `error` naming the line for a malformed row. Paths must be
  // relative and stay inside the resource folder.
  bool parse(const std::string& text, std::string& error);
  bool load(const std::string& file, std::string& error);
  const std::vector<ManifestRow>& rows() const { return rows_; }
  // "a_{1..3}.png" -> a_1.png a_2.png a_3.png; several ranges multiply. A leading zero on the
  // first bound ("{01..12}") pads every number to that width.
  static std::vector<std::string> expand(const std::string& pattern);

 private:
  std::vector<ManifestRow> rows_;
};

}  // namespace vumbo::assets
