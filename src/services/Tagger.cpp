#include "services/Tagger.h"

#include "platform/engine/core/Debug.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Collision.h"
#include "services/ITagInspector.h"
#include "services/TagsManager.h"

namespace Vantoro::TagSystem {

void Tagger::Awake() {
  if (!Tag) {
    engine::Debug::LogWarning("Tagger on " + name() + " has no Tag; the object stays untagged");
    return;
  }
  recorded_ = true;
  // The reaction runs before the tagger is registered, so a registry query made from it does not
  // find this tagger yet.
  Tag->OnCreated.Invoke(this);
  TagsManager::NotifyTagAwakening(this);
}

void Tagger::OnEnable() {
  // Also guards the tag pointer, which is null when Awake found no tag.
  if (!recorded_) return;
  Tag->OnEnabled.Invoke(this);
  TagsManager::NotifyTagEnabling(this);
}

void Tagger::OnDisable() {
  if (!recorded_) return;
  // The tagger is still in the active registry while this reaction runs; the notification takes it
  // out.
  Tag->OnDisabled.Invoke(this);
  TagsManager::NotifyTagDisabling(this);
}

void Tagger::OnDestroy() {
  if (!recorded_) return;
  Tag->OnDestroyed.Invoke(this);
  TagsManager::NotifyTagDestruction(this);
  // Cleared last, so a contact arriving after this is dropped by ReportContact.
  recorded_ = false;
}

bool Tagger::Reports(TagContact kind) const {
  switch (kind) {
    case TagContact::TriggerEnter:
      return _triggerEnter;
    case TagContact::TriggerStay:
      return _triggerStay;
    case TagContact::TriggerExit:
      return _triggerExit;
    case TagContact::CollisionEnter:
      return _collisionEnter;
    case TagContact::CollisionStay:
      return _collisionStay;
    case TagContact::CollisionExit:
      return _collisionExit;
  }
  // Reached only by a value outside the enum.
  return false;
}

void Tagger::ReportContact(TagContact kind, engine::GameObject* other) {
  if (!recorded_ || !other || !Reports(kind)) return;
  // A reaction may destroy either object at once, so each step checks that
  // both are still there.
  engine::Ref<Tagger> self = this;
  // These references read as null once their object is destroyed, which raw pointers could not
  // show.
  engine::Ref<engine::GameObject> otherObject = other;
  if (engine::Ref<Tagger> otherTagger = other->GetComponent<Tagger>()) {
    std::shared_ptr<TagSystem::Tag> tag = Tag;  // held: a reaction may swap it
    tag->ContactReaction(kind).Invoke(this, otherTagger.get());
    // Skipped when the reaction destroyed either side, so contact listeners get two live taggers.
    if (self && otherTagger) TagsManager::NotifyContact(kind, this, otherTagger.get());
  }
  if (!self) return;
  // Outside the tagger check above, so an untagged object with an inspector is told of the contact
  // too.
  if (engine::GameObject* o = otherObject.get())
    if (auto* inspector = o->GetComponent<ITagInspector>()) inspector->Inspect(kind, this);
}

void Tagger::OnTriggerEnter(engine::Collider* o) {
  ReportContact(TagContact::TriggerEnter, o ? o->gameObject() : nullptr);
}
void Tagger::OnTriggerStay(engine::Collider* o) {
  ReportContact(TagContact::TriggerStay, o ? o->gameObject() : nullptr);
}
void Tagger::OnTriggerExit(engine::Collider* o) {
  ReportContact(TagContact::TriggerExit, o ? o->gameObject() : nullptr);
}
void Tagger::OnCollisionEnter(const engine::Collision& c) { ReportContact(TagContact::CollisionEnter, c.gameObject); }
void Tagger::OnCollisionStay(const engine::Collision& c) { ReportContact(TagContact::CollisionStay, c.gameObject); }
void Tagger::OnCollisionExit(const engine::Collision& c) { ReportContact(TagContact::CollisionExit, c.gameObject); }

void Tagger::Reflect(engine::TypeBuilder<Tagger>& t) {
  t.field<&Tagger::Tag>()
      .field<&Tagger::_triggerEnter>()
      .field<&Tagger::_triggerStay>()
      .field<&Tagger::_triggerExit>()
      .field<&Tagger::_collisionEnter>()
      .field<&Tagger::_collisionStay>()
      .field<&Tagger::_collisionExit>();
}


TL_REGISTER_TYPE(Tagger)

}  // namespace Vantoro::TagSystem
