// What the computer player and the other rules read of a creature: how long until it can
// afford a spell, what a path node is worth to it, how many creatures its army counts, how
// long its moves take, and the small questions of its state and orders.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/Options.h"
#include "creatures/Armies.h"
#include "creatures/CreatureArray.h"
#include "creatures/CreatureHooks.h"
#include "creatures/ManaWait.h"
#include "creatures/Mapelem.h"
#include "creatures/SpellDefinition.h"
#include "creatures/Wizard.h"
#include "map/Map.h"
#include "map/MapCell.h"
#include "map/MapUnits.h"
#include "map/PathNetwork.h"

namespace {

// Active events of this kind add their remaining amount to the mana counted as already on its way.
constexpr int kManaEventKind = 19;
constexpr int kManaGlowEffect = 17;
constexpr int kRaiseDeadSpell = 52;

}  // namespace

// --- mana ---

int ManaWaitTime(int mana, int maxMana, int cost, int casts, int pendingMana, bool gains, int sources) {
  // A pool too small for even one cast can never afford the spell, so the wait is INT32_MAX.
  if (maxMana < cost) return INT32_MAX;
  // Mana is held in 256ths, so two casts of cost 10 need 2*10*256 = 5120.
  const int64_t need = int64_t{casts} * cost * 256;
  int64_t have = mana;
  // Pending whole mana counts only when the current pool falls short.
  if (have < need) have += int64_t{pendingMana} * 256;
  const int64_t deficit = need - have;
  if (deficit < 1) return 0;
  // Without gains, a positive recovery rate or any source, the deficit never closes.
  if (!gains || g_manaRecovery <= 0 || sources <= 0) return INT32_MAX;
  const int64_t perStep = int64_t{sources} * g_manaRecovery * 256;
  // Rounds up: a deficit of 1000 with 2 sources at recovery 1 gives perStep 512 and 2 steps, so 60
  // frames at a delay of 30.
  const int64_t steps = (deficit + perStep - 1) / perStep;
  return static_cast<int>(std::min<int64_t>(steps * g_manaRecoveryDelay, INT32_MAX));
}

int CountManaSources(int army) {
  int sources = 0;
  // Each living creature of the army with a positive manaSource adds 1, because the bool converts
  // to 0 or 1.
  g_creatureArray.ForEachInUse([&](CCreature& c) { sources += c.army == army && c.IsAlive() && c.manaSource > 0; });
  return sources;
}

int CCreature::GetManaWaitTime(int spell, int casts) const {
  // A spell number outside the table is never affordable.
  if (spell < 0 || spell >= kSpellCount) return INT32_MAX;
  int pending = 0;
  for (const CCreatureEvent& event : events)
    if (event.active && event.kind == kManaEventKind) pending += event.remaining;
  // Only a wizard gains mana; the other creatures wait forever once short.
  return ManaWaitTime(mana, maxMana, g_spellDefs[spell].ManaCost, casts, pending, IsWizard(), CountManaSources(army));
}

void CCreature::SetManaSource(int value) {
  if (value > 0) {
    manaSource = value;
    orderState.manaRecovery = value;
    // The first gain comes one recovery delay after now, both for the creature and for its order
    // state.
    nextManaGain = orderState.nextRecoveryFrame = g_creatureBattle->FrameCounter() + g_manaRecoveryDelay;
    int x, y, z;
    CentrePoint(x, y, z);
    g_creatureEffects->SpawnEffect(kManaGlowEffect, x, y, z, index);
  } else {
    // Zero or a negative value clears both the source and its recovery rate.
    manaSource = 0;
    orderState.manaRecovery = 0;
  }
}

// --- path nodes ---

int CCreature::RateNode(int node) const {
  const CPathNode* record = g_pathNetwork.GetNode(node);
  // A missing node, or an army outside the table, rates 0.
  if (!record || army < 0 || army >= kArmyCount) return 0;
  // The node's four bytes for the army: ground, airborne, extra, and an extra for the living.
  const uint8_t* bytes = record->savedMarks[army];
  // A creature that may fly reads the airborne byte at the top of a column, and the ground byte
  // otherwise.
  int value = mayFly && record->topOfColumn ? bytes[1] : bytes[0];
  value += bytes[2];
  const auto factorShare = [&](int factor, int spell) {
    const int g = g_spellDefs[spell].SpellStrength;
    // This guards the division below against a zero denominator.
    if (factor == 0 || intelligence + g == 0) return 0;
    // The factor scales by g/(intelligence+g) as a whole percent: factor 50, g 30 and intelligence
    // 70 give 30%, so 15.
    return factor * (g * 100 / (intelligence + g)) / 100;
  };
  value += factorShare(record->values[0], spell_tuning::kPathFactorFirst);
  value += factorShare(record->values[1], spell_tuning::kPathFactorSecond);
  value += record->values[2];
  // Only a living creature adds the fourth byte.
  if (!undead) value += bytes[3];
  return value;
}

int CCreature::RateCurrentNode() {
  // When the route has no nearest node, the nearest node reachable from the creature's cell is
  // found with its own move query.
  int node = nodeRoute.NearestNode();
  if (node < 0) {
    CLocationRequest location;
    location.x = cellX;
    location.y = cellY;
    location.level = level;
    location.mover.creature = index;
    location.mover.queryGiven = true;
    location.mover.query = MakeMoveQuery();
    node = g_pathNetwork.FindNearestReachableNode(location);
  }
  // With no reachable node at all, the rating is 0.
  return node < 0 ? 0 : RateNode(node);
}

namespace {
// A route between two nodes for the measure: a creature that shoots reaches over any link,
// one that does not only over the links it can walk.
bool MeasureRouteExists(const CCreature& c, int from, int to) {
  // A nonzero FireRange marks a shooter.
  if (c.type && c.type->FireRange != 0) return g_pathNetwork.SearchNodeRouteOverAnyLink(from, to) != 0;
  return g_pathNetwork.SearchNodeRoute(from, to, c.MakeMoveQuery()) != 0;
}
}  // namespace

int CCreature::MeasureToWizard(int node) const {
  const CCreature* wizard = g_armyTable.GetWizard(army);
  const CPathNode* from = g_pathNetwork.GetNode(node);
  const CPathNode* to = wizard ? g_pathNetwork.GetNode(wizard->nodeRoute.NearestNode()) : nullptr;
  // Without either node or a route between them, the measure is 0.
  if (!from || !to || !MeasureRouteExists(*this, node, wizard->nodeRoute.NearestNode())) return 0;
  // The fraction in 256ths is dropped, and whole mana keeps the same scale.
  const int64_t wholeMana = mana & ~int64_t{0xFF};
  const int64_t distance = IntegerSqrt(WrappedDistanceSq(from->x, from->y, from->level, to->x, to->y, to->level));
  // Example: whole mana 2560, strength 440 and distance 10 give 3000*20/(10000+23040) = 1 after
  // integer division.
  int64_t measure = (wholeMana + std::max(strength.total, 0)) * 20 / (10000 + 2304 * distance);
  // An illusion counts for half.
  if (illusion) measure /= 2;
  return static_cast<int>(std::min<int64_t>(measure, INT32_MAX));
}

float CCreature::DistanceRatioToWizard(int node) const {
  const CCreature* wizard = g_armyTable.GetWizard(army);
  // A creature without a wizard, or the wizard itself, gets 0.
  if (!wizard || wizard == this) return 0.0f;
  // The +1 keeps the divisor from being zero when the side strength is 0.
  return static_cast<float>(int64_t{MeasureToWizard(node)} - wizard->aiStrength) /
         (static_cast<float>(wizard->aiSideStrength) + 1.0f);
}

// --- the army's count ---

void CCreature::CountArmyCreatures() {
  CArmy* record = g_armyTable.GetArmy(army);
  CCreature* wizard = g_armyTable.GetWizard(army);
  if (!record || !wizard) return;
  int count = 0;
  g_creatureArray.ForEachInUse([&](CCreature& c) {
    // The wizard itself and creatures of the unseen kind are left out of the count.
    count += c.army == army && c.IsAlive() && &c != wizard && c.typeNumber != creature_kind::kUnseen;
  });
  const int before = wizard->behaviour.armyCount;
  wizard->behaviour.armyCount = count;
  // The count is stored for every army, but only the local player's is shown and announced.
  if (!wizard->IsLocalPlayers()) return;
  g_creatureBattle->ShowControlCount(count);
  const int limit = wizard->aiWords[wizard_words::kControlLimit];
  // These fire only on the crossing: with a limit of 10, 10→9 leaves and 9→10 reaches, while 11→10
  // does neither.
  if (before == limit && count < limit) g_creatureBattle->ControlLimitLeft();
  if (before < limit && count >= limit) g_creatureBattle->ControlLimitReached();
}

// --- movement timing ---

int CCreature::ApplyHasteSlow(int value) const {
  // Haste doubles the value, saturating at INT32_MAX, and slow halves it; both together roughly
  // cancel.
  if (haste > 0) value = static_cast<int>(std::min<int64_t>(int64_t{value} * 2, INT32_MAX));
  if (slow > 0) value /= 2;
  return value;
}

int CCreature::GetMoveTime(int mode, int dx, int dy, int dz, int& current, int& target) const {
  if (!type) return 0;
  // The unsigned base is clamped into int range before haste and slow apply.
  const uint32_t base = std::min<uint32_t>(type->GetStepBase(mode, dx, dy, dz), INT32_MAX);
  const int adjusted = ApplyHasteSlow(static_cast<int>(base));
  // The type receives the adjusted time and updates the current and target speeds through the
  // references.
  type->UpdateStepSpeed(4, mode, dx, dy, dz, static_cast<uint32_t>(adjusted), current, target);
  return adjusted;
}

int CCreature::GetTurnStepFactor(int turn) const {
  constexpr int kStraightOn = 4;
  // A turn of 0, 1, 2 and 3 or more gives 4, 3, 2 and 1 before haste or slow, never below 1; a
  // slowed turn of -2 gives 1.
  return std::max(ApplyHasteSlow(kStraightOn - std::min(std::abs(turn), kStraightOn - 1)), 1);
}

int CCreature::EstimateTravelTime(int node) const {
  const CPathNode* record = g_pathNetwork.GetNode(node);
  if (!record || !type) return 0;
  const int distance =
      CellDistanceApprox(WrapDeltaX(cellX, record->x), WrapDeltaY(cellY, record->y), record->level - level);
  // The speed is floored at 1 so that TravelTime never gets zero.
  return TravelTime(distance, std::max(ApplyHasteSlow(type->maxSpeed), 1));
}

// --- queries ---

bool CCreature::IsInCombat() const {
  // Any one of these signs counts as combat.
  return tracking || animState == ANIM_ENGAGED || orderState.engaged || orderState.attackerCount > 0;
}

bool CCreature::OwnerHasNoWizard() const {
  const CArmy* record = g_armyTable.GetArmy(army);
  // An army missing from the table also counts as having no wizard.
  return !record || record->wizardCreature == -1;
}

bool CCreature::IsTargetPosition(int x, int y, int z) const {
  return x == orderState.goalX && y == orderState.goalY && z == orderState.goalLevel;
}

// A pending order is reported ahead of the one being carried out.
int CCreature::GetCurrentOrder() const { return pendingOrder != ORDER_NONE ? pendingOrder : order; }

void CCreature::GetCurrentOrder(COrderReport& out) const {
  const int kind = GetCurrentOrder();
  // The reset leaves kind, target and position at their defaults for any field the order does not
  // set.
  out = COrderReport{};
  switch (kind) {
    case ORDER_ATTACK_CREATURE:
      out.kind = 3;
      out.target = target;
      // A target no longer in use leaves the position at its default.
      if (const CCreature* victim = CreatureInUse(target)) {
        out.x = victim->cellX;
        out.y = victim->cellY;
        out.level = victim->level;
      }
      break;
    case ORDER_ATTACK_TERRAIN:
      out.kind = 4;
      out.x = orderState.attackedX;
      out.y = orderState.attackedY;
      out.level = orderState.attackedLevel;
      break;
    case ORDER_BEHAVIOUR:
      out.x = behaviour.goalX;
      out.y = behaviour.goalY;
      out.level = behaviour.goalLevel;
      break;
    default:  // BARGED keeps its destination where a walk keeps its goal
      out.x = orderState.goalX;
      out.y = orderState.goalY;
      out.level = orderState.goalLevel;
      break;
  }
  // Every reported position is wrapped onto the map.
  out.x = CWrapCoord::WrapX(out.x);
  out.y = CWrapCoord::WrapY(out.y);
}

bool CCreature::IsColumnClearAbove() const {
  // This is the highest level the creature occupies; a creature with no type counts as one level
  // tall.
  const int top = level + (type ? type->TileHeight : 1) - 1;
  for (int z = top + 1; z < g_map.levels; ++z) {
    const CMapCell* cell = g_map.CellAtWrapped(cellX, cellY, z);
    if (!cell) continue;
    // Any terrain or object above the creature blocks the column.
    if (cell->terrain != 0 || cell->object != kNoLink) return false;
  }
  return true;
}

void CCreature::GetCarriedItemIds(int out[2]) const {
  out[0] = carriedItems[0];
  out[1] = carriedItems[1];
}

// Any other slot gives -1.
int CCreature::GetCarriedItem(int slot) const { return slot == 0 || slot == 1 ? carriedItems[slot] : -1; }

void CCreature::RecordScreenPosition(int x, int y) {
  CCreatureBehaviourState& b = behaviour;
  // The three-entry history shifts by one, and the oldest entry is dropped.
  for (int i = 2; i > 0; --i) {
    b.trailX[i] = b.trailX[i - 1];
    b.trailY[i] = b.trailY[i - 1];
    b.trailFrame[i] = b.trailFrame[i - 1];
  }
  b.trailX[0] = x;
  b.trailY[0] = y;
  // The stored frame is the current step's value, or -1 when there is no valid step.
  b.trailFrame[0] =
      bodyAnim.animation && bodyAnim.frameStep >= 0 && bodyAnim.frameStep < bodyAnim.animation->StepCount()
          ? bodyAnim.animation->Step(bodyAnim.frameStep).value
          : -1;
}

bool CCreature::GetRecordedScreenPosition(int i, int& x, int& y, CSpriteFrame& frame) const {
  // Only entries 0 to 2 exist.
  if (i < 0 || i > 2) return false;
  x = behaviour.trailX[i];
  y = behaviour.trailY[i];
  frame = CSpriteFrame{};
  const int recorded = behaviour.trailFrame[i];
  const CSprite* sprite = animSet ? &animSet->sprite : nullptr;
  // With no recorded frame or no sprite frames, the position still counts and the frame stays
  // empty.
  if (recorded < 0 || !sprite || sprite->FrameCount() == 0) return true;
  // A recorded frame beyond the sprite's count falls back to frame 0.
  frame = sprite->GetFrame(recorded < sprite->FrameCount() ? recorded : 0);
  return true;
}

void CCreature::UpdateTargetMarker() const {
  // Only a selected creature marks its target.
  if (!selected) return;
  const bool attacking = (order == ORDER_BEHAVIOUR && (behaviourSubState == 1 || behaviourSubState == 5)) ||
                         order == ORDER_ATTACK_CREATURE || order == ORDER_REACTION_HTH || order == ORDER_REACTION_LRC ||
                         (airborne > 0 && type && type->FireRange != 0 && !(typeNumber == 18 && spellState != 0));
  if (!attacking) return;
  CCreature* victim = CreatureInUse(target);
  // Each selected attacker adds one mark to a living target.
  if (victim && victim->IsAlive()) ++victim->targetMarks;
}

void CCreature::InitAsType(int typeNumber_, int army_, int raised) {
  // A type number outside the table leaves the creature unchanged.
  if (typeNumber_ < 0 || typeNumber_ >= kCreatureTypes) return;
  typeNumber = typeNumber_;
  type = &g_creatureTypes[typeNumber_];
  army = army_;
  health = type->Health;
  undead = type->IsUndead;
  mayFly = type->CanFly;
  magicResistance = type->MagicResist;
  intelligence = type->Intelligence;
  // Spell effects and rank start cleared.
  haste = slow = ironSkin = invisible = bloodLust = spellState = rank = 0;
  if (raised) {
    // A raised creature keeps the percentage of its type's health given by the raise spell's
    // Data1, at least 1: Health 40 at 50 gives 20.
    health = std::max(type->Health * g_spellDefs[kRaiseDeadSpell].Data1 / 100, 1);
    undead = 1;
  }
  // Marking strength dirty makes UpdateStrength recompute it from the new type.
  strength.dirty = 1;
  UpdateStrength();
}
