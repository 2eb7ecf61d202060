// Story page 19, barn, driven through the harness: the layout, the three hot spots and their
// throws, where the thrown copies end, copies that swallow touches, the animals every 8 s, the
// three ways of finding the drawing, leaving mid-flight and the layout on screen.

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "PageTestSupport.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/render/RenderSurface.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "story_10_19/page_19.h"
#include "story_10_19/page_19_obj.h"

namespace {

using pagetest::Drawing;

// Positions are offsets from the middle of the page, so the tests add `middle(page)` before using
// them. `number` names the drop sound, and `number - 1` picks the matching callback.
struct Spot {
  int number;
  engine::Vec2 centre;   // from the middle of the page
  float x0, x1, y0, y1;  // the throw's area, from the middle of the page
  float scale;
};
// The order matters: the layout test compares the i-th menu item it finds with the i-th row. With
// the middle at (512, 384), the first row puts the spot at (712, 534) and its copies at x 662 to
// 762 and y 504 to 564.
const Spot kSpots[] = {
    {1, {200.f, 150.f}, 150.f, 250.f, 120.f, 180.f, 0.3f},
    {2, {200.f, -200.f}, 120.f, 280.f, -200.f, -150.f, 0.7f},
    {3, {-330.f, -30.f}, -380.f, -280.f, -50.f, 20.f, 0.5f},
};

class Page19Test : public pagetest::StoryPageTest {
 protected:
  // EXPECT is used because gtest's ASSERT macros need a function returning void. A null page is
  // therefore reported here, but the calling test still goes on with it.
  page_19* openPage19(Drawing mode = Drawing::Story) {
    page_19* page = open<page_19>(19, mode);
    EXPECT_NE(page, nullptr);
    return page;
  }
  engine::Vec2 middle(const page_19* p) const {
    return {p->visibleSize.width / 2.f, p->visibleSize.height / 2.f};
  }
  // Tests read the copies of a new throw from index `before` on, so they rely on newer copies
  // following older ones in this list.
  std::vector<page_19_obj*> copies() { return h().findAll<page_19_obj>(); }
  // The result is grouped by picture number, not by arrival. Callers that want the current animal
  // first check that the list holds exactly one.
  std::vector<engine::Node*> animals() {
    std::vector<engine::Node*> out;
    for (int i = 1; i <= 4; ++i) {
      for (engine::Node* n :
           h().findAllByPicture("img/page/page_19/page19_cha" + std::to_string(i) + ".png")) {
        out.push_back(n);
      }
    }
    return out;
  }
};

TEST_F(Page19Test, TheBarnItsHotSpotsAndItsFloor) {
  page_19* page = openPage19();
  const engine::Vec2 m = middle(page);
  ASSERT_NE(page->background, nullptr);
  EXPECT_EQ(page->background->getLocalZOrder(), 10);
  engine::Node* barn = h().findByPicture("img/page/page_19/page_2.png");
  ASSERT_NE(barn, nullptr);
  EXPECT_EQ(barn->getPosition(), m + engine::Vec2(0.f, -20.f));
  EXPECT_EQ(barn->getLocalZOrder(), 26);
  std::vector<engine::MenuItemImage*> spots;
  // A hot spot is recognised by its place in the tree: its menu is a direct child of the page at z
  // 12.
  for (engine::MenuItemImage* item : h().findAll<engine::MenuItemImage>()) {
    // The camera's and close button's menus stand higher (z 52 and 60) on this page.
    if (item->getParent()->getParent() == page && item->getParent()->getLocalZOrder() == 12) {
      spots.push_back(item);
    }
  }
  // This has to stop the test on a wrong count, since the loop below uses the same index into the
  // three rows of `kSpots`.
  ASSERT_EQ(spots.size(), 3u);
  // Each shows the same picture when touched: two sprites of it a spot.
  EXPECT_EQ(h().findAllByPicture("img/dummy/dummy_1.png").size(), 6u);
  for (size_t i = 0; i < spots.size(); ++i) {
    EXPECT_EQ(spots[i]->getParent()->getPosition(), m + kSpots[i].centre) << i;
    // Opacity 0 hides the spot from view, while it stays visible to the engine. The tests that tap
    // these spots depend on it still answering touches.
    EXPECT_EQ(spots[i]->getOpacity(), 0) << i;
    EXPECT_TRUE(spots[i]->isVisible()) << i;
  }
  ASSERT_NE(page->floor, nullptr);
  EXPECT_EQ(page->floor->getPosition(), engine::Vec2(m.x, 0.f));
  engine::PhysicsBody* floor = engine::getPhysicsBody(page->floor);
  ASSERT_NE(floor, nullptr);
  EXPECT_FALSE(floor->isDynamic());
  // Category and contact mask share the value 4 with the thrown copies, so the two masks overlap
  // when a copy meets the floor (4 & 4 is not 0).
  EXPECT_EQ(floor->getCategoryBitmask(), 4u);
  EXPECT_EQ(floor->getContactTestBitmask(), 4u);
  EXPECT_EQ(floor->getCollisionBitmask(), 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(floor->getFirstShape()->getRestitution(), 0.5f);
}

TEST_F(Page19Test, EachHotSpotThrowsFiveCopiesWithItsSound) {
  page_19* page = openPage19();
  const engine::Vec2 m = middle(page);
  for (const Spot& spot : kSpots) {
    SCOPED_TRACE(spot.number);
    h().clearAudio();
    // Counted anew for each spot, because copies of an earlier throw may still lie on the floor.
    const size_t before = copies().size();
    tapAt(m + spot.centre);
    EXPECT_EQ(playedLike("playEffect(snd/page_19/drop_" + std::to_string(spot.number) + ".mp3"),
              1u);
    EXPECT_EQ(playedLike("playEffect(snd/sfx/pop_small.wav"), 0u);  // no button click
    auto now = copies();
    ASSERT_EQ(now.size(), before + 5);
    for (size_t i = before; i < now.size(); ++i) {
      EXPECT_FLOAT_EQ(now[i]->getScale(), spot.scale);
      EXPECT_EQ(now[i]->getLocalZOrder(), 30);
      EXPECT_EQ(now[i]->getResourceName(), drawingFile_);
    }
    // Lets the copies leave the air before the next tap, since a copy lying over a hot spot would
    // swallow the touch.
    h().stepSeconds(6.0);
  }
}

// Calls the callbacks directly and reads the positions before any step, so these are the true
// starting points, not yet changed by the throw.
TEST_F(Page19Test, CopiesStartInTheirHotSpotsAreaAndLeaveUpwards) {
  page_19* page = openPage19();
  const engine::Vec2 m = middle(page);
  for (const Spot& spot : kSpots) {
    SCOPED_TRACE(spot.number);
    const size_t before = copies().size();
    // Indexed by `spot.number - 1`, so the order here has to follow the spot numbers.
    void (page_19::*callback[3])(engine::Ref*) = {
        &page_19::callbackdummy1, &page_19::callbackdummy2, &page_19::callbackdummy3};
    (page->*callback[spot.number - 1])(nullptr);
    auto now = copies();
    ASSERT_EQ(now.size(), before + 5);
    for (size_t i = before; i < now.size(); ++i) {
      const engine::Vec2 p = now[i]->getPosition();
      EXPECT_EQ(p.x, std::floor(p.x));  // whole points
      // The bounds are cut to whole points like the positions. With a middle at x 568.5, the third
      // spot's left edge is 568.5 - 380 = 188.5, which becomes 188.
      EXPECT_GE(p.x, std::trunc(m.x + spot.x0));
      EXPECT_LE(p.x, std::trunc(m.x + spot.x1));
      EXPECT_GE(p.y, std::trunc(m.y + spot.y0));
      EXPECT_LE(p.y, std::trunc(m.y + spot.y1));
      engine::PhysicsBody* body = engine::getPhysicsBody(now[i]);
      ASSERT_NE(body, nullptr);
      EXPECT_EQ(body->getCategoryBitmask(), 4u);
      EXPECT_EQ(body->getContactTestBitmask(), 4u);
      // The same radius is expected at all three scales. With density 0.2 it gives the mass used
      // below: pi x 50 x 50 x 0.2, about 1571.
      EXPECT_FLOAT_EQ(body->getFirstShape()->getRadius(), 50.f);
      EXPECT_FLOAT_EQ(body->getFirstShape()->getDensity(), 0.2f);
      EXPECT_FLOAT_EQ(body->getFirstShape()->getRestitution(), 0.4f);
    }
    h().step();
    for (size_t i = before; i < now.size(); ++i) {
      // The slowest upward launch gives 8000 x 120 / 1571, about 611, and the limit of 500 leaves
      // room for what one step takes off. Sideways, 8000 x 140 / 1571 is about 713, under the
      // limit of 740.
      const engine::Vec2 v = engine::getPhysicsBody(now[i])->getVelocity();
      // The throw of (8000x, 8000y) with y of 120 to 150 on a body of 1571 mass units.
      EXPECT_GT(v.y, 500.f);
      EXPECT_LT(std::abs(v.x), 740.f);
    }
  }
}

// Samples the random draws until both ends of each range turn up. A spot gets 300 x 5 = 1500
// starting points, so with even draws an end of a 101-value range is very unlikely to be missed.
// Fewer touches would make the exact comparisons below fail by chance.
TEST_F(Page19Test, LongRunsOfThrowsCoverEveryAreaAndLaunch) {
  page_19* page = openPage19();
  const engine::Vec2 m = middle(page);
  void (page_19::*callback[3])(engine::Ref*) = {&page_19::callbackdummy1, &page_19::callbackdummy2,
                                                &page_19::callbackdummy3};
  // Declared outside the spot loop, so the launches of all three spots are pooled, while the four
  // position bounds start afresh for each spot.
  pagetest::WholeRange x, y;  // of the launch draws
  for (const Spot& spot : kSpots) {
    SCOPED_TRACE(spot.number);
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (int touch = 0; touch < 300; ++touch) {
      (page->*callback[spot.number - 1])(nullptr);
      // `copies()` returns its own vector, so removing a copy from the page inside the loop does
      // not disturb the iteration. The removal leaves the next touch with just its own five.
      for (page_19_obj* copy : copies()) {
        const engine::Vec2 p = copy->getPosition();
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
        // The launch (8000x, 8000y), x from -140 to 140 and y from 120 to 150.
        engine::PhysicsBody* body = engine::getPhysicsBody(copy);
        // Turns the velocity back into the drawn number: an impulse is velocity times mass, so 611
        // x 1571 / 8000 gives about 120. It must be read before a step, as gravity would change
        // it.
        const engine::Vec2 launch = body->getVelocity() * body->getMass() / 8000.f;
        ASSERT_TRUE(x.add(launch.x));
        ASSERT_TRUE(y.add(launch.y));
        copy->removeFromParent();
      }
    }
    EXPECT_EQ(left, std::trunc(m.x + spot.x0));
    EXPECT_EQ(right, std::trunc(m.x + spot.x1));
    EXPECT_EQ(bottom, std::trunc(m.y + spot.y0));
    EXPECT_EQ(top, std::trunc(m.y + spot.y1));
  }
  EXPECT_TRUE(x.spans(-140, 140));
  EXPECT_TRUE(y.spans(120, 150));
}

TEST_F(Page19Test, ACopyGoesOnlyOnceBelowMinusFifty) {
  page_19* page = openPage19();
  // Heights 5 points to either side of the limit show where it lies, each tried with a fresh copy.
  EXPECT_FALSE(leavesFrom(page, page_19_obj::gameWithName(drawingFile_.c_str()), -45.f));
  EXPECT_TRUE(leavesFrom(page, page_19_obj::gameWithName(drawingFile_.c_str()), -55.f));
}

TEST_F(Page19Test, TheStripsScrollAFifthOfAPointAFrameAndWrapWithoutAGap) {
  page_19* page = openPage19();
  engine::Sprite* a = page->stripA;
  engine::Sprite* b = page->stripB;
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  const float H = page->visibleSize.height;
  const float w = a->getContentSize().width;
  // Bring strip A close to its wrap, with B right behind it, and watch both wrap in turn.
  a->setPositionX(-w / 2.f + 1.f);
  // The strips start exactly one width apart. With w = 1000, A stands at -499 and wraps after
  // about 5 steps, while B stands at 501 and has to travel 1001 points first.
  b->setPositionX(w / 2.f + 1.f);
  bool aWrapped = false, bWrapped = false;
  float lastA = a->getPositionX(), lastB = b->getPositionX();
  // B needs (w + 1) / 0.2 steps, which is 5w + 5, and the limit is 5w + 30. For w = 1000 that is
  // 5005 steps out of 5030, so a shorter loop would end before B wraps.
  for (int frame = 0; frame < static_cast<int>(w / 0.2f) + 30 && !(aWrapped && bWrapped); ++frame) {
    h().step();
    const float nowA = a->getPositionX(), nowB = b->getPositionX();
    // The strips move left, so a larger x than in the last frame can only be the wrap. The jump
    // itself is not measured here; the distance check further down covers it.
    if (nowA > lastA) {
      aWrapped = true;
    } else {
      EXPECT_NEAR(lastA - nowA, 0.2f, 0.01f) << "frame " << frame;
    }
    if (nowB > lastB) {
      bWrapped = true;
    } else {
      EXPECT_NEAR(lastB - nowB, 0.2f, 0.01f) << "frame " << frame;
    }
    // Never more than a step past half off the left edge; always one strip right behind the
    // other (within the rounding of a thousand small steps).
    EXPECT_GE(nowA, -w / 2.f - 0.21f);
    EXPECT_GE(nowB, -w / 2.f - 0.21f);
    // Also holds in the frame of a wrap. With w = 1000, A jumps from about -500 to about 1500
    // while B is near 500, so the order is swapped but the distance stays 1000; hence the absolute
    // value.
    EXPECT_NEAR(std::abs(nowB - nowA), w, 0.5f) << "frame " << frame;
    EXPECT_EQ(a->getPositionY(), H - 50.f);
    EXPECT_EQ(b->getPositionY(), H - 50.f);
    lastA = nowA;
    lastB = nowB;
  }
  EXPECT_TRUE(aWrapped);
  EXPECT_TRUE(bWrapped);
}

TEST_F(Page19Test, ThrownCopiesLandOrLeaveBelowThePage) {
  page_19* page = openPage19();
  // The hot spots' own callbacks, since a touch can land on a copy still in the air.
  for (int round = 0; round < 3; ++round) {
    page->callbackdummy1(nullptr);
    page->callbackdummy2(nullptr);
    page->callbackdummy3(nullptr);
  }
  // Cleared after the throws and before the first step, so the destructor lines counted below come
  // from these copies.
  h().clearLog();
  // Waits until every remaining copy is slow at the same moment. A throw gives its speed at once,
  // so the condition does not already hold at the start.
  ASSERT_TRUE(stepUntil(
      [&] {
        auto all = copies();
        return std::all_of(all.begin(), all.end(), [](page_19_obj* c) {
          return engine::getPhysicsBody(c)->getVelocity().length() < 5.f;
        });
      },
      15.0));
  const auto rest = copies();
  const auto logs = h().logTexts();
  const auto removed = std::count(logs.begin(), logs.end(), "page_19_obj::~page_19_obj(void)");
  // Three rounds of three spots with five copies make 45. Each one is either still on the page or
  // has logged its destructor, so the count depends on that exact log text.
  EXPECT_EQ(rest.size() + static_cast<size_t>(removed), 45u);
  for (page_19_obj* copy : rest) {
    // On the floor (its top at y 5) or on other copies, never below it.
    EXPECT_GE(copy->getPositionY(), 5.f);
    EXPECT_GE(copy->getPositionX(), -10.f);
    EXPECT_LE(copy->getPositionX(), page->visibleSize.width + 10.f);
  }
  EXPECT_GT(removed, 0) << "the throws are wide enough that some fall off the floor's ends";
}

// First taps a spot covered by a still copy, then shrinks the copy and taps beside it, which shows
// that the copy's own area decides who gets the touch.
TEST_F(Page19Test, ACopyOverAHotSpotSwallowsTheTouch) {
  page_19* page = openPage19();
  const engine::Vec2 spot = middle(page) + kSpots[0].centre;
  page_19_obj* copy = page_19_obj::gameWithName(drawingFile_.c_str());
  ASSERT_NE(copy, nullptr);
  engine::getPhysicsBody(copy)->setDynamic(false);  // keep it where it is put
  copy->setPosition(spot);
  page->addChild(copy, 30);
  h().step();
  h().clearAudio();
  tapAt(spot);
  // The text stops before the spot number, so a drop sound from any of the three spots would
  // count.
  EXPECT_EQ(playedLike("playEffect(snd/page_19/drop_"), 0u);
  EXPECT_EQ(copies().size(), 1u);
  // Beside the copy (a 300-point drawing answers within 150 points at scale 1) the spot works.
  copy->setScale(0.2f);
  // At scale 0.2 the copy answers within 150 x 0.2 = 30 points, so a tap 40 points away misses it
  // but still hits the hot spot.
  tapAt(spot + engine::Vec2(40.f, 0.f));
  EXPECT_EQ(playedLike("playEffect(snd/page_19/drop_1.mp3"), 1u);
}

TEST_F(Page19Test, AnAnimalPassesEveryEightSeconds) {
  page_19* page = openPage19();
  const float W = page->visibleSize.width, H = page->visibleSize.height;
  struct Kind {
    const char* picture;
    const char* sound;
    engine::Vec2 start;
  };
  const Kind kinds[] = {
      {"img/page/page_19/page19_cha4.png", "snd/page_19/cow.mp3", {W + 200.f, -200.f}},
      {"img/page/page_19/page19_cha1.png", "snd/page_19/dog1.mp3", {W / 2.f - 300.f, -200.f}},
      {"img/page/page_19/page19_cha2.png", "snd/page_19/pig1.mp3", {W + 200.f, H + 200.f}},
      {"img/page/page_19/page19_cha3.png",
       "snd/page_19/sfx_sleep_lamb_03.mp3",
       {W / 2.f + 700.f, -200.f}},
  };
  h().clearAudio();
  int seen = 0;
  uint64_t lastArrival = 0;
  for (int visit = 0; visit < 6; ++visit) {
    SCOPED_TRACE(visit);
    // For later visits the wait starts after the previous animal has gone, so 8.1 s is more than
    // enough; the exact spacing is checked in frames below.
    const bool came = stepUntil([&] { return !animals().empty(); }, 8.1);
    ASSERT_TRUE(came);
    const uint64_t arrival = h().director()->getTotalFrames();
    if (visit > 0) {
      // Eight seconds at 60 frames a second are 480 frames, with one frame of leeway.
      EXPECT_NEAR(static_cast<double>(arrival - lastArrival), 8.0 * 60.0, 1.0);
    }
    lastArrival = arrival;
    auto now = animals();
    ASSERT_EQ(now.size(), 1u);
    engine::Node* animal = now[0];
    EXPECT_EQ(animal->getLocalZOrder(), 50);
    const auto* sprite = static_cast<engine::Sprite*>(animal);
    const Kind* kind = nullptr;
    for (const Kind& k : kinds) {
      if (sprite->getResourceName() == k.picture) kind = &k;
    }
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(playedLike(std::string("playEffect(") + kind->sound), 1u);
    // The animal is noticed after a step and may already be moving, so its start is checked
    // loosely here. The exact start is checked in the test of the single visits.
    EXPECT_NEAR(animal->getPosition().distance(kind->start), 0.f, 40.f);
    h().clearAudio();
    // Each animal is gone within 1.6 s, well before the next.
    EXPECT_TRUE(stepUntil([&] { return animals().empty(); }, 1.7));
    ++seen;
  }
  EXPECT_EQ(seen, 6);
}

TEST_F(Page19Test, EachAnimalMakesItsOwnVisit) {
  page_19* page = openPage19();
  page->unschedule("animalsndupdate");  // the visits are started by hand here
  const float W = page->visibleSize.width, H = page->visibleSize.height;
  // Tolerances are tight where an animal starts or rests and wide where it moves fast, since one
  // frame then covers many points.
  struct Point {
    double at;  // seconds into the visit
    engine::Vec2 where;
    float tolerance;
  };
  // Points have to be in order of time, because the test steps forward from one to the next. Two
  // equal points, as at 0.46 and 1.43 s, show that the animal stays put between them. The cow's
  // last point (W, 25) is halfway from its rest at (W - 200, 250) back to (W + 200, -200).
  struct Visit {
    const char* picture;
    std::vector<Point> path;
    double gone;  // seconds into the visit when it has removed itself
  };
  // Bounce-out easing reaches its end a first time at 1/2.75 of its time (about 10 of the 27
  // frames of 0.45 s); a jump is at its height halfway.
  const Visit visits[] = {
      {"img/page/page_19/page19_cha4.png",
       {{0.0, {W + 200.f, -200.f}, 0.5f},
        {10.0 / 60.0, {W - 200.f, 250.f}, 25.f},
        {0.46, {W - 200.f, 250.f}, 0.5f},
        {1.43, {W - 200.f, 250.f}, 0.5f},
        {1.45 + 0.075, {W, 25.f}, 40.f}},
       1.62},
      {"img/page/page_19/page19_cha1.png",
       {{0.0, {W / 2.f - 300.f, -200.f}, 0.5f},
        {0.25, {W / 2.f - 50.f, -200.f + 525.f}, 25.f},
        {0.5, {W / 2.f + 200.f, 500.f}, 20.f},
        {0.95, {W / 2.f + 650.f, -200.f + 133.f}, 30.f}},
       1.02},
      {"img/page/page_19/page19_cha2.png",
       {{0.0, {W + 200.f, H + 200.f}, 0.5f},
        {10.0 / 60.0, {W - 190.f, H - 230.f}, 25.f},
        {0.46, {W - 190.f, H - 230.f}, 0.5f},
        {1.43, {W - 190.f, H - 230.f}, 0.5f},
        {1.45 + 0.075, {W + 10.f, H - 5.f}, 40.f}},
       1.62},
      {"img/page/page_19/page19_cha3.png",
       {{0.0, {W / 2.f + 700.f, -200.f}, 0.5f},
        {0.25, {W / 2.f + 425.f, -200.f + 525.f}, 25.f},
        {0.5, {W / 2.f + 150.f, 500.f}, 20.f},
        {0.95, {W / 2.f - 345.f, -200.f + 133.f}, 30.f}},
       1.02},
  };
  std::set<std::string> seen;
  // The kind is drawn at random, so visits are started until all four have been seen. With even
  // draws, 40 tries miss a kind about 4 times in 100,000.
  for (int draw = 0; draw < 40 && seen.size() < 4; ++draw) {
    page->animalsndupdate(0.f);
    auto now = animals();
    ASSERT_EQ(now.size(), 1u);
    auto* animal = static_cast<engine::Sprite*>(now[0]);
    const Visit* visit = nullptr;
    for (const Visit& v : visits) {
      if (animal->getResourceName() == v.picture) visit = &v;
    }
    ASSERT_NE(visit, nullptr);
    // `insert` reports false for a kind already followed. That animal is taken away at once, so
    // the next draw again finds exactly one on the page.
    if (!seen.insert(visit->picture).second) {
      animal->removeFromParent();
      continue;
    }
    SCOPED_TRACE(visit->picture);
    // The animal removes itself at the end of its visit. This reference keeps the object alive for
    // the parent check after that, and the `release` below gives it back.
    animal->retain();
    int frame = 0;
    for (const Point& point : visit->path) {
      SCOPED_TRACE(point.at);
      // Times become whole frames since the start of the visit, and only the difference is
      // stepped. For 0.46 s, 27.6 rounds to 28, so 18 steps follow the point at frame 10.
      const int due = static_cast<int>(std::lround(point.at * 60.0));
      h().step(due - frame);
      frame = due;
      EXPECT_LT(animal->getPosition().distance(point.where), point.tolerance)
          << animal->getPositionX() << ", " << animal->getPositionY();
      EXPECT_NE(animal->getParent(), nullptr);
    }
    const int gone = static_cast<int>(std::lround(visit->gone * 60.0));
    h().step(gone - frame);
    EXPECT_EQ(animal->getParent(), nullptr);
    animal->release();
  }
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(Page19Test, TheFirstAnimalComesEightSecondsAfterTheSetUp) {
  openPage19();
  // Together with the 0.2 s below, this places the first arrival between 7.9 and 8.1 s.
  h().stepSeconds(7.9);
  EXPECT_TRUE(animals().empty());
  h().stepSeconds(0.2);
  EXPECT_EQ(animals().size(), 1u);
}

TEST_F(Page19Test, EveryWayOfFindingTheDrawing) {
  for (Drawing mode : {Drawing::Story, Drawing::Cloud, Drawing::None}) {
    SCOPED_TRACE(pagetest::nameOf(mode));
    page_19* page = openPage19(mode);
    EXPECT_FALSE(page->isRemoved);
    h().clearAudio();
    tapAt(middle(page) + kSpots[1].centre);
    EXPECT_EQ(playedLike("playEffect(snd/page_19/drop_2.mp3"), 1u);
    // The sound is expected in all three modes, but without a drawing there is nothing to throw.
    EXPECT_EQ(copies().size(), mode == Drawing::None ? 0u : 5u);
    if (mode == Drawing::Cloud) removeLayerHolding(page);
    leaveScene();
  }
}

TEST_F(Page19Test, LeavingMidFlightLeavesNothingRunning) {
  // `reach` brings a freshly opened page into the state in which it is then left.
  struct Row {
    const char* what;
    std::function<void(page_19*)> reach;
  };
  const Row rows[] = {
      {"copies in flight",
       [&](page_19* p) {
         for (const Spot& spot : kSpots) tapAt(middle(p) + spot.centre);
         h().stepSeconds(0.3);
       }},
      {"an animal on its way", [&](page_19*) { h().stepSeconds(8.3); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    page_19* page = openPage19();
    row.reach(page);
    // Drops the sounds made while reaching the state, so any page sound found below was played
    // after leaving began.
    h().clearAudio();
    // 9.0 is longer than the 8 s between animals, so a visit timer that was still running would
    // show up as a page sound.
    leaveHoldingPage(page, 9.0);
    EXPECT_TRUE(played("playBackgroundMusic(snd/bgm/vumbo_intro.mp3,true)"));
    EXPECT_EQ(playedLike("playEffect(snd/page_19/"), 0u);  // no animal came to the dead page
  }
}

TEST_F(Page19Test, ScreenshotShowsTheBarnTheStripsAndTheCopies) {
  page_19* page = openPage19();
  const engine::Vec2 m = middle(page);
  auto* barn = static_cast<engine::Sprite*>(h().findByPicture("img/page/page_19/page_2.png"));
  ASSERT_NE(barn, nullptr);
  tapAt(m + kSpots[1].centre);
  h().stepSeconds(0.2);
  auto screen = screenshot();
  EXPECT_TRUE(showsPicture(*screen, barn, {60.f, 60.f}));
  EXPECT_TRUE(showsPicture(*screen, page->stripA, {300.f, 30.f}));
  for (page_19_obj* copy : copies()) {
    // (150, 150) is the middle of the 300-point drawing in the copy's own coordinates; the
    // conversion takes its scale and its flight into account.
    const engine::Vec2 at = copy->convertToWorldSpace({150.f, 150.f});
    // Copies whose middle is off the screen are skipped, and so are those in the top 100 points,
    // where the strips run at height H - 50.
    if (at.y < 0.f || at.y > m.y * 2.f - 100.f || at.x < 0.f || at.x > m.x * 2.f) continue;
    EXPECT_TRUE(showsColour(*screen, at, engine::Color3B(255, 255, 255)));
  }
}

}  // namespace
