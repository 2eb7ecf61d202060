#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/RenderSurface.h"
#include "engine/render/Renderer.h"
#include "render/SaveWorker.h"

namespace engine {

RenderTexture* RenderTexture::create(int width, int height, Format format) {
  auto* rt = new RenderTexture();
  if (rt->init(width, height, format)) return static_cast<RenderTexture*>(rt->autorelease());
  delete rt;
  return nullptr;
}

RenderTexture::RenderTexture() = default;
RenderTexture::~RenderTexture() = default;

bool RenderTexture::init(int width, int height, Format /*format*/) {
  if (!Node::init()) return false;
  auto surface = std::make_unique<RenderSurface>(width, height);
  if (!surface->isValid()) {
    log("RenderTexture: cannot make a %dx%d target", width, height);
    return false;
  }
  surface_ = std::move(surface);
  pixelsWide_ = width;
  pixelsHigh_ = height;
  // The picture is centred on the node's position, as a sprite of it would be.
  setContentSize({static_cast<float>(width), static_cast<float>(height)});
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  return true;
}

void RenderTexture::begin() {
  if (beginDepth_++ == 0) renderer_ = std::make_unique<Renderer>(*surface_);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
  begin();
  clear(r, g, b, a);
}

void RenderTexture::visit(Node* node) {
  if (node == nullptr) return;
  if (renderer_ != nullptr) {
    renderer_->drawTree(node);
    return;
  }
  // Outside begin/end the node is still drawn, in a session of its own.
  Renderer once(*surface_);
  once.drawTree(node);
}

void RenderTexture::end() {
  if (beginDepth_ == 0) return;
  if (--beginDepth_ == 0) renderer_.reset();
}

void RenderTexture::clear(float r, float g, float b, float a) {
  auto q = [](float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
  };
  // An open session keeps a cairo context on the pixels: close it around the fill.
  const bool open = renderer_ != nullptr;
  renderer_.reset();
  surface_->clear(Color4B(q(r), q(g), q(b), q(a)));
  if (open) renderer_ = std::make_unique<Renderer>(*surface_);
}

bool RenderTexture::saveToFile(const std::string& fileName, bool withAlpha, SaveCallback callback) {
  return saveToFile(fileName, ImageFormat::PNG, withAlpha, std::move(callback));
}

namespace {

// A save whose file is being written on the worker, until its completion has run.
struct PendingSave {
  std::shared_ptr<RenderTexture> target;               // holds a reference until then
  std::shared_ptr<render::SaveWorker::Ticket> ticket;  // null: nothing could be written
  std::string fullPath;
  RenderTexture::SaveCallback callback;
  uint64_t askedIn = 0;  // the frame it was asked in
};

// Runs the completion in the drawing phase of the first frame, after the one the save was asked
// in, that finds the file written; the main loop never waits for the worker.
void completeLater(std::shared_ptr<PendingSave> save) {
  Director::getInstance()->addDrawPhaseJob([save] {
    if (Director::getInstance()->getTotalFrames() <= save->askedIn ||
        (save->ticket && !save->ticket->ready())) {
      completeLater(save);
      return;
    }
    const bool written = save->ticket && save->ticket->wait();
    if (!written) {
      if (save->ticket) log("Image: %s", save->ticket->error().c_str());
      log("RenderTexture::saveToFile: cannot write %s", save->fullPath.c_str());
    }
    if (save->callback) save->callback(save->target.get(), save->fullPath);
  });
}

}  // namespace

bool RenderTexture::saveToFile(const std::string& fileName, ImageFormat format, bool withAlpha,
                               SaveCallback callback) {
  auto save = std::make_shared<PendingSave>();
  save->fullPath = FileUtils::getInstance()->getWritablePath() + fileName;
  save->callback = std::move(callback);
  save->askedIn = Director::getInstance()->getTotalFrames();
  if (format != ImageFormat::PNG) {
    log("RenderTexture::saveToFile: only PNG can be written, not saving %s",
        save->fullPath.c_str());
  } else {
    // The picture is taken now, as drawn so far; the worker makes the file of it.
    save->ticket = render::SaveWorker::instance().submit(
        {surface_->copyPixels(), pixelsWide_, pixelsHigh_, withAlpha, save->fullPath});
  }
  // The completion holds a reference until it has run, or until it is dropped unrun (a
  // director reset, which first waits for the worker).
  retain();
  save->target = std::shared_ptr<RenderTexture>(this, [](RenderTexture* rt) { rt->release(); });
  completeLater(std::move(save));
  return true;
}

void RenderTexture::waitForSaves() {
  render::SaveWorker::instance().waitUntilIdle();
}

Image RenderTexture::newImage() const {
  return surface_->toImage();
}

Color4B RenderTexture::getPixel(int x, int y) const {
  // Drawing so far must be visible to the reader, so flush through the surface.
  return surface_->getPixel(x, y);
}

}  // namespace engine
