/*
 * Logs each audio request as a name with text arguments and tracks the music and volume state;
 * nothing here produces sound. The public calls update their state, then append to the shared
 * record, so the record holds the order of requests.
 */
#include "engine/platform/AudioEngine.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {

// %g drops trailing zeros, so 1.0f is written as "1" and 0.5f as "0.5".
std::string num(float value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(value));
  return buf;
}

std::string flag(bool value) {
  return value ? "true" : "false";
}

float clampVolume(float v) {
  // NaN is the one value unequal to itself. std::clamp would pass it through, so it becomes 0
  // here.
  return v != v ? 0.f : std::clamp(v, 0.f, 1.f);
}

}  // namespace

std::string AudioEngine::Call::text() const {
  std::string out = name + "(";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) out += ",";
    out += args[i];
  }
  return out + ")";
}

AudioEngine* AudioEngine::getInstance() {
  static AudioEngine instance;
  return &instance;
}

void AudioEngine::record(std::string name, std::vector<std::string> args) {
  record_.push_back({std::move(name), std::move(args)});
}

unsigned int AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                     float gain) {
  // Each call takes a new id, even for a file played before.
  unsigned int id = nextId_++;
  record("playEffect", {file, flag(loop), num(pitch), num(pan), num(gain)});
  return id;
}

void AudioEngine::stopEffect(unsigned int soundId) {
  record("stopEffect", {std::to_string(soundId)});
}
void AudioEngine::stopAllEffects() {
  record("stopAllEffects", {});
}
void AudioEngine::pauseAllEffects() {
  record("pauseAllEffects", {});
}
void AudioEngine::resumeAllEffects() {
  record("resumeAllEffects", {});
}
void AudioEngine::preloadEffect(const std::string& file) {
  record("preloadEffect", {file});
}
void AudioEngine::unloadEffect(const std::string& file) {
  record("unloadEffect", {file});
}

void AudioEngine::setEffectsVolume(float volume) {
  effectsVolume_ = clampVolume(volume);
  // The record gets the volume as requested, the member the clamped one: 1.5 is recorded as "1.5"
  // and stored as 1.
  record("setEffectsVolume", {num(volume)});
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
  musicFile_ = file;
  musicPlaying_ = true;
  musicPaused_ = false;
  record("playBackgroundMusic", {file, flag(loop)});
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
  musicPlaying_ = false;
  musicPaused_ = false;
  musicFile_.clear();
  record("stopBackgroundMusic", {flag(releaseData)});
}

void AudioEngine::pauseBackgroundMusic() {
  // Without music playing the pause is recorded but changes no state.
  if (musicPlaying_) musicPaused_ = true;
  record("pauseBackgroundMusic", {});
}

void AudioEngine::resumeBackgroundMusic() {
  musicPaused_ = false;
  record("resumeBackgroundMusic", {});
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
  musicVolume_ = clampVolume(volume);
  record("setBackgroundMusicVolume", {num(volume)});
}

// Assigns over the singleton in place, so pointers from getInstance stay valid.
void AudioEngine::resetAll() {
  *this = AudioEngine();
}

}  // namespace engine
