/*
 * Reads an emitter description from a plist and simulates its particles step by step. initWithFile
 * stores base values with their variances and schedules update, which creates particles through
 * emitOne, ages and moves them and drops the dead; draw only reads the result. Each particle gets
 * its rates of change at birth, so update never goes back to the colour and size ranges. active_
 * gates births alone: a stopped system plays out the particles still alive.
 */
#include "engine/widgets/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "physics/PlistValue.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

float clamp01(float v) {
  return std::max(0.f, std::min(1.f, v));
}

// An infinite or NaN number in the file yields the fallback, so it cannot spread through the
// simulation.
float num(const PlistValue& dict, const char* key, float fallback = 0.f) {
  double v = dict[key].asNumber(fallback);
  return std::isfinite(v) ? static_cast<float>(v) : fallback;
}

// Keys are prefix, channel, suffix: "startColor" with "Variance" reads "startColorRedVariance" and
// its three siblings.
Color4F colour(const PlistValue& dict, const std::string& prefix, const char* suffix = "") {
  return {num(dict, (prefix + "Red" + suffix).c_str()),
          num(dict, (prefix + "Green" + suffix).c_str()),
          num(dict, (prefix + "Blue" + suffix).c_str()),
          num(dict, (prefix + "Alpha" + suffix).c_str())};
}

// A GL blend factor of the file: a whole number of 32 bits. Anything else (negative, fractional,
// too large, not a number) keeps `fallback`, with a log line.
uint32_t blendFactor(const PlistValue& dict, const char* key, uint32_t fallback,
                     const std::string& file) {
  if (!dict.has(key)) return fallback;
  const double v = dict[key].asNumber(-1.0);
  // The range test is negated because NaN fails every comparison and so lands here too. A double
  // holds every 32-bit whole number exactly, which keeps the floor test and the cast below exact.
  if (!(v >= 0.0 && v <= 4294967295.0) || v != std::floor(v)) {
    log("ParticleSystem: the %s of '%s' is no blend factor; the default is kept", key,
        file.c_str());
    return fallback;
  }
  return static_cast<uint32_t>(v);
}

// The slash stays on, so a file name can be appended directly: "fx/fire.plist" gives "fx/", and a
// bare name gives an empty string.
std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
  auto* system = new ParticleSystem();
  if (!system->initWithFile(plistFile)) {
    delete system;
    return nullptr;
  }
  system->autorelease();
  return system;
}

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() {
  if (texture_) texture_->release();
}

// Fails when the file is no dictionary or lacks maxParticles. A texture that cannot be loaded is
// no failure: texture_ stays unset and draw uses circles.
bool ParticleSystem::initWithFile(const std::string& plistFile) {
  if (!Node::init()) return false;
  FileUtils* files = FileUtils::getInstance();
  std::string full = files->fullPathForFilename(plistFile);
  PlistValue dict = full.empty() ? PlistValue() : PlistValue::parseFile(full);
  if (!dict.isDict() || !dict.has("maxParticles")) {
    log("ParticleSystem: cannot read particle file '%s'", plistFile.c_str());
    return false;
  }
  float total = num(dict, "maxParticles");
  totalParticles_ = static_cast<int>(std::max(0.f, std::min(total, float(MAX_TOTAL_PARTICLES))));
  duration_ = num(dict, "duration", DURATION_INFINITY);
  life_ = std::max(0.f, num(dict, "particleLifespan"));
  lifeVar_ = num(dict, "particleLifespanVariance");
  // Without a rate of its own, the system emits just enough to stay full: 100 particles living 2
  // seconds give 50 per second. A life of zero gives rate 0, which update takes as no emission.
  emissionRate_ = dict.has("emissionRate")
                      ? std::max(0.f, num(dict, "emissionRate"))
                      : (life_ > 0.f ? static_cast<float>(totalParticles_) / life_ : 0.f);
  angle_ = num(dict, "angle");
  angleVar_ = num(dict, "angleVariance");
  speed_ = num(dict, "speed");
  speedVar_ = num(dict, "speedVariance");
  gravity_ = {num(dict, "gravityx"), num(dict, "gravityy")};
  positionVar_ = {num(dict, "sourcePositionVariancex"), num(dict, "sourcePositionVariancey")};
  startColor_ = colour(dict, "startColor");
  startColorVar_ = colour(dict, "startColor", "Variance");
  endColor_ = colour(dict, "finishColor");
  endColorVar_ = colour(dict, "finishColor", "Variance");
  startSize_ = num(dict, "startParticleSize");
  startSizeVar_ = num(dict, "startParticleSizeVariance");
  // A missing finish size becomes the marker that makes emitOne leave out the size change.
  endSize_ = num(dict, "finishParticleSize", START_SIZE_EQUAL_TO_END_SIZE);
  endSizeVar_ = num(dict, "finishParticleSizeVariance");
  BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
  blend.src = blendFactor(dict, "blendFuncSource", blend.src, plistFile);
  blend.dst = blendFactor(dict, "blendFuncDestination", blend.dst, plistFile);
  setBlendFunc(blend);

  std::string textureName = dict["textureFileName"].asString();
  if (!textureName.empty()) {
    // A picture in the plist's own folder wins; otherwise the bare name goes to the cache.
    std::string beside = folderOf(full) + textureName;
    Texture2D* texture =
        TextureCache::getInstance()->addImage(files->isFileExist(beside) ? beside : textureName);
    if (texture) {
      // This reference keeps the texture alive if the cache drops it; the destructor gives it
      // back.
      texture->retain();
      texture_ = texture;
    }
  }
  // update never lets the count pass totalParticles_, so births do not reallocate the vector.
  particles_.reserve(static_cast<size_t>(totalParticles_));
  scheduleUpdate();
  return true;
}

// Maps the generator's range onto -1 to 1, both ends included: its minimum gives -1 and its
// maximum 1.
float ParticleSystem::random11() {
  return static_cast<float>(random_() - random_.min()) /
             static_cast<float>(random_.max() - random_.min()) * 2.f -
         1.f;
}

void ParticleSystem::emitOne() {
  Particle p;
  p.timeToLive = std::max(0.f, life_ + lifeVar_ * random11());
  // Leaving here keeps the divisions by timeToLive below away from zero. With life 1 and variance
  // 2, a draw of -0.5 gives exactly 0 and no particle.
  if (!(p.timeToLive > 0.f)) return;
  p.position = {positionVar_.x * random11(), positionVar_.y * random11()};
  float a = (angle_ + angleVar_ * random11()) * kPi / 180.f;
  float v = speed_ + speedVar_ * random11();
  p.velocity = {std::cos(a) * v, std::sin(a) * v};
  auto vary = [this](const Color4F& base, const Color4F& var) {
    // Separate variables fix the order of the draws; as constructor arguments they could be
    // evaluated in any order, and a given seed could yield other colours.
    float r = random11(), g = random11(), b = random11(), al = random11();
    return Color4F(clamp01(base.r + var.r * r), clamp01(base.g + var.g * g),
                   clamp01(base.b + var.b * b), clamp01(base.a + var.a * al));
  };
  Color4F start = vary(startColor_, startColorVar_);
  Color4F end = vary(endColor_, endColorVar_);
  p.color = start;
  // Change per second: alpha going from 1 to 0 over 2 seconds gives -0.5.
  p.deltaColor = {(end.r - start.r) / p.timeToLive, (end.g - start.g) / p.timeToLive,
                  (end.b - start.b) / p.timeToLive, (end.a - start.a) / p.timeToLive};
  p.size = std::max(0.f, startSize_ + startSizeVar_ * random11());
  if (endSize_ != START_SIZE_EQUAL_TO_END_SIZE) {
    float endSize = std::max(0.f, endSize_ + endSizeVar_ * random11());
    p.deltaSize = (endSize - p.size) / p.timeToLive;
  }
  particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
  if (active_ && emissionRate_ > 0.f) {
    // At 50 per second the interval is 0.02; a frame of 0.05 emits two particles and carries about
    // 0.01 over to the next.
    float interval = 1.f / emissionRate_;
    emitCounter_ += dt;
    // At most one birth per free place a frame: a particle born without life takes its turn
    // too, so a rate far beyond the frame rate (or an interval lost below the counter's
    // precision) cannot spin.
    for (int room = totalParticles_ - getParticleCount(); emitCounter_ >= interval && room > 0;
         --room) {
      emitOne();
      emitCounter_ -= interval;
    }
    // A system that is full, or could not place every particle due, does not save them up.
    emitCounter_ = std::min(emitCounter_, interval);
  }
  if (active_) {
    elapsed_ += dt;
    // Checked after the births above, so the frame that reaches the duration still emits.
    if (duration_ != DURATION_INFINITY && elapsed_ >= duration_) stopSystem();
  }

  // Particles born in this call are aged by dt here as well.
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.timeToLive -= dt;
    if (p.timeToLive > 0.f) {
      // Velocity changes first, so the move below already uses this frame's gravity.
      p.velocity += gravity_ * dt;
      p.position += p.velocity * dt;
      p.color = {clamp01(p.color.r + p.deltaColor.r * dt), clamp01(p.color.g + p.deltaColor.g * dt),
                 clamp01(p.color.b + p.deltaColor.b * dt),
                 clamp01(p.color.a + p.deltaColor.a * dt)};
      p.size = std::max(0.f, p.size + p.deltaSize * dt);
      ++i;
    } else {
      // The last particle fills the gap and i stays put, so the moved one is still updated this
      // frame. Removal is cheap, but the drawing order is not kept.
      particles_[i] = particles_.back();
      particles_.pop_back();
    }
  }

  if (!active_ && particles_.empty() && autoRemoveOnFinish_ && getParent()) {
    // Kept alive to the end of the frame: the scheduler is still calling us.
    retain();
    autorelease();
    unscheduleUpdate();
    removeFromParentAndCleanup(true);
  }
}

void ParticleSystem::stopSystem() {
  active_ = false;
  elapsed_ = duration_;
  emitCounter_ = 0.f;
}

// Starts over with no particles; clear keeps the vector's reserved capacity.
void ParticleSystem::resetSystem() {
  active_ = true;
  elapsed_ = 0.f;
  emitCounter_ = 0.f;
  particles_.clear();
}

void ParticleSystem::draw(Renderer& renderer) {
  uint8_t opacity = getDisplayedOpacity();
  for (const Particle& p : particles_) {
    if (p.size <= 0.f || p.color.a <= 0.f) continue;
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.f)); };
    // The product is computed as int, so it cannot overflow a byte: 255 * 128 / 255 gives 128.
    uint8_t alpha = static_cast<uint8_t>(byte(p.color.a) * opacity / 255);
    // The position is the particle's centre: size 10 at (0, 0) covers -5 to 5 both ways.
    Rect dest(p.position.x - p.size / 2.f, p.position.y - p.size / 2.f, p.size, p.size);
    if (texture_) {
      Rect source(0.f, 0.f, static_cast<float>(texture_->getPixelsWide()),
                  static_cast<float>(texture_->getPixelsHigh()));
      renderer.drawTexture(texture_, source, dest,
                           Color3B(byte(p.color.r), byte(p.color.g), byte(p.color.b)), alpha,
                           getBlendFunc());
    } else {
      // The colour passed here is not multiplied by alpha, so circles use the matching blend
      // instead of the file's.
      renderer.fillCircle(p.position, p.size / 2.f,
                          Color4B(byte(p.color.r), byte(p.color.g), byte(p.color.b), alpha),
                          BlendFunc::ALPHA_NON_PREMULTIPLIED);
    }
  }
}

}  // namespace engine
