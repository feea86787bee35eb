/*
 * Defines the spell 43 counter, starting at 0.
 */
#include "creatures/SpellCounters.h"

int32_t g_spell43Counter = 0;
