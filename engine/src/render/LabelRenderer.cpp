/*
 * Measures labels and draws them into pictures with cairo, using FreeType faces loaded from font
 * files. install() gives measure() to Label, which lays the text out on a scratch surface just to
 * learn its size. render() runs the same layout again on a picture of the label's content size,
 * then places and paints each line. Both go through fontContext() and layout(), so a change to
 * font choice or wrapping there affects measuring and drawing alike.
 */
#include "LabelRenderer.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <new>

#include "Picture.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"

namespace engine::render {

namespace {

constexpr const char* kSystemRegular = "LiberationSans-Regular.ttf";
constexpr const char* kSystemBold = "LiberationSans-Bold.ttf";
constexpr const char* kDebianLiberation = "/usr/share/fonts/truetype/liberation/";

// Font faces live for the whole run: labels are made and dropped all the time, fonts are few.
struct FontLibrary {
  FT_Library library = nullptr;
  std::map<std::string, cairo_font_face_t*> faces;
};

FontLibrary& fonts() {
  static FontLibrary lib;
  if (lib.library == nullptr) FT_Init_FreeType(&lib.library);
  return lib;
}

// Returns null when the file cannot be used, and callers must allow for that. The table keeps
// ownership of the face, so callers do not destroy it.
cairo_font_face_t* faceFor(const std::string& path) {
  FontLibrary& lib = fonts();
  auto it = lib.faces.find(path);
  if (it != lib.faces.end()) return it->second;
  cairo_font_face_t* face = nullptr;
  FT_Face ft = nullptr;
  if (lib.library != nullptr && FT_New_Face(lib.library, path.c_str(), 0, &ft) == 0) {
    face = cairo_ft_font_face_create_for_ft_face(ft, 0);
    if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
      // The cairo face refers to the FreeType face without owning it, so it is released first and
      // the FreeType face is then closed separately.
      cairo_font_face_destroy(face);
      FT_Done_Face(ft);
      face = nullptr;
    }
  }
  if (face == nullptr) log("Label: cannot load the font file %s", path.c_str());
  lib.faces[path] = face;  // a failure is remembered too, so it is reported once
  return face;
}

// Only the weight is taken from the name: one containing "Bold" or "bold" gets the bold file, any
// other the regular one. The fallback path is not checked here; if that file is missing, faceFor()
// logs it.
std::string systemFontFile(const std::string& name) {
  const bool bold =
      name.find("Bold") != std::string::npos || name.find("bold") != std::string::npos;
  const std::string file = bold ? kSystemBold : kSystemRegular;
  std::string bundled = FileUtils::getInstance()->fullPathForFilename("fonts/" + file);
  if (!bundled.empty()) return bundled;
  return std::string(kDebianLiberation) + file;
}

bool isFontFileName(const std::string& name) {
  auto ends = [&](const char* suffix) {
    std::string s(suffix);
    return name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
  };
  return ends(".ttf") || ends(".TTF") || ends(".otf") || ends(".ttc");
}

struct Layout {
  std::vector<std::string> lines;
  // One advance width per entry of lines, at the same index, without the outline.
  std::vector<double> widths;
  double lineHeight = 0;
  double ascent = 0;
  double width = 0;
  double height = 0;
  // Thickness on one side of the glyphs, 0 when the outline is off. width and height leave it out,
  // so users of the layout add it themselves.
  double outline = 0;
};

// A scratch context with the label's font selected.
cairo_t* fontContext(const Label& label, cairo_surface_t* surface) {
  cairo_t* cr = cairo_create(surface);
  cairo_font_face_t* face = faceFor(LabelRenderer::fontFileFor(label));
  // Without a face the context keeps cairo's default font, so the label can still be measured and
  // drawn.
  if (face != nullptr) cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, std::max(1.f, label.getFontSize()));
  return cr;
}

double advance(cairo_t* cr, const std::string& text) {
  if (text.empty()) return 0;
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  // The advance counts trailing spaces, which the ink width of the text would leave out.
  return e.x_advance;
}

// Splits at line breaks, then wraps words to `maxWidth` (0: no wrapping).
Layout layout(cairo_t* cr, const Label& label) {
  Layout out;
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  out.lineHeight = fe.height;
  out.ascent = fe.ascent;
  out.outline = label.isOutlineEnabled() ? label.getOutlineSize() : 0;
  const double maxWidth = label.getDimensions().width;
  const std::string& text = label.getString();
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    // An empty paragraph has advance 0 and lands here, so blank lines are kept and an empty string
    // still yields one line.
    if (maxWidth <= 0 || advance(cr, para) <= maxWidth) {
      out.lines.push_back(para);
    } else {
      std::string line;
      size_t pos = 0;
      while (pos <= para.size()) {
        size_t sp = para.find(' ', pos);
        std::string word = para.substr(pos, sp == std::string::npos ? std::string::npos : sp - pos);
        std::string candidate = line.empty() ? word : line + " " + word;
        // Words are packed greedily. If five characters fit, "aa bb cc" grows to "aa bb", finds
        // that adding "cc" is too wide, stores "aa bb" and goes on with "cc". A word too wide by
        // itself is not split, so its line may exceed maxWidth.
        if (!line.empty() && advance(cr, candidate) > maxWidth) {
          out.lines.push_back(line);
          line = word;
        } else {
          line = candidate;
        }
        if (sp == std::string::npos) break;
        pos = sp + 1;
      }
      out.lines.push_back(line);
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  for (const auto& l : out.lines) {
    out.widths.push_back(advance(cr, l));
    out.width = std::max(out.width, out.widths.back());
  }
  out.height = out.lineHeight * static_cast<double>(out.lines.size());
  return out;
}

}  // namespace

// A name meant as a font file falls back to the regular system font when it is not found; other
// names go to systemFontFile() to pick the weight.
std::string LabelRenderer::fontFileFor(const Label& label) {
  const std::string& name = label.getFontName();
  if (label.isTTF() || isFontFileName(name)) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(name);
    if (!full.empty()) return full;
    log("Label: no font file %s, using the system font", name.c_str());
    return systemFontFile("");
  }
  return systemFontFile(name);
}

void LabelRenderer::install() {
  static std::once_flag once;
  std::call_once(once, [] { Label::setMeasureFunction(&LabelRenderer::measure); });
}

Size LabelRenderer::measure(const Label& label) {
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = fontContext(label, scratch);
  Layout l = layout(cr, label);
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
  // The outline needs room on both sides: a width of 40.2 with outline 2 gives 44.2, rounded up to
  // 45.
  return {static_cast<float>(std::ceil(l.width + 2 * l.outline)),
          static_cast<float>(std::ceil(l.height + 2 * l.outline))};
}

std::shared_ptr<Picture> LabelRenderer::render(const Label& label) {
  const Size box = label.getContentSize();
  // cairo's own limit on an image surface's side.
  constexpr float kMaxSide = 32767.f;
  // Written as a negated test so that a NaN side, which fails each comparison, is refused as well.
  if (!(box.width <= kMaxSide && box.height <= kMaxSide)) return nullptr;
  // At least one pixel each way, so an empty label still gets a valid picture.
  const int w = std::max(1, static_cast<int>(std::ceil(box.width)));
  const int h = std::max(1, static_cast<int>(std::ceil(box.height)));
  std::shared_ptr<Picture> picture;
  try {
    picture = std::make_shared<Picture>(w, h);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  cairo_surface_t* surface = picture->cairoSurface();
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_t* cr = fontContext(label, surface);
  Layout l = layout(cr, label);
  double top = l.outline;
  switch (label.getVerticalAlignment()) {
    case TextVAlignment::TOP:
      break;
    case TextVAlignment::CENTER:
      // The outline is equal on both sides and cancels out: a text height of 40 in a box of 100
      // starts at 30. Text taller than the box gives a negative top and is cut at both ends.
      top = (h - l.height) / 2;
      break;
    case TextVAlignment::BOTTOM:
      top = h - l.height - l.outline;
      break;
  }
  const Color4B& fill = label.getTextColor();
  const Color4B& edge = label.getOutlineColor();
  for (size_t i = 0; i < l.lines.size(); ++i) {
    double x = l.outline;
    switch (label.getHorizontalAlignment()) {
      case TextHAlignment::LEFT:
        break;
      case TextHAlignment::CENTER:
        x = (w - l.widths[i]) / 2;
        break;
      case TextHAlignment::RIGHT:
        x = w - l.widths[i] - l.outline;
        break;
    }
    // cairo places text by its baseline, so the ascent is added to the line's top. With top 2,
    // ascent 15 and line height 20, the second line sits at 37.
    const double baseline = top + l.ascent + l.lineHeight * static_cast<double>(i);
    cairo_move_to(cr, x, baseline);
    cairo_text_path(cr, l.lines[i].c_str());
    if (l.outline > 0) {
      cairo_set_source_rgba(cr, edge.r / 255.0, edge.g / 255.0, edge.b / 255.0, edge.a / 255.0);
      // A stroke is centred on the glyph's edge, so double width leaves the full outline outside:
      // outline 2 strokes 4, with 2 outside. The inner half lies under the fill, which is painted
      // afterwards.
      cairo_set_line_width(cr, 2 * l.outline);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      // Keeps the path for the fill below; a plain stroke would clear it.
      cairo_stroke_preserve(cr);
    }
    cairo_set_source_rgba(cr, fill.r / 255.0, fill.g / 255.0, fill.b / 255.0, fill.a / 255.0);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  // Completes pending drawing so that the pixels can be read directly from the surface.
  cairo_surface_flush(surface);
  return picture;
}

}  // namespace engine::render
