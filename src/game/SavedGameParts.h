#pragma once
// The saved game's parts that the spine joins: the wizard table, the campaign's script state
// and the running battle, each written and read by its owner at its place in the file.

// Installs them where the saved-game reader and writer look (core/SavedGame.h).
void InstallSavedGameParts();

// Installs the game's own reading back of each saved game before it takes its name: the program
// started again to load it.
void InstallSavedGameReadBack();
