#include "flow/LoadingTips.h"
#include "flow/PowerUpRing.h"
#include "flow/FlowTypes.h"

#include "flow/ChanceGamePlay.h"
#include "flow/GamePlay.h"
#include "flow/InAppReviewManager.h"
#include "flow/InAppUpdateManager.h"
#include "flow/LevelComplete.h"
#include "flow/LevelFail.h"
#include "flow/LevelLoader.h"
#include "flow/LevelManager.h"
#include "flow/LevelProgressBar.h"
#include "flow/LevelWin.h"
#include "flow/LoadingBar.h"
#include "flow/RateUs.h"
#include "flow/ShareAppLink.h"
#include "flow/UiManager.h"
#include "flow/GameManager.h"
#include "flow/SelectionManager.h"
#include "flow/TramSelection.h"
#include "flow/TramCustomManager.h"
#include "flow/TryTramManager.h"

void RegisterFlowTypes() {
  engine::RegisterType<PowerUpRing>("PowerUpRing");
  engine::RegisterType<LoadingTips>("LoadingTips");
  engine::RegisterType<LevelManager>("LevelManager");
  engine::RegisterType<LevelLoader>("LevelLoader");
  engine::RegisterType<UiManager>("UiManager");
  engine::RegisterType<GamePlay>("GamePlay");
  engine::RegisterType<LevelWin>("LevelWin");
  engine::RegisterType<LevelFail>("LevelFail");
  engine::RegisterType<ChanceGamePlay>("ChanceGamePlay");
  engine::RegisterType<LevelProgressBar>("LevelProgressBar");
  engine::RegisterType<LevelComplete>("LevelComplete");
  engine::RegisterType<SelectionManager>("SelectionManager");
  engine::RegisterType<TramSelection>("TramSelection");
  engine::RegisterType<GameManager>("GameManager");
  engine::RegisterType<TryTramManager>("TryTramManager");
  engine::RegisterType<LoadingBar>("LoadingBar");
  engine::RegisterType<RateUs>("RateUs");
  engine::RegisterType<InAppReviewManager>("InAppReviewManager");
  engine::RegisterType<InAppUpdateManager>("InAppUpdateManager");
  engine::RegisterType<ShareAppLink>("ShareAppLink");
  engine::RegisterType<TramCustomManager>("TramCustomManager");
}
