#include "services/Tag.h"

namespace Vantoro::TagSystem {

// Returns the tag's own list by reference, so the caller invokes the calls and listeners held
// there, not a copy.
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
      // Leaves the switch for the final return, so every path yields a list.
      break;
  }
  return OnTagCollisionExit;
}

void Tag::Reflect(engine::TypeBuilder<Tag>& t) {
  t.field<&Tag::OnCreated>()
      .field<&Tag::OnEnabled>()
      .field<&Tag::OnDisabled>()
      .field<&Tag::OnDestroyed>()
      .field<&Tag::OnTagTriggerEnter>()
      .field<&Tag::OnTagTriggerStay>()
      .field<&Tag::OnTagTriggerExit>()
      .field<&Tag::OnTagCollisionEnter>()
      .field<&Tag::OnTagCollisionStay>()
      .field<&Tag::OnTagCollisionExit>();
}


TL_REGISTER_TYPE(Tag)

}  // namespace Vantoro::TagSystem
