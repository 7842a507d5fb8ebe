#include "platform/engine/ui/Sprite.h"

#include "platform/engine/content/TypeBuilder.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Asset> texture, Rect rect, Vector2 pivot) {
  auto s = std::make_shared<Sprite>();
  // The name must be read before the next line moves the pointer away.
  s->name = texture ? texture->name : "Sprite";
  s->runtimeTexture = std::move(texture);
  s->rect = rect;
  s->pivot = pivot;
  return s;
}

void Sprite::Reflect(TypeBuilder<Sprite>& t) {
  t.field<&Sprite::texture>()
      .field<&Sprite::rect>()
      .field<&Sprite::pivot>()
      .field<&Sprite::border>()
      .field<&Sprite::pixelsPerUnit>();
}

TL_REGISTER_TYPE(Sprite)

}  // namespace engine
