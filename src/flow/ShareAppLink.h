#pragma once
#include <string>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/content/Reflection.h"
#include "platform/engine/time/Routine.h"

// The share control: hands a message about the game to the system's share
// sheet. A desktop has none, so the message goes to the clipboard and the
// player is told so.
class ShareAppLink : public engine::Component {
 public:
  std::string subject = "eg. subject";
  std::string body = "eg. body text";
  engine::Ref<engine::GameObject> _copiedNotice;  // "copied to the clipboard", shown off the phone
  float _noticeSeconds = 2.f;                     // real seconds the notice stays

  void shareText();
  static void Reflect(engine::TypeBuilder<ShareAppLink>& t);

 private:
  engine::Routine HideNoticeAfter(float seconds);
  engine::Coroutine hideNotice_;
};
