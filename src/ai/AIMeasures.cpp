// The situation measures, ids 1-123.
#include "ai/AIMeasures.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>

#include "ai/AICertainty.h"
#include "ai/AIGroupNode.h"
#include "ai/AIMeasureIds.h"
#include "ai/AIUtilities.h"
#include "core/Options.h"
#include "creatures/Armies.h"
#include "creatures/CreatureArray.h"
#include "creatures/Mapelem.h"
#include "creatures/SpellDefinition.h"
#include "map/MapUnits.h"

namespace {

namespace id = ai_measure;

constexpr int kInvisibilitySpell = 85;
// Type numbers counted by the exploder measure (21).
constexpr int kExploderTypeA = 6, kExploderTypeB = 8;

// What one measure accumulates: a sum (or count, maximum, flag) and, for an average, the
// number of values in it.
struct Accumulator {
  // The running sum, count or maximum, or the flag of measure 36. It is 64 bits wide so that sums
  // over a large group cannot overflow before Result clamps them.
  int64_t value = 0;
  // The number of values averaged. It stays 0 for a plain sum, so Result then returns the sum
  // unchanged.
  int64_t divisor = 0;
  void Add(int64_t v) { value += v; }
  // A count above 1 lets one call stand for several values. The specific strengths add a sum over
  // the whole other side together with its size, so their result is a mean per pair.
  void Average(int64_t v, int64_t count = 1) {
    value += v;
    divisor += count;
  }
  // The division truncates: values 5 and 6 give 11/2 = 5. An accumulator that never received a
  // value returns 0.
  int32_t Result() const { return ClampToInt(divisor >= 1 ? value / divisor : value); }
};

// The mana gain per source, scaled by 1000: recovery 3 each 12 gives 3*1000/12 = 250. A delay of 0
// or less gives 0 instead of a division by zero.
int ManaGainPerSource() { return g_manaRecoveryDelay > 0 ? g_manaRecovery * 1000 / g_manaRecoveryDelay : 0; }

// Every creature a member walk of the group yields, in walk order.
std::vector<CCreature*> Members(CAIGroupNode* group) {
  std::vector<CCreature*> members;
  if (!group) return members;
  // The cursor from GroupFirstMember drives every GroupNextMember call, and the walk ends at the
  // first null member.
  const int cursor = GroupFirstMember(group);
  while (CCreature* c = GroupNextMember(group, cursor)) members.push_back(c);
  return members;
}

// Every leaf a leaf walk of the group yields.
std::vector<CAIGroupNode*> Leaves(CAIGroupNode* group) {
  std::vector<CAIGroupNode*> leaves;
  if (!group) return leaves;
  const int cursor = GroupFirstMember(group);
  // Leaves without a creature are dropped, so VisitCreature can dereference every leaf it gets.
  while (CAIGroupNode* leaf = NextLeaf(group, cursor))
    if (leaf->creature) leaves.push_back(leaf);
  return leaves;
}

// Everything the measures of one call read of the two groups, walked once.
struct Scene {
  CAIGroupNode* groupA;
  CAIGroupNode* groupB;
  // The caller's horizon: RatingSum counts only spells castable within it, and PotentialMana adds
  // income over it.
  int horizon;
  std::vector<CCreature*> membersA, membersB;
  std::vector<CAIGroupNode*> leavesA, leavesB;
  // The cast queries of a wizard's leaf, asked once a list: every spell rating, spell power
  // and invisibility measure of the list asks them again for each of the 104 spells (the
  // situation vector of a group decision holds some forty such measures; asked anew each time
  // they made the longest frames of the controllers). The queries read nothing the list's
  // measures change.
  struct CastWaits {
    // The caster leaf this row of waits belongs to, found by a linear search.
    const CAIGroupNode* leaf = nullptr;
    std::array<int32_t, kSpellCount> wait{};  // kNoCast: it cannot cast the spell at group A
  };
  // Two sentinels at the bottom of the int32 range: one marks a spell that cannot be cast, the
  // other a spell not yet queried.
  static constexpr int32_t kNoCast = INT32_MIN, kNotAsked = INT32_MIN + 1;
  // Mutable so that the const Scene handed to every measure can still fill its caches on first
  // use.
  mutable std::vector<CastWaits> castWaits;
  // The armies of group A's members, each once in the order first met: a wait to cast at a
  // member depends on nothing else of it.
  mutable std::optional<std::vector<int>> armiesA;
  // The army each place's income goes to by group A's records (PlaceIncomeHolders), taken once
  // for every leaf's income.
  mutable std::optional<std::vector<int>> placeHoldersA;
};

const std::vector<int>& ArmiesOfGroupA(const Scene& s) {
  // Taken on the first cast query and reused by every later one on the same Scene.
  if (!s.armiesA) s.armiesA = MemberArmies(s.groupA);
  return *s.armiesA;
}

// LeafManaIncome over group A, its members' records read once for every leaf.
int64_t ManaIncome(const CAIGroupNode* leaf, const Scene& s) {
  if (!s.groupA) return 0;
  // Taken lazily, once per Scene, so each leaf's income reads the holders already built.
  if (!s.placeHoldersA) s.placeHoldersA = PlaceIncomeHolders(s.membersA);
  return ManaIncomeOf(leaf->creature->army, *s.placeHoldersA);
}

// BestCastWait at group A, asked once per army among its members.
bool BestCastWaitAtGroupA(const CAIGroupNode* casterLeaf, int spell, const Scene& s, int& wait) {
  // The wait starts at INT_MAX so a failed query, or a null group A, reports no wait. The && skips
  // the query entirely when group A is null.
  wait = INT_MAX;
  return s.groupA && BestCastWaitAtArmies(ArmiesOfGroupA(s), casterLeaf, spell, wait);
}

// A value of group A's own creature counts half when the creature is an illusion.
int64_t Halved(int64_t v, const CCreature& c, bool own) { return own && c.illusion ? v / 2 : v; }

// The largest mana the creature stores for any army among group A's members, divided by 256.
// Members whose army lies outside 0..kSightingArmyCount-1 are skipped, and with none left the
// result is 0.
int64_t StoredMana(const CCreature& c, const Scene& s) {
  int64_t best = 0;
  bool any = false;
  for (const CCreature* member : s.membersA) {
    if (member->army < 0 || member->army >= kSightingArmyCount) continue;
    const int64_t stored = c.manaStores[member->army];
    // The first valid member sets best outright, so a negative stored value is not lost to the
    // starting 0.
    best = any ? std::max(best, stored) : stored;
    any = true;
  }
  return best / 256;
}

// Among group A's armies, picks the one with the smallest lastSeenCounter and scales that army's
// lastSeenDamage by 100 over the counter. Damage 30 with counter 6 gives 500. On a tie the army
// met first stays; with no valid army the result is 0.
int64_t DamageRate(const CCreature& c, const Scene& s) {
  int bestArmy = -1;
  int64_t bestTime = 0;
  for (const CCreature* member : s.membersA) {
    const int army = member->army;
    if (army < 0 || army >= kCombatArmies) continue;
    // The counter is clamped to at least 1, so the division below never divides by zero.
    const int64_t time = std::max<int64_t>(c.combat.lastSeenCounter[army], 1);
    if (bestArmy < 0 || time < bestTime) bestArmy = army, bestTime = time;
  }
  return bestArmy < 0 ? 0 : int64_t{c.combat.lastSeenDamage[bestArmy]} * 100 / bestTime;
}

// The largest squared wrapped distance over every ordered pair of the group, each creature paired
// with itself included. An empty group gives 0, and n creatures cost n*n distance calls.
int64_t Spread(const std::vector<CCreature*>& group) {
  int64_t widest = 0;
  for (const CCreature* a : group)
    for (const CCreature* b : group)
      widest = std::max<int64_t>(widest, WrappedDistanceSq(a->cellX, a->cellY, a->level, b->cellX, b->cellY, b->level));
  return widest;
}

// The strength of the leaf's creature against every creature of the other group, summed over
// the pairs; iron skin takes its spell's strength (at most 100) per cent off.
int64_t SpecificStrength(CAIGroupNode* leaf, const std::vector<CCreature*>& others, bool handToHand) {
  // The clamp keeps the cut between 0 and 100 per cent: a strength of 30 turns a rating of 50 into
  // 50*70/100 = 35.
  const int ironSkin = std::clamp(g_spellDefs[kIronSkinSpell].SpellStrength, 0, 100);
  int64_t sum = 0;
  for (const CCreature* other : others) {
    int64_t rating = handToHand ? LeafHthRating(leaf, other->typeNumber, other->undead)
                                : LeafLrcRating(leaf, other->typeNumber, other->undead);
    if (other->ironSkin) rating = rating * (100 - ironSkin) / 100;
    sum += rating;
  }
  return sum;
}

// A spell's AI rating for measures 37-54 (index 0-17).
int SpellRating(const CSpellDefinition& spell, int index) {
  // Member pointers in the order of measures 37-54, so index 0 is measure 37 and index 17 is
  // measure 54. The caller keeps the index within 0-17.
  const int32_t CSpellDefinition::*const ratings[18] = {&CSpellDefinition::AI_FlyingCreature,
                                                        &CSpellDefinition::AI_UndeadCreature,
                                                        &CSpellDefinition::AI_OtherCreature,
                                                        &CSpellDefinition::AI_OffensivePowerUp,
                                                        &CSpellDefinition::AI_DefensivePowerUp,
                                                        &CSpellDefinition::AI_Missile,
                                                        &CSpellDefinition::AI_Area,
                                                        &CSpellDefinition::AI_AntiMR,
                                                        &CSpellDefinition::AI_AntiIntelligence,
                                                        &CSpellDefinition::AI_AntiUndead,
                                                        &CSpellDefinition::AI_AntiBravery,
                                                        &CSpellDefinition::AI_AntiFlying,
                                                        &CSpellDefinition::AI_Pestilence,
                                                        &CSpellDefinition::AI_Guardian,
                                                        &CSpellDefinition::AI_Totemoflife,
                                                        &CSpellDefinition::AI_Disenchant,
                                                        &CSpellDefinition::AI_Restrictors,
                                                        &CSpellDefinition::AI_Evaders};
  return spell.*ratings[index];
}

// Whether the leaf's wizard could cast the spell at a member of group A, and its wait.
bool CanCastAtGroupA(CAIGroupNode* leaf, int spell, const Scene& s, int& wait) {
  // A leaf met for the first time gets a new row in which every spell is marked not yet queried.
  auto known = std::find_if(s.castWaits.begin(), s.castWaits.end(),
                            [leaf](const Scene::CastWaits& w) { return w.leaf == leaf; });
  if (known == s.castWaits.end()) {
    s.castWaits.push_back(Scene::CastWaits{leaf, {}});
    // The iterator is taken again from the vector, because push_back may have moved the storage.
    known = s.castWaits.end() - 1;
    known->wait.fill(Scene::kNotAsked);
  }
  // A reference into the row, so the answer is stored for every later measure of the same Scene.
  // The spell must lie within 0..kSpellCount-1.
  int32_t& cached = known->wait[static_cast<size_t>(spell)];
  if (cached == Scene::kNotAsked) {
    int found = INT_MAX;
    cached = BestCastWaitAtGroupA(leaf, spell, s, found) ? found : Scene::kNoCast;
  }
  // Callers see INT_MAX as the wait whenever no cast is possible.
  wait = cached == Scene::kNoCast ? INT_MAX : cached;
  return cached != Scene::kNoCast;
}

// The sum of the mana costs of every spell that carries the chosen check (DoMRCheck when
// mrChecked, else DoITCheck) and that the leaf can cast at group A, whatever its wait.
int64_t SpellPower(CAIGroupNode* leaf, const Scene& s, bool mrChecked) {
  int64_t sum = 0;
  for (int spell = 0; spell < kSpellCount; ++spell) {
    const CSpellDefinition& def = g_spellDefs[spell];
    if (!(mrChecked ? def.DoMRCheck : def.DoITCheck)) continue;
    int wait;
    if (CanCastAtGroupA(leaf, spell, s, wait)) sum += def.ManaCost;
  }
  return sum;
}

int64_t RatingSum(CAIGroupNode* leaf, const Scene& s, int index) {
  int64_t sum = 0;
  for (int spell = 0; spell < kSpellCount; ++spell) {
    const int rating = SpellRating(g_spellDefs[spell], index);
    int wait;
    // Ratings below 1 skip the cast query. With horizon 20, castable spells rated 3 (wait 10) and
    // 5 (wait 40) add only 3.
    if (rating >= 1 && CanCastAtGroupA(leaf, spell, s, wait) && wait <= s.horizon) sum += rating;
  }
  return sum;
}

int64_t Invisibility(CAIGroupNode* leaf, const CCreature& c, const Scene& s) {
  int64_t time = c.invisible;
  int wait;
  if (CanCastAtGroupA(leaf, kInvisibilitySpell, s, wait)) {
    const CSpellDefinition& spell = g_spellDefs[kInvisibilitySpell];
    // Whole casts that the mana pays for, times the duration: mana 2560 gives 10, cost 4 gives 2
    // casts, duration 100 gives 200. The cost is held at least 1.
    time += int64_t{c.mana / 256} / std::max(spell.ManaCost, 1) * spell.Duration;
  }
  return time;
}

// Adds the visiting creature's share of a group measure (suffix index 1-57 as the own ids).
void VisitCreature(int measure, CAIGroupNode* leaf, bool own, const Scene& s, Accumulator& acc) {
  CCreature& c = *leaf->creature;
  const CCreatureType* type = c.type;
  // A creature without a type reads 0 from every type field, and is still counted in the averages.
  const auto typeValue = [type](int32_t CCreatureType::*field) { return type ? int64_t{type->*field} : 0; };
  // Specific strengths set each creature against the other side: group B for own measures, group A
  // for enemy measures.
  const std::vector<CCreature*>& others = own ? s.membersB : s.membersA;
  const bool wizard = IsWizardType(c.typeNumber);
  switch (measure) {
    case id::kNCreatures:
      acc.Add(1);
      break;
    case id::kAverageHealth:
      acc.Average(c.health);
      break;
    case id::kAverageMaxSpeed:
      acc.Average(type ? c.ApplyHasteSlow(type->maxSpeed) : 0);
      break;
    case id::kGeneralHth:
      acc.Average(Halved(c.strength.hthAll, c, own));
      break;
    case id::kGeneralLrc:
      acc.Average(Halved(c.strength.lrcAll, c, own));
      break;
    case id::kSpecificHth:
    case id::kSpecificLrc:
      // The count is the other side's size, so the result is the mean rating per pair. An empty
      // other side adds 0 to both value and divisor.
      acc.Average(Halved(SpecificStrength(leaf, others, measure == id::kSpecificHth), c, own),
                  static_cast<int64_t>(others.size()));
      break;
    case id::kAverageMagicResistance:
      acc.Average(typeValue(&CCreatureType::MagicResist));
      break;
    case id::kMana:
      acc.Add(StoredMana(c, s));
      break;
    case id::kMaxMana:
      acc.Add(c.maxMana);
      break;
    case id::kManaIncome:
      acc.Add(ManaIncome(leaf, s));
      break;
    case id::kManaGain:
      acc.Add(c.manaSource ? ManaGainPerSource() : 0);
      break;
    case id::kAverageIntelligence:
      acc.Average(typeValue(&CCreatureType::Intelligence));
      break;
    case id::kAverageHthDuration:
      acc.Average(typeValue(&CCreatureType::attackDuration));
      break;
    case id::kAverageLrcDuration:
      acc.Average(typeValue(&CCreatureType::rangedAttackDuration));
      break;
    case id::kNUndead:
      acc.Add(c.undead ? 1 : 0);
      break;
    case id::kAntiUndeadStrength:
      acc.Average(Halved(std::max(c.strength.hthUndead, c.strength.lrcUndead), c, own));
      break;
    case id::kNFliers:
      acc.Add(c.mayFly ? 1 : 0);
      break;
    case id::kNSwimmers:
      // Only a swimming ability of exactly 2 is counted.
      acc.Add(typeValue(&CCreatureType::SwimmingAbility) == 2 ? 1 : 0);
      break;
    case id::kNWizards:
      acc.Add(wizard ? 1 : 0);
      break;
    case id::kNExploders:
      acc.Add(c.typeNumber == kExploderTypeA || c.typeNumber == kExploderTypeB ? 1 : 0);
      break;
    case id::kSpellPowerAgainstMr:
      acc.Add(wizard ? SpellPower(leaf, s, true) : 0);
      break;
    case id::kSpellPowerAgainstIt:
      acc.Add(wizard ? SpellPower(leaf, s, false) : 0);
      break;
    case id::kInvisibility:
      acc.Average(Invisibility(leaf, c, s));
      break;
    case id::kDamageRate:
      acc.Average(DamageRate(c, s));
      break;
    case id::kAverageBravery:
      acc.Average(typeValue(&CCreatureType::Bravery));
      break;
    case id::kGeneralCombat:
      acc.Add(Halved(std::max(c.strength.hthAll, c.strength.lrcAll), c, own));
      break;
    case id::kAntiUndead:
      acc.Add(Halved(std::max(c.strength.hthUndead, c.strength.lrcUndead), c, own));
      break;
    case id::kRangedCombat:
      acc.Add(Halved(c.strength.lrcAll, c, own));
      break;
    case id::kDefence:
      acc.Add(c.strength.defence);
      break;
    case id::kPercentFliers:
      acc.Average(c.mayFly ? 100 : 0);
      break;
    case id::kPercentUndead:
      acc.Average(c.undead ? 100 : 0);
      break;
    case id::kAverageFireVulnerability:
      acc.Average(typeValue(&CCreatureType::BurnTime) * typeValue(&CCreatureType::BurnDamage));
      break;
    case id::kPotentialMana:
      // The stored mana plus the income over the horizon, with the income scaled down by 1000:
      // horizon 200 at income 250 adds 50.
      acc.Add(StoredMana(c, s) + int64_t{s.horizon} * ManaIncome(leaf, s) / 1000);
      break;
    case id::kWizardInGroup:
      // A flag, not a sum: the first wizard sets 1 and it stays. The divisor stays 0, so Result
      // returns the flag itself.
      if (wizard) acc.value = 1;
      break;
    case id::kAverageDanger:
      acc.Average(c.RateCurrentNode());
      break;
    case id::kNIllusions:
      acc.Add(c.illusion ? 1 : 0);
      break;
    case id::kPercentIllusions:
      acc.Average(c.illusion ? 100 : 0);
      break;
    default:
      // Measures 37-54 add only for wizards, and any other suffix adds nothing.
      if (measure >= id::kFirstSpellRating && measure <= id::kLastSpellRating && wizard)
        acc.Add(RatingSum(leaf, s, measure - id::kFirstSpellRating));
      break;
  }
}

bool CountsForArmy(const CCreature& c, int army) { return c.IsAlive() && c.army == army; }

// Measures 112-123 read the army of group A's first member and that army's wizard. With no member,
// or no wizard, each of them is 0.
int32_t WizardMeasure(int measure, const Scene& s) {
  CCreature* first = s.membersA.empty() ? nullptr : s.membersA.front();
  if (!first) return 0;
  const int army = first->army;
  CCreature* wizard = g_armyTable.GetWizard(army);
  if (!wizard) return 0;
  int64_t value = 0;
  const auto countTroops = [&](int categoryBit) {
    g_creatureArray.ForEachInUse([&](CCreature& c) {
      if (!CountsForArmy(c, army) || IsWizardType(c.typeNumber)) return;
      // categoryBit 0 counts every living non-wizard creature of the army. Any other bit counts
      // only those whose type has that bit in aiCategory.
      if (categoryBit == 0 || (c.type && (c.type->aiCategory & categoryBit))) ++value;
    });
    return value;
  };
  switch (measure) {
    case id::kWaNCreatures:
      return ClampToInt(countTroops(0));
    case id::kWaNScouts:
      return ClampToInt(countTroops(ai_category::kScout));
    case id::kWaNAttackers:
      return ClampToInt(countTroops(ai_category::kAttacker));
    case id::kWaNDefenders:
      return ClampToInt(countTroops(ai_category::kDefender));
    case id::kWaAverageMr:
      // Read off the first member's type alone, not averaged over the group.
      return first->type ? first->type->MagicResist : 0;
    case id::kWaMana:
      return wizard->mana / 256;
    case id::kWaMaxMana:
      return wizard->maxMana;
    case id::kWaManaGain:
      g_creatureArray.ForEachInUse([&](CCreature& c) {
        // Each living mana source of the army, its wizard included, adds the same per-source gain.
        if (CountsForArmy(c, army) && c.manaSource) value += ManaGainPerSource();
      });
      return ClampToInt(value);
    case id::kWaAverageDanger:
      return first->RateCurrentNode();
    case id::kWaWizardDanger:
      return wizard->RateCurrentNode();
    case id::kWaWizardHealth:
      return wizard->health;
    case id::kWaWizardMaxHealth:
      return wizard->GetMaxHealth();
    default:
      return 0;
  }
}

int32_t Measure(int measure, const Scene& s) {
  // Ids outside 1-123, the spell-cast values 124-129 among them, yield 0.
  if (measure < 1 || measure > kAIComputedMeasureLast) return 0;
  if (measure >= id::kWaNCreatures) return WizardMeasure(measure, s);
  const bool own = measure <= id::kLastOwnMeasure;
  // Enemy ids reuse the own suffix: id 60 reads suffix 3, the average maximum speed of group B's
  // leaves.
  const int suffix = own ? measure : measure - kAIEnemyMeasureOffset;
  // The widest pair of the group, whatever leaf is visited: taken once, not once a leaf.
  if (suffix == id::kSpread)
    return (own ? s.leavesA : s.leavesB).empty() ? 0 : ClampToInt(Spread(own ? s.membersA : s.membersB));
  Accumulator acc;
  // Each leaf of the chosen group adds its share to one accumulator, in walk order.
  for (CAIGroupNode* leaf : own ? s.leavesA : s.leavesB) VisitCreature(suffix, leaf, own, s, acc);
  return acc.Result();
}

Scene Walk(CAIGroupNode* groupA, CAIGroupNode* groupB, int horizon) {
  Scene s{groupA, groupB, horizon, Members(groupA), Members(groupB), Leaves(groupA), Leaves(groupB)};
  return s;
}

}  // namespace

int ComputeGroupMeasures(CAIGroupNode* groupA, CAIGroupNode* groupB, int horizon, std::vector<int32_t>& out,
                         std::span<const int> ids) {
  // out is cleared even for an empty id list, which returns 0 without walking the groups.
  out.clear();
  if (ids.empty()) return 0;
  // The groups are walked once, and every id reads the same Scene with its shared caches.
  const Scene scene = Walk(groupA, groupB, horizon);
  for (int measure : ids) out.push_back(Measure(measure, scene));
  return static_cast<int>(ids.size());
}

int ComputeGroupMeasures(CAIGroupNode* groupA, CAIGroupNode* groupB, int horizon, std::vector<int32_t>& out,
                         std::initializer_list<int> ids) {
  return ComputeGroupMeasures(groupA, groupB, horizon, out, std::span<const int>(ids.begin(), ids.size()));
}

int32_t GroupMeasure(CAIGroupNode* groupA, CAIGroupNode* groupB, int measure, int horizon) {
  std::vector<int32_t> out;
  ComputeGroupMeasures(groupA, groupB, horizon, out, {measure});
  // One id always pushes exactly one value, so front() is always present.
  return out.front();
}

float EvaluateMeasures(CAIGroupNode* groupA, CAIGroupNode* groupB, float& totalWeight, float& certainty,
                       std::span<const MeasureTerm> terms) {
  // The groups are walked once for all the terms: no measure changes what another reads.
  std::vector<int> magnitudes;
  magnitudes.reserve(terms.size());
  // Only the magnitude of each id is computed: -6 reads measure 6. INT_MIN becomes 0, which yields
  // 0, since negating it would overflow. The signed id is kept for FoldMeasure.
  for (const MeasureTerm& term : terms) magnitudes.push_back(term.id == INT_MIN ? 0 : term.id < 0 ? -term.id : term.id);
  std::vector<int32_t> values;
  // Horizon 0: spell ratings count only casts that are possible at once, and the potential mana
  // adds no income.
  ComputeGroupMeasures(groupA, groupB, 0, values, magnitudes);
  for (size_t i = 0; i < terms.size(); ++i)
    FoldMeasure(terms[i].id, values[i], static_cast<float>(terms[i].weight), totalWeight, certainty);
  return certainty;
}

float EvaluateMeasures(CAIGroupNode* groupA, CAIGroupNode* groupB, float& totalWeight, float& certainty,
                       std::initializer_list<MeasureTerm> terms) {
  return EvaluateMeasures(groupA, groupB, totalWeight, certainty,
                          std::span<const MeasureTerm>(terms.begin(), terms.size()));
}
