#pragma once
// Two more spells on the wizard's own creatures, cast from where it stands: invisibility (spell
// 85), wanted most for the wizard itself and for a creature in a dangerous place that nobody
// attacks yet, and blood lust (spell 42), wanted for a strong fighter under attack, or when
// the wizard's group sets out to engage. Each ends once its target dies or shows the effect.

#include "ai/AIOwnCreatureSpells.h"

inline constexpr int kAISpell85DecisionType = 51;
inline constexpr int kAISpell42DecisionType = 52;

class CAISpell85Decision final : public CAIOwnCreatureSpell {
 public:
  static constexpr int kSpell = 85;
  CAISpell85Decision() : CAIOwnCreatureSpell(kAISpell85DecisionType, kSpell) {}
  CAIDecision* NewInstance() const override { return new (std::nothrow) CAISpell85Decision(); }

 protected:
  bool Skips(CCreature& target) override;
  bool Weigh(CCreature& target, float& weight, float& certainty) override;
  bool ShowsEffect(const CCreature& target) const override { return target.invisible != 0; }
  int CastDelay(const CCreature& target) const override;
};

class CAISpell42Decision final : public CAIOwnCreatureSpell {
 public:
  static constexpr int kSpell = 42;
  CAISpell42Decision() : CAIOwnCreatureSpell(kAISpell42DecisionType, kSpell) {}
  CAIDecision* NewInstance() const override { return new (std::nothrow) CAISpell42Decision(); }
  // What the attacked target's iron skin and haste already give it: half of each one's time
  // left as a share of its spell's Duration; a Duration below 1 adds nothing.
  static float ProtectionLeft(const CCreature& target);

 protected:
  bool Skips(CCreature& target) override;
  bool Weigh(CCreature& target, float& weight, float& certainty) override;
  bool ShowsEffect(const CCreature& target) const override { return target.bloodLust != 0; }
  int CastDelay(const CCreature& target) const override;
};
