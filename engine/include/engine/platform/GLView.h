#pragma once
// The view the director draws into: its title, frame size in pixels and the design resolution
// that maps pixels to points. Headless by default; a window piece may attach a real window.

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

enum class ResolutionPolicy {
  // The design height is kept; the visible width follows the frame's aspect (may be fractional).
  FIXED_HEIGHT,
  // The design width is kept; the visible height follows the frame's aspect.
  FIXED_WIDTH,
  // The design size is shown stretched to the frame.
  EXACT_FIT,
};

// Bits per channel of the rendering context the app asks for.
struct GLContextAttrs {
  int redBits = 8;
  int greenBits = 8;
  int blueBits = 8;
  int alphaBits = 8;
  int depthBits = 24;
  int stencilBits = 8;
};

class GLView : public Ref {
 public:
  // Frame size of a view made without one.
  static constexpr Size DEFAULT_FRAME_SIZE{1024.f, 768.f};

  static GLView* create(const std::string& viewName);
  static GLView* createWithRect(const std::string& viewName, const Rect& rect,
                                float frameZoomFactor = 1.f);
  bool init(const std::string& viewName, const Size& frameSize);

  static void setGLContextAttrs(const GLContextAttrs& attrs);
  static GLContextAttrs getGLContextAttrs();

  const std::string& getViewName() const { return viewName_; }
  void setViewName(const std::string& name) { viewName_ = name; }

  void setFrameSize(float width, float height);
  const Size& getFrameSize() const { return frameSize_; }
  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  // The design size after the policy adapted it to the frame.
  const Size& getDesignResolutionSize() const { return designSize_; }
  ResolutionPolicy getResolutionPolicy() const { return policy_; }
  Size getVisibleSize() const { return designSize_; }
  Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // Frame pixels (origin top-left, y down) to points (origin bottom-left, y up).
  Vec2 convertFramePixelToPoint(const Vec2& pixel) const;

  // True once a rendering context exists (always for the headless view).
  bool isOpenGLReady() const { return openGLReady_; }
  // Whether a real window is attached; the window piece sets it.
  bool hasWindow() const { return hasWindow_; }
  void setHasWindow(bool hasWindow) { hasWindow_ = hasWindow; }
  // Asks the view to close; the director's end() calls it.
  void end() { closing_ = true; }
  bool windowShouldClose() const { return closing_; }

 private:
  void updateDesignResolution();

  std::string viewName_;
  Size frameSize_ = DEFAULT_FRAME_SIZE;
  Size requestedDesignSize_ = DEFAULT_FRAME_SIZE;
  Size designSize_ = DEFAULT_FRAME_SIZE;
  ResolutionPolicy policy_ = ResolutionPolicy::FIXED_HEIGHT;
  float scaleX_ = 1.f;
  float scaleY_ = 1.f;
  bool openGLReady_ = true;
  bool hasWindow_ = false;
  bool closing_ = false;
};

}  // namespace engine
