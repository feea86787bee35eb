// Folding measures into a certainty, and the adjustments of the spell and group decisions.
#include "ai/AICertainty.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "ai/AIDecisionData.h"
#include "ai/AIGroupNode.h"
#include "ai/AIUtilities.h"
#include "core/Random.h"
#include "creatures/Armies.h"
#include "creatures/Mapelem.h"
#include "creatures/SpellDefinition.h"
#include "creatures/WizardTable.h"

namespace {

// What Quotient answers for a zero divisor.
constexpr float kNotANumber = std::numeric_limits<float>::quiet_NaN();
// Decision types 6 through 14 are the ones with a wizard percentage; a wizard's weights are
// indexed from the first of them.
constexpr int kFirstGroupDecisionType = 6;
constexpr int kLastGroupDecisionType = 14;

// A table entry truncated toward zero, held within the whole numbers.
int64_t Truncated(float v) {
  // A NaN entry counts as 0. The clamp keeps a huge entry such as 1e12 near INT_MAX instead of
  // letting the conversion overflow.
  if (std::isnan(v)) return 0;
  return static_cast<int64_t>(std::clamp(std::trunc(v), static_cast<float>(INT_MIN), static_cast<float>(INT_MAX)));
}

// n / d, with 0 / 0 (or anything / 0) giving a NaN the way the float division would,
// without dividing by zero.
float Quotient(float n, float d) { return d == 0.0f ? kNotANumber : n / d; }

// tanh(share x artanh(v)) as the fold writes it: ((1 + v)^s - (1 - v)^s) / ((1 + v)^s + (1 - v)^s),
// each power held in single precision.
float Shrink(float v, float share) {
  // With a share of 1 the result is v itself; with a share of 0 it is 0. For v = 0.5 and share
  // 0.5: up = 1.2247 and down = 0.7071, giving 0.5176 / 1.9318 = 0.268.
  const float up = std::pow(1.0f + v, share);
  const float down = std::pow(1.0f - v, share);
  return Quotient(up - down, up + down);
}

}  // namespace

void FoldMeasure(int id, int value, float weight, float& totalWeight, float& certainty) {
  // The sign only tells which way the measure speaks; the magnitude picks the reference and range.
  // An id beyond the table folds against a reference of 0 and a range of 0.
  const int64_t magnitude = id < 0 ? -int64_t{id} : id;
  const bool known = magnitude < kAIMeasureCount;
  const int64_t reference = known ? Truncated(g_aiMeasureReference[magnitude]) : 0;
  const int64_t range = known ? Truncated(g_aiMeasureRange[magnitude]) : 0;
  const int64_t d = int64_t{value} - reference;
  // h = d / (range + |d|). Value 30, reference 10 and range 20 give d = 20 and h = 20 / 40 = 0.5.
  // A range of 0 with d = 0 gives NaN.
  float h = Quotient(static_cast<float>(d), static_cast<float>(range + (d < 0 ? -d : d)));
  if (id < 0) h = -h;

  const float w = totalWeight;
  // Each side is shrunk by its share of the combined weight, then the two are added by the tanh
  // rule (t + p) / (1 + tp). With no weight so far, p's share is 0, so p = 0 and the certainty
  // becomes h itself.
  const float p = Shrink(certainty, Quotient(w, w + weight));
  const float t = Shrink(h, Quotient(weight, weight + w));
  const float denominator = 1.0f + t * p;
  // A NaN denominator, or one at or below 0 (t and p at opposite extremes), gives 0.
  certainty = denominator > 0.0f ? (t + p) / denominator : 0.0f;
  totalWeight = w + weight;
}

float ApplyOddsFactor(float factor, float certainty) {
  // Factor 3 at certainty 0 gives 2 / 4 = 0.5, matching odds 1 x 3 = 3. Factor 1 leaves the
  // certainty unchanged.
  return Quotient((factor + 1.0f) * certainty + (factor - 1.0f), (factor - 1.0f) * certainty + (factor + 1.0f));
}

void AdjustSpellCertainty(const CCreature& caster, int spell, float& totalWeight, float& certainty, int casts) {
  const CSpellDefinition* definition = spell >= 0 && spell < kSpellCount ? &g_spellDefs[spell] : nullptr;
  // Each cost takes a share of the weight so far, and that weight grows after each fold, so later
  // shares come from a larger total.
  FoldMeasure(124, caster.mana / 256, 0.1f * totalWeight, totalWeight, certainty);
  const int wait = definition ? caster.GetManaWaitTime(spell, casts) : INT_MAX;
  FoldMeasure(-125, wait, 0.05f * totalWeight, totalWeight, certainty);
  // casts x ManaCost is formed in 64 bits and clamped to int; a spell with no definition costs 0
  // and waits INT_MAX.
  const int cost = definition ? ClampToInt(int64_t{casts} * definition->ManaCost) : 0;
  FoldMeasure(-126, cost, totalWeight * (1.0f / 6.0f), totalWeight, certainty);
  certainty = ApplyOddsFactor(definition ? definition->AI_Adjustment : 1.0f, certainty);
  // The mask clears the top bit before the modulo, so the remainder runs 0 .. 99.
  const int jitter = static_cast<int>((g_aiRandom.Next() & 0x7FFFFFFFu) % 100u) - 50;
  certainty += static_cast<float>(jitter * 0.001);
  if (certainty > 1.0f) certainty = 1.0f;
  if (!(certainty >= -1.0f)) certainty = -1.0f;
}

bool WizardDecisionPercent(int army, int type, int& percent) {
  if (type < kFirstGroupDecisionType || type > kLastGroupDecisionType) return false;
  // With no wizard the answer is false and `percent` keeps whatever the caller set.
  if (!g_armyTable.GetWizard(army)) return false;
  const CWizard* wizard = g_wizardTable.At(g_armyTable.armies[army].wizardRecord);
  // A wizard on the map without a record of its own keeps every decision at its full weight.
  percent = wizard ? wizard->weights[type - kFirstGroupDecisionType] : 100;
  return true;
}

void ApplyWizardDecisionBias(int type, float& certainty, int army) {
  int percent = 100;
  if (!WizardDecisionPercent(army, type, percent) || percent == 100) return;
  // Certainty 0.2 at 50 per cent gives 1.2 x 0.5 - 1 = -0.4; a percentage of 0 drives any
  // certainty to -1.
  const float p = static_cast<float>((certainty + 1.0f) * percent * 0.01 - 1.0);
  certainty = p >= 1.0f ? 0.999f : p < -1.0f ? -1.0f : p;
}

int IsDecisionTypeEnabled(int type, int army) {
  int percent = 0;
  // A wizard's percentage of 0 disables the type.
  return WizardDecisionPercent(army, type, percent) && percent != 0 ? 1 : 0;
}

int GetDecisionEndTick(int tick, int type, CAIGroupNode* group) {
  struct Span {
    int base;
    bool perCreature;
  };
  // Types outside 6-14 take 6 ticks with no part for each creature.
  Span span{6, false};  // spell and creature decisions
  switch (type) {
    case 6:
      span = {4, true};
      break;
    case 7:
      span = {8, true};
      break;
    case 8:
      span = {5, true};
      break;
    case 9:
    case 10:
    case 13:
      span = {3, false};
      break;
    case 11:
      span = {4, true};
      break;
    case 12:
    case 14:
      span = {3, true};
      break;
    default:
      break;
  }
  // Type 7 at tick 100 for a group of 5 gives 100 + 8 + 5 / 2 = 110. The sum is formed in 64 bits
  // and clamped, so a tick near INT_MAX does not wrap.
  const int64_t end = int64_t{tick} + span.base + (span.perCreature ? CountMembers(group) / 2 : 0);
  return ClampToInt(end);
}
