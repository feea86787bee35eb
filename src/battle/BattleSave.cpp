// CBattle::SaveState and CBattle::LoadState: the battle's part of a saved game, row by row
// (the table in BattleSave.h).
#include "battle/BattleSave.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIFlaggedCells.h"
#include "battle/Battle.h"
#include "battle/BattleArmies.h"
#include "battle/BattleKnowledge.h"
#include "battle/BattleRecord.h"
#include "battle/BattleSystems.h"
#include "battle/NamedList.h"
#include "battle/Script.h"
#include "battle/WizardReturn.h"
#include "core/Bytes.h"
#include "core/ErrorBox.h"
#include "core/Options.h"
#include "core/PlayerSlot.h"
#include "core/Preferences.h"
#include "core/Random.h"
#include "core/ReadRefusal.h"
#include "creatures/Armies.h"
#include "creatures/CreatureArray.h"
#include "creatures/CreatureBattleCounters.h"
#include "creatures/CreatureRoutes.h"
#include "creatures/MapObject.h"
#include "creatures/SpellCounters.h"
#include "creatures/SpellDefinition.h"
#include "creatures/WizardTable.h"
#include "graphics/BattleFacing.h"
#include "magic/EffectManager.h"
#include "magic/ParticleManager.h"
#include "magic/SpellCast.h"
#include "map/Map.h"
#include "map/MapUnits.h"
#include "map/MapView.h"
#include "map/PathNetwork.h"
#include "map/RegionSettings.h"
#include "map/SegmentPool.h"
#include "map/TileOverlay.h"
#include "platform/Files.h"

namespace {

// The parts the battle's subsystems keep: the creature code's counters (row 2), the battle's
// alignment balance (row 10's first word), the world objects, the graves the computer wizards
// may raise from (row 18) and the script's events.
class CBattleSaveParts : public IBattleSaveParts {
 public:
  void GetCreatureCounters(int32_t counters[4]) override { GetCreatureBattleCounters(counters); }
  bool SetCreatureCounters(const int32_t counters[4]) override { return SetCreatureBattleCounters(counters); }
  int32_t SharedCounter() override { return g_alignmentBalance; }
  bool SetSharedCounter(int32_t value) override {
    g_alignmentBalance = value;
    return true;
  }
  int SaveWorldObjects(FILE* file) override { return g_mapObjects.Save(file); }
  int LoadWorldObjects(FILE* file) override { return g_mapObjects.Load(file); }
  int SaveScript(FILE* file) override { return g_script.SaveEvents(file); }
  int LoadScript(FILE* file) override { return g_script.LoadEvents(file); }
  // A grave: its in-use word, then its cell.
  void GetAIMarker(int index, int32_t words[4]) override {
    const CAIFlaggedCell& grave = g_aiFlaggedCells[index];
    words[0] = grave.inUse ? 1 : 0;
    words[1] = grave.inUse ? grave.x : 0;
    words[2] = grave.inUse ? grave.y : 0;
    words[3] = grave.inUse ? grave.level : 0;
  }
  // Refused: an in-use word other than 0 and 1, or a cell off the battle's map (read by now).
  bool SetAIMarker(int index, const int32_t words[4]) override {
    CAIFlaggedCell grave;
    if (words[0] == 1) {
      grave = CAIFlaggedCell{1, words[1], words[2], words[3], 0};
      if (grave.x < 0 || grave.x >= g_map.width || grave.y < 0 || grave.y >= g_map.height || grave.level < 0 ||
          grave.level >= g_map.levels)
        return false;
    } else if (words[0] != 0) {
      return false;
    }
    g_aiFlaggedCells[index] = grave;
    return true;
  }
  // Nothing of the computer players is saved: a loaded battle starts them afresh.
  void StartAI() override { BattleSystems().StartAI(); }
};
CBattleSaveParts g_battleParts;

constexpr int kPathBytes = 256;
constexpr int kMaxViewLevels = 3;
constexpr int kLoadSteps = 7;

// Counts what goes out; the first short write or failed part makes the whole -1.
class BlockOut {
 public:
  explicit BlockOut(FILE* file) : file_(file) {}
  void I32(int32_t value) {
    if (ok_ && bytes::WriteU32(file_, static_cast<uint32_t>(value)))
      total_ += 4;
    else
      ok_ = false;
  }
  void Raw(const void* data, size_t size) {
    if (ok_ && bytes::WriteBlock(file_, data, size))
      total_ += static_cast<int>(size);
    else
      ok_ = false;
  }
  void Part(int written) {
    if (written < 0) ok_ = false;
    if (ok_) total_ += written;
  }
  int Result() const { return ok_ ? total_ : -1; }
  bool Ok() const { return ok_; }
  FILE* File() const { return file_; }

 private:
  FILE* file_;
  int total_ = 0;
  bool ok_ = true;
};

// The furthest tick a saved battle may stand at: one resumed there can still run as long
// again (months of play at the fastest frame rate) before its count of frames, and the ticks
// it schedules ahead, would overflow.
constexpr int32_t kLastSavedBattleTick = INT32_MAX / 2;

class BlockIn {
 public:
  explicit BlockIn(FILE* file) : file_(file) {}
  int32_t I32() {
    uint32_t word = 0;
    if (ok_ && bytes::ReadU32(file_, word))
      total_ += 4;
    else
      ok_ = false;
    return static_cast<int32_t>(word);
  }
  void Raw(void* data, size_t size) {
    if (ok_ && bytes::ReadBlock(file_, data, size))
      total_ += static_cast<int>(size);
    else
      ok_ = false;
  }
  void Part(int read) {
    if (read < 0) ok_ = false;
    if (ok_) total_ += read;
  }
  // Whether the file ends here: a block written before the rows added last ends early.
  bool AtEnd() {
    const int c = std::fgetc(file_);
    if (c == EOF) return true;
    std::ungetc(c, file_);
    return false;
  }
  // A value the block may not hold.
  void Refuse() { ok_ = false; }
  void Require(bool condition) {
    if (!condition) ok_ = false;
  }
  // A value that must lie within [low, high]: outside, the block is refused and the reason
  // noted for the load to tell.
  void RequireWithin(const char* what, int64_t value, int64_t low, int64_t high) {
    if (!ok_ || (value >= low && value <= high)) return;
    NoteRefusedValue(what, value, low, high);
    ok_ = false;
  }
  int Result() const { return ok_ ? total_ : -1; }
  bool Ok() const { return ok_; }
  FILE* File() const { return file_; }

 private:
  FILE* file_;
  int total_ = 0;
  bool ok_ = true;
};

void SaveRandom(BlockOut& out, const CRandom& random) {
  out.I32(random.indexA);
  out.I32(random.indexB);
  for (uint32_t word : random.state) out.I32(static_cast<int32_t>(word));
}

void LoadRandom(BlockIn& in, CRandom& random) {
  CRandom read;
  read.indexA = in.I32();
  read.indexB = in.I32();
  for (uint32_t& word : read.state) word = static_cast<uint32_t>(in.I32());
  in.Require(read.indexA >= 0 && read.indexA < CRandom::kStateWords && read.indexB >= 0 &&
             read.indexB < CRandom::kStateWords);
  if (in.Ok()) random = read;
}

bool SameText(const char* a, const char* b) { return std::strncmp(a, b, kPathBytes) == 0; }

bool TerrainFilesExist(const char* mapPath) {
  for (const char* name : {"terrain.spr", "terrain.ani", "doors.ani", "terrain.ttd"})
    if (!platform::FileExists(std::string(mapPath) + "\\" + name)) return false;
  return true;
}

void ReadCellQueue(CBattle& battle, BlockIn& in) {
  battle.ClearCellQueue();
  const int32_t count = in.I32();
  in.Require(count >= 0 && count <= g_map.cellCount);
  for (int32_t i = 0; i < count && in.Ok(); ++i) {
    const int32_t index = in.I32();
    CMapCell* cell = index >= 0 && index < g_map.cellCount ? g_map.CellPointerFromIndex(index) : nullptr;
    in.Require(cell != nullptr);
    if (in.Ok()) battle.QueueCell(cell);
  }
}

void ReadAIMarkers(BlockIn& in) {
  bool anyMarked = false;
  for (int i = 0; i < kAIMarkerRecords && in.Ok(); ++i) {
    int32_t words[4] = {in.I32(), 0, 0, 0};
    if (words[0] != 0)
      for (int w = 1; w < 4; ++w) words[w] = in.I32();
    in.Require(in.Ok() && g_battleSaveParts->SetAIMarker(i, words));
    anyMarked = anyMarked || words[0] != 0;
  }
  // A block written before the graves were kept holds none: they are noted again from the
  // battle's map as it now stands.
  if (in.Ok() && !anyMarked) BuildFlaggedCellTable();
}

void ReadManaSites(BlockIn& in) {
  const int32_t count = in.I32();
  in.Require(count >= 0 && count <= kMaxManaSites);
  std::vector<CManaSite> sites;
  for (int32_t i = 0; i < count && in.Ok(); ++i) {
    CManaSite site;
    site.x = in.I32();
    site.y = in.I32();
    site.level = in.I32();
    in.Require(site.x >= 0 && site.x < g_map.width && site.y >= 0 && site.y < g_map.height && site.level >= 0 &&
               site.level < g_map.levels);
    sites.push_back(site);
  }
  if (in.Ok()) g_map.manaSpriteSites = std::move(sites);
}

void LoadLordKingArt(CBattle& battle) {
  battle.lordKingAnimation.SetSprite(&battle.lordKingSprite);
  if (!battle.lordKingSprite.Load("sprites\\lordking.spr", 16))
    ShowGeneralError("failed to load lord & king sprites.");
  else if (!battle.lordKingAnimation.Load("sprites\\lordking.ani"))
    ShowGeneralError("failed to load lord & king anims.");
}

// Row 26: the timing every animation player of the battle keeps beyond the state its block
// writes (CAnimPlayer::GetTiming): each creature in use (body, overlay, five attachments),
// each active effect and each world object with an animation of its own, in slot order. The
// blocks are read by now, so the players are known from them. An attachment the creature's
// block does not carry (released, or the flight overlay of a creature not in flight) plays
// nothing until it is started afresh; its words are read all the same.
constexpr int kTimingPlaying = 1;  // the word of the timing that says whether the player plays

template <class Visit>
void ForEachBattlePlayer(Visit&& visit) {
  for (int slot = 0; slot < g_creatureArray.Capacity(); ++slot) {
    CCreature& c = *g_creatureArray.At(slot);
    if (!c.inUse) continue;
    const bool flight = c.spellState != 0 && c.spellState != 2;
    visit(c.bodyAnim, true);
    visit(c.overlayAnim, true);
    visit(c.attachAnim1.player, c.attachAnim1.inUse != 0);
    visit(c.attachAnim2, flight);
    for (CAttachedAnim& attached : c.attachAnims) visit(attached.player, attached.inUse != 0);
  }
  for (int i = 0; i < g_effectManager.Count(); ++i) {
    CEffect& effect = *g_effectManager.At(i);
    if (effect.active) visit(effect.animPlayer, true);
  }
  for (CMapObject& object : g_mapObjects.records)
    if (object.inUse && object_kind::HasOwnAnimation(object.kind)) visit(object.anim, true);
}

void SaveTimings(BlockOut& out) {
  ForEachBattlePlayer([&](const CAnimPlayer& player, bool) {
    int32_t words[CAnimPlayer::kTimingWords];
    player.GetTiming(words);
    for (int32_t word : words) out.I32(word);
  });
}

// A carried player takes its timing or the block is refused. A player the block does not carry
// plays nothing: it takes a timing that says so when it fits and is stopped otherwise (games
// saved while a creature died with an attachment playing wrote that player as playing on).
void LoadTimings(BlockIn& in) {
  ForEachBattlePlayer([&](CAnimPlayer& player, bool carried) {
    int32_t words[CAnimPlayer::kTimingWords];
    for (int32_t& word : words) word = in.I32();
    if (!in.Ok()) return;
    if (carried)
      in.Require(player.SetTiming(words));
    else if (words[kTimingPlaying] != 0 || !player.SetTiming(words))
      player.Stop();
  });
}

static_assert(kPauseAndSpeechBytes == 4 + 4 * kScriptSpeechWords);

// Row 27: the pause, then the script's speech.
void SavePauseAndSpeech(const CBattle& battle, BlockOut& out) {
  // A speech's pause whose lifting is on its way as a frame command is over: the command does
  // not travel with the game.
  out.I32(battle.paused && !battle.speechResumeSent ? 1 : 0);
  int32_t words[kScriptSpeechWords];
  SaveScriptSpeech(g_script, words);
  for (int32_t word : words) out.I32(word);
}

// The last row, taken when every row before it was good: the script it speaks for is read.
void LoadPauseAndSpeech(CBattle& battle, BlockIn& in) {
  const int32_t paused = in.I32();
  int32_t words[kScriptSpeechWords];
  for (int32_t& word : words) word = in.I32();
  in.Require(in.Ok() && (paused == 0 || paused == 1) && CheckScriptSpeech(g_script, words));
  if (!in.Ok()) return;
  battle.paused = paused;
  battle.pauseChanged = 1;
  battle.speechResumeSent = 0;
  RestoreScriptSpeech(g_script, words);
}

// The wizard numbers (and so the wizard types) are held by the battle's wizard creatures:
// a loaded battle's numbers are those of its wizards, or a wizard the script deploys later
// would take the number, and the look, of another.
void TakeWizardNumbersOfTheBattle() {
  g_wizardTable.FreeWizardNumbers();
  g_creatureArray.ForEachInUse([](CCreature& c) {
    const int number = TypeToWizardNumber(c.typeNumber);
    if (c.IsWizard() && !c.illusion && number >= 0 && number < 4) g_wizardTable.wizardNumberUsed[number] = 1;
  });
}

// Row 29, the spell-43 counter: a block saved before the row was added ends before it and
// loads the counter as 0.
void ReadSpellCounters(BlockIn& in) {
  g_spell43Counter = 0;
  if (in.AtEnd()) return;
  const int32_t counter = in.I32();
  in.Require(counter >= 0);
  if (in.Ok()) g_spell43Counter = counter;
}

// Row 30: the four players of a quick or network battle (their places, looks, counters and lives,
// in the form the network carries), then the frames left until each place's wizard returns
// (-1 none). A block saved before the row was added ends before it and leaves the players as
// they are.
void SavePlayers(const CBattle& battle, BlockOut& out) {
  for (const CPlayerSlot& slot : g_playerSlots) {
    uint8_t record[kPlayerSlotBytes];
    WritePlayerSlot(slot, record);
    out.Raw(record, sizeof record);
  }
  for (int frame : battle.wizardReturnFrames)
    out.I32(frame == kNoWizardReturn || frame < battle.frameNumber ? -1 : frame - battle.frameNumber);
}

void ReadPlayers(CBattle& battle, BlockIn& in) {
  if (in.AtEnd()) return;
  CPlayerSlot slots[kPlayerSlotCount];
  for (CPlayerSlot& slot : slots) {
    uint8_t record[kPlayerSlotBytes];
    in.Raw(record, sizeof record);
    in.Require(in.Ok() && ReadPlayerSlot(record, sizeof record, slot));
  }
  int32_t delays[kWizardReturnSlots];
  for (int32_t& delay : delays) {
    delay = in.I32();
    in.RequireWithin("a wizard's return", delay, -1, kLastSavedBattleTick);
  }
  if (!in.Ok()) return;
  std::copy(std::begin(slots), std::end(slots), std::begin(g_playerSlots));
  for (int slot = 0; slot < kWizardReturnSlots; ++slot) {
    battle.loadedReturnDelays[slot] = delays[slot];
    battle.wizardReturnFrames[slot] = delays[slot] < 0 ? kNoWizardReturn : battle.frameNumber + delays[slot];
  }
}

// Row 31: what of the battle's end was decided before the save (CBattle::EndState): the
// victory, the wizard lost and the key character lost, the end countdown (running, frames left),
// the end left to the computer players, the reason of a defeat (256 bytes), then the count of
// victory items and the 20 records (kind, four values, present). A block saved before the row
// was added ends before it: nothing of its end was decided.
constexpr int kDefeatMessageBytes = 256;
static_assert(sizeof(CBattle::EndState::defeatMessage) == kDefeatMessageBytes);
static_assert(kEndStateRowBytes == 6 * 4 + kDefeatMessageBytes + 4 + CBattle::kWonItems * 6 * 4);

void SaveEndState(const CBattle& battle, BlockOut& out) {
  const CBattle::EndState end = battle.CurrentEndState();
  for (int32_t flag : {end.victoryReached, end.wizardLostByEffect, end.criticalActorLost, end.countdownRunning})
    out.I32(flag);
  out.I32(end.countdown);
  out.I32(end.computersOnly);
  char message[kDefeatMessageBytes] = {};
  std::snprintf(message, sizeof message, "%s", end.defeatMessage);
  out.Raw(message, sizeof message);
  out.I32(end.wonItemCount);
  for (const CBattle::WonItem& item : end.wonItems) {
    out.I32(item.kind);
    for (int32_t value : item.values) out.I32(value);
    out.I32(item.present);
  }
}

void ReadEndState(CBattle& battle, BlockIn& in) {
  if (in.AtEnd()) return;
  CBattle::EndState end;
  uint8_t* flags[] = {&end.victoryReached, &end.wizardLostByEffect, &end.criticalActorLost, &end.countdownRunning};
  for (uint8_t* flag : flags) {
    const int32_t value = in.I32();
    in.RequireWithin("an end flag", value, 0, 1);
    *flag = static_cast<uint8_t>(value);
  }
  end.countdown = in.I32();
  in.RequireWithin("the end countdown", end.countdown, 0, CBattle::kEndCountdownFrames);
  const int32_t computers = in.I32();
  in.RequireWithin("the computers' end", computers, 0, 1);
  end.computersOnly = static_cast<uint8_t>(computers);
  in.Raw(end.defeatMessage, sizeof end.defeatMessage);
  in.Require(std::memchr(end.defeatMessage, 0, sizeof end.defeatMessage) != nullptr);
  end.wonItemCount = in.I32();
  in.RequireWithin("the victory items", end.wonItemCount, 0, CBattle::kWonItems);
  for (CBattle::WonItem& item : end.wonItems) {
    item.kind = in.I32();
    for (int32_t& value : item.values) value = in.I32();
    item.present = in.I32();
    in.RequireWithin("a victory item's flag", item.present, 0, 1);
  }
  if (in.Ok()) battle.loadedEnd = end;
}

// Row 32: what this machine's player saw: where its view looked (the camera's cell x, y and
// level, its place in the cell x, y, z, and the view's turn) and the light map's memory of what
// had been seen (its size, that of the map's light buffers, then a byte a column and pair of
// levels, -127 black to 0). A loaded battle shows what the saved one showed, the map as far as
// it had been explored, whether the player's army still looks round or has fallen. A block that
// ends before the row looks at the player's wizard and remembers nothing.
//
// Until the battle's first frame turns the view to the player's wizard, the camera may still
// stand where the battle before left it, on another map: its cell is written as the place it
// names on this map (the map wraps at its edges), so that the block loads.
void SaveView(BlockOut& out) {
  const CMapView& view = g_mapView;
  const int level = std::clamp(view.camLevel, 0, std::max(g_map.levels - 1, 0));
  for (int32_t word : {WrapInto(view.camCellX, g_map.width), WrapInto(view.camCellY, g_map.height), level, view.camSubX,
                       view.camSubY, view.camSubZ, view.rotation & 3})
    out.I32(word);
  const std::vector<int8_t>& memory = g_map.light[CMap::kLightMemory];
  out.I32(static_cast<int32_t>(memory.size()));
  out.Raw(memory.data(), memory.size());
}

void ReadView(CBattle& battle, BlockIn& in) {
  if (in.AtEnd()) return;
  CBattle::ViewPlace view;
  const int32_t cellLimits[3] = {g_map.width - 1, g_map.height - 1, g_map.levels - 1};
  const int32_t subLimits[3] = {31, 31, 15};
  for (int i = 0; i < 3; ++i) {
    view.cell[i] = in.I32();
    in.RequireWithin("the view's cell", view.cell[i], 0, cellLimits[i]);
  }
  for (int i = 0; i < 3; ++i) {
    view.sub[i] = in.I32();
    in.RequireWithin("the view's place in its cell", view.sub[i], 0, subLimits[i]);
  }
  view.rotation = in.I32();
  in.RequireWithin("the view's turn", view.rotation, 0, 3);
  const int32_t size = in.I32();
  in.RequireWithin("the light memory's size", size, g_map.lightBufferSize, g_map.lightBufferSize);
  if (!in.Ok()) return;
  std::vector<int8_t> memory(static_cast<size_t>(size));
  in.Raw(memory.data(), memory.size());
  in.Require(std::all_of(memory.begin(), memory.end(), [](int8_t light) { return light >= -127 && light <= 0; }));
  if (!in.Ok()) return;
  battle.loadedView = view;
  g_map.light[CMap::kLightMemory] = std::move(memory);
  g_map.fullRefresh = 1;
}

int WriteStateRows(CBattle& battle, FILE* file) {
  IBattleSaveParts& parts = *g_battleSaveParts;
  BlockOut out(file);
  char path[kPathBytes] = {};
  std::snprintf(path, sizeof path, "%s", battle.mapPath);
  out.Raw(path, sizeof path);
  int32_t counters[4];
  parts.GetCreatureCounters(counters);
  for (int32_t counter : counters) out.I32(counter);
  if (out.Ok()) out.Part(GetNamedList() ? GetNamedList()->Save(file) : -1);
  out.I32(BattleState().gameTick);
  if (out.Ok()) out.Part(g_map.Save(file));
  out.I32(g_mapView.flagLevelCount);
  out.I32(static_cast<int32_t>(battle.cellQueue.size()));
  for (const CMapCell* cell : battle.cellQueue) out.I32(g_map.CellIndexFromPointer(cell));
  if (out.Ok()) out.Part(g_segmentPool.Save(file));
  if (out.Ok()) out.Part(g_creatureArray.Save(file));
  out.I32(parts.SharedCounter());
  out.I32(0);  // the battle's two counters of the army records, cleared at exit
  out.I32(0);
  if (out.Ok()) out.Part(g_effectManager.Save(file));
  if (out.Ok()) out.Part(parts.SaveWorldObjects(file));
  if (out.Ok()) out.Part(SaveSpellSightings(file));
  if (out.Ok()) out.Part(g_armyTable.Save(file));
  out.I32(g_useNodeMap ? 1 : 0);
  if (g_useNodeMap) {
    if (out.Ok()) out.Part(g_pathNetwork.Save(file));
  } else {
    g_pathNetwork.Clear();
  }
  if (out.Ok()) out.Part(g_tileSpans.Save(file));
  for (int i = 0; i < kAIMarkerRecords; ++i) {
    int32_t words[4];
    parts.GetAIMarker(i, words);
    out.I32(words[0]);
    if (words[0] != 0)
      for (int w = 1; w < 4; ++w) out.I32(words[w]);
  }
  if (out.Ok()) out.Part(parts.SaveScript(file));
  out.I32(static_cast<int32_t>(battle.nextManaRegenTick));
  SaveRandom(out, g_battleRandom);
  SaveRandom(out, g_aiRandom);
  out.I32(static_cast<int32_t>(g_map.manaSpriteSites.size()));
  for (const CManaSite& site : g_map.manaSpriteSites) {
    out.I32(site.x);
    out.I32(site.y);
    out.I32(site.level);
  }
  out.I32(g_battleClock);
  out.I32(battle.timedBattle ? 1 : 0);
  SaveTimings(out);
  SavePauseAndSpeech(battle, out);
  if (out.Ok()) out.Part(SavePendingRouteSearch(file));
  out.I32(g_spell43Counter);
  SavePlayers(battle, out);
  SaveEndState(battle, out);
  SaveView(out);
  return out.Result();
}

int ReadStateRows(CBattle& battle, FILE* file) {
  IBattleSaveParts& parts = *g_battleSaveParts;
  BlockIn in(file);
  char path[kPathBytes] = {};
  in.Raw(path, sizeof path);
  if (!in.Ok() || !std::memchr(path, 0, sizeof path)) return -1;
  // Another map's terrain is loaded only when all its files are there: a bad path must not
  // end the program through the missing-file box.
  if (!SameText(path, battle.mapPath) || !battle.terrainSprite.IsLoaded()) {
    if (!TerrainFilesExist(path)) {
      ShowGeneralError("failed to load terrain.");
      PopScreen();
      return -1;
    }
    std::memcpy(battle.mapPath, path, sizeof path);
    battle.LoadTerrain();
  }
  g_progressBar.Step();
  int32_t counters[4];
  for (int32_t& counter : counters) counter = in.I32();
  in.Require(in.Ok() && parts.SetCreatureCounters(counters));
  CNamedList* named = GetNamedList();
  if (in.Ok()) in.Part(named ? named->Load(file) : -1);
  const int32_t tick = in.I32();
  in.RequireWithin("the battle's tick", tick, 0, kLastSavedBattleTick);
  if (!in.Ok()) return -1;
  BattleState().gameTick = tick;
  in.Part(g_map.Load(file));
  if (!in.Ok()) return -1;
  g_mapView.SetMap(&g_map);
  g_progressBar.Step();
  const int32_t levels = in.I32();
  g_mapView.flagLevelCount = std::clamp(levels, 1, kMaxViewLevels);
  ReadCellQueue(battle, in);
  if (!in.Ok()) return -1;
  g_segmentPool.Clear();
  in.Part(g_segmentPool.Load(file));
  if (in.Ok()) in.Part(g_creatureArray.Load(file));
  const int32_t shared = in.I32();
  in.I32();
  in.I32();
  in.Require(in.Ok() && parts.SetSharedCounter(shared));
  if (in.Ok()) in.Part(g_effectManager.Load(file));
  if (in.Ok()) in.Part(parts.LoadWorldObjects(file));
  if (in.Ok()) in.Part(LoadSpellSightings(file));
  if (in.Ok()) in.Part(g_armyTable.Load(file));
  g_progressBar.Step();
  const int32_t nodeMap = in.I32();
  in.Require(nodeMap == 0 || nodeMap == 1);
  if (!in.Ok()) return -1;
  g_useNodeMap = nodeMap;
  if (nodeMap)
    in.Part(g_pathNetwork.Load(file));
  else
    g_pathNetwork.Clear();
  if (in.Ok()) in.Part(g_tileSpans.Load(file));
  ReadAIMarkers(in);
  if (in.Ok()) in.Part(parts.LoadScript(file));
  g_progressBar.Step();
  const int32_t regen = in.I32();
  if (!in.Ok()) return -1;
  battle.nextManaRegenTick = static_cast<uint32_t>(regen);
  LoadRandom(in, g_battleRandom);
  LoadRandom(in, g_aiRandom);
  ReadManaSites(in);
  const int32_t clock = in.I32();
  const int32_t timed = in.I32();
  in.Require(clock >= -1 && (timed == 0 || timed == 1));
  if (!in.Ok()) return -1;
  g_battleClock = clock;
  battle.timedBattle = timed;
  LoadTimings(in);
  LoadPauseAndSpeech(battle, in);
  if (in.Ok()) in.Part(LoadPendingRouteSearch(file));
  if (!in.Ok()) return -1;
  ReadSpellCounters(in);
  if (!in.Ok()) return -1;
  ReadPlayers(battle, in);
  if (!in.Ok()) return -1;
  battle.loadedEnd.reset();
  ReadEndState(battle, in);
  if (!in.Ok()) return -1;
  battle.loadedView.reset();
  ReadView(battle, in);
  if (!in.Ok()) return -1;
  battle.loadedClock = g_battleClock;
  g_progressBar.Step();
  return in.Result();
}

}  // namespace

DEFINE_HOOK_SLOT(IBattleSaveParts, g_battleSaveParts, NeutralBattleSaveParts);

void InstallBattleSaveParts() { g_battleSaveParts.Install(&g_battleParts); }

int BattleViewBytes() { return 8 * 4 + static_cast<int>(g_map.light[CMap::kLightMemory].size()); }

int BattleTimingBytes() {
  int players = 0;
  ForEachBattlePlayer([&](const CAnimPlayer&, bool) { ++players; });
  return players * CAnimPlayer::kTimingWords * 4;
}

// --- saving ----------------------------------------------------------------------------------

int CBattle::SaveState(FILE* file) {
  g_brain.FlushExperience();
  const int written = WriteStateRows(*this, file);
  ReloadBattleKnowledge();
  return written;
}

// --- loading ---------------------------------------------------------------------------------

int CBattle::LoadState(FILE* file) {
  if (g_prefs.isHighRes)
    g_progressBar.Start(101, 564, kLoadSteps);
  else
    g_progressBar.Start(21, 444, kLoadSteps);
  g_progressBar.Step();
  // The running battle's own block, to go back to when this one is refused.
  std::unique_ptr<FILE, int (*)(FILE*)> own(nullptr, std::fclose);
  if (g_map.HasCells()) {
    g_brain.FlushExperience();
    own.reset(platform::OpenScratchFile());
    if (own && WriteStateRows(*this, own.get()) < 0) own.reset();
  }
  g_particleManager.Clear();
  LoadLordKingArt(*this);
  const int read = ReadStateRows(*this, file);
  if (read < 0) {
    if (own) {
      std::rewind(own.get());
      ReadStateRows(*this, own.get());
    }
    g_progressBar.Release();
    return -1;
  }
  TakeWizardNumbersOfTheBattle();
  // Where the wizards came on belongs to the battle that placed them, not to this one.
  ClearWizardSites();
  // What the region's configuration gives a battle whose map is built, a loaded one takes from
  // its map (the period of the mana sprites' return) and its region (the colour factors), not
  // from the battle fought before it.
  if (const int32_t regen = g_map.mapTable[map_table::kManaSpriteRegenRate]; regen > 0)
    g_regionSettings.manaSpriteRegenRate = regen;
  ReadRegionColourFactors(g_realmFile, g_battleSetup.region);
  g_battleSaveParts->StartAI();
  g_map.UpdateVisibility();
  ReloadBattleKnowledge();
  g_progressBar.Step();
  g_progressBar.Release();
  return read;
}
