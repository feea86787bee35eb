#pragma once
// Battle-wide spell counters that live with the battle state and go with a saved game.

#include <cstdint>

// Grows between casts of spell 43 by the computer player (whose cast sets it back to 0); its
// dispel decision values the health of the creatures it reaches by it. Starts at 0 with every
// battle.
extern int32_t g_spell43Counter;
