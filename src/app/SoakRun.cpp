#include "app/SoakRun.h"

#include <cmath>
#include <sstream>

#include "app/ProcessMemory.h"
#include "app/RunRecorder.h"
#include "flow/LevelManager.h"
#include "platform/ads_sdk/AdFormat.h"
#include "platform/ads_sdk/AdOverlay.h"
#include "platform/ads_sdk/AdOverlayHost.h"
#include "platform/analytics_sdk/Service.h"
#include "platform/device/NetworkReachability.h"
#include "platform/engine/content/Content.h"
#include "platform/engine/content/Resources.h"
#include "platform/engine/content/Settings.h"
#include "platform/engine/core/Debug.h"
#include "platform/engine/time/Time.h"

#if __has_include("economy/CoinLedger.h")
#include "economy/CoinLedger.h"
// Without this header CheckLedger does nothing, so the ledger cannot fail a run and the summary
// says it was not checked.
#define TRAMLINE_SOAK_LEDGER 1
#endif

// The sanitizers' allocators keep freed memory back (quarantine, shadow), so
// resident memory says nothing about growth in their builds.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TRAMLINE_SOAK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// The feature test is nested because a compiler without __has_feature could not parse the call in
// the #elif line itself.
#define TRAMLINE_SOAK_SANITIZED 1
#endif
#endif

namespace app {
namespace {

// Seconds of the headless clock a level may run without a win or a fail.
// The random player drives about half the time and dawdles on the panels.
constexpr double kLevelBudgetSeconds = 600;
// Unscaled seconds an ad overlay may stay up: the longest countdown and close
// delay of the settings are well inside it.
constexpr double kOverlaySeconds = 120;

double Now() { return engine::Time::unscaledTimeAsDouble; }

// One decimal is kept: 1572864 bytes come out as "1.5 MB".
std::string Megabytes(long long bytes) {
  std::ostringstream s;
  s.setf(std::ios::fixed);
  s.precision(1);
  s << double(bytes) / (1024.0 * 1024.0) << " MB";
  return s.str();
}

}  // namespace

// Rounds up so that a partial frame counts as a whole one; kMinStep keeps a zero or negative step
// out of the division. A step of 0.5 s gives 1200 frames, as long as kMinStep is not larger.
int SoakRun::LevelFrameBudget(double fixedStep) {
  return int(std::ceil(kLevelBudgetSeconds / std::max(fixedStep, kMinStep)));
}

// A run of 60 levels gives 30. A run of 1 gives 1 rather than 0, because levelsEnded_ is raised
// before it is compared and would never equal 0.
int SoakRun::ReferenceLevel(int levels) { return levels >= 200 ? 100 : std::max(1, levels / 2); }

SoakRun::SoakRun(const AppOptions& options, RunRecorder& recorder)
    : options_(options),
      recorder_(recorder),
      levelBudget_(LevelFrameBudget(options.fixedStep)),
      referenceLevel_(ReferenceLevel(options.autoplayLevels)) {
  recorder_.KeepTotalsOnly();
  server_ = std::make_unique<LocalServer>();
  if (!server_->ok()) {
    startError_ = "the soak's local server could not listen on 127.0.0.1";
    // Returning here leaves the probe and collector settings as they were; startError_ alone makes
    // Passed return false.
    return;
  }
  // The probe and the collector talk to the local server only.
  engine::Settings::Override("connectivity.probeUrl", server_->Url(LocalServer::Route::Probe));
  if (auto service = platform::analytics::Service::Current()) {
    platform::analytics::ServiceConfig c = service->config();
    c.collectorUrl = server_->Url(LocalServer::Route::Collector);
    // The config was copied into c first, so this hold on the old service can be dropped before
    // Configure runs.
    service.reset();
    platform::analytics::Configure(c);
  }
  // The seed is read without a check, so options.faults must be set before a SoakRun is made.
  plan_ = std::make_unique<FaultPlan>(*options.faults, *server_);
  // The resource cache keeps every level template once read. Read them all
  // now, so that memory measured later shows growth, not a cache filling up
  // as the player reaches new levels.
  for (int i = 1; i <= LevelManager::kNormalLevels; ++i) engine::Resources::Load<engine::Prefab>(LevelManager::LevelPath(i));
  for (int i = 1; i <= LevelManager::kBonusLevels; ++i)
    engine::Resources::Load<engine::Prefab>(LevelManager::BonusLevelPath(i));
#ifdef TRAMLINE_SOAK_LEDGER
  ledgerAvailable_ = true;
#endif
}

// The body runs before any member is destroyed, so the faults end while the server still exists.
// plan_ is declared after server_ and is therefore destroyed before it; keep that order, as the
// plan was given a reference to the server.
SoakRun::~SoakRun() {
  if (plan_) plan_->EndAll();
  platform::device::Reachability::SetOverride(std::nullopt);
  // The collector goes with the server: nothing may send to a closed port.
  if (auto service = platform::analytics::Service::Current()) {
    platform::analytics::ServiceConfig c = service->config();
    // Clears the URL only if it still points at this run's server, so a collector configured since
    // then is kept.
    if (server_ && c.collectorUrl == server_->Url(LocalServer::Route::Collector)) {
      c.collectorUrl.clear();
      service.reset();
      platform::analytics::Configure(c);
    }
  }
}

void SoakRun::BeforeFrame() {
  if (plan_ && !finished_) plan_->BeforeFrame(Now());
}

void SoakRun::AfterFrame() {
  if (!plan_ || finished_ || Stuck()) return;
  const RunRecorder::Level* level = recorder_.currentLevel();
  if (recorder_.levelsStarted() != levelSeen_) {
    levelSeen_ = recorder_.levelsStarted();
    levelEnded_ = false;
    levelFrames_ = 0;
    CheckLedger("when level " + std::to_string(levelSeen_) + " started");
  }
  if (level && !levelEnded_) {
    if (!level->outcome.empty()) {
      levelEnded_ = true;
      LevelEnded();
    } else if (++levelFrames_ > levelBudget_) {
      stuck_ = level->templateName + " (level " + std::to_string(level->shownNumber) + ", the " +
               std::to_string(levelSeen_) + ". loaded) had no win or fail after " + std::to_string(levelBudget_) +
               " frames; on screen: " + OnScreen();
    }
  }
  if (platform::ads::AdOverlayHost::IsShowing()) {
    if (overlaySince_ < 0) overlaySince_ = Now();
    if (Now() - overlaySince_ > kOverlaySeconds && !Stuck())
      stuck_ = "an ad overlay stayed up for more than " + std::to_string(int(kOverlaySeconds)) +
               " s; on screen: " + OnScreen();
  } else {
    overlaySince_ = -1;
  }
}

void SoakRun::LevelEnded() {
  ++levelsEnded_;
  CheckLedger("after level " + std::to_string(levelsEnded_));
  if (levelsEnded_ == referenceLevel_) {
    rssReference_ = ResidentBytes();
    heapReference_ = HeapInUseBytes();
  }
}

void SoakRun::CheckLedger(const std::string& when) {
#ifdef TRAMLINE_SOAK_LEDGER
  const LedgerCheck c = CoinLedger::Check();
  ++ledgerChecks_;
  // After an unbalanced check, a later balanced one stops here so that it does not replace the
  // failure's detail; it has still been counted.
  if (c.balanced && ledgerUnbalanced_ > 0) return;
  std::ostringstream s;
  s << when << ": ";
  if (!c.detail.empty())
    s << c.detail;
  else
    s << "start " << c.start << " + credits " << c.credits << " - spends " << c.spends << ", stored " << c.stored;
  if (!c.balanced) ++ledgerUnbalanced_;
  ledgerDetail_ = s.str();
#else
  (void)when;
#endif
}

std::string SoakRun::OnScreen() const {
  std::string out;
  for (const std::string& p : recorder_.panelsOnScreen()) out += (out.empty() ? "" : ", ") + p;
  if (const platform::ads::AdOverlay* o = platform::ads::AdOverlayHost::Current()) {
    std::ostringstream ad;
    ad.setf(std::ios::fixed);
    ad.precision(1);
    ad << "a " << platform::ads::SettingsKey(o->format()) << " ad overlay up " << o->elapsed() << " s"
       << (o->CanClose() ? ", closable" : ", not closable yet")
       << (o->CountdownText().empty() ? "" : " (\"" + o->CountdownText() + "\")");
    out += (out.empty() ? "" : ", ") + ad.str();
  }
  return out.empty() ? "nothing" : out;
}

void SoakRun::Finish() {
  // A second call changes nothing, so the end figures are taken once.
  if (finished_ || !plan_) return;
  finished_ = true;
  // The faults end before the last ledger check and the memory readings, and finished_ is already
  // set, so BeforeFrame cannot run the plan again.
  plan_->EndAll();
  CheckLedger("at the end");
  rssEnd_ = ResidentBytes();
  heapEnd_ = HeapInUseBytes();
  // The player gave up between levels: name what was on screen then.
  if (!Stuck() && levelsEnded_ < options_.autoplayLevels)
    stuck_ = "the run ended after " + std::to_string(levelsEnded_) + " of " + std::to_string(options_.autoplayLevels) +
             " levels; on screen: " + OnScreen();
  // overlaySince_ is set by AfterFrame; below 0 there is no start to measure from, so the overlay
  // is not judged.
  if (platform::ads::AdOverlayHost::IsShowing() && overlaySince_ >= 0 && Now() - overlaySince_ > kOverlaySeconds &&
      !Stuck())
    stuck_ = "an ad overlay was still up at the end";
}

bool SoakRun::Passed() const {
  if (!startError_.empty() || Stuck() || ledgerUnbalanced_ > 0) return false;
  if (levelsEnded_ < options_.autoplayLevels) return false;
#ifndef TRAMLINE_SOAK_SANITIZED
  // A reference that was not measured skips this test. Until Finish has run rssEnd_ is 0 and the
  // growth negative, so the test cannot fail before then. Growth of exactly 1 MB still passes; one
  // byte more fails.
  if (rssReference_ > 0 && rssEnd_ - rssReference_ > kFlatMemoryBytes) return false;
#endif
  return true;
}

nlohmann::ordered_json SoakRun::ToJson() const {
  nlohmann::ordered_json j;
  j["seed"] = options_.faults ? nlohmann::ordered_json(*options_.faults) : nlohmann::ordered_json();
  j["passed"] = Passed();
  j["levelsAsked"] = options_.autoplayLevels;
  j["levelsEnded"] = levelsEnded_;
  j["levelsLoaded"] = recorder_.levelsStarted();
  const RunRecorder::Totals t = recorder_.totals();
  // Counted as the run report counts them, from the same record.
  nlohmann::ordered_json outcomes = nlohmann::ordered_json::object();
  for (auto& [k, n] : t.levelOutcomes) outcomes[k.empty() ? "unfinished" : k] = n;
  j["outcomes"] = outcomes;
  j["ads"] = {{"asked", t.adsAsked},
              {"shown", t.adsShown},
              {"failed", t.adsNotShown},
              {"rewarded", t.adsRewarded},
              {"unasked", t.adsUnasked}};
  nlohmann::ordered_json faults = nlohmann::ordered_json::object();
  if (plan_)
    for (size_t k = 0; k < FaultPlan::kKinds; ++k) faults[FaultPlan::Name(FaultPlan::Kind(k))] = plan_->injected()[k];
  j["faults"] = faults;
  j["memory"] = {{"referenceLevel", referenceLevel_},
                 {"rssAtReference", rssReference_},
                 {"rssAtEnd", rssEnd_},
                 {"heapAtReference", heapReference_},
                 {"heapAtEnd", heapEnd_},
#ifdef TRAMLINE_SOAK_SANITIZED
                 {"judged", false}
#else
                 {"judged", rssReference_ > 0}
#endif
  };
  j["ledger"] = {{"available", ledgerAvailable_},
                 {"checks", ledgerChecks_},
                 {"unbalanced", ledgerUnbalanced_},
                 {"detail", ledgerDetail_}};
  j["stuck"] = Stuck() ? nlohmann::ordered_json(stuck_) : nlohmann::ordered_json();
  j["error"] = startError_.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(startError_);
  return j;
}

std::string SoakRun::Summary() const {
  std::ostringstream out;
  const RunRecorder::Totals t = recorder_.totals();
  out << "Soak summary (faults seed " << (options_.faults ? *options_.faults : 0) << ")\n";
  if (!startError_.empty()) {
    out << "  error: " << startError_ << "\n  result: failed\n";
    return out.str();
  }
  out << "  levels played: " << levelsEnded_ << " of " << options_.autoplayLevels << "; "
      << recorder_.levelsStarted() << " level loads (";
  std::string sep;
  for (auto& [k, n] : t.levelOutcomes) {
    out << sep << (k.empty() ? "unfinished" : k) << " " << n;
    sep = ", ";
  }
  out << ")\n";
  out << "  ads: " << t.adsAsked << " asked, " << t.adsShown << " shown, " << t.adsNotShown << " failed, "
      << t.adsRewarded << " rewarded; " << t.adsUnasked << " shown unasked (app-open)\n";
  out << "  faults injected: " << (plan_ ? plan_->injectedTotal() : 0);
  sep = " (";
  if (plan_)
    for (size_t k = 0; k < FaultPlan::kKinds; ++k) {
      out << sep << FaultPlan::Name(FaultPlan::Kind(k)) << " " << plan_->injected()[k];
      sep = ", ";
    }
  out << ")\n";
  out << "  memory: RSS " << (rssReference_ > 0 ? Megabytes(rssReference_) : std::string("not measured"))
      << " after level " << referenceLevel_ << ", " << Megabytes(rssEnd_) << " at the end";
#ifdef TRAMLINE_SOAK_SANITIZED
  out << " (not judged: the sanitizer's allocator keeps freed memory back)\n";
#else
  if (rssReference_ > 0) {
    const long long growth = rssEnd_ - rssReference_;
    out << " (" << (growth >= 0 ? "+" : "") << Megabytes(growth)
        << (growth > kFlatMemoryBytes ? ", more than the 1 MB allowed" : ", flat") << ")";
  }
  out << "\n";
#endif
  if (heapEnd_ > 0)
    out << "  heap in use: " << (heapReference_ > 0 ? Megabytes(heapReference_) : std::string("not measured"))
        << " after level " << referenceLevel_ << ", " << Megabytes(heapEnd_) << " at the end\n";
  if (ledgerAvailable_)
    out << "  ledger: " << ledgerChecks_ << " checks, "
        << (ledgerUnbalanced_ ? std::to_string(ledgerUnbalanced_) + " unbalanced, first " : std::string("balanced, last "))
        << ledgerDetail_ << "\n";
  else
    out << "  ledger: not checked (this build has no coin ledger)\n";
  out << "  stuck: ";
  if (Stuck())
    out << stuck_;
  else
    out << "none (every level reached its win or fail within " << levelBudget_
        << " frames, no ad overlay stayed up)";
  out << "\n";
  out << "  result: " << (Passed() ? "ok" : "failed") << "\n";
  return out.str();
}

}  // namespace app
