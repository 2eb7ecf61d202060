/*
 * Runs the opening screen as a chain of timed steps and cloud answers: signs the device in,
 * reconciles its stored my-planet values with the cloud record, then shows the title and moves on.
 * The cloud calls return at once, and their completion handlers start the next step. Each handled
 * outcome, failures included, leads to showTitle and from there to movenext, so a device without a
 * connection still gets into the app. The handlers share requestMode, the stored settings and the
 * isOnline flag of Management, which records how the sign-in and sync went. The time stored under
 * "lastupdate" decides which side of the sync wins.
 */
#include "screens/intro.h"

#include <json/json.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "cloud/CloudObject.h"
#include "cloud/CloudResponse.h"
#include "cloud/CloudStorageResponse.h"
#include "cloud/CloudUserResponse.h"
#include "cloud/StorageService.h"
#include "cloud/UserService.h"
#include "core/LoadingScene.h"
#include "core/Management.h"
#include "core/SharedTables.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "frame/JsonObject.h"
#include "screens/index_page.h"
#include "screens/profile.h"

namespace {

// The lookup and the save both use these names, so a record is found again only while they stay
// the same for both.
constexpr const char* kDb = "page";
constexpr const char* kCollection = "myplanet";
constexpr const char* kKey = "userid";
// The service's error code for a key/value lookup that matches nothing.
constexpr int kNoRecord = 2601;

engine::UserDefault* settings() {
  return engine::UserDefault::getInstance();
}

// A record member as a 32-bit int; false when it is missing or not an integer in range, so
// that a damaged member never overwrites a stored value.
bool readInt(const Json::Value& record, const char* key, int& out) {
  // On failure `out` keeps what the caller put there, which is why callers start it at 0. A member
  // "draw" holding the text "12" is refused, as is a number beyond 32 bits.
  if (!record.isObject() || !record.isMember(key)) return false;
  const Json::Value& value = record[key];
  if (!value.isInt()) return false;
  out = value.asInt();
  return true;
}

// The failed answer's details, on standard output as the other cloud screens print them.
void printFailure(const char* firstLineFormat, const CloudResponse& answer) {
  // The format must hold exactly one %s and no other conversion, because the error details are its
  // only argument.
  std::printf(firstLineFormat, answer.errorDetails.c_str());
  std::printf("\nerrorMessage:%s", answer.errorMessage.c_str());
  std::printf("\nappErrorCode:%d", answer.appErrorCode);
  std::printf("\nhttpErrorCode:%d", answer.httpErrorCode);
  // The last line has no newline after it, so without the flush it could stay in the buffer.
  std::fflush(stdout);
}

}  // namespace

intro* intro::create() {
  return engine::createAutoreleased<intro>();
}

engine::Scene* intro::createScene() {
  engine::Scene* scene = engine::Scene::create();
  // The scene is returned even when the layer could not be created; it is then empty.
  if (intro* layer = create()) scene->addChild(layer);
  return scene;
}

intro::~intro() {
  // Dropping the token first turns any cloud answer that arrives later into a no-op, see
  // guarded(). The animation is still held here only if onExit did not run, since onExit releases
  // it and clears the pointer.
  lifeToken_.reset();
  if (mascotAnimate) mascotAnimate->release();
}

bool intro::init() {
  if (!engine::Layer::init()) return false;

  engine::AudioEngine* audio = engine::AudioEngine::getInstance();
  // Music that is already playing goes on undisturbed, at its present volume.
  if (!audio->isBackgroundMusicPlaying()) {
    audio->playBackgroundMusic("snd/bgm/vumbo_intro.mp3", true);
    audio->setBackgroundMusicVolume(0.4f);
  }

  visibleSize = engine::Director::getInstance()->getVisibleSize();
  createBG();
  // The sign-in waits 1.5 s, the same delay after which createBG starts the mascot's animation.
  // With no cloud client the whole screen takes about 4 s: 1.5 s here, 1 s before the title and
  // 1.5 s before leaving.
  runAfter(1.5f, &intro::login);
  return true;
}

void intro::createBG() {
  const float w = visibleSize.width;
  const float h = visibleSize.height;

  // A picture that cannot be loaded leaves its place empty; the sign-in still runs.
  if (engine::Sprite* background = engine::Sprite::create("img/intro/intro_bg.png")) {
    background->setPosition(w / 2, h / 2);
    addChild(background, 0);
  }

  titleSprite = engine::Sprite::create("img/intro/intro_title.png");
  if (titleSprite) {
    titleSprite->setPosition(w / 2, h / 2 + 250);
    // The title is in place from the start but fully transparent; showTitle fades it in.
    titleSprite->setOpacity(0);
    addChild(titleSprite, 1);
  }

  engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
  frames->addSpriteFramesWithFile("img/intro/intro_ani.plist");
  std::vector<engine::SpriteFrame*> aniFrames;
  for (int i = 1; i <= 2; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "intro_ani%d.png", i);
    // A frame missing from the sheet is skipped, so the animation may get fewer than two frames.
    // With both, one cycle lasts 0.4 s.
    if (engine::SpriteFrame* frame = frames->getSpriteFrameByName(name)) aniFrames.push_back(frame);
  }
  engine::Animation* animation = engine::Animation::createWithSpriteFrames(aniFrames, 0.2f);
  animation->setRestoreOriginalFrame(false);
  mascotAnimate = engine::Animate::create(animation);
  // The animation first runs 1.5 s later in playAni, so the layer takes its own reference to keep
  // it alive until then. This retain is paired with one release, in onExit or in the destructor.
  if (mascotAnimate) mascotAnimate->retain();

  mascotSprite = engine::Sprite::create("img/intro/intro_ani1.png");
  if (mascotSprite) {
    mascotSprite->setPosition(w / 2 + 60, h / 2 - 38);
    addChild(mascotSprite, 1);
  }

  int language = settings()->getIntegerForKey("language");
  // Languages 1 to 6 have their own table and any other number, such as 7, falls back to table 0.
  // lrand48() is never negative, so the tip index runs from 0 to 15 and each table needs at least
  // 16 tips.
  const char* const* tips = tipTexts[(language >= 1 && language <= 6) ? language : 0];
  tipLabel = engine::Label::createWithSystemFont(tips[lrand48() % 16], "Arial", 30);
  tipLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  tipLabel->setPosition(w / 2, 70);
  tipLabel->setColor(engine::Color3B(77, 54, 9));
  addChild(tipLabel, 1);

  runAfter(1.5f, &intro::playAni);
}

void intro::playAni() {
  if (mascotSprite && mascotAnimate) {
    mascotSprite->runAction(engine::RepeatForever::create(mascotAnimate));
  }
}

void intro::runAfter(float seconds, void (intro::*step)()) {
  // The delay is an action of this layer, so it does not block, and several delays can run side by
  // side. The step captures a plain `this` because the layer itself runs the action; unlike a
  // cloud answer, it does not go through guarded().
  runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                     engine::CallFunc::create([this, step] { (this->*step)(); })));
}

template <typename Member>
auto intro::guarded(Member member) {
  // Wraps a handler for a cloud call, whose answer may come after the layer is gone. The weak
  // pointer does not keep the layer alive; once the destructor has reset the token, the wrapper
  // returns before it touches `this`.
  return [this, member, alive = std::weak_ptr<int>(lifeToken_)](void* response) {
    if (alive.expired()) return;
    (this->*member)(response);
  };
}

// --- sign-in ---------------------------------------------------------------------------------

void intro::login() {
  RegistUserService();
}

void intro::RegistUserService() {
  // "login" is set only after a login answered 200, so from then on later launches skip the
  // registration and reuse the stored "deviceID".
  if (settings()->getBoolForKey("login")) {
    LoginUserService();
    return;
  }
  engine::log("- - - - - - - - - - - - - - - - - - - - intro::RegistUserService()");
  const std::string deviceId = Management::sharedManagement()->getUUID();
  // The id is stored before the request because LoginUserService reads it back from the settings,
  // not from a parameter.
  settings()->setStringForKey("deviceID", deviceId);
  settings()->flush();
  // Registration and login share one handler, and this value selects its branch. It has to be set
  // before the call, since without a client the handler runs right here.
  requestMode = 0;
  UserService* users = UserService::getInstance();
  if (!users) {
    onUserRequestCompleted(nullptr);
    return;
  }
  // The device id is user name, password and e-mail alike; the service's accounts expect that.
  users->CreateUser(deviceId.c_str(), deviceId.c_str(), deviceId.c_str(),
                    guarded(&intro::onUserRequestCompleted));
}

void intro::LoginUserService() {
  engine::log("- - - - - - - - - - - - - - - - - -intro::LoginUserService()");
  const std::string deviceId = settings()->getStringForKey("deviceID");
  requestMode = 1;
  UserService* users = UserService::getInstance();
  if (!users) {
    onUserRequestCompleted(nullptr);
    return;
  }
  users->Authenticate(deviceId.c_str(), deviceId.c_str(), guarded(&intro::onUserRequestCompleted));
}

// In mode 0 the answer belongs to the registration, in mode 1 to the login. A status of 0 matches
// none of the tested codes, so it ends in the offline branch of either mode.
void intro::onUserRequestCompleted(void* response) {
  // No answer at all (no cloud client) counts as a call that never reached the service.
  const int status = response ? static_cast<CloudUserResponse*>(response)->getCode() : 0;
  Management* management = Management::sharedManagement();

  if (requestMode == 0) {
    if (status == 200) {
      engine::log("onUserRequestCompleted ok");
      // Both 200 and 400 go on to the login, whose own answer then settles isOnline. This call
      // also changes requestMode to 1, so the return below is needed to keep the old status from
      // being read as a login result.
      LoginUserService();
    } else if (status == 400) {
      engine::log("NetworkManagement::onUserRequestCompleted error 400");
      LoginUserService();
    } else {
      engine::log("onUserRequestCompleted error ");
      management->isOnline = false;
      runAfter(1.0f, &intro::showTitle);
    }
    return;
  }

  if (status == 200) {
    engine::log("LOGIN ok");
    management->isOnline = true;
    settings()->setBoolForKey("login", true);
    settings()->flush();
    // showTitle is not scheduled here: the sync that starts now reaches it on its own, and a
    // second call would play the title and change the scene twice.
    findJsonDocumentmyPlanet();
  } else if (status == 404) {
    // The service answered, so the app counts as online; "login" waits for a 200.
    engine::log("LOGIN onUserRequestCompleted error [%d]", status);
    management->isOnline = true;
    findJsonDocumentmyPlanet();
  } else {
    engine::log("LOGIN onUserRequestCompleted error [%d]", status);
    management->isOnline = false;
    runAfter(1.0f, &intro::showTitle);
  }
}

// --- my-planet record sync -------------------------------------------------------------------

void intro::findJsonDocumentmyPlanet() {
  engine::log("- - - - - - - - - - - - - - - - - intro::findJsonDocumentmyPlanet");
  const std::string deviceId = settings()->getStringForKey("deviceID");
  StorageService* storage = StorageService::getInstance();
  if (!storage) {
    // Calling the handler with null takes the same failure path as an unsuccessful answer, so the
    // title still follows.
    onStorageRequestmyPlanetCompleted(nullptr);
    return;
  }
  storage->FindDocumentByKeyValue(kDb, kCollection, kKey, deviceId.c_str(),
                                  guarded(&intro::onStorageRequestmyPlanetCompleted));
}

void intro::onStorageRequestmyPlanetCompleted(void* response) {
  engine::log(
      "- - - - - - - - - - - - - - - - - - - - - - - - -intro::onStorageRequestmyPlanetCompleted");
  auto* answer = static_cast<CloudStorageResponse*>(response);
  if (answer && answer->isSuccess) {
    engine::log(
        "- - - - - - - - - - - - - - - - - - - - - - - - -intro::onStorageRequestmyPlanetCompleted "
        "find");
    // Every save goes by "userid", so there is one record per device; should the store still
    // hold several, the first decides, and the title is reached once either way.
    std::vector<std::string> documents;
    // Documents are gathered across all storage items before any is used, because reconciling
    // inside the loop would start one push or title per document.
    for (const CloudStorage& item : answer->storageItems) {
      std::printf("\n RecordCoun t=   %lf  \n", item.recordCount);
      for (const JSONDocument& document : item.jsonDocs) documents.push_back(document.getJsonDoc());
    }
    std::fflush(stdout);
    if (documents.empty()) {
      // Unlike 2601 this does not say that the record is missing, and creating it would reset
      // the counters of a record that exists; nothing is written and the next launch retries.
      engine::log("intro::onStorageRequestmyPlanetCompleted: no record in the answer");
      Management::sharedManagement()->isOnline = true;
      runAfter(1.0f, &intro::showTitle);
      return;
    }
    if (documents.size() > 1) {
      engine::log("intro::onStorageRequestmyPlanetCompleted: %zu records, using the first",
                  documents.size());
    }
    setPlanetDataJsonfromServer(documents.front());
    return;
  }

  CloudResponse failed{CloudResponse::Callback()};
  // A missing answer is replaced by a blank response, so the printing and the code check below
  // need no null test.
  const CloudResponse& details = answer ? static_cast<const CloudResponse&>(*answer) : failed;
  printFailure("\n onStorageRequestmyPlanetCompleted errordetails:%s", details);
  // This is the only failure that writes a record. Any other one leaves it unknown whether a
  // record exists, so the app goes offline without touching either side.
  if (details.appErrorCode == kNoRecord) {
    engine::log(" - - - - - - - - - - - - - - - - - - - 내별 정보가 없다 아직");
    insertJsonDocumentmyPlanet();
    return;
  }
  Management::sharedManagement()->isOnline = false;
  runAfter(1.0f, &intro::showTitle);
}

void intro::setPlanetDataJsonfromServer(std::string text) {
  Json::Value record;
  // A record that is not a JSON object reads as one without members: its time counts as 0, so
  // a device with local changes repairs it by pushing, and nothing is copied from it.
  if (!parseJsonObject(text, record)) {
    engine::log("json parse open failed");
    record = Json::Value(Json::objectValue);
  }

  // A missing or damaged time leaves 0 here. With local 200, a remote 150 leads to a push, a
  // remote 300 to a copy and a remote 200 to neither.
  int remote = 0;
  readInt(record, "lastupdate", remote);
  engine::log("Last Update : %d", remote);
  const int local = settings()->getIntegerForKey("lastupdate");
  Management* management = Management::sharedManagement();

  // Exactly one of equal, push and copy: the push stamps the local time with the clock, and
  // a clock behind the record must not turn the same reconcile into a copy as well.
  if (local == remote) {
    engine::log(" - - - - - - - - - - - - - - - - Last Update Local ==  Last Update server ");
    management->isOnline = true;
    runAfter(1.0f, &intro::showTitle);
    return;
  }
  if (local > remote) {
    engine::log(" - - - - - - - - - - - - - - - - Last Update Local >  Last Update server ");
    // The push's completion handler brings up the title, so this branch must not schedule it.
    insertJsonDocumentmyPlanetLocaltoServer();
    return;
  }

  engine::log(" - - - - - - - - - - - - - - - - Last Update Local <  Last Update server ");
  // Members are copied one by one, and a missing or damaged one keeps the device's value.
  // "setprofile" is not in the list, so a copy does not change which screen movenext chooses.
  for (const char* key : {"lastupdate", "draw", "sendheart", "profile1", "profile2", "profile3",
                          "profile4", "nation"}) {
    int value = 0;
    if (readInt(record, key, value)) settings()->setIntegerForKey(key, value);
  }
  settings()->flush();
  engine::log(" - - - - - - - - - - - - - - - - - - - draw : %d, send heart : %d",
              settings()->getIntegerForKey("draw"), settings()->getIntegerForKey("sendheart"));
  management->isOnline = true;
  runAfter(1.0f, &intro::showTitle);
}

void intro::saveRecord(int sendheart, int nation, int draw, void (intro::*completed)(void*)) {
  // One clock reading goes into both the settings and the record. After a successful save the two
  // times are equal, and the next launch has nothing to sync until one of them changes.
  const auto now = static_cast<int>(engine::Clock::getInstance()->now());
  engine::log("-----------------------------------   %ld", static_cast<long>(now));
  settings()->setIntegerForKey("lastupdate", now);
  settings()->flush();

  const std::string deviceId = settings()->getStringForKey("deviceID");
  CloudObject record;
  record.setObject("userid", deviceId.c_str());
  record.setObject("sendheart", sendheart);
  record.setObject("profile1", settings()->getIntegerForKey("profile1"));
  record.setObject("profile2", settings()->getIntegerForKey("profile2"));
  record.setObject("profile3", settings()->getIntegerForKey("profile3"));
  record.setObject("profile4", settings()->getIntegerForKey("profile4"));
  record.setObject("nation", nation);
  record.setObject("draw", draw);
  record.setObject("lastupdate", now);

  StorageService* storage = StorageService::getInstance();
  if (!storage) {
    (this->*completed)(nullptr);
    return;
  }
  storage->SaveOrUpdateDocumentByKeyValue(kDb, kCollection, kKey, deviceId.c_str(), &record,
                                          guarded(completed));
}

void intro::insertJsonDocumentmyPlanetLocaltoServer() {
  // The counters and the flag are parameters because a first record starts them differently;
  // saveRecord reads the four profile numbers from the settings in both cases.
  saveRecord(settings()->getIntegerForKey("sendheart"), settings()->getIntegerForKey("nation"),
             settings()->getIntegerForKey("draw"),
             &intro::onStorageRequestmyPlanetCompletedLocaltoServer);
}

void intro::insertJsonDocumentmyPlanet() {
  // A first record starts its counters and flag at 0; the next local change pushes them.
  saveRecord(0, 0, 0, &intro::onStorageRequestmyPlanetCompletedCreate);
}

void intro::onStorageRequestmyPlanetCompletedLocaltoServer(void* response) {
  auto* answer = static_cast<CloudStorageResponse*>(response);
  if (answer && answer->isSuccess) {
    engine::log(
        "- - - - - - - - - - - - isSuccess : onStorageRequestmyPlanetCompletedLocaltoServer");
    // isOnline is already true from the login, and the title comes without the extra second that
    // the other paths wait.
    showTitle();
    return;
  }
  // The details go to standard output; the engine log still shows that the push failed.
  engine::log("intro::onStorageRequestmyPlanetCompletedLocaltoServer failed");
  CloudResponse failed{CloudResponse::Callback()};
  printFailure("\n intro::onStorageRequestmyPlanetCompletedLocaltoServer errordetails:%s",
               answer ? static_cast<const CloudResponse&>(*answer) : failed);
  // The sign-in did succeed, so a failed push leaves the app online. The local time was stamped
  // before the save: with a record still at 100 and a local time of 300, the next launch pushes
  // again.
  Management::sharedManagement()->isOnline = true;
  runAfter(1.0f, &intro::showTitle);
}

void intro::onStorageRequestmyPlanetCompletedCreate(void* response) {
  auto* answer = static_cast<CloudStorageResponse*>(response);
  if (answer && answer->isSuccess) {
    engine::log("- - - - - - - - - - - - isSuccess : onStorageRequestmyPlanetCompletedCreated");
    showTitle();
    return;
  }
  engine::log("intro::onStorageRequestmyPlanetCompletedCreate failed");
  CloudResponse failed{CloudResponse::Callback()};
  printFailure("\n intro::onStorageRequestmyPlanetCompletedCreate errordetails:%s",
               answer ? static_cast<const CloudResponse&>(*answer) : failed);
  // If the record still does not exist, the next launch's lookup gets the no-record code again and
  // repeats the creation.
  Management::sharedManagement()->isOnline = true;
  runAfter(1.0f, &intro::showTitle);
}

// --- title and leaving -----------------------------------------------------------------------

void intro::showTitle() {
  // The sync paths meet here, and one run should come through once, because each call schedules
  // its own movenext. The fade takes 0.5 s of the 1.5 s, so the title stands fully visible for
  // about a second.
  engine::AudioEngine::getInstance()->playEffect("snd/voice/title.mp3", false, 1, 0, 1);
  if (titleSprite) titleSprite->runAction(engine::FadeIn::create(0.5f));
  runAfter(1.5f, &intro::movenext);
}

void intro::movenext() {
  if (mascotSprite) mascotSprite->stopAllActions();
  // Until an avatar was saved, the avatar editor comes first.
  engine::Director* director = engine::Director::getInstance();
  if (settings()->getIntegerForKey("setprofile") != 0) {
    engine::log("intro::movenext() index_page");
    director->replaceScene(LoadingScene<index_page>::scene());
  } else {
    engine::log("intro::movenext() profile");
    director->replaceScene(LoadingScene<profile>::scene());
  }
}

void intro::onExit() {
  if (mascotAnimate) {
    mascotAnimate->release();
    // Clearing the pointer keeps the destructor from releasing the same reference again.
    mascotAnimate = nullptr;
  }
  unscheduleAllCallbacks();
  removeAllChildrenWithCleanup(true);
  // The children were just removed, so these pointers are cleared; showTitle and movenext test the
  // sprites before using them.
  mascotSprite = nullptr;
  titleSprite = nullptr;
  tipLabel = nullptr;
  engine::Layer::onExit();
  // The caches are purged last, after the sprites and the animation have let go of their textures
  // and frames; earlier, those would still count as used and stay in memory.
  engine::TextureCache::getInstance()->removeUnusedTextures();
  engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
}
