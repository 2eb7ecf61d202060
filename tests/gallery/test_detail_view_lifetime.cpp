// The picture detail view when it goes while its snapshot is still being written: a finger that
// rests on the avatar button lifts after a second finger has tapped the camera, so the view
// closes before the picture file is done. The completion must find a view that holds no
// pointers to the children it freed (ASan reports any write to them), and it must not show the
// capture popup for a view that is gone.

#include "GalleryTestSupport.h"
#include "core/popup_capture.h"
#include "engine/scene/MenuItemImage.h"
#include "gallery/cloud_obj_view.h"
#include "gallery/user_cloud.h"

namespace {

using engine::Vec2;
using gallerytest::GalleryTest;
using gallerytest::Picture;

class DetailViewLifetimeTest : public GalleryTest {
 protected:
  // The view of another child's free drawing, opened by a tap on tile 0 of the public list and
  // slid into place.
  cloud_obj_view* openOthersPicture() {
    GalleryListScreen* list = openListOf(GalleryList::Kind::world_cloud);
    Picture p;
    p.filename = "resting_s.png";
    p.userid = "author";
    writeCachedPicture(p.filename);
    deliver(list, {documentOf(p)}, 1);
    pumpUntil([&] { return list->loadState == 0; });
    pumpFrames(6);
    tapTile(list, 0);
    h().stepSeconds(0.6);
    return h().findFirst<cloud_obj_view>();
  }
};

TEST_F(DetailViewLifetimeTest, TheAvatarClosingTheViewDuringASnapshotLeavesNothingToWriteTo) {
  cloud_obj_view* view = openOthersPicture();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->avatarItem, nullptr);
  const Vec2 avatar(100.f, 40.f);  // the avatar button's menu stands at (100, 20)
  const Vec2 camera(1024.f - 60.f, 60.f);

  h().touchBegin(0, avatar);  // one finger rests on the avatar
  h().step();
  h().tap(camera, 1);  // a second finger taps the camera: the snapshot is being saved
  ASSERT_FALSE(view->cameraItem->isVisible()) << "the camera hid the controls";
  h().clearLog();
  h().touchEnd(0, avatar);  // the resting finger lifts in the next frame
  h().step();               // the avatar closes the view, then the save's completion comes
  EXPECT_TRUE(h().logContains("Camera save callback"));
  EXPECT_NE(user_cloud::shareduser_cloud(), nullptr) << "the avatar opened the uploader's list";
  EXPECT_EQ(h().findFirst<cloud_obj_view>(), nullptr);
  EXPECT_EQ(h().findFirst<popup_capture>(), nullptr) << "no capture popup for a closed view";
  h().step(3);
  EXPECT_TRUE(h().logContains("cloud_obj_view::~cloud_obj_view()"));
}

TEST_F(DetailViewLifetimeTest, ASnapshotOfAViewThatStaysShowsTheControlsAndThePopup) {
  cloud_obj_view* view = openOthersPicture();
  ASSERT_NE(view, nullptr);
  h().tap(Vec2(1024.f - 60.f, 60.f));
  h().step();
  for (engine::Node* shown :
       {static_cast<engine::Node*>(view->cameraItem), static_cast<engine::Node*>(view->closeItem),
        static_cast<engine::Node*>(view->heartItem), static_cast<engine::Node*>(view->avatarItem)}) {
    EXPECT_TRUE(shown->isVisible());
  }
  EXPECT_NE(h().findFirst<popup_capture>(), nullptr);
  for (popup_capture* popup : h().findAll<popup_capture>()) popup->dismiss();
}

}  // namespace
