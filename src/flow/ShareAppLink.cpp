#include "flow/ShareAppLink.h"

#include "platform/device/ShareSheet.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Debug.h"

void ShareAppLink::shareText() {
  if (!platform::device::ShareSheet::ShareText(subject, body)) return;
  if (engine::Application::platform() == engine::RuntimePlatform::Android || !_copiedNotice) return;
  _copiedNotice->SetActive(true);
  // A repeated share restarts the countdown; otherwise the earlier routine would hide the notice
  // too soon.
  if (hideNotice_) StopCoroutine(hideNotice_);
  hideNotice_ = StartCoroutine(HideNoticeAfter(_noticeSeconds));
}

engine::Routine ShareAppLink::HideNoticeAfter(float seconds) {
  // Real time, so the notice still disappears while the game's time scale is zero.
  engine::WaitForSecondsRealtime wait(seconds);
  co_await wait;
  if (_copiedNotice) _copiedNotice->SetActive(false);
  hideNotice_ = {};
}

void ShareAppLink::Reflect(engine::TypeBuilder<ShareAppLink>& t) {
  t.field<&ShareAppLink::subject>()
      .field<&ShareAppLink::body>()
      .field<&ShareAppLink::_copiedNotice>()
      .field<&ShareAppLink::_noticeSeconds>()
      .op<&ShareAppLink::shareText>();
}

TL_REGISTER_TYPE(ShareAppLink)
