/*
 * Makes the target visible on update, whatever the time; no earlier state is kept, and reversing
 * gives a Hide.
 */
#include "engine/actions/Show.h"

#include "engine/actions/Hide.h"
#include "engine/scene/Node.h"

namespace engine {

Show* Show::create() {
  return createAutoreleased<Show>();
}

void Show::update(float /*t*/) {
  if (target_) target_->setVisible(true);
}

Show* Show::clone() const {
  return Show::create();
}

ActionInstant* Show::reverse() const {
  return Hide::create();
}

}  // namespace engine
