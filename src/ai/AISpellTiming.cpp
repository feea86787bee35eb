/*
 * Measures how long the sight of a spell lasts, for the delays of spell decisions that cast from
 * where the caster stands. An effect animation is counted by stepping an off-screen player until
 * it reports its end, and the count is cached per entry in a file-level map until
 * ResetEffectAnimTicks clears it between battles. A particle's fall is computed from the map's top
 * level down to the target's centre. CastSightDelay chooses between the two by the spell's
 * line-of-fire type and pads every answer by 5.
 */
#include "ai/AISpellTiming.h"

#include <algorithm>
#include <map>

#include "core/Options.h"
#include "creatures/CreatureType.h"
#include "creatures/Mapelem.h"
#include "creatures/SpellDefinition.h"
#include "graphics/Animation.h"
#include "magic/EffectManager.h"
#include "map/Map.h"

namespace {

// Counts are kept for the whole battle, zeros included, so an entry without an animation is looked
// up only once.
std::map<int, int> g_animTicks;  // entry -> ticks, this battle's counts

int CountAnimTicks(int entry) {
  CAnimation* animation = nullptr;
  int sequence = 0, data = 0;
  if (!g_effectManager.GetGlobalAnimation(entry, animation, sequence, data) || !animation) return 0;
  CAnimPlayer player;
  player.SetAnimation(animation);
  if (!player.Start(sequence, 0)) return 0;
  int ticks = 0;
  // A looping animation never reports its end, so the count stops at kAIEffectAnimTickLimit; one
  // that ends on its first Advance counts 1 tick.
  while (ticks < kAIEffectAnimTickLimit) {
    ++ticks;
    if (player.Advance() == 1) break;
  }
  return ticks;
}

}  // namespace

int EffectAnimTicks(int entry) {
  const auto known = g_animTicks.find(entry);
  if (known != g_animTicks.end()) return known->second;
  const int ticks = CountAnimTicks(entry);
  g_animTicks.emplace(entry, ticks);
  return ticks;
}

void ResetEffectAnimTicks() { g_animTicks.clear(); }

int ParticleFallTicks(const CCreature& target) {
  const CCreatureType& type = target.type ? *target.type : g_creatureTypes[target.typeNumber];
  // Example: 4 levels and a centreHeight of 8 put the top at 72 units; a target at unitZ 24 drops
  // 48, which takes 4 ticks at 12 units a tick.
  const int64_t top = int64_t{g_map.levels} * 16 + type.centreHeight;
  const int64_t drop = std::max<int64_t>(top - target.unitZ, 0);
  // The period is clamped to 1..100 before it is halved, so a bad option adds at most 50 ticks.
  const int period = std::clamp(g_indirectSpellParticlePeriod, 1, 100);
  return static_cast<int>(std::min<int64_t>(drop / 12, 1 << 24)) + period / 2;
}

int CastSightDelay(int spell, const CCreature& target, int animEntry, bool withAnimation) {
  constexpr int kPad = 5;
  // A spell number outside the table counts as no line of fire and gets the pad alone.
  const int lineOfFire = spell >= 0 && spell < kSpellCount ? g_spellDefs[spell].LOFType : -1;
  if (lineOfFire == kLofNone && withAnimation) return EffectAnimTicks(animEntry) + kPad;
  if (lineOfFire == kLofParticle) return ParticleFallTicks(target) + kPad;
  return kPad;
}
