#pragma once
// The corner for parents, a page that lies over the home screen: six information pictures in
// the app's language in a tall vertical scroll, four links (store review, the maker's apps, its
// social page and home page) that hand over to the Java activity, and a close button.

#include "engine/base/Types.h"
#include "engine/scene/Layer.h"
#include "engine/widgets/ScrollViewDelegate.h"

namespace engine {
class MenuItemImage;
class Ref;
class ScrollView;
}  // namespace engine

class parents : public engine::Layer, public engine::ScrollViewDelegate {
 public:
  // The scroll's view height, content height and first offset (the top of the content).
  static constexpr float kViewHeight = 645.f;
  static constexpr float kContentHeight = 3872.f;
  static constexpr float kFirstOffset = -3232.f;

  static parents* create();
  ~parents() override;
  void onExit() override;
  bool init() override;
  void scrollViewDidScroll(engine::ScrollView*) override {}
  void scrollViewDidZoom(engine::ScrollView*) override {}

  // The information scroll with its pictures and links: the last step of set-up.
  void createScroll();
  // The links act only while the home screen is busy with this page.
  void callbackReview(engine::Ref* sender);
  void callbackapp(engine::Ref* sender);
  void callbackface(engine::Ref* sender);
  void callbackhome(engine::Ref* sender);
  void callbackClose(engine::Ref* sender);

  // The suffix of the information pictures for an app language number: 1, 7 or 0.
  static int languageSuffix(int language);

  engine::Size visibleSize;
  engine::Layer* infoContainer = nullptr;
  engine::ScrollView* infoScrollView = nullptr;
  engine::MenuItemImage* reviewItem = nullptr;
  engine::MenuItemImage* appsItem = nullptr;

 private:
  // A link whose handler plays the button sound and runs `open` while the home screen is busy.
  void onLink(void (*open)());
};
