// Story page 9 over many photos: each scene's particles remove themselves when they have
// finished, so the emitters on the page stay few however long the child keeps taking photos.

#include <algorithm>

#include "StoryPageTest.h"
#include "engine/widgets/ParticleSystem.h"
#include "story_1_9/page_9.h"

namespace {

class Page9EmittersTest : public frametest::StoryPageTest<page_9> {
 protected:
  Page9EmittersTest() : StoryPageTest(9) {}
  int emitters() { return static_cast<int>(h().findAll<engine::ParticleSystem>().size()); }
};

TEST_F(Page9EmittersTest, TwentyPhotosLeaveOnlyTheLatestScenesParticles) {
  page_9* page = open();
  ASSERT_NE(page, nullptr);
  const engine::Vec2 scene(W() / 2.f, H() / 2.f);
  int most = 0;
  for (int photo = 0; photo < 20; ++photo) {
    for (int i = 0; i < 300 && page->isLoading; ++i) {
      h().step();
      most = std::max(most, emitters());
    }
    h().tap(scene);  // the next photo as soon as the page takes touches again
    most = std::max(most, emitters());
  }
  EXPECT_EQ(page->sceneIndex, 5) << "four whole cycles of the five scenes";
  // The last cycle's snow may still fall while the fireworks of scene 5 burst; nothing older.
  EXPECT_LE(most, 5) << most;
  EXPECT_LE(emitters(), 5);
  h().stepSeconds(10.0);
  EXPECT_EQ(emitters(), 0) << "every emitter has ended and left the page";
}

}  // namespace
