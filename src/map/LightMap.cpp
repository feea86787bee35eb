// The light map: what the viewing player's creatures see now, what they have seen before
// (remembered at the ambient level) and the light thrown by effects. Creature sight is
// stamped over eight frames and effect light over two, into work buffers, so that the shown
// buffer is always a finished map.
#include <algorithm>
#include <cstring>

#include "core/Options.h"
#include "map/Map.h"
#include "map/MapHooks.h"
#include "map/MapUnits.h"

namespace {

// Light values run from this black up to 0, full light. The memory buffer is reset to it, and
// LightAt returns it outside the map.
constexpr int8_t kBlack = -127;
constexpr int kMaxEdge = 17;
constexpr int kCreatureSightDiameter = 33;
constexpr int kCreaturePhases = 8;
constexpr int kEffectPhases = 2;

// A pattern holds one octant of the light around its source, and StampPattern mirrors it.
// Diameters 2 and 3 both get edge 2, and 33 gets 17.
int EdgeForDiameter(int diameter) { return diameter / 2 + 1; }

// How many sources a pass stamps this frame: all that are left on a full refresh (which
// moves the pass to its last frame), else an even share over the frames left.
int PassQuota(int left, int32_t& phase, int phases, bool fullRefresh) {
  if (fullRefresh) {
    phase = phases - 1;
    return left;
  }
  // At the last phase the quota is left + phases - 1, so whatever remains is always stamped by
  // then. With 20 sources over 8 phases: (20 + 7) / 8 = 3 at phase 0, then (17 + 7) / 7 = 3 at
  // phase 1.
  return (left + phases - 1) / (phases - phase);
}

void CopyBuffer(std::vector<int8_t>& to, const std::vector<int8_t>& from) { to = from; }

}  // namespace

void CMap::ResetLight() {
  // One byte per column and pair of levels: 5 levels give (5 + 1) / 2 = 3 layers of cellsPerLevel
  // bytes.
  lightBufferSize = cellsPerLevel * ((levels + 1) / 2);
  light[kLightMemory].assign(static_cast<size_t>(lightBufferSize), kBlack);
  for (int i = 0; i < kLightBuffers; ++i)
    if (i != kLightMemory) CopyBuffer(light[i], light[kLightMemory]);
  BuildLightPatterns();
  // With both flags set, the next creature pass hands its result to the effect pass, and the
  // effect pass cannot return early.
  effectsActive = 1;
  effectsPresent = 1;
  lightSelector = 0;
  // The passes start over with the new map.
  creaturePhase = creaturesLeft = effectPhase = effectsLeft = 0;
  creatureCursor = effectCursor = -1;
  fullRefresh = 1;
}

void CMap::BuildLightPatterns() {
  lightEnabled[0] = lightEnabled[1] = 1;
  // Cubes from edge 17 down to 1, laid end to end.
  int offsetOfEdge[kMaxEdge + 1] = {};
  int offset = 0;
  for (int edge = kMaxEdge; edge >= 1; --edge) {
    // The cubes sum to (17 * 18 / 2)^2 = 23409 bytes, which is kLightPatternBytes.
    offsetOfEdge[edge] = offset;
    offset += edge * edge * edge;
  }
  for (int d = 1; d <= kLightRanges; ++d) {
    patternEdge[d - 1] = static_cast<uint8_t>(EdgeForDiameter(d));
    patternOffset[d - 1] = offsetOfEdge[EdgeForDiameter(d)];
  }
  const int64_t ramp = g_lightRamp;
  for (int edge = kMaxEdge; edge >= 2; --edge) {
    int8_t* cube = lightPatterns + offsetOfEdge[edge];
    for (int i = 0; i < edge; ++i)
      for (int j = 0; j < edge; ++j)
        for (int k = 0; k < edge; ++k) {
          // Distances are in ramp units per cell. across reaches the cell k columns and j rows
          // away, and h adds i layers up or down.
          int64_t across = IntegerSqrt(static_cast<uint64_t>(k * ramp * k * ramp + j * ramp * j * ramp));
          int64_t h = IntegerSqrt(static_cast<uint64_t>(across * across + i * ramp * i * ramp));
          // The value stays 0 out to a distance of edge * ramp - 127, darkens by one per unit
          // beyond that and is black from edge * ramp on. It is stored negated.
          int64_t v = std::clamp<int64_t>(h - edge * ramp + 127, 0, 127);
          cube[(i * edge + j) * edge + k] = static_cast<int8_t>(-v);
        }
  }
  lightPatterns[offsetOfEdge[1]] = 0;  // the edge-1 pattern is never computed
  fullRefresh = 1;
}

template <typename Apply>
void CMap::StampPattern(int x, int y, int level, int diameter, Apply apply) {
  if (!cells || lightBufferSize <= 0 || diameter < 1 || level < 0 || level >= levels) return;
  diameter = std::min(diameter, static_cast<int>(kLightRanges));
  const int edge = patternEdge[diameter - 1];
  const int8_t* cube = lightPatterns + patternOffset[diameter - 1];
  // Two levels share a layer: level 5 stamps layer 2, the byte LightIndex reads for it.
  const int layers = (levels + 1) / 2, layer = level / 2;
  x = CWrapCoord::WrapX(x);
  y = CWrapCoord::WrapY(y);
  for (int i = 0; i < edge; ++i) {
    // Layer i = 0 is applied once, through above, since layer < layers holds for any level inside
    // the map.
    bool above = layer + i<layers, below = i> 0 && layer - i >= 0;
    // Once both the layer above and the layer below are outside the map, every larger i is outside
    // as well.
    if (!above && layer - i < 0) break;
    for (int j = 0; j < edge; ++j) {
      for (int k = 0; k < edge; ++k) {
        int8_t e = cube[(i * edge + j) * edge + k];
        // The four points (x +- k, y +- j), a point on an axis once.
        for (int sj = 0; sj < (j ? 2 : 1); ++sj) {
          int py = CWrapCoord::WrapY(sj ? y - j : y + j);
          for (int sk = 0; sk < (k ? 2 : 1); ++sk) {
            int px = CWrapCoord::WrapX(sk ? x - k : x + k);
            int column = px + rowOffset[py];
            if (above) apply(column + (layer + i) * cellsPerLevel, e);
            if (below) apply(column + (layer - i) * cellsPerLevel, e);
          }
        }
      }
    }
  }
}

void CMap::StampSight(int x, int y, int level, int diameter) {
  int8_t* work = light[kLightCreatureWork].data();
  int8_t* memory = light[kLightMemory].data();
  const int8_t ambient = static_cast<int8_t>(std::clamp(g_ambientLight, -127, 0));
  StampPattern(x, y, level, diameter, [&](int index, int8_t e) {
    work[index] = std::max(work[index], e);
    // Memory rises at most to the ambient light. With an ambient of -60, a stamp of 0 lifts it to
    // no less than -60, and one of -100 to no less than -100.
    memory[index] = std::max(memory[index], std::min(e, ambient));
  });
}

void CMap::StampLight(int x, int y, int level, int diameter) {
  int8_t* work = light[kLightEffectWork].data();
  StampPattern(x, y, level, diameter, [&](int index, int8_t e) {
    int sum = work[index] + e;
    // Brightnesses (value + 127) add and cap at full. Work -100 and e -90 are 27 and 37: the sum
    // is -190, giving -63, a brightness of 64.
    work[index] = static_cast<int8_t>(sum >= -127 ? 0 : sum < -253 ? -127 : sum + 127);
  });
}

void CMap::RevealAround(int x, int y, int level, int diameter) {
  StampSight(x, y, level, diameter);
  int8_t* shown = light[kLightShown].data();
  // The shown buffer takes the same maximum at once, before the creature pass ends.
  StampPattern(x, y, level, diameter, [&](int index, int8_t e) { shown[index] = std::max(shown[index], e); });
}

int CMap::LightAt(int x, int y, int level) const {
  if (!cells || !IsInside(x, y, level) || lightBufferSize <= 0) return kBlack;
  return light[kLightShown][static_cast<size_t>(LightIndex(x, y, level))];
}

int CMap::CountLitCreatures() const {
  IMapCreatures& creatures = *g_mapCreatureHooks;
  int count = 0;
  for (int c = creatures.NextInUse(-1); c != -1; c = creatures.NextInUse(c))
    if (creatures.IsLitForViewer(c)) ++count;
  return count;
}

int CMap::CountLitEffects() const {
  IMapEffects& effects = *g_mapEffectHooks;
  LightSource source;
  int count = 0;
  for (int e = effects.NextLightSource(-1, source); e != -1; e = effects.NextLightSource(e, source)) ++count;
  return count;
}

void CMap::CreaturePass() {
  if (!lightEnabled[0]) return;
  if (creaturePhase == 0 || fullRefresh) {
    // The pass starts from what is remembered, so columns no creature sees now still show their
    // remembered light.
    CopyBuffer(light[kLightCreatureWork], light[kLightMemory]);
    creaturesLeft = CountLitCreatures();
    creatureCursor = -1;
  }
  if (creaturesLeft > 0) {
    int quota = PassQuota(creaturesLeft, creaturePhase, kCreaturePhases, fullRefresh != 0);
    IMapCreatures& creatures = *g_mapCreatureHooks;
    for (int c = creatures.NextInUse(creatureCursor); c != -1 && quota > 0; c = creatures.NextInUse(c)) {
      // The cursor also moves past skipped creatures, so the next frame resumes after the last one
      // visited. Creatures that are not lit, or have no place, use no quota.
      creatureCursor = c;
      CreaturePlace place;
      if (!creatures.IsLitForViewer(c) || !creatures.GetPlace(c, place)) continue;
      StampSight(place.x, place.y, place.level, kCreatureSightDiameter);
      --creaturesLeft;
      --quota;
    }
  }
  // On a full refresh with lit creatures left, PassQuota set the phase to 7. It wraps to 0 here,
  // and the result is published in this frame.
  creaturePhase = (creaturePhase + 1) % kCreaturePhases;
  if (creaturePhase == 0) {
    // While effects run or gave light, the result waits for the effect pass to add its light;
    // otherwise it becomes the shown map directly.
    if (effectsActive || effectsPresent) {
      CopyBuffer(light[kLightCreatureResult], light[kLightCreatureWork]);
      lightSelector = 0;
    } else {
      CopyBuffer(light[kLightShown], light[kLightCreatureWork]);
      lightSelector = 1;
    }
  }
}

void CMap::EffectPass() {
  if (!lightEnabled[1]) return;
  // This skips only when no effect pass is under way, none gave light last time, none gives light
  // now and no full refresh is asked for.
  if (!effectsActive && CountLitEffects() == 0 && !effectsPresent && !fullRefresh) return;
  if (effectPhase == 0 || fullRefresh) {
    CopyBuffer(light[kLightEffectWork], light[lightSelector == 1 ? kLightShown : kLightCreatureResult]);
    effectsActive = 1;
    effectsLeft = CountLitEffects();
    // Even with no effects the pass runs to its end once, copying the creature light to the shown
    // buffer. After that, creature passes publish straight to it.
    effectsPresent = effectsLeft > 0 ? 1 : 0;
    effectCursor = -1;
  }
  if (effectsLeft > 0) {
    int quota = PassQuota(effectsLeft, effectPhase, kEffectPhases, fullRefresh != 0);
    IMapEffects& effects = *g_mapEffectHooks;
    LightSource source;
    for (int e = effects.NextLightSource(effectCursor, source); e != -1 && quota > 0;
         e = effects.NextLightSource(e, source)) {
      effectCursor = e;
      StampLight(source.x, source.y, source.level, source.diameter);
      --effectsLeft;
      --quota;
    }
  }
  effectPhase = (effectPhase + 1) % kEffectPhases;
  if (effectPhase == 0) {
    CopyBuffer(light[kLightShown], light[kLightEffectWork]);
    effectsActive = 0;
  }
}

void CMap::UpdateVisibility() {
  if (!cells || lightBufferSize <= 0) return;
  CreaturePass();
  EffectPass();
  fullRefresh = 0;
}
