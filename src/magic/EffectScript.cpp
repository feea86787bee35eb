/*
 * Defines the effects' script hook slot, with the neutral do-nothing answer as its default.
 */
#include "magic/EffectScript.h"

DEFINE_HOOK_SLOT(IEffectScript, g_effectScript, NeutralEffectScript);
