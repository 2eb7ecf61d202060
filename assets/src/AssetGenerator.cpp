/*
 * Makes the resource files that a parsed manifest asks for. generate sends each row to the method
 * for its kind, which builds the file's bytes in memory and passes them to writeIfChanged, the one
 * place that writes to the output folder. Pictures are drawn with cairo and share one caption font
 * that is opened on first use. The first failing row stops the run, and files written before it
 * stay in place.
 */
#include "assets/AssetGenerator.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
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

// A labelled box at (x, y) of a surface: coloured fill, dark border, name and size.
void drawPlaceholder(cairo_t* cr, const std::string& name, int x, int y, int w, int h) {
  double rgb[3];
  nameColour(name, rgb);
  // Moving the origin lets the rest work in box coordinates, and the clip keeps paint off the
  // neighbouring frames of a sheet. The restore at the end undoes both before the next box is
  // drawn.
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, rgb[0], rgb[1], rgb[2]);
  cairo_paint(cr);
  // A fortieth of the shorter side, so a 200x100 box gets 2.5 pixels. A stroke is centred on its
  // path, so the rectangle is moved in by half the border to keep the whole line inside the clip.
  const double border = std::max(1.0, std::min(w, h) / 40.0);
  cairo_set_line_width(cr, border);
  cairo_set_source_rgb(cr, 0.2, 0.2, 0.25);
  cairo_rectangle(cr, border / 2, border / 2, w - border, h - border);
  cairo_stroke(cr);
  drawCaption(cr, name, std::to_string(w) + "x" + std::to_string(h), w, h);
  cairo_restore(cr);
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
  // "hole X Y W H": a transparent window in picture pixels from the top-left corner, for a
  // picture that other pictures must show through (a wall with a doorway).
  struct Hole {
    int x, y, w, h;
  };
  std::vector<Hole> holes;
  for (size_t i = 0; i < row.args.size(); ++i) {
    if (row.args[i] != "hole") continue;
    Hole hole{};
    int* fields[] = {&hole.x, &hole.y, &hole.w, &hole.h};
    // The last of the four numbers sits at i + 4, so that index must exist: five arguments with
    // "hole" at 0 are just enough.
    bool ok = i + 4 < row.args.size();
    for (int k = 0; ok && k < 4; ++k) {
      const std::string& field = row.args[i + 1 + k];
      ok = !field.empty() && field.find_first_not_of("0123456789") == std::string::npos;
      if (ok) *fields[k] = std::stoi(field);
    }
    // X and Y may be 0, but a hole without width or height would clear nothing and is refused.
    if (!ok || hole.w <= 0 || hole.h <= 0) {
      error = "bad hole: it needs X Y W H";
      return false;
    }
    holes.push_back(hole);
    // Skips the four numbers; the loop's own step then passes the word "hole".
    i += 4;
  }
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, row.width, row.height);
  // cairo returns a surface object even when it fails, so the status has to be asked for, and the
  // failed object is still destroyed.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    error = "cannot make the picture";
    return false;
  }
  cairo_t* cr = cairo_create(s);
  const bool disc = std::find(row.args.begin(), row.args.end(), "disc") != row.args.end();
  if (disc) {
    // A white brush tip: tinting gives it any colour, the soft rim keeps strokes smooth.
    double r = std::min(row.width, row.height) / 2.0;
    // Both circles share the centre, so the stops run outwards from it: solid white up to 0.8 of
    // the radius, then fading to clear at the rim. A 64x64 disc is solid for 25.6 of its 32
    // pixels.
    cairo_pattern_t* p = cairo_pattern_create_radial(row.width / 2.0, row.height / 2.0, 0,
                                                     row.width / 2.0, row.height / 2.0, r);
    cairo_pattern_add_color_stop_rgba(p, 0.0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.8, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 1.0, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, row.width / 2.0, row.height / 2.0, r, 0, 6.283185307179586);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  } else {
    drawPlaceholder(cr, baseName(row.path), 0, 0, row.width, row.height);
  }
  // CLEAR erases to transparency instead of painting, and it must come after the drawing, which
  // would otherwise cover the holes. With no holes there is nothing to fill and the picture stays
  // as it is.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  for (const Hole& hole : holes) cairo_rectangle(cr, hole.x, hole.y, hole.w, hole.h);
  cairo_fill(cr);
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
  };
  std::vector<Frame> frames;
  for (const std::string& a : row.args) {
    size_t colon = a.rfind(':');
    // Searching from the colon passes over an 'x' in the name: "box.png:40x30" still splits into
    // 40 and 30.
    size_t by = colon == std::string::npos ? colon : a.find('x', colon);
    int w = 0, h = 0;
    if (by == std::string::npos) {
      error = "frame '" + a + "' is not name:WxH";
      return false;
    }
    // std::stoi throws on text without a number and on overflow; both become a zero size, which
    // the next check refuses.
    try {
      w = std::stoi(a.substr(colon + 1, by - colon - 1));
      h = std::stoi(a.substr(by + 1));
    } catch (...) {
      w = h = 0;
    }
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) {
      error = "frame '" + a + "' has a bad size";
      return false;
    }
    // Frame names may hold spaces ("swan face_5.png"), written %20 as in paths.
    std::string name = a.substr(0, colon);
    for (size_t at; (at = name.find("%20")) != std::string::npos;) name.replace(at, 3, " ");
    frames.push_back({name, w, h});
  }
  // Shelves, one pixel apart so filtering never picks up a neighbour.
  int sheetW = 512;
  // Widened to the widest frame, so that every frame fits on a shelf of its own.
  for (const Frame& f : frames) sheetW = std::max(sheetW, f.w);
  int x = 0, y = 0, shelf = 0;
  for (Frame& f : frames) {
    // Starts a new shelf below the tallest frame of the current one. At width 512, frames of
    // 300x100, 200x50 and 100x80 land at (0,0), (301,0) and (0,101), and the sheet becomes 181
    // high.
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
  for (const Frame& f : frames) drawPlaceholder(cr, f.name, f.x, f.y, f.w, f.h);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  std::string png = pngBytes(s);
  cairo_surface_destroy(s);

  // The picture goes beside the plist under the same name: "ui/a.plist" gives "ui/a.png".
  std::string pngPath = row.path.substr(0, row.path.rfind('.')) + ".png";
  std::ostringstream plist;
  plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        << "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
  // The boxes are drawn whole and upright, so each frame has no offset or rotation and its source
  // size equals its frame size.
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
  // The picture goes first, so a plist is not written when its picture failed.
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
