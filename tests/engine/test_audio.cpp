// The audio recorder: every command in order with its arguments, effect ids, and the music state.

#include <gtest/gtest.h>

#include "PlatformFixture.h"
#include "engine/platform/AudioEngine.h"

namespace engine::test {
namespace {

using AudioTest = PlatformFixture;
using Call = AudioEngine::Call;

// The calls below and the expected list have to stay in the same order, because the whole record
// is compared at once and an extra, missing or swapped entry fails it.
TEST_F(AudioTest, RecordsEveryCommandInOrder) {
  AudioEngine* audio = AudioEngine::getInstance();
  // Effect ids count up from 1, so this test relies on the shared engine starting with a fresh
  // counter.
  unsigned int a = audio->playEffect("snd/sfx/pop_small.wav");
  unsigned int b = audio->playEffect("snd/x.mp3", true, 1.5f, -0.25f, 0.5f);
  audio->stopEffect(a);
  audio->playBackgroundMusic("snd/bgm/main.mp3", true);
  audio->setBackgroundMusicVolume(0.3f);
  audio->pauseBackgroundMusic();
  audio->resumeBackgroundMusic();
  audio->pauseAllEffects();
  audio->resumeAllEffects();
  audio->preloadEffect("p.wav");
  audio->unloadEffect("p.wav");
  audio->setEffectsVolume(0.8f);
  audio->stopAllEffects();
  audio->stopBackgroundMusic();
  EXPECT_EQ(a, 1u);
  EXPECT_EQ(b, 2u);
  // Arguments are recorded as text with the defaults filled in: playEffect with only a file
  // records not looped, then 1, 0 and 1, and stopBackgroundMusic() records "false". Floats appear
  // in short form, so 0.3f is "0.3".
  const std::vector<Call> expected = {
      {"playEffect", {"snd/sfx/pop_small.wav", "false", "1", "0", "1"}},
      {"playEffect", {"snd/x.mp3", "true", "1.5", "-0.25", "0.5"}},
      {"stopEffect", {"1"}},
      {"playBackgroundMusic", {"snd/bgm/main.mp3", "true"}},
      {"setBackgroundMusicVolume", {"0.3"}},
      {"pauseBackgroundMusic", {}},
      {"resumeBackgroundMusic", {}},
      {"pauseAllEffects", {}},
      {"resumeAllEffects", {}},
      {"preloadEffect", {"p.wav"}},
      {"unloadEffect", {"p.wav"}},
      {"setEffectsVolume", {"0.8"}},
      {"stopAllEffects", {}},
      {"stopBackgroundMusic", {"false"}},
  };
  EXPECT_EQ(audio->getRecord(), expected);
  EXPECT_EQ(audio->getRecord()[1].text(), "playEffect(snd/x.mp3,true,1.5,-0.25,0.5)");
  audio->clearRecord();
  EXPECT_TRUE(audio->getRecord().empty());
  EXPECT_EQ(audio->playEffect("c.wav"), 3u) << "ids keep counting after the record is cleared";
}

// The steps form one continuous history, so each expected state depends on the commands before it
// and rows cannot be reordered or run alone.
TEST_F(AudioTest, MusicPlaysUntilStoppedAndNotWhilePaused) {
  AudioEngine* audio = AudioEngine::getInstance();
  // The file tells paused from stopped: a pause keeps the name while playing is false, and a stop
  // clears it, after which resume has nothing to start.
  struct Step {
    std::function<void()> command;
    bool playing;
    std::string file;
  };
  const std::vector<Step> steps = {
      {[&] { audio->pauseBackgroundMusic(); }, false, ""},
      {[&] { audio->resumeBackgroundMusic(); }, false, ""},  // nothing to resume
      {[&] { audio->playBackgroundMusic("a.mp3", true); }, true, "a.mp3"},
      {[&] { audio->pauseBackgroundMusic(); }, false, "a.mp3"},
      {[&] { audio->resumeBackgroundMusic(); }, true, "a.mp3"},
      {[&] { audio->playBackgroundMusic("b.mp3"); }, true, "b.mp3"},
      {[&] { audio->pauseBackgroundMusic(); }, false, "b.mp3"},
      {[&] { audio->playBackgroundMusic("c.mp3"); }, true, "c.mp3"},  // a new play is not paused
      {[&] { audio->stopBackgroundMusic(true); }, false, ""},
      {[&] { audio->resumeBackgroundMusic(); }, false, ""},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    steps[i].command();
    EXPECT_EQ(audio->isBackgroundMusicPlaying(), steps[i].playing) << "step " << i;
    EXPECT_EQ(audio->getBackgroundMusicFile(), steps[i].file) << "step " << i;
  }
}

TEST_F(AudioTest, VolumesStayWithinRangeAndResetRestoresTheStart) {
  AudioEngine* audio = AudioEngine::getInstance();
  // Volumes are limited to 0..1, so -1 is stored as 0 and 3 as 1.
  const std::vector<std::pair<float, float>> rows = {
      {0.5f, 0.5f}, {-1.f, 0.f}, {3.f, 1.f}, {0.f, 0.f}};
  for (auto [set, got] : rows) {
    audio->setBackgroundMusicVolume(set);
    audio->setEffectsVolume(set);
    EXPECT_EQ(audio->getBackgroundMusicVolume(), got) << set;
    EXPECT_EQ(audio->getEffectsVolume(), got) << set;
  }
  // The effects volume is set second in the loop and the last row sets 0, which makes this the
  // newest entry. Adding a row at the end changes the expected text.
  EXPECT_EQ(audio->getRecord().back(), (Call{"setEffectsVolume", {"0"}}));
  audio->playBackgroundMusic("a.mp3");
  audio->playEffect("x.wav");
  audio->resetAll();
  EXPECT_FALSE(audio->isBackgroundMusicPlaying());
  EXPECT_EQ(audio->getBackgroundMusicVolume(), 1.f);
  EXPECT_TRUE(audio->getRecord().empty());
  // resetAll restarts the effect ids at 1 and empties the record, whereas clearRecord leaves the
  // counter running.
  EXPECT_EQ(audio->playEffect("y.wav"), 1u);
}

}  // namespace
}  // namespace engine::test
