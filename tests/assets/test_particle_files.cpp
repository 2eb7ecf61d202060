// Every particle file of the manifest, as the screens add it: set to remove itself when it has
// finished, on a running scene. Each must stop emitting and leave its parent soon enough that
// the next one the same screen adds finds it gone, or the emitters pile up (the avatar editor's
// fog after each roll, page 9's snow after every fifth photo).

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "assets/Manifest.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/widgets/ParticleSystem.h"

namespace vumbo::assets {
namespace {

// How soon each file must have ended, in seconds after it was added. The editor's fog covers
// the 1 s roll, and the random button may roll again right after; page 9 adds its heart,
// camera, snow and firework once in each cycle of five photos, which are at least 2 s apart;
// the bursts of pages 7, 10 and 18 come at most once a pot or capsule.
const std::map<std::string, double> kEndsWithin = {
    {"particle/effect_fog.plist", 2.5},
    {"particle/heart.plist", 10.0},
    {"particle/camera.plist", 10.0},
    {"particle/snow.plist", 10.0},
    {"particle/firework.plist", 10.0},
    {"img/page/page_7/page_7_particle.plist", 10.0},
};

class ParticleFilesTest : public engine::testing::EngineTest {};

TEST_F(ParticleFilesTest, EveryParticleFileOfTheManifestEndsAndRemovesItself) {
  Manifest manifest;
  std::string error;
  ASSERT_TRUE(manifest.load(VUMBO_MANIFEST, error)) << error;
  engine::Scene* scene = engine::Scene::create();
  harness().runScene(scene);
  harness().step();

  std::map<std::string, double> seen;
  for (const ManifestRow& row : manifest.rows()) {
    if (row.kind != "copy") continue;
    engine::ParticleSystem* system = engine::ParticleSystem::create(row.path);
    if (!system) continue;  // a shape or animation file
    const auto limit = kEndsWithin.find(row.path);
    ASSERT_NE(limit, kEndsWithin.end()) << row.path << " is a particle file no screen adds";
    system->setAutoRemoveOnFinish(true);
    system->retain();  // kept to be asked after it has left
    scene->addChild(system, 10);
    double lived = 0.0;
    int mostParticles = 0;
    while (system->getParent() && lived < 60.0) {
      harness().step();
      lived += 1.0 / 60.0;
      if (system->getParent()) mostParticles = std::max(mostParticles, system->getParticleCount());
    }
    system->release();
    EXPECT_GT(mostParticles, 0) << row.path << " shows nothing";
    EXPECT_LE(lived, limit->second) << row.path << " is still on the scene";
    seen[row.path] = lived;
  }
  EXPECT_EQ(seen.size(), kEndsWithin.size()) << "every file the screens add is in the manifest";
}

}  // namespace
}  // namespace vumbo::assets
