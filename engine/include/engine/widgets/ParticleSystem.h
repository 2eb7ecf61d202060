#pragma once
// A particle emitter read from the engine's plist particle format. Each frame it emits new
// particles at its emission rate while its duration lasts (-1: forever), moves the living ones
// under its gravity, fades their colour and size from start to finish, and draws them as tinted
// copies of its texture (or discs without one). With auto-remove it leaves its parent once it
// has stopped and its last particle has died.
//
// File keys (an XML property list dict; absent keys read 0 unless noted):
//   maxParticles, duration (-1 forever), emissionRate (default maxParticles / particleLifespan),
//   particleLifespan, particleLifespanVariance, angle, angleVariance (degrees, 90 is up),
//   speed, speedVariance, gravityx, gravityy, sourcePositionVariancex, sourcePositionVariancey,
//   startColorRed/Green/Blue/Alpha and their ...Variance keys, finishColorRed/Green/Blue/Alpha
//   and their ...Variance keys (0 to 1), startParticleSize, startParticleSizeVariance,
//   finishParticleSize (-1: as the start size), finishParticleSizeVariance,
//   textureFileName (beside the plist, optional), blendFuncSource, blendFuncDestination
//   (GL factor values, default ONE / ONE_MINUS_SRC_ALPHA).
// Particles live in the emitter's own space, around its position point.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture2D;

class ParticleSystem : public Node, public RenderDrawable {
 public:
  static constexpr float DURATION_INFINITY = -1.f;
  static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1.f;
  // More particles than this at once are not kept.
  static constexpr int MAX_TOTAL_PARTICLES = 10000;

  struct Particle {
    Vec2 position;
    Vec2 velocity;
    Color4F color;
    Color4F deltaColor;  // per second
    float size = 0.f;
    float deltaSize = 0.f;  // per second
    float timeToLive = 0.f;
  };

  // Null (with a log line) when the file is missing or not a particle plist.
  static ParticleSystem* create(const std::string& plistFile);

  ParticleSystem();
  ~ParticleSystem() override;
  bool initWithFile(const std::string& plistFile);

  void update(float dt) override;
  void draw(Renderer& renderer) override;

  // Stops emitting; living particles run out their lives.
  void stopSystem();
  // Starts over: no particles, the duration counts from now.
  void resetSystem();
  bool isActive() const { return active_; }
  void setAutoRemoveOnFinish(bool remove) { autoRemoveOnFinish_ = remove; }
  bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }

  int getParticleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& getParticles() const { return particles_; }
  int getTotalParticles() const { return totalParticles_; }
  float getDuration() const { return duration_; }
  void setDuration(float duration) { duration_ = duration; }
  float getLife() const { return life_; }
  float getEmissionRate() const { return emissionRate_; }
  float getSpeed() const { return speed_; }
  const Vec2& getGravity() const { return gravity_; }
  void setGravity(const Vec2& gravity) { gravity_ = gravity; }
  const Color4F& getStartColor() const { return startColor_; }
  const Color4F& getEndColor() const { return endColor_; }
  float getStartSize() const { return startSize_; }
  float getEndSize() const { return endSize_; }
  Texture2D* getTexture() const { return texture_; }

 private:
  float random11();  // uniform in [-1, 1]
  void emitOne();

  int totalParticles_ = 0;
  float duration_ = DURATION_INFINITY;
  float emissionRate_ = 0.f;
  float life_ = 0.f, lifeVar_ = 0.f;
  float angle_ = 0.f, angleVar_ = 0.f;
  float speed_ = 0.f, speedVar_ = 0.f;
  Vec2 gravity_;
  Vec2 positionVar_;
  Color4F startColor_, startColorVar_, endColor_, endColorVar_;
  float startSize_ = 0.f, startSizeVar_ = 0.f, endSize_ = 0.f, endSizeVar_ = 0.f;
  Texture2D* texture_ = nullptr;  // retained

  std::vector<Particle> particles_;
  bool active_ = true;
  bool autoRemoveOnFinish_ = false;
  float elapsed_ = 0.f;
  float emitCounter_ = 0.f;
  // Its own generator with a fixed seed: runs repeat exactly and the app's rand() is untouched.
  std::minstd_rand random_{20161201u};
};

}  // namespace engine
