#include "platform/ads_sdk/AdOverlayHost.h"

#include "platform/engine/core/World.h"
#include "platform/engine/locale/Localization.h"

namespace platform::ads {
namespace {
struct Entry {
  std::shared_ptr<AdOverlay> overlay;
  std::unique_ptr<OverlayPresenter> presenter;
  std::string lastCountdown;
};
std::vector<Entry>& Entries() {
  static std::vector<Entry> e;
  return e;
}

// In the player's language when a world speaks one (the headless
// presenter of SDK tests has none, and reads English).
std::string Say(const std::string& id, const std::string& english, int seconds = 0) {
  if (id.empty()) return "";
  if (!engine::World::Exists()) return english;
  return engine::Localization::Get().Format(id, {{"seconds", seconds}});
}

void Refresh(Entry& e) {
  const AdOverlay::CountdownMessage m = e.overlay->Countdown();
  std::string text = Say(m.id, e.overlay->CountdownText(), m.seconds);
  const std::string close = e.overlay->CanClose() ? Say("ads.close", "Close") : "";
  if (text + "\n" + close == e.lastCountdown) return;
  e.lastCountdown = text + "\n" + close;
  e.presenter->SetText("Panel/Countdown", text);
  // The close control shows its cross throughout, lit and named once it closes the ad.
  const bool canClose = e.overlay->CanClose();
  e.presenter->SetText("Panel/Close/Label", close);
  e.presenter->SetColour("Panel/Close", canClose ? "#fff8e7" : "#ffffff40");
  e.presenter->SetColour("Panel/Close/Icon", canClose ? "#1d2a3a" : "#ffffff80");
}

void DropClosed() {
  auto& entries = Entries();
  for (auto it = entries.begin(); it != entries.end();) {
    if (it->overlay->IsClosed()) {
      it->presenter->Dismiss();
      it = entries.erase(it);
    } else {
      ++it;
    }
  }
}
}  // namespace

void AdOverlayHost::Show(std::shared_ptr<AdOverlay> overlay) {
  Entry e;
  e.overlay = overlay;
  e.presenter = OverlayPresenter::Create();
  std::weak_ptr<AdOverlay> weak = overlay;
  e.presenter->Open(kTemplate, {{"Close",
                                 [weak] {
                                   if (auto o = weak.lock()) o->Close();
                                   DropClosed();
                                 }},
                                {"Click", [weak] {
                                   if (auto o = weak.lock()) o->Click();
                                 }}});
  e.presenter->SetText("Panel/Title", overlay->TitleText());
  if (!overlay->promotion().picture.empty())
    e.presenter->SetPicture("Panel/Picture", overlay->promotion().picture);
  else if (!overlay->promotion().colour.empty())
    e.presenter->SetColour("Panel/Picture", overlay->promotion().colour);
  Entries().push_back(std::move(e));
  overlay->Begin();
  if (!Entries().empty()) Refresh(Entries().back());
  DropClosed();
}

void AdOverlayHost::Tick(double unscaledDt) {
  // Copies of the overlays: a tick may close one and a close handler may
  // show another.
  std::vector<std::shared_ptr<AdOverlay>> live;
  for (auto& e : Entries()) live.push_back(e.overlay);
  for (auto& o : live) o->Tick(unscaledDt);
  for (auto& e : Entries())
    if (!e.overlay->IsClosed()) Refresh(e);
  DropClosed();
}

AdOverlay* AdOverlayHost::Current() {
  for (auto& e : Entries())
    if (!e.overlay->IsClosed()) return e.overlay.get();
  return nullptr;
}

OverlayPresenter* AdOverlayHost::CurrentPresenter() {
  for (auto& e : Entries())
    if (!e.overlay->IsClosed()) return e.presenter.get();
  return nullptr;
}

void AdOverlayHost::CloseAll() {
  std::vector<std::shared_ptr<AdOverlay>> live;
  for (auto& e : Entries()) live.push_back(e.overlay);
  // An ad shown by a closed hook during this loop is not among the copies and stays on screen.
  for (auto& o : live) o->Abort();
  DropClosed();
}

}  // namespace platform::ads
