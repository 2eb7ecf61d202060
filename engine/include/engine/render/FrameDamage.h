#pragma once
// What a target showed after its last frame, kept so that the next frame of the same scene
// redraws only what changed (Renderer::redrawScene), and the rectangles that frame redrew.

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class FrameDamage {
 public:
  // Target pixels, origin at the top-left, y down.
  struct Box {
    int x = 0, y = 0, width = 0, height = 0;
  };

  FrameDamage();
  ~FrameDamage();
  FrameDamage(const FrameDamage&) = delete;
  FrameDamage& operator=(const FrameDamage&) = delete;

  // Forgets the last frame: the next one is drawn in full.
  void invalidate();
  // The disjoint rectangles the last frame cleared and drew; none when nothing changed.
  const std::vector<Box>& boxes() const;
  // Whether the last frame was drawn in full.
  bool lastWasWhole() const;

  struct State;
  State& state() { return *state_; }

 private:
  std::unique_ptr<State> state_;
};

}  // namespace engine
