#pragma once
#include <memory>

#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"
#include "services/Tag.h"
#include "services/TagContact.h"

namespace Vantoro::TagSystem {

// Gives its object a tag: the object joins the tag registries while it
// exists and is enabled, and reports the contacts it is set to report with
// other tagged objects.
//
// A tagger needs its tag when it is created; one created without is a content
// error, warned about once, and takes no part in the registries or contacts.
class Tagger : public engine::Component {
 public:
  std::shared_ptr<TagSystem::Tag> Tag;
  bool _triggerEnter = false;
  bool _triggerStay = false;
  bool _triggerExit = false;
  bool _collisionEnter = false;
  // The physics step reports no lasting solid contact, so this one has
  // nothing to report until it does.
  bool _collisionStay = false;
  bool _collisionExit = false;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerStay(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionStay(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;

  bool Reports(TagContact kind) const;
  // One contact of `kind` with `other`: the tag's reaction and the
  // registry's notification when the other object is tagged too, and the
  // other object's inspector when it has one.
  void ReportContact(TagContact kind, engine::GameObject* other);

  static void Reflect(engine::TypeBuilder<Tagger>& t);

 private:
  bool recorded_ = false;
};

}  // namespace Vantoro::TagSystem
