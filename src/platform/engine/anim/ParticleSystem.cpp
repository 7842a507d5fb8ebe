#include "platform/engine/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/content/TypeBuilder.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/core/Transform.h"

namespace engine {
namespace {
// Systems with randomSeed 0 take successive seeds from here, so they differ from each other, yet
// waking in the same order repeats the same effects.
uint32_t g_nextSeed = 1;
}

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
  t.field<&ParticleSystem::playOnAwake>()
      .field<&ParticleSystem::loop>()
      .field<&ParticleSystem::duration>()
      .field<&ParticleSystem::startDelay>()
      .field<&ParticleSystem::startLifetime>()
      .field<&ParticleSystem::startSpeed>()
      .field<&ParticleSystem::startSize>()
      .field<&ParticleSystem::startColor>()
      .field<&ParticleSystem::endSize>()
      .field<&ParticleSystem::fadeOut>()
      .field<&ParticleSystem::gravityModifier>()
      .field<&ParticleSystem::rateOverTime>()
      .field<&ParticleSystem::bursts>()
      .field<&ParticleSystem::maxParticles>()
      .field<&ParticleSystem::shape>()
      .field<&ParticleSystem::radius>()
      .field<&ParticleSystem::angle>()
      .field<&ParticleSystem::simulationSpace>()
      .field<&ParticleSystem::useUnscaledTime>()
      .field<&ParticleSystem::additive>()
      .field<&ParticleSystem::randomSeed>()
      .op("Play", &ParticleSystem::PlayOp)
      .op("Stop", &ParticleSystem::StopOp)
      .op("Clear", &ParticleSystem::StopAndClear);
}

void ParticleSystem::Awake() { rng_.seed(randomSeed != 0 ? uint32_t(randomSeed) : g_nextSeed++); }

void ParticleSystem::OnEnable() {
  if (!playOnAwake) return;
  // Clearing playing_ matters because Play skips a system that is still marked as playing and
  // emitting; without it, re-enabling would resume the old cycle.
  particles_.clear();
  playing_ = false;
  Play(false);  // children with playOnAwake start themselves
}

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
  if (!withChildren) return {this};
  return gameObject()->GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* p : Family(withChildren)) {
    // A system in mid-cycle is left alone. One that has stopped emitting but still waits for its
    // last particles starts a new cycle and keeps them.
    if (p->playing_ && p->emitting_) continue;
    p->playing_ = true;
    p->emitting_ = true;
    p->cycleTime_ = 0.f;
    p->delayDone_ = false;
    p->pending_ = 0.f;
    p->burstsFired_.assign(p->bursts.size(), false);
  }
}

void ParticleSystem::Stop(bool withChildren) {
  for (ParticleSystem* p : Family(withChildren)) {
    p->playing_ = false;
    p->emitting_ = false;
  }
}

void ParticleSystem::StopAndClear(bool withChildren) {
  Stop(withChildren);
  Clear(withChildren);
}

void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* p : Family(withChildren)) p->particles_.clear();
}

// Draws points in a cube until one falls inside the unit ball, which about half do. The lower
// bound rejects vectors too short to normalize, and the fixed fallback bounds the loop.
Vector3 ParticleSystem::RandomInSphere() {
  for (int i = 0; i < 16; ++i) {
    Vector3 v{Random01() * 2.f - 1.f, Random01() * 2.f - 1.f, Random01() * 2.f - 1.f};
    if (v.sqrMagnitude() <= 1.f && v.sqrMagnitude() > 1e-6f) return v;
  }
  return Vector3::forward();
}

void ParticleSystem::Emit(int n) {
  // With a limit of 1000 and 995 alive, a request for 20 yields 5; the other 15 are dropped, not
  // owed. Above the limit n goes negative and the loop does not run.
  n = std::min(n, std::max(0, maxParticles) - int(particles_.size()));
  Transform* t = transform();
  for (int i = 0; i < n; ++i) {
    Vector3 pos, dir;
    switch (shape) {
      case ParticleShape::Sphere:
      case ParticleShape::Hemisphere: {
        Vector3 v = RandomInSphere();
        if (shape == ParticleShape::Hemisphere) v.z = std::fabs(v.z);
        pos = v * radius;
        dir = v.normalized();
        break;
      }
      case ParticleShape::Cone: {
        // The square root spreads points evenly over the disc's area instead of crowding the
        // centre. Directions lean outwards with distance from the axis, reaching the full angle at
        // the rim; the clamp below stays short of 90 degrees, where the tangent blows up.
        float a = Random01() * 2.f * Mathf::PI, r = std::sqrt(Random01());
        Vector3 disc{std::cos(a) * r, std::sin(a) * r, 0.f};
        pos = disc * radius;
        float spread = std::tan(Mathf::Clamp(angle, 0.f, 89.f) * Mathf::Deg2Rad);
        dir = Vector3{disc.x * spread, disc.y * spread, 1.f}.normalized();
        break;
      }
    }
    Particle p;
    p.position = pos;
    p.velocity = dir * startSpeed;
    if (simulationSpace == ParticleSpace::World) {
      p.position = t->TransformPoint(pos);
      p.velocity = t->TransformDirection(p.velocity);
    }
    // The floor keeps CollectBillboards from dividing by zero.
    p.lifetime = std::max(1e-3f, startLifetime);
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  Vector3 gravity = Vector3{0, -9.81f, 0} * gravityModifier;
  // Local particles move in the object's axes, so gravity is turned into them to keep pulling
  // along world down.
  if (simulationSpace == ParticleSpace::Local) gravity = transform()->InverseTransformDirection(gravity);
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  // Removing the dead before emission frees their places under maxParticles in the same step.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (emitting_) {
    float delay = delayDone_ ? 0.f : startDelay;  // only before the first cycle
    float before = cycleTime_ - delay;
    cycleTime_ += dt;
    float now = cycleTime_ - delay;
    float len = std::max(1e-3f, duration);
    // Emission time inside this cycle, this frame.
    float from = std::clamp(before, 0.f, len), to = std::clamp(now, 0.f, len);
    // At 10 per second and steps of 0.016 s each step owes 0.16, so the seventh reaches 1.12,
    // emits one particle and carries 0.12 over.
    pending_ += rateOverTime * (to - from);
    int n = int(pending_);
    pending_ -= float(n);
    burstsFired_.resize(bursts.size(), false);  // bursts may be edited while playing
    for (size_t i = 0; i < bursts.size(); ++i)
      if (!burstsFired_[i] && now >= bursts[i].time && bursts[i].time <= len) {
        burstsFired_[i] = true;
        n += std::max(0, bursts[i].count);
      }
    Emit(n);
    if (now >= len) {
      if (loop) {
        // The overshoot carries into the next cycle: with a delay of 1 and a duration of 5, a
        // cycleTime_ of 6.02 gives now = 5.02 and restarts at 0.02, without the delay.
        cycleTime_ = now - len;
        delayDone_ = true;
        burstsFired_.assign(bursts.size(), false);
      } else {
        emitting_ = false;
      }
    }
  }
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Update() { Simulate(useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime); }

void ParticleSystem::CollectBillboards(BillboardBatch& out) const {
  out.additive = additive;
  Transform* t = transform();
  for (auto& p : particles_) {
    float f = Mathf::Clamp01(p.age / p.lifetime);
    Billboard b;
    b.position = simulationSpace == ParticleSpace::Local ? t->TransformPoint(p.position) : p.position;
    // A startSize of 2 and an endSize of 0.5 give 2 * (1 - 0.5 * 0.5) = 1.5 at half life.
    b.size = startSize * (1.f + (endSize - 1.f) * f);
    b.color = startColor;
    if (fadeOut) b.color.a *= 1.f - f;
    out.particles.push_back(b);
  }
}

TL_REGISTER_TYPE(ParticleSystem)

}  // namespace engine
