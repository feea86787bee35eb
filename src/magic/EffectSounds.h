#pragma once
// The sounds that casting and effects play, behind a seam so that tests can hear them: the
// effects' own object plays them through the sound cues and the sound manager; a test puts a
// recorder in with SeamScope. Sounds only ever play: nothing a battle computes depends on them.

#include "core/Seam.h"

class CSoundInstance;

class CEffectSounds {
 public:
  virtual ~CEffectSounds() = default;
  // A sound at a map cell; with out and loop 1 the looping instance is kept by the caller.
  virtual void PlayAt(int id, int cellX, int cellY, CSoundInstance** out, int loop);
  virtual void PlaySpellCastSound(int spell, int cellX, int cellY);
  // A looping sound follows its effect.
  virtual void UpdateLoopPosition(CSoundInstance* instance, int cellX, int cellY);
  // A sound with no place (the countdown's loop).
  virtual void PlayUnpositioned(int id, CSoundInstance** out, int loop);
};

extern Seam<CEffectSounds> g_effectSounds;
