// Story page 7, popcorn, driven through the harness: the 40 parked kernels and the floor, the
// heating and the burst of the pot, the tilt that steers the world's gravity, kernels falling
// out and the restart after the 40th, the page without a drawing, cloud mode, leaving in the
// middle of a fall, and where the pictures show on a screenshot.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "StoryPageTest.h"
#include "core/Management.h"
#include "engine/events/EventListenerAcceleration.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/RenderSurface.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ParticleSystem.h"
#include "story_1_9/page_7.h"
#include "story_1_9/page_7_obj.h"

namespace {

// Opens story page 7 in a harness that steps it frame by frame, and checks its state, bodies,
// sounds and pictures. Two taps take the pot from idle through heating to burst; the burst puts
// the kernels in play, sets the gravity to (0, -100) and, five seconds later, the accelerometer
// comes on. Readings then pass through a filter kept in a static of the page and come out as
// sideways gravity. A kernel that gets below the screen and beyond a side is parked again, and the
// 40th turns the pot idle. The fixture's helpers walk this path for the tests.
constexpr const char* kVoice = "playEffect(snd/voice/vumbo_";
// These two are whole recorded calls, looked up with played(); kVoice is just the beginning of one
// and is counted with playedLike().
constexpr const char* kBoom = "playEffect(snd/page_7/page7_boom2.mp3,false,1,0,1)";
constexpr const char* kChildren = "playEffect(snd/page_7/children.mp3,false,1,0,1)";

// Where each kernel waits, as an offset from (W/2, H), in index order.
const engine::Vec2 kStarts[page_7::kKernelCount] = {
    {100, 270},  {170, 120},  {300, 230},  {30, 120},   {220, 90},   {-340, 180}, {-120, 150},
    {-280, 280}, {-50, 120},  {-240, 190}, {10, 270},   {20, 140},   {50, 300},   {300, 300},
    {400, 60},   {-180, 180}, {-120, 160}, {-200, 220}, {-50, 160},  {-300, 300}, {50, 470},
    {110, 420},  {30, 200},   {0, 570},    {220, 240},  {-300, 380}, {-120, 400}, {-90, 250},
    {-150, 200}, {-200, 310}, {10, 370},   {20, 350},   {50, 340},   {300, 330},  {400, 120},
    {-180, 380}, {-120, 410}, {-200, 440}, {-50, 400},  {-300, 400},
};

// The helpers that read page_ need an opened page, so a test opens one first.
class Page7Test : public frametest::StoryPageTest<page_7> {
 protected:
  Page7Test() : StoryPageTest(7) {}
  // One point serves as the expected place of both pot pictures and as the target of the taps.
  engine::Vec2 pot() const { return {W() / 2.f, H() / 2.f + 160.f}; }
  // Kernel 14, with the offset (400, 60), waits at (W/2 + 400, H + 60). The smallest y offset in
  // the table is 60, so all 40 start above the top edge.
  engine::Vec2 startOf(int i) const { return {W() / 2.f + kStarts[i].x, H() + kStarts[i].y}; }
  // Looks the world up from the page instead of keeping a pointer, so in cloud mode the same
  // helper gives the gallery's world.
  engine::PhysicsWorld* world() const { return engine::PhysicsWorld::of(page_); }
  // Expects an idle pot: the first tap heats it, the second bursts it. The ASSERT ends this helper
  // alone; the calling test runs on after a failure here.
  void burst() {
    h().tap(pot());
    h().tap(pot());
    ASSERT_EQ(page_->potState, page_7::kPotBurst);
  }
  // Holds the device tilted sideways by `x` g for `seconds`, a reading every frame.
  void tilt(double x, double seconds) {
    // At 60 frames a second 0.5 s gives 30 readings; the cast drops any part of a frame.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      h().sendAcceleration(x, 0.0, -1.0);
      h().step();
    }
  }
  int inPlay() const {
    int n = 0;
    // Empty slots are skipped, and the bool adds 1 for a kernel in play.
    for (page_7_obj* k : page_->kernels) n += k && k->isOut == 0;
    return n;
  }
  // Flag, exact position and disabled body have to agree. A kernel marked as out whose body is
  // still enabled would fall from its waiting place.
  bool allParkedAtTheirStart() const {
    for (int i = 0; i < page_7::kKernelCount; ++i) {
      page_7_obj* k = page_->kernels[i];
      if (!k || k->isOut != 1 || k->getPosition() != startOf(i)) return false;
      if (engine::getPhysicsBody(k)->isEnabled()) return false;
    }
    return true;
  }
};

TEST_F(Page7Test, BuildsThePotTheFireAndFortyParkedKernels) {
  // Cleared before opening, because the fire's sound starts while the page is being built.
  h().clearAudio();
  page_7* page = open();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(played("playEffect(snd/page_7/page7_fire.mp3,true,1,0,1)"));
  EXPECT_TRUE(h().logContains("file exist [" + h().writablePath() + "my/page7_s.png]"));
  EXPECT_EQ(page->keptAnimationCount(), 3u);
  ASSERT_NE(page->pot, nullptr);
  EXPECT_EQ(page->pot->getPosition(), pot());
  EXPECT_EQ(page->pot->getLocalZOrder(), 10);
  EXPECT_EQ(page->pot->getNumberOfRunningActions(), 1u);
  ASSERT_NE(page->burntPot, nullptr);
  EXPECT_EQ(page->burntPot->getPosition(), pot());
  EXPECT_FALSE(page->burntPot->isVisible());
  engine::Node* fire = h().findByPicture("img/page/page_7/page7_fire1.png");
  ASSERT_NE(fire, nullptr);
  EXPECT_EQ(fire->getPosition(), engine::Vec2(W() / 2.f + 20.f, H() / 2.f - 60.f));
  EXPECT_EQ(fire->getLocalZOrder(), 1);
  // Siblings with the same z are drawn in order of arrival, so arriving later is what keeps the
  // fire in front of a background on its own z.
  EXPECT_GT(fire->getOrderOfArrival(), page->background->getOrderOfArrival());
  EXPECT_EQ(fire->getNumberOfRunningActions(), 1u);

  ASSERT_EQ(h().findAll<page_7_obj>().size(), 40u);
  for (int i = 0; i < page_7::kKernelCount; ++i) {
    page_7_obj* k = page->kernels[i];
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->getPosition(), startOf(i)) << i;
    EXPECT_EQ(k->startIndex, i);
    EXPECT_EQ(k->isOut, 1);
    EXPECT_EQ(k->getLocalZOrder(), 10);
    // A side of 110 over a drawing side of 300 gives about 0.367 on both axes.
    EXPECT_FLOAT_EQ(k->getScaleX(), 110.f / 300.f);
    EXPECT_FLOAT_EQ(k->getScaleY(), 110.f / 300.f);
    engine::PhysicsBody* body = engine::getPhysicsBody(k);
    ASSERT_NE(body, nullptr);
    // A disabled body takes no part in the simulation, so a waiting kernel does not fall although
    // it is dynamic.
    EXPECT_FALSE(body->isEnabled());
    EXPECT_TRUE(body->isDynamic());
    EXPECT_EQ(body->getTag(), 100);
    // Category and contact test share the bit 4, so kernels match each other for contacts. The
    // full collision mask accepts any category, the floor's included.
    EXPECT_EQ(body->getCategoryBitmask(), 4u);
    EXPECT_EQ(body->getContactTestBitmask(), 4u);
    EXPECT_EQ(body->getCollisionBitmask(), 0xFFFFFFFFu);
    engine::PhysicsShape* shape = body->getFirstShape();
    EXPECT_FLOAT_EQ(shape->getRadius(), 30.f);
    EXPECT_FLOAT_EQ(shape->getMaterial().density, 0.2f);
    EXPECT_FLOAT_EQ(shape->getMaterial().restitution, 0.4f);
    EXPECT_FLOAT_EQ(shape->getMaterial().friction, 0.5f);
  }
  // The floor: a static W x 10 box along the bottom edge with the default material.
  engine::PhysicsBody* floor = nullptr;
  // The kernels were all found to be dynamic above, so a static body met here is not one of them.
  for (engine::PhysicsBody* b : world()->getAllBodies()) {
    if (!b->isDynamic()) floor = b;
  }
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(floor->getNode()->getPosition(), engine::Vec2(W() / 2.f, 0.f));
  EXPECT_EQ(floor->getCategoryBitmask(), 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(floor->getFirstShape()->getMaterial().restitution, 0.5f);
  EXPECT_FLOAT_EQ(floor->getFirstShape()->getMaterial().density, 0.1f);
  EXPECT_FLOAT_EQ(floor->getFirstShape()->getMaterial().friction, 0.5f);
  // It spans the whole width, 10 points high, around its node.
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  // The points are relative to the floor's node at (W/2, 0): x from -W/2 to W/2 reaches both
  // screen edges, and y from -5 to 5 leaves half the thickness above the bottom edge.
  for (const engine::Vec2& p : floor->getFirstShape()->getPoints()) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  EXPECT_FLOAT_EQ(minX, -W() / 2.f);
  EXPECT_FLOAT_EQ(maxX, W() / 2.f);
  EXPECT_FLOAT_EQ(minY, -5.f);
  EXPECT_FLOAT_EQ(maxY, 5.f);
  // Parked kernels stay where they wait.
  h().stepSeconds(2.0);
  // After two seconds under gravity, a body left enabled would have moved its kernel away from the
  // exact start.
  EXPECT_TRUE(allParkedAtTheirStart());
}

TEST_F(Page7Test, TimelineOfHeatingBurstAndTilt) {
  page_7* page = open();
  ASSERT_NE(page, nullptr);
  // A moment holds a time in seconds, a label, an action and a check; either of the last two may
  // be null. The burst comes at 1.0, so the cheer due half a second later is bracketed by 1.45 and
  // 1.55, and the tilt due after five seconds by 5.9 and 6.1.
  const std::vector<Moment> moments = {
      {0.0, "a tap beside the pot does nothing",
       [&] {
         h().tap({100.f, H() / 2.f});
       },
       [&] {
         EXPECT_EQ(page->potState, page_7::kPotIdle);
         EXPECT_EQ(playedLike(kVoice), 0u);
       }},
      {0.2, "the first tap heats the pot",
       [&] {
         h().clearAudio();
         h().tap(pot());
       },
       [&] {
         EXPECT_EQ(page->potState, page_7::kPotHeating);
         EXPECT_EQ(playedLike(kVoice), 1u);
         EXPECT_EQ(page->pot->getNumberOfRunningActions(), 1u);
       }},
      {0.5, "the pot shows its fast frames", nullptr,
       [&] {
         // Whichever of the two frames is up at this time, the sum is 1, so the test need not know
         // the animation's phase.
         EXPECT_EQ(h().findAllByFrameName("page7_corn_b_1.png").size() +
                       h().findAllByFrameName("page7_corn_b_2.png").size(),
                   1u);
       }},
      {1.0, "the second tap bursts it",
       [&] {
         h().clearAudio();
         // Accelerometer and gravity are given other values before the tap. Otherwise they might
         // already be as expected, and the checks would prove nothing about the burst.
         engine::Device::setAccelerometerEnabled(true);
         world()->setGravity(engine::Vec2(55.f, -600.f));
         h().tap(pot());
       },
       [&] {
         EXPECT_EQ(page->potState, page_7::kPotBurst);
         EXPECT_FALSE(engine::Device::isAccelerometerEnabled());
         EXPECT_EQ(world()->getGravity(), engine::Vec2(0.f, -100.f));
         EXPECT_FALSE(page->pot->isVisible());
         // Hiding the pot is not enough, its frame animation has to stop as well.
         EXPECT_EQ(page->pot->getNumberOfRunningActions(), 0u);
         EXPECT_TRUE(page->burntPot->isVisible());
         EXPECT_EQ(playedLike(kVoice), 1u);
         EXPECT_TRUE(played(kBoom));
         EXPECT_EQ(inPlay(), 40);
         auto* particle = h().findFirst<engine::ParticleSystem>();
         ASSERT_NE(particle, nullptr);
         EXPECT_EQ(particle->getPosition(), engine::Vec2(W() / 2.f, H() / 2.f + 50.f));
         EXPECT_FLOAT_EQ(particle->getScale(), 1.5f);
         EXPECT_EQ(particle->getLocalZOrder(), 15);
       }},
      {1.2, "a third tap changes nothing", [&] { h().tap(pot()); },
       [&] {
         EXPECT_EQ(page->potState, page_7::kPotBurst);
         // Still 1, because the audio was last cleared just before the second tap.
         EXPECT_EQ(playedLike(kVoice), 1u);
       }},
      {1.45, "no children yet", nullptr, [&] { EXPECT_FALSE(played(kChildren)); }},
      {1.55, "the children cheer half a second after the burst", nullptr,
       [&] { EXPECT_TRUE(played(kChildren)); }},
      {5.9, "the kernels are falling; no tilt yet", nullptr,
       [&] {
         EXPECT_FALSE(engine::Device::isAccelerometerEnabled());
         // Kernel 14 has the lowest start. Falling freely at 100 points per second squared it is
         // 100 points down after about 1.4 s, and 4.9 s have passed since the burst.
         EXPECT_LT(page->kernels[14]->getPositionY(), startOf(14).y - 100.f);
       }},
      {6.1, "five seconds after the burst the tilt steers", nullptr,
       [&] { EXPECT_TRUE(engine::Device::isAccelerometerEnabled()); }},
      {6.2, "a tilt to the right", [&] { h().sendAcceleration(1.0, 0.0, -1.0); }, nullptr},
      {6.25, "the gravity leans right", nullptr,
       [&] {
         // One reading of 1.0 into a filter at 0 stores 0.15. That is below the clamp of 0.2, so
         // the gravity is 0.15 x 1400 = 210.
         EXPECT_NEAR(world()->getGravity().x, 0.15f * 1400.f, 1e-3f);
         EXPECT_EQ(world()->getGravity().y, -100.f);
       }},
      {8.0, "the particle has removed itself", nullptr,
       [&] { EXPECT_EQ(h().findFirst<engine::ParticleSystem>(), nullptr); }},
  };
  runTimeline(moments);
}

// The pot's slow frames 0.2 s each, its fast ones after the first tap 0.1 s each, and the
// fire's 0.15 s each, all going round for as long as they run.
TEST_F(Page7Test, ThePotAndTheFireShowTheirFramesInTurn) {
  page_7* page = open();
  ASSERT_NE(page, nullptr);
  auto* fire = static_cast<engine::Sprite*>(h().findByPicture("img/page/page_7/page7_fire1.png"));
  ASSERT_NE(fire, nullptr);
  struct Row {
    const char* what;
    engine::Sprite* sprite;
    const char* pattern;
    std::vector<int> frames;  // in their order
    double each;
  };
  // Compares filmed frames with a repeating cycle. A run is a frame number with the time it stayed
  // up; the film's ends cut the first and last runs short, so the loop leaves both out.
  auto check = [&](const Row& row, const Film<int>& samples) {
    SCOPED_TRACE(row.what);
    const auto runs = runsOf(samples);
    // Two full rounds plus the two cut runs: 8 for the three slow pot frames, 6 for a cycle of
    // two.
    ASSERT_GE(runs.size(), 2 * row.frames.size() + 2);
    // Filming may begin anywhere in the cycle, so the first whole run gives the starting place. A
    // frame not in the list yields the list's size, which the next line rejects.
    size_t at = std::find(row.frames.begin(), row.frames.end(), runs[1].first) - row.frames.begin();
    ASSERT_LT(at, row.frames.size()) << runs[1].first;
    for (size_t i = 1; i + 1 < runs.size(); ++i, at = (at + 1) % row.frames.size()) {
      EXPECT_EQ(runs[i].first, row.frames[at]) << "run " << i;
      // The durations are whole frames (0.2 s is 12, 0.15 s is 9, 0.1 s is 6), so with half a
      // frame of tolerance a run one frame too long or short fails.
      EXPECT_NEAR(runs[i].second, row.each, 0.5 / 60.0) << "run " << i;
    }
  };
  const Row slow{"slow pot", page->pot, "page7_corn%d.png", {1, 2, 3}, 0.2};
  const Row flames{"fire", fire, "page7_fire%d.png", {1, 2}, 0.15};
  const Row fast{"fast pot", page->pot, "page7_corn_b_%d.png", {1, 2}, 0.1};
  Film<int> potFrames, flameFrames;
  // One film samples both sprites in the same two seconds; the loop below splits it into the two
  // series that check() takes.
  auto both = film<std::pair<int, int>>(2.0, [&] {
    return std::make_pair(shownFrame(page->pot, slow.pattern, slow.frames),
                          shownFrame(fire, flames.pattern, flames.frames));
  });
  for (const auto& [t, v] : both) {
    potFrames.emplace_back(t, v.first);
    flameFrames.emplace_back(t, v.second);
  }
  check(slow, potFrames);
  check(flames, flameFrames);
  // The slow frames have to be filmed before this tap, since the same sprite then changes to the
  // fast ones.
  h().tap(pot());
  ASSERT_EQ(page->potState, page_7::kPotHeating);
  check(fast, film<int>(1.0, [&] { return shownFrame(page->pot, fast.pattern, fast.frames); }));
}

TEST_F(Page7Test, TiltIsFilteredClampedAndTurnedIntoSidewaysGravity) {
  page_7* page = open();
  ASSERT_NE(page, nullptr);
  h().step();
  // Switched on by hand, so the filter is tested with an idle pot and without the five seconds
  // after a burst.
  engine::Device::setAccelerometerEnabled(true);
  struct Row {
    double reading;
    float tiltX;     // the stored, unclamped filter value
    float gravityX;  // the used value x 1400, within -280 to 280
  };
  // The rows are one sequence and cannot be reordered: a stored value is 0.85 of the previous one
  // plus 0.15 of the reading. The third row gives 0.85 x 0.15 + 0.15 = 0.2775, used as 0.2, so
  // 280. The fifth starts from the unclamped 0.385875: 0.85 x 0.385875 - 0.15 = 0.17799, so
  // 249.19.
  const Row rows[] = {
      {0.0, 0.f, 0.f},
      {1.0, 0.15f, 210.f},
      {1.0, 0.2775f, 280.f},  // beyond 0.2: clamped
      {1.0, 0.385875f, 280.f},
      {-1.0, 0.17799f, 249.19f},  // the stored value is unclamped, so it swings back slowly
      {-1.0, 0.0012915f, 1.8081f},
      {-1.0, -0.14890f, -208.46f},
      {-1.0, -0.27657f, -280.f},
      {0.2, -0.20508f, -280.f},
      {0.2, -0.14432f, -202.05f},
  };
  for (const Row& row : rows) {
    h().sendAcceleration(row.reading, 0.0, -1.0);
    h().step();
    EXPECT_NEAR(page_7::tiltX, row.tiltX, 1e-4f) << row.reading;
    EXPECT_NEAR(world()->getGravity().x, row.gravityX, 0.05f) << row.tiltX;
    EXPECT_EQ(world()->getGravity().y, -100.f);
  }
}

TEST_F(Page7Test, EachOpeningStartsTheTiltFilterAfresh) {
  page_7* page = open();
  ASSERT_NE(page, nullptr);
  h().step();
  engine::Device::setAccelerometerEnabled(true);
  // Thirty readings of 1.0 bring the filter to 1 - 0.85^30, about 0.99. tiltX is static and
  // outlives the page; if it were carried over, the level reading below would leave 0.84, clamped
  // to a sideways gravity of 280.
  tilt(1.0, 0.5);
  ASSERT_GT(page_7::tiltX, 0.9f);
  leaveScene();

  page = openPage(false);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page_7::tiltX, 0.f);
  engine::Device::setAccelerometerEnabled(true);
  h().sendAcceleration(0.0, 0.0, -1.0);
  h().step();
  EXPECT_EQ(world()->getGravity(), engine::Vec2(0.f, -100.f));
}

TEST_F(Page7Test, KernelsThatFallStraightDownAreNotCounted) {
  page_7* page = open();
  ASSERT_NE(page, nullptr);
  burst();
  // Held level, the kernels drop onto the floor and stay in play; none is counted.
  h().stepSeconds(10.0);
  // The accelerometer is on for the second half of these ten seconds, but no reading is sent, so
  // the gravity stays straight down.
  EXPECT_EQ(page->outCnt, 0);
  EXPECT_EQ(inPlay(), 40);
  int resting = 0;
  for (page_7_obj* k : page->kernels)
    resting += k->getPositionY() > -50.f && k->getPositionY() < 200.f;
  // The band from -50 to 200 takes in kernels lying on top of others. More than 30 leaves room for
  // up to nine elsewhere.
  EXPECT_GT(resting, 30);
}

TEST_F(Page7Test, AllFortyOutBeyondASideStartThePageOverAndTheNextBurstDropsThemAgain) {
  page_7* page = open();
  ASSERT_NE(page, nullptr);
  burst();
  // Past the five second mark, so the readings sent below steer the world.
  h().stepSeconds(5.1);
  ASSERT_TRUE(engine::Device::isAccelerometerEnabled());
  h().clearAudio();
  h().clearLog();
  // A hard tilt to the right rolls every kernel off the floor's end and out beyond the side.
  for (int i = 0; i < 30 * 60 && page->potState == page_7::kPotBurst; ++i) {
    // A reading goes in on every frame, for at most 30 s; the loop ends once the pot has left the
    // burst state.
    h().sendAcceleration(1.0, 0.0, -1.0);
    h().step();
  }
  ASSERT_EQ(page->potState, page_7::kPotIdle) << "parked " << page->outCnt;
  EXPECT_TRUE(h().logContains("outCnt = 1"));
  EXPECT_TRUE(h().logContains("outCnt = 40"));
  EXPECT_EQ(page->outCnt, 0);
  EXPECT_TRUE(allParkedAtTheirStart());
  EXPECT_FALSE(engine::Device::isAccelerometerEnabled());
  EXPECT_EQ(world()->getGravity(), engine::Vec2(0.f, -100.f));
  EXPECT_TRUE(page->pot->isVisible());
  EXPECT_FALSE(page->burntPot->isVisible());
  EXPECT_EQ(page->pot->getNumberOfRunningActions(), 1u);
  // The audio was cleared after the burst, so this one voice belongs to the restart.
  EXPECT_EQ(playedLike(kVoice), 1u);
  for (page_7_obj* k : page->kernels) {
    // Speed left over from the fall would carry into the next burst, which has to start from rest.
    EXPECT_EQ(engine::getPhysicsBody(k)->getVelocity(), engine::Vec2::ZERO);
  }

  // The same 40 kernels fall again at the next burst, and the count starts from 0.
  const auto kernels = page->kernels;
  burst();
  EXPECT_EQ(page->kernels, kernels);
  EXPECT_EQ(inPlay(), 40);
  h().stepSeconds(1.0);
  // From rest, one second at 100 points per second squared is a fall of about 50 points, so 20 is
  // a loose bound.
  EXPECT_LT(page->kernels[14]->getPositionY(), startOf(14).y - 20.f);
  EXPECT_EQ(page->outCnt, 0);
}

// Probes the border of the counting zone: y below -100 together with x below -300 or above W +
// 300. A kernel at y = -100 exactly is still in play, and straight below the screen even -5000
// does not count.
TEST_F(Page7Test, AKernelCountsOnceBelowTheScreenAndBeyondASide) {
  page_7* page = open();
  ASSERT_NE(page, nullptr);
  struct Row {
    float x, y;  // x relative to W when `right`
    bool right;
    bool counted;
  };
  const Row rows[] = {
      {-301.f, -101.f, false, true},  {-299.f, -101.f, false, false},
      {301.f, -101.f, true, true},    {299.f, -101.f, true, false},
      {-301.f, -100.f, false, false}, {-301.f, -99.f, false, false},
      {-900.f, -5000.f, false, true}, {W() / 2.f, -5000.f, false, false},
  };
  page_7_obj* kernel = page->kernels[0];
  for (const Row& row : rows) {
    // The rows share one page, so each compares with the count before it. Three rows count, far
    // from the 40 that would restart the page.
    const int before = page->outCnt;
    // A tilt steers the world; parking a kernel sets it straight again.
    world()->setGravity(engine::Vec2(200.f, -100.f));
    // Held still (its body stays off) while it sits there for a frame in play.
    kernel->setPosition(row.right ? W() + row.x : row.x, row.y);
    // Put back in play for this row, since a counted kernel was parked again by the row before.
    kernel->isOut = 0;
    h().step();
    EXPECT_EQ(page->outCnt - before, row.counted ? 1 : 0) << row.x << "," << row.y;
    EXPECT_EQ(kernel->isOut, row.counted ? 1 : 0) << row.x << "," << row.y;
    EXPECT_EQ(world()->getGravity(),
              row.counted ? engine::Vec2(0.f, -100.f) : engine::Vec2(200.f, -100.f));
    if (row.counted) {
      EXPECT_EQ(kernel->getPosition(), startOf(0));
    }
  }
}

TEST_F(Page7Test, ARestartBeforeTheTiltSwitchDoesNotCancelIt) {
  page_7* page = open();
  ASSERT_NE(page, nullptr);
  burst();
  h().stepSeconds(1.0);
  for (page_7_obj* k : page->kernels) {
    // outBall() is called directly, with isOut set first as on a counted kernel. The 40th call
    // restarts the page one second after the burst.
    k->isOut = 1;
    page->outBall(k);
  }
  ASSERT_EQ(page->potState, page_7::kPotIdle);
  EXPECT_FALSE(engine::Device::isAccelerometerEnabled());
  // 1.0 s and 4.1 s together pass the five seconds counted from the burst, so the pending switch
  // turns the accelerometer on over an idle pot.
  h().stepSeconds(4.1);
  EXPECT_TRUE(engine::Device::isAccelerometerEnabled());
}

TEST_F(Page7Test, WithoutADrawingThePotStillBurstsButNothingFalls) {
  for (const frametest::NoDrawingCase& row : frametest::noDrawingCases()) {
    page_7* page = openWithout(row);
    ASSERT_NE(page, nullptr) << row.note;
    EXPECT_TRUE(h().findAll<page_7_obj>().empty()) << row.note;
    EXPECT_FALSE(h().logContains("file exist")) << row.note;
    h().clearAudio();
    burst();
    EXPECT_TRUE(page->burntPot->isVisible()) << row.note;
    EXPECT_TRUE(played(kBoom)) << row.note;
    EXPECT_NE(h().findFirst<engine::ParticleSystem>(), nullptr) << row.note;
    h().stepSeconds(5.1);
    EXPECT_TRUE(engine::Device::isAccelerometerEnabled()) << row.note;
    tilt(1.0, 2.0);
    // With no kernels to count out, tilting brings no restart and the pot stays burst.
    EXPECT_EQ(page->potState, page_7::kPotBurst) << row.note;
    leaveScene();
  }
}

TEST_F(Page7Test, CloudModeSteersTheGalleryWorldAndGivesItBackOnClose) {
  page_7* page = open(true);
  ASSERT_NE(page, nullptr);
  h().step();
  // The page borrows the gallery's world here, so the gravity it sets has to be put back when it
  // closes.
  EXPECT_EQ(world(), gallery()->getPhysicsWorld());
  EXPECT_EQ(h().findAll<page_7_obj>().size(), 40u);
  burst();
  EXPECT_EQ(gallery()->getPhysicsWorld()->getGravity(), engine::Vec2(0.f, -100.f));
  h().stepSeconds(5.1);
  tilt(-1.0, 0.5);
  // Thirty readings of -1.0 take the filter to about -0.99, clamped to -0.2, and -0.2 x 1400 =
  // -280.
  EXPECT_EQ(gallery()->getPhysicsWorld()->getGravity(), engine::Vec2(-280.f, -100.f));
  // The item's position is relative to its parent, while a tap needs world points. Closing may
  // destroy the page, so the checks after it use neither page nor world().
  h().tap(page->closeItem->getParent()->convertToWorldSpace(page->closeItem->getPosition()));
  EXPECT_EQ(page_7::sharedpage_7(), nullptr);
  EXPECT_FALSE(engine::Device::isAccelerometerEnabled());
  EXPECT_EQ(gallery()->getPhysicsWorld()->getGravity(), engine::Vec2(0.f, -600.f));
}

TEST_F(Page7Test, RemovingThePageFromAboveTheGalleryMarksItRemoved) {
  page_7* page = open(true);
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->isRemoved);
  removeLayerHolding(page);
}

TEST_F(Page7Test, LeavingMidwayLeavesNothingRunning) {
  struct Row {
    double after;  // seconds after the burst
    const char* note;
  };
  for (const Row& row : {Row{0.3, "before the cheer"}, Row{2.0, "while the kernels fall"},
                         Row{7.0, "while the tilt steers"}}) {
    page_7* page = open();
    ASSERT_NE(page, nullptr);
    burst();
    // Readings go in from the first frame, but they steer just in the 7.0 s row, whose last two
    // seconds lie past the tilt switch.
    for (int i = 0; i < static_cast<int>(row.after * 60); ++i) {
      h().sendAcceleration(1.0, 0.0, -1.0);
      h().step();
    }
    auto* scene = static_cast<engine::PhysicsScene*>(page->getParent());
    // Keeps the scene alive after leaving, so that its world can still be asked for bodies and
    // gravity; release() at the end of the row balances it.
    scene->retain();
    leaveAndExpectNothingRunning({page->pot, page->kernels[0]}, 6.0, row.note, [&] {
      EXPECT_TRUE(scene->getPhysicsWorld()->getAllBodies().empty()) << row.note;
      EXPECT_EQ(scene->getPhysicsWorld()->getGravity(), engine::Vec2(0.f, -600.f)) << row.note;
    });
    EXPECT_FALSE(engine::Device::isAccelerometerEnabled()) << row.note;
    EXPECT_FALSE(h().logContains("outCnt")) << row.note;
    scene->release();
  }
}

TEST_F(Page7Test, ScreenshotShowsThePotTheFireAndTheLandedKernels) {
  page_7* page = open();
  ASSERT_NE(page, nullptr);
  h().step(30);
  auto screen = screenshot();
  engine::Sprite* fire =
      static_cast<engine::Sprite*>(h().findByPicture("img/page/page_7/page7_fire1.png"));
  EXPECT_TRUE(showsPicture(*screen, page->background, {171.f + 200.f, 700.f}));
  EXPECT_TRUE(showsPicture(*screen, page->pot, {20.f, 280.f}));
  EXPECT_TRUE(showsPicture(*screen, fire, {240.f, 20.f}));
  // The kernels wait out of sight: the sky above the pot shows the background.
  EXPECT_TRUE(showsPicture(*screen, page->background, {171.f + 512.f, 745.f}));

  burst();
  // No reading is sent, so the kernels come down straight although the accelerometer is on for the
  // last three seconds.
  h().stepSeconds(8.0);
  screen = screenshot();
  EXPECT_TRUE(showsPicture(*screen, page->burntPot, {20.f, 280.f}));
  // The kernels (white copies of the drawing) lie along the floor.
  int shown = 0;
  for (page_7_obj* k : page->kernels) {
    const engine::Vec2 at = k->getPosition();
    // A kernel outside the screen or within 5 points of its edge is skipped, as its centre may
    // have no pixel to compare.
    if (at.x < 5.f || at.x > W() - 5.f || at.y < 5.f || at.y > H() - 5.f) continue;
    shown += static_cast<bool>(showsColour(*screen, at, {255, 255, 255}));
  }
  EXPECT_GT(shown, 30);
}

}  // namespace
