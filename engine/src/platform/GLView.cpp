/*
 * Maps between frame pixels and design points. Changes to the frame size or the design request all
 * pass through updateDesignResolution, which derives the scales and the effective design size that
 * the conversion relies on.
 */
#include "engine/platform/GLView.h"

namespace engine {

namespace {
GLContextAttrs g_contextAttrs;
}  // namespace

GLView* GLView::create(const std::string& viewName) {
  return createAutoreleased<GLView>(viewName, DEFAULT_FRAME_SIZE);
}

GLView* GLView::createWithRect(const std::string& viewName, const Rect& rect,
                               float frameZoomFactor) {
  // Only the size of the rectangle is used, not its origin.
  return createAutoreleased<GLView>(viewName, rect.size * frameZoomFactor);
}

bool GLView::init(const std::string& viewName, const Size& frameSize) {
  viewName_ = viewName;
  frameSize_ = frameSize;
  // Until a design size is set, one point equals one pixel.
  requestedDesignSize_ = frameSize;
  updateDesignResolution();
  return true;
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) {
  g_contextAttrs = attrs;
}

GLContextAttrs GLView::getGLContextAttrs() {
  return g_contextAttrs;
}

void GLView::setFrameSize(float width, float height) {
  frameSize_ = {width, height};
  updateDesignResolution();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  if (width <= 0.f || height <= 0.f) return;
  requestedDesignSize_ = {width, height};
  policy_ = policy;
  updateDesignResolution();
}

void GLView::updateDesignResolution() {
  // Starting from the request, not the last result, keeps repeated resizes from adding up.
  designSize_ = requestedDesignSize_;
  if (frameSize_.width <= 0.f || frameSize_.height <= 0.f || designSize_.width <= 0.f ||
      designSize_.height <= 0.f) {
    scaleX_ = scaleY_ = 1.f;
    return;
  }
  scaleX_ = frameSize_.width / designSize_.width;
  scaleY_ = frameSize_.height / designSize_.height;
  switch (policy_) {
    case ResolutionPolicy::FIXED_HEIGHT:
      // A 480x320 request in a 1136x640 frame gives scale 2 and a width of 568.
      scaleX_ = scaleY_;
      // Not rounded: the visible width keeps the frame's exact aspect.
      designSize_.width = frameSize_.width * designSize_.height / frameSize_.height;
      break;
    case ResolutionPolicy::FIXED_WIDTH:
      scaleY_ = scaleX_;
      designSize_.height = frameSize_.height * designSize_.width / frameSize_.width;
      break;
    case ResolutionPolicy::EXACT_FIT:
      break;
  }
}

Vec2 GLView::convertFramePixelToPoint(const Vec2& pixel) const {
  // Pixels count down from the top, points up from the bottom: with height 640 and scale 2, pixel
  // y 40 becomes 300.
  return {pixel.x / scaleX_, (frameSize_.height - pixel.y) / scaleY_};
}

}  // namespace engine
