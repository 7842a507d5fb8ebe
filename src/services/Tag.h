#pragma once
#include "platform/engine/core/Asset.h"
#include "platform/engine/content/Reflection.h"
#include "services/TagContact.h"
#include "services/TagEvent.h"

namespace Vantoro::TagSystem {

class Tagger;

// A named tag (the asset's file name under Resources/Vantoro/Tags) with what
// it does when an object carrying it comes and goes or touches another
// tagged object.
class Tag : public engine::Asset {
 public:
  TagReaction<Tagger> OnCreated;
  TagReaction<Tagger> OnEnabled;
  TagReaction<Tagger> OnDisabled;
  TagReaction<Tagger> OnDestroyed;
  // Each called with the tagger that reports the contact and the other one.
  TagReaction<Tagger, Tagger> OnTagTriggerEnter;
  TagReaction<Tagger, Tagger> OnTagTriggerStay;
  TagReaction<Tagger, Tagger> OnTagTriggerExit;
  TagReaction<Tagger, Tagger> OnTagCollisionEnter;
  TagReaction<Tagger, Tagger> OnTagCollisionStay;
  TagReaction<Tagger, Tagger> OnTagCollisionExit;

  TagReaction<Tagger, Tagger>& ContactReaction(TagContact kind);

  static void Reflect(engine::TypeBuilder<Tag>& t);
};

}  // namespace Vantoro::TagSystem
