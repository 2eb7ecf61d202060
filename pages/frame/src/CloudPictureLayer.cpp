#include "frame/CloudPictureLayer.h"

#include <json/json.h>

#include <climits>
#include <cstdio>

#include "cloud/CloudObject.h"
#include "cloud/CloudStorageResponse.h"
#include "cloud/CloudUploadResponse.h"
#include "cloud/Query.h"
#include "cloud/QueryBuilder.h"
#include "cloud/StorageService.h"
#include "cloud/UploadService.h"
#include "core/AvatarParts.h"
#include "core/CCDate.h"
#include "core/ScreenParts.h"
#include "core/popup_message.h"
#include "core/popup_prize.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "frame/GalleryList.h"
#include "frame/JsonObject.h"

namespace {

constexpr const char* kFont = "fonts/NotoSans-Regular.ttf";
// The error code with which the look-up in "scrap" says that this device has given the picture no
// heart yet. In step 100 it is the answer that lets the exchange go on, not a failure.
constexpr int kNoHeartRecord = 2608;

std::string deviceId() {
  return engine::UserDefault::getInstance()->getStringForKey("deviceID");
}

// The record as the service holds it now, member by member; a member the fresh copy lacks, or
// holds with another type, keeps the value the list read.
CloudRecord freshRecord(const Json::Value& doc, const CloudRecord& copy) {
  // Starts from the list's copy, so each test below only has to overwrite. The heart count is not
  // taken over here; the caller sets it. The document must already be known to be an object,
  // because JsonCpp throws on a member look-up in an array or a plain value.
  CloudRecord r = copy;
  auto text = [&](const char* key, std::string& into) {
    if (doc[key].isString()) into = doc[key].asString();
  };
  auto number = [&](const char* key, int& into) {
    if (doc[key].isInt()) into = doc[key].asInt();
  };
  text("userid", r.userid);
  text("filename", r.filename);
  text("fileurl", r.fileurl);
  text("week", r.week);
  text("award", r.award);
  number("pageIdx", r.pageIdx);
  number("nation", r.nation);
  number("profile1", r.profile1);
  number("profile2", r.profile2);
  number("profile3", r.profile3);
  number("profile4", r.profile4);
  if (doc["fileDate"].isInt64()) r.fileDate = doc["fileDate"].asInt64();
  return r;
}

}  // namespace

CloudPictureLayer::CloudPictureLayer(Form form) : form_(form) {}

CloudPictureLayer::~CloudPictureLayer() = default;

bool CloudPictureLayer::init() {
  if (!engine::Layer::init()) return false;
  // The token that guarded() watches. A callback made while it is empty counts as expired from the
  // start, so it has to exist before the first request is sent.
  alive_ = std::make_shared<int>(0);
  return true;
}

void CloudPictureLayer::onExit() {
  // Answers still on their way find nothing to act on, and the popups that hold this layer's
  // reference as their creator close with it.
  alive_.reset();
  questions_.closeAll();
  closeWaitPopup();
  engine::Layer::onExit();
}

const char* CloudPictureLayer::className() const {
  return form_ == Form::overlay ? "page_ui_cloud" : "cloud_obj_view";
}

void CloudPictureLayer::setRecord(const CloudRecord& r) {
  filename = r.filename;
  userid = r.userid;
  fileurl = r.fileurl;
  week = r.week;
  award = r.award;
  pageIdx = r.pageIdx;
  heart = r.heart;
  fileDate = r.fileDate;
  nation = r.nation;
  profile1 = r.profile1;
  profile2 = r.profile2;
  profile3 = r.profile3;
  profile4 = r.profile4;
}

// Packs the members back into a record. The heart exchange uses it as the fallback for whatever
// the fresh server copy lacks, so a new record member has to be added here as well as in
// setRecord().
CloudRecord CloudPictureLayer::record() const {
  CloudRecord r;
  r.filename = filename;
  r.userid = userid;
  r.fileurl = fileurl;
  r.week = week;
  r.award = award;
  r.pageIdx = pageIdx;
  r.heart = heart;
  r.fileDate = fileDate;
  r.nation = nation;
  r.profile1 = profile1;
  r.profile2 = profile2;
  r.profile3 = profile3;
  r.profile4 = profile4;
  return r;
}

std::function<void(void*)> CloudPictureLayer::guarded(void (CloudPictureLayer::*handler)(void*)) {
  // The callback holds the token weakly. A strong copy would keep it alive after onExit() dropped
  // it, and the test below would never fail.
  std::weak_ptr<int> alive = alive_;
  return [this, alive, handler](void* answer) {
    // Must run before any member is touched, since the layer may already be destroyed when the
    // answer comes.
    if (alive.expired()) return;
    (this->*handler)(answer);
  };
}

// --- labels and the award button -------------------------------------------------------------

engine::Label* CloudPictureLayer::addDateLabel(int z) {
  const std::string text = CloudRecord::dateText(fileDate);
  engine::Label* label = engine::Label::createWithTTF(text, kFont, 40);
  label->setTextColor(engine::Color4B(255, 255, 255, 255));
  // Anchored at the left middle, so a longer text grows to the right from a fixed start. When
  // dateText() gives no text the label is still made, just empty, and the caller gets a label to
  // hide or show.
  label->setAnchorPoint(engine::Vec2(0.f, 0.5f));
  label->setPosition(visibleSize.width - 440.f, 58.f);
  label->enableOutline(engine::Color4B(0, 0, 0, 255), 3);
  addChild(label, z);
  return label;
}

engine::Label* CloudPictureLayer::addHeartLabel(int z) {
  engine::Label* label = engine::Label::createWithTTF(std::to_string(heart), kFont, 60);
  label->setTextColor(engine::Color4B(255, 255, 255, 255));
  label->setAnchorPoint(engine::Vec2(0.f, 0.5f));
  label->setPosition(290.f, 60.f);
  label->enableOutline(engine::Color4B(0, 0, 0, 255), 3);
  addChild(label, z);
  return label;
}

engine::MenuItemImage* CloudPictureLayer::addAwardButton() {
  // The number is reduced to one that has a button picture: award "2" loads prize1_2.png, "12"
  // loads prize1_3.png, and "0" gives no button and a null return.
  const int n = CloudRecord::awardNumber(award);
  engine::log("awradresult [%d]", n);
  if (n <= 0) return nullptr;
  return ScreenParts::addButton(
      this, "img/award/prize1_" + std::to_string(n) + ".png",
      [this](engine::Ref* s) { callbackAwardPop(s); },
      engine::Vec2(200.f, visibleSize.height - 95.f), 12);
}

void CloudPictureLayer::addAvatar(engine::Sprite*& eye, engine::Sprite*& nose,
                                  engine::Sprite*& mouth, engine::Sprite*& face) {
  using Part = AvatarParts::Part;
  // The parts share one position and are told apart by picture alone; eye, nose and mouth lie at z
  // 10 above the face at 9. A part whose sprite can't be made leaves the caller's pointer null.
  auto part = [this](Part p, int number, int z) -> engine::Sprite* {
    engine::Sprite* sprite = AvatarParts::spriteWithFrameOrBlank(AvatarParts::frameName(p, number));
    if (!sprite) return nullptr;
    sprite->setPosition(engine::Vec2(100.f, 110.f));
    addChild(sprite, z);
    return sprite;
  };
  eye = part(Part::eye, profile1, 10);
  nose = part(Part::nose, profile2, 10);
  mouth = part(Part::mouth, profile3, 10);
  face = part(Part::face, profile4, 9);
}

void CloudPictureLayer::callbackAwardPop(engine::Ref*) {
  ScreenParts::playPop();
  popup_prize* prize = popup_prize::create();
  if (!prize) return;
  // The popup gets the number as stored, not the one reduced for the button: award "12" is drawn
  // with button picture 3 but passes 12 on.
  prize->award = CloudRecord::leadingNumber(award);
  prize->show();
}

// --- wait popup and failures ------------------------------------------------------------------

void CloudPictureLayer::showWaitPopup() {
  waitPopup = wait_.show();
}

// The holder and the plain pointer are cleared together, because startHeart() reads waitPopup to
// decide whether a wait popup is already up.
void CloudPictureLayer::closeWaitPopup() {
  wait_.close();
  waitPopup = nullptr;
}

void CloudPictureLayer::printFailure(const CloudResponse& r, bool spaced) {
  // The flag only chooses between two log layouts, with or without a blank before the colon; the
  // HTTP line is the same in both. Both formats of a pair take the same argument type and have to
  // stay that way.
  std::printf(spaced ? "\nerrordetails :%s" : "\nerrordetails:%s", r.errorDetails.c_str());
  std::printf(spaced ? "\nerrorMessage :%s" : "\nerrorMessage:%s", r.errorMessage.c_str());
  std::printf(spaced ? "\nappErrorCode :%d" : "\nappErrorCode:%d", r.appErrorCode);
  std::printf("\nhttpErrorCode:%d", r.httpErrorCode);
  std::fflush(stdout);
}

// --- the heart exchange -----------------------------------------------------------------------

bool CloudPictureLayer::startHeart() {
  // The look-up is built from both texts, and the query builder refuses a blank one.
  if (filename.empty() || deviceId().empty()) {
    engine::log("%s::callbackHeart: no file name or device id to look up", className());
    return false;
  }
  alreadyGive = true;
  getHeartGiveData();
  isPopup = true;
  if (!waitPopup) showWaitPopup();
  ScreenParts::playPop();
  return true;
}

void CloudPictureLayer::getHeartGiveData() {
  // Step 100 asks whether "scrap" already holds a record with both this device's id and this file
  // name. Here a successful answer means the heart was given before, and kNoHeartRecord means it
  // may be given now.
  heartStep = 100;
  if (form_ == Form::detailView) engine::log("filename [%s]", filename.c_str());
  StorageService* storage = StorageService::getInstance();
  if (!storage) {
    engine::log("%s: no storage service", className());
    endHeart();
    return;
  }
  // The compound query is built from the raw pointers of the other two. All three live until the
  // request call has returned, and being declared last, the compound is destroyed first.
  std::unique_ptr<Query> device(QueryBuilder::BuildQuery("voteid", deviceId().c_str(), "$eq"));
  std::unique_ptr<Query> picture(QueryBuilder::BuildQuery("filename", filename.c_str(), "$eq"));
  std::unique_ptr<Query> both(QueryBuilder::CompoundOperator(device.get(), "$and", picture.get()));
  storage->FindDocumentByQuery("page", "scrap", both.get(),
                               guarded(&CloudPictureLayer::onStorageRequestCompletedHeart));
}

void CloudPictureLayer::findJsonDocumentObj() {
  // Step 1 reads the picture's current record, so that the new count is built on the server's
  // number and not on the one the list read earlier.
  heartStep = 1;
  StorageService* storage = StorageService::getInstance();
  if (!storage) {
    endHeart();
    return;
  }
  storage->FindDocumentByKeyValue("page", "obj", "filename", filename.c_str(),
                                  guarded(&CloudPictureLayer::onStorageRequestCompletedHeart));
}

// Handles the answers of all four requests. heartStep names the request now open and runs 100, 1,
// 2, 3 and then 0: look up an earlier heart, read the record, write it back with one more heart,
// store this device's heart. Each step is set before its request goes out, so that the answer
// finds the right case.
void CloudPictureLayer::onStorageRequestCompletedHeart(void* answer) {
  auto* response = static_cast<CloudStorageResponse*>(answer);
  if (!response) return;
  if (!response->isSuccess) {
    // The code counts only in step 100; the same code from a later request is a real failure and
    // ends the exchange.
    if (heartStep == 100 && response->appErrorCode == kNoHeartRecord) {
      engine::log("cloud_obj_view [%d]", response->appErrorCode);
      findJsonDocumentObj();
      return;
    }
    printFailure(*response, false);
    endHeart();
    return;
  }
  switch (heartStep) {
    case 100:
      engine::log("%s::onStorageRequestCompleted status ==100", className());
      // This device's heart is already stored, so the exchange stops with the button spent and the
      // picture's count unchanged.
      alreadyGive = true;
      endHeart();
      return;
    case 1: {
      engine::log("%s::onStorageRequestCompleted status ==1", className());
      // Moved on before the write is sent from setUserDataJsonfromServer(), whose answer must
      // arrive in case 2.
      heartStep = 2;
      const JSONDocument* first = nullptr;
      std::size_t documents = 0;
      for (const CloudStorage& item : response->storageItems) {
        for (const JSONDocument& doc : item.jsonDocs) {
          if (!first) first = &doc;
          ++documents;
        }
      }
      if (!first) {
        // The picture went between the look-up and the read: nothing to count the heart on.
        engine::log("%s: the picture has no record any more", className());
        endHeart();
        return;
      }
      // One record per file name: the write replaces every match, so it is sent once.
      if (documents > 1) engine::log("%s: %zu records of one picture", className(), documents);
      setUserDataJsonfromServer(first->getJsonDoc());
      return;
    }
    case 2:
      engine::log("%s::onStorageRequestCompleted status == 2", className());
      // The picture's new count is stored by now; step 3 covers the device's own heart record. The
      // reward waits for that answer too.
      heartStep = 3;
      setHeartGiveData();
      return;
    case 3:
      engine::log("%s::onStorageRequestCompleted status == 3", className());
      finishHeart();
      return;
    default:
      return;  // a late answer after the exchange ended
  }
}

void CloudPictureLayer::setUserDataJsonfromServer(std::string documentText) {
  engine::log("%s::setUserDataJsonfromServer", className());
  Json::Value doc;
  if (!parseJsonObject(documentText, doc)) {
    engine::log("json parse open failed");
    engine::log("%s: the record is not written back", className());
    endHeart();
    return;
  }
  if (!doc["heart"].isInt()) {
    // Written back without a count it would read one heart, whatever the picture had.
    engine::log("%s: the record has no heart count; it is not written back", className());
    endHeart();
    return;
  }
  currentHeart = doc["heart"].asInt();
  engine::log("currentHeart = [%d]", currentHeart);
  // The record as it is now, so that a member changed since the list read it (an award) stays.
  written_ = freshRecord(doc, record());
  written_.heart = currentHeart == INT_MAX ? INT_MAX : currentHeart + 1;
  insertJsonDocumentObj();
}

void CloudPictureLayer::insertJsonDocumentObj() {
  const CloudRecord& r = written_;
  // The member takes the new count here, while the label, the list tile and the points wait for
  // finishHeart().
  heart = r.heart;
  // Every record member is set, since the write replaces the stored record and one left out would
  // be lost. The object belongs to this method and is deleted on both paths, with or without a
  // storage service.
  auto* object = new CloudObject();
  object->setObject("userid", r.userid);
  object->setObject("filename", r.filename);
  object->setObject("pageIdx", r.pageIdx);
  object->setObject("fileDate", r.fileDate);
  auto profiles = [&] {
    object->setObject("profile1", r.profile1);
    object->setObject("profile2", r.profile2);
    object->setObject("profile3", r.profile3);
    object->setObject("profile4", r.profile4);
    object->setObject("week", r.week);
  };
  if (form_ == Form::overlay) {
    profiles();
    object->setObject("heart", r.heart);
    object->setObject("nation", r.nation);
  } else {
    object->setObject("heart", r.heart);
    object->setObject("nation", r.nation);
    profiles();
  }
  object->setObject("fileurl", r.fileurl);
  object->setObject("award", r.award);
  StorageService* storage = StorageService::getInstance();
  if (storage) {
    storage->SaveOrUpdateDocumentByKeyValue(
        "page", "obj", "filename", filename.c_str(), object,
        guarded(&CloudPictureLayer::onStorageRequestCompletedHeart));
  }
  delete object;
  if (!storage) endHeart();
}

void CloudPictureLayer::setHeartGiveData() {
  const CloudRecord& r = written_;
  auto* object = new CloudObject();
  object->setObject("filename", r.filename);
  object->setObject("userid", r.userid);
  object->setObject("pageIdx", r.pageIdx);
  object->setObject("fileDate", r.fileDate);
  // The device id, together with the file name, is the pair that getHeartGiveData() looks for, so
  // this record is what makes a later attempt end in step 100. userid remains the one from the
  // picture's record.
  object->setObject("voteid", deviceId());
  object->setObject("profile1", r.profile1);
  object->setObject("profile2", r.profile2);
  object->setObject("profile3", r.profile3);
  object->setObject("profile4", r.profile4);
  object->setObject("week", r.week);
  object->setObject("award", r.award);
  object->setObject("heart", r.heart);
  object->setObject("nation", r.nation);
  object->setObject("fileurl", r.fileurl);
  StorageService* storage = StorageService::getInstance();
  if (storage) {
    storage->InsertJsonDocument("page", "scrap", object,
                                guarded(&CloudPictureLayer::onStorageRequestCompletedHeart));
  }
  delete object;
  if (!storage) endHeart();
}

void CloudPictureLayer::finishHeart() {
  // Zero matches no case in the handler, so an answer that still arrives is ignored.
  heartStep = 0;
  afterHeartGiven();
  if (heartLabel) heartLabel->setString(std::to_string(heart));
  isPopup = false;
  alreadyGive = true;
  // Only the list that opened the picture shows the new count; the lists under the uploader's
  // list take no taps while it is up, so a picture opened then came from it.
  using Kind = GalleryList::Kind;
  // The uploader's list is asked first because it lies on top of the others; the world and award
  // lists count only when it is not live.
  GalleryList* opener = GalleryList::live(Kind::user_cloud);
  if (!opener) opener = GalleryList::live(Kind::world_cloud);
  if (!opener) opener = GalleryList::live(Kind::award_cloud);
  if (opener) opener->resetHeart(tileIndex, heart);
  if (waitPopup && form_ == Form::overlay) engine::log("_popup_auto != NULL");
  closeWaitPopup();
  engine::UserDefault* settings = engine::UserDefault::getInstance();
  // A completed exchange earns 10 points, so 30 becomes 40; one that ends in endHeart() earns
  // none. The flush writes them out at once.
  settings->setIntegerForKey("point", settings->getIntegerForKey("point") + 10);
  settings->flush();
}

// Ends an exchange that stopped early, after a failure or because the heart was given before.
// Label, list tile and points stay as they were.
void CloudPictureLayer::endHeart() {
  closeWaitPopup();
  isPopup = false;
}

// --- deleting an own picture -------------------------------------------------------------------

std::string CloudPictureLayer::deleteQuestion(bool detailView, int language) {
  // Languages 1 to 3 read the same in both forms. Language 4 has its own text only in the detail
  // view; in the overlay it leaves the switch and gets the longer English question, like every
  // other number.
  switch (language) {
    case 1:
      return "정말로 삭제 하시겠습니까?";
    case 2:
      return "确定要删除吗?";
    case 3:
      return "確定要刪除嗎?";
    case 4:
      if (detailView) return "Bist du sicher?";
      break;
    default:
      break;
  }
  return detailView ? "Are you sure?" : "Are you sure want to Delete?";
}

void CloudPictureLayer::callbackDelete(engine::Ref*) {
  // One question and one delete at a time: a second tap would send the delete twice.
  if (asking_ || deleting_) return;
  ScreenParts::playPop();
  if (form_ == Form::detailView) isPopup = true;
  popup_message* question = popup_message::create();
  if (!question) {
    if (form_ == Form::detailView) isPopup = false;
    return;
  }
  // Set only once the popup exists, so a failed create leaves the button usable for another try.
  asking_ = true;
  question->setMesasge(deleteQuestion(
      form_ == Form::detailView, engine::UserDefault::getInstance()->getIntegerForKey("language")));
  question->setDelegate(this);
  // Held so that onExit() can close a question still open; its delegate pointer would otherwise
  // outlive this layer.
  questions_.hold(question);
  question->show();
}

void CloudPictureLayer::popup_message_onClickCancel(popup_message* popup, int) {
  ScreenParts::playPop();
  closeQuestion(popup);
  asking_ = false;
  if (form_ == Form::detailView) isPopup = false;
}

void CloudPictureLayer::popup_message_onClickOk(popup_message* popup, int) {
  ScreenParts::playPop();
  closeQuestion(popup);
  asking_ = false;
  // deleteData() sets deleting_ within this same call, so no tap can fall between the two flags
  // and open a second question.
  deleteData();
}

void CloudPictureLayer::closeQuestion(popup_message* popup) {
  // A popup that questions_ does not hold is dismissed directly, so the answered question closes
  // either way; null is ignored.
  if (popup && !questions_.close(popup)) popup->dismiss();
}

void CloudPictureLayer::deleteData() {
  engine::log("cloud_obj_view::deleteData()");
  deleting_ = true;
  showWaitPopup();
  StorageService* storage = StorageService::getInstance();
  if (!storage) {
    endDelete();
    return;
  }
  storage->DeleteDocumentsByKeyValue("page", "obj", "filename", filename.c_str(),
                                     guarded(&CloudPictureLayer::onStorageRequestCompletedDelete));
}

void CloudPictureLayer::onStorageRequestCompletedDelete(void* answer) {
  auto* response = static_cast<CloudStorageResponse*>(answer);
  if (!response) return;
  if (!response->isSuccess) {
    printFailure(*response, false);
    endDelete();
    return;
  }
  engine::log("delete complete");
  // The file is removed only after the service has confirmed that the record is gone.
  deleteFile();
}

void CloudPictureLayer::deleteFile() {
  if (form_ == Form::overlay) engine::log("page_ui_cloud::deleteFile");
  UploadService* upload = UploadService::getInstance();
  if (!upload) {
    endDelete();
    return;
  }
  upload->RemoveFileByName(filename.c_str(), guarded(&CloudPictureLayer::ondeleteRequestCompleted));
}

void CloudPictureLayer::ondeleteRequestCompleted(void* answer) {
  auto* response = static_cast<CloudUploadResponse*>(answer);
  if (!response) return;
  if (!response->isSuccess) {
    if (form_ == Form::overlay) engine::log("draw_main::onUploadRequest error");
    printFailure(*response, true);
    endDelete();
    return;
  }
  engine::log("cloud_obj_view::ondeleteRequestCompleted");
  closeWaitPopup();
  deleting_ = false;
  if (form_ == Form::detailView) isPopup = false;
  // This is the list's own deleteFile(), which takes the tile number; the method of the same name
  // in this class sends the service request. Without a live own-pictures list there is no tile to
  // remove.
  if (GalleryList* own = GalleryList::live(GalleryList::Kind::my_cloud)) own->deleteFile(tileIndex);
  // The form's own follow-up comes last, when the popup is closed, the flags are cleared and the
  // list is up to date.
  afterDelete();
}

// Clearing deleting_ lets the trash button ask again after a failed delete.
void CloudPictureLayer::endDelete() {
  closeWaitPopup();
  isPopup = false;
  deleting_ = false;
}
