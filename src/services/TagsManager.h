#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/GameObject.h"
#include "services/Tag.h"
#include "services/TagContact.h"
#include "services/TagEvent.h"
#include "services/TaggerSequence.h"

namespace Vantoro::TagSystem {

class Tagger;

// The registries of tagged objects, the queries over them and the
// notifications of every tagged object's lifecycle and contacts. The state
// belongs to the running world (one for the whole run of the game), so a
// fresh world starts with empty registries and no listeners.
//
// Every query reads one source: the enabled taggers; with `includeInactive`
// every tagger created and not yet destroyed; with `deepSearch` a fresh
// search of the loaded scenes for every Tagger component (on inactive
// objects too with `includeInactive`), which also finds taggers never
// created because their object has been inactive from the start. Registry
// order is the order taggers joined it; "first" means first in that order.
// A tag name matches a tagger whose tag's name is exactly that text; a tag
// asset matches only the taggers carrying that very asset.
class TagsManager {
 public:
  static constexpr const char* PATH = "Vantoro/Tags";  // where tag assets are authored

  static const TaggerSequence::Taggers& _activeTaggers();
  static const TaggerSequence::Taggers& _allRecordedTaggers();

  static TagEvent<Tagger*>& OnTaggedObjectAwoken();
  static TagEvent<Tagger*>& OnTaggedObjectEnabled();
  static TagEvent<Tagger*>& OnTaggedObjectDisabled();
  static TagEvent<Tagger*>& OnTaggedObjectDestroyed();
  // Each with the reporting tagger, then the other one.
  static TagEvent<Tagger*, Tagger*>& OnTaggedTriggerEnter();
  static TagEvent<Tagger*, Tagger*>& OnTaggedTriggerStay();
  static TagEvent<Tagger*, Tagger*>& OnTaggedTriggerExit();
  static TagEvent<Tagger*, Tagger*>& OnTaggedCollisionEnter();
  static TagEvent<Tagger*, Tagger*>& OnTaggedCollisionStay();
  static TagEvent<Tagger*, Tagger*>& OnTaggedCollisionExit();
  static TagEvent<Tagger*, Tagger*>& ContactEvent(TagContact kind);

  // Called by Tagger as it is created, enabled, disabled and destroyed.
  static void NotifyTagAwakening(Tagger* tagger);
  static void NotifyTagEnabling(Tagger* tagger);
  static void NotifyTagDisabling(Tagger* tagger);
  static void NotifyTagDestruction(Tagger* tagger);
  static void NotifyContact(TagContact kind, Tagger* tagger, Tagger* other);

  static std::vector<engine::GameObject*> ConvertTaggersIntoObjects(const TaggerSequence& taggers);

  static std::vector<engine::GameObject*> GetAllTaggedObjects(bool includeInactive = false, bool deepSearch = false);
  // The source itself: a live view of the registry, or the search result.
  static TaggerSequence GetAllTaggers(bool includeInactive = false, bool deepSearch = false);

  static std::vector<engine::GameObject*> GetObjectsByTag(const std::string& tag, bool includeInactive = false,
                                                          bool deepSearch = false);
  static std::vector<engine::GameObject*> GetObjectsByTag(const std::shared_ptr<Tag>& tag, bool includeInactive = false,
                                                          bool deepSearch = false);
  // Filtered as the sequence is walked.
  static TaggerSequence GetTaggersByTag(const std::string& tag, bool includeInactive = false, bool deepSearch = false);
  static TaggerSequence GetTaggersByTag(const std::shared_ptr<Tag>& tag, bool includeInactive = false,
                                        bool deepSearch = false);

  // The first match, or null with a warning when nothing matches (use the
  // TryGet forms where absence is normal).
  static engine::GameObject* GetObjectByTag(const std::string& tag, bool includeInactive = false,
                                            bool deepSearch = false);
  static Tagger* GetTaggerByTag(const std::string& tag, bool includeInactive = false, bool deepSearch = false);
  static Tagger* GetTaggerByTag(const std::shared_ptr<Tag>& tag, bool includeInactive = false, bool deepSearch = false);

  // True with the result when something matches; false with an empty result
  // otherwise.
  static bool TryGetObjectsByTag(const std::string& tag, std::vector<engine::GameObject*>& taggedObjects,
                                 bool includeInactive = false, bool deepSearch = false);
  static bool TryGetObjectsByTag(const std::shared_ptr<Tag>& tag, std::vector<engine::GameObject*>& taggedObjects,
                                 bool includeInactive = false, bool deepSearch = false);
  static bool TryGetTaggersByTag(const std::string& tag, TaggerSequence& taggers, bool includeInactive = false,
                                 bool deepSearch = false);
  static bool TryGetTaggersByTag(const std::shared_ptr<Tag>& tag, TaggerSequence& taggers, bool includeInactive = false,
                                 bool deepSearch = false);
  // These two search inactive objects too whenever `deepSearch` is set,
  // whatever `includeInactive` says.
  static bool TryGetObjectByTag(const std::string& tag, engine::GameObject*& taggedObject, bool includeInactive = false,
                                bool deepSearch = false);
  static bool TryGetObjectByTag(const std::shared_ptr<Tag>& tag, engine::GameObject*& taggedObject,
                                bool includeInactive = false, bool deepSearch = false);
  static bool TryGetTaggerByTag(const std::string& tag, Tagger*& tagger, bool includeInactive = false,
                                bool deepSearch = false);
  static bool TryGetTaggerByTag(const std::shared_ptr<Tag>& tag, Tagger*& tagger, bool includeInactive = false,
                                bool deepSearch = false);
};

}  // namespace Vantoro::TagSystem
