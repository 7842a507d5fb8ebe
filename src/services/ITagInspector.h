#pragma once
#include "services/TagContact.h"

namespace Vantoro::TagSystem {

class Tagger;

// Implemented by a component that wants to hear of tagged objects touching
// its object; the tagger passed is the one on the touching object. Each
// operation does nothing unless overridden.
class ITagInspector {
 public:
  virtual ~ITagInspector() = default;
  virtual void TagTriggerEnter(Tagger*) {}
  virtual void TagTriggerStay(Tagger*) {}
  virtual void TagTriggerExit(Tagger*) {}
  virtual void TagCollisionEnter(Tagger*) {}
  virtual void TagCollisionStay(Tagger*) {}
  virtual void TagCollisionExit(Tagger*) {}

  // Calls the operation of `kind`.
  void Inspect(TagContact kind, Tagger* tagger);
};

}  // namespace Vantoro::TagSystem
