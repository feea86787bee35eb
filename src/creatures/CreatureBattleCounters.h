#pragma once
// The battle-wide counters the creature code keeps between calls, which a battle starts
// afresh and a saved battle keeps (its block's four counters of the creature code):
//   0  the formation finder's place: the selected creatures of one group order (and the
//      computer player's group walks) take the cells about the goal one after the other
//   1  the nearby-cell finder's place, the same for a group spread about its goal
//   2, 3  kept 0
// A battle that did not start them afresh would send its first group walks where the battle
// before left off.

#include <cstdint>

inline constexpr int kCreatureBattleCounters = 4;

void GetCreatureBattleCounters(int32_t counters[kCreatureBattleCounters]);
// False, changing nothing, for counters no battle could have kept (a place outside the
// finders' sixteen, or a spare word not 0).
bool SetCreatureBattleCounters(const int32_t counters[kCreatureBattleCounters]);
void ClearCreatureBattleCounters();
