#pragma once
// The saved game's parts that the spine joins: the wizard table, the campaign's script state
// and the running battle, each written and read by its owner at its place in the file.

#include <string>
#include <utility>

#include "core/SavedGame.h"
#include "platform/Process.h"

// Installs them where the saved-game reader and writer look (core/SavedGame.h).
void InstallSavedGameParts();

// Installs the game's own reading back of each saved game before it takes its name: the program
// started again to load it.
void InstallSavedGameReadBack();

// How long a save waits for the program reading its file back. It loads the file in a fifth of
// a second (the Release build) to under a second (the checked build, with its sanitizers) on a
// quiet machine. The time it stands ready to run while other work holds every processor is not
// counted (platform::ProgramRun), so a loaded machine, however loaded, never fails a sound save;
// half a minute of the rest is many times what the reader needs, and a reader that hangs or is
// stopped costs the player one failed save, not the game.
inline constexpr int kReadBackLimitMs = 30000;
// A reader that loops is charged only its share of a processor: on a machine busy enough its
// half minute would come only after many minutes of a game that cannot be played. However busy
// the machine, the save ends at two minutes of the clock, many times the 16 s a sound save took
// beside sixteen programs that kept every processor busy.
inline constexpr int kReadBackWallLimitMs = 120000;

// The game itself, started again on this data folder with nothing to do but read the file (no
// window shown, no sound, none of this run's script, trace or other settings of its own), loads
// it as the player's next run will. It answers within its limit or the save fails; meanwhile
// the game's window goes on answering the desktop. What it writes is no message of this game's:
// it is kept, and shown on stderr marked as the reader's, only when the save fails.
class CProgramReadBack : public ISavedGameReadBack {
 public:
  explicit CProgramReadBack(std::string program = platform::kThisProgram, int limitMs = kReadBackLimitMs,
                            int wallLimitMs = kReadBackWallLimitMs)
      : program_(std::move(program)), limitMs_(limitMs), wallLimitMs_(wallLimitMs) {}
  bool ReadsBack(const char* path) override;

 private:
  std::string program_;
  int limitMs_, wallLimitMs_;
};
