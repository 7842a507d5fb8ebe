#include "world/WorldTypes.h"

#include "world/AICarSpwaner.h"
#include "world/BigBonusCoinEffect.h"
#include "world/BonusCurrencyPickUp.h"
#include "world/CoinAnimation.h"
#include "world/CoinCollision.h"
#include "world/GroundHitParticles.h"
#include "world/LaneMover.h"
#include "world/LevelRefrence.h"
#include "world/MaganetEffect.h"
#include "world/MissingCollision.h"
#include "world/ObjectsMovement.h"
#include "world/ObstacleCollision.h"
#include "world/PassengerAnimControl.h"
#include "world/PassengerCashPrice.h"
#include "world/PassengerSystem.h"
#include "world/PedistarianSpwaner.h"
#include "world/TrafficCarMovement.h"
#include "world/TrainMove.h"
#include "world/VFXController.h"
#include "world/VfxManager.h"
#include "world/WalkerPose.h"

void RegisterWorldTypes() {
  engine::RegisterType<LevelRefrence>("LevelRefrence");
  engine::RegisterType<PassengerSystem>("PassengerSystem");
  engine::RegisterType<PassengerCashPrice>("PassengerCashPrice");
  engine::RegisterType<PassengerAnimControl>("PassengerAnimControl");
  engine::RegisterType<AICarSpwaner>("AICarSpwaner");
  engine::RegisterType<PedistarianSpwaner>("PedistarianSpwaner");
  engine::RegisterType<LaneMover>("LaneMover");
  engine::RegisterType<TrafficCarMovement, LaneMover>("TrafficCarMovement");
  engine::RegisterType<ObjectsMovement, LaneMover>("ObjectsMovement");
  engine::RegisterType<TrainMove, LaneMover>("TrainMove");
  engine::RegisterType<ObstacleCollision>("ObstacleCollision");
  engine::RegisterType<MissingCollision>("MissingCollision");
  engine::RegisterType<CoinCollision>("CoinCollision");
  engine::RegisterType<CoinAnimation>("CoinAnimation");
  engine::RegisterType<BigBonusCoinEffect>("BigBonusCoinEffect");
  engine::RegisterType<BonusCurrencyPickUp>("BonusCurrencyPickUp");
  engine::RegisterType<VfxManager>("VfxManager");
  engine::RegisterType<MaganetEffect>("MaganetEffect");
  engine::RegisterType<VFXController>("VFXController");
  engine::RegisterType<GroundHitParticles>("GroundHitParticles");
  engine::RegisterType<WalkerPose>("WalkerPose");
}
