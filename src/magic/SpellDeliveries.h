#pragma once
// What became of the casts: how many of a caster's casts of each spell have been delivered (the
// effect struck, landed or appeared where it acts), counted since the battle loaded. A cast
// whose line spell flies past an empty place and out of its range is charged and never
// delivered; the computer players tell it by this count standing still.

// Counts a delivery of the spell cast by the creature in the slot; a slot or spell out of
// range counts nothing.
void NoteSpellDelivered(int caster, int spell);
// The deliveries of the creature's casts of the spell so far; 0 out of range.
int SpellDeliveries(int caster, int spell);
// At battle load: nothing delivered yet.
void ResetSpellDeliveries();
