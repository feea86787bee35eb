#pragma once
// CAICellBesideSpell: the spell decisions that aim at an open cell beside an enemy creature
// (the cell one tile from it towards the caster) and cast there from a searched cast cell. The
// candidates are enemies the side sees within the spell's Range of the caster; each gives one
// target cell, which must lie within that Range too. A member weighs the cell, mostly by
// judging how a blast from it would spread to the creatures about it (BlastStrengthReaching):
// one line from the centre to each creature, not the whole box.
//
// The decision walks to the cast cell and casts at the target cell; the delay is the frame's
// base plus the member's constant.

#include <cstdint>
#include <functional>

#include "ai/AISpellDecision.h"

struct CBlastQuery;

// The strength that a blast judged by the query keeps on reaching the creature: its line from
// the blast's centre to the creature's cell in the 19-cell box (the creature's level raised by
// half its height), each step losing what CBlast::StepStrength takes. 0 when the strength falls
// below 1 first, or the creature lies outside the box.
int BlastStrengthReaching(const CBlastQuery& query, const CCreature& creature);

class CAICellBesideSpell : public CAISpellDecision {
 public:
  CAICellBesideSpell(int type, int spell, int delay) : CAISpellDecision(type, spell), delay_(delay) {}

  void Prepare(CAIGroupNode* group, CAIPlayerMemory* players, int tick) override;
  bool Evaluate(float* score, CAIBudget& budget, int tick) override;
  bool Step(CAIPlayerMemory* players, int tick, CAIBudget& budget) override;

  // The enemy beside which the working candidate's target cell lies.
  const CAICreatureRef& Candidate() const { return candidate_; }

 protected:
  // What a member's weighing comes to: no candidate (the walk goes on), a score that takes the
  // common tail, or a score that stands as it is.
  enum class Verdict { kNone, kScored, kFinal };

  // Whether the spell's record lets the member judge at all (a divisor data may set to 0).
  virtual bool RecordUsable() const { return true; }
  // The candidate enemies about the caster; the frame's default: the seen enemies in Range.
  virtual CAIGroupNode* BuildCandidates(const CCreature& caster);
  // Whether the decision applies without a candidate (the walk is then empty).
  virtual bool AppliesWithoutCandidates(const CCreature& caster) const { return false; }
  // The further groups a member keeps from Prepare (after the side groups).
  virtual void FetchMemberGroups(const CCreature& caster) {}
  // Whether an enemy is a candidate at all, before its cell is looked for.
  virtual bool Qualifies(const CCreature& caster, const CCreature& enemy) const { return true; }
  // Scores the working candidate, whose target cell and cast cell are in `working`.
  virtual Verdict Weigh(CCreature& caster, CCreature& enemy, CAIBudget& budget, float& weight, float& certainty) = 0;
  // What the member does once it has cast.
  virtual void AfterCast() {}

  bool TakeCandidate(bool first) override;
  int SearchAllowance() const override { return 50; }
  int ExtraDelay() const override { return delay_; }

  // The target cell of the working candidate.
  CAICell TargetCell() const { return {working.targetX, working.targetY, working.targetLevel}; }
  // The candidate itself as a group of one, against which the caster's node is measured.
  CAIGroupNode* CandidateGroup(CCreature& enemy);

  CAIGroupNode* casterNode = nullptr;

 private:
  CAICreatureRef candidate_;
  int delay_;
};

// The decisions that value a blast from the target cell: the side groups are the caster's army
// and the creatures attacking it, and the creatures in reach are the seen enemies and the
// caster's own within the blast's reach of the cell.
class CAIBlastCellSpell : public CAICellBesideSpell {
 public:
  using CAICellBesideSpell::CAICellBesideSpell;

  // The blast's reach in cells, at most 9; -1 when the record leaves it undefined.
  virtual int Reach() const = 0;

 protected:
  // The blast a member judges: its strength at the centre, its fall-off and its kind.
  struct BlastShape {
    int strength, falloff, kind;
  };
  // The kinds of blast: one that destroys, a fire, one that delivers.
  static constexpr int kBlastDestroys = 0, kBlastBurns = 1, kBlastDelivers = 2;
  using ReachedFn = std::function<void(CCreature& creature, int strength, bool ownSide)>;

  bool RecordUsable() const override { return Reach() >= 0; }
  // Judges the blast from the target over the seen enemies and the caster's own within the
  // reach (the undead only, when asked), the enemies first: `reached` hears of each creature the
  // blast reaches, with the strength left. Answers whether an enemy stood within the reach.
  bool JudgeBlast(CAICell target, BlastShape shape, bool undeadOnly, const ReachedFn& reached);
  // The score of a blast worth `value`: the harm folded, then the candidate's and the side's
  // measures (the enemies' speed among them for a fire). No candidate for a value of 0 or less.
  Verdict ScoreBlast(int32_t value, CCreature& enemy, bool weighSpeed, float& weight, float& certainty);
};

// The reach of a spell whose blast loses its Duration each cell from a strength of Damage:
// Damage / Duration cells, at most 9; -1 for a Duration of 0 or a negative answer.
int BlastReachOfSpell(int spell);
