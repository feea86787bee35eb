#pragma once
// The battle's part of a saved game (CBattle::SaveState / CBattle::LoadState): one block in a
// fixed order, most of it written by the owners of each piece of state. Rows, all integers
// 32-bit little-endian:
//    1 the map path (256 bytes)            2 the creature code's four counters (finders' places)
//    3 the named list                      4 the battle tick
//    5 the map                             6 the map view's level count (at most 3)
//    7 the cell queue: count, cell indexes 8 the segment pool
//    9 the creatures                      10 the alignment balance, two words of the battle (0)
//   11 the effects                        12 the world objects
//   13 the spell sightings                14 the eight armies
//   15 the path network flag (0/1)        16 the path network, when the flag is 1
//   17 the tile overlay                   18 the 100 graves the computer wizards may raise from:
//                                            each its in-use word and, when 1, its cell (x, y, level)
//   19 the script                         20 the tick of the next mana regeneration
// and after them what a loaded battle needs to go on as one never saved would:
//   21 g_battleRandom and 22 g_aiRandom: each index pair and its 250 state words
//   23 the mana-sprite sites: count, then x, y, level each
//   24 the battle clock                   25 the timed-battle flag (0/1)
//   26 the timing of every animation player (CAnimPlayer::GetTiming) that the player states
//      of the blocks leave out: each creature in use (body, overlay, five attachments), each
//      active effect, each world object with an animation of its own, in slot order
//   27 the pause and the script's speech: the battle's paused flag (0/1), then the speech
//      (kScriptSpeechWords words, Script.h), so that a battle saved during a speech shows it
//      again and waits for it as one never saved would
//   28 the route search under way between frames (SavePendingRouteSearch): the pool's flag
//      and, when set, the search's state
//   29 the spell-43 counter (g_spell43Counter); a block that ends before it loads it as 0
//   30 the four players' records, then the frames to each place's wizard return
//   31 the battle's end as far as it was decided (CBattle::EndState): the victory, wizard-lost
//      and key-character flags, the end countdown (running, frames left), the end left to the
//      computer players (0/1), the defeat's reason (256 bytes), the count of victory items and
//      their 20 records (kind, four values, present); a block that ends before it has nothing
//      of its end decided
//   32 what this machine's player saw: the view's camera (cell x, y, level, the place in the
//      cell x, y, z) and turn (0-3), then the light map's memory: its size (that of the loaded
//      map's light buffers) and a byte a column and pair of levels (-127 to 0); a block that
//      ends before it looks at the player's wizard and remembers nothing
// A block that fails a check anywhere loads as -1 and leaves the battle as it was: the load
// first saves the running battle's own block aside and restores it on a failure.

#include <cstdint>
#include <cstdio>

#include "core/Hooks.h"
#include "core/PlayerSlot.h"

inline constexpr int kAIMarkerRecords = 100;
inline constexpr int kMaxManaSites = 1024;
// Row 27: the paused flag and the script's speech.
inline constexpr int kPauseAndSpeechBytes = 4 + 4 * 19;
// Row 30: the four players' records, then the frames to each place's wizard return.
inline constexpr int kPlayersRowBytes = kPlayerSlotCount * kPlayerSlotBytes + 4 * 4;
// Row 31: the end as far as it was decided.
inline constexpr int kEndStateRowBytes = 6 * 4 + 256 + 4 + 20 * 6 * 4;

// The parts of the block that its owners keep: the creatures' counters, the alignment balance,
// the world objects, the script and the computer players' graves. InstallBattle installs the
// battle's own (CBattleSaveParts); the neutral one holds none of them: its parts write nothing
// and read nothing, its counters and markers are zero. A block written before rows 2, 10 and
// 18 were kept holds zeros there: it loads with the counters and the balance at 0 and the
// graves noted again from the loaded map.
class IBattleSaveParts {
 public:
  virtual ~IBattleSaveParts() = default;
  // Row 2.
  virtual void GetCreatureCounters(int32_t counters[4]) = 0;
  virtual bool SetCreatureCounters(const int32_t counters[4]) = 0;
  // Row 10's first word: the battle's alignment balance.
  virtual int32_t SharedCounter() = 0;
  virtual bool SetSharedCounter(int32_t value) = 0;
  // Rows 12 and 19: the bytes written or read, -1 on a failure.
  virtual int SaveWorldObjects(FILE* file) = 0;
  virtual int LoadWorldObjects(FILE* file) = 0;
  virtual int SaveScript(FILE* file) = 0;
  virtual int LoadScript(FILE* file) = 0;
  // Row 18: marker record 0-99 as its first word and, when that is not 0, three more. A
  // refused record fails the load.
  virtual void GetAIMarker(int index, int32_t words[4]) = 0;
  virtual bool SetAIMarker(int index, const int32_t words[4]) = 0;
  // Both AI controllers started afresh (nothing of them is saved).
  virtual void StartAI() = 0;
};

class NeutralBattleSaveParts : public IBattleSaveParts {
 public:
  void GetCreatureCounters(int32_t counters[4]) override {
    for (int i = 0; i < 4; ++i) counters[i] = 0;
  }
  bool SetCreatureCounters(const int32_t counters[4]) override { return true; }
  int32_t SharedCounter() override { return 0; }
  bool SetSharedCounter(int32_t value) override { return true; }
  void GetAIMarker(int index, int32_t words[4]) override {
    for (int i = 0; i < 4; ++i) words[i] = 0;
  }
  bool SetAIMarker(int index, const int32_t words[4]) override { return true; }
  int SaveWorldObjects(FILE* file) override { return 0; }
  int LoadWorldObjects(FILE* file) override { return 0; }
  int SaveScript(FILE* file) override { return 0; }
  int LoadScript(FILE* file) override { return 0; }
  void StartAI() override {}
};
extern HookSlot<IBattleSaveParts> g_battleSaveParts;

// Installs the battle's parts (the battle installs them with its hooks).
void InstallBattleSaveParts();
// The bytes of row 26 for the battle as it stands.
int BattleTimingBytes();
// The bytes of row 32 for the map as it stands.
int BattleViewBytes();
