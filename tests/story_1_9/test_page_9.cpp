// Story page 9, photo studio, driven through the harness: the photo on each touch of the scene
// picture, the 2 s rest, the five scenes with their copies, sounds and particles, the cycle back
// to the first scene, the firework places, the page without a drawing, cloud mode, leaving at
// awkward moments, and where the copies show on a screenshot.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "StoryPageTest.h"
#include "engine/render/RenderSurface.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/ParticleSystem.h"
#include "story_1_9/page_9.h"

namespace {

// The photo's own shutter sound is camera_1, so this line also matches the kCamera prefix below. A
// count of 1 for kCamera right after a photo therefore means that no extra click has come yet.
constexpr const char* kShutter = "playEffect(snd/page_9/camera_1.mp3,false,1,0,1)";
constexpr const char* kCamera = "playEffect(snd/page_9/camera_";
constexpr const char* kFire = "playEffect(snd/sfx/fire_";

// The helpers work on page_, so a test has to open a page before it calls photo() or copies().
class Page9Test : public frametest::StoryPageTest<page_9> {
 protected:
  Page9Test() : StoryPageTest(9) {}
  engine::Vec2 middle() const { return {W() / 2.f, H() / 2.f}; }
  engine::Vec2 outside() const { return {100.f, H() / 2.f}; }
  // Takes the next photo as soon as the page accepts touches again.
  void photo() {
    // The bound keeps a page that never leaves its loading state from hanging the test. The 200
    // steps must last longer than the 2 s rest, because a tap made too early is ignored and the
    // scene would not move on.
    for (int i = 0; i < 200 && page_->isLoading; ++i) h().step();
    h().tap(middle());
  }
  // Collects the sprites among the children of the current scene picture. Each photo puts a new
  // picture in place, so the list describes one scene only and has to be fetched again after the
  // next photo.
  std::vector<engine::Sprite*> copies() const {
    std::vector<engine::Sprite*> out;
    for (engine::Node* child : page_->scenePicture->getChildren()) {
      if (auto* s = dynamic_cast<engine::Sprite*>(child)) out.push_back(s);
    }
    return out;
  }
  std::vector<engine::ParticleSystem*> particles() const {
    return h_const().findAll<engine::ParticleSystem>();
  }
  // Casts const away to reach h(), which lets particles() be a const method.
  const engine::testing::Harness& h_const() const { return const_cast<Page9Test*>(this)->h(); }
};

TEST_F(Page9Test, BuildsTheStudioWithTheDrawingHiddenBehindTheBackground) {
  // Cleared before the page opens, so the voice line checked below can only come from this
  // opening.
  h().clearAudio();
  page_9* page = open();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(played("playEffect(snd/page_9/voice_poor.mp3,false,1,0,1)"));
  EXPECT_TRUE(h().logContains("file exist [" + h().writablePath() + "my/page9_s.png]"));
  EXPECT_EQ(page->sceneIndex, 0);
  EXPECT_FALSE(page->isLoading);
  EXPECT_FALSE(page->isRemoved);
  struct Row {
    engine::Sprite* sprite;
    const char* picture;
    engine::Vec2 at;
    int z;
  };
  const Row rows[] = {
      {page->background, "img/page/common/page_bg.png", middle(), 1},
      {page->scenePicture, "img/page/page_9/page9_1.png", middle(), 5},
      {page->shutterTop, "img/page/page_9/page9_black.png", {W() / 2.f, H() / 2.f + 920.f}, 100},
      {page->shutterBottom, "img/page/page_9/page9_black.png", {W() / 2.f, H() / 2.f - 920.f}, 100},
  };
  // The null check is an ASSERT because the lines after it read through the pointer; a missing
  // sprite ends the test here with its picture name.
  for (const Row& row : rows) {
    ASSERT_NE(row.sprite, nullptr) << row.picture;
    EXPECT_EQ(row.sprite->getResourceName(), row.picture);
    EXPECT_EQ(row.sprite->getPosition(), row.at) << row.picture;
    EXPECT_EQ(row.sprite->getLocalZOrder(), row.z) << row.picture;
  }
  for (engine::Sprite* bar : {page->shutterTop, page->shutterBottom}) {
    EXPECT_EQ(bar->getScaleX(), 1.f);
    EXPECT_EQ(bar->getScaleY(), 3.f);
    EXPECT_EQ(bar->getOpacity(), 60);
  }
  ASSERT_NE(page->drawingSprite, nullptr);
  EXPECT_EQ(page->drawingSprite->getPosition(), engine::Vec2(W() / 2.f + 150.f, H() / 2.f - 60.f));
  EXPECT_EQ(page->drawingSprite->getLocalZOrder(), -1);
  EXPECT_FALSE(page->drawingSprite->isVisible());  // covered whole by the background
  // The drawing is 300 units a side and is scaled to 400, which gives about 1.333. The copies in
  // the scenes use the same base of 300.
  EXPECT_FLOAT_EQ(page->drawingSprite->getScaleX(), 400.f / 300.f);
  EXPECT_FLOAT_EQ(page->drawingSprite->getScaleY(), 400.f / 300.f);
}

// Each row has a time in seconds, a note, an action or nullptr, and a check. The times sit just
// before and just after an expected event: a photo at 0.5 s ends its rest at 2.5 s, so the page is
// checked at 2.45 s and 2.55 s.
TEST_F(Page9Test, TimelineOfPhotosRestsAndScenes) {
  page_9* page = open();
  ASSERT_NE(page, nullptr);
  // Clears the sound log before each tap, so every count in the rows starts at the latest tap. The
  // inner lambda takes the point by value, because it runs long after tapAt has returned.
  auto tapAt = [&](engine::Vec2 at) {
    return [this, at] {
      h().clearAudio();
      h().tap(at);
    };
  };
  // Reads scenePicture afresh on each call, since every photo replaces the sprite and a stored
  // pointer would go stale.
  auto shows = [&](const char* picture) {
    return page->scenePicture && page->scenePicture->getResourceName() == picture;
  };
  const std::vector<Moment> moments = {
      {0.0, "a touch beside the picture does nothing", tapAt(outside()),
       [&] {
         EXPECT_EQ(page->sceneIndex, 0);
         EXPECT_FALSE(page->isLoading);
         EXPECT_TRUE(audio().empty());
       }},
      {0.5, "the first photo shows scene 1", tapAt(middle()),
       [&] {
         EXPECT_EQ(page->sceneIndex, 1);
         EXPECT_TRUE(page->isLoading);
         EXPECT_TRUE(shows("img/page/page_9/page9_2.png"));
         EXPECT_TRUE(played("playEffect(snd/page_9/cameraman_1.mp3,false,1,0,1)"));
         EXPECT_TRUE(played(kShutter));
       }},
      {1.5, "touches rest for 2 s", tapAt(middle()),
       [&] {
         // The tap during the rest is dropped, not queued: the scene stays and no sound is logged.
         // It does not lengthen the rest either, as the page is ready 2 s after the first photo.
         EXPECT_EQ(page->sceneIndex, 1);
         EXPECT_TRUE(audio().empty());
       }},
      {2.45, "still resting", nullptr, [&] { EXPECT_TRUE(page->isLoading); }},
      {2.55, "ready again", nullptr, [&] { EXPECT_FALSE(page->isLoading); }},
      {2.6, "scene 2 with hearts", tapAt(middle()),
       [&] {
         EXPECT_TRUE(shows("img/page/page_9/page9_3.png"));
         EXPECT_TRUE(played("playEffect(snd/page_9/cameraman_2.mp3,false,1,0,1)"));
         // An exact count works here because scene 1 brings no particles. The later rows search
         // for a system by place and scale instead, since systems of earlier scenes may still be
         // alive.
         ASSERT_EQ(particles().size(), 1u);
         EXPECT_EQ(particles()[0]->getPosition(), engine::Vec2(W() / 2.f, 0.f));
         EXPECT_EQ(particles()[0]->getLocalZOrder(), 10);
         EXPECT_EQ(particles()[0]->getScale(), 1.f);
       }},
      {4.7, "scene 3 with flashes and four camera clicks to come", tapAt(middle()),
       [&] {
         EXPECT_TRUE(shows("img/page/page_9/page9_0007.png"));
         EXPECT_TRUE(played("playEffect(snd/page_9/cameraman_3.mp3,false,1,0,1)"));
         // The photo at 4.7 s logs the shutter, and the clicks follow at 4.9, 5.1, 5.3 and 5.5 s.
         // The checks at 5.0, 5.2, 5.4 and 5.55 s thus count 2, 3, 4 and 5, the shutter included.
         EXPECT_EQ(playedLike(kCamera), 1u);  // the shutter alone
         bool flash = false;
         for (auto* p : particles()) {
           flash = flash || (p->getPosition() == engine::Vec2(W() / 2.f, 250.f) &&
                             p->getScale() == 1.f && p->getLocalZOrder() == 10);
         }
         EXPECT_TRUE(flash);
       }},
      {4.8, "no click yet", nullptr, [&] { EXPECT_EQ(playedLike(kCamera), 1u); }},
      {5.0, "a click 0.2 s after the photo", nullptr, [&] { EXPECT_EQ(playedLike(kCamera), 2u); }},
      {5.2, "the next 0.2 s later", nullptr, [&] { EXPECT_EQ(playedLike(kCamera), 3u); }},
      {5.4, "and the next", nullptr, [&] { EXPECT_EQ(playedLike(kCamera), 4u); }},
      {5.55, "the four clicks came 0.2 s apart", nullptr,
       [&] { EXPECT_EQ(playedLike(kCamera), 5u); }},
      {6.5, "no more", nullptr, [&] { EXPECT_EQ(playedLike(kCamera), 5u); }},
      {6.8, "scene 4 with wind and snow", tapAt(middle()),
       [&] {
         EXPECT_TRUE(shows("img/page/page_9/page9_0004.png"));
         EXPECT_TRUE(played("playEffect(snd/page_9/cameraman2_2.mp3,false,1,0,1)"));
         EXPECT_TRUE(played("playEffect(snd/sfx/sfx_wind1.mp3,false,1,0,1)"));
         bool snow = false;
         for (auto* p : particles()) {
           snow =
               snow || (p->getPosition() == engine::Vec2(W() / 2.f, H()) && p->getScale() == 1.3f);
         }
         EXPECT_TRUE(snow);
       }},
      {8.9, "scene 5 with four fireworks to come", tapAt(middle()),
       [&] {
         EXPECT_TRUE(shows("img/page/page_9/page9_0001.png"));
         EXPECT_TRUE(played("playEffect(snd/page_9/cameraman2_4.mp3,false,1,0,1)"));
         // With the photo at 8.9 s the fireworks are due at 9.4, 9.9, 10.4 and 10.9 s, and the
         // checks that follow fall between these times.
         EXPECT_EQ(playedLike(kFire), 0u);
       }},
      {9.3, "no firework yet", nullptr, [&] { EXPECT_EQ(playedLike(kFire), 0u); }},
      {9.45, "the first firework", nullptr, [&] { EXPECT_EQ(playedLike(kFire), 1u); }},
      {9.65, "one every 0.5 s", nullptr, [&] { EXPECT_EQ(playedLike(kFire), 1u); }},
      {10.15, "", nullptr, [&] { EXPECT_EQ(playedLike(kFire), 2u); }},
      {10.65, "", nullptr, [&] { EXPECT_EQ(playedLike(kFire), 3u); }},
      {10.95, "the fourth", nullptr, [&] { EXPECT_EQ(playedLike(kFire), 4u); }},
      {11.0, "after scene 5 comes scene 1 again", tapAt(middle()),
       [&] {
         // The index wraps from 5 to 1, not to 0: the opening picture belongs to index 0 and does
         // not return in the cycle.
         EXPECT_EQ(page->sceneIndex, 1);
         EXPECT_TRUE(shows("img/page/page_9/page9_2.png"));
         EXPECT_TRUE(h().findAllByPicture("img/page/page_9/page9_1.png").empty());
       }},
  };
  runTimeline(moments);
}

TEST_F(Page9Test, ShutterClosesOverTheMiddleAndOpensAgainIn02Seconds) {
  page_9* page = open();
  ASSERT_NE(page, nullptr);
  h().tap(middle());
  // The bars close and open again between two checks of their resting place, so the closest point
  // of each is gathered step by step. Each bar travels 600 units, from 920 to 320 off the middle,
  // and back.
  float lowestTop = page->shutterTop->getPositionY();
  float highestBottom = page->shutterBottom->getPositionY();
  for (int f = 0; f < 14; ++f) {
    h().step();
    lowestTop = std::min(lowestTop, page->shutterTop->getPositionY());
    highestBottom = std::max(highestBottom, page->shutterBottom->getPositionY());
  }
  // The tolerance of 0.01 needs one step to end with the bars fully closed; a step length that
  // jumps over the turning point would miss it.
  EXPECT_NEAR(lowestTop, H() / 2.f + 320.f, 0.01f);
  EXPECT_NEAR(highestBottom, H() / 2.f - 320.f, 0.01f);
  EXPECT_NEAR(page->shutterTop->getPositionY(), H() / 2.f + 920.f, 0.01f);
  EXPECT_NEAR(page->shutterBottom->getPositionY(), H() / 2.f - 920.f, 0.01f);
}

TEST_F(Page9Test, EachSceneCarriesItsCopiesAndTakesThePreviousOnesAway) {
  page_9* page = open();
  ASSERT_NE(page, nullptr);
  // dx and dy count from the middle of the scene picture. A z of 1 puts the copy in front of the
  // picture and -11 behind it. The side is the wanted edge length, so 150 means a scale of 150 /
  // 300 = 0.5.
  struct CopyRow {
    float dx, dy;
    int z;
    float side, rotation;
  };
  struct SceneRow {
    const char* picture;
    std::vector<CopyRow> copies;
  };
  const SceneRow scenes[] = {
      {"img/page/page_9/page9_2.png", {{22, 0, 1, 150, 0}}},
      {"img/page/page_9/page9_3.png", {{-10, -170, 1, 130, -180}}},
      {"img/page/page_9/page9_0007.png", {{40, 0, -11, 400, -90}}},
      {"img/page/page_9/page9_0004.png",
       {{-70, -70, -11, 200, 45},
        {70, -70, -11, 200, -45},
        {40, 70, -11, 200, 180},
        {0, 200, -11, 200, 0}}},
      {"img/page/page_9/page9_0001.png",
       {{-50, 90, -11, 220, 45},
        {120, 90, -11, 220, 15},
        {50, 90, -11, 220, -45},
        {-50, -90, -11, 220, 45},
        {90, -90, -11, 220, -45},
        {-80, -190, -11, 220, 45},
        {90, -170, -11, 220, -45},
        {10, -20, -11, 220, -60},
        {-60, 50, -11, 220, 60},
        {40, -150, -11, 220, 15}}},
  };
  engine::Sprite* previous = page->scenePicture;
  // The page lets go of the old picture at the next photo. The extra reference keeps it and its
  // children readable for the checks, and also keeps its address from being reused, so comparing
  // pointers really tells old from new.
  previous->retain();
  for (const SceneRow& scene : scenes) {
    photo();
    ASSERT_NE(page->scenePicture, previous) << scene.picture;
    // The old picture left with its copies.
    EXPECT_EQ(previous->getParent(), nullptr) << scene.picture;
    for (engine::Node* copy : previous->getChildren()) EXPECT_FALSE(copy->isRunning());
    previous->release();
    previous = page->scenePicture;
    previous->retain();
    EXPECT_EQ(previous->getResourceName(), scene.picture);
    EXPECT_EQ(previous->getPosition(), middle());
    EXPECT_EQ(previous->getLocalZOrder(), 5);
    // Copies are children of the picture, so their positions are in its own coordinates: a dx of
    // 22 lies at half the picture's width plus 22, wherever the picture stands on the screen.
    const engine::Size pic = previous->getContentSize();
    const auto made = copies();
    // Has to stop the test on a mismatch, because the loop indexes both lists with the same i.
    ASSERT_EQ(made.size(), scene.copies.size()) << scene.picture;
    for (size_t i = 0; i < made.size(); ++i) {
      const CopyRow& want = scene.copies[i];
      engine::Sprite* copy = made[i];
      // In the order they are made within their z-order.
      EXPECT_EQ(copy->getTexture(), page->drawingSprite->getTexture());
      EXPECT_EQ(copy->getPosition(),
                engine::Vec2(pic.width / 2.f + want.dx, pic.height / 2.f + want.dy))
          << scene.picture << " copy " << i;
      EXPECT_EQ(copy->getLocalZOrder(), want.z) << scene.picture << " copy " << i;
      EXPECT_FLOAT_EQ(copy->getScaleX(), want.side / 300.f) << scene.picture << " copy " << i;
      EXPECT_FLOAT_EQ(copy->getScaleY(), want.side / 300.f) << scene.picture << " copy " << i;
      // Compared as set, without reducing the angle: -180 and 180 would count as different.
      EXPECT_EQ(copy->getRotation(), want.rotation) << scene.picture << " copy " << i;
    }
  }
  // Balances the retain made for the last scene in the loop.
  previous->release();
}

TEST_F(Page9Test, FireworksTakeTheirFourPlacesInTurnAcrossVisits) {
  page_9* page = open();
  ASSERT_NE(page, nullptr);
  const std::vector<engine::Vec2> places = {{W() / 2.f, H() - 50.f},
                                            {W() / 2.f - 450.f, H() - 150.f},
                                            {W() / 2.f + 300.f, H() - 80.f},
                                            {W() / 2.f - 150.f, H() - 120.f}};
  // Each firework is the newest particle system when the place index moves on.
  std::vector<engine::Vec2> fired;
  int lastIndex = page->fireworkIndex;
  // Must run after every step, so that it sees each move of the index singly. The wrap from 3 to 0
  // also counts as a move, because only a difference is tested.
  auto collect = [&] {
    if (page->fireworkIndex == lastIndex) return;
    lastIndex = page->fireworkIndex;
    engine::ParticleSystem* newest = nullptr;
    for (engine::ParticleSystem* p : particles()) {
      if (!newest || p->getOrderOfArrival() > newest->getOrderOfArrival()) newest = p;
    }
    ASSERT_NE(newest, nullptr);
    EXPECT_FLOAT_EQ(newest->getScale(), 1.3f);
    EXPECT_EQ(newest->getLocalZOrder(), 10);
    fired.push_back(newest->getPosition());
  };
  for (int visit = 0; visit < 2; ++visit) {
    for (int i = 0; i < 5; ++i) photo();
    ASSERT_EQ(page->sceneIndex, 5);
    // The steps have to cover all four fireworks, the last one 2 s after the photo. Otherwise it
    // would go off inside photo() on the next visit, where nothing is collected.
    for (int f = 0; f < 150; ++f) {
      h().step();
      collect();
    }
  }
  std::vector<engine::Vec2> expected;
  // The eight fireworks of two visits run through the places twice; number 5, for example, uses
  // places[1]. That leaves the index at 0 again.
  for (int i = 0; i < 8; ++i) expected.push_back(places[i % 4]);
  EXPECT_EQ(fired, expected);
  EXPECT_EQ(page->fireworkIndex, 0);
}

TEST_F(Page9Test, EveryCameraClickAndFireworkSoundCanComeUp) {
  page_9* page = open();
  ASSERT_NE(page, nullptr);
  // Drops the voice played on opening, which would otherwise end up in the set and break the exact
  // comparison.
  h().clearAudio();
  // If each call picks evenly at random, 40 calls miss one of the four clicks about once in 25,000
  // runs, and 20 calls miss one of the two firework sounds about once in 500,000.
  for (int i = 0; i < 40; ++i) page->playCamera();
  for (int i = 0; i < 20; ++i) page->playFireWork();
  std::set<std::string> sounds;
  for (const std::string& call : audio()) sounds.insert(call);
  std::set<std::string> all;
  for (int n = 1; n <= 4; ++n)
    all.insert(oneShot("snd/page_9/camera_" + std::to_string(n) + ".mp3"));
  for (int n = 1; n <= 2; ++n) all.insert(oneShot("snd/sfx/fire_" + std::to_string(n) + ".mp3"));
  // Equality works both ways: a sound that never came up fails, and so does one outside the
  // expected names.
  EXPECT_EQ(sounds, all);
}

TEST_F(Page9Test, PageStepsOfAPhotoFinishAfterTheNextPhoto) {
  // The fireworks run on the page, not on the picture: all four come although the next photo
  // is taken the moment the rest is over, and the snow of the scene before keeps falling.
  page_9* page = open();
  ASSERT_NE(page, nullptr);
  for (int i = 0; i < 4; ++i) photo();
  ASSERT_EQ(page->sceneIndex, 4);
  photo();
  // Cleared after the photo of scene 5 but before its first firework, so all four are counted. The
  // next photo() leaves the log alone, unlike tapAt in the timeline.
  h().clearAudio();
  photo();
  ASSERT_EQ(page->sceneIndex, 1);
  // The fourth firework is due just as the rest ends, so it may come after the tap; the half
  // second gives it room.
  h().stepSeconds(0.5);
  EXPECT_EQ(playedLike(kFire), 4u);
  EXPECT_EQ(page->fireworkIndex, 0);
  bool snow = false;
  for (auto* p : particles()) snow = snow || p->getPosition() == engine::Vec2(W() / 2.f, H());
  EXPECT_TRUE(snow);
}

TEST_F(Page9Test, WithoutADrawingTheScenesComeWithoutCopies) {
  for (const frametest::NoDrawingCase& row : frametest::noDrawingCases()) {
    page_9* page = openWithout(row);
    ASSERT_NE(page, nullptr) << row.note;
    EXPECT_EQ(page->drawingSprite, nullptr) << row.note;
    EXPECT_FALSE(h().logContains("file exist")) << row.note;
    h().clearAudio();
    for (int i = 1; i <= 6; ++i) {
      photo();
      // Six photos go once round and one further: i = 5 gives scene 5 and i = 6 gives scene 1.
      EXPECT_EQ(page->sceneIndex, (i - 1) % 5 + 1) << row.note;
      EXPECT_TRUE(copies().empty()) << row.note;
    }
    // The prefix covers both the cameraman_ and the cameraman2_ voices, one per photo. Every scene
    // thus still speaks without a drawing.
    EXPECT_EQ(playedLike("playEffect(snd/page_9/cameraman"), 6u) << row.note;
    leaveScene();
  }
}

TEST_F(Page9Test, CloudModeTakesTheGalleryPicture) {
  page_9* page = open(true);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->pageUiCloud, nullptr);
  ASSERT_NE(page->drawingSprite, nullptr);
  // In cloud mode the drawing is read from temp/ instead of my/, and the log line shows which file
  // was found.
  EXPECT_TRUE(h().logContains("file exist [" + h().writablePath() + "temp/page9_s.png]"));
  h().step();
  photo();
  EXPECT_EQ(copies().size(), 1u);
  removeLayerHolding(page);
}

TEST_F(Page9Test, LeavingMidwayLeavesNothingRunning) {
  struct Row {
    int photos;
    double wait;
    const char* note;
  };
  // The waits are chosen to leave work pending: 0.05 s lies within the shutter's 0.2 s, 0.3 s
  // between the clicks at 0.2 and 0.4 s, and 1.0 s before the last firework at 2 s.
  for (const Row& row :
       {Row{1, 0.05, "with the shutter closing"}, Row{3, 0.3, "between the camera clicks"},
        Row{5, 1.0, "between the fireworks"}}) {
    page_9* page = open();
    ASSERT_NE(page, nullptr);
    for (int i = 0; i < row.photos; ++i) photo();
    h().stepSeconds(row.wait);
    leaveAndExpectNothingRunning({page->shutterTop, page->shutterBottom}, 3.0, row.note);
  }
}

TEST_F(Page9Test, ScreenshotShowsTheSceneAndTheCopiesInFrontAndBehind) {
  page_9* page = open();
  ASSERT_NE(page, nullptr);
  h().step(30);
  auto screen = screenshot();
  EXPECT_TRUE(showsPicture(*screen, page->background, {171.f + 100.f, 384.f}));
  // The drawing waits behind the scene picture, and the shutter bars lie off the screen.
  EXPECT_TRUE(showsPicture(*screen, page->scenePicture, {320.f + 150.f, 280.f - 60.f}));
  EXPECT_TRUE(showsPicture(*screen, page->background, {171.f + 512.f, 740.f}));
  EXPECT_TRUE(showsPicture(*screen, page->background, {171.f + 512.f, 60.f}));

  photo();  // scene 1: a copy in front, right of the middle
  // Longer than the 0.2 s of the shutter, whose bars lie above everything at z-order 100 and would
  // tint the points compared.
  h().stepSeconds(0.3);
  screen = screenshot();
  // The copy is 150 wide and centred 22 right of the middle, so it reaches 75 each way. A point 60
  // above its centre is still the white drawing, while 90 to the right is the picture again.
  EXPECT_TRUE(showsColour(*screen, {W() / 2.f + 22.f, H() / 2.f + 60.f}, {255, 255, 255}));
  EXPECT_TRUE(showsPicture(*screen, page->scenePicture, {320.f + 22.f + 90.f, 280.f}));

  photo();
  photo();  // scene 3: the copy behind shows through the picture's window
  h().stepSeconds(0.3);
  screen = screenshot();
  EXPECT_TRUE(showsColour(*screen, {W() / 2.f + 40.f, H() / 2.f}, {255, 255, 255}));
  // A point near the corner, outside both the window and the copy: the copy's left edge lies at
  // 320 + 40 - 200 = 160 in the picture's coordinates.
  EXPECT_TRUE(showsPicture(*screen, page->scenePicture, {40.f, 40.f}));
}

}  // namespace
