#include "engine/Hide.h"

#include "engine/Node.h"
#include "engine/Show.h"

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
