/*
 * Turns a contact kind into a call of the matching virtual operation, so a caller can deliver each
 * kind through one entry point.
 */
#include "services/ITagInspector.h"

namespace Vantoro::TagSystem {

void ITagInspector::Inspect(TagContact kind, Tagger* tagger) {
  // A kind with no case here calls nothing. The tagger is handed on unchecked, so overrides
  // receive a null if the caller passes one.
  switch (kind) {
    case TagContact::TriggerEnter:
      return TagTriggerEnter(tagger);
    case TagContact::TriggerStay:
      return TagTriggerStay(tagger);
    case TagContact::TriggerExit:
      return TagTriggerExit(tagger);
    case TagContact::CollisionEnter:
      return TagCollisionEnter(tagger);
    case TagContact::CollisionStay:
      return TagCollisionStay(tagger);
    case TagContact::CollisionExit:
      return TagCollisionExit(tagger);
  }
}

}  // namespace Vantoro::TagSystem
