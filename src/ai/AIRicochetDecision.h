#pragma once
// The ricochet (type 38, spell 73): a missile that passes through the creatures it meets and
// glances off walls. The wizard walks to a cell from which to shoot at an enemy in range, and
// values the shot by flying a copy of the missile through the map: harm to enemies counts
// for, harm to its own army against, and a shot that would come back onto the wizard is never
// taken.

#include <cstdint>

#include "ai/AIMissileSpells.h"

inline constexpr int kAISpell73DecisionType = 38;  // spell 73

class CAISpell73Decision final : public CAIStrikeSpell {
 public:
  static constexpr int kSpell = 73;
  // The effect kind the missile flies as: one that goes on through the creatures it hits.
  static constexpr int kMissileKind = 3;

  // What one simulated shot does.
  struct Shot {
    int64_t sum = 0;          // harm to others less harm to the caster's army
    int wizardsHit = 0;       // wizards struck, of any side but the caster itself
    bool hitsCaster = false;  // the missile comes back onto the caster
    int glances = 0;          // times it glanced off terrain
  };

  CAISpell73Decision() : CAIStrikeSpell(kAISpell73DecisionType, kSpell) {}
  CAIDecision* NewInstance() const override { return new (std::nothrow) CAISpell73Decision(); }
  bool Evaluate(float* score, CAIBudget& budget, int tick) override;

  // Flies the missile from the caster standing on the cast cell at the target for at most the
  // spell's Duration ticks. The flight is a local effect record: it moves along the map and
  // looks at the creatures on its way, but links into no cell and harms no one.
  static Shot Fly(const CCreature& caster, const CAICell& castCell, const CCreature& target);

 protected:
  int SearchAllowance() const override { return 25; }
  int ExtraDelay() const override { return TravelTicks(); }
};
