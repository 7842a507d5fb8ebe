/*
 * Ties the flow component classes to the names the type registry knows them by; it has to run
 * before one of these names is looked up.
 */
#include "flow/FlowTypes.h"

#include "flow/ChanceGamePlay.h"
#include "flow/GamePlay.h"
#include "flow/LevelComplete.h"
#include "flow/LevelFail.h"
#include "flow/LevelLoader.h"
#include "flow/LevelManager.h"
#include "flow/LevelProgressBar.h"
#include "flow/LevelRefrence.h"
#include "flow/LevelWin.h"
#include "flow/UiManager.h"

void RegisterFlowTypes() {
  // The spelling is the same in class and string, and a lookup has to match the string exactly.
  engine::RegisterType<LevelRefrence>("LevelRefrence");
  engine::RegisterType<LevelManager>("LevelManager");
  engine::RegisterType<LevelLoader>("LevelLoader");
  engine::RegisterType<UiManager>("UiManager");
  engine::RegisterType<GamePlay>("GamePlay");
  engine::RegisterType<LevelWin>("LevelWin");
  engine::RegisterType<LevelFail>("LevelFail");
  engine::RegisterType<ChanceGamePlay>("ChanceGamePlay");
  engine::RegisterType<LevelProgressBar>("LevelProgressBar");
  engine::RegisterType<LevelComplete>("LevelComplete");
}
