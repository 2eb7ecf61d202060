#pragma once
// What one frame drew, draw by draw, kept to compare it with the next frame: who drew each draw
// (a node and the draw's place among that node's draws), the pixels it may touch, and every
// value its pixels depend on (the picture and its version, rectangles, transform, colour,
// opacity, blend, clip), as words compared exactly.

#include <cstdint>
#include <cstring>
#include <vector>

#include "DamageRegion.h"

namespace engine::render {

class FrameRecord {
 public:
  struct Draw {
    const void* node = nullptr;  // a key only; never followed
    uint32_t ordinal = 0;
    Box bounds;
    uint32_t from = 0, to = 0;  // its words
  };

  void clear() {
    draws_.clear();
    words_.clear();
  }
  // Opens the record of one draw; the words put until close() are its own.
  void open(const void* node, uint32_t ordinal) {
    const auto at = static_cast<uint32_t>(words_.size());
    draws_.push_back({node, ordinal, {}, at, at});
  }
  void put(uint64_t word) { words_.push_back(word); }
  void putFloat(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    words_.push_back(bits);
  }
  void close(const Box& bounds) {
    draws_.back().bounds = bounds;
    draws_.back().to = static_cast<uint32_t>(words_.size());
  }

  const std::vector<Draw>& draws() const { return draws_; }
  // One number for everything recorded, for a stencil's part in its clip's words.
  uint64_t hash() const;
  // The hash's step: `h` with one more word mixed in.
  static uint64_t mix(uint64_t h, uint64_t word);
  // Adds to `damage` every pixel where this frame may differ from `before`, drawn on the same
  // target: the old and new bounds of each draw that was added, removed or changed, or that
  // now comes in another order among the draws that stayed the same.
  void addChangesSince(const FrameRecord& before, DamageRegion& damage) const;
  void swap(FrameRecord& other) {
    draws_.swap(other.draws_);
    words_.swap(other.words_);
  }

 private:
  bool same(const Draw& mine, const FrameRecord& other, const Draw& theirs) const;

  std::vector<Draw> draws_;
  std::vector<uint64_t> words_;
};

}  // namespace engine::render
