/*
 * Values the ricochet by simulation. Evaluate takes one cast position at a time from
 * FindCastPosition and flies the missile from there with Fly. Strike adds what the missile does to
 * each creature it passes into a Shot tally. The tally's harm sum, the target and enemy measures,
 * and a share for each wizard struck are then folded into the certainty that becomes the score. A
 * shot that returns onto the caster makes Evaluate try the next position.
 */
#include "ai/AIRicochetDecision.h"

#include <algorithm>
#include <climits>

#include "ai/AIBudget.h"
#include "ai/AICertainty.h"
#include "ai/AIGroupBuilder.h"
#include "ai/AIGroupNode.h"
#include "ai/AIMeasureIds.h"
#include "ai/AIUtilities.h"
#include "creatures/CreatureArray.h"
#include "creatures/SpellDefinition.h"
#include "magic/Effect.h"

namespace {

using namespace ai_measure;

constexpr float kDHealthWeight = 5.0f;
constexpr float kRicochetWizardHitShare = 0.125f;

constexpr MeasureTerm kShotTarget[] = {
    {1, -kSpecificHth}, {1, -kSpecificLrc}, {1, EG(kSpecificHth)}, {1, EG(kSpecificLrc)}, {1, EG(kManaGain)}};
constexpr MeasureTerm kRicochetUnattacked[] = {
    {1, -EG(kNCreatures)}, {1, EG(kAverageHealth)}, {1, EG(kSpecificHth)}, {1, EG(kSpecificLrc)}};

// What the missile does to a creature it passes through, into the shot's tally.
void Strike(const CCreature& caster, const CCreature& struck, CAISpell73Decision::Shot& shot) {
  // Harm is capped at twice the struck creature's remaining health. A creature with 10 health
  // taking 30 therefore counts 20: +20 for an enemy and -20 for a creature of the caster's army.
  int64_t harm = BoltHarmOn(struck, g_spellDefs[CAISpell73Decision::kSpell].Damage);
  if (struck.IsWizard()) ++shot.wizardsHit;
  harm = std::min(harm, 2 * int64_t{struck.health});
  shot.sum += struck.army == caster.army ? -harm : harm;
}

}  // namespace

CAISpell73Decision::Shot CAISpell73Decision::Fly(const CCreature& caster, const CAICell& castCell,
                                                 const CCreature& target) {
  Shot shot;
  const CSpellDefinition& spell = g_spellDefs[kSpell];
  int lx, ly, lz, ax, ay, az;
  LaunchPoint(caster, castCell.x, castCell.y, castCell.z, caster.facing, lx, ly, lz);
  CreatureAimPoint(target, ax, ay, az);
  CEffect missile;
  missile.params.Reset();
  missile.params[effect_word::kCreature] = caster.index;
  missile.params[effect_word::kSpell] = kSpell;
  missile.params[effect_word::kSpeed] = spell.Speed;
  missile.params.SetPoint(effect_word::kSourceX, lx, ly, lz);
  missile.params.SetPoint(effect_word::kTargetX, ax, ay, az);
  missile.kind = kMissileKind;
  missile.StartTrajectory(lx, ly, lz, ax, ay, az);
  // The flight ends after Duration ticks, or at once on any result other than going, hitting a
  // creature or being blocked.
  for (int tick = 0; tick < spell.Duration; ++tick) {
    const int result = missile.Travel(0);
    if (result == kMotionHitCreature) {
      const CCreature* struck = g_creatureArray.InUse(missile.params[effect_word::kTarget]);
      // Returns at once: nothing struck before this counts, because Evaluate drops the shot
      // anyway.
      if (struck == &caster) {
        shot.hitsCaster = true;
        return shot;
      }
      if (struck) Strike(caster, *struck, shot);
      // As the missile in flight does, the creature just struck is not struck again at once.
      missile.params[effect_word::kCreature] = missile.params[effect_word::kTarget];
    } else if (result == kMotionBlocked) {
      // Glancing off a wall the missile belongs to no one: it may now strike its caster.
      missile.params[effect_word::kCreature] = -1;
      missile.Ricochet(0);
      ++shot.glances;
    } else if (result != kMotionGoing) {
      break;
    }
  }
  return shot;
}

bool CAISpell73Decision::Evaluate(float* score, CAIBudget& budget, int tick) {
  // Positions whose target or caster is gone are skipped. The loop ends only when FindCastPosition
  // gives out or a shot is scored.
  for (;;) {
    if (!FindCastPosition(budget, tick)) return false;
    CCreature* target = working.target.Get();
    const CCreature* caster = Caster();
    if (!target || !caster) continue;
    const Shot shot = Fly(*caster, {working.castX, working.castY, working.castLevel}, *target);
    // Each glance adds a step, so shots that bounce more cost more of the budget.
    budget.steps -= 2 + shot.glances;
    // A shot that would come back onto the wizard is not taken, however much it does.
    if (shot.hitsCaster) continue;
    float weight = 0.0f, certainty = 0.0f;
    FoldMeasure(kScDHealth, static_cast<int>(std::clamp<int64_t>(shot.sum, INT_MIN, INT_MAX)), kDHealthWeight, weight,
                certainty);
    WeighTargetAndEnemies(*target, kShotTarget, kRicochetUnattacked, weight, certainty);
    // Two wizards struck, for example, add 0.25.
    certainty += kRicochetWizardHitShare * static_cast<float>(shot.wizardsHit);
    ApplySpellTail(weight, certainty);
    *score = certainty;
    return true;
  }
}
