#include "services/DialogueSfx.h"

TL_REGISTER_TYPE(DialogueSfx)
