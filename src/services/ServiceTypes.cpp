/*
 * Registers the service types with the engine, pairing each class with a text name. It is a single
 * function of independent calls that keeps no state of its own. A class also needs its header
 * included above, since the registration is a template over the full type.
 */
#include "services/ServiceTypes.h"

#include "ads/FallbackAdsManager.h"
#include "services/BackGroundMusic.h"
#include "services/ClickSound.h"
#include "services/ConnectionDetector.h"
#include "services/CustomQualitySettings.h"
#include "services/DebugManager.h"
#include "services/DialogueSfx.h"
#include "services/FirebaseManager.h"
#include "services/GameEvent.h"
#include "services/GameEventInvoker.h"
#include "services/GameEventListener.h"
#include "services/GameEventTypeCaster.h"
#include "services/MusicManager.h"
#include "services/RenderPipelineSettings.h"
#include "services/URPSetup.h"
#include "services/SoundManager.h"
#include "services/Tag.h"
#include "services/Tagger.h"
#include "services/TextPlayer.h"

void RegisterServiceTypes() {
  using namespace Vantoro;
  // The name is a separate string, not derived from the class. Renaming a class therefore leaves
  // its registered name as it was, while editing the string changes the name the engine is given.
  engine::RegisterType<BroadcastSystem::GameEvent>("GameEvent");
  engine::RegisterType<BroadcastSystem::GameEventInvoker>("GameEventInvoker");
  engine::RegisterType<BroadcastSystem::GameEventListener>("GameEventListener");
  engine::RegisterType<BroadcastSystem::GameEventTypeCaster>("GameEventTypeCaster");
  engine::RegisterType<TagSystem::Tag>("Tag");
  engine::RegisterType<TagSystem::Tagger>("Tagger");
  engine::RegisterType<Networking::ConnectionDetector>("ConnectionDetector");
  engine::RegisterType<Networking::NoInternetDetector>("NoInternetDetector");
  engine::RegisterType<Firebase::FirebaseManager>("FirebaseManager");
  // Declared in the same header as FirebaseManager, but a component of its own, so it needs its
  // own registration.
  engine::RegisterType<Firebase::FirebaseHandler>("FirebaseHandler");
  engine::RegisterType<DebugConsole::DebugManager>("DebugManager");
  engine::RegisterType<FallbackAdsManager>("FallbackAdsManager");
  engine::RegisterType<CustomQualitySettings>("CustomQualitySettings");
  engine::RegisterType<URPSetup>("URPSetup");
  engine::RegisterType<RenderPipelineSettings>("RenderPipelineSettings");
  engine::RegisterType<SoundManager>("SoundManager");
  // This class sits in the global namespace, so it needs no qualifier, unlike the nested ones
  // above.
  engine::RegisterType<MusicManager>("MusicManager");
  engine::RegisterType<BackGroundMusic>("BackGroundMusic");
  engine::RegisterType<ClickSound>("ClickSound");
  engine::RegisterType<DialogueSfx>("DialogueSfx");
  engine::RegisterType<TextPlayer>("TextPlayer");
}
