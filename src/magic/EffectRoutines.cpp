// What an effect does to what it reached, the rolls of its spell, and its light.
#include "core/Options.h"
#include "core/Random.h"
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
#include "sound/SoundCues.h"

namespace {

namespace w = effect_word;
namespace s = effect_state;
using namespace effect_common;

// An inclusive range of terrain types that count as totems.
constexpr int kTotemTypeFirst = 333, kTotemTypeLast = 366;

bool CollapsesTotems(int spell) { return spell == 34 || spell == 72; }

// Kinds that give their light whoever owns them.
bool AlwaysLit(int kind) { return kind == 14 || kind == 43 || kind == 70 || kind == 78 || kind == 85 || kind == 87; }

}  // namespace

int RandomRange(int a, int b) {
  if (a == b) return b;
  // With a greater than b the result lies in [b, a). RandomRange(5, 0) gives 0 to 4. Equal bounds
  // return b without dividing by zero.
  return b + EffectBattleDraw(__LINE__) % (a - b);
}

void CEffect::DamageTarget(int amount) {
  const int spell = params[w::kSpell];
  const int target = CreatureOfWord(w::kTarget);
  // Without a creature target the cell's terrain takes the damage, unless the spell collapses
  // totems.
  if (target < 0) {
    if (!cell || cell->terrain == 0) return;
    if (!CollapsesTotems(spell)) {
      cell->Damage(amount);
      return;
    }
    if (cell->terrain < kTotemTypeFirst || cell->terrain > kTotemTypeLast || !owner) return;
    // The totem standing in this column, from the effect's level up, falls.
    for (int level = cellLevel; level >= 0 && level < g_map.levels; ++level) {
      int e = g_map.CellAt(cellX, cellY, level).effect;
      // The guard limits the walk along the cell's effect list to the owner's record count, so a
      // looping list still ends.
      for (int guard = 0; e != kNoLink && guard < owner->count; ++guard) {
        CEffect* link = owner->At(e);
        if (!link) break;
        if (link->active && link->kind == effect_kind::kAffectsTile) {
          link->CollapseTotem();
          return;
        }
        e = link->nextInCell;
      }
    }
    return;
  }
  g_effectWorld->TakeDamage(target, amount, state[s::kArmy], state[s::kItem0], state[s::kItem1]);
  EffectCreature info;
  // Spells 71 and 73 also immobilise a target that survived the damage.
  if ((spell == 71 || spell == 73) && g_effectWorld->GetCreature(target, info) && info.health != 0)
    g_effectWorld->Immobilise(target, 20, 0);
}

int CEffect::PassesSpellChecks(int a, int b) {
  const CSpellDefinition& spell = SpellRecord(params[w::kSpell]);
  if (!spell.DoMRCheck && !spell.DoITCheck && !spell.DoBRCheck) return 1;
  // With nothing on either side there is no chance to pass.
  if (static_cast<int64_t>(a) + b == 0) return 0;
  // The chance is a's share of a+b in percent, computed in 64 bits so a·100 cannot overflow. For
  // a=30 and b=10 it is 75, passed when the draw modulo 100 is below 75.
  const int64_t chance = static_cast<int64_t>(a) * 100 / (static_cast<int64_t>(a) + b);
  return EffectBattleDraw(__LINE__) % 100 < chance ? 1 : 0;
}

void CEffect::Fizzle() {
  g_effectSounds->PlayAt(kFizzleSound, cellX, cellY, nullptr, 0);
  // Only a paid cast gets its mana back: a free one must not create mana.
  if (params[w::kMode] != 1) return;
  EffectCreature caster;
  const int c = CreatureOfWord(w::kCreature);
  // The refund goes only to a caster with a wizard type, at the spell's mana cost times 256.
  if (c >= 0 && g_effectWorld->GetCreature(c, caster) && caster.wizardType)
    g_effectWorld->AddMana(c, SpellRecord(params[w::kSpell]).ManaCost * 256);
}

void CEffect::SpawnCreatureParticles(int c) {
  EffectCreature info;
  if (c < 0 || c >= kEffectCreatureCount || !g_effectWorld->GetCreature(c, info)) return;
  // A creature of sizeW 1 and sizeH 1 gets (1·2+1)·6 = 18 particles.
  const int particles = (info.sizeW * (info.sizeH + 1) + 1) * 6;
  for (int i = 0; i < particles; ++i) {
    // Particles scatter up to 16 units either side of the creature's centre and up to 16·sizeH
    // units above its feet.
    const int px = info.x + info.halfWidth + CosmeticDraw(32) - 16;
    const int py = info.y + info.halfWidth + CosmeticDraw(32) - 16;
    const int pz = info.z + CosmeticDraw(16 * info.sizeH);
    g_particleManager.Add(g_particleFactory->MakeCureParticle(px, py, pz, c, 25));
  }
}

bool CEffect::PassesLightFilter() const {
  if (AlwaysLit(kind) || g_noLightSources) return true;
  EffectCreature info;
  const int c = CreatureOfWord(w::kCreature);
  // Otherwise the light shows only when the creature has local players.
  return c >= 0 && g_effectWorld->GetCreature(c, info) && info.localPlayers;
}

bool CEffect::IsLightSourceAffected() const {
  const EffectKindEntry* entry = owner ? owner->KindEntry(kind) : nullptr;
  // Without an owner or a table entry for the kind the answer is false.
  return entry && entry->lightSourceAffected;
}

bool CEffect::IsClippedToHeight() const {
  const EffectKindEntry* entry = owner ? owner->KindEntry(kind) : nullptr;
  return entry && entry->clippedToHeight;
}

int CEffect::RestartKind26Anim(int value) {
  // Only traps with an owner restart. Any other effect returns value unchanged.
  if (kind != effect_kind::kTrap || !owner) return value;
  const EffectAniEntry* entry = owner->AniEntry(46);
  return animPlayer.Start(entry ? entry->animation : -1, 0);
}

void CEffect::SetSequence(int n) {
  // Setting the current mode again keeps the counter, so a fall goes on accelerating.
  if (n == state[s::kMotionMode]) return;
  state[s::kMotionMode] = n;
  state[s::kMotionCounter] = 0;
}
