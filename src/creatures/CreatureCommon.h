#pragma once
// Small helpers and numbers that more than one file of the creature code uses: checks of
// values read back from a saved game, and the effect, print effect and overlay numbers the
// creatures start by number.

#include <cstdint>

#include "map/MapUnits.h"

namespace creature_common {

inline int Sign(int v) { return (v > 0) - (v < 0); }
// The length of a step of dx, dy cells and dz levels; a step straight up or down counts its
// levels as cells.
inline int StepDistance(int dx, int dy, int dz) {
  return dx == 0 && dy == 0 ? CellDistanceApprox(dz, 0, 0) : CellDistanceApprox(dx, dy, dz);
}
// A saved 0/1 flag.
inline bool IsFlag(int32_t v) { return v == 0 || v == 1; }
inline bool InRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// Damage that takes every creature, however strong.
inline constexpr int kArmyWipeDamage = 100000;
// The creature type a landing always kills outright.
inline constexpr int kKilledByLanding = 15;

// Effects.
inline constexpr int kEatEffect = 38;
inline constexpr int kBreakableObject = 26;
// Print effects.
inline constexpr int kFadingEffect = 8;
inline constexpr int kArrivingEffect = 5;
// The looks the conditions start: invisibility's see-through look and, over its last frames
// (from kInvisibleFading on), the look of its wearing off; iron skin's sheen and blood lust's
// flare, which end by themselves.
inline constexpr int kInvisibleEffect = 3, kInvisibleFadingEffect = 6;
inline constexpr int kIronSkinEffect = 5, kBloodLustEffect = 6;
inline constexpr int kInvisibleFading = 20;
// The colour effects the conditions wear for as long as they last: a hold in stone or in ice,
// a slow, iron skin and blood lust.
inline constexpr int kStoneColour = 4, kIceColour = 1, kSlowColour = 1;
inline constexpr int kIronSkinColour = 5, kBloodLustColour = 6;
// Overlay animations of the effects' set.
inline constexpr int kFlightOverlay = 22;
inline constexpr int kStrikeOverlay = 35;
inline constexpr int kWaitOverlay = 36;
inline constexpr int kReactionOverlay = 37;
inline constexpr int kBaneOverlay = 47;
inline constexpr int kLevitateOverlay = 90, kLevitateOverlayLarge = 91;
inline constexpr int kRisingAnim = 96;

}  // namespace creature_common
