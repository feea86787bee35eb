// Spell delivery: what a spell does when its effect arrives, hits or fires. The routine
// switches on the spell number (word 8), not on the kind: whichever carrier brought a spell,
// it is delivered the same way, and the current kind only tells the carrier's arrival from
// the impact it turns into. Every roll comes from the battle generator in a fixed order.
#include <algorithm>
#include <memory>
#include <vector>

#include "core/Options.h"
#include "core/Random.h"
#include "creatures/Armies.h"
#include "creatures/CreatureArray.h"
#include "creatures/Wizard.h"
#include "magic/Blast.h"
#include "magic/CircleSpanTable.h"
#include "magic/EffectCommon.h"
#include "magic/EffectManager.h"
#include "magic/EffectRandom.h"
#include "magic/EffectSounds.h"
#include "magic/EffectSpells.h"
#include "magic/ParticleFactory.h"
#include "magic/ParticleManager.h"
#include "magic/SpellDeliveries.h"
#include "map/Map.h"
#include "map/MapUnits.h"
#include "map/TerrainType.h"
#include "map/TileOverlay.h"

namespace {

namespace w = effect_word;
namespace s = effect_state;
using namespace effect_common;

// Played by the missile spell on its hit and by spell 99 as soon as it arrives, whether or not it
// has a target.
constexpr int kHitSound = 1013;
constexpr int kMissileImpactKind = 12;  // a shot that hit the ground
constexpr int kBoltImpactKind = 13;
constexpr int kAppearingKind = 8;
// Written into a struck creature's attackerMemory together with the caster's slot, by
// RememberCaster and by the missile spell.
constexpr int kAttackerMemory = 100;
// Spell numbers 0 to this value all take the summoning path in Run, before the switch is reached.
constexpr int kLastSummonType = 26;

// The kinds a spell travels in before it reaches its target.
bool IsCarrier(int kind) { return kind == 6 || kind == 7 || kind == 11 || kind == 30; }
// Kinds 6 and 7 only: several spells treat kind 11 and kind 30 carriers as arrived rather than
// thrown.
bool IsThrownCarrier(int kind) { return kind == 6 || kind == 7; }

// The kind a targeted spell's carrier turns into on arrival; -1 when the spell acts at once.
int ImpactKind(int spell) {
  // For example, spell 41 reaches its target in a carrier, which ArrivedAt turns into kind 77. The
  // next delivery then runs in kind 77, which is not a carrier, so the heal itself happens.
  switch (spell) {
    case 41:
      return 77;
    case 42:
      return 76;
    case 44:
      return 74;
    case 54:
      return 80;
    case 74:
      return 66;
    case 79:
      return 73;
    case 82:
      return 72;
    default:
      return -1;
  }
}

// A draw for looks only (sparks), from the view's generator.
int LookDraw(int n) { return n > 0 ? static_cast<int>(g_viewRandom.Next() & 0x7FFFFFFFu) % n : 0; }

// A creature record in use with its type; null for any other index.
CCreature* InUse(int slot) {
  CCreature* c = g_creatureArray.InUse(slot);
  // A record whose type pointer is null counts as free, even if the array reports it in use.
  return c && c->type ? c : nullptr;
}

// Zero or negative health gives null, so only living creatures come back.
CCreature* Living(int slot) {
  CCreature* c = InUse(slot);
  return c && c->health > 0 ? c : nullptr;
}

// The shower cells of a spell's Radius (0 small, 1 medium, 2 large) when no circle span
// table was built for it: every cell within 2, 4 or 6 cells, row by row.
const std::vector<GridStep>& FixedShowerOffsets(int radius) {
  // Each radius is built once, on its first request, and kept for the rest of the run.
  static std::vector<GridStep> built[3];
  // A Radius outside 0 to 2 is clamped: 5 uses the large set and -1 uses the small one.
  const int index = std::clamp(radius, 0, 2);
  if (built[index].empty()) {
    // r is 2, 4 or 6. The centre cell is included. For r = 2 the test keeps 13 cells: the centre,
    // the four at distance 1, the four diagonals and the four at distance 2 along the axes.
    const int r = 2 * (index + 1);
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if (dx * dx + dy * dy <= r * r) built[index].push_back({dx, dy, 0});
  }
  return built[index];
}

// The creatures a repelling effect has driven away, one bit per slot in four words of its
// block that its kind leaves unused: each is driven once by one effect.
constexpr int kRepelledWords = 40;
// Word 40 + slot / 32, bit slot % 32. For example, slot 70 reads bit 6 of word 42.
bool RepelledBy(const CEffect& e, int slot) {
  return (static_cast<uint32_t>(e.params[kRepelledWords + slot / 32]) >> (slot % 32)) & 1u;
}
// The OR is done on the unsigned value so that setting bit 31 never shifts into a signed int.
void MarkRepelled(CEffect& e, int slot) {
  e.params[kRepelledWords + slot / 32] =
      static_cast<int32_t>(static_cast<uint32_t>(e.params[kRepelledWords + slot / 32]) | (1u << (slot % 32)));
}

// One delivery pass over one effect, built afresh for each DeliverSpell call. Run picks the
// spell's routine, and the routine either ends the effect, fizzles it, changes its kind so a later
// pass goes on, or leaves it as it is.
class Delivery {
 public:
  // spell_ and def_ are fixed here. When a routine rewrites the spell word (catching fire, echo),
  // the rest of this pass still follows the spell it started with.
  explicit Delivery(CEffect& effect)
      : e_(effect), spell_(effect.params[w::kSpell]), def_(SpellRecord(effect.params[w::kSpell])) {}

  void Run();

 private:
  // --- shared steps ---
  void End() {
    // Checks active first, so End after Fizzle, or after a call that already ended the effect,
    // does not deactivate a second time.
    if (e_.active) e_.Deactivate();
  }
  // The effect's own fizzle runs first, while the effect is still active; End then closes it if
  // the fizzle left it active.
  void Fizzle() {
    e_.Fizzle();
    End();
  }
  // Sounds are positioned on the effect's cell, and no handle is kept, so they cannot be stopped
  // later.
  void Sound(int id) { g_effectSounds->PlayAt(id, e_.cellX, e_.cellY, nullptr, 0); }
  // Step 2 of a targeted spell: the living target when its action runs now, else null (the
  // carrier became its impact kind, or the spell fizzled).
  CCreature* ArrivedAt(int impactKind);
  // Takes the effect's nonzero result as a pass.
  bool Passes(int strength, int resistance) { return e_.PassesSpellChecks(strength, resistance) != 0; }
  // The creature whose body stands in the effect's cell, looked for in the 27 cells around.
  CCreature* CreatureInCell();
  // Null when the caster's slot is no longer in use.
  CCreature* Caster() { return InUse(e_.params[w::kCreature]); }
  CCreature* Target() { return InUse(e_.params[w::kTarget]); }
  // Stores the caster's slot plus one and a fresh memory, but only while the caster's record is
  // still in use.
  void RememberCaster(CCreature& victim) {
    if (Caster()) {
      victim.combat.attacker = e_.params[w::kCreature] + 1;
      victim.combat.attackerMemory = kAttackerMemory;
    }
  }
  // The damage carries the army and the two item words from the effect's state.
  void Hurt(CCreature& victim, int amount) {
    victim.TakeDamage(amount, e_.state[s::kArmy], e_.state[s::kItem0], e_.state[s::kItem1]);
  }
  // This is the bit that SetUpFire sets on the cell it burns and, in some cases, on the cell
  // above.
  bool CellBurning() const { return e_.cell && (e_.cell->state & state_bits::kField10); }
  // A roll of 1-99 at least the spell's Duration: its cell catches fire (spell 58, kind 14).
  void MaybeCatchFire();
  // A blast at the last good cell of the carrier's line, released at once; the effect ends.
  void BlastAtTrailCell(int type, int strength, int falloff);

  // --- the spells ---
  void Summon();
  void Trap();
  void Shower();
  void Dispel();
  void DetectUndead();
  void Heal(CCreature& target);
  void EarthBind(CCreature& target);
  void Subvert(CCreature& target);
  void FireBall();
  void DrainCreatureMana(CCreature& target);
  void RaiseDead();
  void Fire();
  void Repel();
  void ArcaneBolt();
  void Illusion();
  void Echo();
  void MightyBlow();
  void Wall();
  void Totem();
  void FrostBreath();
  void Earthquake();
  // The aura a spell hangs on its creature; false when the particle manager refused it.
  bool Aura(bool levitate, const CCreature& target);
  void SubvertSparks(const CCreature& target, bool taken);
  void Missile();
  void CreatureShot();

  CEffect& e_;
  const int spell_;
  const CSpellDefinition& def_;
};

// The order matters. A target word of -1 fizzles the spell even while it is still in flight. A
// carrier whose spell has an impact kind is only re-kinded, and its action waits for the next
// pass. Only after that must the target be alive. With impactKind -1 (spells 50, 60, 80, 85) the
// action runs on the carrier itself.
CCreature* Delivery::ArrivedAt(int impactKind) {
  if (e_.params[w::kTarget] == -1) {
    Fizzle();
    return nullptr;
  }
  if (impactKind >= 0 && IsCarrier(e_.kind)) {
    e_.SetKind(impactKind);
    return nullptr;
  }
  CCreature* target = Living(e_.params[w::kTarget]);
  if (!target) Fizzle();
  return target;
}

CCreature* Delivery::CreatureInCell() {
  // Without a map there is no cell to search.
  if (!g_map.cells) return nullptr;
  auto at = [&](int dx, int dy, int dz) -> CCreature* {
    const int level = e_.cellLevel + dz;
    // Offsets above the top level or below level 0 are skipped; x and y wrap instead.
    if (level < 0 || level >= g_map.levels) return nullptr;
    const CMapCell& cell =
        g_map.CellAt(WrapInto(e_.cellX + dx, g_map.width), WrapInto(e_.cellY + dy, g_map.height), level);
    CCreature* c = cell.occupant == kNoLink ? nullptr : InUse(cell.occupant);
    // The creature's own cell must be the effect's cell. A creature that only reaches into a
    // neighbouring cell, or whose anchor cell is elsewhere, is not taken.
    if (!c || c->cellX != e_.cellX || c->cellY != e_.cellY) return nullptr;
    // Matches the creature's middle level. For example, a creature at level 2 with TileHeight 3
    // gives 2 + 1 = 3, so it matches an effect at level 3.
    return c->level + c->type->TileHeight / 2 == e_.cellLevel ? c : nullptr;
  };
  // The effect's own cell comes first, then the 26 neighbours in table order. The first match
  // wins.
  if (CCreature* c = at(0, 0, 0)) return c;
  for (const GridStep& step : kNeighbours26)
    if (CCreature* c = at(step.dx, step.dy, step.dz)) return c;
  return nullptr;
}

// A cell that is already burning returns before any draw, so it takes no roll from the battle
// sequence.
void Delivery::MaybeCatchFire() {
  if (CellBurning()) return;
  // The draw gives 1 to 99. With Duration 40, rolls 1 to 39 return and rolls 40 to 99 (60 of 99)
  // go on to set the fire.
  if (EffectBattleDraw(__LINE__) % 99 + 1 < def_.Duration) return;
  // The spell word is set before SetKind, because the fire set-up reads its counters from the
  // record of the spell in this word.
  e_.params[w::kSpell] = 58;
  e_.SetKind(effect_kind::kFire);
}

// The blast's cell comes from the three trail words in the effect's state.
void Delivery::BlastAtTrailCell(int type, int strength, int falloff) {
  if (CBlast* blast = g_blastPool.FindFree()) {
    blast->Set(e_.state[s::kTrailCell], e_.state[s::kTrailCell + 1], e_.state[s::kTrailCell + 2], strength, falloff, 1,
               type, e_.params);
    // The blast is released right after Set. If no blast is free, nothing is blasted, but the
    // effect still ends.
    blast->Release();
  }
  End();
}

// --- the spells ------------------------------------------------------------------------------

void Delivery::Summon() {
  // Only a thrown carrier summons. Any other kind that brings a summoning spell just ends.
  if (!IsThrownCarrier(e_.kind)) {
    End();
    return;
  }
  // Both placing and creating must succeed. Creation is not tried when placing fails.
  if (e_.PlaceSummon(spell_) && e_.CreateSummonedCreature(spell_, 0))
    e_.SetKind(kAppearingKind);
  else
    Fizzle();
}

void Delivery::Trap() {
  // For a non-carrier kind, this pass is the trap firing: it resets Counter2 to Data1, hurts
  // whoever stands in the cell, and spawns a kind 25 nearby.
  if (e_.kind != 6 && e_.kind != 7 && e_.kind != 11) {
    e_.state[s::kCounter2] = def_.Data1;
    if (e_.cell && e_.cell->occupant != kNoLink)
      if (CCreature* standing = InUse(e_.cell->occupant)) Hurt(*standing, def_.Damage);
    e_.SpawnKind25Nearby();
    return;
  }
  // Zero from RiseThroughSolid means the carrier could not get out of solid ground.
  bool failed = e_.RiseThroughSolid() == 0;
  // The carrier only drops when it is in an empty cell above level 0 and the cell below is not
  // full-height ground.
  if (!failed && e_.cell && e_.cell->terrain == 0 && e_.cellLevel > 0) {
    auto fullHeight = [](const CMapCell& c) { return c.terrain != 0 && TerrainOf(c).groundHeight >= kUnitsPerLevel; };
    if (!fullHeight(g_map.CellAt(e_.cellX, e_.cellY, e_.cellLevel - 1))) {
      // Down to the first cell that stands on full-height ground.
      e_.UnlinkFromCell(e_.cell);
      int level = e_.cellLevel;
      while (level > 0 && !fullHeight(g_map.CellAt(e_.cellX, e_.cellY, level - 1))) --level;
      e_.cellLevel = level;
      e_.z = level * kUnitsPerLevel;
      e_.cell = g_map.CellIfInside(e_.cellX, e_.cellY, level);
      e_.terrainType = &TerrainOf(e_.cell ? e_.cell->terrain : 0);
      e_.LinkToCell(e_.cell);
    }
  }
  // A cell that already has the trap bit (which SetUpTrap sets) will not take a second trap.
  if (failed || !e_.cell || (e_.cell->state & state_bits::kField20)) {
    Fizzle();
    return;
  }
  // SetUpTrap copies this Speed word into the trap's counter.
  e_.params[w::kSpeed] = def_.Duration;
  e_.SetKind(25);
}

void Delivery::Shower() {
  // One chance in each pass, SpellStrength percent. With strength 30, draws 0 to 29 drop something
  // and 70 of 100 do not.
  if (EffectBattleDraw(__LINE__) % 100 >= def_.SpellStrength) return;
  CEffect* drop = e_.owner ? e_.owner->AllocateEffect() : nullptr;
  // The drop's record is taken before the map check; it stays inactive when no map is loaded.
  if (!drop || !g_map.cells) return;
  int dx = 0, dy = 0;
  const int radius = def_.Radius;
  // The precomputed circle span table is used when one exists for this Radius; otherwise the fixed
  // offsets are.
  if (radius >= 0 && radius < static_cast<int>(g_spellRadiusTable.size())) {
    const CCircleSpanTable& table = g_spellRadiusTable[static_cast<size_t>(radius)];
    const CCircleSpanTable::Cell cell = table.NthCell(RandomRange(table.total, 0));
    dx = cell.x;
    dy = cell.row;
  } else {
    const std::vector<GridStep>& offsets = FixedShowerOffsets(radius);
    const GridStep& pick = offsets[static_cast<size_t>(EffectBattleDraw(__LINE__)) % offsets.size()];
    dx = pick.dx;
    dy = pick.dy;
  }
  // Wrapped onto the map, then centred within its tile in world units.
  const int cx = WrapInto(e_.cellX + dx, g_map.width) * kUnitsPerTile + kUnitsPerTile / 2;
  const int cy = WrapInto(e_.cellY + dy, g_map.height) * kUnitsPerTile + kUnitsPerTile / 2;
  CEffectParams block;
  block[w::kCreature] = e_.params[w::kCreature];
  // Spell 34 drops a kind 35 trajectory from the base of the top level down to height 5. Every
  // other shower spell lights a kind 21 fire of spell 72 one level above the cell.
  if (spell_ == 34) {
    block.SetPoint(w::kSourceX, cx, cy, g_map.levels * kUnitsPerLevel - kUnitsPerLevel);
    block.SetPoint(w::kTargetX, cx, cy, 5);
    block[w::kSpell] = 34;
    block[w::kSpeed] = SpellRecord(34).Speed;
    block[w::kKindMode] = 1;
    drop->Activate(35, block);
  } else {
    block.SetPoint(w::kSourceX, 0, 0, 0);
    block.SetPoint(w::kTargetX, cx, cy, kUnitsPerLevel);
    block[w::kSpell] = 72;
    block[w::kKindMode] = 2;
    block[w::kCompanionCount] = 0;
    drop->Activate(21, block);
  }
}

void Delivery::Dispel() {
  // In flight, dispel is a type 2 blast at the trail cell, with strength Damage and falloff
  // Duration.
  if (e_.kind == 6 || e_.kind == 7 || e_.kind == 11) {
    BlastAtTrailCell(2, def_.Damage, def_.Duration);
    return;
  }
  CCreature* c = CreatureInCell();
  // An illusion is destroyed outright, with no resistance check. The sound plays only if it still
  // had health.
  if (c && c->illusion) {
    if (c->health > 0) {
      c->AdjustHealth(-c->health, -1, nullptr, 1);
      Sound(733);
    }
    End();
    return;
  }
  // The check's strength comes from the StartX word, not from the spell record.
  if (!c || !Passes(e_.params[w::kStartX], c->magicResistance)) {
    End();
    return;
  }
  c->SetIronSkin(0);
  if (c->invisible > 0) c->SetInvisibility(0);
  c->SetBloodLust(0);
  c->SetHaste(0);
  c->spellState = 0;
  c->SetSlow(0);
  if (c->earthBind > 0) c->SetEarthBind(0);
  // Once its provocation is cleared, every other creature drops the provoker as its target.
  if (c->provokeTimer > 0) {
    c->provokeTimer = 0;
    const int slot = c->index;
    g_creatureArray.ForEachInUse([slot](CCreature& other) {
      if (other.index != slot) other.DropTarget(slot);
    });
  }
  // A hold of kind 1 is cut to its last tick instead of being ended here.
  if (c->heldKind == 1 && c->heldTime > 1) c->heldTime = 1;
  c->EndLevitation();
  End();
}

void Delivery::DetectUndead() {
  if (e_.kind == 6 || e_.kind == 7 || e_.kind == 11) {
    BlastAtTrailCell(2, def_.Damage, def_.Duration);
    return;
  }
  CCreature* c = CreatureInCell();
  // Only a living undead creature that fails its resistance check is shown.
  if (c && c->health > 0 && c->undead && Passes(e_.params[w::kStartX], c->magicResistance)) {
    c->SyncAnimFrame();
    Sound(731);
  }
  End();
}

void Delivery::Heal(CCreature& target) {
  // Illusions take no healing, no sound and no sparks.
  if (target.illusion) return;
  // Health and pests are sampled before the heal, so sparks appear only when something actually
  // changed.
  const int health = target.health, pestered = target.pestered;
  target.AdjustHealth(def_.SpellStrength, -1, nullptr, 1);
  target.StopPestFlies();
  Sound(732);
  // The army is range-checked before it is used as an index into the sighting counters.
  const bool seen = g_localArmy >= 0 && g_localArmy < kSightingArmyCount && target.sightingCounters[g_localArmy] != 0;
  if (seen && (target.health > health || (pestered && !target.pestered))) e_.SpawnCreatureParticles(target.index);
}

void Delivery::EarthBind(CCreature& target) {
  // The aura is added only while its effect density is above zero; a refused aura does not stop
  // the binding.
  if (g_earthBindEffect.densityMod > 0) Aura(false, target);
  target.SetEarthBind(SpellLastsOn(spell_, target.magicResistance));
  target.ForceLanding();
  Sound(734);
  // Counter3 is set after the binding, on the effect that now holds it.
  e_.state[s::kCounter3] = 1;
}

void Delivery::Subvert(CCreature& target) {
  CCreature* caster = Caster();
  // If the caster has left, the subverted creature goes to the effect's own army.
  const int army = caster ? caster->army : e_.state[s::kArmy];
  // Wizards are never taken, and the new army must still be below its control limit.
  if (Passes(def_.SpellStrength, target.magicResistance) && !target.IsWizard() && BelowControlLimit(army)) {
    target.ChangeOwner(army);
    Sound(737);
    SubvertSparks(target, true);
    return;
  }
  // A failed subversion still cuts a non-wizard's resistance by Data1 percent. For example,
  // resistance 80 with Data1 25 becomes 80 - 20 = 60 (integer division).
  if (!target.IsWizard()) target.magicResistance -= def_.Data1 * target.magicResistance / 100;
  Sound(1011);
  SubvertSparks(target, false);
}

void Delivery::FireBall() {
  if (IsThrownCarrier(e_.kind)) {
    // Strength grows with Radius: Radius 2 gives (2 + 3) * 20 = 100, with falloff 20.
    BlastAtTrailCell(1, (def_.Radius + 3) * 20, 20);
    return;
  }
  e_.state[s::kCounter3] = def_.Damage;
  // On the top level there is no cell above to burn.
  if (!e_.cell || e_.cellLevel + 1 >= g_map.levels) return;
  const CMapCell& above = g_map.CellAt(e_.cellX, e_.cellY, e_.cellLevel + 1);
  CCreature* standing = above.occupant == kNoLink ? nullptr : InUse(above.occupant);
  if (standing && !standing->IsFireImmune()) Hurt(*standing, standing->type->BurnDamage);
}

void Delivery::DrainCreatureMana(CCreature& target) {
  CCreature* caster = Caster();
  // Only a creature of the caster's own army can be drained.
  if (!caster || target.army != caster->army) {
    Fizzle();
    return;
  }
  target.StartPrintEffect8();
  Sound(728);
  if (CCreature* wizard = g_armyTable.GetWizard(caster->army); wizard && wizard->inUse) {
    // The mana comes from the spell record numbered by the creature's type, scaled by its share of
    // full health.
    const int cost = SpellRecord(target.typeNumber).ManaCost;
    const int full = std::max(target.type->Health, 1);
    // For example, cost 40, health 30 and full health 60 give 40 * 30 / 60 = 20, times 256 = 5120.
    // The max with 1 keeps the division from being by zero.
    wizard->AddMana(cost * target.health / full * 256);
  }
  End();
}

void Delivery::RaiseDead() {
  CCreature* caster = Caster();
  // Off settling terrain, the targeted body is raised. It must be in use with health exactly 0,
  // and the caster's army must be below its limit.
  if (!(e_.terrainType && (e_.terrainType->typeFlags & type_flags::kSettles))) {
    CCreature* dead = Target();
    if (!dead || dead->health != 0 || !caster || !BelowControlLimit(caster->army)) {
      End();
      return;
    }
    dead->RaiseAsUndead(caster->army);
    Sound(736);
    End();
    return;
  }
  static constexpr int kRisers[3] = {11, 14, 13};
  // One of three riser types, chosen by a battle draw.
  const int type = kRisers[EffectBattleDraw(__LINE__) % 3];
  if (!e_.PlaceSummon(type) || !e_.CreateSummonedCreature(type, 0)) {
    Fizzle();
    return;
  }
  // Creation leaves the new creature's slot in the target word, which is read back here.
  CCreature* risen = InUse(e_.params[w::kTarget]);
  if (risen && caster && BelowControlLimit(caster->army)) risen->RaiseAsUndead(caster->army);
  e_.SetKind(24);
}

void Delivery::Fire() {
  CCreature* target = Target();
  // With no target the fire damages the ground. A target that is out of use or fire-immune takes
  // nothing, but the cell may still catch fire.
  if (e_.params[w::kTarget] == -1) {
    e_.DamageTarget(def_.Damage);
  } else if (target && !target->IsFireImmune()) {
    Hurt(*target, def_.Damage);
    RememberCaster(*target);
  }
  // DamageTarget can end the effect, so the fire roll is made only while it is still active.
  if (e_.active) MaybeCatchFire();
}

void Delivery::Repel() {
  // A thrown carrier lands, moves to a free cell, rises one level and becomes kind 18. Driving
  // creatures away happens in later passes.
  if (IsThrownCarrier(e_.kind)) {
    e_.SettleOnGround();
    if (!e_.active) return;
    e_.MoveToFreeCell();
    e_.RiseOneLevel();
    e_.SetKind(18);
    return;
  }
  const int army = e_.state[s::kArmy];
  const CArmy* own = g_armyTable.GetArmy(army);
  g_creatureArray.ForEachInUse([&](CCreature& c) {
    // Creatures already marked by this effect are skipped, so each is driven at most once.
    if (!c.IsAlive() || !c.type || RepelledBy(e_, c.index)) return;
    if (own && own->IsAlliedWith(c.army)) return;
    // The check is made against the creature type's Bravery, not its magic resistance.
    if (!Passes(def_.SpellStrength, c.type->Bravery)) return;
    if (!CellsWithinRange(def_.Duration, nullptr, c.cellX, c.cellY, c.level, e_.cellX, e_.cellY, e_.cellLevel)) return;
    // Data1 cells along each axis, in the sign of the wrapped delta; a delta of 0 stays put. For
    // example, with Data1 3 and deltas (+2, 0) the creature walks 3 cells along x and none along
    // y.
    auto away = [&](int delta) { return delta > 0 ? def_.Data1 : delta < 0 ? -def_.Data1 : 0; };
    const int tx = WrapInto(c.cellX + away(WrapDeltaX(e_.cellX, c.cellX)), g_map.width);
    const int ty = WrapInto(c.cellY + away(WrapDeltaY(e_.cellY, c.cellY)), g_map.height);
    c.WalkTo(tx, ty, c.level);
    MarkRepelled(e_, c.index);
  });
}

void Delivery::Missile() {
  e_.DamageTarget(def_.Damage);
  // The attacker is recorded only when both the caster and the target are still in use.
  if (Caster() && Target()) {
    CCreature& target = *Target();
    target.combat.attacker = e_.params[w::kCreature] + 1;
    target.combat.attackerMemory = kAttackerMemory;
  }
  // The missile becomes its bolt impact kind and plays the hit sound in this same pass.
  e_.SetKind(kBoltImpactKind);
  Sound(kHitSound);
}

// A creature type's shot: the shooter's own hit rule against what it struck, else the
// ground takes the spell's Damage.
void Delivery::CreatureShot() {
  CCreature* target = Target();
  if (target) {
    // A shooter still in use applies its own hit rule by the target's slot, and the spell's Damage
    // is not used.
    CCreature* shooter = InUse(e_.params[w::kCreature]);
    if (shooter)
      shooter->ResolveMissileHit(target->index);
    else
      Hurt(*target, def_.Damage);  // the shooter left the battle while its shot flew
    End();
    return;
  }
  e_.DamageTarget(def_.Damage);
  // A ground hit turns into the missile impact kind, unless damaging the ground ended the effect.
  if (e_.active) e_.SetKind(kMissileImpactKind);
}

void Delivery::ArcaneBolt() {
  CCreature* target = Target();
  // With no target, the bolt hits the ground like a creature's shot.
  if (!target) {
    e_.DamageTarget(def_.Damage);
    if (e_.active) e_.SetKind(kMissileImpactKind);
    return;
  }
  // The attacker is recorded before the damage lands.
  RememberCaster(*target);
  Hurt(*target, def_.Damage);
  End();
}

void Delivery::Illusion() {
  CCreature* original = Living(e_.params[w::kTarget]);
  if (!original) {
    Fizzle();
    return;
  }
  // The effect is moved onto the original's level first, so the double is placed on that level.
  if (original->level != e_.cellLevel) {
    e_.UnlinkFromCell(e_.cell);
    e_.cellLevel = original->level;
    e_.z = original->level * kUnitsPerLevel;
    e_.cell = g_map.CellIfInside(e_.cellX, e_.cellY, e_.cellLevel);
    e_.terrainType = &TerrainOf(e_.cell ? e_.cell->terrain : 0);
    e_.LinkToCell(e_.cell);
  }
  // The slot is kept because creation overwrites the target word with the double's slot; the
  // original is then looked up again by this slot.
  const int originalSlot = original->index;
  if (!e_.PlaceSummon(original->typeNumber) || !e_.CreateSummonedCreature(original->typeNumber, 1)) {
    Fizzle();
    return;
  }
  CCreature* twin = InUse(e_.params[w::kTarget]);
  original = InUse(originalSlot);
  if (!twin || !original) {
    End();
    return;
  }
  Sound(726);
  // The double copies the original's blood lust, iron skin, haste and invisibility, whether or not
  // each is set.
  twin->SetBloodLust(original->bloodLust);
  twin->SetIronSkin(original->ironSkin);
  twin->SetHaste(original->haste);
  twin->SetInvisibility(original->invisible);
  // Spell states 1 and 3 are copied outright. State 2 needs an echo effect of the double's own.
  // Any other state copies nothing more.
  switch (original->spellState) {
    case 1:
    case 3:
      twin->SetSpellState(original->spellState, -1);
      End();
      return;
    case 2:
      // The double carries an arcane echo of its own, held by this effect.
      e_.params[w::kSpell] = 78;
      e_.params[w::kCreature] = twin->index;
      e_.params[w::kTarget] = -1;
      e_.state[s::kCounter3] = -1;
      e_.SetKind(effect_kind::kCreatureEcho);
      // If the double will not take state 2 for this effect, the echo ends.
      if (e_.active && !twin->SetSpellState(2, e_.index)) End();
      return;
    default:
      End();
      return;
  }
}

void Delivery::Echo() {
  CCreature* target = Living(e_.params[w::kTarget]);
  if (e_.params[w::kTarget] == -1 || !target) {
    Fizzle();
    return;
  }
  // The echo moves onto its target: the creature word becomes the target, the target word is
  // cleared, and the effect takes the target's army.
  e_.state[s::kCounter3] = 0;
  e_.params[w::kCreature] = target->index;
  e_.params[w::kTarget] = -1;
  e_.state[s::kArmy] = target->army;
  e_.SetKind(effect_kind::kCreatureEcho);
  // SetKind may already end the effect; if the creature refuses state 2, the echo ends.
  if (e_.active && !target->SetSpellState(2, e_.index)) End();
}

void Delivery::MightyBlow() {
  // A creature in the cell becomes the target, whatever the target word held.
  if (e_.cell && e_.cell->occupant != kNoLink) {
    e_.params[w::kTarget] = e_.cell->occupant;
  } else if (SpellRecord(83).LOFType != 0 && e_.kind != 30) {
    Fizzle();
    return;
  }
  if (e_.params[w::kTarget] == -1) {
    Fizzle();
    return;
  }
  if (CCreature* target = InUse(e_.params[w::kTarget])) {
    target->SetSpellState(1, -1);
    Sound(748);
  }
  End();
}

void Delivery::Wall() {
  // A carrier rises out of solid ground and becomes the kind 56 wall, with Speed set to Data1 and
  // Value set to -1. It grows at once if it is still active.
  if (e_.kind == 6 || e_.kind == 7 || e_.kind == 30) {
    if (!e_.RiseThroughSolid()) {
      Fizzle();
      return;
    }
    e_.params[w::kSpeed] = def_.Data1;
    e_.params[w::kValue] = -1;
    e_.SetKind(56);
    Sound(704);
    if (e_.active) e_.GrowWall();
    return;
  }
  // A later pass sets mode 4, clears the cell's wall dust, and grows again.
  e_.params[w::kKindMode] = 4;
  // The dust of this wall's earlier steps in the cell settles; gathered first, since an
  // ended effect leaves the chain.
  std::vector<CEffect*> dust;
  // The guard caps the walk at the owner's record count, so a chain that loops back on itself
  // still ends.
  for (int n = e_.cell ? e_.cell->effect : kNoLink, guard = 0; n != kNoLink && e_.owner && guard < e_.owner->Count();
       ++guard) {
    CEffect* other = e_.owner->At(n);
    if (!other) break;
    if (other != &e_ && other->active && other->kind == 40 && other->params[w::kSpell] == 35) dust.push_back(other);
    n = other->nextInCell;
  }
  // Deactivated only after the walk, so unlinking them never cuts the chain that is being read.
  for (CEffect* other : dust) other->Deactivate();
  e_.GrowWall();
}

void Delivery::Totem() {
  // A carrier needs both a way out of the ground and a totem site; either failure fizzles it.
  if (e_.kind == 6 || e_.kind == 7 || e_.kind == 11) {
    if (e_.RiseThroughSolid() && e_.FindTotemSite())
      e_.SetKind(32);
    else
      Fizzle();
    return;
  }
  // Kind 32 grows the totem on each pass for as long as GrowTotem reports success.
  if (e_.kind == 32) {
    if (e_.GrowTotem()) return;
    // A creature or a world object in the way fails the totem as a site that will not take
    // it does (the fizzle's sound once, mana back for a paid cast); what it grew so far
    // falls, so no dead column of its tiles is left standing.
    e_.Fizzle();
    if (e_.state[s::kCounter3] > 0) e_.CollapseTotem();
    End();
    return;
  }
  // Only a finished totem acts. Spell 70 shoots, 69 heals, and 65, 91 and 92 spread an aura.
  if (e_.kind != effect_kind::kAffectsTile) return;
  if (spell_ == 70)
    e_.TotemShoot();
  else if (spell_ == 69)
    e_.TotemHeal();
  else
    e_.TotemAura();
}

void Delivery::FrostBreath() {
  // Only kind 6 starts the breath. Every other kind covers the area in front of it.
  if (e_.kind != 6) {
    e_.AreaInFront();
    return;
  }
  // The companion gets the carrier's points, creature and mode, and is linked back to this effect
  // by its index and flag.
  if (CEffect* breath = e_.owner ? e_.owner->AllocateEffect() : nullptr) {
    CEffectParams block;
    block.SetPoint(w::kSourceX, e_.params[w::kSourceX], e_.params[w::kSourceY], e_.params[w::kSourceZ]);
    block.SetPoint(w::kTargetX, e_.params[w::kTargetX], e_.params[w::kTargetY], e_.params[w::kTargetZ]);
    block[w::kCreature] = e_.params[w::kCreature];
    block[w::kMode] = e_.params[w::kMode];
    block[w::kSpell] = 68;
    block[w::kKindMode] = 2;
    block[w::kCompanion] = e_.index;
    block[w::kCompanionFlag] = 1;
    breath->Activate(84, block);
  }
  // The carrier becomes kind 75 even when no record was free for the breath.
  e_.SetKind(75);
}

void Delivery::Earthquake() {
  if (IsThrownCarrier(e_.kind)) {
    // A thrown carrier resets Speed, Value and Counter3, sets Counter2 to 36, and becomes kind 9,
    // with the second last-position word drawn by RandomRange.
    e_.params[w::kSpeed] = e_.params[w::kValue] = 0;
    e_.state[s::kCounter3] = 0;
    e_.state[s::kCounter2] = 36;
    e_.RiseThroughSolid();
    e_.state[s::kLastPosition] = 0;
    e_.state[s::kLastPosition + 1] = RandomRange(2, 0);
    e_.SetKind(9);
    return;
  }
  // Corner effects are spawned while Value is below Counter2; from then on each pass is a
  // shockwave.
  if (e_.params[w::kValue] < e_.state[s::kCounter2])
    e_.SpawnCornerEffects();
  else
    e_.Shockwave();
}

bool Delivery::Aura(bool levitate, const CCreature& target) {
  std::unique_ptr<CParticle> aura = g_particleFactory->MakeAura(levitate, target.index);
  // A null aura counts as success; only a refusal by the particle manager gives false.
  return !aura || g_particleManager.Add(aura) != 0;
}

void Delivery::SubvertSparks(const CCreature& target, bool taken) {
  // Sparks are drawn only for a creature the local army currently sees.
  const bool seen = g_localArmy >= 0 && g_localArmy < kSightingArmyCount && target.sightingCounters[g_localArmy] != 0;
  if (!seen) return;
  int cx, cy, cz;
  target.CentrePoint(cx, cy, cz);
  if (taken) {
    const int height = target.type->TileHeight, size = target.type->TileSizeXY;
    // For example, height 2 and size 1 give ((2 + 1) * 1 + 1) * 6 = 24 particles, spread through
    // the creature's box.
    const int count = ((height + 1) * size + 1) * 6;
    for (int i = 0; i < count; ++i) {
      // Each coordinate takes its own draw, in x, y, z order, from the view's generator, so battle
      // draws are not touched.
      const int px = target.unitX + LookDraw(size * kUnitsPerTile);
      const int py = target.unitY + LookDraw(size * kUnitsPerTile);
      const int pz = target.unitZ + LookDraw(height * kUnitsPerLevel);
      g_particleManager.Add(g_particleFactory->MakeSubvertParticle(px, py, pz, target.index, 25));
    }
    return;
  }
  // The failure glow sits on the top of the creature's box, within 2 units either way on each
  // axis.
  const int headZ = target.unitZ + target.type->TileHeight * kUnitsPerLevel;
  for (int i = 0; i < g_subvertFailParticleCount; ++i) {
    // One draw a statement: the order of a call's arguments is the compiler's, not ours.
    const int x = cx + LookDraw(5) - 2;
    const int y = cy + LookDraw(5) - 2;
    const int z = headZ + LookDraw(5) - 2;
    g_particleManager.Add(
        g_particleFactory->MakeGlow(x, y, z, g_subvertFailColour[0], g_subvertFailColour[1], g_subvertFailColour[2]));
  }
}

// --- the dispatch ------------------------------------------------------------------------------

void Delivery::Run() {
  // Summoning is chosen by range, before the switch.
  if (spell_ >= 0 && spell_ <= kLastSummonType) {
    Summon();
    return;
  }
  switch (spell_) {
    case 33:
      Trap();
      return;
    case 34:
    case 88:
      Shower();
      return;
    case 38:
      DetectUndead();
      return;
    case 41:
      if (CCreature* t = ArrivedAt(ImpactKind(spell_))) Heal(*t);
      return;
    case 42:
      if (CCreature* t = ArrivedAt(ImpactKind(spell_))) {
        t->SetBloodLust(SpellLastsOn(spell_, t->magicResistance));
        Sound(705);
      }
      return;
    case 43:
      Dispel();
      return;
    case 44:
      // Counter3 is cleared while the earth bind is still in flight. EarthBind sets it to 1 once
      // the bind takes.
      if (IsCarrier(e_.kind)) e_.state[s::kCounter3] = 0;
      if (CCreature* t = ArrivedAt(ImpactKind(spell_))) EarthBind(*t);
      return;
    case 46:
      // Spell 46 turns into kind 67 when it has a target; its effect goes on from there.
      if (e_.params[w::kTarget] != -1)
        e_.SetKind(67);
      else
        Fizzle();
      return;
    case 50:
      if (CCreature* t = ArrivedAt(-1)) {
        // The provoke time is the spell's length against the target's resistance.
        t->provokeTimer = SpellLastsOn(spell_, t->magicResistance);
        Sound(730);
        End();
      }
      return;
    case 52:
      RaiseDead();
      return;
    case 54:
      if (CCreature* t = ArrivedAt(ImpactKind(spell_))) Subvert(*t);
      return;
    case 58:
      FireBall();
      return;
    case 60:
      if (CCreature* t = ArrivedAt(-1)) DrainCreatureMana(*t);
      return;
    case 62:
    case 89:
      BlastAtTrailCell(0, def_.Damage, def_.Duration);
      return;
    case 71:
      Missile();
      return;
    case 72:
      Fire();
      return;
    case 74:
      if (CCreature* t = ArrivedAt(ImpactKind(spell_))) {
        t->SetIronSkin(SpellLastsOn(spell_, t->magicResistance));
        Sound(714);
      }
      return;
    case 76:
      Repel();
      return;
    case 77:
      // Thrown, the spell is a type 2 blast with falloff 5 instead of Duration.
      if (IsThrownCarrier(e_.kind)) {
        BlastAtTrailCell(2, def_.Damage, 5);
        return;
      }
      // The terror shows as the tile overlay opening the column for the spell's time.
      if (e_.cell && !(e_.cell->state & state_bits::kSealed)) {
        g_tileSpans.MarkColumn(e_.cellX, e_.cellY, e_.cellLevel, def_.Duration);
        g_tileSpans.active = 1;
      }
      End();
      return;
    case 79:
      if (e_.params[w::kTarget] == -1) {
        Fizzle();
      } else if (IsCarrier(e_.kind)) {
        e_.SetKind(73);
      } else if (CCreature* t = Living(e_.params[w::kTarget])) {
        if (!t->IsWizard()) t->StartSpellSound();
      } else {
        Fizzle();
      }
      return;
    case 80:
      if (CCreature* t = ArrivedAt(-1)) {
        // Sampled before the overlay, so the aura is added only for a creature that was not
        // already airborne.
        const bool levitating = t->airborne > 0;
        t->ShowSpellOverlay();
        Sound(716);
        if (g_levitateEffect.densityMod > 0 && !levitating) Aura(true, *t);
        End();  // delivered: a carrier that went on would lift its creature every frame
      }
      return;
    case 81:
      if (IsThrownCarrier(e_.kind)) {
        e_.SettleOnGround();
        if (!e_.active) return;
        e_.MoveToFreeCell();
        // The effect rises one level only while there is a level above; it becomes kind 69 either
        // way.
        if (e_.cellLevel + 1 < g_map.levels) {
          e_.UnlinkFromCell(e_.cell);
          ++e_.cellLevel;
          e_.z += kUnitsPerLevel;
          e_.cell = g_map.CellIfInside(e_.cellX, e_.cellY, e_.cellLevel);
          e_.terrainType = &TerrainOf(e_.cell ? e_.cell->terrain : 0);
          e_.LinkToCell(e_.cell);
        }
        e_.SetKind(69);
      } else if (CCreature* t = Living(e_.params[w::kTarget])) {
        // Damage is the strength of the check here. Wizards never explode.
        if (Passes(def_.Damage, t->magicResistance) && !t->IsWizard()) t->Explode(0, 20);
      } else {
        Fizzle();
      }
      return;
    case 78:
      Echo();
      return;
    case 82:
      if (CCreature* t = ArrivedAt(ImpactKind(spell_))) t->SetHaste(SpellLastsOn(spell_, t->magicResistance));
      return;
    case 83:
      MightyBlow();
      return;
    case 84:
      if (CCreature* t = Living(e_.params[w::kTarget])) {
        t->SetSpellState(3, -1);
        End();
      } else {
        Fizzle();
      }
      return;
    case 85:
      if (CCreature* t = ArrivedAt(-1)) {
        t->SetInvisibility(SpellLastsOn(spell_, t->magicResistance));
        Sound(712);
        End();
      }
      return;
    case 86:
      Illusion();
      return;
    case 87:
      // The damage comes from the StartX word. The target word is passed on to SeekNextTarget, and
      // then this effect ends.
      if (CCreature* t = Target()) Hurt(*t, e_.params[w::kStartX]);
      e_.SeekNextTarget(e_.params[w::kTarget]);
      End();
      return;
    case 93:
    case 94:
    case 95:
    case 96:
      CreatureShot();
      return;
    case 97:
    case 101:
      // A shot of spell 97 or 101 does nothing without both shooter and target. Even then it
      // leaves the effect as it is.
      if (Caster() && Target()) Caster()->ResolveMissileHit(e_.params[w::kTarget]);
      return;
    case 98:
      ArcaneBolt();
      return;
    case 99:
      // The sound plays before the target check, so it is heard on both paths.
      Sound(kHitSound);
      if (Target()) {
        CreatureShot();
        return;
      }
      e_.DamageTarget(def_.Damage);
      if (!e_.active) return;
      // Only ground terrain can catch fire. A changed kind means it caught, and the effect lives
      // on as fire.
      if (e_.cell && e_.cell->terrain != 0) {
        const int before = e_.kind;
        MaybeCatchFire();
        if (e_.kind != before) return;
      }
      End();  // a bolt that set nothing alight is spent, not left hitting the wall each frame
      return;
    case 102:
      // A target gets pest flies, and the effect ends. Without one, the shot hits the ground.
      if (CCreature* t = Target()) {
        t->StartPestFlies();
        End();
        return;
      }
      e_.DamageTarget(def_.Damage);
      if (e_.active) e_.SetKind(kMissileImpactKind);
      return;
    case 35:
      Wall();
      return;
    case 65:
    case 69:
    case 70:
    case 91:
    case 92:
      Totem();
      return;
    case 68:
      FrostBreath();
      return;
    case 75:
      Earthquake();
      return;
    default:  // the spells that do nothing on arrival
      return;
  }
}

}  // namespace

// The delivery is noted with the caster and spell words, before anything in the delivery can
// change them.
void CEffect::DeliverSpell() {
  NoteSpellDelivered(params[w::kCreature], params[w::kSpell]);
  Delivery(*this).Run();
}
