#include "ai/AICastMemory.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ai/AICreatureRef.h"
#include "ai/AISummonDecision.h"
#include "ai/AIUtilities.h"
#include "creatures/Armies.h"
#include "creatures/Mapelem.h"
#include "creatures/SpellDefinition.h"
#include "magic/SpellDeliveries.h"
#include "magic/TotemSites.h"
#include "map/Map.h"
#include "map/MapUnits.h"

namespace {

// The spells that leave a lasting state on the creature they are cast at, for as long as
// SpellLastsOn gives for that creature (the states of spells 78 and 83 last until spent, and
// are left be for their Duration).
constexpr int kLastingOnCreature[] = {42, 44, 46, 50, 74, 78, 80, 82, 83, 84, 85};
// How long a place where a totem was cast stays out of the totem decisions' choice: long
// enough for the computer player to look elsewhere, so that a site that keeps failing is not
// tried again every few seconds.
constexpr int kTotemRecastPause = 1000;
// The healing spell, and how long a heal cast at a creature keeps it from the next while its
// health shows nothing of it: the heal is still on its way, or it was spent on whoever stepped
// into its path, and a wizard that recast at once would pour its mana after it every few
// ticks. Once the creature's health has risen the pause is over.
constexpr int kHealingSpell = 41;
constexpr int kHealRecheckPause = 400;
// The same for a summons at a place while the caster's army has not grown since: a place where
// nothing can appear (the wizard's own cell on a narrow ledge, a full column) refuses every
// summons, and the mana stays to try again.
constexpr int kSummonRecheckPause = 400;
// A line spell cast at a place flies on past it until it strikes something: aimed up at an
// empty cell above a hill, it strikes nothing and is lost out of its range, charged and never
// delivered. Such a place stays out of the choice while none of the caster's casts of the spell
// has been delivered since, for a while: a wizard that cast again at once would throw its mana
// after it, cast after cast.
constexpr int kUndeliveredRecheckPause = 400;
// The area spells that fall on a place: how long the place they fell on stays out of the
// choice while no enemy is seen about it (the decision tells; AIFieldSpells.h).
constexpr int kAreaSpells[] = {34, 88};
constexpr int kAreaRecheckPause = 400;
// The casts an army's memory keeps; the oldest give way.
constexpr size_t kMemosPerArmy = 64;

struct CastMemo {
  int spell = -1;
  CAICreatureRef caster;
  CAICreatureRef target;
  int x = 0, y = 0, level = 0;
  int tick = 0;
  int pause = 0;  // how long the cast keeps its target or place, from the tick
  // What shows that the cast took: the target's health (a heal), the caster's army's creatures
  // (a summons), the deliveries of the caster's casts of the spell (a line spell at a place), at
  // the cast.
  int before = 0;
};

std::vector<CastMemo> g_memos[kArmyCount];

// A shower or a rain of fire.
bool IsAreaSpell(int spell) {
  return std::find(std::begin(kAreaSpells), std::end(kAreaSpells), spell) != std::end(kAreaSpells);
}

// A spell whose effect flies to a place as a line or a throw, and may be lost on the way.
bool FliesToPlace(int spell) {
  const int line = g_spellDefs[spell].LOFType;
  return line == kLofStraightCast || line == kLofThrowCast;
}

// What shows that a cast at a place took, for the spells whose pause lasts only while nothing
// shows it: the army's creatures (a summons), the deliveries of the caster's casts of the spell
// (a line spell); 0 for the others.
int PlaceProof(const CCreature& caster, int spell) {
  if (CAISummonDecision::IsSummonSpell(spell)) return caster.behaviour.armyCount;
  return SpellDeliveries(caster.index, spell);
}

// Whether nothing has shown since the cast at a place that it took, for the spells whose pause
// lasts only until something shows it: the summoner's army has not grown, no cast of the line
// spell by its caster has been delivered. The others' pause lasts its whole time.
bool NothingShowsItTook(const CastMemo& memo, const CCreature& asking) {
  if (CAISummonDecision::IsSummonSpell(memo.spell)) return asking.behaviour.armyCount <= memo.before;
  if (TotemLevels(memo.spell) > 0 || IsAreaSpell(memo.spell) || !FliesToPlace(memo.spell)) return true;
  const CCreature* caster = memo.caster.Get();
  return !caster || SpellDeliveries(caster->index, memo.spell) == memo.before;
}

// The same place, or one next to it: a totem's spot moves by a cell when its own is taken.
bool BesidePlace(const CastMemo& memo, int x, int y, int level) {
  return std::abs(WrapDeltaX(memo.x, x)) <= 1 && std::abs(WrapDeltaY(memo.y, y)) <= 1 &&
         std::abs(memo.level - level) <= 1;
}

}  // namespace

int AIRecastPause(int spell, const CCreature* target) {
  if (spell < 0 || spell >= kSpellCount) return 0;
  if (target) {
    if (spell == kHealingSpell) return kHealRecheckPause;
    const bool lasting =
        std::find(std::begin(kLastingOnCreature), std::end(kLastingOnCreature), spell) != std::end(kLastingOnCreature);
    return lasting ? std::max(SpellLastsOn(spell, target->magicResistance), 1) : 0;
  }
  if (CAISummonDecision::IsSummonSpell(spell)) return kSummonRecheckPause;
  if (TotemLevels(spell) > 0) return kTotemRecastPause;
  if (IsAreaSpell(spell)) return kAreaRecheckPause;
  return FliesToPlace(spell) ? kUndeliveredRecheckPause : 0;
}

void RememberAICast(const CCreature& caster, int spell, const CCreature* target, int x, int y, int level, int now) {
  const int pause = AIRecastPause(spell, target);
  if (!ValidArmy(caster.army) || pause == 0) return;
  std::vector<CastMemo>& memos = g_memos[caster.army];
  if (memos.size() >= kMemosPerArmy) memos.erase(memos.begin());
  CastMemo memo;
  memo.spell = spell;
  memo.caster.Set(&caster);
  memo.target.Set(target);
  memo.x = x;
  memo.y = y;
  memo.level = level;
  memo.tick = now;
  memo.pause = pause;
  memo.before = target ? target->health : PlaceProof(caster, spell);
  memos.push_back(memo);
}

bool AICastLately(const CCreature& caster, int spell, const CCreature* target, int x, int y, int level, int now) {
  if (!ValidArmy(caster.army)) return false;
  for (const CastMemo& memo : g_memos[caster.army]) {
    if (memo.spell != spell || now - memo.tick >= memo.pause || now < memo.tick) continue;
    if (target ? memo.target.IsSet() && memo.target.Get() == target &&
                     (spell != kHealingSpell || target->health <= memo.before)
               : !memo.target.IsSet() && BesidePlace(memo, x, y, level) && NothingShowsItTook(memo, caster))
      return true;
  }
  return false;
}

void ForgetAICasts() {
  for (std::vector<CastMemo>& memos : g_memos) memos.clear();
}
