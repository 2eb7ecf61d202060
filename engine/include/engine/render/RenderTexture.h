#pragma once
// An offscreen render target: a w x h premultiplied RGBA8888 picture, transparent when made,
// that nodes are drawn into between begin() and end() and that can be saved as a PNG file.
// It is also a node that shows its picture, centred on its position.

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Node.h"
#include "engine/textures/Image.h"

namespace engine {

class Renderer;
class RenderSurface;

class RenderTexture : public Node {
 public:
  enum class Format { RGBA8888 };
  enum class ImageFormat { PNG, JPEG };
  // Called once on the main thread, in a drawing phase after the save was asked, with the target
  // and the full path of the file, also when the write failed.
  using SaveCallback = std::function<void(RenderTexture*, const std::string&)>;

  // Null (and a log line) when the size is not positive, too large or the memory is missing.
  static RenderTexture* create(int width, int height, Format format = Format::RGBA8888);

  RenderTexture();
  ~RenderTexture() override;
  using Node::init;
  bool init(int width, int height, Format format);

  // Opens the target for drawing without clearing it; nested begins are counted.
  void begin();
  // Opens it and fills it with a straight colour first.
  void beginWithClear(float r, float g, float b, float a);
  // Draws `node` and its subtree into the open target, with the node's own position, rotation
  // and scale as if the target were its parent; the node may be in a scene or in none.
  void visit(Node* node);
  void end();
  bool isDrawing() const { return beginDepth_ > 0; }
  // Fills the whole target with a straight colour (0 to 1 each), whether open or not.
  void clear(float r, float g, float b, float a);

  // Takes the picture as it is now; a worker thread writes it to the writable path +
  // `fileName`, in the order the saves were asked, and `callback` runs in the drawing phase of
  // the first frame, after the one the save was asked in, that finds the file written. The
  // main loop never waits for it, and a picture read from that file meanwhile waits for the
  // write. The target stays alive until the callback has run. Only PNG can be written; a save
  // asked for in another format fails (the callback still runs). Returns false only when the
  // save could not be queued.
  bool saveToFile(const std::string& fileName, ImageFormat format, bool withAlpha = true,
                  SaveCallback callback = nullptr);
  bool saveToFile(const std::string& fileName, bool withAlpha = true,
                  SaveCallback callback = nullptr);

  // Blocks until every save asked so far is written. The test harness calls it before each
  // frame, so that there a completion always comes in the frame after its save.
  static void waitForSaves();

  // A copy of the picture (rows top first).
  Image newImage() const;
  // The premultiplied pixel at column x, row y counted from the bottom.
  Color4B getPixel(int x, int y) const;
  int getPixelsWide() const { return pixelsWide_; }
  int getPixelsHigh() const { return pixelsHigh_; }
  RenderSurface* getSurface() const { return surface_.get(); }

 private:
  std::unique_ptr<RenderSurface> surface_;
  std::unique_ptr<Renderer> renderer_;  // the open drawing session, between begin and end
  int pixelsWide_ = 0;
  int pixelsHigh_ = 0;
  int beginDepth_ = 0;
};

}  // namespace engine
