/*
 * Stores a text with its font settings and keeps the node's content size in step with them.
 * Setters that affect the size end in updateContent(), which asks the installed measure function
 * or, without one, falls back on a rough estimate. The measure function is shared by all labels,
 * and installing a new one does not resize labels that already exist.
 */
#include "engine/scene/Label.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Built on first use, so it can be set from another file's static initialiser whatever the order
// they run in.
Label::Measure& measureFunction() {
  static Label::Measure measure;
  return measure;
}

// A rough text size: half an em per code point, 1.2 em per line.
Size estimate(const Label& label) {
  size_t longest = 0;
  size_t current = 0;
  int lines = 1;
  for (unsigned char c : label.getString()) {
    if (c == '\n') {
      longest = std::max(longest, current);
      current = 0;
      // UTF-8 continuation bytes are skipped, so a two-byte letter counts once. "Hi\nyou" at size
      // 20 has a longest line of 3 and comes out 30 wide.
      ++lines;
    } else if ((c & 0xC0) != 0x80) {
      ++current;
    }
  }
  // The last line has no newline to close it, so it is compared here.
  longest = std::max(longest, current);
  float em = label.getFontSize();
  return {std::ceil(static_cast<float>(longest) * em * 0.5f),
          std::ceil(static_cast<float>(lines) * em * 1.2f)};
}
}  // namespace

void Label::setMeasureFunction(Measure measure) {
  measureFunction() = std::move(measure);
}

Label::Measure Label::getMeasureFunction() {
  return measureFunction();
}

Label* Label::create() {
  return createAutoreleased<Label>();
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign,
                                   TextVAlignment vAlign) {
  Label* label = create();
  label->ttf_ = false;
  label->systemFont_ = font;
  label->fontSize_ = fontSize;
  label->dimensions_ = dimensions;
  label->hAlign_ = hAlign;
  label->vAlign_ = vAlign;
  // Comes last because it measures the text with the font and dimensions set above.
  label->setString(text);
  return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFilePath,
                            float fontSize, const Size& dimensions, TextHAlignment hAlign,
                            TextVAlignment vAlign) {
  Label* label = create();
  label->ttf_ = true;
  label->ttfPath_ = fontFilePath;
  label->fontSize_ = fontSize;
  label->dimensions_ = dimensions;
  label->hAlign_ = hAlign;
  label->vAlign_ = vAlign;
  label->setString(text);
  return label;
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlign,
                            int maxLineWidth) {
  // A limit of 0 or less becomes width 0, which updateContent() treats as unconstrained.
  return createWithTTF(text, config.fontFilePath, config.fontSize,
                       Size(static_cast<float>(std::max(0, maxLineWidth)), 0.f), hAlign,
                       TextVAlignment::TOP);
}

Label::Label() {
  anchorPoint_ = Vec2::ANCHOR_MIDDLE;
}

bool Label::init() {
  return Node::init();
}

void Label::setString(const std::string& text) {
  text_ = text;
  updateContent();
}

void Label::setSystemFontName(const std::string& font) {
  systemFont_ = font;
  ttf_ = false;
  updateContent();
}

void Label::setSystemFontSize(float size) {
  fontSize_ = size;
  updateContent();
}

void Label::setTTFConfig(const TTFConfig& config) {
  ttf_ = true;
  ttfPath_ = config.fontFilePath;
  fontSize_ = config.fontSize;
  updateContent();
}

void Label::setDimensions(float width, float height) {
  dimensions_ = {std::max(0.f, width), std::max(0.f, height)};
  updateContent();
}

void Label::enableOutline(const Color4B& color, int size) {
  outlineColor_ = color;
  outlineSize_ = std::max(0, size);
}

int Label::getStringNumLines() const {
  // An empty text counts as one line, and a trailing newline adds another.
  return 1 + static_cast<int>(std::count(text_.begin(), text_.end(), '\n'));
}

size_t Label::getStringLength() const {
  return static_cast<size_t>(std::count_if(text_.begin(), text_.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// A fixed dimension replaces the measured one, each axis on its own: dimensions of 200 by 0 give
// width 200 and the measured height. The measure function receives this label and must not call a
// setter that leads back here, or it would recurse.
void Label::updateContent() {
  Size text = measureFunction() ? measureFunction()(*this) : estimate(*this);
  Size size = text;
  if (dimensions_.width > 0.f) size.width = dimensions_.width;
  if (dimensions_.height > 0.f) size.height = dimensions_.height;
  contentSize_ = size;
}

}  // namespace engine
