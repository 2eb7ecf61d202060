/*
 * Sets up a layer with a plain colour, splitting the given RGBA value into the node's colour and
 * its opacity. The shorter initialisers supply transparent black or the window size and pass on to
 * the sized one, which does the work.
 */
#include "engine/scene/LayerColor.h"

#include "engine/director/Director.h"

namespace engine {

LayerColor* LayerColor::create() {
  return createAutoreleased<LayerColor>();
}

LayerColor* LayerColor::create(const Color4B& color) {
  auto* layer = new LayerColor();
  if (layer->initWithColor(color)) return static_cast<LayerColor*>(layer->autorelease());
  delete layer;
  return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
  auto* layer = new LayerColor();
  if (layer->initWithColor(color, width, height)) {
    return static_cast<LayerColor*>(layer->autorelease());
  }
  delete layer;
  return nullptr;
}

bool LayerColor::init() {
  return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color) {
  Size win = Director::getInstance()->getWinSize();
  return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
  if (!Layer::init()) return false;
  // These settings follow Layer::init() because that call sets the content size to the whole
  // window, which the width and height given here must replace.
  blendFunc_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
  setColor(Color3B(color.r, color.g, color.b));
  setOpacity(color.a);
  setContentSize({width, height});
  return true;
}

}  // namespace engine
