// The step speed rules of a creature type. Integer arithmetic throughout, with the one float
// product of the gravity term truncated, and exact integer roots, so that every machine of a
// network battle moves its creatures alike.
#include <algorithm>
#include <climits>

#include "creatures/CreatureAnims.h"
#include "creatures/CreatureCommon.h"
#include "creatures/CreatureType.h"
#include "creatures/SpellDefinition.h"
#include "map/MapUnits.h"

// GravityTerm multiplies this by 76.8 and truncates; at 0.969 that gives 74.4192, so the term is
// 74.
float g_gravityFactor = 0.969f;

namespace {

using namespace creature_common;

constexpr int kWalkMode = 0;
constexpr int kSwimMode = 4;
constexpr uint32_t kUnitsPerDistance = 576;  // a step's distance measure in speed units

// Sums in 64 bits and clamps to [0, INT_MAX], so a negative table total counts as 0.
int Sum(const int32_t (&advances)[12]) {
  int64_t sum = 0;
  for (int32_t a : advances) sum += a;
  return static_cast<int>(std::clamp<int64_t>(sum, 0, INT_MAX));
}

int GravityTerm() { return static_cast<int>(g_gravityFactor * 76.8f); }

int ClampToInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

}  // namespace

uint32_t CCreatureType::GetStepBase(int mode, int dx, int dy, int dz) const {
  // A non-flier asked for a flying mode gets the flight spell's fixed base, whatever the
  // direction.
  if (mode >= 1 && mode <= 3 && !CanFly) return static_cast<uint32_t>(g_spellDefs[spell_tuning::kFlight].Data1);
  if (mode < 0 || mode > kSwimMode) return 0;
  const bool diagonal = (DirectionFromStep(dx, dy) & 1) != 0;
  const bool flying = mode == 1 || mode == 2;
  const int32_t(&table)[12] = flying ? (diagonal ? flyAdvanceDiagonal : flyAdvanceStraight)
                                     : (diagonal ? walkAdvanceDiagonal : walkAdvanceStraight);
  // Base is the table total times the step distance over 4, capped at UINT32_MAX; a total of 120
  // and a distance of 10 give 300.
  const uint64_t base = static_cast<uint64_t>(Sum(table)) * static_cast<uint64_t>(StepDistance(dx, dy, dz)) / 4;
  return static_cast<uint32_t>(std::min<uint64_t>(base, UINT32_MAX));
}

void CCreatureType::UpdateStepSpeed(int divisor, int mode, int dx, int dy, int dz, uint32_t base, int& current,
                                    int& target) const {
  // A divisor below 1 counts as 1; 4 leaves the goal at base, 2 doubles it, 8 halves it.
  const uint64_t scaled = uint64_t{base} * 4 / static_cast<uint64_t>(divisor < 1 ? 1 : divisor);
  int64_t goal = static_cast<int64_t>(std::min<uint64_t>(scaled, INT_MAX));
  const bool slope = mode != kSwimMode && (dz == -1 || dz == 1);
  // Outside swimming a descent raises the goal by half and a climb cuts it to two thirds: 300
  // becomes 450 or 200.
  if (slope) goal = dz == -1 ? goal * 3 / 2 : 2 * goal / 3;
  target = ClampToInt(goal);
  // The sign of the acceleration follows whether the speed must fall or rise to the target;
  // gravity then helps descents and hinders climbs.
  int64_t a = target < current ? -int64_t{Acceleration} : Acceleration;
  if (slope) a += dz == -1 ? GravityTerm() : -GravityTerm();
  const int64_t d = int64_t{CellDistanceApprox(dx, dy, dz)} * kUnitsPerDistance;
  // Speed squared plus 4·a·d: from 0 with a = 10 and a distance of 1 (576 units) it is 23040, root
  // 151, so next is 75.
  int64_t x = int64_t{current} * current + 4 * a * d;
  // A strong deceleration could make the square negative; it stops at 0.
  if (x < 0) x = 0;
  const int64_t next = (int64_t{current} + IntegerSqrt(static_cast<uint64_t>(x))) / 2;
  // The new speed never passes the target in the direction it is heading.
  current = ClampToInt(a >= 0 ? std::min<int64_t>(target, next) : std::max<int64_t>(target, next));
}

void ComputeMaxStepSpeed(CCreatureType& type) {
  type.maxSpeed = 0;
  int current = 0, target = 0;
  for (int mode = kWalkMode; mode <= kSwimMode; ++mode) {
    // Walking always counts, flight modes only for fliers, and swimming only for SwimmingAbility
    // 2.
    const bool used =
        mode == kWalkMode || (mode <= 3 && type.CanFly) || (mode == kSwimMode && type.SwimmingAbility == 2);
    if (!used) continue;
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        if (dx == 0 && dy == 0) continue;
        for (int dz = -1; dz <= 1; ++dz) {
          type.UpdateStepSpeed(4, mode, dx, dy, dz, type.GetStepBase(mode, dx, dy, dz), current, target);
          // Only the target is kept; the current speed carries between calls but is not recorded.
          type.maxSpeed = std::max(type.maxSpeed, target);
        }
      }
    }
  }
}
