/*
 * Defines the world and battle hook slots with their neutral defaults.
 */
#include "magic/EffectWorld.h"

DEFINE_HOOK_SLOT(IEffectWorld, g_effectWorld, NeutralEffectWorld);

#include "magic/EffectBattle.h"

DEFINE_HOOK_SLOT(IEffectBattle, g_effectBattle, NeutralEffectBattle);
