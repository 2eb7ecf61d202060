/*
 * Creates, resets and reads the state behind FrameDamage, whose complete type the destructor needs
 * here.
 */
#include "engine/render/FrameDamage.h"

#include "FrameDamageState.h"

namespace engine {

FrameDamage::FrameDamage() : state_(std::make_unique<State>()) {}

FrameDamage::~FrameDamage() = default;

// Leaves boxes and whole as they were, so both accessors still answer as before.
void FrameDamage::invalidate() {
  state_->valid = false;
  state_->last.clear();
  state_->masks.clear();
}

const std::vector<FrameDamage::Box>& FrameDamage::boxes() const {
  return state_->boxes;
}

bool FrameDamage::lastWasWhole() const {
  return state_->whole;
}

}  // namespace engine
