#pragma once
// What a script (VRASK_SCRIPT) does to the running battle besides pointing and pressing keys:
// orders of the player's (walks, attacks) sent as this machine's player's commands, as a click
// on the map sends them; and a test's own actions on the battle (deciding it, felling a
// wizard). Each does nothing without a loaded battle, or without the creatures it names.

// The armies a script names besides a number.
inline constexpr int kScriptOwnArmy = -1;    // the local player's
inline constexpr int kScriptOtherArmy = -2;  // the first other army with a wizard on the map

// The battle ends as the player's victory or as its defeat, through its own end countdown.
void EndRunningBattle(bool won);
// The local player's wizard takes a blow no creature survives.
void SlayLocalWizard();
// The wizard of an army takes a blow no creature survives, dealt by the local player's army
// as a creature's blow is dealt (what shields the wizard from blows shields it from this).
void StrikeArmyWizard(int army);
// An army's wizard is ordered to walk that many cells from where it stands.
void OrderWizardWalk(int army, int dx, int dy);
// An army's wizard is ordered to walk onto the open portal nearest to it, as a click on the
// portal orders it; nothing while no portal is open.
void OrderWizardToPortal(int army);
// An army's wizard is ordered to walk to the middle of a place of the map (the first event area
// of the name), to the cell a click on that ground sends it to; nothing without such a place.
void OrderWizardToPlace(int army, const char* place);
// An army's creatures, its wizard aside, are ordered to attack the wizard of another army, as
// a click on that wizard orders the creatures selected.
void OrderAttackOnWizard(int army, int target);
// An army's creatures, its wizard aside, are ordered to walk to the middle of a place of the map
// (the first event area of the name), each to its cell of the formation there, as a click on
// that ground orders the creatures selected; nothing when the map has no such place.
void OrderArmyToPlace(int army, const char* place);

// An army's living creatures, its wizard aside, and how many of them stand in a place of the
// map (any event area of the name): none without a loaded battle.
struct ArmyCensus {
  int living = 0;
  int inPlace = 0;
  int heldInPlace = 0;     // of those in the place, the ones held fast (frozen, bound, stunned)
  int woundedInPlace = 0;  // of those in the place, the ones below their full health
};
ArmyCensus CountArmyInPlace(int army, const char* place);
