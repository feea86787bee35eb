#pragma once
// What the battle drives of the creature array, the armies and their wizards, the computer
// players and the script, in one interface, so that the battle's loading, frame and exit can
// be tested without them. The battle calls these at their places; InstallBattle installs the
// battle's own (CBattleCreatures). The neutral implementation is a battle without them: no
// creatures, armies that are merely marked, computer players that do nothing and report
// themselves finished, and no script. Tests install fakes with
// HookScope<IBattleSystems>(g_battleSystems, fake).

#include <cstdint>

#include "core/Hooks.h"

// What a frame trace records of one army.
struct ArmyFrameCounts {
  int moved = 0;        // creatures of the army that moved this frame
  int blows = 0;        // blows its creatures struck this frame
  int wizardBlows = 0;  // those of them its wizard struck
};

class IBattleSystems {
 public:
  virtual ~IBattleSystems() = default;

  // --- creatures -------------------------------------------------------------------------
  // The creature array before a battle: records allocated, every one released, counters 0.
  virtual void ResetCreatures() = 0;
  // The creature records in use.
  virtual int CreaturesInUse() = 0;
  // A new creature of the type for the army standing at the cell (already a free place for
  // it); its number, or -1 when no record is free.
  virtual int CreateCreature(int type, int army, int x, int y, int level) = 0;
  // The wizard creature of an army at the cell (its wizard record's type and values); -1 none.
  virtual int CreateWizard(int army, int x, int y, int level) = 0;
  // Loads a creature type's animations; false when its file cannot be read.
  virtual bool LoadCreatureAnims(int type) = 0;
  // Gives a deployed creature its home: the position, two behaviour words and a guard word.
  virtual void SetCreatureHome(int creature, int behaviour1, int behaviour2, int guard) = 0;
  // One frame of the creatures: last frame's attached objects released, then every creature
  // in array order, the selection markers, ThinkAll, ApplyWater.
  virtual void UpdateCreatures() = 0;
  // The creatures' sight of the map. The neutral one: the local player sees around the place
  // its wizard was deployed (RevealAroundWizardSite).
  virtual void UpdateCreatureVisibility() = 0;
  // Time is up: every creature dies.
  virtual void KillAllCreatures() = 0;
  // The end of a battle: every creature off the map and released.
  virtual void ReleaseAllCreatures() = 0;
  // The objects attached to the creatures released (the battle's graphics freed).
  virtual void ReleaseAnimObjects() = 0;
  // A hash of every in-use creature's battle fields (position, health, mana, order; not its
  // selection), and this frame's counts of an army, for the frame trace.
  virtual uint32_t CreatureStateHash() = 0;
  virtual ArmyFrameCounts ArmyCounts(int army) = 0;

  // --- computer players ------------------------------------------------------------------
  // Both controllers made ready for a battle (the unit controller, then the side controller).
  virtual void StartAI() = 0;
  virtual void UpdateAI(int controller, int budget) = 0;
  // Both controllers have finished and wait for nothing.
  virtual bool AIFinished() = 0;
  // Whether the army's wizard stands on the map, alive; and the health its living creatures
  // hold (the measure that decides a battle no one plays when its time runs out).
  virtual bool ArmyKeepsWizard(int army) = 0;
  virtual int64_t ArmyHealth(int army) = 0;
  // The type of the decision at the top of the creature's group chain of a controller (0 the
  // unit controller, 1 the side controller), -1 when none; and that decision removed with its
  // group queued to be decided again.
  virtual int TopDecisionType(int creature, int controller) = 0;
  virtual void DropTopDecision(int creature, int controller) = 0;

  // --- effects ---------------------------------------------------------------------------
  // One frame of an effect slot (nothing for a free one): what its kind does, then its fall.
  virtual void UpdateEffect(int slot) = 0;

  // --- world objects -----------------------------------------------------------------------
  // A placed object's two data words.
  virtual void SetObjectData(int object, int data1, int data2) = 0;
  // The Weighting of a world-object type (0-96): how often random artifacts are of it.
  virtual int ObjectWeight(int type) = 0;

  // --- wizards ---------------------------------------------------------------------------
  // The player's wizard record of that name is there (its queued items cleared).
  virtual bool FindPlayerWizard(const char* name) = 0;
  // A won item for the player's wizard's list, with its four values.
  virtual void AddWizardQueuedEntry(int kind, const int32_t values[4]) = 0;
  // A won magic item (0-24) for the player's wizard.
  virtual void AddWizardMagicItem(int item) = 0;
  // A won campaign battle: the player's wizard record of that name counts one more victory
  // toward its rank and gains the experience (nothing when there is no such record).
  virtual void RewardPlayerWizard(const char* name, int experience) = 0;

  // --- the script ------------------------------------------------------------------------
  virtual void ResetScript() = 0;
  // The per-tick event and the script's tick.
  virtual void ScriptTick() = 0;
};

class NeutralBattleSystems : public IBattleSystems {
 public:
  void ResetCreatures() override {}
  int CreaturesInUse() override { return 0; }
  int CreateCreature(int type, int army, int x, int y, int level) override { return -1; }
  int CreateWizard(int army, int x, int y, int level) override { return -1; }
  bool LoadCreatureAnims(int type) override { return true; }
  void SetCreatureHome(int creature, int behaviour1, int behaviour2, int guard) override {}
  void UpdateCreatures() override {}
  void KillAllCreatures() override {}
  void ReleaseAllCreatures() override {}
  void ReleaseAnimObjects() override {}
  uint32_t CreatureStateHash() override { return 0; }
  ArmyFrameCounts ArmyCounts(int army) override { return {}; }
  void StartAI() override {}
  void UpdateAI(int controller, int budget) override {}
  bool AIFinished() override { return true; }
  bool ArmyKeepsWizard(int army) override { return false; }
  int64_t ArmyHealth(int army) override { return 0; }
  int TopDecisionType(int creature, int controller) override { return -1; }
  void DropTopDecision(int creature, int controller) override {}
  void SetObjectData(int object, int data1, int data2) override {}
  int ObjectWeight(int type) override { return 0; }
  bool FindPlayerWizard(const char* name) override { return false; }
  void AddWizardQueuedEntry(int kind, const int32_t values[4]) override {}
  void AddWizardMagicItem(int item) override {}
  void RewardPlayerWizard(const char* name, int experience) override {}
  void ResetScript() override {}
  void ScriptTick() override {}
  void UpdateEffect(int slot) override;
  void UpdateCreatureVisibility() override;
};

// Never null: the neutral object until InstallBattle installs the battle's own.
extern HookSlot<IBattleSystems> g_battleSystems;
inline IBattleSystems& BattleSystems() { return *g_battleSystems; }

// One frame of the effect in the slot, when it is active.
void UpdateActiveEffect(int slot);
// The local player sees around the place its wizard was deployed while it has no wizard
// creature.
void RevealAroundWizardSite();
