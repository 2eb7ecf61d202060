#include "engine/actions/CallFunc.h"

namespace engine {

CallFunc* CallFunc::create(const std::function<void()>& func) {
  return createAutoreleased<CallFunc>(func);
}

bool CallFunc::init(const std::function<void()>& func) {
  func_ = func;
  return true;
}

void CallFunc::update(float /*t*/) {
  if (!func_) return;
  // A copy, so the function survives even if the call ends up destroying this action.
  std::function<void()> func = func_;
  func();
}

CallFunc* CallFunc::clone() const {
  return CallFunc::create(func_);
}

}  // namespace engine
