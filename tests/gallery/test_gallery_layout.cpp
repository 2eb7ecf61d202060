// What a gallery list's tiles and the picture detail view show where they lay out the
// uploader's avatar, on headless screenshots: the face behind the tile's top edge with its eye,
// nose and mouth, and the face in the detail view under the uploader's cover button.

#include <gtest/gtest.h>

#include "GalleryTestSupport.h"
#include "LayoutCheck.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "gallery/cloud_obj_view.h"

namespace {

using engine::Vec2;
using gallerytest::GalleryTest;
using gallerytest::Picture;
using layouttest::shows;

class GalleryLayoutTest : public GalleryTest {
 protected:
  GalleryListScreen* openWithPictures(int count) {
    GalleryListScreen* list = openListOf(GalleryList::Kind::world_cloud);
    std::vector<std::string> documents;
    for (int i = 0; i < count; ++i) {
      Picture p;
      p.filename = "tile" + std::to_string(i) + "_s.png";
      p.userid = "author";
      writeCachedPicture(p.filename);
      documents.push_back(documentOf(p));
    }
    deliver(list, documents, count);
    pumpUntil([&] { return list->loadState == 0; });
    pumpFrames(6);
    return list;
  }
  // The avatar parts share one centre; each shows off its caption: the eye above the centre,
  // the nose and the mouth below it, the face at its lower left.
  void expectAvatarShows(const engine::RenderSurface& screen, engine::Sprite* eye,
                         engine::Sprite* nose, engine::Sprite* mouth, engine::Sprite* face) {
    const Vec2 centre = face->convertToWorldSpace(
        Vec2(face->getContentSize().width / 2, face->getContentSize().height / 2));
    EXPECT_TRUE(shows(screen, eye, centre + Vec2(-35.f, 18.f)));
    EXPECT_TRUE(shows(screen, nose, centre + Vec2(-12.f, -18.f)));
    EXPECT_TRUE(shows(screen, mouth, centre + Vec2(-30.f, -60.f)));
    EXPECT_TRUE(shows(screen, face, centre + Vec2(-63.f, -53.f)));
  }
};

TEST_F(GalleryLayoutTest, EachTileShowsTheWholeAvatarOnItsTopEdge) {
  GalleryListScreen* list = openWithPictures(3);
  auto screen = layouttest::screenshot(h().runningScene());
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    expectAvatarShows(*screen, list->tileEye[i], list->tileNose[i], list->tileMouth[i],
                      list->tileFace[i]);
  }
}

TEST_F(GalleryLayoutTest, TheDetailViewShowsTheUploadersFaceUnderTheCoverButton) {
  GalleryListScreen* list = openWithPictures(1);
  tapTile(list, 0);
  h().stepSeconds(0.6);
  cloud_obj_view* view = h().findFirst<cloud_obj_view>();
  ASSERT_NE(view, nullptr);
  auto screen = layouttest::screenshot(h().runningScene());
  expectAvatarShows(*screen, view->eyeSprite, view->noseSprite, view->mouthSprite,
                    view->faceSprite);
  // The cover button's edge around the face's foot (its menu stands at (100, 20)).
  auto* cover = static_cast<engine::Sprite*>(view->avatarItem->getNormalImage());
  EXPECT_TRUE(shows(*screen, cover, Vec2(100.f - 90.f + 2.f, 60.f)));
  view->dismiss();
}

}  // namespace
