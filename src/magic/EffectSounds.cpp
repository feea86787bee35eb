/*
 * Sends each effect sound straight on: placed sounds go to the sound cues and unplaced ones to the
 * sound manager. The seam points at this one object until a test swaps it.
 */
#include "magic/EffectSounds.h"

#include "sound/SoundCues.h"
#include "sound/SoundManager.h"

namespace {
CEffectSounds g_cues;
}  // namespace

// Because of constinit, the seam holds this object's address from static initialization on.
constinit Seam<CEffectSounds> g_effectSounds{&g_cues};

void CEffectSounds::PlayAt(int id, int cellX, int cellY, CSoundInstance** out, int loop) {
  g_soundCues.PlayAt(id, cellX, cellY, out, loop);
}

void CEffectSounds::PlaySpellCastSound(int spell, int cellX, int cellY) {
  g_soundCues.PlaySpellCastSound(spell, cellX, cellY);
}

void CEffectSounds::UpdateLoopPosition(CSoundInstance* instance, int cellX, int cellY) {
  // A null instance is ignored.
  if (instance) g_soundCues.UpdateLoopPosition(instance, cellX, cellY);
}

void CEffectSounds::PlayUnpositioned(int id, CSoundInstance** out, int loop) {
  // Nothing plays while no sound manager exists, and the two zeros give no position.
  if (g_soundManager) g_soundManager->Play(id, 0, 0, out, loop);
}
