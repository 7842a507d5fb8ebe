#pragma once
#include <memory>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/Content.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/core/WorldLocal.h"
#include "platform/spline/TrackSpline.h"

// Spawns the tram the player has chosen at the start of the level's track
// and keeps it as the player tram every other part means.
class TramPlayerManager : public engine::Component {
 public:
  static inline engine::WorldRef<TramPlayerManager> Instance;

  std::vector<std::shared_ptr<engine::Prefab>> Trams;  // in the order of the selection screen
  engine::Ref<engine::GameObject> MainTramPlayer;
  engine::Ref<platform::spline::TrackSpline> _tramSpline;

  // "TramIndex": the index into Trams of the chosen tram.
  int BuyTramIndex() const;
  void SetBuyTramIndex(int index);

  void InitTram();
  // Puts the player tram's follower on the current level's track.
  void GetSpline();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  static void Reflect(engine::TypeBuilder<TramPlayerManager>& t);
};
