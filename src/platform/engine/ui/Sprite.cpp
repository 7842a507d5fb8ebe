#include "platform/engine/ui/Sprite.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Asset> texture, Rect rect, Vector2 pivot) {
  auto s = std::make_shared<Sprite>();
  s->name = texture ? texture->name : "Sprite";
  s->runtimeTexture = std::move(texture);
  s->rect = rect;
  s->pivot = pivot;
  return s;
}

void Sprite::Reflect(TypeBuilder<Sprite>& t) {
  t.field("texture", &Sprite::texture)
      .field("rect", &Sprite::rect)
      .field("pivot", &Sprite::pivot)
      .field("border", &Sprite::border)
      .field("pixelsPerUnit", &Sprite::pixelsPerUnit);
}

}  // namespace engine
