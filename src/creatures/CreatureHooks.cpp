/*
 * Defines the four hook slots declared in CreatureHooks.h, each answering with its neutral
 * implementation until one is installed.
 */
#include "creatures/CreatureHooks.h"

DEFINE_HOOK_SLOT(ICreatureBattle, g_creatureBattle, NeutralCreatureBattle);
DEFINE_HOOK_SLOT(ICreatureAI, g_creatureAI, NeutralCreatureAI);
DEFINE_HOOK_SLOT(ICreatureEffects, g_creatureEffects, NeutralCreatureEffects);
DEFINE_HOOK_SLOT(ICreatureWizards, g_creatureWizards, NeutralCreatureWizards);
