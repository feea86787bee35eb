#pragma once
// The creatures as the effects see them: the creature pool's answers to IEffectWorld; and
// what lies about a creature as its behaviour sees it (ICreatureSurroundings): the world
// objects and the totems of war.

// Installs them in g_effectWorld (start-up).
void InstallEffectCreatures();
// Installs them in g_creatureSurroundings (start-up).
void InstallCreatureSurroundings();
