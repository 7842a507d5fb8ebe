#pragma once
#include <array>
#include <random>
#include <string_view>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/render/RenderScene.h"
#include "platform/engine/content/NamedEnum.h"

namespace engine {

enum class ParticleShape { Sphere, Hemisphere, Cone };
inline constexpr std::array<std::string_view, 3> kParticleShapeNames{"Sphere", "Hemisphere", "Cone"};
ENGINE_NAMED_ENUM_CODEC(ParticleShape, kParticleShapeNames);

enum class ParticleSpace { Local, World };
inline constexpr std::array<std::string_view, 2> kParticleSpaceNames{"Local", "World"};
ENGINE_NAMED_ENUM_CODEC(ParticleSpace, kParticleSpaceNames);

struct ParticleBurst {
  float time = 0.f;  // seconds into each cycle
  int count = 10;
  static void Reflect(TypeBuilder<ParticleBurst>& t) {
    t.field<&ParticleBurst::time>().field<&ParticleBurst::count>();
  }
};

// A particle effect simulated on the CPU: the renderer draws each live
// particle as a camera-facing square. Emission runs for `duration` seconds
// (again and again with `loop`); particles then live out their lifetime.
// Shapes emit from the object's position: a sphere or hemisphere of `radius`,
// or a cone of `angle` degrees opening along the object's forward (+Z) axis
// from a disc of `radius`.
class ParticleSystem : public Component, public BillboardSource {
 public:
  bool playOnAwake = true;  // starts each time the object is enabled
  bool loop = true;
  float duration = 5.f;
  float startDelay = 0.f;
  float startLifetime = 5.f;
  float startSpeed = 5.f;
  float startSize = 1.f;
  Color startColor = Color::white();
  float endSize = 1.f;  // size at the end of life, as a multiple of startSize
  bool fadeOut = true;  // alpha falls to 0 over each particle's life
  float gravityModifier = 0.f;
  float rateOverTime = 10.f;  // particles per second while emitting
  std::vector<ParticleBurst> bursts;
  int maxParticles = 1000;
  ParticleShape shape = ParticleShape::Cone;
  float radius = 1.f;
  float angle = 25.f;
  ParticleSpace simulationSpace = ParticleSpace::Local;
  bool useUnscaledTime = false;
  bool additive = true;  // glows over what is behind it
  int randomSeed = 0;    // 0 picks one per system

  // With children, every particle system below starts or stops too.
  void Play(bool withChildren = true);
  // Stops emitting; particles already out live on.
  void Stop(bool withChildren = true);
  void StopAndClear(bool withChildren = true);
  void Clear(bool withChildren = true);
  // True from Play until Stop, or until a non-looping system has emitted
  // for its duration and its last particle has died.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return int(particles_.size()); }
  // Advances the effect by `seconds` (Update does this each frame).
  void Simulate(float seconds);

  struct Particle {
    Vector3 position;  // in simulation space
    Vector3 velocity;
    float age = 0.f;
    float lifetime = 1.f;
  };
  const std::vector<Particle>& particles() const { return particles_; }

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void CollectBillboards(BillboardBatch& out) const override;

  // Operation forms for content calls (with children).
  void PlayOp() { Play(true); }
  void StopOp() { Stop(true); }
  static void Reflect(TypeBuilder<ParticleSystem>& t);

 private:
  std::vector<ParticleSystem*> Family(bool withChildren);
  void Emit(int n);
  float Random01() { return std::uniform_real_distribution<float>(0.f, 1.f)(rng_); }
  Vector3 RandomInSphere();

  bool playing_ = false;
  bool emitting_ = false;
  float cycleTime_ = 0.f;  // seconds into the current cycle, delay included
  bool delayDone_ = false;
  float pending_ = 0.f;  // fractional particles owed by the rate
  std::vector<bool> burstsFired_;
  std::vector<Particle> particles_;
  std::mt19937 rng_;
};

}  // namespace engine
