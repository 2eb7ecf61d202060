// The avatar editor's random roll, rolled again and again through its button: each roll's fog
// removes itself when it finishes, so the fog never piles up over the face and the editor's
// work per frame stays as it was after the first roll.

#include <gtest/gtest.h>

#include <algorithm>

#include "ScreenTestSupport.h"
#include "engine/widgets/ParticleSystem.h"
#include "screens/profile.h"

namespace screenstest {
namespace {

class ProfileFogTest : public ScreenTest {
 protected:
  int fogs() { return static_cast<int>(h().findAll<engine::ParticleSystem>().size()); }
  int fogParticles() {
    int n = 0;
    for (engine::ParticleSystem* fog : h().findAll<engine::ParticleSystem>())
      n += fog->getParticleCount();
    return n;
  }
};

TEST_F(ProfileFogTest, TwentyRollsInARowLeaveAtMostTheFogsOfTheLastRolls) {
  run(profile::createScene());
  profile* editor = profile::sharedprofile();
  ASSERT_NE(editor, nullptr);
  // The random button's menu stands at (w/2 + 290, h/2 - 220).
  const engine::Vec2 random(512.f + 290.f, 384.f - 220.f);
  int most = 0, mostParticles = 0;
  for (int roll = 0; roll < 20; ++roll) {
    for (int i = 0; i < 200 && editor->isBusy == 1; ++i) {
      h().step();
      most = std::max(most, fogs());
      mostParticles = std::max(mostParticles, fogParticles());
    }
    h().clearAudio();
    h().tap(random);  // the next roll as soon as the editor takes one
    ASSERT_EQ(editor->isBusy, 1) << "roll " << roll;
  }
  // A fog lasts a little over two rolls of 1 s.
  EXPECT_LE(most, 3) << most;
  EXPECT_LE(mostParticles, 3 * 25) << mostParticles;
  h().stepSeconds(3.0);
  EXPECT_EQ(fogs(), 0) << "the last fog has gone";
}

}  // namespace
}  // namespace screenstest
