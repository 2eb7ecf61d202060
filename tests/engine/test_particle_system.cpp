// Particle systems from plist files: emission within the cap, motion under gravity, colour and
// size over a life, the duration (-1 forever), removing themselves when done, and drawing.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/render/RenderSurface.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/widgets/ParticleSystem.h"

namespace engine {
namespace {

class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_ = Scene::create();
    harness_.runScene(scene_);
  }
  // A particle file with a quiet base (one upward particle a second, white, size 10) and the
  // given keys on top.
  std::string write(const std::map<std::string, double>& keys) {
    std::map<std::string, double> all = {
        {"maxParticles", 10},      {"duration", -1},        {"particleLifespan", 1},
        {"emissionRate", 1},       {"angle", 90},           {"speed", 0},
        {"startColorRed", 1},      {"startColorGreen", 1},  {"startColorBlue", 1},
        {"startColorAlpha", 1},    {"finishColorRed", 1},   {"finishColorGreen", 1},
        {"finishColorBlue", 1},    {"finishColorAlpha", 1}, {"startParticleSize", 10},
        {"finishParticleSize", -1}};
    for (const auto& [k, v] : keys) all[k] = v;
    std::string path = harness_.writablePath() + "p" + std::to_string(++files_) + ".plist";
    std::ofstream out(path);
    out.precision(17);  // every value as given, 32-bit ones included
    out << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>";
    for (const auto& [k, v] : all) out << "<key>" << k << "</key><real>" << v << "</real>";
    out << "</dict></plist>";
    return path;
  }
  ParticleSystem* add(const std::map<std::string, double>& keys) {
    ParticleSystem* p = ParticleSystem::create(write(keys));
    EXPECT_NE(p, nullptr);
    if (p) scene_->addChild(p);
    return p;
  }

  testing::Harness harness_;
  Scene* scene_ = nullptr;
  int files_ = 0;
};

TEST_F(ParticleTest, EmitsAtItsRateUpToItsCap) {
  struct Row {
    double rate, max, life, seconds;
    int expected;
  };
  const Row rows[] = {
      {10, 100, 5, 1.0, 10},    // ten a second
      {100, 5, 5, 1.0, 5},      // capped
      {30, 100, 0.5, 2.0, 15},  // as many die as are born
      // A rate far beyond the frame rate fills the free places at once, and particles born
      // without life take none of them: neither stalls the frame.
      {1e30, 10, 5, 0.1, 10},
      {1e30, 10, 0, 0.1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rate);
    ParticleSystem* p = add(
        {{"emissionRate", row.rate}, {"maxParticles", row.max}, {"particleLifespan", row.life}});
    harness_.stepSeconds(row.seconds);
    EXPECT_NEAR(p->getParticleCount(), row.expected, 1);
    EXPECT_LE(p->getParticleCount(), row.max);
    p->removeFromParent();
  }
}

TEST_F(ParticleTest, ParticlesMoveUnderGravityAndFadeTowardsTheirFinish) {
  // A high rate with a cap of one gives a single particle in the first frame, so its age is known.
  // It has to outlive the second measured below, hence a life of 2.
  ParticleSystem* p = add({{"emissionRate", 1000},
                           {"maxParticles", 1},
                           {"speed", 120},
                           {"gravityy", -100},
                           {"particleLifespan", 2},
                           {"finishColorRed", 0},
                           {"finishColorAlpha", 0},
                           {"finishParticleSize", 30}});
  harness_.step(1);
  ASSERT_EQ(p->getParticleCount(), 1);
  harness_.stepSeconds(1.0);
  const ParticleSystem::Particle& q = p->getParticles()[0];
  EXPECT_NEAR(q.position.x, 0.f, 1e-3);
  EXPECT_NEAR(q.position.y, 120.f - 50.f, 2.5f);  // v t + g t^2 / 2
  // Velocity falls from 120 to 120 - 100 = 20. At half its life red and alpha are midway from 1 to
  // 0 and size midway from 10 to 30, while green starts and ends at 1.
  EXPECT_NEAR(q.velocity.y, 20.f, 2.f);
  EXPECT_NEAR(q.color.r, 0.5f, 0.02f);
  EXPECT_NEAR(q.color.a, 0.5f, 0.02f);
  EXPECT_FLOAT_EQ(q.color.g, 1.f);
  EXPECT_NEAR(q.size, 20.f, 0.3f);
}

TEST_F(ParticleTest, FiniteDurationStopsAndAutoRemoveLeavesTheParent) {
  ParticleSystem* kept = add({{"duration", 0.5}, {"emissionRate", 20}, {"particleLifespan", 0.3}});
  kept->retain();
  ParticleSystem* removed =
      add({{"duration", 0.5}, {"emissionRate", 20}, {"particleLifespan", 0.3}});
  removed->setAutoRemoveOnFinish(true);
  // Once the system has removed itself, this reference keeps the pointer valid for the checks that
  // follow.
  removed->retain();
  ParticleSystem* forever = add({{"duration", -1}, {"emissionRate", 20}});

  harness_.stepSeconds(0.4);
  EXPECT_TRUE(removed->isActive());
  EXPECT_EQ(removed->getParent(), scene_);
  // At 0.6 s emission has been over since 0.5, but a particle born just before that lives until
  // about 0.8. The next 0.4 s passes that point, so both finite systems are empty by 1.0.
  harness_.stepSeconds(0.2);
  EXPECT_FALSE(removed->isActive());
  EXPECT_GT(removed->getParticleCount(), 0) << "the last particles still live";
  EXPECT_EQ(removed->getParent(), scene_);
  harness_.stepSeconds(0.4);
  EXPECT_EQ(removed->getParent(), nullptr);
  EXPECT_EQ(kept->getParent(), scene_) << "without auto-remove it stays, empty";
  EXPECT_EQ(kept->getParticleCount(), 0);
  harness_.stepSeconds(10.0);
  EXPECT_TRUE(forever->isActive());
  EXPECT_GT(forever->getParticleCount(), 0);
  kept->release();
  removed->release();
}

TEST_F(ParticleTest, MissingOrMalformedFilesGiveNull) {
  EXPECT_EQ(ParticleSystem::create(harness_.writablePath() + "missing.plist"), nullptr);
  std::string bad = harness_.writablePath() + "bad.plist";
  // The XML is well formed, but its root is an array and not a dictionary of keys. The temporary
  // stream closes at the end of this statement, before create() reads.
  std::ofstream(bad) << "<plist><array/></plist>";
  EXPECT_EQ(ParticleSystem::create(bad), nullptr);
}

TEST_F(ParticleTest, BlendFactorsOutsideThirtyTwoBitWholeNumbersKeepTheDefault) {
  // The file's factors are GL enum values; anything that is no whole number from 0 to 2^32 - 1
  // (negative, fractional, too large, or beyond a float) is refused with a log line and the
  // default (ONE, ONE_MINUS_SRC_ALPHA) is kept for that factor.
  struct Row {
    const char* name;
    double src, dst;
    BlendFunc expected;
  };
  const Row rows[] = {
      {"gl_pair", 770, 771, {blend::SRC_ALPHA, blend::ONE_MINUS_SRC_ALPHA}},
      {"zero_and_one", 0, 1, {blend::ZERO, blend::ONE}},
      {"largest", 1, 4294967295.0, {blend::ONE, 4294967295u}},
      {"negative", -1, 1, {blend::ONE, blend::ONE}},
      {"negative_gl", 770, -770, {blend::SRC_ALPHA, blend::ONE_MINUS_SRC_ALPHA}},
      {"beyond_float", 1e39, 1, {blend::ONE, blend::ONE}},
      {"beyond_32_bits", 4294967296.0, 5e9, {blend::ONE, blend::ONE_MINUS_SRC_ALPHA}},
      {"fraction", 770.5, 0, {blend::ONE, blend::ZERO}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    harness_.clearLog();
    ParticleSystem* p = add({{"blendFuncSource", row.src}, {"blendFuncDestination", row.dst}});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getBlendFunc(), row.expected);
    const bool refused = row.expected.src != row.src || row.expected.dst != row.dst;
    EXPECT_EQ(harness_.logContains("blend"), refused);
  }
}

TEST_F(ParticleTest, DrawsItsParticlesAroundItsPosition) {
  ParticleSystem* p = add({{"emissionRate", 1000},
                           {"maxParticles", 1},
                           {"startColorGreen", 0},
                           {"startColorBlue", 0},
                           {"finishColorGreen", 0},
                           {"finishColorBlue", 0},
                           {"startParticleSize", 20}});
  p->setPosition({30.f, 30.f});
  harness_.step(1);
  RenderSurface surface(64, 64);
  ASSERT_TRUE(surface.isValid());
  Renderer renderer(surface);
  renderer.drawTree(p);
  Color4B centre = surface.getPixel(30, 30);
  EXPECT_EQ(centre.r, 255);
  EXPECT_EQ(centre.g, 0);
  EXPECT_EQ(centre.a, 255);
  // The particle has speed 0 and reaches 10 out from (30, 30), so (50, 50) must stay untouched.
  EXPECT_EQ(surface.getPixel(50, 50).a, 0);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Every particle file the pages name loads from the generated resources.
TEST(ParticleResources, TheNamedParticleFilesLoad) {
  testing::Harness harness;
  const char* paths[] = {"img/page/page_7/page_7_particle.plist", "particle/heart.plist",
                         "particle/camera.plist", "particle/snow.plist", "particle/firework.plist"};
  // Only the first path decides the skip; once it resolves, each of the others has to load too.
  if (FileUtils::getInstance()->fullPathForFilename(paths[0]).empty()) {
    GTEST_SKIP() << "generated resources not built";
  }
  for (const char* path : paths) {
    ParticleSystem* p = ParticleSystem::create(path);
    ASSERT_NE(p, nullptr) << path;
    EXPECT_GT(p->getTotalParticles(), 0) << path;
  }
}

}  // namespace
}  // namespace engine
