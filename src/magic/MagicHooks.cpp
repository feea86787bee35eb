/*
 * Connects effects to the map, the map view and the options reader through three hook objects that
 * InstallMagic puts in their slots. Map hooks look effects up by slot index in g_effectManager,
 * and answer -1, the chain end or nothing when no effect is there. View hooks fill draw records
 * for effects, world objects and the tile overlay, and pass particles and segment frames on to
 * their own subsystems.
 */
#include "magic/MagicHooks.h"

#include <algorithm>
#include <vector>

#include "core/Options.h"
#include "creatures/MapObject.h"
#include "magic/CircleSpanTable.h"
#include "magic/EffectCommon.h"
#include "magic/EffectManager.h"
#include "magic/ParticleManager.h"
#include "magic/SegmentFrames.h"
#include "map/MapView.h"

namespace {

using namespace effect_common;

constexpr int kOverlayMistEntry = 181;

CEffectMapHooks g_effectMapHooks;
CEffectViewHooks g_effectViewHooks;

// The options reader's building of the circle span tables.
class CEffectRadiusTables : public IEffectRadiusTables {
 public:
  void Build(const std::vector<int>& radii) override { BuildSpellRadiusTables(radii); }
};
CEffectRadiusTables g_effectRadiusTablesOfMagic;

}  // namespace

int CEffectMapHooks::Kind(int effect) {
  const CEffect* e = g_effectManager.At(effect);
  return e ? e->kind : -1;
}

// Returning kEndOfChain for a missing effect ends a walk along a cell's chain instead of following
// a bad link.
int CEffectMapHooks::NextInCell(int effect) {
  const CEffect* e = g_effectManager.At(effect);
  return e ? e->nextInCell : CEffect::kEndOfChain;
}

void CEffectMapHooks::Deactivate(int effect) {
  if (CEffect* e = ActiveEffect(effect)) e->Deactivate();
}

void CEffectMapHooks::AffectTerrainTile(int effect) {
  if (CEffect* e = ActiveEffect(effect)) e->AffectTerrainTile();
}

// The effect index is ignored: the mark goes to the manager as a whole.
void CEffectMapHooks::MarkKind14(int) { g_effectManager.MarkKind14(); }

void CEffectMapHooks::SetParticleWorldSize(int width, int height, int depth) {
  CParticle::SetWorldSize(width, height, depth);
}

// Works as an iterator: pass a negative after to start, then each returned index. It scans slots
// below the smaller of highWater and count (10 and 8 stop at 8) for an active effect whose kind
// has a positive light diameter and whose square of that diameter is in view. It returns -1 when
// none remain or g_noLightSources is set.
int CEffectMapHooks::NextLightSource(int after, LightSource& out) {
  if (g_noLightSources) return -1;
  const int end = g_effectManager.highWater < g_effectManager.count ? g_effectManager.highWater : g_effectManager.count;
  for (int i = after < 0 ? 0 : after + 1; i < end; ++i) {
    const CEffect& e = g_effectManager.effects[static_cast<size_t>(i)];
    const int diameter = g_effectManager.GetLightSourceDiameter(e.kind);
    if (!e.active || diameter <= 0 || !g_mapView.IsSquareInView(e.cellX, e.cellY, diameter)) continue;
    out = LightSource{e.cellX, e.cellY, e.cellLevel, diameter};
    return i;
  }
  return -1;
}

// False without an active effect. The animation advances before it is read. Frame and offsets are
// written only for a playing, non-negative step of an animation with a sprite, but the print type
// is always written.
bool CEffectViewHooks::GetEffectDrawInfo(int effect, EffectDrawInfo& out) {
  CEffect* e = ActiveEffect(effect);
  if (!e) return false;
  e->UpdateAnimation();
  out.kind = e->kind;
  out.x = e->x;
  out.y = e->y;
  out.z = e->z;
  out.cutAway = e->IsClippedToHeight();
  out.takesLight = e->IsLightSourceAffected();
  out.visible = e->PassesLightFilter();
  const CAnimPlayer& player = e->animPlayer;
  const CSprite* sprite = player.animation ? player.animation->Sprite() : nullptr;
  out.shown = player.playing && player.frameStep >= 0 && sprite;
  if (out.shown) {
    const AnimStep& step = player.animation->Step(player.frameStep);
    out.picture.frame = sprite->GetFrame(step.value);
    out.picture.offsetX = step.x;
    out.picture.offsetY = step.y;
  }
  out.picture.printType = e->state[effect_state::kPrintType];
  return true;
}

// World objects are the creature subsystem's; the view's one world hook passes them on.
bool CEffectViewHooks::GetObjectDrawInfo(int object, ObjectDrawInfo& out) { return GetMapObjectDrawInfo(object, out); }

// The tile overlay is drawn with the mist of this entry of the effect-animation table, one
// frame of its first sequence for each frame index of a column.
bool CEffectViewHooks::GetOverlayPicture(int frameIndex, DrawLayer& out) {
  CAnimation* animation = nullptr;
  int first = 0, data = 0;
  if (frameIndex < 0 || !g_effectManager.GetGlobalAnimation(kOverlayMistEntry, animation, first, data) || !animation)
    return false;
  const CSprite* sprite = animation->Sprite();
  // The end is clipped to StepCount, so a sequence end past the last step reads no further.
  const int start = animation->GetSequence(first),
            end = std::min(animation->SequenceEnd(first), animation->StepCount());
  if (!sprite || start < 0) return false;
  std::vector<int> frames;
  for (int i = start; i < end; ++i)
    if (animation->Step(i).kind == kStepFrame) frames.push_back(i);
  if (frames.empty()) return false;
  // Only frame steps count, and the index wraps: with three frame steps, frameIndex 7 picks the
  // second.
  const AnimStep& step = animation->Step(frames[static_cast<size_t>(frameIndex) % frames.size()]);
  if (step.value < 0 || step.value >= sprite->FrameCount()) return false;
  const EffectAniEntry* entry = g_effectManager.AniEntry(kOverlayMistEntry);
  out.frame = sprite->GetFrame(step.value);
  out.offsetX = step.x;
  out.offsetY = step.y;
  out.printType = entry ? entry->printType : PRT_NORMAL;
  return true;
}

void CEffectViewHooks::AddParticles(CMapView& view) { g_particleManager.AddToDrawList(view); }

CSpriteFrame CEffectViewHooks::SegmentFrame(int kind) { return SegmentFrameOfKind(kind); }

// Points the map's effect hooks, the view's world hooks and the options reader's radius tables at
// this file's objects.
void InstallMagic() {
  g_mapEffectHooks.Install(&g_effectMapHooks);
  g_mapViewWorldHooks.Install(&g_effectViewHooks);
  g_effectRadiusTables.Install(&g_effectRadiusTablesOfMagic);
}
