#pragma once
// The band selection of the battle screen: the mouse dispatcher drags a rectangle over the
// map view, the renderer marks every creature whose picture the rectangle meets, and the
// release selects the marked creatures. Selection is this machine's view of the battle: it
// changes no creature's battle state, and what a script hears of it travels as a frame command.

// The band starts: the single selected creature is let go and follow mode ends.
void StartBandSelection();
// The band ends with the left button's release. The wizard's spell choice is cleared (which
// sets the mouse mode from the selection); then, unless Ctrl is held, the creatures marked in
// the band replace the selection, provided the local player has one among them. Answers how
// many creatures the band selected (0 when it kept the selection).
int EndBandSelection(bool ctrlHeld);

class CSurface;
// While a band runs: its rectangle, a one-pixel outline in red 200, over the map.
void DrawBandRectangle(CSurface& surface);
