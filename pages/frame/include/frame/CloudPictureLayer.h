#pragma once
// What the cloud-mode overlay of a story page (page_ui_cloud) and the gallery's picture detail
// view (cloud_obj_view) share: the shown picture's record, its date label, heart count and award
// button, and the two conversations with the cloud service about it, giving the picture a heart
// and deleting an own picture. Each runs one request at a time under a wait popup; an answer that
// comes after the layer has left the stage does nothing, and its popups close with it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/HeldPopups.h"
#include "core/WaitPopup.h"
#include "core/popup_message_Delegate.h"
#include "engine/base/Types.h"
#include "engine/scene/Layer.h"
#include "frame/CloudRecord.h"

namespace engine {
class Label;
class MenuItemImage;
class Ref;
class Sprite;
}  // namespace engine

class CloudResponse;
class popup_auto;

class CloudPictureLayer : public engine::Layer, public popup_message_Delegate {
 public:
  // The shown picture's record, written by the opening list before the content is built.
  std::string filename;
  std::string userid;
  std::string fileurl;
  std::string week;
  std::string award;
  int pageIdx = 0;
  int heart = 0;  // the count shown
  std::int64_t fileDate = 0;
  int nation = 0;
  int profile1 = 0;
  int profile2 = 0;
  int profile3 = 0;
  int profile4 = 0;
  int tileIndex = 0;  // 0 to 8 on the opening list's page

  void setRecord(const CloudRecord& record);
  CloudRecord record() const;

  engine::Size visibleSize;

  // The heart exchange: 100 looking for this device's heart record, 1 reading the picture's
  // record, 2 writing it back, 3 inserting the heart record, 0 idle.
  int heartStep = 0;
  int currentHeart = 0;      // the count read from the service
  bool alreadyGive = false;  // the heart button is spent for this picture
  bool isPopup = false;      // an exchange runs (and in the detail view: a delete)
  popup_auto* waitPopup = nullptr;
  engine::Label* heartLabel = nullptr;
  engine::Label* dateLabel = nullptr;

  void getHeartGiveData();
  void findJsonDocumentObj();
  void setUserDataJsonfromServer(std::string documentText);
  void insertJsonDocumentObj();
  void setHeartGiveData();
  // The one callback of the four heart requests.
  void onStorageRequestCompletedHeart(void* answer);

  // The trash button: asks first; ignored while a question or a delete is under way.
  void callbackDelete(engine::Ref* sender);
  void deleteData();
  void onStorageRequestCompletedDelete(void* answer);
  void deleteFile();
  void ondeleteRequestCompleted(void* answer);
  bool isDeleting() const { return deleting_; }

  void popup_message_onClickOk(popup_message* popup, int index) override;
  void popup_message_onClickCancel(popup_message* popup, int index) override;

  // The award button: the prize popup with the award's number.
  void callbackAwardPop(engine::Ref* sender);

  // The question the trash button asks in the stored "language".
  static std::string deleteQuestion(bool detailView, int language);

 protected:
  enum class Form { overlay, detailView };
  explicit CloudPictureLayer(Form form);
  ~CloudPictureLayer() override;

  bool init() override;
  void onExit() override;

  // After the caller's own refusals: refuses a picture without a file name or a device without
  // an id (the search could not be built), else spends the button, sends the first request
  // under a wait popup and plays the button sound. False when refused.
  bool startHeart();

  // Hooks at the end of a heart given and of a delete done.
  virtual void afterHeartGiven() {}
  virtual void afterDelete() {}

  // "page_ui_cloud" or "cloud_obj_view", for log lines.
  const char* className() const;
  // The date label ("fonts/NotoSans-Regular.ttf" 40, white with a black outline of 3) and the
  // heart count (60), placed at their points and added at `z`.
  engine::Label* addDateLabel(int z);
  engine::Label* addHeartLabel(int z);
  // The award button in its own menu at (200, H - 95), z-order 12, when the award is 1 or more;
  // null otherwise.
  engine::MenuItemImage* addAwardButton();
  // The uploader's face from the record's part numbers, the parts centred on (100, 110), the
  // face under the others; a part without its frame shows the blank picture.
  void addAvatar(engine::Sprite*& eye, engine::Sprite*& nose, engine::Sprite*& mouth,
                 engine::Sprite*& face);

  Form form_;

 private:
  void showWaitPopup();
  void closeWaitPopup();
  // Ends an exchange that cannot go on: popup down, the layer free again.
  void endHeart();
  void endDelete();
  void closeQuestion(popup_message* popup);
  void finishHeart();
  static void printFailure(const CloudResponse& response, bool spaced);
  std::function<void(void*)> guarded(void (CloudPictureLayer::*handler)(void*));

  std::shared_ptr<int> alive_;  // expires when the layer leaves the stage
  WaitPopup wait_;
  HeldPopups questions_;
  CloudRecord written_;  // the record as the heart exchange writes it
  bool asking_ = false;
  bool deleting_ = false;
};
