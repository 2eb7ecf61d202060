#pragma once
// The audio engine. There is no sound device: it keeps the state a player would have (music
// playing or paused, volumes, effect ids) and records every command for tests (the getters,
// which change nothing, are not recorded).
//
// Music is "playing" from playBackgroundMusic until stopBackgroundMusic; while paused it is not
// playing, and resuming makes it play again.

#include <string>
#include <vector>

namespace engine {

class AudioEngine {
 public:
  // One recorded call: its name and its arguments as text (bools "true"/"false", numbers as
  // printed by %g, ids in decimal), such as {"playEffect", {"a.wav", "false", "1", "0", "1"}}.
  struct Call {
    std::string name;
    std::vector<std::string> args;
    // "name(arg1,arg2,...)", handy in test messages.
    std::string text() const;
    bool operator==(const Call&) const = default;
  };

  static AudioEngine* getInstance();

  // Returns an id for the effect, counting up from 1.
  unsigned int playEffect(const std::string& file, bool loop = false, float pitch = 1.f,
                          float pan = 0.f, float gain = 1.f);
  void stopEffect(unsigned int soundId);
  void stopAllEffects();
  void pauseAllEffects();
  void resumeAllEffects();
  void preloadEffect(const std::string& file);
  void unloadEffect(const std::string& file);
  void setEffectsVolume(float volume);
  float getEffectsVolume() const { return effectsVolume_; }

  void playBackgroundMusic(const std::string& file, bool loop = false);
  void stopBackgroundMusic(bool releaseData = false);
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  bool isBackgroundMusicPlaying() const { return musicPlaying_ && !musicPaused_; }
  // Volumes are kept within 0..1.
  void setBackgroundMusicVolume(float volume);
  float getBackgroundMusicVolume() const { return musicVolume_; }
  // The file of the music last played, empty after a stop.
  const std::string& getBackgroundMusicFile() const { return musicFile_; }

  const std::vector<Call>& getRecord() const { return record_; }
  void clearRecord() { record_.clear(); }

  // Fresh state for a test: no music, no effects, volumes 1, ids from 1 again, empty record.
  void resetAll();

 private:
  void record(std::string name, std::vector<std::string> args);

  unsigned int nextId_ = 1;
  float effectsVolume_ = 1.f;
  float musicVolume_ = 1.f;
  bool musicPlaying_ = false;
  bool musicPaused_ = false;
  std::string musicFile_;
  std::vector<Call> record_;
};

}  // namespace engine
