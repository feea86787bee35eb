// Carrying out a cast request: sightings, the places, payment and the alignment balance, the
// line of fire, and which effect kind each spell starts.
#include "magic/SpellCast.h"

#include "creatures/Armies.h"
#include "creatures/CreatureArray.h"
#include "creatures/CreatureHooks.h"
#include "creatures/CreatureType.h"
#include "creatures/SpellDefinition.h"
#include "magic/EffectCommon.h"
#include "magic/EffectManager.h"
#include "magic/EffectSounds.h"
#include "magic/SpellDeliveries.h"
#include "map/LineWalker.h"
#include "map/Map.h"
#include "map/MapUnits.h"
#include "map/MoveQuery.h"

// Only paid wizard casts (mode 1) in Execute move this balance; ResetSpellCasting sets it back to
// 0.
int32_t g_alignmentBalance = 0;

namespace {

namespace w = effect_word;
using namespace effect_common;

constexpr int kSpellNoteKind = 5;  // the wizard record's note of a spell seen
constexpr int kNotedSpells = 100;  // spells 0-99 can be noted
// Spell numbers with their own handling: CastRun::Start sends them down separate paths, and
// IsCarriedOut checks the teleport's mover.
constexpr int kTeleport = 55;
constexpr int kBurst = 90;

// A negative slot gives null without asking the creature array, so the request's -1 for "none"
// reads as no creature.
CCreature* InUseCreature(int slot) { return slot < 0 ? nullptr : g_creatureArray.InUse(slot); }

bool InList(int spell, std::initializer_list<int> list) {
  for (int s : list)
    if (s == spell) return true;
  return false;
}

// The groups of the start table.
bool IsLineGroup(int spell) {
  // The five listed after 91 in the second list are the spells TotemSites gives tile columns for;
  // VariantOf picks them out again.
  return (spell >= 0 && spell <= 23) || InList(spell, {33, 35, 38, 43, 58, 68, 75, 76, 77, 81, 65, 69, 70, 91, 92});
}
bool IsCreatureGroup(int spell) {
  // Spells in neither group are handled one by one by the switch in CastRun::Start.
  return (spell >= 82 && spell <= 86) || InList(spell, {41, 42, 44, 46, 50, 52, 54, 60, 74, 78, 79, 80});
}

// The variant word (12) of each group.
int VariantOf(int spell) {
  // For example, 65 gives 3, 5 gives 1, 34 gives 1, 73 gives 0, and any unlisted spell such as 93
  // gives 7.
  if (IsLineGroup(spell)) return InList(spell, {65, 69, 70, 91, 92}) ? 3 : 1;
  if (IsCreatureGroup(spell) || InList(spell, {34, 71, 89, 99, 72, 100})) return 1;
  if (spell == 73 || spell == 87) return 0;
  return 7;
}

// Spells 41, 42, 74, 78, 79, 82-85 refuse an own illusion outright.
bool RefusesIllusion(int spell) { return InList(spell, {41, 42, 74, 78, 79, 82, 83, 84, 85}); }

// What a cast does once paid: the block, the effect record and who pays back.
class CastRun {
 public:
  // Holds only references to the request, effect and block, so a run must not outlive them;
  // Execute builds it and calls Start in a single expression.
  CastRun(const CSpellCast& request, CEffect& effect, CEffectParams& block, CCreature* caster, int taken)
      : request_(request), effect_(effect), block_(block), caster_(caster), taken_(taken) {}

  void Start(int lineType);

 private:
  // Activates the allocated effect with the chosen kind and the block Execute filled; each branch
  // of Start calls this at most once.
  void Kind(int kind) { effect_.Activate(kind, block_); }
  // Plans a thrown path to the target; the block carries the arc when it reaches.
  bool Trace();
  // taken_ is nonzero only after a paid wizard cast, so free casts and casts with no caster have
  // nothing to return.
  void Refund() {
    if (caster_ && taken_ > 0) caster_->AddMana(taken_);
  }
  void Teleport();

  const CSpellCast& request_;
  CEffect& effect_;
  CEffectParams& block_;
  CCreature* caster_;
  // Mana taken in the caster's fixed-point units (cost times 256), kept so that a failed throw can
  // give it back.
  int taken_;
};

// Repeats the projectile trace that CheckSpellTarget ran for thrown spells, from the block's
// source to its target. When no path is found, false is returned and the start, velocity and tick
// words are left unset.
bool CastRun::Trace() {
  CLineWalker walker;
  CProjectileResult arc;
  const int spell = request_.spell;
  if (!walker.TraceProjectile(block_[w::kSourceX], block_[w::kSourceY], block_[w::kSourceZ], block_[w::kTargetX],
                              block_[w::kTargetY], block_[w::kTargetZ], request_.caster, g_spellDefs[spell].Speed,
                              spell, request_.target, CLineWalker::kFineShot, arc))
    return false;
  // The thrown kinds fly the arc the trace planned, from the source.
  block_.SetPoint(w::kStartX, block_[w::kSourceX], block_[w::kSourceY], block_[w::kSourceZ]);
  // The three velocity words lie next to each other, starting at kVelocityX.
  for (int i = 0; i < 3; ++i) block_.SetFloat(w::kVelocityX + i, arc.velocity[i]);
  // The tick restarts at 0 so that the thrown effect begins its arc from the source.
  block_[w::kTick] = 0;
  return true;
}

// The target place is turned into a cell by shifting by 5 and into a level by shifting by 4, as
// TargetCellStandable does, and it is wrapped into the map.
void CastRun::Teleport() {
  // Mode 4 uses the request's own target point, not the block's, because Execute may have replaced
  // the block's target with the target creature's centre.
  if (request_.mode == 4) {
    CCreature* target = InUseCreature(request_.target);
    if (target)
      target->StartTeleport(WrapInto(request_.targetX >> 5, g_map.width), WrapInto(request_.targetY >> 5, g_map.height),
                            request_.targetZ >> 4, 1);
    return;
  }
  if (!caster_) return;
  int x = WrapInto(block_[w::kTargetX] >> 5, g_map.width), y = WrapInto(block_[w::kTargetY] >> 5, g_map.height);
  int level = block_[w::kTargetZ] >> 4;
  // The caster lands on a free cell near the target, and x, y and level are updated to it; when
  // none is found the caster stays where it is.
  if (g_map.FindFreePositionNear(caster_->index, caster_->MakeMoveQuery(), x, y, level))
    caster_->StartTeleport(x, y, level, 0);
}

// Picks the effect kind from the spell's group and the line type Execute settled on. Line spells
// always start something or refund. Creature spells start nothing when cast at the caster itself
// with no target creature.
void CastRun::Start(int lineType) {
  const int spell = request_.spell;
  const bool hasTarget = request_.target >= 0;
  if (IsLineGroup(spell)) {
    // For example, a line spell cast straight starts kind 7. When Execute downgraded an untargeted
    // free cast to kLofNone, the else branch starts kind 11.
    if (lineType == kLofStraightCast) {
      Kind(7);
    } else if (lineType == kLofThrowCast) {
      if (Trace())
        Kind(6);
      else
        Refund();
    } else {
      Kind(11);
    }
    return;
  }
  if (IsCreatureGroup(spell)) {
    // With no target creature (-1) and a caster present, this is true, so an untargeted creature
    // spell still follows the line paths.
    const bool atOther = request_.target != request_.caster;
    if (atOther && lineType == kLofStraightCast) {
      Kind(7);
    } else if (atOther && lineType == kLofThrowCast) {
      if (Trace()) Kind(6);
    } else if (hasTarget) {
      // Reached for a cast at the caster itself or with no line type; particle-line spells start
      // kind 30 and the rest start kind 11.
      Kind(lineType == kLofParticle ? 30 : 11);
    }
    return;
  }
  switch (spell) {
    case 93:
    case 95:
      // The thrown spells 93 and 95 start kind 4 along the traced arc, and refund the mana when no
      // arc reaches.
      if (Trace())
        Kind(4);
      else
        Refund();
      return;
    case 62:
    case 94:
    case 96:
    case 102:
      // These start kind 5 only when the trace succeeds.
      if (Trace()) Kind(5);
      return;
    case 34:
    case 88:
      Kind(31);
      return;
    case 71:
    case 89:
    case 99:
      Kind(2);
      return;
    case 72:
      Kind(21);
      return;
    case 100:
      Kind(46);
      return;
    case 73:
      // The ricochet remembers its caster (word 14) and counts it as already struck.
      block_[w::kStartY] = request_.caster;
      block_[34] = 1;
      Kind(3);
      return;
    case 87:
      // Spell 87 keeps its definition's damage in the start X word and marks its caster as struck
      // in the same way as the ricochet.
      block_[w::kStartX] = g_spellDefs[spell].Damage;
      block_[w::kStartY] = request_.caster;
      block_[34] = 1;
      Kind(48);
      return;
    case 97:
      // Spells 97 and 101 share kind 34 and differ only in the value word, 2 or 0, which
      // overwrites the request's extra.
      block_[w::kValue] = 2;
      Kind(34);
      return;
    case 101:
      block_[w::kValue] = 0;
      Kind(34);
      return;
    case kTeleport:
      // Teleport and burst act directly on creatures and activate no effect kind.
      Teleport();
      return;
    case kBurst: {
      CCreature* target = InUseCreature(request_.target);
      // Wizards and an empty target slot are left alone.
      if (target && !target->IsWizard()) target->Explode(0, 20);
      return;
    }
    // Any other spell activates nothing here.
    default:
      return;
  }
}

// Step 2: the armies that see the caster note the spell.
void NoteSightings(const CCreature& caster, int spell) {
  // s indexes the armies whose sighting counters the caster carries; a nonzero counter means that
  // army sees the caster.
  for (int s = 0; s < kSightingArmyCount; ++s) {
    if (caster.sightingCounters[s] == 0) continue;
    // The caster's army is the second index of Sightings, so an army outside kSightingArmies marks
    // nothing.
    if (caster.army >= 0 && caster.army < kSightingArmies) g_spellDefs[spell].Sightings[s][caster.army] = 1;
    // Only the local army's sighting feeds the wizard record, and only for spells below
    // kNotedSpells.
    if (s == g_localArmy && spell < kNotedSpells) g_creatureWizards->NoteSeen(kSpellNoteKind, spell);
  }
}

// The believed mana of every army that saw the cast drops by its cost.
void LowerBelievedMana(CCreature& caster, int cost) {
  // Cost is in whole mana and mana is stored times 256, so a cost of 12 lowers each sighting
  // army's belief by 3072. This runs for free casts too.
  for (int s = 0; s < kSightingArmyCount; ++s)
    if (caster.sightingCounters[s] != 0) caster.AddSpellMana(s, -cost * 256);
}

// A request that cannot be carried out is refused before anything changes.
bool IsCarriedOut(const CSpellCast& request) {
  // A caster or target of -1 means none. Any other value must name a creature in use, so -2 or a
  // freed slot is refused.
  if (request.spell < 0 || request.spell >= kSpellCount) return false;
  if (request.caster != -1 && !InUseCreature(request.caster)) return false;
  if (request.target != -1 && !InUseCreature(request.target)) return false;
  // The teleport moves its target (mode 4) or its caster: without it, nothing happens.
  if (request.spell == kTeleport && (request.mode == 4 ? request.target < 0 : request.caster < 0)) return false;
  return true;
}

}  // namespace

void ResetSpellCasting() {
  ResetSpellSightings();
  ResetSpellDeliveries();
  g_alignmentBalance = 0;
}

// The word order matches ToWords, so a request survives a trip through a frame unchanged.
CSpellCast CSpellCast::FromWords(const int32_t words[kWords]) {
  CSpellCast r;
  r.spell = words[0];
  r.sourceX = words[1];
  r.sourceY = words[2];
  r.sourceZ = words[3];
  r.targetX = words[4];
  r.targetY = words[5];
  r.targetZ = words[6];
  r.caster = words[7];
  r.target = words[8];
  r.mode = words[9];
  r.extra = words[10];
  return r;
}

void CSpellCast::ToWords(int32_t words[kWords]) const {
  const int32_t values[kWords] = {spell,   sourceX, sourceY, sourceZ, targetX, targetY,
                                  targetZ, caster,  target,  mode,    extra};
  for (int i = 0; i < kWords; ++i) words[i] = values[i];
}

// The output points are left untouched on failure, which lets Execute prefill them with the
// request's own source as a fallback.
bool CastSourcePoint(int caster, int& x, int& y, int& z) {
  const CCreature* c = InUseCreature(caster);
  if (!c || !c->type) return false;
  // facing & 7 picks one of eight per-facing eye offsets of the creature's type.
  const int32_t* eye = c->type->LRCOffsets[c->facing & 7];
  x = c->unitX + eye[0] + c->type->centreOffset;
  y = c->unitY + eye[1] + c->type->centreOffset;
  z = c->unitZ + eye[2] + c->type->centreHeight;
  return true;
}

// Outputs are left unchanged when no creature is found, so the caller's given point stands.
void CastTargetPoint(int target, int& x, int& y, int& z) {
  const CCreature* c = InUseCreature(target);
  if (!c || !c->type) return;
  // A dead creature (health 0) is aimed at 16 units into its cell and 8 units up its level, not at
  // its body.
  if (c->health != 0) {
    x = c->unitX + c->type->centreOffset;
    y = c->unitY + c->type->centreOffset;
    z = c->unitZ + c->type->centreHeight;
  } else {
    x = c->cellX * kUnitsPerTile + 16;
    y = c->cellY * kUnitsPerTile + 16;
    z = c->level * kUnitsPerLevel + 8;
  }
}

void CSpellCast::Execute() const {
  // The effect is allocated before the cost check. A spell with ManaCost 0 never goes further,
  // whatever its mode.
  if (!IsCarriedOut(*this)) return;
  const CSpellDefinition& def = g_spellDefs[spell];
  CEffect* effect = g_effectManager.AllocateEffect();
  if (def.ManaCost == 0 || !effect) return;
  CCreature* casterCreature = InUseCreature(caster);
  // Sightings are noted before payment, so even a cast that fizzles for lack of mana is seen.
  if (casterCreature) NoteSightings(*casterCreature, spell);

  CEffectParams block;
  int sx = sourceX, sy = sourceY, sz = sourceZ;
  // Each point starts as the request's coordinates and is replaced by the caster's launch point or
  // the target's centre when a creature is named.
  CastSourcePoint(caster, sx, sy, sz);
  int tx = targetX, ty = targetY, tz = targetZ;
  CastTargetPoint(target, tx, ty, tz);
  block.SetPoint(w::kSourceX, sx, sy, sz);
  block.SetPoint(w::kTargetX, tx, ty, tz);
  block[w::kCreature] = caster;
  block[w::kTarget] = target;
  block[w::kSpell] = spell;
  block[w::kSpeed] = def.Speed;
  block[w::kMode] = mode;
  block[w::kValue] = extra;
  block[w::kKindMode] = VariantOf(spell);

  int taken = 0;
  // Only a wizard's own cast (mode 1) pays; item, free and creature casts take no mana.
  if (casterCreature && casterCreature->IsWizard() && mode == 1) {
    // For example, mana 2560 reads as 10 whole mana; against a cost of 12 the cast fizzles with a
    // sound at the target cell and stops before believed mana changes.
    if ((casterCreature->mana >> 8) < def.ManaCost) {
      g_effectSounds->PlayAt(kFizzleSound, WrapInto(tx >> 5, g_map.width), WrapInto(ty >> 5, g_map.height), nullptr, 0);
      return;
    }
    taken = def.ManaCost * 256;
    casterCreature->AddMana(-taken);
    // Law and Vrask spells push the balance in opposite directions; other alignments leave it
    // alone.
    if (def.Alignment == kAlignLaw) g_alignmentBalance -= def.BalanceAmount;
    if (def.Alignment == kAlignVrask) g_alignmentBalance += def.BalanceAmount;
  }
  // Every caster creature lowers the observers' belief, whether or not it paid.
  if (casterCreature) LowerBelievedMana(*casterCreature, def.ManaCost);

  int lineType = def.LOFType;
  // An untargeted free cast (mode 0 or 4) whose source equals its target has no line, so line
  // spells start kind 11 instead of tracing a zero-length path.
  if (target < 0 && (mode == 0 || mode == 4) && sx == tx && sy == ty && sz == tz) lineType = kLofNone;
  // The sound is placed by tile, dividing rather than shifting and without wrapping.
  g_effectSounds->PlaySpellCastSound(spell, sx / kUnitsPerTile, sy / kUnitsPerTile);
  CastRun(*this, *effect, block, casterCreature, taken).Start(lineType);
}

namespace {

enum TargetClass { kClassHostile, kClassOwnCreature, kClassOwnWizard };

// The result for a creature target by the spell's mask and the creature's class.
int ResultForCreature(int mask, TargetClass cls) {
  // A mask of 0 admits no creature, although ResultForPlace admits any place with it.
  if (mask == 0) return kTargetNotAllowed;
  const int bit = cls == kClassHostile       ? spell_targets::kHostileCreature
                  : cls == kClassOwnCreature ? spell_targets::kOwnCreature
                                             : spell_targets::kOwnWizard;
  // With the standable-place bit set, a creature of a class the mask does not name asks for a
  // place instead.
  if (mask & spell_targets::kStandablePlace) return (mask & bit) ? kTargetValid : kTargetWantsPlace;
  // For example, a mask of exactly kPlace aimed at any creature gives kTargetWantsPlace, while
  // kPlace combined with kHostileCreature aimed at an own creature gives kTargetNotAllowed.
  if (mask == spell_targets::kPlace) return kTargetWantsPlace;
  return (mask & bit) ? kTargetValid : kTargetNotAllowed;
}

bool TargetCellStandable(int tx, int ty, int tz) {
  // Map units become a cell by shifting by 5 and a level by shifting by 4, wrapped; a missing cell
  // counts as not standable.
  const CMapCell* cell = g_map.CellAtWrapped(tx >> 5, ty >> 5, tz >> 4);
  return cell && (TerrainOf(cell->terrain).typeFlags & type_flags::kStandable);
}

int ResultForPlace(int mask, int tx, int ty, int tz) {
  // The standable check overrides the plain place bit when both are set.
  if (mask & spell_targets::kStandablePlace) return TargetCellStandable(tx, ty, tz) ? kTargetValid : kTargetNotAllowed;
  if (mask == 0 || (mask & spell_targets::kPlace)) return kTargetValid;
  return kTargetNotAllowed;
}

int ArmyOf(int slot) {
  const CCreature* c = InUseCreature(slot);
  return c ? c->army : -1;
}

// Step 1: the line of fire by the spell's line type; kTargetValid goes on.
int TestLineOfFire(int sx, int sy, int sz, int tx, int ty, int tz, int spell, int caster, int target,
                   CProjectileResult& trace) {
  const CSpellDefinition& def = g_spellDefs[spell];
  const int range = def.RangeUnits;
  switch (def.LOFType) {
    case kLofNone:
      if (spell != 60 && !PointsWithinRange(sx, sy, sz, tx, ty, tz, range)) return kTargetOutOfSight;
      return kTargetValid;
    case kLofStraightCast: {
      const int army = ArmyOf(caster);
      if (army < 0 || army >= kArmyCount) return kTargetOutOfSight;
      const CCreature* aimed = InUseCreature(target);
      if (target >= 0 && (!aimed || aimed->sightingCounters[army] == 0)) return kTargetOutOfSight;
      const CCreature* wizard = g_armyTable.GetWizard(army);
      // The army's wizard, when in use, fires the test line in place of the caster; with no target
      // the shooter also stands as the aim.
      const int shooter = wizard && wizard->inUse ? wizard->index : caster;
      CLineWalker walker;
      switch (walker.TraceFire(sx, sy, sz, tx, ty, tz, range, shooter, target >= 0 ? target : shooter)) {
        case kFireObscured:
          return kTargetOutOfSight;
        case kFireTerrain:
          return kTargetTerrainInLine;
        case kFireCreature:
          return kTargetFriendInLine;
        case kFireEnemy:
          return kTargetEnemyInLine;
        default:
          return kTargetValid;
      }
    }
    case kLofThrowCast: {
      // A thrown spell at the caster itself passes without range or trace, so trace is not filled.
      if (target >= 0 && target == caster) return kTargetValid;
      if (!PointsWithinRange(sx, sy, sz, tx, ty, tz, range)) return kTargetOutOfSight;
      CLineWalker walker;
      if (!walker.TraceProjectile(sx, sy, sz, tx, ty, tz, caster, def.Speed, spell, target, CLineWalker::kFineShot,
                                  trace))
        return kTargetUnreachable;
      return kTargetValid;
    }
    default:
      return kTargetValid;
  }
}

}  // namespace

int CheckSpellTarget(int sx, int sy, int sz, int tx, int ty, int tz, int spell, int caster, int target,
                     CProjectileResult& trace) {
  // Checks run in order, and the first failing one gives the result: spell, caster army, line of
  // fire, then the target rules.
  if (spell < 0 || spell >= kSpellCount) return kTargetNotAllowed;
  const int casterArmy = ArmyOf(caster);
  if (casterArmy < 0 || casterArmy >= kArmyCount) return kTargetOutOfSight;
  const int line = TestLineOfFire(sx, sy, sz, tx, ty, tz, spell, caster, target, trace);
  if (line != kTargetValid) return line;

  const CCreature* aimed = InUseCreature(target);
  // Spell 52 accepts a dead creature. Otherwise, including a living creature, it needs the target
  // cell's terrain to carry the settles flag.
  if (spell == 52) {
    if (aimed && aimed->health == 0) return kTargetValid;
    const CMapCell* cell = g_map.CellAtWrapped(tx >> 5, ty >> 5, tz >> 4);
    return cell && (TerrainOf(cell->terrain).typeFlags & type_flags::kSettles) ? kTargetValid : kTargetNotAllowed;
  }
  const int mask = g_spellDefs[spell].AllowedTargets;
  // With no target creature, the place rules decide, using the given point.
  if (!aimed) return ResultForPlace(mask, tx, ty, tz);

  // Spells 60 and 79 count only the caster's own army as own; the others also count allies.
  const bool own = (spell == 60 || spell == 79)
                       ? aimed->army == casterArmy
                       : aimed->army == casterArmy || g_armyTable.armies[casterArmy].IsAlliedWith(aimed->army);
  TargetClass cls = kClassHostile;
  // An own illusion is never treated as a wizard: the listed spells refuse it, and the rest judge
  // it as an own creature.
  if (own && aimed->illusion) {
    if (RefusesIllusion(spell)) return kTargetNotAllowed;
    cls = kClassOwnCreature;
  } else if (own) {
    cls = aimed->IsWizard() ? kClassOwnWizard : kClassOwnCreature;
  }
  return ResultForCreature(mask, cls);
}

// The source comes only from the caster creature. The pointer point is replaced by the target
// creature's centre when one is named, and the trace is thrown away.
int TestSpellTargetFrom(int caster, int spell, int target, int x, int y, int z) {
  int sx = 0, sy = 0, sz = 0;
  if (!CastSourcePoint(caster, sx, sy, sz)) return kTargetOutOfSight;
  CastTargetPoint(target, x, y, z);
  CProjectileResult trace;
  return CheckSpellTarget(sx, sy, sz, x, y, z, spell, caster, target, trace);
}
