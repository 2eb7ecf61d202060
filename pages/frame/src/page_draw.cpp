/*
 * Runs the drawing page: finger moves are stamped into a square canvas, and the save tab appears
 * once enough stamps are down. callsave then starts a chain: write the full picture, scale it to a
 * thumbnail, rename both files, upload the thumbnail and store its record when online, and go on
 * to the next scene. A step that fails joins the chain's local way out through saveData or is only
 * logged, so the child still moves on. Answers that arrive after onExit are dropped by means of
 * the alive_ token.
 */
#include "frame/page_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cloud/CloudObject.h"
#include "cloud/CloudStorageResponse.h"
#include "cloud/CloudUploadResponse.h"
#include "cloud/FileType.h"
#include "cloud/StorageService.h"
#include "cloud/UploadService.h"
#include "core/CCDate.h"
#include "core/LoadingScene.h"
#include "core/Management.h"
#include "core/ScreenRoute.h"
#include "core/SharedTables.h"
#include "core/popup_auto.h"
#include "core/popup_message.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/Touch.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "frame/StoryPageRoute.h"
#include "frame/btn_save.h"
#include "frame/page_list.h"
#include "frame/popup_tool.h"

namespace {

constexpr const char* kPopSound = "snd/sfx/pop_small.wav";
constexpr const char* kBrushPicture = "img/brush/brush_1.png";
constexpr const char* kTempFull = "temp.png";
constexpr const char* kTempThumb = "temp_s.png";
constexpr uint8_t kStampOpacity = 200;
constexpr float kThumbDelay = 1.2f;
constexpr float kMoveDelay = 0.5f;

// The page that was initialised last, not owned here. A page clears the pointer only while it
// still names that page, so an old page's teardown leaves a newer page's entry alone.
page_draw* s_shared = nullptr;

void playPop() {
  engine::AudioEngine::getInstance()->playEffect(kPopSound);
}

// Ends in a slash, so a file name can be appended directly.
std::string myFolder() {
  return engine::FileUtils::getInstance()->getWritablePath() + "my/";
}

// Pads to a fixed width, 7 giving "07", so the date and time fields in a picture's name keep their
// places. The buffer holds any int.
std::string twoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// The setting is a number: 1 Korean, 2 simplified Chinese, 3 traditional Chinese, 4 German. Every
// other value, 0 included, falls to English.
const char* leaveQuestion(int language) {
  switch (language) {
    case 1:
      return "그만 둘까요? 그리던 그림은 삭제됩니다.";
    case 2:
      return "确定要停止吗？之前所画的画会被删除掉.";
    case 3:
      return "確定要停止嗎？之前所畫的圖畫會被刪除掉.";
    case 4:
      return "Bist du sicher?\nDie Zeichnung wird gelöscht werden.";
    default:
      return "Are you sure? Drawing will be deleted.";
  }
}

engine::Sprite* addPiece(engine::Node* parent, const char* picture, const engine::Vec2& at,
                         float scale, int z, bool visible) {
  engine::Sprite* sprite = engine::Sprite::create(picture);
  // With no sprite the caller gets null and the page opens without that piece, which is why the
  // button members are tested before each use.
  if (!sprite) return nullptr;
  sprite->setPosition(at);
  sprite->setScale(scale);
  sprite->setVisible(visible);
  parent->addChild(sprite, z);
  return sprite;
}

}  // namespace

page_draw* page_draw::create() {
  return engine::createAutoreleased<page_draw>();
}

page_draw* page_draw::sharedpage_draw() {
  return s_shared;
}

page_draw::page_draw() = default;

page_draw::~page_draw() {
  engine::log("page_draw::~page_draw()");
  // Needed for a page that is destroyed without going through onExit; after onExit the list is
  // already empty.
  clearStamps();
  if (s_shared == this) s_shared = nullptr;
}

bool page_draw::init() {
  if (!engine::Layer::init()) return false;
  s_shared = this;
  // The number in it means nothing; its lifetime does. Callbacks keep a weak_ptr to it and give up
  // once onExit has reset it, before they touch the page.
  alive_ = std::make_shared<int>(0);
  // The page starts locked: while this is false, strokes, tool taps and callsave are all ignored.
  isDrawEnabled = false;
  visibleSize = engine::Director::getInstance()->getVisibleSize();
  _popup_auto = nullptr;
  brushColor = 1;
  isEraser = 0;
  brushSize = 1;
  // Counts the stamps of the page's whole life. It is not set back when a stroke ends or something
  // is erased.
  stampCount = 0;
  createBG();

  const float W = visibleSize.width;
  const float H = visibleSize.height;
  engine::MenuItemImage* back = engine::MenuItemImage::create(
      "img/btn/btn_back.png", "img/btn/btn_back.png", [this](engine::Ref* s) { callBackHome(s); });
  if (back) {
    engine::Menu* menu = engine::Menu::createWithItem(back);
    menu->setPosition(engine::Vec2(W / 2 - 450.f, H - 53.f));
    addChild(menu, 12);
  }
  return true;
}

void page_draw::createBG() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  const engine::Vec2 centre(W / 2, H / 2);
  addPiece(this, "img/draw/draw_bg.png", centre, 1.f, 2, true);

  // The canvas is as wide as the screen is high and sits in the middle, so screen x and canvas x
  // differ by half the leftover width; onTouchesMoved subtracts it.
  const int side = static_cast<int>(H);
  canvas = engine::RenderTexture::create(side, side, engine::RenderTexture::Format::RGBA8888);
  // Without a canvas the page still opens, but onTouchesMoved then ignores strokes and callsave
  // writes no full picture.
  if (canvas) {
    canvas->setPosition(centre);
    addChild(canvas, 100);
  }
  const engine::Vec2 brushAt(W / 2 - 450.f, H / 2 + 120.f);
  const engine::Vec2 eraserAt(W / 2 - 450.f, H / 2 - 120.f);
  brushButton = addPiece(this, "img/draw/btn_brush.png", brushAt, 0.95f, 10, true);
  brushHighlight = addPiece(this, "img/draw/btn_bg.png", brushAt, 1.f, 9, true);
  eraserButton = addPiece(this, "img/draw/btn_eraser.png", eraserAt, 0.95f, 10, true);
  eraserHighlight = addPiece(this, "img/draw/btn_bg.png", eraserAt, 1.f, 9, false);
  saveTab = btn_save::gameWithName("img/btn/btn_v.png");
  if (saveTab) {
    saveTab->setPosition(engine::Vec2(W / 2 + 447.f, H + 120.f));
    // Stays hidden until onTouchesMoved has laid more than kStampsBeforeSave stamps.
    saveTab->setVisible(false);
    addChild(saveTab, 10);
  }

  engine::FileUtils* files = engine::FileUtils::getInstance();
  const std::string folder = files->getWritablePath() + "my";
  if (files->isDirectoryExist(folder)) {
    engine::log("page_draw::createBG() picture folder exists");
  } else {
    // Both pictures of a save go into this folder, so it is made before the first save can start.
    files->createDirectory(folder);
  }
  // A leftover full picture must go: showImage takes whatever lies under this name, so if the new
  // save failed it would turn an older drawing into the thumbnail.
  if (files->isFileExist(myFolder() + kTempFull)) {
    engine::log("delete temp.png");
    files->removeFile(myFolder() + kTempFull);
  }
  // A thumbnail whose rename failed is the drawing that the story pages show; it stays.
  if (files->isFileExist(myFolder() + kTempThumb) &&
      Management::sharedManagement()->albumFileName != kTempThumb) {
    engine::log("delete temp_s.png");
    files->removeFile(myFolder() + kTempThumb);
  }
}

void page_draw::onEnter() {
  engine::Layer::onEnter();
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      engine::EventListenerTouchAllAtOnce::createFor(this), this);
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      engine::EventListenerKeyboard::createFor(this), this);
}

// Takes the page apart in a fixed order: first callbacks are cut off, then the popups that refer
// back to the page are closed, then stamps and children go, and the texture cache is emptied last,
// when the page's sprites no longer need it.
void page_draw::onExit() {
  if (s_shared == this) s_shared = nullptr;
  // Answers still on their way find no page any more.
  alive_.reset();
  // The picker and the wait popup hold their creator's reference and would outlive the page.
  if (popup_tool* picker = popup_tool::openPicker()) picker->dismiss();
  dismissWaitPopup();
  questions_.closeAll();
  unscheduleAllCallbacks();
  clearStamps();
  removeAllChildren();
  // These pointers were borrowed from the children just removed, so they are emptied before
  // anything can follow them.
  canvas = nullptr;
  brushButton = brushHighlight = eraserButton = eraserHighlight = nullptr;
  saveTab = nullptr;
  engine::TextureCache::getInstance()->removeAllTextures();
  engine::TextureCache::getInstance()->removeUnusedTextures();
  engine::Layer::onExit();
}

// Gives back the one retain that onTouchesMoved takes for each stamp. Clearing the list makes a
// second call harmless to the counts, as when the destructor follows onExit.
void page_draw::clearStamps() {
  for (engine::Sprite* stamp : stamps) stamp->release();
  stamps.clear();
}

// Can be called at any stage of the save: with no popup open it does nothing, and the pointer is
// emptied after closing, so onExit may repeat what saveData has already done.
void page_draw::dismissWaitPopup() {
  if (!_popup_auto) return;
  waitPopup_.close(_popup_auto);
  _popup_auto = nullptr;
}

void page_draw::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
  if (!isDrawEnabled || touches.empty()) return;
  // Only the first finger counts, here and while drawing.
  const engine::Vec2 at = touches.front()->getLocation();
  if (brushButton && brushButton->getBoundingBox().containsPoint(at)) {
    playPop();
    // The brush button has two roles: while erasing, a tap brings the brush back; while drawing
    // already, a tap opens the picker for the brush.
    if (isEraser == 1) {
      if (brushHighlight) brushHighlight->setVisible(true);
      if (eraserHighlight) eraserHighlight->setVisible(false);
      isEraser = 0;
    } else if (popup_tool* picker = popup_tool::create()) {
      picker->show();
    }
  } else if (eraserButton && eraserButton->getBoundingBox().containsPoint(at) && isEraser == 0) {
    playPop();
    isEraser = 1;
    if (brushHighlight) brushHighlight->setVisible(false);
    if (eraserHighlight) eraserHighlight->setVisible(true);
  }
}

void page_draw::onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event*) {
  // A running action on the page also blocks drawing, and callsave starts one, so no stroke can
  // slip in between saving and leaving. A page shifted vertically would put the stamps in the
  // wrong place.
  if (getNumberOfRunningActions() > 0 || getPositionY() != 0.f || !isDrawEnabled) return;
  if (touches.empty() || !canvas) return;
  const engine::Vec2 cur = touches.front()->getLocation();
  const engine::Vec2 prev = touches.front()->getPreviousLocation();

  canvas->begin();
  const float d = cur.distance(prev);
  // Moves of one unit or less add no stamp, which also keeps d away from zero in the division
  // below.
  if (d > 1.0f) {
    const int n = static_cast<int>(d);
    // The stamps of the previous drawn move are let go only now, so they outlive the begin/end
    // pair that drew them.
    clearStamps();
    // A colour number outside the palette takes the nearest end: 20 becomes 15, and -1 becomes 0.
    const engine::Color3B tint = paletteColors[std::clamp(brushColor, 0, 15)];
    // The eraser keeps one width whatever brush is chosen; a brush of size 1 is drawn at 0.7 and
    // one of size 3 at 2.1.
    const double scale = isEraser == 1 ? 1.0 : brushSize * 0.7;
    // On a 1024 by 768 screen this is 128, so a touch at x 512, the screen's middle, lands at 384,
    // the canvas's middle. The heights agree, so y needs no shift.
    const float shiftX = (visibleSize.width - visibleSize.height) / 2;
    // One cache look-up per move rather than per stamp; every stamp shows that one picture.
    engine::Texture2D* brush = engine::TextureCache::getInstance()->addImage(kBrushPicture);
    for (int j = 0; brush && j < n; ++j) {
      engine::Sprite* stamp = engine::Sprite::createWithTexture(brush);
      if (!stamp) break;
      // Matched by the release in clearStamps; the pointer must stay valid in the list beyond this
      // call.
      stamp->retain();
      stamps.push_back(stamp);
      stamp->setColor(tint);
      stamp->setOpacity(kStampOpacity);
      // The source factor is zero, so the tint has no effect and the stamp's alpha only thins what
      // is there. At opacity 200 of 255, a solid part of the picture leaves about 22 percent, and
      // a second stamp on the same spot about 5.
      if (isEraser == 1) {
        stamp->setBlendFunc(
            engine::BlendFunc{engine::blend::ZERO, engine::blend::ONE_MINUS_SRC_ALPHA});
      }
      // Stamps run backwards from the current point. A move of 10.5 units gives n = 10 and t from
      // 0 to 9/10.5, about 0.86, so the old end point is left out; it was the starting stamp of
      // the previous move if that one drew.
      const float t = static_cast<float>(j) / d;
      stamp->setPosition(cur.x + (prev.x - cur.x) * t - shiftX, cur.y + (prev.y - cur.y) * t);
      stamp->setRotation(static_cast<float>(std::rand() % 360));
      stamp->setScale(static_cast<float>(scale));
      canvas->visit(stamp);
      // Eraser stamps count as well, so rubbing out also brings the save tab nearer.
      ++stampCount;
      if (stampCount > kStampsBeforeSave && saveTab) saveTab->setVisible(true);
    }
  }
  canvas->end();
}

void page_draw::onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) {}

// The key is not looked at: releasing any key asks the same question as the back button.
void page_draw::onKeyReleased(engine::EventKeyboard::KeyCode, engine::Event*) {
  callBackHome(nullptr);
}

void page_draw::callBackHome(engine::Ref*) {
  playPop();
  popup_message* question = popup_message::create();
  if (!question) return;
  question->setMesasge(
      leaveQuestion(engine::UserDefault::getInstance()->getIntegerForKey("language")));
  question->setDelegate(this);
  // The page holds the open question so that onExit can close it together with the page; the
  // answer comes back through the two click handlers below.
  questions_.hold(question);
  question->show();
}

void page_draw::popup_message_onClickOk(popup_message* popup, int) {
  playPop();
  // A popup that questions_ does not hold is dismissed directly, so the answered question closes
  // in either case.
  if (!questions_.close(popup)) popup->dismiss();
  engine::Director::getInstance()->replaceScene(LoadingScene<page_list>::scene());
}

void page_draw::popup_message_onClickCancel(popup_message* popup, int) {
  playPop();
  if (!questions_.close(popup)) popup->dismiss();
}

// --- the save chain -------------------------------------------------------------------------

std::string page_draw::pictureBaseName(const std::string& deviceId,
                                       const engine::CalendarTime& utc) {
  // The id comes from the device; a separator in it must not lead the pictures out of "my/".
  std::string safeId = deviceId;
  std::replace(safeId.begin(), safeId.end(), '/', '_');
  std::replace(safeId.begin(), safeId.end(), '\\', '_');
  // With an id of "ab/c", year 2024, month 3, day 7 and time 9:05:02, the result is
  // "ab_c_240307_090502". The year is not padded, so it takes two digits only from 2010 to 2099.
  return safeId + "_" + std::to_string(utc.year - 2000) + twoDigits(utc.month) +
         twoDigits(utc.mday) + "_" + twoDigits(utc.hour) + twoDigits(utc.min) + twoDigits(utc.sec);
}

// Packs the time into decimal places as year, month, day, hour, minute: year 2024, month 3, day 7,
// 9:05 gives 2403070905. That is beyond a 32-bit int, as is every year from 2022 on, so the
// widening cast must come before the multiplication.
int64_t page_draw::fileDateOf(const engine::CalendarTime& utc) {
  return static_cast<int64_t>(utc.year - 2000) * 100000000 + utc.month * 1000000 +
         utc.mday * 10000 + utc.hour * 100 + utc.min;
}

// Weeks are plain runs of seven days from the first of January, not calendar weeks: day 7 is week
// 1, day 8 week 2, and day 365 week 53. Year 2024 with day 60 gives 202409. Dividing by 7.0 keeps
// the fraction that ceil rounds up.
int page_draw::weekOfYear(int year, int dayOfYear) {
  return year * 100 + static_cast<int>(std::ceil(dayOfYear / 7.0));
}

// Start of the save chain, reached from the save tab. The flag is dropped first, which locks the
// canvas and turns a second call away.
void page_draw::callsave() {
  if (!isDrawEnabled) return;
  isDrawEnabled = false;
  if (canvas)
    canvas->saveToFile(std::string("my/") + kTempFull, engine::RenderTexture::ImageFormat::PNG,
                       true);
  // The full picture is written without a completion to wait for, so a timer leads to the next
  // step.
  runAction(engine::Sequence::create(engine::DelayTime::create(kThumbDelay),
                                     engine::CallFunc::create([this] { showImage(); })));
  char voice[64];
  std::snprintf(voice, sizeof voice, "snd/voice/vumbo_%d.mp3", std::rand() % 6 + 1);
  engine::AudioEngine::getInstance()->playEffect(voice, false, 1.f, 0.f, 1.f);

  engine::UserDefault* settings = engine::UserDefault::getInstance();
  // Counted when a save begins, whether or not the later steps succeed.
  settings->setIntegerForKey("draw", settings->getIntegerForKey("draw") + 1);
  const int64_t now = engine::Clock::getInstance()->now();
  engine::log("-----------------------------------   %ld", static_cast<long>(now));
  settings->setIntegerForKey("lastupdate", static_cast<int>(now));
  settings->flush();
}

engine::RenderTexture* page_draw::createThumbnailTarget() {
  return engine::RenderTexture::create(kThumbSize, kThumbSize);
}

void page_draw::showImage() {
  engine::RenderTexture* thumb = createThumbnailTarget();
  if (!thumb) {
    engine::log("page_draw::showImage() no thumbnail target; moving on without one");
    moveOnWithoutThumbnail();
    return;
  }
  thumb->setPosition(engine::Vec2::ZERO);
  // As a child the target stays alive until its file is written. At depth 1 it lies beneath the
  // background at depth 2, so it is not seen.
  addChild(thumb, 1);

  // The full picture was written without a completion; if it is not there (or does not decode)
  // 1.2 s later there is nothing to scale, and a zero size must not reach the scale factors.
  engine::Sprite* full = engine::Sprite::create(myFolder() + kTempFull);
  if (!full || full->getContentSize().width <= 0.f || full->getContentSize().height <= 0.f) {
    engine::log("page_draw::showImage() my/temp.png cannot be read; moving on without a thumbnail");
    moveOnWithoutThumbnail();
    return;
  }
  thumb->begin();
  // Each axis has its own factor, so the picture fills the square exactly; one twice as wide as
  // kThumbSize gets 0.5. The position below is the square's middle, where the sprite's centre
  // belongs.
  full->setScale(kThumbSize / full->getContentSize().width,
                 kThumbSize / full->getContentSize().height);
  full->setPosition(engine::Vec2(kThumbSize / 2.f, kThumbSize / 2.f));
  thumb->visit(full);
  thumb->end();

  // The lambda's plain this pointer may be stale when the file is done, so the token is tested
  // before it is used.
  std::weak_ptr<int> alive = alive_;
  thumb->saveToFile(std::string("my/") + kTempThumb, engine::RenderTexture::ImageFormat::PNG, true,
                    [this, alive](engine::RenderTexture* target, const std::string& path) {
                      if (alive.expired()) return;
                      onThumbnailSaved(target, path);
                    });
}

void page_draw::moveOnWithoutThumbnail() {
  // The drawing counts as saved and the child still reaches the page, which then shows no
  // drawing rather than an older one.
  thumbFileName.clear();
  thumbPath.clear();
  Management::sharedManagement()->albumFileName.clear();
  // Skips the renaming and the upload, since both work from a thumbnail.
  saveData();
}

// The arguments are not used. Whether a thumbnail really exists comes out in renamePictures, which
// looks for the file itself.
void page_draw::onThumbnailSaved(engine::RenderTexture*, const std::string&) {
  engine::log("page_draw::onThumbnailSaved()");
  saveFileToAlbum();
}

// The result speaks only for the thumbnail; a full picture that could not be renamed does not
// change it. Afterwards thumbFileName is the final name, the temporary name or empty, and the
// caller builds on that.
bool page_draw::renamePictures(const std::string& baseName) {
  engine::FileUtils* files = engine::FileUtils::getInstance();
  const std::string folder = myFolder();
  // Each picture is renamed on its own: one that fails keeps its temporary name and is kept.
  if (!files->renameFile(folder, kTempFull, baseName + ".png")) {
    engine::log("page_draw::saveFileToAlbum() the full picture keeps its temporary name");
  }
  const std::string thumbName = baseName + "_s.png";
  if (files->renameFile(folder, kTempThumb, thumbName)) {
    thumbFileName = thumbName;
    return true;
  }
  if (files->isFileExist(folder + kTempThumb)) {
    engine::log("page_draw::saveFileToAlbum() the thumbnail keeps its temporary name");
    thumbFileName = kTempThumb;
  } else {
    engine::log("page_draw::saveFileToAlbum() no thumbnail was written");
    thumbFileName.clear();
  }
  return false;
}

void page_draw::saveFileToAlbum() {
  // The wait popup stays up through the upload and the record; saveData or
  // onStorageRequestCompleted takes it down.
  _popup_auto = popup_auto::create();
  if (_popup_auto) {
    waitPopup_.hold(_popup_auto);
    _popup_auto->text = randomTipText();
    _popup_auto->show();
  }

  // Read once, so that the file name and fileDate describe the same moment.
  const engine::CalendarTime utc = engine::Clock::getInstance()->utcTime();
  const std::string deviceId = engine::UserDefault::getInstance()->getStringForKey("deviceID");
  const bool named = renamePictures(pictureBaseName(deviceId, utc));

  Management* management = Management::sharedManagement();
  // The story pages build the path of their drawing from this name, so it is set before any way on
  // to them.
  management->albumFileName = thumbFileName;
  fileDate = fileDateOf(utc);
  // With no thumbnail the path stays empty as well, rather than naming the bare folder.
  thumbPath = thumbFileName.empty() ? std::string() : myFolder() + thumbFileName;

  // Only a thumbnail under its final name is uploaded: the record is keyed by the file name,
  // and "temp_s.png" would replace the record of another drawing of that name.
  if (management->isOnline && named) {
    uploadFile(thumbFileName.c_str(), thumbPath);
  } else {
    saveData();
  }
}

void page_draw::uploadFile(const char* name, const std::string& path) {
  UploadService* upload = UploadService::getInstance();
  // With no upload service the save ends locally, and the files in "my/" remain.
  if (!upload) {
    saveData();
    return;
  }
  std::weak_ptr<int> alive = alive_;
  upload->UploadFile(name, path.c_str(), FileType::IMAGE, "file", [this, alive](void* answer) {
    if (alive.expired()) return;
    onUploadRequestCompleted(answer);
  });
}

void page_draw::onUploadRequestCompleted(void* answer) {
  // The untyped answer must come from the upload service; the storage handler casts its own answer
  // to a different type.
  auto* response = static_cast<CloudUploadResponse*>(answer);
  if (!response || !response->isSuccess) {
    saveData();
    return;
  }
  // If several items come back, the last one's address is kept; with none, fileUrl stays as it
  // was.
  for (const CloudUpload& item : response->uploadItems) fileUrl = item.url;
  insertJsonDocumentObj();
}

void page_draw::insertJsonDocumentObj() {
  const CCDate date;
  // yday counts from 0, while weekOfYear expects the first of January to be day 1.
  const int dayOfYear = engine::Clock::getInstance()->localTime(date.time()).yday + 1;
  const int week = weekOfYear(date.year(), dayOfYear);
  engine::log("week_of_year [%d]", week);
  const std::string weekText = std::to_string(week);

  engine::UserDefault* settings = engine::UserDefault::getInstance();
  auto* record = new CloudObject();
  record->setObject("userid", settings->getStringForKey("deviceID"));
  // Must be the same name as the key passed to SaveOrUpdateDocumentByKeyValue below, since the
  // record is found again by this field.
  record->setObject("filename", thumbFileName);
  record->setObject("fileDate", static_cast<std::int64_t>(fileDate));
  record->setObject("heart", 0);
  record->setObject("profile1", settings->getIntegerForKey("profile1"));
  record->setObject("profile2", settings->getIntegerForKey("profile2"));
  record->setObject("profile3", settings->getIntegerForKey("profile3"));
  record->setObject("profile4", settings->getIntegerForKey("profile4"));
  record->setObject("week", weekText);
  record->setObject("pageIdx", Management::sharedManagement()->pageIdx);
  record->setObject("nation", settings->getIntegerForKey("nation"));
  record->setObject("fileurl", fileUrl);
  // Stored as text, as is the week, while heart and the profile fields are numbers; whoever reads
  // the records depends on these types.
  record->setObject("award", "0");

  StorageService* storage = StorageService::getInstance();
  if (!storage) {
    // The record belongs to this function and is freed on both ways out.
    delete record;
    saveData();
    return;
  }
  std::weak_ptr<int> alive = alive_;
  storage->SaveOrUpdateDocumentByKeyValue("page", "obj", "filename", thumbFileName.c_str(), record,
                                          [this, alive](void* answer) {
                                            if (alive.expired()) return;
                                            onStorageRequestCompleted(answer);
                                          });
  // Freed as soon as the call returns, without waiting for the answer, so the callback must not
  // use it.
  delete record;
}

void page_draw::onStorageRequestCompleted(void* answer) {
  auto* response = static_cast<CloudStorageResponse*>(answer);
  // A refused record is only printed. The pictures are already on the device, so the page moves on
  // just as after a success.
  if (response && !response->isSuccess) {
    std::printf("\nerrordetails:%s", response->errorDetails.c_str());
    std::printf("\nerrorMessage:%s", response->errorMessage.c_str());
    std::printf("\nappErrorCode:%d", response->appErrorCode);
    std::printf("\nhttpErrorCode:%d", response->httpErrorCode);
    std::fflush(stdout);
  }
  dismissWaitPopup();
  moveList();
}

// Writes nothing, despite its name: it is the shared local ending of the chain, which closes the
// wait popup and moves on after half a second.
void page_draw::saveData() {
  engine::log("page_draw::saveData()");
  dismissWaitPopup();
  runAction(engine::Sequence::create(engine::DelayTime::create(kMoveDelay),
                                     engine::CallFunc::create([this] { moveList(); })));
}

void page_draw::moveList() {
  engine::log("page_draw::moveList()");
  Management* management = Management::sharedManagement();
  // Page 0 means the drawing was not made for a story page, so the child goes to the my_cloud
  // scene; other numbers lead to their story page through moveNext.
  if (management->pageIdx == 0) {
    if (management->isOnline) engine::log("page_draw::moveList() my_cloud");
    engine::Director::getInstance()->replaceScene(
        ScreenRoute::bridgeScene<ScreenRoute::Target::my_cloud>());
    management->sendAnalysisEvent(0);
    return;
  }
  moveNext();
}

void page_draw::moveNext() {
  const int page = Management::sharedManagement()->pageIdx;
  engine::log("page_draw::moveNext() pageIdx[%d]", page);
  Management::sharedManagement()->sendAnalysisEvent(page);
  // A number without a bridge scene leaves the current scene in place.
  if (engine::Scene* bridge = StoryPageRoute::bridgeScene(page)) {
    engine::Director::getInstance()->replaceScene(bridge);
  }
}
