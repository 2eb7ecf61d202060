#pragma once
// A text node in a system font or a TrueType file, with size, box, alignment, colour and outline.
// It keeps these values; a renderer measures and draws it (until one is installed the content
// size is an estimate from the font size).

#include <functional>
#include <string>

#include "engine/scene/Node.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// A TrueType font file and size.
struct TTFConfig {
  std::string fontFilePath;
  float fontSize = 12.f;
  TTFConfig() = default;
  TTFConfig(std::string path, float size) : fontFilePath(std::move(path)), fontSize(size) {}
};

class Label : public Node {
 public:
  // The size a renderer gives the text of `label` (without its box); replaces the estimate.
  using Measure = std::function<Size(const Label& label)>;
  static void setMeasureFunction(Measure measure);
  static Measure getMeasureFunction();

  static Label* create();
  static Label* createWithSystemFont(const std::string& text, const std::string& font,
                                     float fontSize, const Size& dimensions = Size::ZERO,
                                     TextHAlignment hAlign = TextHAlignment::LEFT,
                                     TextVAlignment vAlign = TextVAlignment::TOP);
  static Label* createWithTTF(const std::string& text, const std::string& fontFilePath,
                              float fontSize, const Size& dimensions = Size::ZERO,
                              TextHAlignment hAlign = TextHAlignment::LEFT,
                              TextVAlignment vAlign = TextVAlignment::TOP);
  static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                              TextHAlignment hAlign = TextHAlignment::LEFT, int maxLineWidth = 0);

  Label();
  bool init() override;

  void setString(const std::string& text);
  const std::string& getString() const { return text_; }

  // True for a TrueType label, false for a system-font one.
  bool isTTF() const { return ttf_; }
  void setSystemFontName(const std::string& font);
  const std::string& getSystemFontName() const { return systemFont_; }
  void setSystemFontSize(float size);
  float getSystemFontSize() const { return fontSize_; }
  void setTTFConfig(const TTFConfig& config);
  TTFConfig getTTFConfig() const { return {ttfPath_, fontSize_}; }
  // The font file (TrueType) or font name (system), and its size.
  const std::string& getFontName() const { return ttf_ ? ttfPath_ : systemFont_; }
  float getFontSize() const { return fontSize_; }

  // The text box; zero means it fits the text. A width alone wraps the lines.
  void setDimensions(float width, float height);
  Size getDimensions() const { return dimensions_; }
  void setWidth(float width) { setDimensions(width, dimensions_.height); }
  void setMaxLineWidth(float width) { setWidth(width); }
  void setAlignment(TextHAlignment hAlign) { hAlign_ = hAlign; }
  void setAlignment(TextHAlignment hAlign, TextVAlignment vAlign) {
    hAlign_ = hAlign;
    vAlign_ = vAlign;
  }
  void setHorizontalAlignment(TextHAlignment hAlign) { hAlign_ = hAlign; }
  void setVerticalAlignment(TextVAlignment vAlign) { vAlign_ = vAlign; }
  TextHAlignment getHorizontalAlignment() const { return hAlign_; }
  TextVAlignment getVerticalAlignment() const { return vAlign_; }

  // The text colour with its own alpha; the node colour (setColor) tints it further.
  void setTextColor(const Color4B& color) { textColor_ = color; }
  const Color4B& getTextColor() const { return textColor_; }
  // An outline of `size` points (TrueType labels); size <= 0 turns it off.
  void enableOutline(const Color4B& color, int size = -1);
  void disableOutline() { outlineSize_ = 0; }
  bool isOutlineEnabled() const { return outlineSize_ > 0; }
  const Color4B& getOutlineColor() const { return outlineColor_; }
  int getOutlineSize() const { return outlineSize_; }

  // Lines of the text as given (split at '\n').
  int getStringNumLines() const;
  // Code points of the text (UTF-8 aware).
  size_t getStringLength() const;

 private:
  void updateContent();

  std::string text_;
  bool ttf_ = false;
  std::string systemFont_ = "Arial";
  std::string ttfPath_;
  float fontSize_ = 12.f;
  Size dimensions_;
  TextHAlignment hAlign_ = TextHAlignment::LEFT;
  TextVAlignment vAlign_ = TextVAlignment::TOP;
  Color4B textColor_{255, 255, 255, 255};
  Color4B outlineColor_{0, 0, 0, 0};
  int outlineSize_ = 0;
};

}  // namespace engine
