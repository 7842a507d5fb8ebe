#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/core/WorldLocal.h"

// The material window of the selection screen: body materials for the owned
// trams. Material 0 is free; the others are unlocked once, for coins or by a
// rewarded ad, and then belong to every tram. The applied one ("MatBuy") is
// worn by whichever tram the player drives. A material goes on the renderer
// of the first child of a tram's object (its body).
class TramCustomManager : public engine::Component {
 public:
  static inline engine::WorldRef<TramCustomManager> instance;

  engine::Ref<engine::GameObject> _tramCustomWindow;
  engine::Ref<engine::GameObject> _tramCustomPurBtn;
  // One "selected" mark per material tile, in the order of TramCustomMaterials.
  std::vector<engine::Ref<engine::GameObject>> _tramMatSelectedImg;
  // Per tile, in the same order: a lock shown while the material is locked,
  // and a ring round the tile whose material the tram shows now.
  std::vector<engine::Ref<engine::GameObject>> _tramMatLockImg;
  std::vector<engine::Ref<engine::GameObject>> _tramMatPreviewImg;
  std::vector<std::shared_ptr<engine::Material>> TramCustomMaterials;
  engine::Ref<engine::Text> materialPriceText;
  int _customMat = 0;
  int _matPrice = 0;

  // Price in coins of material `index`: 1000 for each step past the free one.
  static int MaterialPrice(int index);
  static bool IsMaterialUnlocked(int index);
  // "MatBuy", 0 when absent.
  static int AppliedMaterial();

  void TramCustomizationActive();
  void SetMatOnTramSelection();
  void SetTramMatOnStart();
  void TramCustomMat(int Index);
  void TramMatOnCash();
  void TramMatByAd();
  void SetSelectedMatOnBack();
  void TramPurchBtn(bool Check);
  void MatPriceAssign();
  void AppliedTramCustomMat();
  int CheckSelected() const;
  void TramMatBuy(int buyAmount);

  // Puts material `index` on the body of `tram`; false when either is missing.
  bool PutMaterial(engine::GameObject* tram, int index) const;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  static void Reflect(engine::TypeBuilder<TramCustomManager>& t);

 private:
  void MarkOnly(int index);
  void RefreshTiles();
  void LogEvent(const std::string& name);
  std::string EventName(int material, const std::string& ending) const;
};
