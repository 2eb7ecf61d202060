#pragma once
// Lays out and draws label text with FreeType fonts through cairo: TrueType files, and the system
// font ("Arial" and any other name) mapped to Liberation Sans, which has Arial's metrics.

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {
class Label;
}

namespace engine::render {

class Picture;

class LabelRenderer {
 public:
  // Installs the measuring function into Label, once; the renderer calls it when it is made.
  static void install();
  // The text size of the label, wrapped to its box width when it has one, outline included.
  static Size measure(const Label& label);
  // The label at its content size (at least 1 x 1), in its text and outline colours. Null when
  // the picture cannot be made. LabelCache keeps what this makes.
  static std::shared_ptr<Picture> render(const Label& label);
  // The font file a label uses, after the fallbacks; empty when no font can be found.
  static std::string fontFileFor(const Label& label);
};

}  // namespace engine::render
