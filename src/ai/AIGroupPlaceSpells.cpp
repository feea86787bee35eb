// Spells 70, 69, 91 and 92 at the place of one of the side's groups.
#include <algorithm>
#include <climits>

#include "ai/AIBudget.h"
#include "ai/AICertainty.h"
#include "ai/AIDecisionData.h"
#include "ai/AIGroupBuilder.h"
#include "ai/AIGroupNode.h"
#include "ai/AIMeasureIds.h"
#include "ai/AIPlaceSpells.h"
#include "ai/AIPlayerMemory.h"
#include "ai/AIQueries.h"
#include "ai/AIScoring.h"
#include "ai/AIUtilities.h"
#include "creatures/Armies.h"
#include "creatures/CreatureArray.h"
#include "creatures/SpellDefinition.h"
#include "magic/EffectManager.h"
#include "magic/TotemSites.h"
#include "map/Map.h"
#include "map/MapUnits.h"

namespace {

using namespace ai_measure;

// These are spell numbers, used both as indexes into g_spellDefs and as the kinds compared with
// TotemSpellOf.
constexpr int kSpell69 = 69;
constexpr int kSpell70 = 70;
constexpr int kSpell91 = 91;
constexpr int kSpell92 = 92;
constexpr int kSpell65 = 65;
constexpr int kSpell69Margin = 5;  // tiles beyond its Duration another of its effects keeps off
// Knowing any one of these spells gives spell 92 the kKnowsStrikeBonus.
constexpr int kStrikeSpells[] = {34, 58, 62, 75, 88};

// Spell 70 at a remembered enemy group, and at one of the army's own.
constexpr MeasureTerm kEnemyPlaceTerms[] = {{1, kNCreatures},     {1, kSpecificHth},     {1, kSpecificLrc},
                                            {5, EG(kNCreatures)}, {2, EG(kSpecificHth)}, {2, EG(kSpecificLrc)},
                                            {8, EG(kManaGain)}};
// For the army's own places, the own-side measures carry the heavy weights (5, 2, 2, 8) and the EG
// terms weigh 1; kEnemyPlaceTerms swaps that balance.
constexpr MeasureTerm kOwnPlaceTerms[] = {{5, kNCreatures},     {2, kSpecificHth},    {2, kSpecificLrc},
                                          {8, kManaGain},       {1, EG(kNCreatures)}, {1, EG(kSpecificHth)},
                                          {1, EG(kSpecificLrc)}};
// These terms match kSpell92Terms except that bravery replaces intelligence and the mana-gain
// weights are 7 and 6 instead of 6 and 5; every own term is negated.
constexpr MeasureTerm kSpell91Terms[] = {{5, -kNCreatures},     {1, -kAverageHealth},     {2, -kSpecificHth},
                                         {2, -kSpecificLrc},    {3, -kAverageBravery},    {7, -kManaGain},
                                         {4, EG(kNCreatures)},  {1, EG(kAverageHealth)},  {1, EG(kSpecificHth)},
                                         {1, EG(kSpecificLrc)}, {3, EG(kAverageBravery)}, {6, EG(kManaGain)}};
constexpr MeasureTerm kSpell92Terms[] = {{5, -kNCreatures},     {1, -kAverageHealth},          {2, -kSpecificHth},
                                         {2, -kSpecificLrc},    {3, -kAverageIntelligence},    {6, -kManaGain},
                                         {4, EG(kNCreatures)},  {1, EG(kAverageHealth)},       {1, EG(kSpecificHth)},
                                         {1, EG(kSpecificLrc)}, {3, EG(kAverageIntelligence)}, {5, EG(kManaGain)}};
// These are scored over ownGroup and hostileGroup, the sides as a whole, rather than over the
// groups near the place.
constexpr MeasureTerm kSpell91Sides[] = {{1, kManaGain}, {1, EG(kManaGain)}};
constexpr MeasureTerm kSpell92Sides[] = {{2, kManaGain}, {2, EG(kManaGain)}};

// Spell 69's notes about a place.
constexpr float kHealingNearConfusion = -0.1f;
constexpr float kHealingNearOwnField = 0.1f;
constexpr float kHealingNearHostileField = -0.2f;
constexpr float kHealingNear65 = 0.1f;
// These are points added to HealthWanted for each burning member.
constexpr int kWizardBurning = 20, kOtherBurning = 10;

// Spells 91 and 92's notes.
constexpr float kKnowsStrikeBonus = 0.05f;
constexpr float kNearOwnFieldBonus = 0.1f;
constexpr float kNear65Bonus = 0.05f;
constexpr float kInOwnAreaPenalty = -0.1f;

// Each spell's Duration, converted to tiles, is used as the radius for finding nearby effects and
// creatures.
int Duration(int spell) { return PlaceTiles(g_spellDefs[spell].Duration); }

bool CellsWithin(int range, const CAICell& a, const CAICell& b) {
  return WithinRange(range, a.x, a.y, a.z, b.x, b.y, b.z);
}

CAICell CellOfCreature(const CCreature& c) { return {c.cellX, c.cellY, c.level}; }

}  // namespace

// The function scans every effect. With kAny it returns at the first effect of the kind in range.
// Otherwise the ownership must match: with kHostile, an effect whose source is gone has allied
// false, so it matches.
bool EffectNearPlace(int kind, const CAICell& at, int range, int army, EffectOwner owner) {
  for (int i = 0; i < g_effectManager.Count(); ++i) {
    const CEffect* effect = g_effectManager.At(i);
    if (!effect || TotemSpellOf(*effect) != kind) continue;
    if (!CellsWithin(range, {effect->cellX, effect->cellY, effect->cellLevel}, at)) continue;
    if (owner == EffectOwner::kAny) return true;
    const CCreature* source = g_creatureArray.At(effect->params[effect_word::kCreature]);
    // An effect whose owner is gone is nobody's ally.
    const bool allied =
        source && ValidArmy(source->army) && ValidArmy(army) && g_armyTable.armies[source->army].IsAlliedWith(army);
    if (allied == (owner == EffectOwner::kAllied)) return true;
  }
  return false;
}

// An army holds a region when the region's holder entry for that army names the army itself.
bool ArmyHoldsRegion(int army) {
  if (!ValidArmy(army)) return false;
  const int regions = g_map.CountRegionsOfPower();
  for (int region = 0; region < regions; ++region)
    if (g_map.regionHolders[region][army] == army) return true;
  return false;
}

// --- the common part ----------------------------------------------------------------------

void CAIGroupPlaceSpell::Prepare(CAIGroupNode* node, CAIPlayerMemory* players, int tick) {
  // The per-decision state is reset before the gates, so a caster that fails them leaves no places
  // or caster node behind. FinishPrepare runs only when at least one place was collected.
  BeginPrepare();
  casterNode = nullptr;
  places.clear();
  nextPlace = 0;
  if (!PassGate(node) || !Applies(*Caster())) return;
  casterNode = node;
  FetchSideGroups(nullptr);
  CollectPlaces(players, tick);
  if (places.empty()) return;
  FinishPrepare(tick);
}

// Record places carry the flag true and army clusters carry false; spell 70's ScorePlace picks its
// terms by this flag.
void CAIGroupPlaceSpell::AddRecordPlaces(CAIPlayerMemory* players, int tick) {
  const int army = Caster()->army;
  if (!players || !ValidArmy(army)) return;
  // The record's groups are freed with the controller's next pass: only their places are kept.
  for (const CAIGroupNode* group : GetPlayerRecordGroups(players[army], army, tick))
    if (group) places.push_back({{group->centreX, group->centreY, group->centreZ}, true});
}

// Groups built past the mark are freed once their centres are copied, so the shared pool returns
// to the size it had before.
void CAIGroupPlaceSpell::AddArmyPlaces() {
  CAIGroupBuilder builder(groups);
  const size_t mark = groups.size();
  if (const CAIGroupNode* clusters = builder.ClusterArmy(Caster()->army))
    for (const CAIGroupNode* group : clusters->children)
      places.push_back({{group->centreX, group->centreY, group->centreZ}, false});
  FreeGroupsFrom(mark);
}

// The function resumes from nextPlace, so successive calls yield the next places that pass the
// tests. place is a copy that VetPlace (spell 92) may move, and the target is taken from it, while
// workingPlace.at keeps the collected position.
bool CAIGroupPlaceSpell::TakeCandidate(bool first) {
  if (first) nextPlace = 0;
  working = CAISpellCandidate{};
  const CCreature* caster = Caster();
  if (!caster) return false;
  const int range = PlaceTiles(g_spellDefs[Spell()].Range);
  while (nextPlace < places.size()) {
    workingPlace = places[nextPlace++];
    CAICell place = workingPlace.at;
    notes = CAIPlaceNotes{};
    if (!CellsWithin(range, CellOfCreature(*caster), place) || !VetPlace(*caster, place, notes)) continue;
    int found = 0;
    if (!FindSpellSpot(0, place.x, place.y, place.z, found, Spell(), workingPlace.at.x, workingPlace.at.y)) continue;
    working.targetX = place.x;
    working.targetY = place.y;
    working.targetLevel = place.z;
    return true;
  }
  return false;
}

// Each pass takes the next cast position. A position with no own and no enemy members within the
// spell's Duration is skipped after its groups are freed. The builder's groups are freed on both
// paths before the next pass or return, and false means the positions ran out.
bool CAIGroupPlaceSpell::Evaluate(float* score, CAIBudget& budget, int tick) {
  for (;;) {
    if (!FindCastPosition(budget, tick)) return false;
    const CCreature* caster = Caster();
    if (!caster) return false;
    const CAICell at{working.targetX, working.targetY, working.targetLevel};
    const int reach = Duration(Spell());
    const size_t mark = groups.size();
    CAIGroupBuilder builder(groups);
    CAIGroupNode* own = builder.BuildOwnInRange(caster->army, at, reach);
    CAIGroupNode* enemies = builder.BuildEnemiesInRange(caster->army, at, reach);
    if (CountMembers(own) == 0 && CountMembers(enemies) == 0) {
      FreeGroupsFrom(mark);
      continue;
    }
    float weight = 0.0f, certainty = 0.0f;
    ScorePlace(own, enemies, weight, certainty);
    FreeGroupsFrom(mark);
    ApplySpellTail(weight, certainty);
    *score = certainty;
    return true;
  }
}

// mana >> 8 turns the stored mana into whole units. Only a caster below the reference is folded
// in, at a tenth of the current weight.
void CAIGroupPlaceSpell::FoldLowMana(float& weight, float& certainty) const {
  const CCreature* caster = Caster();
  if (!caster) return;
  const int mana = caster->mana >> 8;
  if (static_cast<float>(mana) < g_aiMeasureReference[kScManaRemaining])
    FoldMeasure(kScManaRemaining, mana, 0.1f * weight, weight, certainty);
}

// --- spell 70 -----------------------------------------------------------------------------

void CAISpell70Decision::CollectPlaces(CAIPlayerMemory* players, int tick) {
  AddRecordPlaces(players, tick);
  AddArmyPlaces();
}

// A place is refused if an allied spell 70 effect is already within its Duration. A spell 92
// effect of any owner is only noted, and that note adds 0.1 to certainty.
bool CAISpell70Decision::VetPlace(const CCreature& caster, CAICell& place, CAIPlaceNotes& noted) const {
  const int reach = Duration(kSpell70);
  if (EffectNearPlace(kSpell70, place, reach, caster.army, EffectOwner::kAllied)) return false;
  noted.effect92 = EffectNearPlace(kSpell92, place, reach, caster.army, EffectOwner::kAny);
  return true;
}

void CAISpell70Decision::ScorePlace(CAIGroupNode* own, CAIGroupNode* enemies, float& weight, float& certainty) {
  if (workingPlace.fromRecord)
    EvaluateMeasures(own, enemies, weight, certainty, kEnemyPlaceTerms);
  else
    EvaluateMeasures(own, enemies, weight, certainty, kOwnPlaceTerms);
  if (notes.effect92) certainty += 0.1f;
  FoldLowMana(weight, certainty);
}

// --- spell 69 -----------------------------------------------------------------------------

void CAISpell69Decision::CollectPlaces(CAIPlayerMemory*, int) { AddArmyPlaces(); }

// The test against its own allied effect uses a wider reach than the other notes, which use plain
// Duration.
bool CAISpell69Decision::VetPlace(const CCreature& caster, CAICell& place, CAIPlaceNotes& noted) const {
  const int reach = Duration(kSpell69);
  if (EffectNearPlace(kSpell69, place, PlaceTiles(reach, 1, kSpell69Margin), caster.army, EffectOwner::kAllied))
    return false;
  noted.effect92 = EffectNearPlace(kSpell92, place, reach, caster.army, EffectOwner::kAny);
  noted.alliedField = EffectNearPlace(kSpell70, place, reach, caster.army, EffectOwner::kAllied);
  noted.hostileField = EffectNearPlace(kSpell70, place, reach, caster.army, EffectOwner::kHostile);
  noted.effect65 = EffectNearPlace(kSpell65, place, reach, caster.army, EffectOwner::kAny);
  return true;
}

// Wizards count their full missing health and others half of it. Example: a non-wizard missing 30
// health that is burning adds 15 + 10 = 25. The sum is 64-bit and clamped to int when folded in.
int64_t CAISpell69Decision::HealthWanted(CAIGroupNode* own) {
  int64_t wanted = 0;
  const int cursor = GroupFirstMember(own);
  while (const CCreature* c = GroupNextMember(own, cursor)) {
    const int64_t missing = int64_t{c->GetMaxHealth()} - c->health;
    if (missing > 0) wanted += c->IsWizard() ? missing : missing / 2;
    if (c->orderState.burnTimer > 0) wanted += c->IsWizard() ? kWizardBurning : kOtherBurning;
  }
  return wanted;
}

void CAISpell69Decision::ScorePlace(CAIGroupNode* own, CAIGroupNode* enemies, float& weight, float& certainty) {
  EvaluateMeasures(own, enemies, weight, certainty, kOwnPlaceTerms);
  if (notes.effect92) certainty += kHealingNearConfusion;
  if (notes.alliedField) certainty += kHealingNearOwnField;
  if (notes.hostileField) certainty += kHealingNearHostileField;
  if (notes.effect65) certainty += kHealingNear65;
  // The caster's current node rating is folded in as negated average danger, with weight 2.
  if (CCreature* caster = Caster()) FoldMeasure(-kAverageDanger, caster->RateCurrentNode(), 2.0f, weight, certainty);
  FoldMeasure(kScDHealth, ClampToInt(HealthWanted(own)), 2.0f, weight, certainty);
  FoldLowMana(weight, certainty);
}

// --- spells 91 and 92 ---------------------------------------------------------------------

bool CAIRegionPlaceSpell::Applies(const CCreature& caster) const { return ArmyHoldsRegion(caster.army); }

// Spells 91 and 92 consider only the side's remembered enemy places, and only for a caster whose
// army holds a region (Applies).
void CAIRegionPlaceSpell::CollectPlaces(CAIPlayerMemory* players, int tick) { AddRecordPlaces(players, tick); }

bool CAISpell91Decision::VetPlace(const CCreature&, CAICell& place, CAIPlaceNotes&) const {
  // Army -1 is passed because kAny never looks at the army; any spell 91 effect within twice the
  // reach rules the place out.
  return !EffectNearPlace(kSpell91, place, PlaceTiles(g_spellDefs[kSpell91].Duration, 2), -1, EffectOwner::kAny);
}

void CAISpell91Decision::ScorePlace(CAIGroupNode* own, CAIGroupNode* enemies, float& weight, float& certainty) {
  EvaluateMeasures(own, enemies, weight, certainty, kSpell91Terms);
  EvaluateMeasures(ownGroup, hostileGroup, weight, certainty, kSpell91Sides);
  FoldLowMana(weight, certainty);
  const CCreature* caster = Caster();
  if (caster && caster->IsInCombat()) certainty += kInCombatBonus;
}

// knowsStrikeSpell is set even when the base Prepare stopped early, and it is false without a
// caster.
void CAISpell92Decision::Prepare(CAIGroupNode* node, CAIPlayerMemory* players, int tick) {
  CAIRegionPlaceSpell::Prepare(node, players, tick);
  const CCreature* caster = Caster();
  knowsStrikeSpell = caster && std::any_of(std::begin(kStrikeSpells), std::end(kStrikeSpells),
                                           [caster](int spell) { return CreatureKnowsSpell(*caster, spell); });
}

// Only the first region whose centre lies near the place is considered. If the army's counter
// there has reached kSettledTicks, the place stays where it is. Otherwise the place is stepped one
// tile per move away from the centre until it is out of keep range.
bool CAISpell92Decision::MoveFromRegion(const CCreature& caster, CAICell& place) {
  const int army = caster.army;
  if (!ValidArmy(army)) return true;
  const int reach = PlaceTiles(g_spellDefs[kSpell92].Duration, 1, 1);
  const int regions = g_map.CountRegionsOfPower();
  for (int region = 0; region < regions; ++region) {
    CAICell centre;
    g_map.GetRegionOfPowerPosition(region, centre.x, centre.y, centre.z);
    if (!CellsWithin(reach, centre, place)) continue;
    // Only the first region near the place counts.
    if (g_map.regionCounters[region][army] >= kSettledTicks) return true;
    // WrapDeltaX(a, b) is the short-way offset from a to b, so this sign points from the centre
    // toward the place. Example: a centre at x 10 and a place at x 12 on the same row gives dx +1,
    // dy 0.
    int dx = Sign(WrapDeltaX(centre.x, place.x)), dy = Sign(WrapDeltaY(centre.y, place.y));
    if (dx == 0 && dy == 0) {
      dx = Sign(WrapDeltaX(caster.cellX, place.x));
      dy = Sign(WrapDeltaY(caster.cellY, place.y));
    }
    // If the place sits on the centre and the caster does too, the step defaults to the diagonal
    // (1, 1).
    if (dx == 0 && dy == 0) dx = dy = 1;
    // A region the army holds itself is kept at the spell's own reach; one held by another army
    // uses kOtherHolderReach.
    const int keep = g_map.regionHolders[region][army] == army ? reach : kOtherHolderReach;
    // Half the map away is as far as the wrapping map goes: a place kept further off than that
    // never gets there.
    const int64_t moves = int64_t{g_map.GetWidth()} + g_map.GetHeight();
    for (int64_t moved = 0; CellsWithin(keep, centre, place); ++moved) {
      if (moved >= moves) return false;
      place.x = WrapInto(int64_t{place.x} + dx, g_map.GetWidth());
      place.y = WrapInto(int64_t{place.y} + dy, g_map.GetHeight());
    }
    return true;
  }
  return true;
}

// After being moved, the place must be within Range of the caster but outside spell 92's own
// Duration around the caster. It must also be clear of any spell 92 within twice that Duration and
// of hostile spell 70 fields within spell 69's Duration.
bool CAISpell92Decision::VetPlace(const CCreature& caster, CAICell& place, CAIPlaceNotes& noted) const {
  if (!MoveFromRegion(caster, place)) return false;
  const CAICell from = CellOfCreature(caster);
  const int duration = Duration(kSpell92);
  if (!CellsWithin(PlaceTiles(g_spellDefs[kSpell92].Range), from, place) || CellsWithin(duration, from, place))
    return false;
  if (EffectNearPlace(kSpell92, place, PlaceTiles(duration, 2), caster.army, EffectOwner::kAny)) return false;
  const int reach = Duration(kSpell69);
  if (EffectNearPlace(kSpell70, place, reach, caster.army, EffectOwner::kHostile)) return false;
  noted.alliedField = EffectNearPlace(kSpell70, place, reach, caster.army, EffectOwner::kAllied);
  noted.effect65 = EffectNearPlace(kSpell65, place, reach, caster.army, EffectOwner::kAny);
  return true;
}

// A caster in combat gets the bonus. Otherwise a target within spell 92's Duration of the caster
// takes the penalty; the side terms are scored after these adjustments.
void CAISpell92Decision::ScorePlace(CAIGroupNode* own, CAIGroupNode* enemies, float& weight, float& certainty) {
  EvaluateMeasures(own, enemies, weight, certainty, kSpell92Terms);
  if (knowsStrikeSpell) certainty += kKnowsStrikeBonus;
  if (notes.alliedField) certainty += kNearOwnFieldBonus;
  if (notes.effect65) certainty += kNear65Bonus;
  if (const CCreature* caster = Caster()) {
    if (caster->IsInCombat())
      certainty += kInCombatBonus;
    else if (IsWithinReach(*caster, working.targetX, working.targetY, working.targetLevel, Duration(kSpell92)))
      certainty += kInOwnAreaPenalty;
  }
  EvaluateMeasures(ownGroup, hostileGroup, weight, certainty, kSpell92Sides);
  FoldLowMana(weight, certainty);
}
