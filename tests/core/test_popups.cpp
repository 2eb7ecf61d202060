// The seven modal popups: touch swallowing, closing, listener answers, their data and the
// fallbacks for missing pictures.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>

#include "CoreTestSupport.h"
#include "JavaTestSupport.h"
#include "core/Management.h"
#include "core/popup_alert.h"
#include "core/popup_auto.h"
#include "core/popup_capture.h"
#include "core/popup_flag.h"
#include "core/popup_getvumbo.h"
#include "core/popup_message.h"
#include "core/popup_prize.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"

namespace {

// Half the content size is the centre in the node's own space; the conversion then applies the
// position and scale of the node and its parents. Taps therefore hit a button wherever its popup
// has placed it.
engine::Vec2 worldCenter(engine::Node* node) {
  engine::Size s = node->getContentSize();
  return node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
}

// The screen beneath a popup: counts every touch that reaches it.
class screen_below : public engine::Layer {
 public:
  int touches = 0;
  bool init() override {
    if (!engine::Layer::init()) return false;
    auto* l = engine::EventListenerTouchOneByOne::create();
    // Returning true claims the touch, as a real screen would. The counter stays at 0 only while
    // something above keeps the touch from getting here.
    l->onTouchBegan = [this](engine::Touch*, engine::Event*) {
      ++touches;
      return true;
    };
    // With scene graph priority, the layer's place in the tree decides its turn, which is what
    // puts a popup ahead of it.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, this);
    return true;
  }
};

class PopupTest : public coretest::CoreTest {
 protected:
  void SetUp() override {
    engine::Scene* scene = engine::Scene::create();
    // A borrowed pointer: the scene owns the layer once it is added, so it stays usable while that
    // scene is running.
    below = engine::createAutoreleased<screen_below>();
    scene->addChild(below);
    h().runScene(scene);
  }
  int logCount(const std::string& line) {
    auto t = h().logTexts();
    // Whole lines are compared, so a longer line that merely contains the text is not counted.
    return static_cast<int>(std::count(t.begin(), t.end(), line));
  }
  screen_below* below = nullptr;
};

// One popup class and how it treats a tap. The opener is stored as a function, so the popup is
// created inside the test, with the engine running, and not while the rows are being listed.
struct SwallowRow {
  const char* name;
  std::function<PopupFrame*()> open;  // creates, configures and shows
  // The exact line that the destructor logs. Counting it tells a destroyed popup from one that is
  // only detached.
  const char* destructorLine;
  bool tapCloses;  // a tap away from every button
  // Expected value of the shared Management flag while the popup is up. Capture, prize and flag
  // raise it; the other four leave it false.
  bool popupShownWhileUp;
};

class PopupSwallow : public PopupTest, public ::testing::WithParamInterface<SwallowRow> {};

TEST_P(PopupSwallow, TakesEveryTouchAndClosesAsItsClassSays) {
  const SwallowRow& row = GetParam();
  PopupFrame* popup = row.open();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getParent(), h().runningScene());
  // The largest 32-bit signed integer, so no sibling in the scene can have a higher order.
  EXPECT_EQ(popup->getLocalZOrder(), 2147483647);
  EXPECT_EQ(Management::sharedManagement()->popupShown, row.popupShownWhileUp);
  // The tap comes after the opening animation, so a popup that is still moving cannot affect the
  // result.
  h().stepSeconds(0.6);  // opening animations are over

  // A corner far from the buttons. The same point is used again after closing, so the two touch
  // counts differ only by the popup's presence.
  h().tap({10, 10});
  EXPECT_EQ(below->touches, 0) << "the screen beneath got a touch";
  EXPECT_EQ(logCount(row.destructorLine), row.tapCloses ? 1 : 0);
  if (!row.tapCloses) {
    EXPECT_EQ(popup->getParent(), h().runningScene());
    // A popup that ignores the tap must still be up. It is then closed from outside, and its
    // destructor has to run within this very call.
    popup->dismiss();  // as its opener would
    EXPECT_EQ(logCount(row.destructorLine), 1);
  }
  // Checked for each row, including those that never raised the flag: closing must leave it false
  // either way.
  EXPECT_FALSE(Management::sharedManagement()->popupShown);
  // Two further frames would reveal a late second destruction or a release that was put off.
  h().step(2);
  EXPECT_EQ(logCount(row.destructorLine), 1) << "destroyed exactly once";
  h().tap({10, 10});
  EXPECT_EQ(below->touches, 1) << "the screen is usable again";
}

// Builds a function that opens a popup of type P. The configuring step runs between create() and
// show(), because texts, pictures and awards have to be set before the popup is laid out.
template <class P>
std::function<PopupFrame*()> opener(std::function<void(P*)> configure = nullptr) {
  // Captured by value: the returned function is kept in a test row and called long after this call
  // has ended.
  return [configure] {
    P* p = P::create();
    if (configure) configure(p);
    p->show();
    return p;
  };
}

// A tap elsewhere closes alert, capture, prize and getvumbo. Message, auto and flag stay up, since
// they wait for a button or for their opener.
INSTANTIATE_TEST_SUITE_P(
    EveryPopup, PopupSwallow,
    ::testing::Values(
        SwallowRow{"message",
                   opener<popup_message>([](popup_message* p) { p->setMesasge("Quit?"); }),
                   "popup_message::~popup_message()", false, false},
        SwallowRow{"alert", opener<popup_alert>([](popup_alert* p) { p->text = "offline"; }),
                   "popup_alert::~popup_alert()", true, false},
        SwallowRow{"auto", opener<popup_auto>([](popup_auto* p) { p->text = "wait"; }),
                   "popup_auto::~popup_auto()", false, false},
        SwallowRow{"capture", opener<popup_capture>([](popup_capture* p) {
                     // The capture popup takes the path of a picture file, so a fixture picture
                     // stands in for a snapshot.
                     p->imagePath = coretest::resourceDir() + "img/popup/popup_2.png";
                   }),
                   "popup_capture::~popup_capture()", true, true},
        SwallowRow{"prize", opener<popup_prize>([](popup_prize* p) { p->award = 3; }),
                   "popup_prize::~popup_prize()", true, true},
        SwallowRow{"getvumbo", opener<popup_getvumbo>([](popup_getvumbo* p) { p->text = "new!"; }),
                   "popup_getvumbo::~popup_getvumbo()", true, false},
        SwallowRow{"flag", opener<popup_flag>(), "popup_flag::~popup_flag()", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A screen that asks questions, as the home screen or the drawing page do.
class asking_screen : public popup_message_Delegate {
 public:
  std::vector<std::string> answers;
  void popup_message_onClickOk(popup_message* popup, int index) override {
    answers.push_back("ok " + std::to_string(index));
    // A listener closes the popup itself, from inside the callback, so the popup must survive
    // being dismissed while it is still handling its button.
    popup->dismiss();
  }
  void popup_message_onClickCancel(popup_message* popup, int index) override {
    answers.push_back("cancel " + std::to_string(index));
    popup->dismiss();
  }
};

struct AnswerRow {
  const char* name;
  // Kept apart from the number so that a row can leave setIndex() uncalled; the popup then has to
  // report 0.
  bool setIndex;
  int index;
  bool withListener;
  const char* button;  // picture of the tapped button
  std::vector<std::string> answers;
};

class MessageAnswers : public PopupTest, public ::testing::WithParamInterface<AnswerRow> {};

TEST_P(MessageAnswers, ReachTheListenerWithTheQuestionNumber) {
  const AnswerRow& row = GetParam();
  // Declared before the popup and alive to the end of the test, so the pointer given to
  // setDelegate() is still valid when the button is tapped.
  asking_screen screen;
  popup_message* popup = popup_message::create();
  // All settings are made before show(), in the order a screen would use: number, text, listener.
  if (row.setIndex) popup->setIndex(row.index);
  popup->setMesasge("Do you want to quit?");
  if (row.withListener) popup->setDelegate(&screen);
  popup->show();
  h().stepSeconds(0.5);

  engine::Node* button = h().findByPicture(row.button);
  // Stops the test here, as worldCenter() would otherwise dereference a null button.
  ASSERT_NE(button, nullptr);
  h().tap(worldCenter(button));
  // The list is compared as a whole, so a second answer from one tap fails as well. Without a
  // listener it must stay empty.
  EXPECT_THAT(screen.answers, ::testing::ElementsAreArray(row.answers));
  // With or without a listener, a button ends the question.
  EXPECT_EQ(logCount("popup_message::~popup_message()"), 1);
  EXPECT_EQ(below->touches, 0);
}

// The numbers 2 and 7 differ from the default 0, so a popup that drops its index cannot pass. The
// last two rows show that each button closes the popup even when nobody is listening.
INSTANTIATE_TEST_SUITE_P(
    Buttons, MessageAnswers,
    ::testing::Values(AnswerRow{"yesWithIndex", true, 2, true, "img/popup/btn_yes.png", {"ok 2"}},
                      AnswerRow{"noWithIndex", true, 7, true, "img/popup/btn_no.png", {"cancel 7"}},
                      AnswerRow{"yesUnsetIndex", false, 0, true, "img/popup/btn_yes.png", {"ok 0"}},
                      AnswerRow{"yesWithoutListener", true, 1, false, "img/popup/btn_yes.png", {}},
                      AnswerRow{"noWithoutListener", true, 1, false, "img/popup/btn_no.png", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopupTest, MessageLaysOutTextAndButtonsOnItsBackground) {
  popup_message* popup = popup_message::create();
  popup->setMesasge("Leave the drawing?");
  popup->show();
  // Lets the pop-in finish, so that scale and opacity below have their final values.
  h().stepSeconds(0.5);
  auto* bg = static_cast<engine::Sprite*>(h().findByPicture("img/popup/popup_bg.png"));
  ASSERT_NE(bg, nullptr);
  // The middle of the 1024 x 768 screen.
  EXPECT_EQ(bg->getPosition(), engine::Vec2(512, 384));
  EXPECT_FLOAT_EQ(bg->getScale(), 1.0f);
  EXPECT_EQ(bg->getOpacity(), 255);
  auto labels = h().findAll<engine::Label>();
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0]->getParent(), bg);
  EXPECT_EQ(labels[0]->getString(), "Leave the drawing?");
  // Label and menu positions are in the background's own space, since the background is their
  // parent.
  EXPECT_EQ(labels[0]->getPosition(), engine::Vec2(300, 220));
  EXPECT_EQ(labels[0]->getDimensions(), engine::Size(500, 300));
  EXPECT_EQ(labels[0]->getSystemFontSize(), 25);
  auto menus = h().findAll<engine::Menu>();
  ASSERT_EQ(menus.size(), 2u);
  // The set makes the check independent of the order in which the menus are found; two menus at
  // the same x would leave one entry and fail.
  std::set<float> xs;
  for (auto* m : menus) {
    EXPECT_EQ(m->getParent(), bg);
    EXPECT_EQ(m->getPositionY(), 60);
    // A float cannot hold 2147483647 exactly: the nearest value is 2147483648, which is what the
    // popup's z order becomes as a float global order.
    EXPECT_EQ(m->getGlobalZOrder(), 2147483648.f);
    xs.insert(m->getPositionX());
  }
  EXPECT_EQ(xs, (std::set<float>{150, 450}));
  popup->dismiss();
}

// What each popup lays over the screen: its dark layer, and the picture its text sits on.
struct TextLook {
  const char* picture;
  int pictureZ;
  engine::Vec2 pictureAt;
  float fontSize;
  engine::Color3B color;
  engine::Size box;
  engine::Vec2 at;  // in the picture's own space
};

// One popup class and its expected look. When darkAlpha is -1 the test requires that there is no
// dark layer, and darkZ is not read.
struct LookRow {
  const char* name;
  std::function<PopupFrame*()> open;
  int darkAlpha;  // -1: no dark layer
  int darkZ;
  std::optional<TextLook> text;  // none: not checked here
};

class PopupLook : public PopupTest, public ::testing::WithParamInterface<LookRow> {};

TEST_P(PopupLook, DarkLayerAndTextAsTheirClassDraws) {
  const LookRow& row = GetParam();
  PopupFrame* popup = row.open();
  h().stepSeconds(0.6);  // pop-ins and the flag panel's slide are over
  std::vector<engine::LayerColor*> dark;
  // Only direct children are searched, so a dark layer hung deeper in the tree would count as
  // missing.
  for (engine::Node* c : popup->getChildren()) {
    if (auto* layer = dynamic_cast<engine::LayerColor*>(c)) dark.push_back(layer);
  }
  if (row.darkAlpha < 0) {
    EXPECT_TRUE(dark.empty());
  } else {
    ASSERT_EQ(dark.size(), 1u);
    EXPECT_EQ(dark[0]->getOpacity(), row.darkAlpha);
    EXPECT_EQ(dark[0]->getColor(), engine::Color3B(0, 0, 0));
    EXPECT_EQ(dark[0]->getLocalZOrder(), row.darkZ);
    // The layer must cover the whole screen from its lower left corner, or part of the screen
    // would stay bright.
    EXPECT_EQ(dark[0]->getContentSize(), engine::Size(1024, 768));
    EXPECT_EQ(dark[0]->getPosition(), engine::Vec2(0, 0));
  }
  if (row.text) {
    const TextLook& t = *row.text;
    auto* picture = h().findByPicture(t.picture);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getParent(), popup);
    EXPECT_EQ(picture->getLocalZOrder(), t.pictureZ);
    EXPECT_EQ(picture->getPosition(), t.pictureAt);
    EXPECT_FLOAT_EQ(picture->getScale(), 1.0f);
    auto labels = h().findAll<engine::Label>();
    // One label in the whole tree, so a text drawn twice is caught before its details are
    // compared.
    ASSERT_EQ(labels.size(), 1u);
    engine::Label* label = labels[0];
    EXPECT_EQ(label->getParent(), picture);
    EXPECT_EQ(label->getLocalZOrder(), 10);
    EXPECT_EQ(label->getSystemFontName(), "Arial");
    EXPECT_EQ(label->getSystemFontSize(), t.fontSize);
    EXPECT_EQ(label->getColor(), t.color);
    EXPECT_EQ(label->getDimensions(), t.box);
    // With a centred anchor, the position is the middle of the text box. For the wait popup, a 360
    // x 200 box at (370, 170) covers x 190 to 550 and y 70 to 270, inside the 560 x 300 panel. For
    // the alert, a 200 high box at y -90 runs from -190 to 10, almost wholly below its picture.
    EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_EQ(label->getPosition(), t.at);
    // Each row that describes a text also sets "tip" in its opener; the two have to be kept in
    // step.
    EXPECT_EQ(label->getString(), "tip");
  }
  popup->dismiss();
}

// Fixture pictures: the no-connection picture is 300 x 200, the wait and mascot panel 560 x 300.
INSTANTIATE_TEST_SUITE_P(
    EveryPopup, PopupLook,
    ::testing::Values(
        LookRow{"message", opener<popup_message>(), 50, 0, std::nullopt},
        LookRow{"alert", opener<popup_alert>([](popup_alert* p) { p->text = "tip"; }), -1, 0,
                TextLook{"img/popup/popup_airplanemode.png",
                         5,
                         {512, 514},
                         31,
                         {255, 255, 255},
                         {300, 200},
                         {150, -90}}},
        LookRow{
            "auto", opener<popup_auto>([](popup_auto* p) { p->text = "tip"; }), -1, 0,
            TextLook{
                "img/popup/popup_2.png", 0, {512, 384}, 25, {77, 54, 9}, {360, 200}, {370, 170}}},
        LookRow{"capture", opener<popup_capture>([](popup_capture* p) {
                  // Any existing picture will do, since this row checks only the dark layer.
                  p->imagePath = coretest::resourceDir() + "img/popup/popup_2.png";
                }),
                200, 1, std::nullopt},
        LookRow{"prize", opener<popup_prize>([](popup_prize* p) { p->award = 3; }), 100, 1,
                std::nullopt},
        LookRow{"getvumbo", opener<popup_getvumbo>([](popup_getvumbo* p) { p->text = "tip"; }), 180,
                1,
                TextLook{"img/popup/popup_2.png",
                         5,
                         {512, 384},
                         25,
                         {102, 102, 102},
                         {560, 300},
                         {370, 170}}},
        LookRow{"flag", opener<popup_flag>(), 150, 1, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopupTest, MessageWithoutTextHasNoLabel) {
  popup_message* popup = popup_message::create();
  popup->show();
  // An unset text must create no label at all, not an empty one, while both buttons are still
  // there.
  EXPECT_TRUE(h().findAll<engine::Label>().empty());
  EXPECT_EQ(h().findAll<engine::Menu>().size(), 2u);
  popup->dismiss();
}

TEST_F(PopupTest, MessageShownInALaterFrameStillHasItsButtons) {
  popup_message* popup = popup_message::create();
  h().step(3);  // the pool has drained: the buttons must be held by the popup
  popup->show();
  EXPECT_NE(h().findByPicture("img/popup/btn_yes.png"), nullptr);
  EXPECT_NE(h().findByPicture("img/popup/btn_no.png"), nullptr);
  popup->dismiss();
}

TEST_F(PopupTest, WaitPopupStaysUntilItsOpenerClosesItThenVanishesAtOnce) {
  // Emptied so that the first line in the log is the one written by create().
  h().clearLog();
  popup_auto* wait = popup_auto::create();
  EXPECT_EQ(h().logTexts().front(), "popup_auto::create()");
  wait->text = "tip";
  wait->show();
  // Taps in the middle, on the panel itself, repeated to show that impatience does not close it.
  for (int i = 0; i < 3; ++i) h().tap({512, 384});
  EXPECT_EQ(logCount("popup_auto::~popup_auto()"), 0);
  // No frame is stepped before the checks, so the popup and its picture must be gone when
  // dismiss() returns.
  wait->dismiss();
  EXPECT_EQ(logCount("popup_auto::~popup_auto()"), 1);
  EXPECT_EQ(h().findByPicture("img/popup/popup_2.png"), nullptr);
}

TEST_F(PopupTest, PrizePictureByAwardAndLanguage) {
  struct Row {
    int award, language;
    const char* picture;
  };
  // Awards 11 and 99 fall back to 3, while 1, 7 and 10 keep their own pictures, so 10 is still
  // accepted. Language 4 falls back to 0.
  for (const Row& r : {Row{11, 0, "img/award/Award3_0.png"}, Row{99, 1, "img/award/Award3_1.png"},
                       Row{10, 0, "img/award/Award10_0.png"}, Row{3, 0, "img/award/Award3_0.png"},
                       Row{1, 1, "img/award/Award1_1.png"}, Row{7, 4, "img/award/Award7_0.png"}}) {
    EXPECT_EQ(popup_prize::pictureFor(r.award, r.language), r.picture) << r.award;
  }
  // Stored before the popup is created, so that the setting is in place whenever the popup reads
  // it.
  engine::UserDefault::getInstance()->setIntegerForKey("language", 1);
  popup_prize* prize = popup_prize::create();
  prize->award = 42;
  prize->show();
  // Showing the popup also corrects the field: 42 becomes 3, so code that reads the award later
  // agrees with the picture.
  EXPECT_EQ(prize->award, 3);
  EXPECT_NE(h().findByPicture("img/award/Award3_1.png"), nullptr);
  h().tap({10, 10});
}

TEST_F(PopupTest, CapturePictureDropsToTheCentreAndShareKeepsItOpen) {
  // Sharing goes through Java, so a VM must be running before the button is tapped. The recorded
  // calls are cleared to leave only those of this test.
  javatest::startCheckedVm();
  javatest::clearRecordedCalls();
  const std::string shot = coretest::resourceDir() + "img/popup/popup_2.png";
  popup_capture* capture = popup_capture::create();
  capture->imagePath = shot;
  capture->show();
  auto* picture = static_cast<engine::Sprite*>(h().findByPicture(shot));
  ASSERT_NE(picture, nullptr);
  // Read before any frame is stepped: the picture starts at y 818, 50 above the top edge, and
  // already has its final 0.6 scale.
  EXPECT_EQ(picture->getPosition(), engine::Vec2(512, 768 + 50));
  EXPECT_FLOAT_EQ(picture->getScale(), 0.6f);
  h().stepSeconds(0.6);
  EXPECT_EQ(picture->getPosition(), engine::Vec2(512, 384));

  engine::Node* share = h().findByPicture("img/btn/btn_down.png");
  // The button must exist before its centre is worked out for the taps.
  ASSERT_NE(share, nullptr);
  // Drops the sounds made while opening, so the list below holds the two taps alone.
  h().clearAudio();
  h().tap(worldCenter(share));
  // The second tap shows that sharing neither closes the popup nor disables its button: each tap
  // gives one sound and one post with the same path.
  h().tap(worldCenter(share));
  EXPECT_EQ(audio(), (std::vector<std::string>{"playEffect(snd/sfx/pop_small.wav)",
                                               "playEffect(snd/sfx/pop_small.wav)"}));
  EXPECT_THAT(javatest::recordedCalls(),
              ::testing::ElementsAre("postWithImage(" + shot + ")", "postWithImage(" + shot + ")"));
  EXPECT_TRUE(Management::sharedManagement()->popupShown);
  EXPECT_EQ(logCount("popup_capture::~popup_capture()"), 0);
  // A tap away from the button still closes the popup after sharing.
  h().tap({10, 10});
  EXPECT_EQ(logCount("popup_capture::~popup_capture()"), 1);
  EXPECT_FALSE(Management::sharedManagement()->popupShown);
}

TEST_F(PopupTest, NewMascotVoicesArePickedIndependently) {
  std::set<std::string> voices;
  // Forty picks give each of the six voices a good chance to turn up: with equal odds, one given
  // voice is missed with a chance of (5/6)^40, about 0.07 %.
  for (int i = 0; i < 40; ++i) {
    // Cleared in each round, so entry 0 is the voice of this popup and the count of 1 is not
    // spoiled by earlier rounds.
    h().clearAudio();
    popup_getvumbo* p = popup_getvumbo::create();
    p->text = "Oh! New Vumbo is coming!";
    p->show();
    ASSERT_EQ(h().audioCalls().size(), 1u);
    voices.insert(h().audioCalls()[0].args[0]);
    p->dismiss();
  }
  std::set<std::string> all;
  for (int n = 1; n <= 6; ++n) all.insert("snd/voice/vumbo_" + std::to_string(n) + ".mp3");
  // Comparing whole sets catches both a voice that never comes and a file name outside 1 to 6.
  EXPECT_EQ(voices, all);
}

// Every popup with its pictures gone, and then the blank picture gone too: nothing crashes,
// nothing null is hung in the tree, and each still closes the way it should.
class PopupWithoutPictures : public coretest::CoreTest, public ::testing::WithParamInterface<bool> {
 protected:
  static engine::testing::HarnessOptions options(bool withBlank) {
    auto o = defaultOptions();
    // A static with an initialiser call, so the 4 x 4 picture is written once, when the options
    // are first asked for, and shared by later calls.
    static const std::string withBlankDir = [] {
      std::string d = coretest::resourceDir() + "only-blank/";
      coretest::writePicture(d + "img/dummy/blank.png", 4, 4);
      return d;
    }();
    // The resource folder is the only difference between the two runs: one holds just the blank
    // picture, the other does not even have that.
    o.resourceDir = withBlank ? withBlankDir : coretest::resourceDir() + "nothing/";
    return o;
  }
  // GetParam() may be used this early because the framework sets the parameter before it
  // constructs the fixture.
  PopupWithoutPictures() : CoreTest(options(GetParam())) {}
};

TEST_P(PopupWithoutPictures, StillOpenAndClose) {
  // Starts from a scene without children, which the count of 0 after each popup relies on.
  runEmptyScene();
  const bool blank = GetParam();
  std::vector<std::function<PopupFrame*()>> openers = {
      opener<popup_message>([](popup_message* p) { p->setMesasge("?"); }),
      opener<popup_alert>([](popup_alert* p) { p->text = "offline"; }),
      opener<popup_auto>([](popup_auto* p) { p->text = "wait"; }),
      opener<popup_capture>([](popup_capture* p) { p->imagePath = "/no/such/shot.png"; }),
      opener<popup_prize>([](popup_prize* p) { p->award = 5; }),
      opener<popup_getvumbo>([](popup_getvumbo* p) { p->text = "new"; }),
      opener<popup_flag>()};
  for (auto& open : openers) {
    PopupFrame* popup = open();
    // Thirty frames let the opening animations run, so actions on missing pictures are exercised
    // too.
    h().step(30);
    h().walk([](engine::Node* n) {
      // An ASSERT inside the lambda leaves only that one visit; the walk and the test go on, and
      // the failure is still recorded.
      for (engine::Node* c : n->getChildren()) ASSERT_NE(c, nullptr);
    });
    if (blank) {
      // With the blank picture available, each popup must show it somewhere in place of what it
      // could not load.
      EXPECT_FALSE(h().findAllByPicture("img/dummy/blank.png").empty());
    }
    // A missing snapshot offers nothing to share.
    EXPECT_EQ(h().findByPicture("img/btn/btn_down.png"), nullptr);
    // Closed from outside even for the kinds that close on a tap, so one path serves all seven.
    popup->dismiss();
    h().step();
    // Each popup must be gone before the next one opens, or its nodes would be mixed into the next
    // round's checks.
    EXPECT_EQ(h().runningScene()->getChildrenCount(), 0u);
  }
  EXPECT_FALSE(Management::sharedManagement()->popupShown);
}

// Gives false and true: false runs without any picture, true with the blank one.
INSTANTIATE_TEST_SUITE_P(BlankOrNothing, PopupWithoutPictures, ::testing::Bool());

}  // namespace
