#include "game/SavedGameParts.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "battle/Battle.h"
#include "battle/BattleRecord.h"
#include "battle/Script.h"
#include "core/Bytes.h"
#include "core/GameSettings.h"
#include "core/Options.h"
#include "core/SavedGame.h"
#include "creatures/WizardTable.h"
#include "frontend/FrontEndWizards.h"
#include "frontend/LoadSaveGame.h"
#include "frontend/RealmView.h"
#include "frontend/SpellBox.h"
#include "frontend/SpellBoxChoices.h"
#include "map/Map.h"
#include "platform/Process.h"
#include "platform/Window.h"

namespace {

// A campaign battle saved before the battle set-up record was kept has zeros there: its
// region is where the realm record has the player's wizard (a battle is always fought where
// the player stands), with the armies waiting there and the player's own.
CBattleSetup CampaignSetupFromRealm() {
  CBattleSetup setup{0, 0, 0, 0, 1, 0};
  if (!g_realmView) return setup;
  const CRealmState& realm = g_realmView->realmState;
  if (!realm.IsWizard(realm.playerWizard)) return setup;
  setup.region = realm.locations[realm.playerWizard];
  setup.armies = FrontEndWizards().CountInGroup(setup.region) + 1;
  return setup;
}

bool AllZero(const int32_t record[6]) {
  for (int i = 0; i < 6; ++i)
    if (record[i] != 0) return false;
  return true;
}

class CGameSavedParts : public ISavedGameParts {
 public:
  int WriteRealmState(FILE* file) override { return g_realmView ? g_realmView->realmState.WriteSave(file) : -1; }
  int ReadRealmState(FILE* file) override { return g_realmView ? g_realmView->realmState.ReadSave(file) : -1; }
  void GetSettings(int32_t settings[4]) override {
    GetCoreSavedSettings(settings);
    settings[0] = g_realmTutorialStep;
  }
  void SetSettings(const int32_t settings[4]) override {
    SetCoreSavedSettings(settings);
    g_realmTutorialStep = settings[0];
  }
  // The army's choices in the spell box go with the game; without the screen (tests of other
  // parts) its block keeps its place, empty.
  int WriteSpellBox(FILE* file) override {
    return g_spellBox ? g_spellBox->WriteSave(file) : WriteSpellBoxSave(SpellBoxChoices{}, file);
  }
  int ReadSpellBox(FILE* file) override {
    SpellBoxChoices unused;
    return g_spellBox ? g_spellBox->ReadSave(file) : ReadSpellBoxSave(unused, file);
  }
  // The battle's own set-up record: a loaded battle fights for the region, on the map and
  // with the seeds and armies it was started with, whichever program saved it.
  void GetBattleStart(int32_t record[6]) override {
    const CBattleSetup& s = g_battleSetup;
    const int32_t words[6] = {s.region, s.mapSeed, s.battleSeed, s.armies, s.players, s.localArmy};
    std::copy(words, words + 6, record);
  }
  bool SetBattleStart(const int32_t record[6]) override {
    if (AllZero(record) && g_gameMode == kGameModeCampaign) {
      g_battleSetup = CampaignSetupFromRealm();
      return true;
    }
    uint8_t raw[kSetupRecordBytes];
    for (int i = 0; i < 6; ++i) bytes::StoreI32(raw + 4 * i, record[i]);
    if (DecodeSetupRecord(raw, g_battleSetup)) return true;
    // The record of a program that has fought no battle yet comes back when a load fails.
    if (record[0] != CBattleSetup{}.region) return false;
    g_battleSetup = CBattleSetup{record[0], record[1], record[2], record[3], record[4], record[5]};
    return true;
  }
  void SetLoadedState(int state) override {
    if (g_loadGameScreen) g_loadGameScreen->SetLoadedState(state);
  }
  void DiscardBattle() override { g_map.Clear(); }

  int WriteWizards(FILE* file) override { return g_wizardTable.Save(file); }
  int ReadWizards(FILE* file) override { return g_wizardTable.Load(file); }
  int WriteScript(FILE* file) override { return CScript::Save(file); }
  int ReadScript(FILE* file) override { return CScript::Load(file); }
  bool BattleLoaded() override { return g_battle && g_map.HasCells(); }
  int WriteBattle(FILE* file) override { return g_battle ? g_battle->SaveState(file) : -1; }
  int ReadBattle(FILE* file) override { return g_battle ? g_battle->LoadState(file) : -1; }
};

CGameSavedParts g_gameSavedParts;

CProgramReadBack g_programReadBack;

// What the reader wrote, each line marked as its own.
void TellReaderOutput(const std::string& output) {
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    std::fprintf(stderr, "  read-back: %.*s\n", static_cast<int>(end - start), output.c_str() + start);
    start = end + 1;
  }
}

}  // namespace

bool CProgramReadBack::ReadsBack(const char* path) {
  platform::ProgramRun run;
  run.program = program_;
  run.dropPrefixes = {"VRASK_", "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER="};
  run.variables = {std::string(kReadBackVariable) + "=" + path, "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
  run.limitMs = limitMs_;
  run.wallLimitMs = wallLimitMs_;
  // The window goes on answering the desktop; what the player does meanwhile waits in the queue
  // for the next frame.
  run.whileWaiting = [] {
    platform::Message unused;
    platform::PeekMessage(unused, false);
  };
  const platform::ProgramOutcome outcome = platform::RunProgram(run);
  if (outcome.exitCode == 0) return true;
  const std::string why =
      outcome.wallLimitReached ? "gave no answer within " + std::to_string(wallLimitMs_ / 1000) + " s of the clock"
      : outcome.timedOut       ? "gave no answer within " + std::to_string(limitMs_ / 1000) + " s of its own time"
                               : "could not load it (exit code " + std::to_string(outcome.exitCode) + ")";
  std::fprintf(stderr, "%s: not saved, the game saved before stays: the program started to read it back %s\n", path,
               why.c_str());
  TellReaderOutput(outcome.output);
  return false;
}

void InstallSavedGameParts() { g_savedGameParts.Install(&g_gameSavedParts); }

void InstallSavedGameReadBack() { g_savedGameReadBack.Install(&g_programReadBack); }
