#include "story_10_19/PageParts.h"

#include <cstdio>
#include <vector>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "story_1_9/PageContent.h"

namespace page_parts {

engine::Animate* frameAnimation(const char* pattern, std::initializer_list<int> numbers,
                                float delay, bool restore) {
  std::vector<std::string> names;
  for (int n : numbers) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, n);
    names.emplace_back(name);
  }
  return page_content::sheetAnimation(names, delay, restore);
}

unsigned int playNumbered(const char* pattern, int number) {
  char sound[96];
  std::snprintf(sound, sizeof sound, pattern, number);
  return engine::AudioEngine::getInstance()->playEffect(sound);
}

engine::Sprite* drawingCopy(const std::string& path) {
  if (path.empty()) return nullptr;
  return engine::Sprite::create(path);
}

engine::Sequence* delayed(float seconds, const std::function<void()>& then) {
  return engine::Sequence::create(engine::DelayTime::create(seconds),
                                  engine::CallFunc::create(then));
}

void leaveParent(engine::Node* node) {
  node->retain();
  node->autorelease();
  node->removeFromParentAndCleanup(true);
}

void setSurface(engine::PhysicsBody* body, float restitution, float friction) {
  if (!body) return;
  for (engine::PhysicsShape* shape : body->getShapes()) {
    shape->setRestitution(restitution);
    shape->setFriction(friction);
  }
}

}  // namespace page_parts
