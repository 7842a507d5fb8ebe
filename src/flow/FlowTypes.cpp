#include "flow/FlowTypes.h"

#include "flow/LevelLoader.h"
#include "flow/LevelManager.h"
#include "flow/LevelRefrence.h"
#include "flow/UiManager.h"

void RegisterFlowTypes() {
  engine::RegisterType<LevelRefrence>("LevelRefrence");
  engine::RegisterType<LevelManager>("LevelManager");
  engine::RegisterType<LevelLoader>("LevelLoader");
  engine::RegisterType<UiManager>("UiManager");
}
