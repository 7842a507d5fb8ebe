#pragma once
#include "platform/engine/core/Component.h"
#include "platform/engine/content/Reflection.h"

// The fare one passenger pays on boarding; set on the passenger template.
class PassengerCashPrice : public engine::Component {
 public:
  int _ticketPrice = 0;

  static void Reflect(engine::TypeBuilder<PassengerCashPrice>& t);
};
