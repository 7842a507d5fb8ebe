/*
 * Puts the UI classes into the engine's type registry under the names that content uses. Each call
 * registers one class; a second template argument names the class it builds on. RectTransform is
 * marked as a transform as well.
 */
#include "platform/engine/ui/UiTypes.h"

#include "platform/engine/content/Reflection.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/ui/BackButton.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Font.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Text.h"

namespace engine {

void RegisterUiTypes() {
  // Bases before the types that build on them.
  RegisterType<RectTransform, Transform>("RectTransform").isTransform = true;
  // A single template argument means that no base is given for the type.
  RegisterType<Sprite>("Sprite");
  RegisterType<Font>("Font");
  RegisterType<Canvas>("Canvas");
  RegisterType<CanvasScaler>("CanvasScaler");
  RegisterType<CanvasGroup>("CanvasGroup");
  // Registered in its own right, and ahead of Image and Text, which name it as their base.
  RegisterType<Graphic>("Graphic");
  RegisterType<Image, Graphic>("Image");
  RegisterType<Text, Graphic>("Text");
  RegisterType<Selectable>("Selectable");
  RegisterType<Button, Selectable>("Button");
  RegisterType<Slider, Selectable>("Slider");
  // The shared base of the two groups below; they name it, so it has to stay above them.
  RegisterType<HorizontalOrVerticalLayoutGroup>("HorizontalOrVerticalLayoutGroup");
  RegisterType<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup>("HorizontalLayoutGroup");
  RegisterType<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup>("VerticalLayoutGroup");
  RegisterType<EventSystem>("EventSystem");
  RegisterType<BackButton>("BackButton");
}

}  // namespace engine
