#pragma once
// The two decisions that cast haste (spell 82) from where the wizard stands: on the wizard
// itself while it walks far, and on every member of one of the side's walking groups, one
// member at a time ten ticks apart. Neither moves the wizard nor saves its order.

#include <deque>
#include <vector>

#include "ai/AISpellDecision.h"

inline constexpr int kAISpell82DecisionType = 53;
inline constexpr int kAISpell82GroupDecisionType = 54;

// Whether the order is a walk (kind 2) to a cell other than (x, y, level).
bool WalksAwayFrom(const COrderReport& order, int x, int y, int level);

// Haste on the wizard itself, while it walks further than the near range and is not hasted
// yet; ends once it is.
class CAISpell82Decision final : public CAISpellDecision {
 public:
  static constexpr int kSpell = 82;
  CAISpell82Decision() : CAISpellDecision(kAISpell82DecisionType, kSpell) {}
  CAIDecision* NewInstance() const override { return new (std::nothrow) CAISpell82Decision(); }
  void Prepare(CAIGroupNode* group, CAIPlayerMemory* players, int tick) override;
  bool Evaluate(float* score, CAIBudget& budget, int tick) override;
  void KeepBest() override {}
  int Execute() override;
  bool Step(CAIPlayerMemory* players, int tick, CAIBudget& budget) override;
};

// Haste on a group of the side's creatures that walk far, the group the creature-level
// controller formed; worth the more the fewer of them are hasted already and the further they
// have to go. The members are kept by slot and serial and cast on front to back; one whose
// line is closed goes to the back, one that is gone or dead is dropped.
class CAISpell82GroupDecision final : public CAISpellDecision {
 public:
  static constexpr int kSpell = 82;
  static constexpr int kPause = 10;  // ticks between two casts
  CAISpell82GroupDecision() : CAISpellDecision(kAISpell82GroupDecisionType, kSpell) {}
  CAIDecision* NewInstance() const override { return new (std::nothrow) CAISpell82GroupDecision(); }
  void Prepare(CAIGroupNode* group, CAIPlayerMemory* players, int tick) override;
  bool Evaluate(float* score, CAIBudget& budget, int tick) override;
  // Queues the best group's members that are not hasted yet, in walk order.
  void KeepBest() override;
  int Execute() override;
  bool Step(CAIPlayerMemory* players, int tick, CAIBudget& budget) override;

  const CAIGroupNode* WorkingGroup() const { return workingGroup; }
  const std::deque<CAICreatureRef>& Queue() const { return queue; }

 protected:
  int CastsPlanned() const override { return casts; }

 private:
  // Whether the node is still one of the creature-level controller's groups, a top one with an
  // active member.
  static bool IsLiveTopGroup(CAIGroupNode* node);
  // Folds the group's terms; false passes it over.
  bool Weigh(CAIGroupNode* node, float& weight, float& certainty);

  std::vector<CAIGroupNode*> candidates;  // the controller's nodes, taken from the back
  CAIGroupNode* workingGroup = nullptr;
  int32_t casts = 1;
  std::deque<CAICreatureRef> queue;
  int32_t pause = 0;
};
