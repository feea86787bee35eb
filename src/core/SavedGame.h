#pragma once
// Saved-game files, "Save\<name>.sav": a 12-byte header (the tag "SAV", the version 16 and
// the total length), the realm block, then each subsystem's part in a fixed order. The parts
// belong to their subsystems: the spine installs the game's readers and writers here at
// start-up (a hook, core/Hooks.h).

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/Hooks.h"

// The parts of a saved game, in file order. Each writer and reader works on the open file at
// its position and answers its byte count, or -1 on a failed write or read.
class ISavedGameParts {
 public:
  virtual ~ISavedGameParts() = default;
  virtual int WriteWizards(FILE* file) = 0;
  virtual int ReadWizards(FILE* file) = 0;
  virtual int WriteRealmState(FILE* file) = 0;
  virtual int ReadRealmState(FILE* file) = 0;
  virtual int WriteSpellBox(FILE* file) = 0;
  virtual int ReadSpellBox(FILE* file) = 0;
  // The front end's four settings ints: the realm view's tutorial step, g_networkGame,
  // g_gameMode and the difficulty.
  virtual void GetSettings(int32_t settings[4]) = 0;
  virtual void SetSettings(const int32_t settings[4]) = 0;
  virtual int WriteScript(FILE* file) = 0;
  virtual int ReadScript(FILE* file) = 0;
  // Whether a battle map is loaded (its cells exist).
  virtual bool BattleLoaded() = 0;
  // The battle start record, the battle's set-up: the region, the map seed, the battle seed,
  // the armies, the players and the local army. Setting answers false for a record no battle
  // can have been started with, and the load fails.
  virtual void GetBattleStart(int32_t record[6]) = 0;
  virtual bool SetBattleStart(const int32_t record[6]) = 0;
  virtual int WriteBattle(FILE* file) = 0;
  virtual int ReadBattle(FILE* file) = 0;
  // Where play resumes after a load: 1 the battle, 2 the realm view.
  virtual void SetLoadedState(int state) = 0;
  // A battle part that failed to load while no battle was loaded before: whatever it put in
  // place goes again, so that no half-read battle stays behind.
  virtual void DiscardBattle() = 0;
};

class NeutralSavedGameParts : public ISavedGameParts {
 public:
  int WriteWizards(FILE* file) override { return 0; }
  int ReadWizards(FILE* file) override { return 0; }
  int WriteRealmState(FILE* file) override { return 0; }
  int ReadRealmState(FILE* file) override { return 0; }
  int WriteSpellBox(FILE* file) override { return 0; }
  int ReadSpellBox(FILE* file) override { return 0; }
  int WriteScript(FILE* file) override { return 0; }
  int ReadScript(FILE* file) override { return 0; }
  bool BattleLoaded() override { return false; }
  int WriteBattle(FILE* file) override { return 0; }
  int ReadBattle(FILE* file) override { return 0; }
  void SetLoadedState(int state) override {}
  void DiscardBattle() override {}
  void GetSettings(int32_t settings[4]) override;
  void SetSettings(const int32_t settings[4]) override;
  void GetBattleStart(int32_t record[6]) override;
  bool SetBattleStart(const int32_t record[6]) override;
};

extern HookSlot<ISavedGameParts> g_savedGameParts;

// Whether the game reads back the saved game just written at a path (a file the save has not
// yet put in its place): a save whose file would not load is no save. The spine installs the
// game's reader; the neutral one takes every file.
class ISavedGameReadBack {
 public:
  virtual ~ISavedGameReadBack() = default;
  virtual bool ReadsBack(const char* path) = 0;
};

class NeutralSavedGameReadBack : public ISavedGameReadBack {
 public:
  bool ReadsBack(const char* path) override { return true; }
};

extern HookSlot<ISavedGameReadBack> g_savedGameReadBack;

// The core's own share of the settings ints (g_networkGame, g_gameMode and the difficulty; the
// first is the front end's) and of the battle start record (the start region and the map seed).
void GetCoreSavedSettings(int32_t settings[4]);
void SetCoreSavedSettings(const int32_t settings[4]);
void GetCoreBattleStart(int32_t record[6]);
void SetCoreBattleStart(const int32_t record[6]);

inline constexpr int kSavedGameVersion = 16;
inline constexpr int kBattleFlag = 9;

// Whether a game name makes a file inside the Save folder: not empty, no path separators, no
// "..", no characters a file system cannot hold (control characters, and : * ? " < > | for
// the sake of every system), and short enough for a file name.
bool IsValidGameName(const char* name);

// Removes what a save killed while writing left in the Save folder (Save\<name>.sav.writing):
// the game it was replacing stands whole beside it. Called once at start-up.
void RemoveUnfinishedSaves();

// 1 written, 2 when the file exists and overwrite is 0 (nothing written), 0 on a failure,
// an invalid name among them (no file is touched). The game is written to a temporary file
// that replaces the old one only when complete and read back (ISavedGameReadBack):
// a file the game would not load leaves the old one in place and counts as a failure.
int WriteSavedGame(const char* name, int overwrite);
// 1 loaded, 0 on a failure; an invalid name, or a file whose tag or version is wrong,
// changes nothing, and a file that fails in any later part leaves the running game as it was:
// the parts read before the failure are put back from a copy taken before the load.
int LoadSavedGame(const char* name);
// The same on an open stream, from its start (the fuzzer reads memory this way).
int ReadSavedGame(FILE* file);
// The same for a file at a path of the data folder (LoadSavedGame's for its name); what was
// refused in it goes to stderr.
int LoadSavedGameFile(const std::string& path);
// The same load in a program that ends after it (the program started to read a save back): no
// copy of its own game is taken first, since nothing of it goes on.
int ReadBackSavedGameFile(const std::string& path);

// The variable that starts the program to read one saved game back and end: its exit code is
// 0 when the game loaded.
inline constexpr const char* kReadBackVariable = "VRASK_READ_BACK";
