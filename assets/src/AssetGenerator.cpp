#include "assets/AssetGenerator.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#ifndef VUMBO_BUILT_ASSETS_DIR
#define VUMBO_BUILT_ASSETS_DIR ""
#endif

namespace fs = std::filesystem;

namespace vumbo::assets {

namespace {

// Captions are set in Liberation Sans Bold, loaded straight from its file so that no font
// configuration is involved and every machine draws the same placeholders.
constexpr const char* kLabelFontFile =
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf";

// The caption font for one generator run; null when the font is not installed.
class CaptionFont {
 public:
  // Every early return leaves font_ null, which drawCaption takes as "draw no text". A machine
  // without the font therefore still gets its pictures, only without captions.
  CaptionFont() {
    if (FT_Init_FreeType(&library_) != 0) return;
    if (FT_New_Face(library_, kLabelFontFile, 0, &face_) != 0) {
      // Keeps the destructor from releasing a face that was not opened.
      face_ = nullptr;
      return;
    }
    font_ = cairo_ft_font_face_create_for_ft_face(face_, 0);
  }
  ~CaptionFont() {
    // Released in the reverse order of creation: the cairo font uses the FreeType face, and the
    // face belongs to the library.
    if (font_ != nullptr) cairo_font_face_destroy(font_);
    if (face_ != nullptr) FT_Done_Face(face_);
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }
  // A copy would release the same three handles a second time.
  CaptionFont(const CaptionFont&) = delete;
  CaptionFont& operator=(const CaptionFont&) = delete;
  cairo_font_face_t* get() const { return font_; }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  cairo_font_face_t* font_ = nullptr;
};

// The static local opens the font at the first call and keeps it until the program exits, so the
// file is not loaded again for each picture.
CaptionFont& captionFont() {
  static CaptionFont font;
  return font;
}

// cairo hands over the PNG in pieces, so each call appends to the string that pngBytes passed as
// the closure.
cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Encodes to memory rather than to a file, so that writeIfChanged can compare the result with what
// is on disk.
std::string pngBytes(cairo_surface_t* s) {
  std::string out;
  cairo_surface_write_to_png_stream(s, appendToString, &out);
  return out;
}

// A calm colour of its own for every name, so neighbouring placeholders tell apart.
void nameColour(const std::string& name, double rgb[3]) {
  // An FNV-1a hash, so a name has the same colour in every run and its picture does not change
  // between builds. Each of the three low bytes gives one channel: 0 becomes 0.45 and 255 becomes
  // 0.90, light enough for the dark caption.
  uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  for (int i = 0; i < 3; ++i)
    rgb[i] = 0.45 + 0.45 * static_cast<double>((h >> (8 * i)) & 0xff) / 255.0;
}

// The name (and the size) written across a w x h box, shrunk until it fits.
void drawCaption(cairo_t* cr, const std::string& text, const std::string& size, int w, int h) {
  // A box too small for readable text keeps only its fill and border.
  if (w < 24 || h < 12 || captionFont().get() == nullptr) return;
  cairo_set_font_face(cr, captionFont().get());
  double fontSize = std::min(28.0, h / 3.0);
  cairo_text_extents_t e;
  // Shrinks the text one unit at a time until it leaves 6 pixels of the width free. The loop also
  // ends at size 5 or below, where a long name may still be too wide and is cut by the clip set in
  // drawPlaceholder.
  for (;; fontSize -= 1.0) {
    cairo_set_font_size(cr, fontSize);
    cairo_text_extents(cr, text.c_str(), &e);
    if (e.width <= w - 6 || fontSize <= 5.0) break;
  }
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  const bool twoLines = h >= 3 * fontSize;
  double y = twoLines ? h / 2.0 - 0.1 * fontSize : h / 2.0 + e.height / 2.0;
  // x_bearing is the gap between the pen position and the left edge of the ink; taking it off
  // centres the visible text.
  cairo_move_to(cr, (w - e.width) / 2.0 - e.x_bearing, y);
  cairo_show_text(cr, text.c_str());
  if (twoLines) {
    cairo_set_font_size(cr, fontSize * 0.8);
    cairo_text_extents(cr, size.c_str(), &e);
    cairo_move_to(cr, (w - e.width) / 2.0 - e.x_bearing, y + 1.2 * fontSize);
    cairo_show_text(cr, size.c_str());
  }
}

// A rectangle of a picture in pixels from its top-left corner.
struct Box {
  int x = 0, y = 0, w = 0, h = 0;
};

// How a placeholder is drawn. Each one must let everything the screens lay out around and
// under it show: pictures that share a centre or lie over others carry only their own part,
// the rest transparent.
struct Look {
  enum class Shape { box, ellipse, frame, check, swatch, disc };
  Shape shape = Shape::box;
  double rgb[3] = {0, 0, 0};  // a swatch's colour
  bool inset = false;
  Box within;              // with inset: the shape is drawn only here
  std::vector<Box> areas;  // light windows with a dark edge, drawn over the shape
  std::vector<Box> holes;  // cleared to transparency at the end
};

void setDark(cairo_t* cr) {
  cairo_set_source_rgb(cr, 0.2, 0.2, 0.25);
}

// A white soft-rimmed ellipse: tinting gives it any colour, the rim keeps strokes smooth.
void drawDisc(cairo_t* cr, int w, int h) {
  cairo_save(cr);
  cairo_translate(cr, w / 2.0, h / 2.0);
  cairo_scale(cr, w / 2.0, h / 2.0);
  cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(p, 0.0, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(p, 0.8, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(p, 1.0, 1, 1, 1, 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, 0, 0, 1, 0, 6.283185307179586);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

// A chosen mark: a thick green edge and a tick in the top-right corner, open in the middle so
// that what it marks shows through.
void drawCheck(cairo_t* cr, int w, int h) {
  const double edge = std::max(3.0, std::min(w, h) / 14.0);
  cairo_set_source_rgb(cr, 0.1, 0.7, 0.2);
  cairo_set_line_width(cr, edge);
  cairo_rectangle(cr, edge / 2, edge / 2, w - edge, h - edge);
  cairo_stroke(cr);
  const double s = std::min(w, h) / 3.0;
  const double x = w - s - edge, y = edge;
  cairo_set_line_width(cr, edge * 1.2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, x + 0.1 * s, y + 0.55 * s);
  cairo_line_to(cr, x + 0.4 * s, y + 0.85 * s);
  cairo_line_to(cr, x + 0.95 * s, y + 0.15 * s);
  cairo_stroke(cr);
}

// The shape of a placeholder in a w x h box at the origin.
void drawShape(cairo_t* cr, const std::string& name, const Look& look, int w, int h) {
  double rgb[3];
  nameColour(name, rgb);
  const double border = std::max(1.0, std::min(w, h) / 40.0);
  const std::string size = std::to_string(w) + "x" + std::to_string(h);
  switch (look.shape) {
    case Look::Shape::disc:
      drawDisc(cr, w, h);
      return;
    case Look::Shape::check:
      drawCheck(cr, w, h);
      return;
    case Look::Shape::frame: {
      // An outline with the name on a strip along its foot; open inside.
      const double edge = std::max(2.0, std::min(w, h) / 30.0);
      const int strip = std::clamp(h / 6, 10, 20);
      cairo_set_source_rgb(cr, rgb[0], rgb[1], rgb[2]);
      cairo_rectangle(cr, 0, h - strip, w, strip);
      cairo_fill(cr);
      cairo_set_line_width(cr, edge);
      setDark(cr);
      cairo_rectangle(cr, edge / 2, edge / 2, w - edge, h - edge);
      cairo_stroke(cr);
      cairo_save(cr);
      cairo_translate(cr, 0, h - strip);
      drawCaption(cr, name, size, w, strip);
      cairo_restore(cr);
      return;
    }
    case Look::Shape::ellipse:
      cairo_save(cr);
      cairo_translate(cr, w / 2.0, h / 2.0);
      cairo_scale(cr, (w - border) / 2.0, (h - border) / 2.0);  // the rim stays inside
      cairo_arc(cr, 0, 0, 1, 0, 6.283185307179586);
      cairo_restore(cr);
      cairo_set_source_rgb(cr, rgb[0], rgb[1], rgb[2]);
      cairo_fill_preserve(cr);
      cairo_set_line_width(cr, border);
      setDark(cr);
      cairo_stroke(cr);
      drawCaption(cr, name, size, w, h);
      return;
    case Look::Shape::box:
    case Look::Shape::swatch:
      break;
  }
  // Filled edge to edge but for a thin dark rim. A swatch is its colour alone, as the button
  // paints it; a box is the name's colour and carries the name and size.
  const bool swatch = look.shape == Look::Shape::swatch;
  const double* fill = swatch ? look.rgb : rgb;
  cairo_set_source_rgb(cr, fill[0], fill[1], fill[2]);
  cairo_paint(cr);
  cairo_set_line_width(cr, border);
  setDark(cr);
  cairo_rectangle(cr, border / 2, border / 2, w - border, h - border);
  cairo_stroke(cr);
  if (!swatch) drawCaption(cr, name, size, w, h);
}

// A placeholder at (x, y) of a surface, w x h, drawn as `look` says.
void drawPlaceholder(cairo_t* cr, const std::string& name, int x, int y, int w, int h,
                     const Look& look = {}) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_clip(cr);
  if (look.inset) {
    cairo_save(cr);
    cairo_translate(cr, look.within.x, look.within.y);
    cairo_rectangle(cr, 0, 0, look.within.w, look.within.h);
    cairo_clip(cr);
    drawShape(cr, name, look, look.within.w, look.within.h);
    cairo_restore(cr);
  } else {
    drawShape(cr, name, look, w, h);
  }
  for (const Box& area : look.areas) {
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_rectangle(cr, area.x, area.y, area.w, area.h);
    cairo_fill(cr);
    cairo_set_line_width(cr, 4);
    setDark(cr);
    cairo_rectangle(cr, area.x + 2, area.y + 2, area.w - 4, area.h - 4);
    cairo_stroke(cr);
  }
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  for (const Box& hole : look.holes) cairo_rectangle(cr, hole.x, hole.y, hole.w, hole.h);
  cairo_fill(cr);
  cairo_restore(cr);
}

// The last number in a file name ("img/vumbo/07.png" -> 7), or 0.
int numberIn(const std::string& name) {
  const size_t end = name.find_last_of("0123456789");
  if (end == std::string::npos) return 0;
  size_t begin = end;
  while (begin > 0 && std::isdigit(static_cast<unsigned char>(name[begin - 1]))) --begin;
  return std::stoi(name.substr(begin, end - begin + 1));
}

// Reads the options of an image row into `look`: disc, ellipse, frame, check, "fill R G B",
// "cell C", and the rectangles "inset", "area" and "hole", each X Y W H. False with `error` on
// a bad one. `name` is the picture's file name ("cell" takes its number).
bool parseLook(const std::vector<std::string>& args, const std::string& name, int w, int h,
               Look& look, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "disc") {
      look.shape = Look::Shape::disc;
    } else if (a == "ellipse") {
      look.shape = Look::Shape::ellipse;
    } else if (a == "frame") {
      look.shape = Look::Shape::frame;
    } else if (a == "check") {
      look.shape = Look::Shape::check;
    } else if (a == "fill") {
      int c[3] = {0, 0, 0};
      bool ok = i + 3 < args.size();
      for (int k = 0; ok && k < 3; ++k) {
        ok = Manifest::parseNumber(args[i + 1 + k], c[k]) && c[k] <= 255;
      }
      if (!ok) {
        error = "bad fill: it needs R G B from 0 to 255";
        return false;
      }
      look.shape = Look::Shape::swatch;
      for (int k = 0; k < 3; ++k) look.rgb[k] = c[k] / 255.0;
      i += 3;
    } else if (a == "cell") {
      // A C x C grid over the picture; the file's number n puts the box in cell (n - 1) mod C²,
      // row by row from the top-left, so a run of numbered pictures at one point lies side by
      // side instead of one over the other.
      int c = 0;
      if (i + 1 >= args.size() || !Manifest::parseNumber(args[i + 1], c) || c < 1 || c > w ||
          c > h) {
        error = "bad cell: it needs a grid size";
        return false;
      }
      const int k = ((numberIn(name) - 1) % (c * c) + c * c) % (c * c);
      const int cw = w / c, ch = h / c, margin = std::max(1, std::min(cw, ch) / 20);
      look.inset = true;
      look.within = {(k % c) * cw + margin, (k / c) * ch + margin, cw - 2 * margin,
                     ch - 2 * margin};
      i += 1;
    } else if (a == "hole" || a == "inset" || a == "area") {
      Box box;
      int* fields[] = {&box.x, &box.y, &box.w, &box.h};
      bool ok = i + 4 < args.size();
      for (int k = 0; ok && k < 4; ++k) ok = Manifest::parseNumber(args[i + 1 + k], *fields[k]);
      if (!ok || box.w <= 0 || box.h <= 0 || box.x + box.w > w || box.y + box.h > h) {
        error = "bad " + a + ": it needs X Y W H inside the picture";
        return false;
      }
      if (a == "hole") look.holes.push_back(box);
      if (a == "area") look.areas.push_back(box);
      if (a == "inset") {
        look.inset = true;
        look.within = box;
      }
      i += 4;
    } else {
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  return true;
}

std::string baseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Low byte first, as WAV files require, whatever the byte order of the machine.
void put16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xff));
  s.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& s, uint32_t v) {
  put16(s, static_cast<uint16_t>(v & 0xffff));
  put16(s, static_cast<uint16_t>(v >> 16));
}

// 16-bit mono PCM silence.
std::string silentWav(int ms) {
  // 200 ms gives 4410 samples, which are 8820 bytes of data. The product stays within 32 bits
  // because sound() limits ms to 10000.
  const uint32_t rate = 22050, samples = rate * static_cast<uint32_t>(ms) / 1000;
  std::string s = "RIFF";
  // The RIFF size counts what follows this field: 36 bytes of headers plus the data, so 8856 for
  // 200 ms.
  put32(s, 36 + samples * 2);
  s += "WAVEfmt ";
  put32(s, 16);
  put16(s, 1);  // PCM
  put16(s, 1);  // mono
  put32(s, rate);
  // Bytes per second, then bytes per sample, then bits per sample.
  put32(s, rate * 2);
  put16(s, 2);
  put16(s, 16);
  s += "data";
  put32(s, samples * 2);
  s.append(samples * 2, '\0');
  return s;
}

// MPEG-1 layer III frames (128 kbit/s, 44.1 kHz, mono) whose side information is all zero, which
// decoders play as silence; each frame is 1152 samples.
std::string silentMp3(int ms) {
  // Whole frames only, rounded down but at least one: 200 ms is 8820 samples, which gives 7 frames
  // or about 183 ms.
  const int frames = std::max(1, ms * 44100 / 1000 / 1152);
  // The frame length follows from the format: 144 * 128000 / 44100, rounded down. The bytes after
  // the four of the header stay zero.
  std::string frame(417, '\0');
  frame[0] = static_cast<char>(0xFF);
  frame[1] = static_cast<char>(0xFB);
  frame[2] = static_cast<char>(0x90);
  frame[3] = static_cast<char>(0xC4);
  std::string s;
  for (int i = 0; i < frames; ++i) s += frame;
  return s;
}

// Leaves `out` untouched when the file cannot be opened; binary mode keeps the bytes exact.
bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream all;
  all << in.rdbuf();
  out = all.str();
  return true;
}

}  // namespace

AssetGenerator::AssetGenerator(std::string outputDir, std::string templateDir)
    : outputDir_(std::move(outputDir)), templateDir_(std::move(templateDir)) {}

std::string AssetGenerator::builtResourceDir() {
  return VUMBO_BUILT_ASSETS_DIR;
}

bool AssetGenerator::generate(const Manifest& manifest, std::string& error) {
  for (const ManifestRow& row : manifest.rows()) {
    bool ok = true;
    if (row.kind == "image") {
      ok = image(row, error);
    } else if (row.kind == "sheet") {
      ok = sheet(row, error);
    } else if (row.kind == "sound") {
      ok = sound(row, error);
    } else if (row.kind == "font") {
      // Manifest::parse accepts a font or copy row only with a source field, and expanding it
      // gives at least one name, so at(0) finds an entry.
      ok = copyFile(row, row.args.at(0), error);
    } else if (row.kind == "copy") {
      ok = copyFile(row, templateDir_ + "/" + row.args.at(0), error);
    }
    if (!ok) {
      // The helpers report only the reason; the row's line and path are put in front here, once
      // for all kinds.
      error = "line " + std::to_string(row.line) + " (" + row.path + "): " + error;
      return false;
    }
  }
  return true;
}

bool AssetGenerator::writeIfChanged(const std::string& relPath, const std::string& bytes,
                                    std::string& error) {
  fs::path full = fs::path(outputDir_) / relPath;
  std::string old;
  // A file that is missing or cannot be read counts as changed.
  if (readFile(full.string(), old) && old == bytes) return true;
  std::error_code ec;
  // A folder that cannot be made is not reported here: the stream below then fails to open, and
  // the check after the write catches it.
  fs::create_directories(full.parent_path(), ec);
  std::ofstream out(full, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    error = "cannot write " + full.string();
    return false;
  }
  ++written_;
  return true;
}

bool AssetGenerator::image(const ManifestRow& row, std::string& error) {
  Look look;
  if (!parseLook(row.args, baseName(row.path), row.width, row.height, look, error)) return false;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, row.width, row.height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    error = "cannot make the picture";
    return false;
  }
  cairo_t* cr = cairo_create(s);
  drawPlaceholder(cr, baseName(row.path), 0, 0, row.width, row.height, look);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  std::string bytes = pngBytes(s);
  cairo_surface_destroy(s);
  return writeIfChanged(row.path, bytes, error);
}

bool AssetGenerator::sheet(const ManifestRow& row, std::string& error) {
  struct Frame {
    std::string name;
    int w, h, x = 0, y = 0;
    Look look;
  };
  std::vector<Frame> frames;
  for (const std::string& a : row.args) {
    size_t colon = a.rfind(':');
    size_t by = colon == std::string::npos ? colon : a.find('x', colon);
    int w = 0, h = 0;
    if (by == std::string::npos) {
      error = "frame '" + a + "' is not name:WxH";
      return false;
    }
    // "@X,Y,W,H" after the size: the placeholder fills only that part of the frame.
    const size_t at = a.find('@', by);
    if (!Manifest::parseNumber(a.substr(colon + 1, by - colon - 1), w) ||
        !Manifest::parseNumber(a.substr(by + 1, at - by - 1), h) || w <= 0 || h <= 0 || w > 4096 ||
        h > 4096) {
      error = "frame '" + a + "' has a bad size";
      return false;
    }
    Look look;
    if (at != std::string::npos) {
      std::vector<std::string> fields = {"inset"};
      std::stringstream list(a.substr(at + 1));
      for (std::string field; std::getline(list, field, ',');) fields.push_back(field);
      if (!parseLook(fields, a.substr(0, colon), w, h, look, error)) {
        error = "frame '" + a + "': " + error;
        return false;
      }
    }
    // Frame names may hold spaces ("swan face_5.png"), written %20 as in paths.
    std::string name = a.substr(0, colon);
    for (size_t sp; (sp = name.find("%20")) != std::string::npos;) name.replace(sp, 3, " ");
    frames.push_back({name, w, h, 0, 0, look});
  }
  // Shelves, one pixel apart so filtering never picks up a neighbour.
  int sheetW = 512;
  for (const Frame& f : frames) sheetW = std::max(sheetW, f.w);
  int x = 0, y = 0, shelf = 0;
  for (Frame& f : frames) {
    if (x + f.w > sheetW) {
      x = 0;
      y += shelf + 1;
      shelf = 0;
    }
    f.x = x;
    f.y = y;
    x += f.w + 1;
    shelf = std::max(shelf, f.h);
  }
  const int sheetH = y + shelf;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sheetW, sheetH);
  cairo_t* cr = cairo_create(s);
  for (const Frame& f : frames) drawPlaceholder(cr, f.name, f.x, f.y, f.w, f.h, f.look);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  std::string png = pngBytes(s);
  cairo_surface_destroy(s);

  std::string pngPath = row.path.substr(0, row.path.rfind('.')) + ".png";
  std::ostringstream plist;
  plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        << "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
  for (const Frame& f : frames) {
    plist << "    <key>" << f.name << "</key>\n    <dict>\n"
          << "      <key>frame</key><string>{{" << f.x << "," << f.y << "},{" << f.w << "," << f.h
          << "}}</string>\n"
          << "      <key>offset</key><string>{0,0}</string>\n"
          << "      <key>rotated</key><false/>\n"
          << "      <key>sourceColorRect</key><string>{{0,0},{" << f.w << "," << f.h
          << "}}</string>\n"
          << "      <key>sourceSize</key><string>{" << f.w << "," << f.h << "}</string>\n"
          << "    </dict>\n";
  }
  plist << "  </dict>\n  <key>metadata</key>\n  <dict>\n"
        << "    <key>format</key><integer>2</integer>\n"
        << "    <key>size</key><string>{" << sheetW << "," << sheetH << "}</string>\n"
        << "    <key>textureFileName</key><string>" << baseName(pngPath) << "</string>\n"
        << "  </dict>\n</dict>\n</plist>\n";
  return writeIfChanged(pngPath, png, error) && writeIfChanged(row.path, plist.str(), error);
}

bool AssetGenerator::sound(const ManifestRow& row, std::string& error) {
  int ms = 200;
  // Text that is not a number reads as 0 and ends up at 30 ms. The upper limit also keeps the
  // sample arithmetic within range.
  if (!row.args.empty()) ms = std::clamp(std::atoi(row.args[0].c_str()), 30, 10000);
  // Without a dot, rfind gives npos and adding 1 wraps to 0, so the whole path is taken as the
  // extension and refused below.
  const std::string ext = row.path.substr(row.path.rfind('.') + 1);
  if (ext == "wav") return writeIfChanged(row.path, silentWav(ms), error);
  if (ext == "mp3") return writeIfChanged(row.path, silentMp3(ms), error);
  error = "no silent form for ." + ext + " files";
  return false;
}

bool AssetGenerator::copyFile(const ManifestRow& row, const std::string& from, std::string& error) {
  std::string bytes;
  if (!readFile(from, bytes)) {
    error = "cannot read " + from;
    return false;
  }
  return writeIfChanged(row.path, bytes, error);
}

}  // namespace vumbo::assets
