#pragma once
// The flag chooser of the avatar editor: a dark panel slides down with a scrollable grid of
// 100 flags; a tap on a flag stores it as "nation" and closes, the close button just closes.

#include <functional>

#include "core/PopupFrame.h"
#include "engine/widgets/ScrollViewDelegate.h"

namespace engine {
class ScrollView;
}

class popup_flag : public PopupFrame, public engine::ScrollViewDelegate {
 public:
  static constexpr int kFlagCount = 100;
  static constexpr int kColumns = 8;
  static constexpr float kContentHeight = 1900.f;

  static popup_flag* create();
  ~popup_flag() override;
  bool init() override;
  void show() override;
  void dismiss() override;

  void callbackclose(engine::Ref* sender);
  void callbackflag(engine::Ref* sender);

  // The scroll view's listener operations; nothing to do here.
  void scrollViewDidScroll(engine::ScrollView* view) override { (void)view; }
  void scrollViewDidZoom(engine::ScrollView* view) override { (void)view; }

  // The live avatar editor's resetNation, installed while the editor is on screen and cleared
  // when it leaves; a chosen flag is handed to it only while it is set.
  static void setEditorResetNation(std::function<void()> resetNation);

  // Where flag n sits in the grid's content, for a window of width w.
  static engine::Vec2 flagPosition(int n, float w);

  engine::Node* getGridContent() const { return content_; }
  engine::ScrollView* getScrollView() const { return scrollView_; }

 private:
  engine::Node* content_ = nullptr;
  engine::ScrollView* scrollView_ = nullptr;
};
