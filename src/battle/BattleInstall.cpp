// The battle's answers to the subsystems below it: its facing for graphics, the mouse
// dispatcher and the frame pacer; the map's battle hooks (changed cells, the loading bar,
// the game settings, the deployment after a build, the battle's generator); the network's
// battle hooks (the clock, the pause and the end of a battle that lost its network); the
// speech control's battle; and the panels' battle.
#include <algorithm>
#include <vector>

#include "ai/AIController.h"
#include "battle/BandSelection.h"
#include "battle/Battle.h"
#include "battle/BattleArmies.h"
#include "battle/BattleCasting.h"
#include "battle/BattleCreatures.h"
#include "battle/BattleDeployment.h"
#include "battle/BattleEndScreen.h"
#include "battle/BattleKeys.h"
#include "battle/BattlePanels.h"
#include "battle/BattleRecord.h"
#include "battle/BattleSave.h"
#include "battle/BattleSystems.h"
#include "battle/ChatConsole.h"
#include "battle/CursorFacts.h"
#include "battle/MessagePanel.h"
#include "battle/MessageScroll.h"
#include "battle/PanelBattle.h"
#include "battle/Scanner.h"
#include "battle/Script.h"
#include "battle/ScriptActions.h"
#include "battle/ScriptActors.h"
#include "battle/ScrollPanel.h"
#include "battle/TooltipManager.h"
#include "battle/WizardFacePanel.h"
#include "core/ErrorBox.h"
#include "core/GameSettings.h"
#include "core/Options.h"
#include "core/PlayerSlot.h"
#include "core/Random.h"
#include "creatures/Armies.h"
#include "creatures/CreatureArray.h"
#include "creatures/CreatureMarks.h"
#include "creatures/MapObject.h"
#include "creatures/Mapelem.h"
#include "creatures/SpellDefinition.h"
#include "creatures/Wizard.h"
#include "creatures/WizardTable.h"
#include "graphics/BattleFacing.h"
#include "graphics/BlitBenchmark.h"
#include "graphics/Display.h"
#include "graphics/PrintTarget.h"
#include "magic/Effect.h"
#include "magic/EffectManager.h"
#include "map/MapHooks.h"
#include "map/MapView.h"
#include "map/MapViewHooks.h"
#include "net/NetHooks.h"
#include "net/NetMachine.h"
#include "net/NetMessages.h"
#include "ui/ControlArt.h"
#include "ui/Screen.h"
#include "ui/SpeechCtrl.h"

namespace {

class CBattleFacing : public IBattleFacing {
 public:
  bool BattleScreenIsCurrent() override { return g_battle && g_currentScreen == g_battle; }
  void StartBand() override { StartBandSelection(); }
  void EndBand(int ctrlHeld) override { EndBandSelection(ctrlHeld != 0); }
  void PrintMessageLine(const char* text, int line, int frames) override {
    g_messagePanel.PrintLine(text, line, frames);
  }
  void ShowBlitBenchmark(int difference, int percent) override { g_messagePanel.DrawFps(difference, percent); }
  void ShowSpriteCount(int adds) override { g_messagePanel.DrawSpriteCount(adds); }
  // The benchmark prints a terrain frame into a buffer of the back buffer's size enlarged by
  // twice its margins: printed into the back buffer itself, it would show through the map
  // wherever the view leaves last frame's pixels. On any other screen it has nothing to print.
  void RunBlitBenchmark() override {
    if (!BattleScreenIsCurrent() || !g_backBuffer.IsCreated()) return;
    const CSpriteFrame frame = FirstPrintableFrame(g_battle->terrainSprite);
    if (!frame) return;
    const int width = g_backBuffer.width + 2 * g_backBufferMarginWidth;
    const int rows = g_backBuffer.height + 2 * g_backBufferMarginHeight;
    benchmarkTarget_.assign(static_cast<size_t>(width) * static_cast<size_t>(rows), 0);
    BenchmarkBlit(benchmarkTarget_.data(), width, rows, frame);
    SetSpriteTarget(nullptr, 0, 0);
  }

 private:
  static CSpriteFrame FirstPrintableFrame(const CSprite& sprite) {
    for (int i = 0; i < sprite.FrameCount(); ++i)
      if (const CSpriteFrame frame = sprite.GetFrame(i); frame && frame.Width() > 0 && frame.Height() > 0) return frame;
    return CSpriteFrame{};
  }
  std::vector<uint16_t> benchmarkTarget_;
};

class CBattleMapHooks : public IMapBattle {
 public:
  void AddChangedCell(CMapCell* cell) override {
    if (g_battle) g_battle->QueueCell(cell);
  }
  void ScannerCellChanged(int x, int y, int level) override { g_scanner.OnCellChanged(x, y, level); }
  void ProgressStep() override { g_progressBar.Step(); }
  int GameType() override { return g_gameMode; }
  int PlacesOfPower() override { return g_gameSettings.placesOfPower; }
  int ManaSprites() override { return g_gameSettings.manaSprites; }
  void DeployAfterBuild(int seed) override { DeployAfterMapBuild(g_map, seed); }
  CRandom& BattleRandom() override { return g_battleRandom; }
  bool PathNetworkPaused() override { return g_battleDebug.pathNetworkPaused != 0; }
};

class CBattleNetHooks : public INetBattle {
 public:
  void SetBattleTimer(int value) override {
    if (g_battle) g_battle->SetBattleTimer(value);
  }
  int BattleClock() override { return g_battle && g_battle->timedBattle ? g_battleClock : -1; }
  void Pause(int word) override {
    if (!g_battle) return;
    g_battle->paused = word != 0;
    g_battle->pauseChanged = 1;
  }
  void CameraBack(int) override {
    if (!g_battle) return;
    g_battle->paused = 0;
    g_battle->speechResumeSent = 0;
  }
  // The script's inputs arrive as frame commands, the same frame on every machine.
  void SpeechClosed(int word) override { g_script.OnSpeechFinished(word); }
  void InterfaceCommand(int word) override {
    int command, id1, id2;
    ReadInterfaceCommandWord(word, command, id1, id2);
    g_script.OnInterfaceCommand(command, id1, id2);
  }
  CRecordLog* RecordLog() override { return BattleRecording() || BattlePlayingBack() ? GetRecordLog() : nullptr; }
  void ShowChatLine(const char* line) override { g_messageScroll.ShowText(line); }
  // A player left the network battle: the chat console no longer offers it.
  void RemoveChatRecipient(const char* name) override { g_chatConsole.RemovePlayer(name); }
  // What the network did to the battle (a player dropped by the host) shows as a chat line does.
  void ShowNetworkLine(const char* line) override { ShowChatLine(line); }
  void EndBattle(const char*) override {
    if (g_battle) g_battle->quitRequested = 1;
  }
};

class CBattleSpeech : public ISpeechBattle {
 public:
  // A speech pauses the battle on every machine: the pause goes as a frame command.
  void Pause() override { g_netClient.AddMessage(MakeWordCommand(MSG_PAUSE, 1)); }
  void Resume() override {
    g_netClient.AddMessage(MakeWordCommand(MSG_CAMERA_BACK, 0));
    if (g_battle) g_battle->speechResumeSent = 1;
  }
  // The panels are this machine's view: they hide and come back at once.
  void HideInterface(int spellKind) override {
    if (g_battle) g_battle->HideInterface(spellKind);
  }
  void RestoreInterface() override {
    if (g_battle) g_battle->RestoreInterface();
  }
  // The story scroll while it is open and takes its click (not once it rolls away).
  platform::Rect ReadingArea() override {
    return g_scrollPanel.Shown() && g_scrollPanel.active ? g_scrollPanel.rect : platform::Rect{};
  }
};

// What the creatures ask of the battle: the panels' answers about the local wizard, and the
// battle state's own.
class CBattleCreatureHooks : public CBattleCreaturePanels {
 public:
  // The creatures' timers count the battle's ticks, which a saved game keeps: the frame
  // number of the network's lock step starts again with every session.
  int FrameCounter() override { return BattleState().gameTick; }
  int GameType() override { return g_gameMode; }
  // The debug switch that pauses the path network's upkeep holds the creatures' route
  // planning with it.
  bool PlanningStopped() override { return g_battleDebug.pathNetworkPaused != 0; }
  // Only computer players, or nobody, are left: the battle ends once they have finished.
  // Both controllers wind down: they end what runs and start nothing new.
  void RaiseBattleEndFlags() override { RaiseComputersOnlyEnd(); }
  // The script: its characters, their deaths and departures, and its trigger cells.
  // A campaign battle is ended by its region's script and its end countdown (a portal for the
  // player's wizard, the words, the awards, the end screen), never by the fall of its last
  // wizard alone: popped at once, a victory would vanish without its end screen and never
  // reach the realm. Elsewhere a script with a wizard still to bring in keeps the battle going.
  bool ScriptWatchesLastWizard() override { return g_gameMode == kGameModeCampaign || g_script.HasWizardDeployment(); }
  void OnCreatureRemoved(int creature) override {
    g_scriptActors.OnCreatureRemoved(creature);
    // The player's wizard has left the battle: the face shows it fallen, as a game saved from
    // now on shows it when loaded.
    if (creature >= 0 && creature == g_wizardFacePanel.Wizard()) g_wizardFacePanel.ShowFallen();
  }
  void LocalWizardLeftWith(const CCreatureEvent* events, int count) override {
    if (g_battle) g_battle->KeepWonItems(events, count);
  }
  bool IsHeldByScript(int creature) override {
    const ScriptActor* actor = g_scriptActors.FindByCreature(creature);
    return actor && actor->state == kActorAliveInBattle;
  }
  bool ScriptTakesDeath(int creature) override { return g_script.OnCreatureKilled(creature) != 0; }
  void OfferScriptEvent(int kind, int creature, int value) override {
    g_script.FireEvent(kind, creature, value, 0, -1, -1);
  }
  void ShowScroll(int scroll) override { g_scrollPanel.ShowScroll(scroll); }
  // A number key's group was selected with focus: the view goes to its creatures.
  void CycleCreatureFocus() override {
    if (g_battle) g_battle->CycleCreatureFocus(true);
  }
  void NoteBlow(int army, bool byWizard) override { CountBattleBlow(army, byWizard); }
  // The realm configuration names the armies of the battle's region.
  int CampaignRegion() override { return g_battleSetup.region; }
  const char* PlayerSlotName(int slot) override {
    return slot >= 0 && slot < kPlayerSlotCount ? g_playerSlots[slot].name : "No Player";
  }
  // A fallen wizard is announced with its player's name in quick and network battles.
  const char* PlayerNameOf(int army) override {
    if (g_gameMode != kGameModeQuickBattle && g_gameMode != kGameModeLobby) return nullptr;
    const CPlayerSlot* slot = SlotOf(army);
    return slot ? slot->name : nullptr;
  }
  // The results screen ranks the player slots by these figures.
  void AddKills(int army, int kills) override {
    if (CPlayerSlot* slot = SlotOf(army)) slot->AddKills(kills);
  }
  void AddDeaths(int army, int deaths) override {
    if (CPlayerSlot* slot = SlotOf(army)) slot->AddDeaths(deaths);
  }
  void AddScore(int army, int score) override {
    if (CPlayerSlot* slot = SlotOf(army)) slot->AddScore(score);
  }
  // A fallen wizard whose player has lives left comes back.
  void ScheduleWizardReturn(int army, int battleTick) override {
    if (g_battle) g_battle->ScheduleArmyWizardReturn(army, battleTick);
  }
  bool WizardReturnPending(int army) override {
    return g_battle && g_battle->WizardReturnPending(PlayerSlotOfArmy(army));
  }
  int LivesLeft(int army) override {
    const CPlayerSlot* slot = SlotOf(army);
    return slot ? slot->lives : 1;
  }
  void LoseLife(int army) override {
    if (CPlayerSlot* slot = SlotOf(army); slot && slot->lives > 0) --slot->lives;
  }
  CSprite* MarkerSprite() override {
    return g_battle && g_battle->markerSprite.IsLoaded() ? &g_battle->markerSprite : nullptr;
  }
  CAnimation* RankBadgeAnimation() override {
    const bool loaded =
        g_battle && g_battle->lordKingSprite.IsLoaded() && g_battle->lordKingAnimation.SequenceCount() > 1;
    return loaded ? &g_battle->lordKingAnimation : nullptr;
  }

 private:
  static CPlayerSlot* SlotOf(int army) {
    const int slot = PlayerSlotOfArmy(army);
    return slot >= 0 ? &g_playerSlots[slot] : nullptr;
  }
};

class CBattlePanels : public IPanelBattle {
 public:
  int GameType() override { return g_gameMode; }
  void ShowTooltipText(const char* text) override { g_tooltipManager.ShowForControl(text); }
  int LocalArmy() override { return g_localArmy; }
  // The local army, or the army this machine's player led until its wizard fell: the one
  // human army marked as this machine's.
  int PlayerArmy() override {
    if (g_localArmy >= 0) return g_localArmy;
    for (const CArmy& army : g_armyTable.armies)
      if (army.inUse && army.human && army.local) return army.index;
    return -1;
  }
  int ArmyRankTier(int army) override {
    const CArmy* record = g_armyTable.GetArmy(army);
    const CWizard* wizard = record ? g_wizardTable.At(record->wizardRecord) : nullptr;
    return wizard ? wizard->GetRankTier() : 0;
  }
  // The portrait of the army's player slot (else of the slot of its number, armies 0-3).
  int ArmyPortrait(int army) override {
    int slot = PlayerSlotOfArmy(army);
    if (slot < 0) slot = army >= 0 && army < kPlayerSlotCount ? army : -1;
    return slot >= 0 ? g_playerSlots[slot].portrait : 0;
  }
  // The local wizard's creature as the select bar and the face panel show it.
  bool GetWizard(int creature, PanelWizardState& out) override {
    const CCreature* wizard = CreatureInUse(creature);
    if (!wizard) return false;
    out = PanelWizardState{};
    out.spellCount = std::clamp(wizard->spellCount, 0, kWizardSpellSlots);
    for (int i = 0; i < out.spellCount; ++i) out.spells[i] = wizard->spells[i];
    for (int i = 0; i < kCarrySlots && i < kCreatureEvents; ++i)
      if (wizard->events[i].active) out.items[i] = PanelCarrySlot{wizard->events[i].kind, wizard->events[i].remaining};
    out.health = wizard->health;
    out.maxHealth = wizard->GetMaxHealth();
    out.mana = wizard->mana;
    out.maxMana = wizard->maxMana * 256;  // the creature keeps whole points
    out.controlled = wizard->behaviour.armyCount;
    out.controlLimit = wizard->aiWords[wizard_words::kControlLimit];
    out.level = wizard->level;
    return true;
  }
  // A carried item holds its charges where a world object of its kind holds its fourth data
  // word: the kind's type gives the most it can hold.
  int ItemMaxCharge(int kind) override {
    const CMapObjectType* type = g_mapObjects.Type(kind);
    return type ? type->Data4 : 0;
  }
  void SelectSpell(int creature, int spell) override {
    if (CCreature* wizard = CreatureInUse(creature)) wizard->SelectSpell(spell);
  }
  // The wizard alone selected: every other selection and inspection ends.
  bool SelectWizardAlone(int creature) override {
    CCreature* wizard = CreatureInUse(creature);
    if (!wizard) return false;
    const bool already = wizard->selected && g_selectionCount == 1;
    g_creatureArray.ForEachInUse([&](CCreature& other) {
      if (&other != wizard && (other.selected || other.inspected)) other.Deselect();
    });
    wizard->Select();
    return already;
  }
  void FocusOnWizard(int creature) override { g_mapView.FocusOnCreature(creature); }
  bool ScriptCommandsArmed() override { return g_script.interfaceWatch != 0; }
  // The creatures selected before a spell is chosen come back when the space key puts the
  // spell away.
  void RebuildSelectedCreatures() override {
    if (g_battle) g_battle->CollectLoyalCreatures();
  }
  // The scanner hides what the local army has not seen; without light sources nothing is
  // ever seen, and a battle with no local army shows everything.
  bool FogOfWar() override { return g_localArmy != -1 && !g_noLightSources; }
  void CloseChatConsole() override { g_chatConsole.Hide(); }
};

// What the map view asks of the battle, as far as the battle answers it: the script's
// interface commands. The view names a spell for a cast (2) and a creature type for a
// selection and the orders (3-6); they travel as frame commands.
class CBattleMapView : public IMapViewBattle {
 public:
  bool ScriptCommandsArmed() override { return g_script.interfaceWatch != 0; }
  void OfferInterfaceCommand(int kind, int value, int) override {
    if (kind == kCommandSpellSelected || kind == kCommandSpellCast)
      ::OfferInterfaceCommand(kind, value, -1);
    else
      ::OfferInterfaceCommand(kind, -1, value);
  }
  CMapCursorFacts* CursorFacts() override { return &BattleCursorFacts(); }
  // A creature's label in the glyphs of the marker sprite, left to right from the point.
  void DrawLabel(int x, int y, const char* text) override {
    const CSprite* glyphs = g_battle ? &g_battle->markerSprite : nullptr;
    for (const char* c = text; c && *c; ++c) {
      const int frame = static_cast<unsigned char>(*c) - creature_marks::kFirstGlyphCode;
      if (*c > creature_marks::kLastGlyphCode || frame < 0) continue;
      PrintControlFrame(glyphs, frame, x, y);
      x += ControlFrameWidth(glyphs, frame) - 1;
    }
  }
  // The debug keys' switches.
  int OcclusionSetting() override { return g_battleDebug.occlusion; }
  int DisplayToggle() override { return g_battleDebug.displayToggle; }
  int LocalPlayer() override { return g_localArmy; }
  // Set by a Shift selection; the next click on a selected creature then selects it alone.
  int ExtendedSelection() override { return g_battle ? g_battle->extendedSelection : 0; }
  void SetExtendedSelection(int on) override {
    if (g_battle) g_battle->extendedSelection = on != 0 ? 1 : 0;
  }
  // A click on the map ends follow mode, as scrolling does.
  void ClearScrollFlag() override { g_followSelection = 0; }
  // Whether a right click on a creature's cell aims the spell at the creature: the spell's
  // targets, which name creatures alone for the kinds the view looks for (4, 8, 10, 12, 14).
  int SpellKind(int spell) override {
    return spell >= 0 && spell < kSpellCount ? g_spellDefs[spell].AllowedTargets : 0;
  }
  // The turned view: the creatures turn their pictures, the effects theirs, the scanner its
  // map. Only pictures turn: nothing of the battle depends on how this machine looks at it.
  void OnViewRotated(int rotation) override {
    g_creatureViewRotation = rotation & 3;
    g_creatureArray.ForEachInUse([](CCreature& creature) { creature.UpdateViewFacing(); });
    for (int i = 0; i < g_effectManager.Count(); ++i)
      if (CEffect* effect = g_effectManager.At(i); effect && effect->active) effect->UpdateAnimation();
    g_scanner.SetRotation(rotation);
  }
};

CBattleFacing g_facing;
CBattleMapView g_battleMapView;
CBattleMapHooks g_mapBattle;
CBattleNetHooks g_netBattle;
CBattleSpeech g_speech;
CBattlePanels g_panels;
CBattleCreatures g_creatures;
CBattleCreatureHooks g_creatureHooks;

ISpeechBattle* g_speechBattleBefore = nullptr;
ISpeechCamera* g_speechCameraBefore = nullptr;
ISoundListener* g_soundListenerBefore = nullptr;

}  // namespace

void InstallBattle() {
  // A second install keeps what stood before the first, so that uninstalling puts that back
  // rather than the battle's own answers.
  if (g_speechBattle.Get() != &g_speech) g_speechBattleBefore = g_speechBattle.Get();
  if (g_speechCamera.Get() != &g_mapView) g_speechCameraBefore = g_speechCamera.Get();
  if (g_soundListener.Get() != &g_mapView) g_soundListenerBefore = g_soundListener.Get();
  g_battleFacing.Install(&g_facing);
  g_mapBattleHooks.Install(&g_mapBattle);
  g_mapViewBattleHooks.Install(&g_battleMapView);
  g_netBattleHooks.Install(&g_netBattle);
  g_speechBattle.Install(&g_speech);
  // The battle's map view is the camera its speeches move and the place its sounds are heard.
  g_speechCamera.Install(&g_mapView);
  g_soundListener.Install(&g_mapView);
  g_panelBattle.Install(&g_panels);
  g_battleSystems.Install(&g_creatures);
  g_creatureBattle.Install(&g_creatureHooks);
  g_wizardHooks.Install(&g_battleWizardPlaces);
  InstallBattleCasting();
  InstallScriptActions();
  InstallScriptAISpells();
  InstallScriptAIMoves();
  InstallBattleSaveParts();
  InstallBattleEndAnswers();
  InstallAIControllers();
}

void UninstallBattle() {
  // The battle's shared state lives in its facing: a later install starts from a fresh one,
  // never from the tick, scroll buffer or mouse mode of the battle before.
  g_facing.state = CBattleSharedState{};
  ForgetBattleBlows();
  g_battleFacing.Install(nullptr);
  g_mapBattleHooks.Install(nullptr);
  g_mapViewBattleHooks.Install(nullptr);
  g_netBattleHooks.Install(nullptr);
  if (g_speechBattle.Get() == &g_speech && g_speechBattleBefore) g_speechBattle.Install(g_speechBattleBefore);
  if (g_speechCamera.Get() == &g_mapView) g_speechCamera.Install(g_speechCameraBefore);
  if (g_soundListener.Get() == &g_mapView) g_soundListener.Install(g_soundListenerBefore);
  g_speechBattleBefore = nullptr;
  g_speechCameraBefore = nullptr;
  g_soundListenerBefore = nullptr;
  g_panelBattle.Install(nullptr);
  g_battleSystems.Install(nullptr);
  // The creatures' calls answer neutrally again: nothing of this battle's state is reached.
  g_creatureBattle.Install(nullptr);
  g_wizardHooks.Install(nullptr);
  UninstallBattleCasting();
  UninstallScriptActions();
  g_battleSaveParts.Install(nullptr);
  UninstallBattleEndAnswers();
  UninstallAIControllers();
}
