#include "services/Tag.h"

namespace Vantoro::TagSystem {

TagReaction<Tagger, Tagger>& Tag::ContactReaction(TagContact kind) {
  switch (kind) {
    case TagContact::TriggerEnter:
      return OnTagTriggerEnter;
    case TagContact::TriggerStay:
      return OnTagTriggerStay;
    case TagContact::TriggerExit:
      return OnTagTriggerExit;
    case TagContact::CollisionEnter:
      return OnTagCollisionEnter;
    case TagContact::CollisionStay:
      return OnTagCollisionStay;
    case TagContact::CollisionExit:
      break;
  }
  return OnTagCollisionExit;
}

void Tag::Reflect(engine::TypeBuilder<Tag>& t) {
  t.field("OnCreated", &Tag::OnCreated)
      .field("OnEnabled", &Tag::OnEnabled)
      .field("OnDisabled", &Tag::OnDisabled)
      .field("OnDestroyed", &Tag::OnDestroyed)
      .field("OnTagTriggerEnter", &Tag::OnTagTriggerEnter)
      .field("OnTagTriggerStay", &Tag::OnTagTriggerStay)
      .field("OnTagTriggerExit", &Tag::OnTagTriggerExit)
      .field("OnTagCollisionEnter", &Tag::OnTagCollisionEnter)
      .field("OnTagCollisionStay", &Tag::OnTagCollisionStay)
      .field("OnTagCollisionExit", &Tag::OnTagCollisionExit);
}

}  // namespace Vantoro::TagSystem
