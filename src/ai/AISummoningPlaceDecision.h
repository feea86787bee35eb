#pragma once
// The summoning place (type 16, spell 22): the wizard brings in a creature of type 22 at a
// node of the path network near it. A place is worth more on a place of power, raised on a
// ledge above a column, or away from the network's busy junctions and low ground; never next
// to another such creature of the army, and never while an enemy is within reach of the
// wizard or while the army would have too many of them.

#include "ai/AISpellDecision.h"

inline constexpr int kAISpell22DecisionType = 16;  // spell 22

class CAISpell22Decision final : public CAISpellDecisionOf<CAISpell22Decision> {
 public:
  static constexpr int kSpell = 22;
  static constexpr int kPlacedType = 22;    // the creature the spell brings in
  static constexpr int kNodesPerCall = 30;  // path nodes looked at in one call at most

  CAISpell22Decision() : CAISpellDecisionOf<CAISpell22Decision>(kAISpell22DecisionType, kSpell) {}
  void Prepare(CAIGroupNode* group, CAIPlayerMemory* players, int tick) override;
  bool Evaluate(float* score, CAIBudget& budget, int tick) override;

  // Whether an army with `placed` creatures of type 22 and `others` of other types wants one
  // more: at most four already, at least three others, and more than two others for each.
  static bool WantsAnother(int placed, int others);
  // The place a type 22 creature would take at the node: the node's cell, or, for a node at
  // the top of its column, the first solid cell over it (or the cell on top of that) when the
  // creature fits there (raised). False when it does not fit at the node.
  static bool PlacementAt(int node, CAICell& place, bool& raised);
  // The worth of a placement at the node before the measures.
  static float PlacementWorth(int node, const CAICell& place, bool raised);
  int NodesLeft() const { return nodesLeft; }

 protected:
  int ExtraDelay() const override { return 30; }

 private:
  bool EnemyInReach(const CCreature& caster) const;
  bool TouchesOwnPlaced(const CCreature& caster, const CAICell& place) const;
  void ScorePlacement(const CCreature& caster, int node, bool raised, float& weight, float& certainty);

  int32_t nextNode = 0;   // the next node of the window
  int32_t nodesLeft = 0;  // nodes of the window not yet looked at
};
