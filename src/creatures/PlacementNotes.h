#pragma once
// The creatures set down on a cell since the last look (deployed, summoned, teleported, pushed
// aside, lifted or dropped): every change of position but the end of a walking step. The
// battle's frame trace reads it to tell a step from a creature thrown across the map; it
// changes nothing of the battle.

#include <bitset>

#include "creatures/CreatureArray.h"

using CPlacementNotes = std::bitset<kCreatureCapacity>;

void NotePlacement(int slot);
// Hands over the slots set down since the last call and forgets them.
CPlacementNotes TakePlacementNotes();
