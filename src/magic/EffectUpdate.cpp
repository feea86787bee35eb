// One battle frame of an effect: a dispatch on its kind, then the common tail that lets a
// falling effect fall. Each kind combines the motion primitives with its animation and the
// delivery of its spell.
#include <algorithm>

#include "core/Options.h"
#include "core/Random.h"
#include "creatures/Armies.h"
#include "magic/EffectBattle.h"
#include "magic/EffectCommon.h"
#include "magic/EffectManager.h"
#include "magic/EffectRandom.h"
#include "magic/EffectSounds.h"
#include "magic/EffectSpells.h"
#include "magic/EffectWorld.h"
#include "magic/ParticleFactory.h"
#include "magic/ParticleManager.h"
#include "map/Map.h"
#include "map/MapUnits.h"
#include "map/TerrainType.h"

namespace {

namespace w = effect_word;
namespace s = effect_state;
using namespace effect_common;

constexpr int kEnded = 1;  // what CAnimPlayer::Advance answers at the end of a sequence
// The other Advance result the kinds act on, a point inside a sequence where many kinds deliver,
// strike or spawn; any result other than kEnded and kEvent counts as still running.
constexpr int kEvent = 2;
// Bit of the terrain type's typeFlags tested by BurnOut: when it is set, a burnt-out fire leaves
// its cell undamaged.
constexpr uint8_t kTypeFlagIndestructibleByFire = 0x20;
// Index of the last params word; companion lists are clamped to it so their loops never read past
// params.
constexpr int kLastWord = CEffectParams::kWords - 1;
// Colour of kind 2's trail, used in place of the alignment colours that the other travelling kinds
// use.
const int kAmber[3] = {255, 191, 0};

// The eight steps of the kinds that extend in a direction (0 toward -y, then clockwise).
constexpr int kDirectionDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
// For example, direction 3 steps (+1, +1) and direction 6 steps (-1, 0); kind 81 takes its heading
// & 7 to index these tables.
constexpr int kDirectionDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

}  // namespace

// The kind runs first and the tail second; the tail checks active again, so an effect that its
// kind ended this frame does not fall as well.
void CEffect::Update() {
  if (!active) return;
  UpdateKind();
  UpdateTail();
}

// --- the terms of the kinds ------------------------------------------------------------------

void CEffect::Trail(const int colour[3]) {
  // Emits g_spellCastParticlesPerFrame sparks, each placed off the effect's position by
  // CosmeticDraw(3) - 1 on each axis, so the trail adds nothing to the EffectBattleDraw sequence
  // that the outcomes in this file use.
  for (int i = 0; i < g_spellCastParticlesPerFrame; ++i) {
    const int px = x + CosmeticDraw(3) - 1, py = y + CosmeticDraw(3) - 1, pz = z + CosmeticDraw(3) - 1;
    g_particleManager.Add(g_particleFactory->MakeSpellSpark(px, py, pz, colour));
  }
}

void CEffect::TrailByAlignment() {
  // Clamped to 0..2 so the offset 3 * alignment picks one of the first three colour triples; an
  // alignment of 5 becomes 2 and reads from offset 6.
  const int alignment = std::clamp(SpellRecord(params[w::kSpell]).Alignment, 0, 2);
  Trail(&g_spellCastColour[3 * alignment]);
}

void CEffect::Watch(int c) {
  EffectCreature info;
  // The seen flag is 1 only when the index is in range, the world returns the creature and it is
  // seen by the local player; a negative index, as kind 17 passes for an empty cell, clears it.
  state[s::kSeen] = c >= 0 && c < kEffectCreatureCount && g_effectWorld->GetCreature(c, info) && info.seenByLocal;
}

// Answers false and leaves the effect alone while the creature exists with nonzero health;
// otherwise it deactivates the effect and answers true, so the caller must return at once.
bool CEffect::EndUnlessAlive(int c) {
  EffectCreature info;
  if (c >= 0 && c < kEffectCreatureCount && g_effectWorld->GetCreature(c, info) && info.health != 0) return false;
  Deactivate();
  return true;
}

void CEffect::StartCopy(int newKind) {
  // The new effect starts with a copy of this effect's params; without an owner, or when no slot
  // is free, nothing is started and the caller is not told.
  if (CEffect* next = owner ? owner->AllocateEffect() : nullptr) next->Activate(newKind, params);
}

// Advances; a sequence that ended starts again. Answers the last result.
int CEffect::LoopAnimation() {
  int result = animPlayer.Advance();
  // A sequence that ends at once would restart forever: once is enough.
  for (int guard = 0; result == kEnded && guard < 2; ++guard) {
    // When Restart fails, the kEnded result is kept and returned, so callers that end on kEnded
    // still end.
    if (!animPlayer.Restart()) break;
    result = animPlayer.Advance();
  }
  return result;
}

// A companion named by index ends, by its kind when asked; only while it is active.
void CEffect::EndCompanion(int effect, bool byKind) {
  // The index is resolved through the owner; without an owner there is no companion and nothing
  // happens.
  CEffect* other = owner ? owner->At(effect) : nullptr;
  // Skipping itself means an effect can never end its own kind through its companion list.
  if (!other || other == this || !other->active) return;
  if (!byKind) {
    other->Deactivate();
    return;
  }
  // A trap moves to its ending kind, and the fire kinds and kinds 40 and 58 only set loopBreak, so
  // they finish their current loop; kind 39 also moves to the creature in this caller's kCreature
  // word; any other kind ends at once.
  switch (other->kind) {
    case effect_kind::kTrap:
      other->SetKind(effect_kind::kTrapEnding);
      break;
    case 39:
      other->FollowCreature(params[w::kCreature]);
      other->animPlayer.loopBreak = 1;
      break;
    case effect_kind::kFire:
    case 40:
    case 58:
      other->animPlayer.loopBreak = 1;
      break;
    default:
      other->Deactivate();
      break;
  }
}

// --- the kinds with more to them -------------------------------------------------------------

void CEffect::UpdateRicochet() {
  const int result = Travel(1);
  // Post-decrement: before holds the count from before this frame, and the effect ends once it was
  // below 2; for example, a counter of 1 gives before 1 and ends.
  const int before = state[s::kCounter]--;
  // A blocked ricochet stays active: it drops its creature word and bounces through Ricochet(1).
  if (result == kMotionBlocked) {
    params[w::kCreature] = -1;
    Ricochet(1);
    return;
  }
  // Health is read before and after the damage and the difference becomes the blood amount, so 40
  // falling to 25 emits 15; the effect stays active, and the target becomes its creature word.
  if (result == kMotionHitCreature) {
    EffectCreature hit, after;
    const int c = CreatureOfWord(w::kTarget);
    if (c < 0 || !g_effectWorld->GetCreature(c, hit)) return;
    DamageTarget(SpellRecord(params[w::kSpell]).Damage);
    g_effectWorld->SetLastAttacker(c, params[w::kStartY] + 1, 100);
    params[w::kCreature] = params[w::kTarget];
    if (g_effectWorld->GetCreature(c, after) && after.health < hit.health && after.seenByLocal)
      g_effectWorld->EmitBlood(c, hit.health - after.health);
    return;
  }
  // A result of out of range falls through to the animation step without a trail.
  if (result == kMotionLeftMap || before < 2) {
    Deactivate();
    return;
  }
  if (result == kMotionGoing) TrailByAlignment();
  LoopAnimation();
  // Only for spell 73 does the looping sound's position follow the effect's cell.
  if (params[w::kSpell] == 73) g_effectSounds->UpdateLoopPosition(sound, cellX, cellY);
}

void CEffect::UpdateThrown() {
  const int spell = params[w::kSpell];
  const int result = StepBallistic();
  // For these spells the animation is started afresh each frame at entry->animation + 16 * value +
  // view heading; for example, value 1 with heading 3 selects entry + 19.
  if (spell == 93 || spell == 95 || spell == 98) {
    const EffectAniEntry* entry = owner ? owner->AniEntry(GetAniIndex()) : nullptr;
    if (entry) animPlayer.Start(entry->animation + 16 * params[w::kValue] + state[s::kViewHeading], 0);
  }
  // Leaving the map or running out of range ends the missile without delivering its spell.
  if (result == kMotionLeftMap || result == kMotionOutOfRange) {
    Deactivate();
    return;
  }
  // DeliverSpell may deactivate the effect, which is why active is checked before anything more is
  // spawned.
  if (result == kMotionHitCreature || result == kMotionBlocked) DeliverSpell();
  if (!active) return;
  if (spell == 93 || spell == 94 || spell == 96 || spell == 98 || spell == 102) {
    // A small flash where the missile was a moment ago.
    CEffectParams flash;
    // The flash is a kind 19 effect placed at the position stored in state kLastPosition, carrying
    // only the creature and spell words of this missile.
    flash.SetPoint(w::kSourceX, state[s::kLastPosition], state[s::kLastPosition + 1], state[s::kLastPosition + 2]);
    flash[w::kCreature] = params[w::kCreature];
    flash[w::kSpell] = spell;
    if (CEffect* next = owner ? owner->AllocateEffect() : nullptr) next->Activate(19, flash);
  }
  LoopAnimation();
}

void CEffect::BurnOut() {
  // Clears kField10 on the burnt cell and, when this terrain is full height and a level exists
  // above, also on the cell above unless that cell is itself full height.
  if (cell) {
    cell->state &= static_cast<uint16_t>(~state_bits::kField10);
    if (IsFullHeight(*terrainType) && cellLevel + 1 < g_map.levels) {
      CMapCell& above = g_map.CellAt(cellX, cellY, cellLevel + 1);
      if (!IsFullHeight(TerrainOf(above))) above.state &= static_cast<uint16_t>(~state_bits::kField10);
    }
    // The cell takes 255 damage only when its type lacks the indestructible flag, the fire's
    // counter is below 1 and the cell still has terrain.
    if (!(terrainType->typeFlags & kTypeFlagIndestructibleByFire) && state[s::kCounter] < 1 && cell->terrain != 0)
      cell->Damage(255);
  }
  if (active) Deactivate();
}

void CEffect::UpdateFire() {
  const CSpellDefinition& spell = SpellRecord(params[w::kSpell]);
  // Roll 0..98; the fire starts finishing when roll + 1 < Duration, so a Duration of 10 ends the
  // loop on 9 of the 99 rolls; it also finishes when the counter was at 0 before this frame.
  const int roll = EffectBattleDraw(__LINE__) % 99;
  const int burnt = state[s::kCounter]--;
  if (burnt == 0 || roll + 1 < spell.Duration) {
    animPlayer.loopBreak = 1;
  } else {
    // After each reset to SpellStrength, the next spread comes SpellStrength + 1 frames later: a
    // strength of 3 counts 3, 2, 1, 0 and spreads again on every fourth frame.
    if (state[s::kCounter2]-- <= 0) {
      state[s::kCounter2] = spell.SpellStrength;
      TrySpread();
    }
    // Counter3 keeps falling below zero, so once it reaches zero the spell is delivered on every
    // frame that the fire keeps burning.
    if (state[s::kCounter3]-- <= 0) DeliverSpell();
    if (!active) return;
  }
  const int result = animPlayer.Advance();
  if (result == kEnded) {
    BurnOut();
  } else if (result == kEvent) {
    // At an event the animation skips 1..19 extra frames, so fires that were started together
    // drift out of step.
    const int more = 1 + EffectBattleDraw(__LINE__) % 19;
    for (int i = 0; i < more; ++i) animPlayer.Advance();
  }
}

int CEffect::TrySpread() {
  // Answers the terrain of the cell it examined, or 0 when it found none; only a successful
  // ignition roll starts a new fire.
  if (!cell || !g_map.cells) return 0;
  if (cellLevel + 1 < g_map.levels) {
    const CMapCell& above = g_map.CellAt(cellX, cellY, cellLevel + 1);
    // An unmarked cell above with terrain is answered straight away, and no fire starts on this
    // call.
    if (above.terrain != 0 && !(above.state & state_bits::kField10)) return above.terrain;
  }
  // The four side neighbours, in the table's order.
  constexpr int kSides[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
  // One of the four sides is drawn at random, and its coordinates are passed through WrapInto
  // against the map's width and height.
  const int side = EffectBattleDraw(__LINE__) % 4;
  const int nx = WrapInto(cellX + kSides[side][0], g_map.width), ny = WrapInto(cellY + kSides[side][1], g_map.height);
  // Tries the same level, then one and two levels below; the first of these cells with terrain and
  // no kField10 mark decides the outcome, and its terrain is answered whether or not it catches.
  for (int dz = 0; dz >= -2; --dz) {
    const int level = cellLevel + dz;
    if (level < 0 || level >= g_map.levels) continue;
    const CMapCell& next = g_map.CellAt(nx, ny, level);
    if (next.terrain == 0 || (next.state & state_bits::kField10)) continue;
    // Roll 1..99 is compared with the terrain's ignition value, so an ignition of 30 catches on
    // rolls 1..29, that is 29 of 99.
    const int roll = EffectBattleDraw(__LINE__) % 99 + 1;
    if (roll < TerrainOf(next).ignition) {
      CEffectParams copy = params;
      // The new fire takes a copy of these params with its source moved to the neighbour cell, 16
      // units into the tile on each side.
      copy.SetPoint(w::kSourceX, nx * kUnitsPerTile + 16, ny * kUnitsPerTile + 16, level * kUnitsPerLevel);
      if (CEffect* fire = owner ? owner->AllocateEffect() : nullptr) fire->Activate(effect_kind::kFire, copy);
    }
    return next.terrain;
  }
  return 0;
}

void CEffect::UpdateCountdown() {
  // A counter of -1 is never decremented, so such an effect never reaches zero and traps its cell
  // on every frame.
  if (state[s::kCounter] != -1) {
    --state[s::kCounter];
    g_effectBattle->SetCountdown(state[s::kCounter]);
  }
  if (state[s::kCounter] != 0) {
    TrapOnCell();
    return;
  }
  g_effectSounds->PlayAt(1042, cellX, cellY, nullptr, 0);
  if (cell) g_map.FinishCellAnimation(cell);
  // Another army's way out closing behind it is no defeat of this machine's player.
  const int army = state[s::kArmy];
  // An army index that is out of range is treated like the local army, and the defeat message is
  // shown.
  if (army < 0 || army >= kArmyCount || army == g_localArmy) g_effectBattle->EndWithDefeatMessage(2);
  const int beacon = params[w::kStartY];
  const CEffect* companion = owner ? owner->At(beacon) : nullptr;
  // The beacon's index is kept in the kStartY word, and the beacon is ended only when the
  // companion flag is 1 and that effect is of kind 78.
  if (params[w::kCompanionFlag] == 1 && companion && companion->kind == 78) EndCompanion(beacon, true);
  g_effectBattle->RemoveScannerMarker(cellX, cellY, cellLevel);
  Deactivate();  // its looping sound stops with it
}

// A portal's closing decides the battle, so nothing that befalls its ground may take it away:
// when its cell falls (a collapse switches the cell's effects to falling) it goes down with it,
// past any creature in its way, and counts on where it comes to rest, on the ground below or at
// the bottom of the map.
void CEffect::FallAsPortal() {
  const int result = Fall();
  // While it is still going, or passing a creature, it keeps falling on the next frame; any other
  // result ends the fall.
  if (result == kMotionGoing || result == kMotionHitCreature) return;
  // A rest point below the map is clamped to level 0 in both z and the source-z word, so the
  // portal keeps a valid place.
  if (z < 0) z = params[w::kSourceZ] = 0;
  state[s::kMotionMode] = state[s::kMotionCounter] = 0;
}

// --- the dispatch ------------------------------------------------------------------------------

void CEffect::UpdateKind() {
  const int spell = params[w::kSpell];
  const CSpellDefinition& def = SpellRecord(spell);
  switch (kind) {
    case 0:
    case 1:
    case 2: {
      // Any result other than going, leaving the map or out of range delivers the spell.
      const int result = Travel(1);
      if (result == kMotionLeftMap || result == kMotionOutOfRange) {
        Deactivate();
        break;
      }
      if (result == kMotionGoing) {
        if (kind == 2)
          Trail(kAmber);
        else
          TrailByAlignment();
      } else {
        DeliverSpell();
      }
      // Kind 2 starts a kind 19 copy every frame, even on the frame that DeliverSpell ended it.
      if (kind == 2) StartCopy(19);
      if (active) LoopAnimation();
      break;
    }
    case 3:
      UpdateRicochet();
      break;
    case 4:
    case 5:
      UpdateThrown();
      break;
    case 6:
    case 7: {
      // Kinds 6 and 7 differ only in their motion; leaving the map or going out of range ends them
      // without delivery.
      const int result = kind == 6 ? StepBallistic() : Travel(1);
      if (result == kMotionHitCreature || result == kMotionBlocked) {
        DeliverSpell();
      } else if (result == kMotionGoing) {
        TrailByAlignment();
        LoopAnimation();
      } else {
        Deactivate();
      }
      break;
    }
    case 8:
      // Kind 8 delivers at the end of its animation and never deactivates itself here.
      if (animPlayer.Advance() == kEnded) DeliverSpell();
      break;
    case 9: {
      // Clamped so that kCompanion + counter3 never passes kLastWord.
      const int companions = std::clamp(params[w::kCompanionFlag], 0, kLastWord - w::kCompanion);
      // With a counter of 3 and two companions: it delivers on three frames, ends one companion on
      // each of the next two frames, and on the sixth frame removes itself from the kListSpell75
      // list and ends.
      if (state[s::kCounter] >= 1) {
        DeliverSpell();
        if (state[s::kCounter]-- == 1) state[s::kCounter3] = 0;
        g_effectSounds->UpdateLoopPosition(sound, cellX, cellY);
        break;
      }
      if (spell == 75) WobbleLinked();
      if (state[s::kCounter3] < companions) {
        EndCompanion(params[w::kCompanion + state[s::kCounter3]], false);
        ++state[s::kCounter3];
      } else {
        if (owner) owner->Remove(kListSpell75, index);
        Deactivate();
      }
      break;
    }
    case 10:
      // When the counter was 1 before this frame, loopBreak lets the animation run to its end, and
      // the effect then ends on kEnded.
      if (state[s::kCounter]-- == 1) animPlayer.loopBreak = 1;
      if (animPlayer.Advance() == kEnded) Deactivate();
      break;
    case 11:
    case 32:
    case effect_kind::kAffectsTile:
      DeliverSpell();
      break;
    case 12:
      if (animPlayer.Advance() == kEnded) {
        // The damage comes from the spell's Damage field and is skipped for an empty cell.
        if (cell && cell->terrain != 0) cell->Damage(def.Damage);
        Deactivate();
      }
      break;
    case 13:
    case 19:
    case 20:
    case 40:
    case 47:
    case 53:
    case 58:
    case 59:
    case 63:
    case 78:
    case 87:
      if (animPlayer.Advance() == kEnded) Deactivate();
      break;
    case effect_kind::kFire:
      UpdateFire();
      break;
    case 17: {
      // When the cell's occupant is no longer the effect's creature the loop is allowed to finish;
      // g_noLightSources forces the effect to count as seen.
      const int standing = cell && cell->occupant != kNoLink ? cell->occupant : -1;
      if (standing != params[w::kCreature]) animPlayer.loopBreak = 1;
      Watch(standing);
      if (g_noLightSources) state[s::kSeen] = 1;
      if (animPlayer.Advance() == kEnded)
        Deactivate();
      else
        g_effectSounds->UpdateLoopPosition(sound, cellX, cellY);
      break;
    }
    case 18: {
      const int result = animPlayer.Advance();
      if (result == kEnded) {
        Deactivate();
      } else if (result == kEvent) {
        g_effectSounds->PlayAt(34, cellX, cellY, nullptr, 0);
        DeliverSpell();
      }
      break;
    }
    case 21:
    case 48: {
      // While the timer is nonzero, kinds 21 and 48 deliver on every frame only when counter3 is
      // 0; a timer that reached zero without firing keeps falling below zero and stays in this
      // branch.
      const int before = state[s::kCounter]--;
      if (before != 0) {
        if (state[s::kCounter3] == 0) DeliverSpell();
        break;
      }
      // Kind 21 fires while counter3 is at least 1 and kind 48 while it is at least 0; for
      // example, kind 21 with counter3 2 fires twice and then delivers on every frame.
      if (kind == 21 ? state[s::kCounter3] < 1 : state[s::kCounter3] < 0) {
        if (state[s::kCounter3] == 0) DeliverSpell();
        break;
      }
      if (kind == 21) {
        StartBolt();
      } else {
        EffectCreature target;
        if (creature >= 0 && g_effectWorld->GetCreature(creature, target) && target.seenByLocal)
          StartBeam(0, 3, 0, 0, 4, 32);
      }
      state[s::kCounter] = SpellRecord(72).Duration;
      --state[s::kCounter3];
      break;
    }
    case 22: {
      const int result = animPlayer.Advance();
      if (result == kEnded)
        Deactivate();
      else if (result == kEvent)
        RandomStrike();
      break;
    }
    case 24:
      // The counter cycles 3, 2, 1, so SettleWall runs on every third frame; the effect ends once
      // counter3 reads 0.
      if (state[s::kCounter]-- < 2) {
        state[s::kCounter] = 3;
        SettleWall(0);
      }
      if (state[s::kCounter3] == 0) Deactivate();
      break;
    case 25:
      if (animPlayer.Advance() == kEnded) SetKind(effect_kind::kTrap);
      break;
    case effect_kind::kTrap:
      // While its life counter lasts the trap loops its animation by Restart, starts an entry 43
      // with a draw of 0..2 at each event and traps whoever occupies its cell.
      if (state[s::kCounter]-- > 0) {
        const int result = animPlayer.Advance();
        if (result == kEnded)
          animPlayer.Restart();
        else if (result == kEvent)
          StartEntry(43, EffectBattleDraw(__LINE__) % 3);
        // Once counter2 drops below 1 it stays there, so the spell is then delivered on every
        // frame.
        if (--state[s::kCounter2] < 1) DeliverSpell();
        if (active && cell && cell->occupant != kNoLink) g_effectWorld->Trap(cell->occupant);
      } else {
        SetKind(effect_kind::kTrapEnding);
        state[s::kCounter] = 999;
      }
      break;
    case effect_kind::kTrapEnding:
      if (animPlayer.Advance() != kEnded) break;
      // Mode 2 walks the words from kCompanion to kCompanion + count inclusive, clamped at
      // kLastWord, and ends each linked trap of kind 25, kTrap or kTrapEnding.
      if (params[w::kKindMode] == 2) {
        const int last = std::min(w::kCompanion + std::max(params[w::kCompanionCount], 0), kLastWord);
        for (int word = w::kCompanion; word <= last; ++word) {
          CEffect* other = owner ? owner->At(params[word]) : nullptr;
          if (!other || other == this || !other->active) continue;
          if (other->kind != 25 && other->kind != effect_kind::kTrap && other->kind != effect_kind::kTrapEnding)
            continue;
          // Mode 1 keeps each linked trap from walking the list again when it ends in turn.
          other->params[w::kKindMode] = 1;
          if (other->cell) other->cell->state &= static_cast<uint16_t>(~state_bits::kField20);
          other->SetKind(effect_kind::kTrapEnding);
          other->state[s::kCounter] = 999;
        }
      }
      if (cell) cell->state &= static_cast<uint16_t>(~state_bits::kField20);
      Deactivate();
      break;
    case 28:
    case 29:
    case 38:
    case 39:
    case 55:
      UpdateFollower();
      break;
    case 30:
      if (--state[s::kCounter] < 1) DeliverSpell();
      break;
    case 31:
      DeliverSpell();
      // Kind 31 delivers on every frame; once its counter was at or below 0 it leaves the spell 88
      // list or the spell 34 list and ends.
      if (state[s::kCounter]-- <= 0) {
        if (owner) owner->Remove(spell == 88 ? kListSpell88 : kListSpell34, index);
        if (active) Deactivate();
      }
      break;
    case 34:
      // Kind 34 lasts a single frame: it aims at the target word's creature, draws a beam,
      // delivers and ends.
      creature = CreatureOfWord(w::kTarget);
      StartBeam(params[w::kValue], 0, 0, 0, 0, 0);
      DeliverSpell();
      if (active) Deactivate();
      break;
    case 35: {
      const int result = Travel(1);
      if (result == kMotionBlocked) {
        // When blocked it becomes 37 if bit 1 of the terrain's typeFlags is set, and 36 otherwise;
        // out of range falls to the animation branch.
        SetKind(terrainType->typeFlags & 1 ? 37 : 36);
      } else if (result == kMotionLeftMap) {
        Deactivate();
      } else if (result == kMotionHitCreature) {
        DamageTarget(def.Damage);
        SetKind(36);
        // The attacker recorded is the creature word + 1, and only when both the creature and
        // target words are non-negative.
        if (params[w::kCreature] >= 0 && params[w::kTarget] >= 0)
          g_effectWorld->SetLastAttacker(params[w::kTarget], params[w::kCreature] + 1, 100);
      } else {
        LoopAnimation();
      }
      break;
    }
    case 36:
    case 37:
    case effect_kind::kDigit:
    case effect_kind::kShortLived:
      if (animPlayer.Advance() == kEnded) Deactivate();
      break;
    case 42:
      UpdateHealingBeam();
      break;
    case 43:
    case 70:
    case 75:
      LoopAnimation();
      break;
    case 44:
      // Kind 44 is a delay that becomes a blast, kind 45, once its counter falls below 1.
      if (--state[s::kCounter] < 1) SetKind(45);
      break;
    case 45:
      UpdateBlast();
      break;
    case 46: {
      StartBeam(2, 3, 0, 0, 4, 32);
      const int target = CreatureOfWord(w::kTarget);
      if (target >= 0) {
        // Kind 46 lasts a single frame and deals the Damage of spell 70's record, not its own
        // spell's.
        g_effectWorld->TakeDamage(target, SpellRecord(70).Damage, state[s::kArmy], state[s::kItem0], state[s::kItem1]);
        g_effectWorld->MarkBeamed(target);
      }
      Deactivate();
      break;
    }
    case 51:
    case effect_kind::kCreatureEcho:
      FollowCreatureAt(params[w::kCreature], 0);
      // The kind 52 branch keeps picking a strike target and loops; kind 51 fires at its events
      // and changes kind at its end.
      if (kind == 52) {
        ChooseStrikeTarget();
        Watch(params[w::kCreature]);
        LoopAnimation();
        break;
      }
      switch (animPlayer.Advance()) {
        case kEvent:
          FireIfClear();
          break;
        case kEnded:
          SetKind(effect_kind::kCreatureEcho);
          break;
      }
      break;
    case 54:
      if (animPlayer.Advance() == kEnded) {
        // Words 13 to 16 are handed over as the object's data, the same four words that the other
        // object-creating kinds pass.
        const int32_t words[4] = {params[13], params[14], params[15], params[16]};
        g_effectWorld->CreateObject(spell, cellX, cellY, cellLevel, words);
        Deactivate();
      }
      break;
    case 56:
      // The counter counts down from spell 35's Duration, so a Duration of 5 delivers on every
      // fifth frame.
      if (state[s::kCounter]-- < 2) {
        DeliverSpell();
        state[s::kCounter] = SpellRecord(35).Duration;
      }
      break;
    case 57:
      UpdateThrownObject();
      break;
    case 60:
      LoopAnimation();
      // Kind 60 lives only while its cell holds an object whose kind is non-negative and not 50.
      if (!cell || g_effectWorld->CellObjectKind(cellX, cellY, cellLevel) < 0 ||
          g_effectWorld->CellObjectKind(cellX, cellY, cellLevel) == 50)
        Deactivate();
      break;
    case 62:
    case 65:
      UpdateCountdown();
      break;
    case 66:
    case 72:
    case 73:
    case 74:
    case 76:
    case 77:
    case 80:
      UpdateAttached();
      break;
    case 67:
    case 68:
      UpdateHold();
      break;
    case 69: {
      const int result = animPlayer.Advance();
      if (result == kEnded)
        Deactivate();
      else if (result == kEvent)
        ShootHostiles();
      break;
    }
    case 71: {
      const int result = StepBallistic();
      if (result != kMotionGoing) {
        Deactivate();
        break;
      }
      // Kind 71 takes its trail colour from its value word, clamped to 0..2, and ends on any
      // result other than going.
      const int look = std::clamp(params[w::kValue], 0, 2);
      Trail(&g_spellCastColour[3 * look]);
      LoopAnimation();
      break;
    }
    case 79: {
      const int result = Travel(1);
      // Kind 79 leaves a kind 19 copy behind on each frame that it moves or hits a creature, and
      // ends on any other result.
      if (result == kMotionHitCreature || result == kMotionGoing)
        StartCopy(19);
      else
        Deactivate();
      break;
    }
    case 81: {
      const int result = animPlayer.Advance();
      if (result == kEnded) {
        Deactivate();
      } else if (result == kEvent) {
        // For example, heading 2 with a Duration of 4 sets the target at sourceX + 4 *
        // kUnitsPerTile with y unchanged; these params stay altered on this effect and are copied
        // into the kind 79 it starts before delivering.
        const int d = state[s::kHeading] & 7, reach = def.Duration * kUnitsPerTile;
        params.SetPoint(w::kTargetX, params[w::kSourceX] + kDirectionDx[d] * reach,
                        params[w::kSourceY] + kDirectionDy[d] * reach, params[w::kSourceZ]);
        params[w::kSpeed] = 25;
        StartCopy(79);
        DeliverSpell();
      }
      break;
    }
    case 84: {
      const int result = animPlayer.Advance();
      if (result == kEvent) {
        // At its event kind 84 ends its first companion outright, sets both the source and target
        // heights to its current z, and starts a kind 81 with these params.
        EndCompanion(params[w::kCompanion], false);
        params[w::kSourceZ] = params[w::kTargetZ] = z;
        StartCopy(81);
      } else if (result == kEnded) {
        Deactivate();
      }
      break;
    }
    case 88:
      // Kind 88 ends at its first event rather than at the end of its sequence.
      FollowCreatureTop(params[w::kCreature]);
      if (animPlayer.Advance() == kEvent) Deactivate();
      break;
    default:  // 15, 16, 23, 41, 49, 50, 61, 64, 83, 86 and kinds past the catalogue: only the tail
      break;
  }
}

// Kinds 28, 29, 38, 39 and 55 ride on the top of their creature while it lives.
void CEffect::UpdateFollower() {
  const int owner6 = params[w::kCreature];
  // Every follower ends as soon as its creature is missing or has no health left.
  if (EndUnlessAlive(owner6)) return;
  FollowCreatureTop(owner6);
  Watch(owner6);
  const int result = animPlayer.Advance();
  switch (kind) {
    case 28:
      if (result == kEnded) Deactivate();
      break;
    case 29:
      if (result != kEnded) break;
      g_effectWorld->GiveCellObject(owner6, cellX, cellY, cellLevel);
      Deactivate();
      break;
    case 38:
      if (result == kEnded) {
        Deactivate();
      } else if (result == kEvent) {
        EffectCreature info;
        // The health change comes from the kSpeed word; which of the two sounds plays depends on
        // whether the spell is 4.
        g_effectWorld->AdjustHealth(owner6, params[w::kSpeed], state[s::kArmy], state[s::kItem0], state[s::kItem1]);
        if (g_effectWorld->GetCreature(owner6, info))
          g_effectSounds->PlayAt(params[w::kSpell] == 4 ? 1028 : 1027, info.cellX, info.cellY, nullptr, 0);
      }
      break;
    case 39:
      if (result == kEvent) {
        // Kind 39 sends a kind 55 carrier whose value word holds this effect's index; when no slot
        // is free it breaks its loop instead.
        CEffect* next = owner ? owner->AllocateEffect() : nullptr;
        if (!next) {
          animPlayer.loopBreak = 1;
        } else {
          CEffectParams copy = params;
          copy[w::kValue] = index;
          next->Activate(55, copy);
        }
      } else if (result == kEnded) {
        // The item lands by the creature its companion carried it to (the wizard, or the
        // creature a script's give named), or by its own creature when it flew nowhere; landing
        // by the carrier again would send it off once more, round and round.
        const int receiver = creature >= 0 ? creature : owner6;
        // The object goes to a free cell found near the receiver; when no cell is found no object
        // is made, but the effect still ends.
        int fx = 0, fy = 0, fl = 0;
        EffectCreature info;
        if (g_effectWorld->FindFreeCellNearby(receiver, fx, fy, fl)) {
          const int32_t words[4] = {params[13], params[14], params[15], params[16]};
          g_effectWorld->CreateObject(params[w::kSpell], fx, fy, fl, words);
          // What one creature sends another is the receiver's whoever plays it: the carrier
          // took it up by the rules that apply to its side, and a computer's wizard handed a
          // key must not leave it at its feet.
          if (g_effectWorld->GetCreature(receiver, info) && info.cellX == fx && info.cellY == fy && info.level == fl) {
            if (receiver != owner6)
              g_effectWorld->HandCellObject(receiver, fx, fy, fl);
            else
              g_effectWorld->GiveCellObject(receiver, fx, fy, fl);
          }
        }
        Deactivate();
      }
      break;
    case 55:
      if (result == kEnded) {
        // The carrier writes its creature into kind 39 and ends it by kind, which makes kind 39
        // follow this carrier's kCreature word and finish its loop, so kind 39's end finds
        // creature set.
        CEffect* other = owner ? owner->At(params[w::kValue]) : nullptr;
        if (other && other != this && other->active) {
          other->creature = creature;  // the creature it reached
          EndCompanion(params[w::kValue], true);
        }
        Deactivate();
      } else if (result == kEvent) {
        // The carrier flies to the target word's creature, or to its own creature's army wizard
        // when the target is its own creature; with no wizard it ends.
        if (params[w::kTarget] != owner6) {
          FollowCreature(params[w::kTarget]);
          creature = CreatureOfWord(w::kTarget);
        } else {
          EffectCreature info;
          const int wizard = g_effectWorld->GetCreature(owner6, info) ? g_effectWorld->WizardOf(info.army) : -1;
          if (wizard < 0) {
            Deactivate();
          } else {
            FollowCreature(wizard);
            creature = wizard;
          }
        }
      }
      break;
  }
}

void CEffect::UpdateHealingBeam() {
  // Lasts a single frame: it draws the beam, heals the target by the spell's Damage and then ends.
  StartBeam(3, 3, 0, 0, 4, 32);
  const int target = CreatureOfWord(w::kTarget);
  EffectCreature info;
  if (target >= 0 && g_effectWorld->GetCreature(target, info)) {
    g_effectWorld->AdjustHealth(target, SpellRecord(params[w::kSpell]).Damage, state[s::kArmy], state[s::kItem0],
                                state[s::kItem1]);
    SpawnCreatureParticles(target);
    if (info.pestered) {
      // For example, strength 30 and resistance 70 give a chance of 30, so the flies stop on rolls
      // 31..99; a zero sum avoids the division, and 64-bit values keep the product from
      // overflowing.
      const int roll = EffectBattleDraw(__LINE__) % 100;
      const int64_t strength = SpellRecord(65).SpellStrength;
      const int64_t sum = info.pestResistance + strength;
      const int64_t chance = sum == 0 ? 0 : strength * 100 / sum;
      if (chance < roll) g_effectWorld->StopPestFlies(target);
    }
  }
  Deactivate();
}

// A blast's hit on its cell (kind 45 by its blast type in word 14).
void CEffect::UpdateBlast() {
  if (animPlayer.Advance() != kEnded) return;
  // Type 1 becomes a fire and type 2 delivers its spell; any other type deals the amount in the
  // kStartX word to the cell and to one creature.
  switch (params[w::kStartY]) {
    case 1:
      SetKind(effect_kind::kFire);
      return;
    case 2:
      DeliverSpell();
      return;
    default:
      break;
  }
  const int amount = params[w::kStartX];
  if (cell && cell->terrain != 0) cell->Damage(amount);
  // The first creature around whose body centre lies in this cell.
  Gathered around;
  GatherCreatures(around);
  for (int i = 0; i < around.count; ++i) {
    EffectCreature info;
    const int c = around.creatures[i];
    if (!g_effectWorld->GetCreature(c, info)) continue;
    // The creature's centre is converted to a tile by >> 5 and to a level by >> 4; for example, x
    // 100 with halfWidth 12 gives 112 >> 5 = 3.
    const int cx = WrapInto(info.x + info.halfWidth, g_map.width * kUnitsPerTile) >> 5;
    const int cy = WrapInto(info.y + info.halfWidth, g_map.height * kUnitsPerTile) >> 5;
    if (cx != cellX || cy != cellY || (info.z + info.heightOffset) >> 4 != cellLevel) continue;
    g_effectWorld->TakeDamage(c, amount, state[s::kArmy], state[s::kItem0], state[s::kItem1]);
    if (params[w::kCreature] >= 0) g_effectWorld->SetLastAttacker(c, params[w::kCreature] + 1, 100);
    // Only the first creature whose centre matches takes damage.
    break;
  }
  if (cell && (cell->state & state_bits::kField20) && !(cell->state & state_bits::kField10) && owner) {
    // For example, a trap counter of 30 hit for 25 drops to 5 and then to -5, so the trap switches
    // to its ending kind on its next update; above 10 it only restarts its animation.
    CEffect* first = owner->At(cell->effect);
    if (first && first->active && first->kind == effect_kind::kTrap) {
      first->state[s::kCounter] -= amount;
      if (first->state[s::kCounter] <= 10)
        first->state[s::kCounter] -= 10;
      else
        first->RestartKind26Anim(0);
    }
  }
  if (active) Deactivate();
}

void CEffect::UpdateThrownObject() {
  const int result = Travel(1);
  const int32_t words[4] = {params[13], params[14], params[15], params[16]};
  switch (result) {
    case kMotionHitCreature: {
      // A hit deals ArtifactValue(10, 1) and drops object 10 at the target's cell; the object is
      // lost when the target cannot be read.
      DamageTarget(g_effectWorld->ArtifactValue(10, 1));
      EffectCreature info;
      if (g_effectWorld->GetCreature(params[w::kTarget], info))
        g_effectWorld->CreateObject(10, info.cellX, info.cellY, info.level, words);
      Deactivate();
      break;
    }
    case kMotionBlocked:
    case kMotionOutOfRange:
      // It lands once: the object lies where it came down and the throw is over.
      SettleOnGround();
      if (!active) break;
      g_effectWorld->CreateObject(10, cellX, cellY, cellLevel, words);
      Deactivate();
      break;
    case kMotionLeftMap:
      Deactivate();
      break;
    default:
      LoopAnimation();
      break;
  }
}

// Kinds 66, 72-74, 76, 77 and 80 sit on their target creature.
void CEffect::UpdateAttached() {
  const int target = params[w::kTarget];
  FollowCreatureAt(target, 0);
  Watch(target);
  // Kind 74, once its bind is marked in counter3, finishes its loop when the target is gone, has
  // no health or has no condition of this kind left.
  if (kind == 74 && state[s::kCounter3]) {
    EffectCreature info;
    const bool gone = !g_effectWorld->GetCreature(target, info) || info.health == 0 ||
                      g_effectWorld->ConditionCount(target, kind) < 1;
    if (gone) animPlayer.loopBreak = 1;
  }
  const int result = animPlayer.Advance();
  if (kind == 74 || kind == 80) {
    // The bind is laid at its loop's first event (its delivery marks state 14); the later
    // rounds only keep the effect on the creature until the bind runs out. Laid again at each
    // round, it would be wound back to its whole time every round and never run out.
    const bool delivered = kind == 74 && state[s::kCounter3];
    if (result == kEvent && !delivered) DeliverSpell();
    if (result == kEnded && active) Deactivate();
    return;
  }
  // The other attached kinds deliver once, at the end of their animation.
  if (result == kEnded) {
    DeliverSpell();
    if (active) Deactivate();
  }
}

void CEffect::UpdateHold() {
  const int target = params[w::kTarget];
  // Kind 68 sits 2 below the point where kind 67 sits; kind 67 starts a 68 at each event, and 68
  // holds a living target at its events.
  FollowCreatureAt(target, kind == 68 ? -2 : 0);
  const int result = animPlayer.Advance();
  if (result == kEnded) {
    Deactivate();
    return;
  }
  if (result != kEvent) return;
  if (kind == 67) {
    StartCopy(68);
    return;
  }
  EffectCreature info;
  if (target >= 0 && g_effectWorld->GetCreature(target, info) && info.health != 0) {
    // The hold lasts as long as SpellLastsOn computes from the spell and the target's magic
    // resistance.
    g_effectWorld->Immobilise(target, SpellLastsOn(params[w::kSpell], info.magicResistance), 1);
    g_effectSounds->PlayAt(735, cellX, cellY, nullptr, 0);
  }
}

// --- the tail: falling -------------------------------------------------------------------------

void CEffect::UpdateTail() {
  // Falling applies only to active effects whose motion mode is nonzero; kinds 62 and 65 fall by
  // the portal rules.
  if (!active || state[s::kMotionMode] == 0) return;
  if (kind == 62 || kind == 65) {
    FallAsPortal();
    return;
  }
  // The motion counter is read before Fall runs; with 20 voxels and a speed of 70, the damage is
  // 20 * (70 / 32 + 1) = 60.
  const int speed = state[s::kMotionCounter];
  const int result = Fall();
  const int fallDamage = TerrainOf(params[w::kValue]).CountVoxels() * (speed / 32 + 1);
  const int32_t words[4] = {params[13], params[14], params[15], params[16]};
  switch (result) {
    case kMotionHitCreature:
      // On a creature, a fire ignites the target word's creature, a falling block damages it, and
      // kind 61 moves to a free cell and drops its object; all of them then end.
      if (kind == effect_kind::kFire) {
        if (params[w::kTarget] >= 0) g_effectWorld->Ignite(params[w::kTarget]);
      } else if (kind == effect_kind::kFallingBlock) {
        DamageTarget(fallDamage);
      } else if (kind == 61) {
        MoveToFreeCell();
        g_effectWorld->DropObjectNear(params[w::kSpell], cellX, cellY, cellLevel, words);
      }
      if (active) Deactivate();
      break;
    case kMotionBlocked: {
      // Landing fires and traps stop falling: a fire stays a fire, while kind 25 and traps are set
      // to kind 25.
      if (kind == effect_kind::kFire || kind == 25 || kind == effect_kind::kTrap) {
        state[s::kMotionMode] = state[s::kMotionCounter] = 0;
        SetKind(kind == effect_kind::kFire ? effect_kind::kFire : 25);
      } else if (kind == effect_kind::kFallingBlock) {
        DamageTarget(fallDamage);
        const CTerrainType& block = TerrainOf(params[w::kValue]);
        // A block whose type names an afterDestruction terrain and is standable lives on as a
        // short-lived effect that shows that terrain; any other block ends.
        if (block.afterDestruction != 0 && (block.typeFlags & type_flags::kStandable)) {
          params[w::kValue] = block.afterDestruction;
          state[s::kMotionMode] = 0;
          SetKind(effect_kind::kShortLived);
        } else if (active) {
          Deactivate();
        }
      } else if (kind == effect_kind::kShortLived) {
        state[s::kMotionMode] = 0;
      } else if (kind == 61) {
        MoveToFreeCell();
        g_effectWorld->DropObjectNear(params[w::kSpell], cellX, cellY, cellLevel, words);
        if (active) Deactivate();
      } else if (active) {
        Deactivate();
      }
      // The landing sound plays for terrain kinds 1 and 2 whichever branch ran, and also when the
      // effect just ended.
      const int landingClass = terrainType ? terrainType->kind : 0;
      if (landingClass == 1 || landingClass == 2) g_effectSounds->PlayAt(1030, cellX, cellY, nullptr, 0);
      break;
    }
    case kMotionLeftMap:
    case kMotionOutOfRange:
      if (active) Deactivate();
      break;
    default:
      break;
  }
}
