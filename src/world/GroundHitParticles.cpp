#include "world/GroundHitParticles.h"

void GroundHitParticles::GroundHitPar() {
  if (_Par && _GroundPos) engine::Instantiate(_Par, _GroundPos->position(), _GroundPos->rotation());
}

void GroundHitParticles::Reflect(engine::TypeBuilder<GroundHitParticles>& t) {
  t.field("_GroundPos", &GroundHitParticles::_GroundPos)
      .field("_Par", &GroundHitParticles::_Par)
      .op("GroundHitPar", &GroundHitParticles::GroundHitPar);
}
