#pragma once
// Intrusive reference counting with a per-frame autorelease pool, the ownership model of every
// engine object (nodes, actions, textures, listeners).

#include <cstddef>
#include <vector>

namespace engine {

class Ref {
 public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref();

  void retain();
  // Deletes the object when the count reaches zero.
  void release();
  // Hands one reference to the current pool, which releases it when it is drained at the end
  // of the frame.
  Ref* autorelease();
  unsigned int getReferenceCount() const { return referenceCount_; }

 protected:
  Ref() = default;

 private:
  unsigned int referenceCount_ = 1;
};

// Holds autoreleased objects until `clear()`, which the director calls after drawing each frame.
class AutoreleasePool {
 public:
  static AutoreleasePool* getInstance();
  void addObject(Ref* object);
  // Releases every object added so far; objects autoreleased while clearing go into the next round.
  void clear();
  bool contains(const Ref* object) const;
  size_t size() const { return objects_.size(); }

 private:
  std::vector<Ref*> objects_;
};

// Creates a T with `new`, runs `init(args...)`, and hands it to the pool; null when init fails.
template <typename T, typename... Args>
T* createAutoreleased(Args&&... args) {
  T* obj = new T();
  if (obj->init(static_cast<Args&&>(args)...)) {
    obj->autorelease();
    return obj;
  }
  delete obj;
  return nullptr;
}

// The same, but the caller keeps the one reference (create-and-retain, as popups do).
template <typename T, typename... Args>
T* createRetained(Args&&... args) {
  T* obj = new T();
  if (obj->init(static_cast<Args&&>(args)...)) return obj;
  delete obj;
  return nullptr;
}

}  // namespace engine
