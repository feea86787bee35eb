#pragma once
// Numbers the forge's pictures, figures, motions and waves share.

#include <algorithm>
#include <numbers>

namespace forge {

inline constexpr double kPi = std::numbers::pi;

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace forge
