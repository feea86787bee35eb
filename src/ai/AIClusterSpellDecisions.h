#pragma once
// Spell decisions aimed at the enemy clusters the side remembers (the groups of its player
// record): the swarm (type 32, spell 65) sent among a cluster while the wizard's army holds a
// place of power, and the wall (type 19, spell 35) raised at the narrowest place of the way
// from the wizard to a cluster. Both walk the wizard to a cell from which to cast at the cell.

#include <vector>

#include "ai/AISpellDecision.h"

inline constexpr int kAISpell35DecisionType = 19;  // spell 35
inline constexpr int kAISpell65DecisionType = 32;  // spell 65

// What both keep: copies of the side's clusters, taken one at a time.
class CAIClusterSpell : public CAISpellDecision {
 public:
  CAIClusterSpell(int type, int spell) : CAISpellDecision(type, spell) {}
  size_t ClusterCount() const { return clusters.size(); }

 protected:
  // Forgets the last preparation; passes the gate and copies the clusters; false when the
  // decision does not apply.
  bool StartPrepare(CAIGroupNode* node, CAIPlayerMemory* players, int tick);
  // The next cluster, or null when none is left.
  CAIGroupNode* NextCluster();

  CAIGroupNode* casterNode = nullptr;
  CAIGroupNode* current = nullptr;

 private:
  std::vector<CAIGroupNode*> clusters;  // copies the decision owns
  size_t nextCluster = 0;
};

class CAISpell65Decision final : public CAIClusterSpell {
 public:
  static constexpr int kSpell = 65;

  CAISpell65Decision() : CAIClusterSpell(kAISpell65DecisionType, kSpell) {}
  CAIDecision* NewInstance() const override { return new (std::nothrow) CAISpell65Decision(); }
  void Prepare(CAIGroupNode* group, CAIPlayerMemory* players, int tick) override;
  // Whether the army holds a place of power (as its own side sees the places).
  static bool HoldsPlaceOfPower(int army);

 protected:
  bool TakeCandidate(bool first) override;
  void ScoreCandidate(float& weight, float& certainty) override;
  int ExtraDelay() const override { return 50; }

 private:
  bool LivingEnemyNear(int army, const CAICell& at);
};

class CAISpell35Decision final : public CAIClusterSpell {
 public:
  static constexpr int kSpell = 35;
  static constexpr int kAllowance = 100;

  CAISpell35Decision() : CAIClusterSpell(kAISpell35DecisionType, kSpell) {}
  CAIDecision* NewInstance() const override { return new (std::nothrow) CAISpell35Decision(); }
  void Prepare(CAIGroupNode* group, CAIPlayerMemory* players, int tick) override;
  bool Evaluate(float* score, CAIBudget& budget, int tick) override;
  // Ends, its walk left as it is, once the wizard has to fight; else the frame's cell cast.
  bool Step(CAIPlayerMemory* players, int tick, CAIBudget& budget) override;
  // How many cells the wall covers: the spell's Data1 + 1.
  static int WorkCount();

 protected:
  int ExtraDelay() const override { return 12; }

 private:
  enum Stage { kNextCluster, kRoute, kCastCell };
  bool StartRoute();
  bool ChoosePlace();

  Stage stage = kNextCluster;
  int32_t workCount = 0;
  int32_t routeAllowance = 0;
  CAICell routeFrom;    // the wizard's cell when the route was asked
  CAICell routeTarget;  // the cluster's member nearest the wizard
};
