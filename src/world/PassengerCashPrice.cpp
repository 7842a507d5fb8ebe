#include "world/PassengerCashPrice.h"

void PassengerCashPrice::Reflect(engine::TypeBuilder<PassengerCashPrice>& t) {
  t.field<&PassengerCashPrice::_ticketPrice>();
}

TL_REGISTER_TYPE(PassengerCashPrice)
