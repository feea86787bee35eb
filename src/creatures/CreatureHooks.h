#pragma once
// What the creatures ask of the subsystems built above them: the battle session with its
// scripts, panels and player slots, the computer player, the effects with their global
// animations, and the wizard records. Each is a small interface whose neutral answers let a
// creature live with none of them there; the owner installs its own at start-up
// (g_creatureBattle.Install(&...)), and tests put fakes in with HookScope.

#include <cstdint>

#include "core/Hooks.h"

class CAnimation;
struct CCreatureEvent;
class CSprite;

// An entry of the global animation table: its animation, first sequence, third value (a
// world object's anim value) and print type.
struct GlobalAnimInfo {
  CAnimation* animation = nullptr;
  int firstSequence = 0;
  int value = 0;
  int printType = 0;
};

// The bytes of one trace block that a burst hands its body parts.
inline constexpr int kBurstTraceBytes = 28;

class ICreatureBattle {
 public:
  virtual ~ICreatureBattle() = default;
  // --- the battle state ---
  // The battle frame counter.
  virtual int FrameCounter() = 0;
  // The game mode: 1 and 2 keep player kill statistics.
  virtual int GameType() = 0;
  // The battle screen's debug switch that stops route planning (and the path network's upkeep).
  virtual bool PlanningStopped() = 0;
  // At most one army keeps a wizard: the battle's end flags go up.
  virtual void RaiseBattleEndFlags() = 0;
  // The army's fallen wizard comes back at the battle tick (its player has lives left).
  virtual void ScheduleWizardReturn(int army, int battleTick) = 0;
  // Whether a return of the army's wizard is still to come.
  virtual bool WizardReturnPending(int army) = 0;
  // Centres the view on the next selectable creature of the local army.
  virtual void CycleCreatureFocus() = 0;
  // A creature of the army struck a blow (hand to hand, or its missile hit), for the frame trace;
  // the wizard's own blows are told apart.
  virtual void NoteBlow(int army, bool byWizard) = 0;
  // --- the script ---
  // An occasion offered to the battle script: 2 a living creature stands on a trigger cell,
  // 6 it picked an artefact up, 7 it used one (value: the artefact kind, else -1).
  virtual void OfferScriptEvent(int kind, int creature, int value) = 0;
  // --- the campaign and the player slots' names ---
  // The current region of the campaign (its realm configuration names its armies).
  virtual int CampaignRegion() = 0;
  // The name in a player slot 0-3 of a quick battle ("No Player" for an empty one).
  virtual const char* PlayerSlotName(int slot) = 0;
  // Whether the battle script watches for the last wizard itself.
  virtual bool ScriptWatchesLastWizard() = 0;
  // The creature's slot left the map.
  virtual void OnCreatureRemoved(int creature) = 0;
  // The local player's wizard left the map carrying these items (its event queue): what a
  // victory gives the wizard's record.
  virtual void LocalWizardLeftWith(const CCreatureEvent* events, int count) = 0;
  // Whether a script actor of kind 1 in state 1 names the creature (it does not react).
  virtual bool IsHeldByScript(int creature) = 0;
  // --- the player slots of armies 0-7 ---
  virtual void AddKills(int army, int kills) = 0;
  virtual void AddDeaths(int army, int deaths) = 0;
  virtual void AddScore(int army, int score) = 0;
  // Lives left to the army's player; 1 answers "no return".
  virtual int LivesLeft(int army) = 0;
  virtual void LoseLife(int army) = 0;
  // --- the panels of the local player ---
  virtual void ShowWizardHealth(int health) = 0;
  // Mana in whole units.
  virtual void ShowWizardMana(int mana) = 0;
  virtual void ShowWizardMaxMana(int maxMana) = 0;
  virtual void ShowSpellCost(int cost) = 0;
  // The spell select bar learns the wizard's current spell (-1 none).
  virtual void ShowCurrentSpell(int spell) = 0;
  // The event panel's count of notices, and a new notice or a refresh.
  virtual int EventPanelCount() = 0;
  virtual void NotifyEvent(int creature, int kind) = 0;
  virtual void RefreshEventPanel() = 0;
  // The select bar: the button of an item (carry slot 0-19, object kind) is set; an item's
  // charge changed; the wizard's spell list changed; the count of controlled creatures
  // reached the control limit (summoning spells grey) or fell below it (they work again).
  virtual void AddItemButton(int carrySlot, int kind) = 0;
  virtual void UpdateItemButton(int carrySlot) = 0;
  virtual void RebuildSpellPopup() = 0;
  // The local wizard left play: the battle's end message becomes defeat message n.
  virtual void ShowDefeatMessage(int n) = 0;
  virtual void ControlLimitReached() = 0;
  // The count of creatures the local player's wizard controls, for the control-limit panel.
  virtual void ShowControlCount(int count) = 0;
  virtual void ControlLimitLeft() = 0;
  virtual void AddSpotIcon(int creature) = 0;
  virtual void RemoveSpotIcon(int creature) = 0;
  // --- deaths, locks and messages ---
  // Whether the battle script takes a creature's death over (nothing else happens then).
  virtual bool ScriptTakesDeath(int creature) = 0;
  // A message of the message scroll; the named one carries a player's name.
  virtual void ShowMessage(int message) = 0;
  virtual void ShowNamedMessage(int message, const char* name) = 0;
  // The name of the army's player in network and quick battles, null elsewhere.
  virtual const char* PlayerNameOf(int army) = 0;
  // A creature of the local army was hurt (told at most every 250 frames).
  virtual void CreatureHurt(int creature) = 0;
  // --- world objects and items ---
  // A numbered scroll for the local player.
  virtual void ShowScroll(int scroll) = 0;
  // --- what creatures wear on the map ---
  // The battle's interface sprite set: owner markers, status marks and label glyphs (their
  // frames in CreatureMarks.h); null while no battle has loaded it.
  virtual CSprite* MarkerSprite() = 0;
  // The rank badge of Lords (sequence 0) and Kings (sequence 1); null while not loaded.
  virtual CAnimation* RankBadgeAnimation() = 0;
};

class NeutralCreatureBattle : public ICreatureBattle {
 public:
  int FrameCounter() override { return 0; }
  int GameType() override { return 0; }
  bool PlanningStopped() override { return false; }
  void RaiseBattleEndFlags() override {}
  void ScheduleWizardReturn(int army, int battleTick) override {}
  bool WizardReturnPending(int army) override { return false; }
  void CycleCreatureFocus() override {}
  void NoteBlow(int army, bool byWizard) override {}
  void OfferScriptEvent(int kind, int creature, int value) override {}
  int CampaignRegion() override { return 0; }
  const char* PlayerSlotName(int slot) override { return slot == 0 ? "" : "No Player"; }
  bool ScriptWatchesLastWizard() override { return false; }
  void OnCreatureRemoved(int creature) override {}
  void LocalWizardLeftWith(const CCreatureEvent* events, int count) override {}
  bool IsHeldByScript(int creature) override { return false; }
  void AddKills(int army, int kills) override {}
  void AddDeaths(int army, int deaths) override {}
  void AddScore(int army, int score) override {}
  int LivesLeft(int army) override { return 1; }
  void LoseLife(int army) override {}
  void ShowWizardHealth(int health) override {}
  void ShowWizardMana(int mana) override {}
  void ShowWizardMaxMana(int maxMana) override {}
  void ShowSpellCost(int cost) override {}
  void ShowCurrentSpell(int spell) override {}
  int EventPanelCount() override { return 0; }
  void NotifyEvent(int creature, int kind) override {}
  void RefreshEventPanel() override {}
  void AddItemButton(int carrySlot, int kind) override {}
  void UpdateItemButton(int carrySlot) override {}
  void RebuildSpellPopup() override {}
  void ShowDefeatMessage(int n) override {}
  void ControlLimitReached() override {}
  void ShowControlCount(int count) override {}
  void ControlLimitLeft() override {}
  const char* PlayerNameOf(int army) override { return nullptr; }
  void CreatureHurt(int creature) override {}
  void AddSpotIcon(int creature) override {}
  void RemoveSpotIcon(int creature) override {}
  bool ScriptTakesDeath(int creature) override { return false; }
  void ShowMessage(int message) override {}
  void ShowNamedMessage(int message, const char* name) override {}
  void ShowScroll(int scroll) override {}
  CSprite* MarkerSprite() override { return nullptr; }
  CAnimation* RankBadgeAnimation() override { return nullptr; }
};

class ICreatureAI {
 public:
  virtual ~ICreatureAI() = default;
  // Adds a creature to controller 0 (every creature) or 1 (wizards).
  virtual void RegisterCreature(int controller, int creature) = 0;
  // Another army's mana gain, told to controller 0 or 1.
  virtual void NoteManaGain(int controller, int army, int amount) = 0;
  // The computer player's value of a change in health or mana.
  virtual int ComputeDamageValue(int type, int newValue, int change, float factor, float ratio) = 0;
  // The value of harm done: a gain to the decisions the source's two ids name (one per
  // controller, -1 none) and a loss to the victim's two.
  virtual void CreditHarm(int sourceDecision0, int sourceDecision1, int victimDecision0, int victimDecision1,
                          int value) = 0;
  // The id of the decision in force atop the creature's group chain in a controller; -1 none.
  virtual int TopDecisionId(int controller, int creature) = 0;
  // A value gained by one army (healing, mana, a mana source) or lost to it (an enemy's
  // healing it sees), for the computer player's decisions of that side.
  virtual void ShareGain(int army, int value) = 0;
  virtual void ShareLoss(int army, int value) = 0;
};

class NeutralCreatureAI : public ICreatureAI {
 public:
  void RegisterCreature(int controller, int creature) override {}
  void NoteManaGain(int controller, int army, int amount) override {}
  int ComputeDamageValue(int type, int newValue, int change, float factor, float ratio) override { return 0; }
  void CreditHarm(int sourceDecision0, int sourceDecision1, int victimDecision0, int victimDecision1,
                  int value) override {}
  int TopDecisionId(int controller, int creature) override { return -1; }
  void ShareGain(int army, int value) override {}
  void ShareLoss(int army, int value) override {}
};

class ICreatureEffects {
 public:
  virtual ~ICreatureEffects() = default;
  // An effect of the pool (a marker, a goal marker) ends.
  virtual void Deactivate(int effect) = 0;
  // Every active effect of a kind that belongs to a creature (its creature word) ends.
  virtual void DeactivateEffectsOf(int kind, int creature) = 0;
  // An effect turned with its creature takes the new facing.
  virtual void TurnEffect(int effect, int facing) = 0;
  // An effect held with a creature that changed its owner acts for the new army.
  virtual void SetEffectArmy(int effect, int army) = 0;
  // The global animation of a number (selection markers, overlays), null when not loaded.
  virtual CAnimation* GlobalAnim(int number) = 0;
  // The creature's goal and waypoint markers are shown again.
  virtual void ShowGoalMarker(int creature) = 0;
  // --- what orders and blows start ---
  // Starts an effect of a kind at a point (map units) with a creature as its source; answers
  // the effect, -1 when none started.
  virtual int SpawnEffect(int kind, int x, int y, int z, int source) = 0;
  // Carries out a cast request (a creature's ranged attack is a cast of its first spell);
  // targetCreature -1 aims at the ground.
  virtual void CastSpell(int spell, int x, int y, int z, int caster, int targetCreature) = 0;
  // The first effect of a kind in a cell's chain, -1 when none.
  virtual int FindEffectAt(int x, int y, int level, int kind) = 0;
  // A breakable object's strength; setting it updates its look.
  virtual int EffectStrength(int effect) = 0;
  virtual void SetEffectStrength(int effect, int strength) = 0;
  // Shards of a shattered body of a type at a point (map units), spread by a parameter.
  virtual void SpawnBodyParts(int type, int x, int y, int z, int parameter) = 0;
  // The body of a burst creature of a type flying apart from a point (map units) in its blood
  // colour, each part thrown along one of the burst's trace blocks (kBurstTraceBytes each:
  // end point, three float velocities, apex height); parts beyond them fly at random.
  virtual void SpawnBurstBodyParts(int type, int x, int y, int z, const uint8_t* traces, int traceCount) = 0;
  // A spray of blood from a creature's centre (velocity in units per frame, size, alive or
  // dead) and a burst of n glow particles about it (blue for a frozen creature). Both are
  // seen only and draw from the view's generator.
  virtual void SpawnBlood(int creature, int vx, int vy, int vz, int size, bool alive) = 0;
  virtual void SpawnGlowBurst(int creature, int count, bool blue) = 0;
  // A blast of a type set off at a cell with a strength and fall-off, carrying a spell's
  // parameter block; it spreads and applies at once.
  virtual void StartBlast(int type, int x, int y, int level, int strength, int falloff, int spell) = 0;
  // One fly of a pestered creature at a point (map units); it follows its owner.
  virtual void SpawnFly(int creature, int x, int y, int z) = 0;
  // An entry of the effect animation table and its first sequence, null when not loaded.
  virtual CAnimation* EffectAnimEntry(int entry, int& firstSequence) = 0;
  // --- what world objects and artifacts start ---
  // The same entry whole (a world object's look); false when the entry is not loaded.
  virtual bool GlobalAnimEntry(int entry, GlobalAnimInfo& out) = 0;
  // Allocates an effect and starts it as a kind with a 63-word parameter block; answers the
  // effect, -1 when no record was free.
  virtual int StartEffect(int kind, const int32_t words[63]) = 0;
  // The effect pool's size (effect indexes below it name a record).
  virtual int EffectPoolSize() = 0;
  // Carries out a cast request with a mode word of its own (an item's casts: mode 2).
  virtual void CastSpellWithMode(int spell, int caster, int targetCreature, int mode) = 0;
  // Sets a word of a started effect's state (a countdown the starter gives it).
  virtual void SetEffectStateWord(int effect, int word, int value) = 0;
  // The subvert particles round a creature that changed sides, seen by the local army.
  virtual void SpawnSubvertParticles(int creature) = 0;
};

class NeutralCreatureEffects : public ICreatureEffects {
 public:
  void Deactivate(int effect) override {}
  void DeactivateEffectsOf(int kind, int creature) override {}
  void TurnEffect(int effect, int facing) override {}
  void SetEffectArmy(int effect, int army) override {}
  CAnimation* GlobalAnim(int number) override { return nullptr; }
  void ShowGoalMarker(int creature) override {}
  int SpawnEffect(int kind, int x, int y, int z, int source) override { return -1; }
  void CastSpell(int spell, int x, int y, int z, int caster, int targetCreature) override {}
  int FindEffectAt(int x, int y, int level, int kind) override { return -1; }
  int EffectStrength(int effect) override { return 0; }
  void SetEffectStrength(int effect, int strength) override {}
  void SpawnBodyParts(int type, int x, int y, int z, int parameter) override {}
  void SpawnBurstBodyParts(int type, int x, int y, int z, const uint8_t* traces, int traceCount) override {}
  void SpawnBlood(int creature, int vx, int vy, int vz, int size, bool alive) override {}
  void SpawnGlowBurst(int creature, int count, bool blue) override {}
  void StartBlast(int type, int x, int y, int level, int strength, int falloff, int spell) override {}
  void SpawnFly(int creature, int x, int y, int z) override {}
  CAnimation* EffectAnimEntry(int entry, int& firstSequence) override { return nullptr; }
  bool GlobalAnimEntry(int entry, GlobalAnimInfo& out) override { return false; }
  int StartEffect(int kind, const int32_t words[63]) override { return -1; }
  int EffectPoolSize() override { return 0; }
  void CastSpellWithMode(int spell, int caster, int targetCreature, int mode) override {}
  void SetEffectStateWord(int effect, int word, int value) override {}
  void SpawnSubvertParticles(int creature) override {}
};

class ICreatureWizards {
 public:
  virtual ~ICreatureWizards() = default;
  // Notes a thing seen once in the local player's wizard record (kind 4 a creature type,
  // 6 an artifact, 7 an event; at most 20 notes).
  virtual void NoteSeen(int kind, int number) = 0;
  // A wizard creature left the map: its wizard slot is cleared.
  virtual void WizardGone(int wizardNumber) = 0;
};

class NeutralCreatureWizards : public ICreatureWizards {
 public:
  void NoteSeen(int kind, int number) override {}
  void WizardGone(int wizardNumber) override {}
};

extern HookSlot<ICreatureBattle> g_creatureBattle;
extern HookSlot<ICreatureAI> g_creatureAI;
extern HookSlot<ICreatureEffects> g_creatureEffects;
extern HookSlot<ICreatureWizards> g_creatureWizards;
