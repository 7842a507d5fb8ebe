#pragma once
#include <array>
#include <string_view>

#include "platform/engine/content/NamedEnum.h"

// What an obstacle is, which decides what a hit does.
enum class ObstacleType { None = 0, Train = 1, Car = 2, Pedestrian = 3 };
inline constexpr std::array<std::string_view, 4> kObstacleTypeNames = {"None", "Train", "Car", "Pedestrian"};

namespace engine {
ENGINE_NAMED_ENUM_CODEC(ObstacleType, kObstacleTypeNames);
}  // namespace engine
