#pragma once
// CAIRetreatDecision (type 1): a wizard that faces a stronger enemy walks away from the
// enemy's centre of strength. Preparing it weighs every living creature on the map: the
// wizard's own army adds to its strength, the hostile creatures its army sees add to the
// enemy's and pull the enemy's centre towards them. It offers one score per preparation: how
// much stronger the wizard's side is, counting its army as weaker the more the wizard is hurt.
//
// CAIPlaceWalkDecision (type 4): a creature sent to a chosen place and left there for a while.
//
// The controllers never make either (no prototype of types 1-4 stands in their table).

#include <cstdint>

#include "ai/AICreatureDecision.h"
#include "ai/AICreatureRef.h"

class CCreature;
struct CCreatureType;

// The mean of a type's hand-to-hand and long-range ratings over the 28 types (integer).
int CreatureTypeStrength(const CCreatureType& type);

class CAIRetreatDecision final : public CAICreatureDecisionOf<CAIRetreatDecision> {
 public:
  // The enemy stays this many units behind the wizard's target.
  static constexpr int kRetreatDistance = 20;
  // The delay after the walk is ordered: kDelayBase + a draw below kDelaySpread.
  static constexpr int kDelayBase = 50;
  static constexpr int kDelaySpread = 100;

  CAIRetreatDecision() : CAICreatureDecisionOf<CAIRetreatDecision>(kAIRetreatDecisionType) {}
  void Prepare(CAIGroupNode* group, CAIPlayerMemory* players, int tick) override;
  bool Evaluate(float* score, CAIBudget& budget, int tick) override;
  int Execute() override;

  // The retreat target of a creature at a cell from the enemy centre: twice the short-way
  // offset in x and y, once in levels, scaled to kRetreatDistance; levels held within the
  // route search's floor and the map's top, x and y wrapped.
  void RetreatTarget(const CCreature& creature, int& x, int& y, int& level) const;

  CAICreatureRef wizard;
  int32_t ownStrength = 0;
  int32_t enemyStrength = 0;
  int32_t enemyX = 0, enemyY = 0, enemyLevel = 0;
};

class CAIPlaceWalkDecision final : public CAICreatureDecisionOf<CAIPlaceWalkDecision> {
 public:
  CAIPlaceWalkDecision() : CAICreatureDecisionOf<CAIPlaceWalkDecision>(kAIPlaceWalkDecisionType) {}
  void Prepare(CAIGroupNode* node, CAIPlayerMemory*, int) override { group = node; }
  bool Evaluate(float*, CAIBudget&, int) override { return false; }
  // A creature out of combat walks to the place and stays a wander delay beyond the stored
  // delay (its type's "WanderDelay" the mean of an exponential draw); otherwise the stored
  // delay alone.
  int Execute() override;

  int32_t placeX = 0, placeY = 0, placeLevel = 0;
  int32_t delay = 0;
};
