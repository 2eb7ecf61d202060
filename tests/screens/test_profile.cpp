// The avatar editor: the four parts from the sheet and their numbers (drawn on a first opening,
// stored ones kept to their ranges), the tap bands, the random roll, the save into the stored
// settings and on to my planet, and the flag button with the chooser.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "ScreenTestSupport.h"
#include "core/ScreenParts.h"
#include "core/popup_flag.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/widgets/ParticleSystem.h"
#include "screens/myPlanet.h"
#include "screens/profile.h"

namespace screenstest {
namespace {

using engine::Vec2;
using Kind = engine::UserDefault::Write::Kind;
using W = engine::UserDefault::Write;

// Part lists in these tests run in the order eye, nose, mouth, face, so index 3 is the face, the
// one part that can reach 11 where the others stop at 10. What numbers() returns can therefore be
// compared index by index with what was handed to open().
class ProfileTest : public ScreenTest {
 protected:
  // Opens the editor with the stored avatar (eye, nose, mouth, face) and flag.
  profile* open(std::vector<int> parts = {}, int nation = 0) {
    engine::UserDefault* s = engine::UserDefault::getInstance();
    // With no parts given, the part keys are left untouched, which is how a test gets a first
    // opening. Otherwise the vector must hold four numbers: parts[0] goes to "profile1" and
    // parts[3] to "profile4". The flag is written in both cases.
    if (!parts.empty()) {
      for (int i = 0; i < 4; ++i) s->setIntegerForKey("profile" + std::to_string(i + 1), parts[i]);
    }
    s->setIntegerForKey("nation", nation);
    run(profile::createScene());
    return profile::sharedprofile();
  }
  static std::vector<int> numbers(profile* p) {
    return {p->eyeNumber, p->noseNumber, p->mouthNumber, p->faceNumber};
  }
  static std::vector<std::string> frames(profile* p) {
    std::vector<std::string> out;
    for (engine::Sprite* s : {p->eyeSprite, p->noseSprite, p->mouthSprite, p->faceSprite}) {
      out.push_back(s->getResourceName());
    }
    return out;
  }
  engine::MenuItemImage* flagItem(profile* p) {
    return static_cast<engine::MenuItemImage*>(p->flagMenu->getChildren().front());
  }
};

TEST_F(ProfileTest, AFirstOpeningDrawsFacesOneToElevenAndTheOtherPartsOneToTen) {
  // Per part (eye, nose, mouth, face), the numbers seen over many first openings.
  std::vector<std::set<int>> seen(4);
  for (unsigned seed = 1; seed <= 80; ++seed) {
    // A fixed seed for each opening makes the draws repeatable. If the eleven faces are equally
    // likely, 80 openings miss a given one with a chance of (10/11)^80, about 1 in 2000, so both
    // ends of the range can be expected to turn up.
    srand48(seed);
    // Without clearing, the line logged by the first opening would satisfy the check in the later
    // passes. Its return in all 80 passes also shows that opening the editor without saving leaves
    // the next opening a first one again.
    h().clearLog();
    profile* editor = open();
    EXPECT_TRUE(h().logContains("new profile"));
    const std::vector<int> drawn = numbers(editor);
    for (int part = 0; part < 4; ++part) seen[part].insert(drawn[part]);
  }
  for (int part = 0; part < 4; ++part) {
    SCOPED_TRACE(part);
    const int last = part == 3 ? 11 : 10;
    EXPECT_EQ(*seen[part].begin(), 1);
    EXPECT_EQ(*seen[part].rbegin(), last) << "the whole range is drawn, and no more";
  }
}

// Numbers out of range go to the nearest end and do not wrap: eye 15 becomes 10, nose -4 becomes
// 1, face 40 becomes 11, and the flags 250 and -7 become 99 and 0. A single 0 among stored parts
// is raised to 1 and does not count as a first opening.
TEST_F(ProfileTest, StoredPartsAreShownKeptToTheirRangesAndNothingIsDrawn) {
  struct Row {
    std::vector<int> stored;
    std::vector<int> shown;
    int nation;
    const char* flag;
  };
  const Row rows[] = {
      {{3, 4, 5, 6}, {3, 4, 5, 6}, 42, "img/flag/icon_flag_42.png"},
      {{10, 1, 10, 11}, {10, 1, 10, 11}, 99, "img/flag/icon_flag_99.png"},
      // From a damaged record: every number kept to its range, no null part.
      {{15, -4, 0, 40}, {10, 1, 1, 11}, 250, "img/flag/icon_flag_99.png"},
      {{2, 11, 12, 12}, {2, 10, 10, 11}, -7, "img/flag/icon_flag_0.png"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.flag);
    h().clearLog();
    profile* editor = open(row.stored, row.nation);
    EXPECT_FALSE(h().logContains("new profile"));
    EXPECT_EQ(numbers(editor), row.shown);
    EXPECT_EQ(frames(editor),
              (std::vector<std::string>{"eye" + std::to_string(row.shown[0]) + ".png",
                                        "nose" + std::to_string(row.shown[1]) + ".png",
                                        "mouth" + std::to_string(row.shown[2]) + ".png",
                                        "face" + std::to_string(row.shown[3]) + ".png"}));
    EXPECT_NE(h().findByPicture(row.flag), nullptr);
  }
}

TEST_F(ProfileTest, PartsFramesButtonsAndPicturesStandAtTheirPlaces) {
  profile* editor = open({1, 2, 3, 4}, 7);
  const float w = 1024.f, hh = 768.f;
  struct Part {
    engine::Sprite* sprite;
    float dy;
    int z;
  };
  for (const Part& p : {Part{editor->eyeSprite, 18.f, 6}, Part{editor->noseSprite, 18.f, 6},
                        Part{editor->mouthSprite, 18.f, 6}, Part{editor->faceSprite, 19.f, 5}}) {
    EXPECT_EQ(p.sprite->getPosition(), Vec2(w / 2, hh / 2 - p.dy));
    EXPECT_EQ(p.sprite->getLocalZOrder(), p.z);
  }
  struct Picture {
    const char* file;
    int z;
  };
  for (const Picture& p : {Picture{"img/profile/bg1.png", 20}, Picture{"img/profile/bg2.png", 0},
                           Picture{"img/profile/line.png", 9}}) {
    EXPECT_EQ(h().findByPicture(p.file)->getLocalZOrder(), p.z) << p.file;
    EXPECT_EQ(h().findByPicture(p.file)->getPosition(), Vec2(w / 2, hh / 2)) << p.file;
  }
  struct Button {
    const char* file;
    Vec2 at;
  };
  for (const Button& b : {Button{"img/profile/btn_check.png", {w / 2 + 360, hh / 2 + 40}},
                          Button{"img/profile/btn_random.png", {w / 2 + 290, hh / 2 - 220}},
                          Button{"img/flag/icon_flag_7.png", {w / 2, hh / 2 - 330}}}) {
    // The position belongs to the menu, two levels above the picture: sprite, then item, then
    // menu. The expected places come to (872, 424) for the check, (802, 164) for the random button
    // and (512, 54) for the flag. Their z of 30 puts them over bg1.png at 20.
    engine::Node* menu = h().findByPicture(b.file)->getParent()->getParent();
    EXPECT_EQ(menu->getPosition(), b.at) << b.file;
    EXPECT_EQ(menu->getLocalZOrder(), 30) << b.file;
  }
  EXPECT_FLOAT_EQ(flagItem(editor)->getScale(), 1.3f);
  // Dropping the unused frames at set-up keeps the sheet the parts show.
  for (const char* frame : {"eye10.png", "nose7.png", "mouth1.png", "face11.png"}) {
    EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame), nullptr)
        << frame;
  }
}

// The bands share x from 262 to 762, which is 250 to either side of the centre. Going up the
// screen, y runs from 100 to 290 for the mouth, to 360 for the nose, to 480 for the eye and to 650
// for the face. The bounds belong to no band, so a tap at y 480 changes neither eye nor face,
// while 479 is the eye's and 481 the face's.
TEST_F(ProfileTest, ATapInsideAPartsBandAdvancesItAndTheBoundsChangeNothing) {
  struct Row {
    Vec2 at;
    int part;  // 0 eye, 1 nose, 2 mouth, 3 face; -1 none
  };
  // Each band's inner points next to its bounds, and the bounds themselves.
  const Row rows[] = {
      {{512, 565}, 3},  {{512, 420}, 0},  {{512, 325}, 1},  {{512, 200}, 2},  {{263, 420}, 0},
      {{761, 420}, 0},  {{512, 649}, 3},  {{512, 481}, 3},  {{512, 479}, 0},  {{512, 361}, 0},
      {{512, 359}, 1},  {{512, 291}, 1},  {{512, 289}, 2},  {{512, 101}, 2},  {{761, 565}, 3},
      {{263, 200}, 2},  {{512, 650}, -1}, {{512, 480}, -1}, {{512, 360}, -1}, {{512, 290}, -1},
      {{512, 100}, -1}, {{262, 420}, -1}, {{762, 420}, -1}, {{762, 565}, -1}, {{262, 200}, -1},
  };
  // Eye 10 and face 11 wrap round to 1.
  const std::vector<int> start{10, 3, 4, 11};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.at.x) + "," + std::to_string(row.at.y));
    profile* editor = open(start);
    h().clearAudio();
    h().tap(row.at);
    std::vector<int> expected = start;
    if (row.part >= 0) {
      // The remainder makes the step wrap after the part's last number: nose 3 gives 3 % 10 + 1 =
      // 4, eye 10 gives 10 % 10 + 1 = 1, and face 11 gives 11 % 11 + 1 = 1.
      expected[row.part] = expected[row.part] % (row.part == 3 ? 11 : 10) + 1;
    }
    EXPECT_EQ(numbers(editor), expected);
    EXPECT_EQ(frames(editor)[3], "face" + std::to_string(expected[3]) + ".png");
    EXPECT_EQ(frames(editor)[0], "eye" + std::to_string(expected[0]) + ".png");
    EXPECT_EQ(effects(), row.part >= 0 ? std::vector<std::string>{ScreenParts::kPopSound}
                                       : std::vector<std::string>{});
  }
  // Only the first touch of a set counts.
  struct Pair {
    Vec2 first, second;
    std::vector<int> numbers;
  };
  // In the first pair the leading touch, at x 150, is outside the bands, so the second one on the
  // eye must not be used in its place. In the second pair the leading touch takes the eye from 10
  // to 1, and the face under the other finger stays at 11.
  for (const Pair& pair : {Pair{{150, 420}, {512, 420}, {10, 3, 4, 11}},
                           Pair{{512, 420}, {512, 565}, {1, 3, 4, 11}}}) {
    SCOPED_TRACE(pair.first.x);
    profile* editor = open(start);
    h().touchesBegin({{0, pair.first}, {1, pair.second}});
    h().step();
    h().touchesEnd({{0, pair.first}, {1, pair.second}});
    h().step();
    EXPECT_EQ(numbers(editor), pair.numbers);
  }
}

TEST_F(ProfileTest, DuringTheRandomRollOnlyTheFlagActsAndTheRollNeverGivesFace11) {
  profile* editor = open({1, 1, 1, 11});
  h().clearAudio();
  editor->callBackRandom(nullptr);
  ASSERT_EQ(effects().size(), 2u);
  EXPECT_EQ(effects()[0], ScreenParts::kPopSound);
  const int voice = std::stoi(effects()[1].substr(std::string("snd/voice/vumbo_").size()));
  EXPECT_GE(voice, 1);
  EXPECT_LE(voice, 5);
  EXPECT_EQ(editor->isBusy, 1);
  h().step();
  auto* fog = h().findFirst<engine::ParticleSystem>();
  ASSERT_NE(fog, nullptr);
  EXPECT_EQ(fog->getPosition(), Vec2(512.f, 384.f - 50.f));
  EXPECT_FLOAT_EQ(fog->getScale(), 1.2f);
  // With z 15 the fog covers the parts (5 and 6) and the line picture (9) but stays under bg1.png
  // (20) and the buttons (30), so it hides the change of face without covering the flag button,
  // which still works during a roll.
  EXPECT_EQ(fog->getLocalZOrder(), 15);
  EXPECT_TRUE(fog->isAutoRemoveOnFinish());
  h().clearAudio();
  h().tap({512, 420});
  editor->callBackRandom(nullptr);
  editor->callBackSave(nullptr);
  EXPECT_TRUE(effects().empty());
  EXPECT_EQ(editor->eyeNumber, 1) << "no part tap while rolling";
  EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("setprofile"), 0);
  editor->callBackFlag(flagItem(editor));
  EXPECT_NE(h().findFirst<popup_flag>(), nullptr) << "the flag still opens the chooser";
  h().findFirst<popup_flag>()->dismiss();
  h().stepSeconds(0.5);
  EXPECT_EQ(editor->faceSprite->getOpacity(), 0) << "faded out under the fog";
  h().stepSeconds(0.5);
  // One frame and twice 0.5 s have passed since the roll began, just over the 1 s after which it
  // draws its numbers and frees the editor. The fade back in takes another 0.5 s, so the editor is
  // free again before the new face is fully visible.
  EXPECT_EQ(editor->isBusy, 0);
  h().stepSeconds(0.5);
  EXPECT_EQ(editor->faceSprite->getOpacity(), 255);
  // The editor was opened with face 11, which a roll cannot give, so a face of 10 or less proves
  // that the numbers really were drawn anew.
  EXPECT_LE(editor->faceNumber, 10);

  for (unsigned seed = 1; seed <= 300; ++seed) {
    srand48(seed);
    editor->setRandom();
    for (int n : numbers(editor)) {
      ASSERT_GE(n, 1);
      ASSERT_LE(n, 10);
    }
  }
}

TEST_F(ProfileTest, TheRollFadesThePartsOutUnderTheFogAndBackInASecondLater) {
  profile* editor = open({1, 1, 1, 11});
  editor->callBackRandom(nullptr);
  auto opacities = [editor] {
    std::vector<int> out;
    for (engine::Sprite* s :
         {editor->eyeSprite, editor->noseSprite, editor->mouthSprite, editor->faceSprite}) {
      out.push_back(s->getOpacity());
    }
    return out;
  };
  // Frames after the tap, at 60 a second: out over 0.5 s, the roll at 1 s, in over 0.5 s.
  struct Row {
    int frames;
    int opacity;
    int busy;
  };
  int stepped = 0;
  // Frame counts run from the tap. Frame 15 is 0.25 s, half of the fade out, so about 128 of 255;
  // frame 75 is half of the fade in. Frames 57 and 63 lie just either side of the roll at frame
  // 60, and at 63 the opacity is skipped (-1) because the fade in has barely begun. A fade moves
  // 255 / 30 = 8.5 a frame, so the tolerance of 12 forgives one frame of shift but not two.
  for (const Row& row : {Row{15, 128, 1}, Row{30, 0, 1}, Row{57, 0, 1}, Row{63, -1, 0},
                         Row{75, 128, 0}, Row{90, 255, 0}, Row{120, 255, 0}}) {
    SCOPED_TRACE(row.frames);
    h().step(row.frames - stepped);
    stepped = row.frames;
    EXPECT_EQ(editor->isBusy, row.busy);
    if (row.opacity < 0) continue;
    for (int opacity : opacities()) EXPECT_NEAR(opacity, row.opacity, 12);
  }
  // The roll shows its new numbers.
  EXPECT_EQ(frames(editor),
            (std::vector<std::string>{"eye" + std::to_string(editor->eyeNumber) + ".png",
                                      "nose" + std::to_string(editor->noseNumber) + ".png",
                                      "mouth" + std::to_string(editor->mouthNumber) + ".png",
                                      "face" + std::to_string(editor->faceNumber) + ".png"}));
}

TEST_F(ProfileTest, TheRollGivesEveryPartOneToTenAndSpeaksOneOfFiveVoices) {
  profile* editor = open({1, 1, 1, 11});
  std::vector<std::set<int>> seen(4);
  std::set<std::string> voices;
  for (unsigned seed = 1; seed <= 80; ++seed) {
    srand48(seed);
    // No frames are stepped in this loop, so the moment a second later that frees the editor does
    // not come. Unless the flag is reset by hand, the next callBackRandom would be refused and the
    // check for two sounds would fail.
    editor->isBusy = 0;
    h().clearAudio();
    editor->callBackRandom(nullptr);
    ASSERT_EQ(effects().size(), 2u);
    voices.insert(effects()[1]);
    editor->setRandom();
    const std::vector<int> rolled = numbers(editor);
    for (int part = 0; part < 4; ++part) seen[part].insert(rolled[part]);
  }
  for (int part = 0; part < 4; ++part) {
    SCOPED_TRACE(part);
    EXPECT_EQ(*seen[part].begin(), 1);
    EXPECT_EQ(*seen[part].rbegin(), 10) << "never face 11";
  }
  std::set<std::string> five;
  for (int n = 1; n <= 5; ++n) five.insert("snd/voice/vumbo_" + std::to_string(n) + ".mp3");
  EXPECT_EQ(voices, five);
}

TEST_F(ProfileTest, SavingStoresTheAvatarStampsTheTimeAndMovesToMyPlanet) {
  profile* editor = open({2, 3, 4, 5});
  editor->setEye();
  // Once saving, nothing else acts in the frames before the scene is left.
  editor->callBackSave(nullptr);
  EXPECT_EQ(editor->isBusy, 1);
  EXPECT_FALSE(editor->saveItem->isEnabled());
  EXPECT_FALSE(editor->randomMenu->isVisible());
  EXPECT_FALSE(editor->randomMenu->isEnabled());
  EXPECT_FALSE(editor->lineSprite->isVisible());
  h().runScene(engine::Scene::create());
  editor = open({2, 3, 4, 5});
  // This moves the eye from 2 to 3, so the save is expected to store 3 for "profile1" and not the
  // 2 that open() wrote: it takes the editor's present numbers.
  editor->setEye();
  engine::UserDefault::getInstance()->clearWriteRecord();
  h().clearAudio();
  h().clearLog();
  h().tap({1024.f / 2 + 360, 768.f / 2 + 40});
  ASSERT_EQ(effects().size(), 2u) << "no button pop";
  EXPECT_EQ(effects()[0], "snd/sfx/mole.mp3");
  EXPECT_EQ(effects()[1].rfind("snd/voice/vumbo_", 0), 0u);
  const std::string now = "1458037230";
  // The whole record is compared, so the order counts and an extra write fails the test. The
  // record was cleared after open(), whose own writes would otherwise stand in front. The single
  // flush comes last, after the time stamp, so that it covers the six values before it.
  EXPECT_EQ(engine::UserDefault::getInstance()->getWriteRecord(),
            (std::vector<W>{{Kind::Int, "setprofile", "1"},
                            {Kind::Int, "profile1", "3"},
                            {Kind::Int, "profile2", "3"},
                            {Kind::Int, "profile3", "4"},
                            {Kind::Int, "profile4", "5"},
                            {Kind::Int, "lastupdate", now},
                            {Kind::Flush, "", ""}}));
  EXPECT_TRUE(h().logContains("-----------------------------------   " + now));
  stepThroughBridge();
  EXPECT_EQ(profile::sharedprofile(), nullptr);
  EXPECT_NE(h().findFirst<myPlanet>(), nullptr);
}

TEST_F(ProfileTest, TheFlagPulsesUntilOneIsChosenAndTheChoiceRedrawsIt) {
  struct Row {
    int nation;
    bool pulses;
  };
  for (const Row& row : {Row{0, true}, Row{5, false}}) {
    SCOPED_TRACE(row.nation);
    profile* editor = open({1, 1, 1, 1}, row.nation);
    // From 1.3 down to 1.15 in 0.4 s, to 1.0 in 0.3 s, and round again for ever.
    struct Moment {
      double at;
      float scale;
    };
    double elapsed = 1.0 / 60;  // the frame that ran the editor
    // The first round falls from the resting 1.3, so 0.2 s gives the midpoint 1.225. Later rounds
    // start at 1.0 and climb to 1.15 before falling back, and 1.3 is not reached again. With a
    // round of 0.7 s, 1.1 s is 0.4 s into the second round (1.15), and 2.5 s is 0.4 s into the
    // fourth.
    for (const Moment& m :
         {Moment{0.2, 1.225f}, Moment{0.4, 1.15f}, Moment{0.55, 1.075f}, Moment{0.7, 1.0f},
          Moment{1.1, 1.15f}, Moment{1.4, 1.0f}, Moment{2.5, 1.15f}, Moment{2.8, 1.0f}}) {
      h().stepSeconds(m.at - elapsed);
      elapsed = m.at;
      EXPECT_NEAR(flagItem(editor)->getScale(), row.pulses ? m.scale : 1.3f, 0.01f) << m.at;
    }
  }

  // The tap stops the pulse where it is; closing the chooser leaves that flag as it is.
  profile* editor = open({1, 1, 1, 1}, 0);
  h().stepSeconds(0.2);
  engine::MenuItemImage* old = flagItem(editor);
  const float scale = old->getScale();
  h().clearAudio();
  editor->callBackFlag(old);
  EXPECT_EQ(effects(), std::vector<std::string>{ScreenParts::kPopSound});
  popup_flag* chooser = h().findFirst<popup_flag>();
  ASSERT_NE(chooser, nullptr);
  chooser->callbackclose(nullptr);
  h().stepSeconds(1.0);
  EXPECT_EQ(flagItem(editor), old);
  EXPECT_FLOAT_EQ(old->getScale(), scale);

  // A chosen flag is stored and the editor shows it, still, even for flag 0.
  for (int chosen : {42, 0}) {
    editor->callBackFlag(flagItem(editor));
    chooser = h().findFirst<popup_flag>();
    ASSERT_NE(chooser, nullptr);
    engine::Node* item = nullptr;
    for (auto* i : h().findAll<engine::MenuItemImage>()) {
      // The tag alone could also match an item outside the chooser. Requiring the grandparent to
      // be the grid's content (item, then its menu, then the content) picks out the chooser's own
      // item for that flag.
      if (i->getTag() == chosen && i->getParent()->getParent() == chooser->getGridContent()) {
        item = i;
      }
    }
    ASSERT_NE(item, nullptr);
    chooser->callbackflag(item);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("nation"), chosen);
    EXPECT_NE(h().findByPicture("img/flag/icon_flag_" + std::to_string(chosen) + ".png"), nullptr);
    // Opening the editor with flag 0 stored starts the pulse, but choosing flag 0 must not: what
    // counts here is that a choice was made, not the number. The scale is checked again after 0.5
    // s because a running pulse would by then have brought it down to about 1.1.
    EXPECT_EQ(flagItem(editor)->getNumberOfRunningActions(), 0u);
    h().stepSeconds(0.5);
    EXPECT_FLOAT_EQ(flagItem(editor)->getScale(), 1.3f);
  }
}

}  // namespace
}  // namespace screenstest
