#pragma once
// The drawing page: the child paints brush stamps onto a square canvas, erases, picks a brush,
// and saves the drawing into "my/" (uploading it with its record when online) before moving
// on into the chosen story page. A back button and any released key ask before leaving.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/HeldPopups.h"
#include "core/popup_message_Delegate.h"
#include "engine/base/Clock.h"
#include "engine/base/Types.h"
#include "engine/scene/Layer.h"

namespace engine {
class Event;
class RenderTexture;
class Ref;
class Sprite;
class Touch;
}  // namespace engine

class btn_save;
class popup_auto;
class popup_message;

class page_draw : public engine::Layer, public popup_message_Delegate {
 public:
  // Side of the saved thumbnail, in pixels.
  static constexpr int kThumbSize = 300;
  // The save tab shows once more than this many stamps were drawn.
  static constexpr int kStampsBeforeSave = 200;

  static page_draw* create();
  // The live drawing page, or null.
  static page_draw* sharedpage_draw();

  page_draw();
  ~page_draw() override;

  void onEnter() override;
  void onExit() override;
  bool init() override;
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) override;

  void popup_message_onClickOk(popup_message* popup, int index) override;
  void popup_message_onClickCancel(popup_message* popup, int index) override;

  // Builds the background, the canvas, the tool buttons and the hidden save tab, and clears
  // the temporary pictures a previous save may have left.
  void createBG();
  // The back button: asks whether to drop the drawing.
  void callBackHome(engine::Ref* sender);

  // --- the save chain, in order ---
  // Starts a save once: writes the canvas to "my/temp.png" and makes the thumbnail 1.2 s later.
  void callsave();
  // Scales the written canvas into a 300 x 300 thumbnail and writes "my/temp_s.png"; without a
  // target or a readable "my/temp.png" it moves on without a thumbnail.
  void showImage();
  // Completion of the thumbnail write.
  void onThumbnailSaved(engine::RenderTexture* target, const std::string& fullPath);
  // Names the two pictures and uploads the thumbnail, or ends the save when offline.
  void saveFileToAlbum();
  // Ends a save whose thumbnail could not be made: no picture to show or upload.
  void moveOnWithoutThumbnail();
  void uploadFile(const char* name, const std::string& path);
  void onUploadRequestCompleted(void* answer);
  // Writes the picture's record into the document store.
  void insertJsonDocumentObj();
  void onStorageRequestCompleted(void* answer);
  // Ends a save without the cloud: moves on 0.5 s later.
  void saveData();
  void moveList();
  void moveNext();

  // "<device>_<yyMMdd>_<HHmmss>" of a save at `utc`; the pictures add ".png" and "_s.png".
  static std::string pictureBaseName(const std::string& deviceId, const engine::CalendarTime& utc);
  // The digits yyMMddHHmm of `utc` as a number.
  static int64_t fileDateOf(const engine::CalendarTime& utc);
  // Local year x 100 + the week of the year, counting 1 January as day 1 of week 1.
  static int weekOfYear(int year, int dayOfYear);

  engine::Size visibleSize;
  engine::RenderTexture* canvas = nullptr;
  std::vector<engine::Sprite*> stamps;  // retained; the latest move's stamps
  engine::Sprite* brushButton = nullptr;
  engine::Sprite* brushHighlight = nullptr;
  engine::Sprite* eraserButton = nullptr;
  engine::Sprite* eraserHighlight = nullptr;
  btn_save* saveTab = nullptr;
  popup_auto* _popup_auto = nullptr;  // the wait popup of a save under way
  int stampCount = 0;                 // brush and eraser stamps alike
  std::string thumbFileName;
  std::string fileUrl;
  // yyMMddHHmm of the save in UTC; 64 bits, since those digits pass 2^31 from 2022 on.
  int64_t fileDate = 0;
  int brushColor = 1;  // index into paletteColors
  int isEraser = 0;
  int brushSize = 1;  // stamps are scaled by brushSize x 0.7
  bool isDrawEnabled = false;
  std::string thumbPath;

 protected:
  // The thumbnail's render target; null when it cannot be made.
  virtual engine::RenderTexture* createThumbnailTarget();

 private:
  void clearStamps();
  void dismissWaitPopup();
  // Gives each picture its final name on its own; whether the thumbnail got its final name.
  bool renamePictures(const std::string& baseName);

  // Held by this page until it leaves the stage; the cloud answers and the thumbnail write
  // keep a weak copy, so a completion that arrives after the child left does nothing.
  std::shared_ptr<int> alive_;
  // The wait popup and the leave questions still up; they hold their creator's reference and
  // name this page as their listener, so the page closes them when it leaves the stage (a save
  // can end while a question is up).
  HeldPopups waitPopup_;
  HeldPopups questions_;
};
