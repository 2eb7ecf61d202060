#pragma once
// The placeholder-resource manifest: one row per resource the code names, with its kind, its
// path under the resource folder, a deliberate pixel size and options. Rows may name a range,
// "img/flag/icon_flag_{0..99}.png", which stands for one row per number.
//
// Row syntax (fields separated by blanks, '#' starts a comment; "%20" in a path is a space):
//   image    <path.png> <width> <height> [options]  labelled picture; options:
//              disc             a white soft ellipse (brush tips, strips that take a tint)
//              ellipse          the labelled shape is an ellipse, its corners transparent
//              frame            an outline with the name on a strip at its foot, open inside
//              check            a chosen mark: a green edge and a tick, open inside
//              fill R G B       a swatch of that colour (0 to 255 each)
//              inset X Y W H    the shape fills only this rectangle, the rest is transparent
//              cell C           an inset at cell (n - 1) mod C² of a C x C grid, n the number
//                               in the file name
//              area X Y W H     a light window with a dark edge over the shape
//              hole X Y W H     a rectangle cleared to transparency
//            (rectangles in pixels from the top-left corner, inside the picture)
//   sheet    <path.plist> <frame>:<w>x<h>[@X,Y,W,H] ...
//                                                   sprite sheet, plist plus <path>.png; "@"
//                                                   insets the frame's placeholder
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
  // A number field of a row (a size, a bound, a coordinate): one to six digits and nothing else.
  static bool parseNumber(const std::string& field, int& out);

 private:
  std::vector<ManifestRow> rows_;
};

}  // namespace vumbo::assets
