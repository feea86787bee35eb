/*
 * Values three blast spells by walking each one's blast from the candidate cell with JudgeBlast,
 * which calls back once per creature reached with the strength that reaches it and whether it is
 * on the caster's side. Each Tally turns those calls into a signed sum, with enemies adding and
 * own creatures subtracting, and notes whether any enemy was reached. Each Weigh drops the cell
 * when no enemy is reached and otherwise hands the sum to ScoreBlast. Spell 43's health term reads
 * the shared g_spell43Counter, which its AfterCast sets back to 0. Spell 58 also counts the enemy
 * wizards reached and the casts needed to burn one down.
 */
#include "ai/AIBlastSpells.h"

#include <algorithm>
#include <climits>

#include "ai/AICertainty.h"
#include "ai/AIGroupBuilder.h"
#include "ai/AIGroupNode.h"
#include "ai/AIMeasureIds.h"
#include "ai/AIQueries.h"
#include "ai/AIUtilities.h"
#include "creatures/CreatureType.h"
#include "creatures/SpellCounters.h"
#include "creatures/SpellDefinition.h"

namespace {

using namespace ai_measure;

// The caster caught by its own blast: per point of strength while the blast leaves it more
// than half its health, and from there.
constexpr int64_t kCasterGrazed = 20, kCasterStruck = 200;

// Spell 43's health term grows by 8 per cent with each step of the counter, to 32.
constexpr int64_t kHealthPercentPerCount = 8, kHealthPercentMost = 32;

// Spell 58's fire: its strength grows with the radius class, its fall-off is fixed.
constexpr int kFireBase = 60, kFirePerRadius = 20, kFireFalloff = 20, kFireReachBeyondRadius = 3;
// Certainty given per enemy wizard the fire would set burning when the caster lacks the mana to
// burn one down: two wizards give 0.4.
constexpr float kWizardTerm = 0.2f;

// One spell effect that spell 43 weighs: whether the creature carries it, and the spell whose
// mana cost values it. The sign is for the creature's own side: a good effect gone is a loss.
struct CarriedEffect {
  // The table's captureless lambdas convert to this plain function pointer, so the table can be
  // constexpr.
  bool (*carries)(const CCreature&);
  int spell;
  // Either +1 or -1; EffectsWorth multiplies each effect's scaled mana cost by it.
  int sign;
};

// At most one of the GetSpellState entries can match a creature, since each compares the same
// single value.
constexpr CarriedEffect kCarriedEffects[] = {
    {[](const CCreature& c) { return c.ironSkin > 0; }, 74, +1},
    {[](const CCreature& c) { return c.invisible > 0; }, 85, +1},
    {[](const CCreature& c) { return c.bloodLust > 0; }, 42, +1},
    {[](const CCreature& c) { return c.haste > 0; }, 82, +1},
    {[](const CCreature& c) { return c.GetSpellState() == 1; }, 83, +1},
    {[](const CCreature& c) { return c.GetSpellState() == 2; }, 78, +1},
    {[](const CCreature& c) { return c.GetSpellState() == 3; }, 84, +1},
    {[](const CCreature& c) { return c.slow > 0; }, 68, -1},
    {[](const CCreature& c) { return c.earthBind > 0; }, 44, -1},
    {[](const CCreature& c) { return c.provokeTimer > 0; }, 50, -1},
    {[](const CCreature& c) { return c.heldTime > 0 && c.heldKind == 1; }, 46, -1},
    {[](const CCreature& c) { return c.airborne > 0; }, 80, -1},
};

}  // namespace

// --- spell 62 ---------------------------------------------------------------------------

int64_t CAISpell62Decision::Harm(int strength, int health, bool isCaster) {
  const int64_t p = strength, h = health;
  // With p 30 and h 100 the caster is grazed (30 < 50) and weighs 600; with h 40 it is struck and
  // weighs 6000.
  if (isCaster) return (p < h / 2 ? kCasterGrazed : kCasterStruck) * p;
  // A creature the blast would kill counts double its health: p 30 and h 20 give 40, while h 100
  // gives 30.
  return h < p ? 2 * h : p;
}

bool CAISpell62Decision::AppliesWithoutCandidates(const CCreature& caster) const {
  // Looks around the caster rather than the target cell, within the spell's Range; any count above
  // 0 lets the decision apply with no candidate enemy.
  return CountEffectsNear(caster.cellX, caster.cellY, caster.level, g_spellDefs[kSpell].Range, caster.army, false) > 0;
}

CAIBlastTally CAISpell62Decision::Tally(CAICell target) {
  CAIBlastTally tally;
  const CCreature* caster = Caster();
  const CSpellDefinition& spell = g_spellDefs[kSpell];
  int64_t sum = 0;
  tally.enemyInReach =
      JudgeBlast(target, {spell.Damage, spell.Duration, kBlastDestroys}, false, [&](CCreature& c, int p, bool ownSide) {
        // The caster is matched by address, so only the casting creature takes the steep caster
        // weights; its other own creatures take the ordinary harm, subtracted.
        const int64_t harm = Harm(p, c.health, &c == caster);
        sum += ownSide ? -harm : harm;
      });
  // Summed in 64 bits and clamped once, so many large terms cannot wrap the 32-bit sum.
  tally.sum = ClampToInt(sum);
  return tally;
}

CAICellBesideSpell::Verdict CAISpell62Decision::Weigh(CCreature&, CCreature& enemy, CAIBudget&, float& weight,
                                                      float& certainty) {
  const CAIBlastTally tally = Tally(TargetCell());
  // A cell that reaches no enemy is no target, whatever friends it would strike.
  if (!tally.enemyInReach) return Verdict::kNone;
  return ScoreBlast(tally.sum, enemy, false, weight, certainty);
}

// --- spell 43 ---------------------------------------------------------------------------

int CAISpell43Decision::Share(int strength, int resistance) {
  const int64_t sum = int64_t{strength} + resistance;
  // Strength 60 against resistance 40 gives 60 per cent; any sum below 1, zero or negative, gives
  // 0 and avoids dividing by zero.
  return sum < 1 ? 0 : ClampToInt(100 * int64_t{strength} / sum);
}

int64_t CAISpell43Decision::EffectsWorth(const CCreature& creature, int share) {
  int64_t worth = 0;
  for (const CarriedEffect& effect : kCarriedEffects)
    if (effect.carries(creature)) worth += effect.sign * (share * int64_t{g_spellDefs[effect.spell].ManaCost} / 100);
  return worth;
}

int64_t CAISpell43Decision::HealthWorth(int health, int counter) {
  // A counter of 3 gives 24 per cent and one of 4 or more gives 32; a negative counter gives 0.
  // Health 50 at counter 3 comes to 12.
  const int64_t percent = std::clamp<int64_t>(kHealthPercentPerCount * counter, 0, kHealthPercentMost);
  return int64_t{health} * percent / 100;
}

CAIBlastTally CAISpell43Decision::Tally(CAICell target) {
  CAIBlastTally tally;
  const CSpellDefinition& spell = g_spellDefs[kSpell];
  // Kept apart because the effects term counts double at the end.
  int64_t health = 0, effects = 0;
  tally.enemyInReach =
      JudgeBlast(target, {spell.Damage, spell.Duration, kBlastDelivers}, false, [&](CCreature& c, int p, bool ownSide) {
        if (!ownSide) {
          // An enemy adds both its health term and the effects it carries, at the share its
          // resistance lets through.
          health += HealthWorth(c.health, g_spell43Counter);
          effects += EffectsWorth(c, Share(p, c.magicResistance));
        } else if (c.illusion) {
          // An own illusion loses its whole health, with no effects term.
          health -= c.health;
        } else {
          // Other own creatures lose only their effects, not health: effects good for them count
          // against the cast and bad ones for it.
          effects -= EffectsWorth(c, Share(p, c.magicResistance));
        }
      });
  // An enemy health term of 12 and effects of 30 give 12 + 60 = 72.
  tally.sum = ClampToInt(health + 2 * effects);
  return tally;
}

CAICellBesideSpell::Verdict CAISpell43Decision::Weigh(CCreature&, CCreature& enemy, CAIBudget&, float& weight,
                                                      float& certainty) {
  const CAIBlastTally tally = Tally(TargetCell());
  if (!tally.enemyInReach) return Verdict::kNone;
  return ScoreBlast(tally.sum, enemy, false, weight, certainty);
}

// Until the counter is raised again, enemies' health adds nothing to this spell's value.
void CAISpell43Decision::AfterCast() { g_spell43Counter = 0; }

// --- spell 58 ---------------------------------------------------------------------------

int CAISpell58Decision::Reach() const {
  // In 64 bits so a huge Radius cannot overflow: Radius 2 gives 5, Radius 6 or more gives 9, and a
  // Radius below -3 gives -1, which RecordUsable rejects.
  const int64_t reach = int64_t{g_spellDefs[kSpell].Radius} + kFireReachBeyondRadius;
  return reach < 0 ? -1 : static_cast<int>(std::min<int64_t>(reach, 9));
}

// A Data1 of 0 would make every burn term 0, so such a record is not used.
bool CAISpell58Decision::RecordUsable() const { return g_spellDefs[kSpell].Data1 != 0 && Reach() >= 0; }

int64_t CAISpell58Decision::BurnPerCast(const CCreature& creature) {
  const int32_t period = g_spellDefs[kSpell].Data1;
  // With no type there is no burn data to read, and a period of 0 would divide by zero.
  if (!creature.type || period == 0) return 0;
  const int64_t b = creature.type->BurnDamage, t = creature.type->BurnTime;
  const int64_t lasting = t * b / period;
  // With b 10, t 30 and Data1 10, lasting is 30 and the cast is worth 40, or 25 for a creature
  // that may fly.
  return b + (creature.mayFly ? lasting / 2 : lasting);
}

int64_t CAISpell58Decision::OwnBurnLoss(const CCreature& creature) {
  const int32_t period = g_spellDefs[kSpell].Data1;
  if (!creature.type || period == 0) return 0;
  const int64_t b = creature.type->BurnDamage, t = creature.type->BurnTime;
  // Own losses weigh one and a half times an enemy's ground burn and are not halved for flight:
  // the same b 10, t 30 and Data1 10 cost 15 + 45 = 60.
  return 3 * b / 2 + 3 * (t * b / period) / 2;
}

bool CAISpell58Decision::Qualifies(const CCreature& caster, const CCreature& enemy) const {
  // An enemy that cannot burn where it stands would yield no burn.
  if (!enemy.CanBurnHere()) return false;
  // The caster must never be caught by its own fire, where it stands or on its way.
  const int reach = Reach();
  if (WithinRange(reach + 1, caster.cellX, caster.cellY, caster.level, enemy.cellX, enemy.cellY, enemy.level))
    return false;
  return !IsWithinReach(caster, enemy.cellX, enemy.cellY, enemy.level, reach);
}

CAIBlastTally CAISpell58Decision::Tally(CAICell target) {
  CAIBlastTally tally;
  // A Data1 of 0 leaves the tally empty, so Weigh finds no enemy in reach.
  if (g_spellDefs[kSpell].Data1 == 0) return tally;
  // Radius 0 gives strength 60 and Radius 2 gives 100, while the fall-off stays 20.
  const int64_t strength = int64_t{g_spellDefs[kSpell].Radius} * kFirePerRadius + kFireBase;
  const BlastShape fire{ClampToInt(strength), kFireFalloff, kBlastBurns};
  // casts starts at the largest value so the first wizard's count replaces it; once set to -1 it
  // stays -1, because of the casts >= 0 test.
  int64_t sum = 0, casts = INT64_MAX;
  tally.enemyInReach = JudgeBlast(target, fire, false, [&](CCreature& c, int, bool ownSide) {
    // A creature that cannot burn where it stands adds nothing, on either side.
    if (!c.CanBurnHere()) return;
    if (ownSide) {
      sum -= OwnBurnLoss(c);
      return;
    }
    const int64_t burn = BurnPerCast(c);
    sum += burn;
    // Only wizards feed the cast count and wizardsHit.
    if (!c.IsWizard()) return;
    ++tally.wizardsHit;
    // A burning that data sets to nothing cannot say how many casts a wizard takes.
    casts = burn > 0 && casts >= 0 ? std::min(casts, c.health / burn) : -1;
  });
  tally.sum = ClampToInt(sum);
  // With no wizard reached, the count is 0 rather than the clamped starting value.
  tally.castsNeeded = tally.wizardsHit > 0 ? ClampToInt(casts) : 0;
  return tally;
}

CAICellBesideSpell::Verdict CAISpell58Decision::Weigh(CCreature& caster, CCreature& enemy, CAIBudget&, float& weight,
                                                      float& certainty) {
  const CAIBlastTally tally = Tally(TargetCell());
  // A fire that would cost as much as it burns, or more, is dropped.
  if (!tally.enemyInReach || tally.sum <= 0) return Verdict::kNone;
  if (tally.wizardsHit > 0) {
    // An undefined cast count drops the cell rather than guessing one.
    if (tally.castsNeeded < 0) return Verdict::kNone;
    // In 64 bits: 3 casts at a mana cost of 20 need 60.
    const int64_t manaNeeded = int64_t{tally.castsNeeded} * g_spellDefs[kSpell].ManaCost;
    // Enough mana to burn a wizard down: the cast stands at 0, for the next candidate to beat.
    if (int64_t{caster.mana >> 8} >= manaNeeded) {
      weight = certainty = 0.0f;
      return Verdict::kFinal;
    }
    // The wizard terms are set before ScoreBlast receives weight and certainty; with no wizard hit
    // they go in as the caller passed them.
    certainty = kWizardTerm * static_cast<float>(tally.wizardsHit);
    weight = static_cast<float>(tally.wizardsHit);
  }
  return ScoreBlast(tally.sum, enemy, true, weight, certainty);
}
