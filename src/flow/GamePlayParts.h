#pragma once
// Small helpers shared by the files of GamePlay (GamePlay*.cpp): the shown
// level, null-safe show and enable, and the player tram.
#include <string>

#include "flow/LevelManager.h"
#include "flow/UiManager.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "tram/TramPlayerManager.h"
#include "tram/TramTrackFollower.h"

namespace gameplay_parts {

using engine::GameObject;

inline int ShownLevel() { return LevelManager::PlayingLevelNo(); }
inline std::string N() { return std::to_string(ShownLevel()); }

inline void SetActive(const engine::Ref<GameObject>& g, bool on) {
  if (g) g->SetActive(on);
}
inline bool Showing(const engine::Ref<GameObject>& g) { return g && g->activeInHierarchy(); }
inline void SetInteractable(const engine::Ref<engine::Button>& b, bool on) {
  if (b) b->SetInteractable(on);
}

inline GameObject* PlayerTram() {
  return TramPlayerManager::Instance ? TramPlayerManager::Instance->MainTramPlayer.get() : nullptr;
}
inline TramTrackFollower* PlayerFollower() {
  GameObject* tram = PlayerTram();
  return tram ? tram->GetComponent<TramTrackFollower>() : nullptr;
}
inline UiManager* Ui() { return UiManager::Instance.get(); }

}  // namespace gameplay_parts
