#include "world/PassengerSystem.h"

#include <algorithm>
#include <climits>

#include "economy/CoinLedger.h"
#include "world/LevelRefrence.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/prefs/PlayerPrefs.h"
#include "platform/engine/content/Resources.h"
#include "platform/engine/time/Time.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/UiTweens.h"
#include "services/GameEventsManager.h"
#include "services/TimeScaleOwner.h"
#include "tram/CameraFollow.h"
#include "tram/TramColliderRef.h"
#include "tram/TramPlayerManager.h"
#include "tram/TramTrackFollower.h"
#include "world/ObstacleCollision.h"
#include "world/PassengerAnimControl.h"
#include "world/PassengerCashPrice.h"
#include "world/WorldLinks.h"

using engine::PlayerPrefs;
using engine::Ref;
using engine::Transform;
using engine::Vector3;
namespace tw = platform::tween;

namespace {

// Real seconds a fare stays up after its pop, before it fades.
constexpr float kFareShownSeconds = 1.2f;

// Looked up afresh on each call, because the player's tram can be swapped during a level. Null
// when there is no manager or no tram.
engine::GameObject* Tram() {
  auto* m = TramPlayerManager::Instance.get();
  return m ? m->MainTramPlayer.get() : nullptr;
}

LevelRefrence* CurrentLevel() { return world_links::CurrentLevel(); }

// With level 3 shown, the suffix "_win" gives "level_3_win".
std::string LevelEvent(const char* suffix) { return "level_" + std::to_string(world_links::ShownLevel()) + suffix; }

// Takes the animation as a member pointer, so callers can run it over Passes without checking for
// empty slots or a missing PassengerAnimControl.
void AnimOf(engine::GameObject* p, void (PassengerAnimControl::*fn)()) {
  if (!p) return;
  if (auto* a = p->GetComponent<PassengerAnimControl>()) (a->*fn)();
}

// The in-level coin text as a number; anything else (the text authored in
// the scene before a coin was taken) reads as 0.
int ShownNumber(const engine::Text* text) {
  if (!text) return 0;
  const std::string& s = text->text;
  size_t i = 0;
  bool negative = false;
  // One leading sign is accepted: "-12" reads as -12, while "+40$" reads as 0 because of the
  // trailing character.
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  // Empty text or a lone sign has no digits to read.
  if (i >= s.size()) return 0;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return 0;
    v = v * 10 + (s[i] - '0');
    // Checked after every digit, so v cannot overflow and the result fits an int. 1000000000 still
    // passes; 1000000001 reads as 0.
    if (v > 1000000000) return 0;
  }
  return int(negative ? -v : v);
}

}  // namespace

void PassengerSystem::Awake() {
  Instance = this;
  // A new level starts with no fares: a level without passengers must not
  // bank the last level's total again.
  PlayerPrefs::DeleteKey("CashCollect");
}

void PassengerSystem::Start() { StartCoroutine(SpawnPassengers()); }

void PassengerSystem::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
  // Slow motion ends with the level that started it.
  if (runningSlowMotions_ > 0) TimeScaleOwner::Release(TimeScaleRequester::SlowMotion);
}

// Spawns one passenger per frame, then collects the fares in a second pass. Passenger i uses
// template i + 1, spawn point i and drop-off point i, so no step may drop or reorder an entry.
engine::Routine PassengerSystem::SpawnPassengers() {
  co_await engine::NextFrame{};
  auto* level = CurrentLevel();
  if (!level) {
    engine::Debug::LogWarning("PassengerSystem: no level to take the stations from");
    co_return;
  }
  // The level's points go behind any already set on the component, so both lists need the same
  // number of preset entries for the indices to keep matching.
  PasSpwanPos.insert(PasSpwanPos.end(), level->PassengersSpwanLoc.begin(), level->PassengersSpwanLoc.end());
  PasDropPos.insert(PasDropPos.end(), level->PassengersDropLoc.begin(), level->PassengersDropLoc.end());
  for (size_t i = 0; i < PasSpwanPos.size(); ++i) {
    PassSpwanerIndex = int(i) + 1;
    Transform* point = PasSpwanPos[i].get();
    std::string path = "PASSENGERR/Pass_" + std::to_string(PassSpwanerIndex);
    auto prefab = engine::Resources::Load<engine::Prefab>(path);
    if (!prefab || !point) {
      engine::Debug::LogWarning("PassengerSystem: passenger template \"" + path + "\" or its spawn point is missing");
      Passes.emplace_back(nullptr);  // keeps passenger i with drop-off point i
      continue;
    }
    engine::GameObject* p = engine::Instantiate(prefab, point);
    Passes.emplace_back(p);
    co_await engine::NextFrame{};
    // Sets the pose again a frame after creation, so the passenger stands exactly on the point
    // whatever offset its template carries.
    if (p && point) p->transform()->SetPositionAndRotation(point->position(), point->rotation());
  }
  // An empty slot or a passenger without a price counts as 0, which keeps PassengerCash as long as
  // Passes.
  for (auto& p : Passes) {
    auto* price = p ? p->GetComponent<PassengerCashPrice>() : nullptr;
    PassengerCash.push_back(price ? price->_ticketPrice : 0);
  }
}

// A negative speed leaves followSpeed as it was. Pick-up passes 0, the start of the run 10, and
// drop-off -1 to halt the tram without touching its speed.
void PassengerSystem::SetTramFollow(bool on, float speed) {
  auto* tram = Tram();
  auto* follower = tram ? tram->GetComponent<platform::spline::TrackFollower>() : nullptr;
  if (!follower) return;
  follower->follow = on;
  if (speed >= 0) follower->followSpeed = speed;
}

// The two cameras are switched as opposites: one goes off as the other comes on.
void PassengerSystem::SwitchToStartCam(bool start) {
  auto* cams = CameraFollow::instance.get();
  if (!cams) return;
  if (cams->FollowCam) cams->FollowCam->gameObject()->SetActive(!start);
  if (cams->startCam) cams->startCam->gameObject()->SetActive(start);
}

// The tram is halted before the boarding routine starts, because each walk aims at the position
// the tram has when that walk begins.
void PassengerSystem::PickUpPassengers() {
  // One stop per level: a second pass over the trigger (a tram swapped at
  // the start of the track) must not board the same passengers again.
  if (pickUpDone_) return;
  pickUpDone_ = true;
  SetTramFollow(false, 0);
  world_links::SetPauseInteractable(false);
  world_links::PlaySfx(8);
  SwitchToStartCam(true);
  world_links::LogEvent(LevelEvent("_station_point"), this);
  StartCoroutine(PassengersPick());
}

// Launches a walk every 0.25 s, each lasting 2 s, so several passengers walk at once. The fare is
// counted as a walk starts, not when it ends.
engine::Routine PassengerSystem::PassengersPick() {
  co_await engine::WaitForSeconds(0.5f);
  world_links::PlaySfx(11);
  co_await engine::WaitForSeconds(1.f);
  world_links::PlayOnSource(7, 1);
  // One total per slot, cleared here so that AddCashToCounter builds the sums from zero.
  runningTotals_.assign(Passes.size(), 0);
  for (size_t i = 0; i < Passes.size(); ++i) {
    engine::GameObject* p = Passes[i].get();
    engine::GameObject* tram = Tram();
    if (p && tram) {
      AnimOf(p, &PassengerAnimControl::PlayWalkAnim);
      Ref<engine::GameObject> passenger = p;
      Ref<engine::GameObject> tramRef = tram;
      // The target is a fixed point, not the moving tram. Both objects are held as Refs because
      // either may be gone by the time the walk ends.
      tw::DOMove(p->transform(), tram->transform()->position(), 2.f)->OnComplete([passenger, tramRef] {
        engine::GameObject* who = passenger.get();
        engine::GameObject* into = tramRef.get();
        if (!who || !into) return;
        // Parented to the tram so the passenger travels with it, then hidden. PassengersDrop shows
        // the passengers again.
        who->transform()->SetParent(into->transform(), true);
        who->transform()->Rotate(Vector3::up(), -120.f);
        who->SetActive(false);
      });
    }
    co_await engine::WaitForSeconds(0.25f);
    // Called for empty slots too: they add 0, but the next slot needs their running total.
    AddCashToCounter(int(i));
  }
  world_links::StopSource(1);
  SwitchToStartCam(false);
  // Lets the last walk finish before the tram leaves. That walk began 0.25 s before the loop
  // ended, so it arrives 1.75 s into this wait, 0.25 s ahead of departure.
  co_await engine::WaitForSeconds(2.f);
  SetTramFollow(true, 10.f);
  world_links::SetPauseInteractable(true);
  tw::RestartById("GamePlayButton");
  world_links::LogEvent(LevelEvent("_runner_start"), this);
}

// Each total is the passenger's own fare plus the previous slot's total, so the indices must come
// in ascending order. Fares of 10, 15 and 20 give 10, 25 and 45. An index without a fare is
// ignored.
void PassengerSystem::AddCashToCounter(int index) {
  if (index < 0 || index >= int(PassengerCash.size())) return;
  // Covers a call made before PassengersPick has sized the list.
  if (runningTotals_.size() < PassengerCash.size()) runningTotals_.resize(PassengerCash.size(), 0);
  // The totals live beside the fares, so the fares stay what the templates say.
  runningTotals_[size_t(index)] = PassengerCash[size_t(index)] + (index > 0 ? runningTotals_[size_t(index) - 1] : 0);
  PassengerCounter(runningTotals_[size_t(index)]);
}

void PassengerSystem::PassengerCounter(int CashAmount) {
  world_links::PlaySfx(15);
  PlayerPrefs::SetInt("CashCollect", CashAmount);
  engine::Text* text = PassengerCount.get();
  if (!text) return;
  Ref<engine::Text> ref = text;
  Transform* tr = text->transform();
  // A fare pops up, stays a moment and fades: the running total is shown
  // again when the passengers leave at the drop-off.
  tw::KillTweensOf(text);
  tr->SetLocalScale(Vector3::one());
  text->color.a = 1.f;
  auto seq = tw::Sequence::Create();
  seq->Append(tw::DOScale(tr, 1.75f, 0.3f)->SetEase(tw::Ease::OutBack))
      ->Append(tw::DOScale(tr, 1.f, 0.3f)->SetEase(tw::Ease::OutBack))
      ->AppendInterval(kFareShownSeconds)
      ->Append(tw::DOFade(text, 0.f, 0.4f)->SetEase(tw::Ease::Linear))
      ->OnStart([ref, CashAmount] {
        if (auto* t = ref.get()) t->SetMessage("hud.cash_gain", {{"amount", CashAmount}});
      });
  seq->SetUpdate(true)->SetTarget(text);
}

void PassengerSystem::MinusCashFromCounter(int MinusAmount) {
  PassengerCounter(PlayerPrefs::GetInt("CashCollect", 0) - MinusAmount);
  engine::Text* text = PassengerMinusCount.get();
  if (!text) return;
  Ref<engine::Text> ref = text;
  Transform* tr = text->transform();
  tr->SetLocalScale(Vector3::one());
  auto seq = tw::Sequence::Create();
  seq->Append(tw::DOLocalMove(tr, Vector3(0, -200, 0), 0.5f)->SetRelative(true)->SetEase(tw::Ease::Linear))
      ->Join(tw::DOScale(tr, 1.75f, 0.5f)->SetEase(tw::Ease::Linear))
      ->Append(tw::DOFade(text, 0.f, 0.5f)->SetEase(tw::Ease::Linear))
      ->OnStart([ref, MinusAmount] {
        if (auto* t = ref.get()) t->SetMessage("hud.cash_loss", {{"amount", MinusAmount}});
      })
      ->OnComplete([ref] {
        if (auto* t = ref.get()) t->gameObject()->SetActive(false);
      });
  seq->SetUpdate(true)->SetTarget(text);
}

void PassengerSystem::MinusCounter() { MinusCashFromCounter(_pedMinusAmount); }

// Runs once per level. Hits are closed before the tram halts, and the passengers' routine starts
// only after both.
void PassengerSystem::DropOffPassengers() {
  if (dropOffDone_) return;
  dropOffDone_ = true;
  // From here the level is won: traffic touching the halted tram changes nothing.
  ObstacleCollision::CloseHits();
  tw::PlayBackwardsById("GamePlayButton");
  if (auto* tram = Tram())
    if (auto* colliders = tram->GetComponent<TramColliderRef>()) colliders->MagneticFeildOFF();
  SetTramFollow(false, -1);
  world_links::SetPauseInteractable(false);
  world_links::PlaySfx(8);
  SwitchToStartCam(true);
  StartCoroutine(PassengersDrop());
  world_links::LogEvent(LevelEvent("_win"), this);
}

engine::Routine PassengerSystem::PassengersDrop() {
  co_await engine::WaitForSeconds(1.f);
  for (auto& p : Passes)
    if (p) p->SetActive(true);
  world_links::PlayOnSource(7, 1);
  for (size_t i = 0; i < Passes.size(); ++i) {
    engine::GameObject* p = Passes[i].get();
    Transform* point = i < PasDropPos.size() ? PasDropPos[i].get() : nullptr;
    if (p && point) {
      AnimOf(p, &PassengerAnimControl::PlayWalkAnim);
      Ref<engine::GameObject> passenger = p;
      Ref<Transform> pointRef = point;
      tw::DOMove(p->transform(), point->position(), 1.f)->OnComplete([passenger, pointRef] {
        engine::GameObject* who = passenger.get();
        Transform* at = pointRef.get();
        if (!who || !at) return;
        who->transform()->SetParent(at, true);
        AnimOf(who, &PassengerAnimControl::PlayIdleAnim);
        who->transform()->SetRotation(at->rotation());
      });
    }
    co_await engine::WaitForSeconds(0.25f);
    if (p) Vfx(p->transform());
  }
  world_links::StopSource(1);
  co_await engine::WaitForSeconds(0.5f);
  EndAnim();
  world_links::PlaySfx(19);
  co_await engine::WaitForSeconds(0.5f);
  for (auto& p : Passes) AnimOf(p.get(), &PassengerAnimControl::PlayCheerAnim);
  co_await engine::WaitForSeconds(0.5f);
  world_links::PlaySfx(16);
  co_await engine::WaitForSeconds(2.f);
  Vantoro::BroadcastSystem::GameEventsManager::Trigger("OnLevelComplete");
  int v = PlayerPrefs::GetInt("LevelCompleteFailNo", 0);
  // The count stops at the top of the int range; there is no level after it.
  if (v < INT_MAX && world_links::BonusLevelAt(v + 1)) {
    engine::Debug::Log("Show Review At Level : " + std::to_string(v));
    world_links::ShowReview();
  }
}

void PassengerSystem::Vfx(Transform* InitPosition) {
  if (InitPosition) StartCoroutine(PlayVfx(InitPosition));
}

// Takes a Ref because the transform may be destroyed during the wait. The effect becomes its
// child, so it moves along with a passenger who is still walking.
engine::Routine PassengerSystem::PlayVfx(Ref<Transform> at) {
  co_await engine::WaitForSeconds(0.15f);
  Transform* t = at.get();
  if (!t || !_vfx) co_return;
  engine::GameObject* fx = engine::Instantiate(_vfx, t);
  if (fx) fx->transform()->SetPositionAndRotation(t->position() + Vector3(0, 0.4f, 0), t->rotation());
}

void PassengerSystem::EndAnim() {
  engine::Text* text = PassengerCount.get();
  auto bank = [] {
    // The fares are banked before anything reads the coin text, so a text
    // that is not a number cannot lose them; a balance never goes below 0.
    int fares = PlayerPrefs::GetInt("CashCollect", 0);
    CoinLedger::Add(fares, fares < 0 ? CoinCause::Penalty : CoinCause::Fare);
    engine::Text* coins = world_links::GpCoinsText();
    int start = ShownNumber(coins);
    world_links::CountText(coins, start, fares + PlayerPrefs::GetInt("CoinsCollect", 0));
    world_links::PlaySfx(4);
  };
  if (!text) {
    bank();
    return;
  }
  Transform* tr = text->transform();
  tw::KillTweensOf(text);
  tr->SetLocalScale(Vector3::one());
  text->color.a = 1.f;
  auto seq = tw::Sequence::Create();
  seq->Append(tw::DOScale(tr, 1.75f, 0.5f)->SetEase(tw::Ease::OutBack))
      ->Append(tw::DOLocalMove(tr, Vector3(0, 200, 0), 0.5f)->SetRelative(true)->SetEase(tw::Ease::Linear))
      ->Join(tw::DOFade(text, 0.f, 0.5f)->SetEase(tw::Ease::Linear))
      ->OnComplete(bank);
  // Banking must not depend on the counter surviving: no target here.
  seq->SetUpdate(true);
}

// With the default values, time slows to half over 1 s and returns to normal over 0.5 s.
void PassengerSystem::StartSmoothSlowMotion() { StartSlowMotion(slowMotionFactor, transitionDuration); }

// The handle is kept so that StopSlowMotion can end this routine later.
void PassengerSystem::StartSlowMotion(float targetScale, float duration) {
  slowMotions_.push_back(StartCoroutine(SlowMotion(targetScale, duration)));
}

void PassengerSystem::StopSlowMotion() {
  for (auto c : slowMotions_) StopCoroutine(c);
  slowMotions_.clear();
  TimeScaleOwner::Release(TimeScaleRequester::SlowMotion);
}

engine::Routine PassengerSystem::SlowMotion(float targetScale, float duration) {
  struct Count {
    int& n;
    explicit Count(int& r) : n(r) { ++n; }
    ~Count() { --n; }
  } running(runningSlowMotions_);
  co_await SmoothTimeScaleChange(targetScale, duration);
  // The last one back at normal time withdraws the request.
  if (runningSlowMotions_ == 1) TimeScaleOwner::Release(TimeScaleRequester::SlowMotion);
}

engine::Routine PassengerSystem::SmoothTimeScaleChange(float targetScale, float duration) {
  // Slow motion asks the time-scale owner for its scale: a pause or an ad on
  // screen stays stronger, and game time stands still under it.
  using R = TimeScaleRequester;
  float start = TimeScaleOwner::Requested(R::SlowMotion);
  float elapsed = 0;
  while (elapsed < duration) {
    TimeScaleOwner::Request(R::SlowMotion, start + engine::Mathf::Clamp01(elapsed / duration) * (targetScale - start));
    co_await engine::NextFrame{};
    elapsed += engine::Time::deltaTime;
  }
  TimeScaleOwner::Request(R::SlowMotion, targetScale);
  if (targetScale != 1.f) co_await SmoothTimeScaleChange(1.f, returnToNormalDuration);
}

void PassengerSystem::Reflect(engine::TypeBuilder<PassengerSystem>& t) {
  t.field<&PassengerSystem::Passes>()
      .field<&PassengerSystem::PasSpwanPos>()
      .field<&PassengerSystem::PasDropPos>()
      .field<&PassengerSystem::PassengerCash>()
      .field<&PassengerSystem::_pedMinusAmount>()
      .field<&PassengerSystem::PassengerCount>()
      .field<&PassengerSystem::PassengerMinusCount>()
      .field<&PassengerSystem::_vfx>()
      .field<&PassengerSystem::slowMotionFactor>()
      .field<&PassengerSystem::transitionDuration>()
      .field<&PassengerSystem::returnToNormalDuration>()
      .op<&PassengerSystem::PickUpPassengers>()
      .op<&PassengerSystem::DropOffPassengers>()
      .op<&PassengerSystem::AddCashToCounter>()
      .op<&PassengerSystem::PassengerCounter>()
      .op<&PassengerSystem::MinusCashFromCounter>()
      .op<&PassengerSystem::MinusCounter>()
      .op<&PassengerSystem::Vfx>()
      .op<&PassengerSystem::StartSmoothSlowMotion>()
      .op<&PassengerSystem::StopSlowMotion>()
      .op<&PassengerSystem::EndAnim>();
}

TL_REGISTER_TYPE(PassengerSystem)
