#pragma once
// Reflection: registered types (TypeRegistry.h), how field values are read
// from and written to content (FieldCodec.h), registering a type's fields and
// operations (TypeBuilder.h) and calling operations by name (Operations.h).
#include "platform/engine/content/FieldCodec.h"
#include "platform/engine/content/Operations.h"
#include "platform/engine/content/TypeBuilder.h"
#include "platform/engine/content/TypeRegistry.h"
