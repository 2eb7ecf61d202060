/*
 * Makes the target invisible whenever it is updated, whatever the progress; its reverse is a new
 * Show.
 */
#include "engine/actions/Hide.h"

#include "engine/actions/Show.h"
#include "engine/scene/Node.h"

namespace engine {

Hide* Hide::create() {
  return createAutoreleased<Hide>();
}

void Hide::update(float /*t*/) {
  if (target_) target_->setVisible(false);
}

Hide* Hide::clone() const {
  return Hide::create();
}

ActionInstant* Hide::reverse() const {
  return Show::create();
}

}  // namespace engine
