/*
 * Weighs a wizard's side against the enemies it sees, and walks the wizard away from the enemy's
 * strength-weighted centre when that centre pulls it back. Prepare fills the strengths and the
 * centre, Evaluate turns them into one score, and Execute orders the walk to the target from
 * RetreatTarget and returns a random delay. CAIPlaceWalkDecision's Execute walks a creature to a
 * stored place.
 */
#include "ai/AIRetreatDecision.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "ai/AIGroupNode.h"
#include "ai/AIUtilities.h"
#include "core/Random.h"
#include "creatures/CreatureArray.h"
#include "creatures/CreatureType.h"
#include "creatures/Mapelem.h"
#include "map/CellRouteSearch.h"
#include "map/Map.h"
#include "map/MapUnits.h"

// Integer division: ratings that sum to 100 over 28 types give 3.
int CreatureTypeStrength(const CCreatureType& type) {
  int sum = 0;
  for (int t = 0; t < kCreatureTypes; ++t) sum += type.GetHthRating(t) + type.GetLrcRating(t);
  return sum / kCreatureTypes;
}

void CAIRetreatDecision::Prepare(CAIGroupNode* node, CAIPlayerMemory*, int) {
  group = node;
  wizard.Clear();
  ownStrength = enemyStrength = 0;
  enemyX = enemyY = enemyLevel = 0;
  if (!node || node->kind != 0 || node->parent || !node->creature || !node->creature->IsWizard()) return;
  const CCreature& own = *node->creature;
  wizard.Set(&own);
  // Kept in 64 bits so that the strength-weighted position sums cannot overflow before the
  // division below.
  int64_t sumX = 0, sumY = 0, sumLevel = 0, enemy = 0, friends = 0;
  g_creatureArray.ForEachInUse([&](const CCreature& c) {
    if (!c.IsAlive() || !c.type) return;
    const int strength = CreatureTypeStrength(*c.type);
    if (c.army == own.army) friends += strength;
    if (c.sightingCounters[own.army] != 0 && own.IsEnemyOf(c)) {
      enemy += strength;
      sumX += int64_t{strength} * c.cellX;
      sumY += int64_t{strength} * c.cellY;
      sumLevel += int64_t{strength} * c.level;
    }
  });
  ownStrength = static_cast<int32_t>(std::min<int64_t>(friends, INT32_MAX));
  enemyStrength = static_cast<int32_t>(std::min<int64_t>(enemy, INT32_MAX));
  // With no enemy strength the centre stays at 0, and Evaluate declines because enemyStrength is
  // below 1.
  if (enemy > 0) {
    enemyX = static_cast<int32_t>(sumX / enemy);
    enemyY = static_cast<int32_t>(sumY / enemy);
    enemyLevel = static_cast<int32_t>(sumLevel / enemy);
  }
}

bool CAIRetreatDecision::Evaluate(float* score, CAIBudget&, int) {
  const CCreature* own = wizard.GetAlive();
  if (enemyStrength < 1 || !own || !own->type) return false;
  // A wizard at low health counts its side as stronger than it is: the fewer points it has
  // left, the higher its own strength (health is at least 1 here, so nothing divides by 0).
  const int64_t health = std::max(own->health, 1);
  // For example: ownStrength 90 gives 30; with a type Health of 100 and 25 points left, 30 * 100 /
  // 25 = 120. Against an enemyStrength of 50 the score is (120 - 50 - 10) / (120 + 50 + 10) =
  // 0.33. Scores always lie between -1 and 1.
  const int64_t scaled = int64_t{ownStrength / 3} * own->type->Health / health;
  const double adjusted = static_cast<double>(std::min<int64_t>(scaled, INT32_MAX));
  *score = static_cast<float>((adjusted - enemyStrength - 10) / (adjusted + enemyStrength + 10));
  enemyStrength = 0;  // one score per preparation
  return true;
}

void CAIRetreatDecision::RetreatTarget(const CCreature& c, int& x, int& y, int& level) const {
  const int dx = 2 * WrapDeltaX(enemyX, c.cellX);
  const int dy = 2 * WrapDeltaY(enemyY, c.cellY);
  const int dz = c.level - enemyLevel;
  // For example, doubled offsets of 6 and 8 with no level change give d = 10, so the target lies
  // 12 and 16 cells on. A creature at the centre gets d = 1 and offsets of 0, which leaves its
  // target on its own cell.
  const double length = std::sqrt(static_cast<double>(int64_t{dx} * dx + int64_t{dy} * dy + int64_t{dz} * dz));
  const int d = std::max(static_cast<int>(length), 1);
  level = std::clamp(c.level + kRetreatDistance * dz / d, g_routeSearchFloor, std::max(g_map.levels - 1, 0));
  y = CWrapCoord::WrapY(c.cellY + kRetreatDistance * dy / d);
  x = CWrapCoord::WrapX(c.cellX + kRetreatDistance * dx / d);
}

int CAIRetreatDecision::Execute() {
  if (CCreature* c = FirstMember(group)) {
    int x = 0, y = 0, level = 0;
    RetreatTarget(*c, x, y, level);
    c->WalkTo(x, y, level);
  }
  // Drawn from the computer player's own generator, never the battle's: the battle's draws stay
  // the same whatever the computer player decides.
  return RandomBits31() % kDelaySpread + kDelayBase;
}

int CAIPlaceWalkDecision::Execute() {
  CCreature* c = FirstMember(group);
  // With no member, a member in combat or one without a type, the stored delay is returned
  // unchanged and no walk is ordered.
  if (!c || c->IsInCombat() || !c->type) return delay;
  c->WalkTo(placeX, placeY, placeLevel);
  const double wander = ExponentialRandom(static_cast<float>(c->type->WanderDelay));
  // Truncated and clamped so that a large exponential draw still fits in an int.
  return static_cast<int>(std::clamp<double>(std::trunc(wander) + delay, INT_MIN, INT_MAX));
}
