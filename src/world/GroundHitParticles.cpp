#include "world/GroundHitParticles.h"

void GroundHitParticles::GroundHitPar() {
  if (_Par && _GroundPos) engine::Instantiate(_Par, _GroundPos->position(), _GroundPos->rotation());
}

void GroundHitParticles::Reflect(engine::TypeBuilder<GroundHitParticles>& t) {
  t.field<&GroundHitParticles::_GroundPos>()
      .field<&GroundHitParticles::_Par>()
      .op<&GroundHitParticles::GroundHitPar>();
}

TL_REGISTER_TYPE(GroundHitParticles)
