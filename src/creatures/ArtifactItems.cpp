// Carried items: what each kind does when used (ApplyItemEvent), the effects they start and
// what they do to the creatures about their user.
#include <algorithm>

#include "core/ErrorBox.h"
#include "core/Options.h"
#include "core/Random.h"
#include "core/TraceLog.h"
#include "creatures/Armies.h"
#include "creatures/Artifact.h"
#include "creatures/ArtifactEffectBlock.h"
#include "creatures/CreatureAnims.h"
#include "creatures/CreatureArray.h"
#include "creatures/CreatureCommon.h"
#include "creatures/CreatureHooks.h"
#include "creatures/CreatureOrders.h"
#include "creatures/MapObject.h"
#include "creatures/Mapelem.h"
#include "creatures/SpellDefinition.h"
#include "map/LineWalker.h"
#include "map/Map.h"
#include "map/MapUnits.h"
#include "platform/MessageBox.h"

namespace {

using namespace creature_common;

// Effect kinds handed to ArtifactEffectBlock::Start; a key's effect takes the OnObject kind when
// the user's cell already holds a map object.
constexpr int kCarriedEffect = 28;
constexpr int kCarriedEffectOnObject = 29;
constexpr int kStrikeEffect = 11;
constexpr int kSummonEffect = 41;
constexpr int kMissileEffect = 57;
constexpr int kWallEffect = 56;
constexpr int kRisingEffect = 40;
// kSkeletonType is both the creature type whose animations SummonSkeleton loads and the spell slot
// of its summon effect.
constexpr int kSkeletonType = 11;
constexpr int kBombSpell = 38;
constexpr int kWallSpell = 35;
constexpr int kWallGlowEntry = 31;
// Word index in the wall effect's state that ActivateBehindCreature sets to the item's amount.
constexpr int kCountdownWord = 12;  // of an effect's state
constexpr int kItemLightningSpell = 71;
constexpr int kItemCastMode = 2;
// CastOnEnemiesInRange lists at most this many targets per use; enemies met later in the pool are
// skipped.
constexpr int kMaxListed = 8;
// Script event offered after every use that took a charge, with the user's index and the item
// kind.
constexpr int kUseEvent = 7;

namespace sound {
constexpr int kSubvert = 744;
constexpr int kHoldUndead = 745;
constexpr int kRecall = 746;
constexpr int kWard = 747;
}  // namespace sound

// The facing offsets, 0 north and clockwise.
constexpr int kFacingSteps[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};

// One game-logic draw, traced at the artifacts' source.
uint32_t ArtifactDraw(int line) {
  // Masked to 31 bits so callers can take it modulo a positive count; each call is exactly one
  // draw, so every machine has to make the same calls in the same order.
  const uint32_t r = g_battleRandom.Next() & 0x7FFFFFFF;
  // With the net random log on, each draw is recorded with the caller's source line.
  if (g_netRandomLog) g_traceLog.Record("artifact", line);
  return r;
}

// Effect points at the user's cell, 16 units in from the tile's corner on both axes, raised by
// raise levels above the creature's own (1 for effects over the user, 0 for summons).
ArtifactEffectBlock BlockAt(const CCreature& user, int raise) {
  ArtifactEffectBlock block;
  block.SetPoints(user.cellX * kUnitsPerTile + 16, user.cellY * kUnitsPerTile + 16,
                  (user.level + raise) * kUnitsPerLevel);
  return block;
}

bool CellHoldsObject(const CCreature& user) {
  // A null cell counts as holding no object.
  const CMapCell* cell = g_map.CellAtWrapped(user.cellX, user.cellY, user.level);
  return cell && cell->object != kNoLink;
}

// A timed counter set to the amount; its print effect starts when it was not running.
bool SetTimedCounter(CCreature& user, int32_t& counter, int amount, int printEffect) {
  // The print effect is pushed only when the counter was 0, so a second use while it runs just
  // resets the time: 40 left and an amount of 100 gives 100 with no second effect.
  if (counter == 0) user.printFX.PushEffect(printEffect);
  counter = amount;
  // Always true, so the use takes a charge even when it only refreshed the time.
  return true;
}

bool HealByItem(CCreature& user, int kind, int amount) {
  // The effect carries the kind in the spell slot and the amount in the speed slot; whether a
  // charge is taken rests only on whether an effect record was free.
  ArtifactEffectBlock block = BlockAt(user, 1);
  block[ArtifactEffectBlock::kCreature] = user.index;
  block[ArtifactEffectBlock::kTarget] = user.index;
  block[ArtifactEffectBlock::kSpell] = kind;
  block[ArtifactEffectBlock::kSpeed] = amount;
  return block.Start(kEatEffect) >= 0;
}

bool RecallArmy(CCreature& user) {
  g_creatureSounds->PlayAt(sound::kRecall, user.cellX, user.cellY);
  // Every other living creature of the user's army is teleported to the user's own cell; the user
  // and wizards stay where they are.
  g_creatureArray.ForEachInUse([&user](CCreature& c) {
    if (&c != &user && c.army == user.army && c.IsAlive() && !c.IsWizard())
      c.StartTeleport(user.cellX, user.cellY, user.level, 0);
  });
  // True even when nobody was recalled, so a charge is always taken.
  return true;
}

bool DropBomb(CCreature& user) {
  ArtifactEffectBlock block = BlockAt(user, 1);
  block[ArtifactEffectBlock::kCreature] = user.index;
  block[ArtifactEffectBlock::kSpell] = kBombSpell;
  // Fails only when Start finds no free effect record.
  return block.Start(kStrikeEffect) >= 0;
}

// Every living creature of the bane's type takes the damage from the user's army.
bool StrikeTypeBane(CCreature& user, int type, int amount) {
  // No army check: creatures of the type in the user's own army are hit too, with the damage
  // credited to the user's army.
  g_creatureArray.ForEachInUse([&](CCreature& c) {
    if (c.typeNumber != type || !c.IsAlive()) return;
    c.TakeDamage(amount, user.army, -1, -1);
    int first = 0;
    // The bane overlay plays only when the effects table has that entry; the damage lands either
    // way.
    if (CAnimation* overlay = g_creatureEffects->EffectAnimEntry(kBaneOverlay, first)) {
      c.overlayAnim.SetAnimation(overlay);
      c.overlayAnim.Start(first, 0);
    }
  });
  // True even when no creature of the type was found.
  return true;
}

// An item's line of fire to a creature its army sees, up to range cells: its user's eye to
// the creature's centre, unobscured or ending on a hostile body.
bool ItemLineOfFire(const CCreature& user, const CCreature& target, int range) {
  // A creature the army does not see is never a target, whatever the line.
  if (!user.ArmySees(target)) return false;
  int ex, ey, ez, tx, ty, tz;
  user.EyePoint(ex, ey, ez);
  target.CentrePoint(tx, ty, tz);
  CLineWalker walker;
  // range is in cells and is converted to map units for the trace.
  const int result = walker.TraceFire(ex, ey, ez, tx, ty, tz, range * kUnitsPerTile, user.index, -1);
  // Any other trace result means there is no line of fire.
  return result == kFireReached || result == kFireEnemy;
}

}  // namespace

bool ApplyItemEvent(CCreatureEvent& event, CCreature& user) {
  // value1 is the amount for most kinds; value2 gives the missile's range, the hold's duration and
  // the subversion's strength.
  const int kind = event.kind, amount = event.value1;
  bool worked = false;
  if (item_kind::IsHealing(kind)) {
    worked = HealByItem(user, kind, amount);
  } else if ((kind >= 28 && kind <= 49) || kind == 58) {
    // Kinds 28..49 and 58 summon; SummonByItem maps them to spells 1..22 and 23.
    worked = SummonByItem(user, kind) != 0;
  } else if (item_kind::IsScroll(kind)) {
    // Read as the message items are: the scroll opens on the screen of the player whose
    // creature reads it; every machine takes the charge alike.
    if (user.IsLocalPlayers()) g_creatureBattle->ShowScroll(amount - 1);
    // Reading always takes a charge, on every machine, whether or not the scroll was shown there.
    worked = true;
  } else if (kind >= 62 && kind <= 84) {
    // Banes 62..84 strike creature types 1..23 (kind minus 61), e.g. kind 65 hits type 4.
    worked = StrikeTypeBane(user, kind - 61, amount);
  } else {
    switch (kind) {
      case 7:
        g_creatureSounds->PlayAt(sound::kWard, user.cellX, user.cellY);
        // The ward's amount goes straight into quadDamage; no effect record is needed, so this use
        // cannot fail.
        user.orderState.quadDamage = amount;
        worked = true;
        break;
      case 8:
        user.SetInvisibility(amount);
        worked = true;
        break;
      case 9:
        worked = TeleportRandomly(user, amount) != 0;
        break;
      case 10:
        worked = FireItemMissile(user, event.value2) != 0;
        break;
      case 11:
        worked = HoldUndeadInRange(user, amount, event.value2) != 0;
        break;
      case item_kind::kSkeletonSummoner:
        worked = SummonSkeleton(user) != 0;
        break;
      case 13:
        worked = RecallArmy(user);
        break;
      case 14:
      case 20:
        // Kind 14 lowers the water level by one step and kind 20 raises it.
        g_map.ChangeWaterLevel(kind == 14 ? -1 : 1);
        worked = true;
        break;
      case 15:
        user.sightTimer = amount;
        worked = true;
        break;
      case item_kind::kGreyKey:
      case item_kind::kSilverKey:
      case item_kind::kGoldKey:
        // The three keys share one effect, its spell chosen by key colour in
        // StartCarriedItemEffect.
        worked = StartCarriedItemEffect(user, kind) != 0;
        break;
      case 17:
        // printTimers 0, 1 and 2 belong to kinds 17, 21 and 24, each with its own print effect.
        worked = SetTimedCounter(user, user.orderState.printTimers[0], amount, 4);
        break;
      case 18:
        worked = DropBomb(user);
        break;
      case item_kind::kManaSprite: {
        const CMapObjectType* type = g_mapObjects.Type(item_kind::kManaSprite);
        // Adds the mana sprite type's Data1 times 256, or nothing when the type is missing; the
        // charge is taken either way.
        user.AddMana((type ? type->Data1 : 0) * 256);
        worked = true;
        break;
      }
      case 21:
        worked = SetTimedCounter(user, user.orderState.printTimers[1], amount, 16);
        break;
      case 22:
        worked = CastOnEnemiesInRange(user, amount) != 0;
        break;
      case 24:
        worked = SetTimedCounter(user, user.orderState.printTimers[2], amount, 15);
        break;
      case 26:
        user.SetHaste(amount);
        worked = true;
        break;
      case 27:
        worked = SubvertInRange(user, amount, event.value2) != 0;
        break;
      case 60:
        worked = ActivateBehindCreature(user, amount) != 0;
        break;
      default:
        break;  // 5, 23, 25, 50, 57, 59, 61 and above 84 do nothing
    }
  }
  // Nothing happened (no effect record free, no target, no free cell): neither the charge nor the
  // script event is taken.
  if (!worked) return false;
  // Charges count down to 0 and never below: 1 or 0 both leave 0, 5 leaves 4.
  event.remaining = event.remaining <= 1 ? 0 : event.remaining - 1;
  g_creatureBattle->OfferScriptEvent(kUseEvent, user.index, kind);
  return true;
}

// A key at a lock is used like any carried item: its effect opens the way, and the use takes
// a charge only when that effect could start.
int CCreature::UseKey(int eventIndex) {
  // A null or inactive event answers 0 without calling ApplyItemEvent.
  CCreatureEvent* key = GetEvent(eventIndex);
  return key && key->active && ApplyItemEvent(*key, *this) ? 1 : 0;
}

void ProcessItemEvent(CCreature& creature) {
  for (int i = 0; i < kCreatureEvents; ++i) {
    const CCreatureEvent& event = creature.events[i];
    // Only the first active mana-sprite event is processed per call; any later one waits for a
    // later call.
    if (!event.active || event.kind != item_kind::kManaSprite) continue;
    creature.ProcessEventAt(i);
    return;
  }
}

// --- the effect starters -------------------------------------------------------------------

int StartCarriedItemEffect(CCreature& user, int kind) {
  ArtifactEffectBlock block = BlockAt(user, 1);
  block[ArtifactEffectBlock::kCreature] = user.index;
  block[ArtifactEffectBlock::kTarget] = user.index;
  // Silver keys use spell 25, gold 24, and any other kind (the grey key) 26.
  block[ArtifactEffectBlock::kSpell] = kind == item_kind::kSilverKey ? 25 : kind == item_kind::kGoldKey ? 24 : 26;
  // The effect kind differs when the user's cell already holds a map object.
  return block.Start(CellHoldsObject(user) ? kCarriedEffectOnObject : kCarriedEffect) >= 0;
}

int FireItemMissile(CCreature& user, int range) {
  CCreature* victim = nullptr;
  // Starting at 2000 and replacing only on a strictly shorter distance keeps, among enemies tied
  // for nearest, the first in pool order.
  int nearest = 2000;
  g_creatureArray.ForEachInUse([&](CCreature& c) {
    if (!c.IsAlive() || !user.IsEnemyOf(c)) return;
    int distance = 0;
    if (!CellsWithinRange(range, &distance, user.cellX, user.cellY, user.level, c.cellX, c.cellY, c.level)) return;
    // The distance test runs before the line-of-fire trace.
    if (distance >= nearest || !ItemLineOfFire(user, c, range)) return;
    nearest = distance;
    victim = &c;
  });
  // Both types are needed for the eye and centre offsets below.
  if (!victim || !user.type || !victim->type) return 0;
  const CMapObjectType* wand = g_mapObjects.Type(10);
  ArtifactEffectBlock block;
  // The start is the user's ranged-attack offset for its facing (masked to 0..7) plus its centre;
  // the end is the victim's centre.
  const int* eye = user.type->LRCOffsets[user.facing & 7];
  block[0] = user.unitX + eye[0] + user.type->centreOffset;
  block[1] = user.unitY + eye[1] + user.type->centreOffset;
  block[2] = user.unitZ + eye[2] + user.type->centreHeight;
  block[3] = victim->unitX + victim->type->centreOffset;
  block[4] = victim->unitY + victim->type->centreOffset;
  block[5] = victim->unitZ + victim->type->centreHeight;
  block[ArtifactEffectBlock::kCreature] = user.index;
  block[ArtifactEffectBlock::kTarget] = victim->index;
  // The missile's spell is Data3 of object type 10, the same kind number the item uses in
  // ApplyItemEvent; 0 when that type is missing.
  block[ArtifactEffectBlock::kSpell] = wand ? wand->Data3 : 0;
  block[ArtifactEffectBlock::kSpeed] = 20;
  block[ArtifactEffectBlock::kKindMode] = 4;
  return block.Start(kMissileEffect) >= 0;
}

int SummonSkeleton(CCreature& user) {
  // The skeleton's animations are loaded for the user's army before summoning; a failed load shows
  // a warning and the summon effect still starts.
  if (!LoadCreatureTypeAnims(g_creatureTypes[kSkeletonType], kSkeletonType,
                             ChooseCreatureAnimFile(kSkeletonType, user.army)))
    platform::ShowMessageBox("Unable to load creature file", "DEPLOYMENT ERROR", WarningBoxFlags());
  ArtifactEffectBlock block = BlockAt(user, 0);
  block[ArtifactEffectBlock::kCreature] = user.index;
  block[ArtifactEffectBlock::kTarget] = -1;
  block[ArtifactEffectBlock::kSpell] = kSkeletonType;
  return block.Start(kSummonEffect) >= 0;
}

int SummonByItem(CCreature& user, int kind) {
  ArtifactEffectBlock block = BlockAt(user, 0);
  block[ArtifactEffectBlock::kCreature] = user.index;
  // Kind 28 gives spell 1 through kind 49 giving 22; kind 58 gives 23.
  block[ArtifactEffectBlock::kSpell] = kind == 58 ? 23 : kind - 27;
  return block.Start(kSummonEffect) >= 0;
}

int ActivateBehindCreature(CCreature& user, int amount) {
  // The cell behind the user: facing minus 4 wrapped to 0..7, e.g. facing 2 (east) gives 6, one
  // cell west.
  const int direction = (user.facing - 4) & 7;
  const int x = CWrapCoord::WrapX(user.cellX + kFacingSteps[direction][0]);
  const int y = CWrapCoord::WrapY(user.cellY + kFacingSteps[direction][1]);
  // From the user's level, step down past empty cells (terrain 0) to the first solid one; if every
  // cell down to level 0 is empty, the user's level is kept.
  int level = user.level;
  while (level >= 0 && g_map.CellAt(x, y, level).terrain == 0) --level;
  if (level < 0) level = user.level;
  // Then step up while the cell is liquid, stopping at the top level.
  while (level < g_map.levels - 1 && g_map.CellAt(x, y, level).terrain != 0 &&
         TerrainOf(g_map.CellAt(x, y, level)).IsLiquid())
    ++level;
  ArtifactEffectBlock block;
  block.SetPoints(x * kUnitsPerTile + 16, y * kUnitsPerTile + 16, level * kUnitsPerLevel);
  block[ArtifactEffectBlock::kCreature] = user.index;
  block[ArtifactEffectBlock::kTarget] = direction;
  block[ArtifactEffectBlock::kSpell] = kWallSpell;
  // The wall's speed slot takes the wall spell's Radius clamped to 0..2.
  block[ArtifactEffectBlock::kSpeed] = std::clamp(g_spellDefs[kWallSpell].Radius, 0, 2);
  block[ArtifactEffectBlock::kValue] = -1;
  const int wall = block.Start(kWallEffect);
  if (wall < 0) return 0;
  // The countdown is written into the record that Start returned, so it can only be set after the
  // wall has started.
  g_creatureEffects->SetEffectStateWord(wall, kCountdownWord, amount);
  block[ArtifactEffectBlock::kValue] = kWallGlowEntry;
  // The glow reuses the same block with a new value; the use answers 1 once the wall has started,
  // whether or not the glow starts.
  block.Start(kRisingEffect);
  return 1;
}

// --- what items do to the creatures about their user ---------------------------------------

int TeleportRandomly(CCreature& creature, int range) {
  // Without a type or map cells the teleport is refused before any draw is made.
  if (!creature.type || !g_map.HasCells()) return 0;
  auto draw = [](int c, int range, int size, int line) {
    // Each axis draws from [c - range, c + range) clipped to the map, e.g. cell 3, range 5, width
    // 64 gives 0..7; an empty span gives hi.
    const int lo = std::max(0, c - range), hi = std::min(size, c + range);
    const uint32_t r = ArtifactDraw(line);
    return lo == hi ? hi : lo + static_cast<int>(r % static_cast<uint32_t>(hi - lo));
  };
  int x = CWrapCoord::WrapX(draw(creature.cellX, range, g_map.width, __LINE__));
  int y = CWrapCoord::WrapY(draw(creature.cellY, range, g_map.height, __LINE__));
  // The level is drawn over all levels, not near the creature's own; max keeps the modulus at
  // least 1.
  int z = static_cast<int>(ArtifactDraw(__LINE__) % static_cast<uint32_t>(std::max(g_map.levels, 1)));
  // The three draws are already made when no free position is found, so every machine draws alike
  // either way.
  if (!g_map.FindFreePositionNear(creature.index, creature.MakeMoveQuery(), x, y, z)) return 0;
  creature.StartTeleport(x, y, z, 0);
  return 1;
}

int HoldUndeadInRange(CCreature& user, int range, int duration) {
  g_creatureSounds->PlayAt(sound::kHoldUndead, user.cellX, user.cellY);
  // Undead of every army within range are held, the user's own too; the use always answers 1.
  g_creatureArray.ForEachInUse([&](CCreature& c) {
    if (!c.IsAlive() || !c.undead) return;
    if (CellsWithinRange(range, nullptr, user.cellX, user.cellY, user.level, c.cellX, c.cellY, c.level))
      c.Immobilise(duration, 0);
  });
  return 1;
}

int CastOnEnemiesInRange(CCreature& user, int range) {
  int listed[kMaxListed];
  int count = 0;
  g_creatureArray.ForEachInUse([&](CCreature& c) {
    // The list fills in pool order and stops at kMaxListed.
    if (count >= kMaxListed || !c.IsAlive() || !user.IsEnemyOf(c)) return;
    if (!CellsWithinRange(range, nullptr, user.cellX, user.cellY, user.level, c.cellX, c.cellY, c.level)) return;
    if (ItemLineOfFire(user, c, range)) listed[count++] = c.index;
  });
  for (int i = 0; i < count; ++i)
    g_creatureEffects->CastSpellWithMode(kItemLightningSpell, user.index, listed[i], kItemCastMode);
  // Spells are cast only after the pool walk ends; the use answers 1 only when at least one enemy
  // was listed, so a use with nobody in sight takes no charge.
  return count > 0;
}

int SubvertInRange(CCreature& user, int range, int strength) {
  g_creatureSounds->PlayAt(sound::kSubvert, user.cellX, user.cellY);
  // limit = strength * 100 / (user's magicResistance + strength), with the divisor at least 1;
  // e.g. strength 50 and resistance 50 give 50.
  const uint32_t limit =
      static_cast<uint32_t>(strength * 100) / static_cast<uint32_t>(std::max(user.magicResistance + strength, 1));
  g_creatureArray.ForEachInUse([&](CCreature& c) {
    if (!c.IsAlive() || c.IsWizard() || !user.IsEnemyOf(c)) return;
    if (!CellsWithinRange(range, nullptr, user.cellX, user.cellY, user.level, c.cellX, c.cellY, c.level)) return;
    // A draw of 0..99 above limit spares the creature, so limit 50 turns it on 51 of 100 draws;
    // each enemy in range takes its own draw.
    if (ArtifactDraw(__LINE__) % 100 > limit) return;
    // Owner change and deselection happen on every machine; only the particles below depend on the
    // local player.
    c.ChangeOwner(user.army);
    c.Deselect();
    // Particles show only when the local army has sighted the creature; g_localArmy is
    // range-checked before indexing sightingCounters.
    if (g_localArmy >= 0 && g_localArmy < kSightingArmyCount && c.sightingCounters[g_localArmy] != 0)
      g_creatureEffects->SpawnSubvertParticles(c.index);
  });
  // Always 1, so the charge is taken even when nobody turned.
  return 1;
}
