/*
 * Plays a random voice clip and pops up a text over a picture on a dimmed screen; a touch that
 * ends closes it through dismiss(). The text has to be set before show(), which builds the label
 * from it. Without the picture the text is not shown either, but the sound and the dimming remain.
 */
#include "core/popup_getvumbo.h"

#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

popup_getvumbo* popup_getvumbo::create() {
  return engine::createRetained<popup_getvumbo>();
}

popup_getvumbo::~popup_getvumbo() {
  engine::log("popup_getvumbo::~popup_getvumbo()");
}

bool popup_getvumbo::init() {
  return PopupFrame::init();
}

void popup_getvumbo::show() {
  engine::log("popup_getvumbo::show()");
  char voice[128];
  // rand() % 6 + 1 picks 1 to 6: a draw of 13 gives clip 2.
  std::snprintf(voice, sizeof voice, "snd/voice/vumbo_%d.mp3", std::rand() % 6 + 1);
  engine::AudioEngine::getInstance()->playEffect(voice, false, 1, 0, 1);

  engine::Size win = engine::Director::getInstance()->getWinSize();
  addChild(darkLayer(180), 1);
  if (engine::Sprite* background = spriteOrBlank("img/popup/popup_2.png")) {
    background->setPosition(win.width / 2, win.height / 2);
    addChild(background, 5);
    engine::Size s = background->getContentSize();
    engine::Label* label = engine::Label::createWithSystemFont(
        text, "Arial", 25, s, engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Shifts the text 90 right and 20 up from the picture's centre.
    label->setPosition(s.width / 2 + 90, s.height / 2 + 20);
    label->setColor(engine::Color3B(102, 102, 102));
    background->addChild(label, 10);
    popIn(background);
  }
  addToCreationScene();
}

void popup_getvumbo::onTouchEnded(engine::Touch*, engine::Event*) {
  dismiss();
}
