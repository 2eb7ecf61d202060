// libFuzzer entry for the shape-file loader: the input is a shape plist. Every body the loader
// keeps is made whole (one simulated shape per shape of the file), and a scene steps each one
// a few frames without the physics library aborting or a position going non-finite.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/director/Director.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShapeCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "physics/PlistValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using engine::fuzz::check;
  engine::fuzz::nextInput();
  const std::string file = engine::fuzz::writeInput("shapes.plist", data, size);
  engine::PhysicsShapeCache* cache = engine::PhysicsShapeCache::getInstance();
  cache->removeAllShapes();
  if (!cache->addShapesWithFile(file)) return 0;

  // The body names as the file has them, read apart from the loader.
  const engine::PlistValue root =
      engine::PlistValue::parseText(std::string(reinterpret_cast<const char*>(data), size));
  engine::Director* director = engine::Director::getInstance();
  engine::Scene* scene = engine::Scene::createWithPhysics();
  director->runWithScene(scene);
  int x = 0;
  for (const auto& [name, body] : root["bodies"].members()) {
    if (!cache->hasBody(name)) continue;
    engine::PhysicsBody* made = cache->createBodyWithName(name);
    check(made != nullptr, "a kept body can be made");
    check(made->getShapes().size() == body["shapes"].elements().size(),
          "a kept body is made with every shape of its definition");
    engine::Node* node = engine::Node::create();
    node->setPosition({static_cast<float>(100 + 50 * (x++ % 16)), 400.f});
    node->setPhysicsBody(made);
    scene->addChild(node);
  }
  for (int frame = 0; frame < 5; ++frame) director->mainLoop();
  for (engine::Node* node : scene->getChildren()) {
    const engine::Vec2 p = node->getPosition();
    check(std::isfinite(p.x) && std::isfinite(p.y), "bodies stay at finite positions");
  }
  engine::Director::reset();
  cache->removeAllShapes();
  return 0;
}
