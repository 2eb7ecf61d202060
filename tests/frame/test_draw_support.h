#pragma once
// Helpers of the drawing-page suites: open the pre-page for a page number, stroke the canvas
// with one finger and read canvas pixels at screen positions.

#include <algorithm>
#include <string>

#include "FrameTestSupport.h"
#include "core/Management.h"
#include "engine/render/RenderTexture.h"
#include "frame/page_draw.h"
#include "frame/page_main.h"

namespace drawtest {

class DrawTest : public frametest::FrameTest {
 protected:
  explicit DrawTest(engine::testing::HarnessOptions options = {}) : FrameTest(options) {}

  // Runs the pre-page for `pageIdx` and returns its drawing page.
  page_draw* openDrawing(int pageIdx = 0) {
    Management::sharedManagement()->pageIdx = pageIdx;
    h().runScene(page_main::createScene());
    return page_draw::sharedpage_draw();
  }

  // One finger down at `from`, one move to `to`, up again; a frame after each phase.
  void stroke(const engine::Vec2& from, const engine::Vec2& to, int id = 0) {
    h().touchBegin(id, from);
    h().step();
    h().touchMove(id, to);
    h().step();
    h().touchEnd(id, to);
    h().step();
  }

  // The canvas's lower-left corner lies at ((W - H) / 2, 0) on the screen.
  static engine::Color4B canvasAt(page_draw* page, const engine::Vec2& screen) {
    const float shift = (page->visibleSize.width - page->visibleSize.height) / 2;
    return page->canvas->getPixel(static_cast<int>(screen.x - shift), static_cast<int>(screen.y));
  }

  static int paintedPixels(const engine::RenderTexture* canvas) {
    int count = 0;
    for (int y = 0; y < canvas->getPixelsHigh(); y += 2) {
      for (int x = 0; x < canvas->getPixelsWide(); x += 2) {
        if (canvas->getPixel(x, y).a > 0) ++count;
      }
    }
    return count;
  }

  static int maxAlpha(const engine::RenderTexture* canvas) {
    int most = 0;
    for (int y = 0; y < canvas->getPixelsHigh(); y += 2) {
      for (int x = 0; x < canvas->getPixelsWide(); x += 2) {
        most = std::max<int>(most, canvas->getPixel(x, y).a);
      }
    }
    return most;
  }
};

}  // namespace drawtest
