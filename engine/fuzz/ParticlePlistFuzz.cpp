// libFuzzer entry for the particle-file reader: the input is a particle plist. A system the
// reader accepts keeps its count within its cap, and over a second of frames its particles keep
// colours from 0 to 1 and sizes of at least 0.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/ParticleSystem.h"

namespace {

bool unit(float v) {
  return v >= 0.f && v <= 1.f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using engine::fuzz::check;
  engine::fuzz::nextInput();
  const std::string file = engine::fuzz::writeInput("particles.plist", data, size);
  engine::ParticleSystem* system = engine::ParticleSystem::create(file);
  if (system != nullptr) {
    const int cap = system->getTotalParticles();
    check(cap >= 0 && cap <= engine::ParticleSystem::MAX_TOTAL_PARTICLES,
          "the cap is within the engine's bound");
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(system);
    engine::Director::getInstance()->runWithScene(scene);
    for (int frame = 0; frame < 60; ++frame) {
      engine::Director::getInstance()->mainLoop();
      check(system->getParticleCount() <= cap, "no more particles than the cap");
      for (const engine::ParticleSystem::Particle& p : system->getParticles()) {
        check(unit(p.color.r) && unit(p.color.g) && unit(p.color.b) && unit(p.color.a),
              "particle colours stay from 0 to 1");
        check(p.size >= 0.f, "particle sizes stay at least 0");
      }
    }
  }
  engine::Director::reset();
  return 0;
}
