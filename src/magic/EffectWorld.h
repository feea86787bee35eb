#pragma once
// What effects ask of the creatures and artifacts (the subsystem below that does not know
// effects). The creature code installs its own implementation at start-up
// (g_effectWorld.Install(&...)); until then, and in tests that need no creatures, the
// neutral one answers that there is no creature. Tests install fakes with HookScope.

#include <cstdint>

#include "core/Hooks.h"

// Creatures are slots 0-99 of the creature array; an index outside it names none.
inline constexpr int kEffectCreatureCount = 100;

// A creature as the effects see it.
struct EffectCreature {
  int x = 0, y = 0, z = 0;              // map units: the corner of its footprint and its floor
  int cellX = 0, cellY = 0, level = 0;  // the cell it stands in
  int type = 0;
  int army = -1;
  int health = 0;
  int halfWidth = 16;    // map units: half the width of its type's footprint
  int heightLevels = 1;  // its type's height in levels
  int heightOffset = 0;  // map units: its type's height offset (where a glow sits)
  int footprint = 1;     // 1 or 2 tiles square
  int sizeW = 1;         // its type's two size values, which scale a cloud of particles
  int sizeH = 1;
  int carriedItems[2] = {-1, -1};  // ids of the items in its two carry slots
  int animation = 0;               // its current animation sequence
  bool localPlayers = false;       // of the local player's army
  bool wizardType = false;         // type 0 or 24-26
  // The cell of the node of its route it heads for now; its own cell when it has none.
  int routeX = 0, routeY = 0, routeLevel = 0;
  bool seenByLocal = false;  // the local player's army sees it
  bool moving = false;       // its moving flag: a route step is in progress
  bool illusion = false;
  int viewFacing = 0;
  int pestered = 0;
  int magicResistance = 1;  // its value against holding spells
  int pestResistance = 0;   // its type's value against the flies
};

class IEffectWorld {
 public:
  virtual ~IEffectWorld() = default;
  // False when the index names no creature in use.
  virtual bool GetCreature(int creature, EffectCreature& out) = 0;
  // Damage dealt by an effect of an army (-1 none) carrying the caster's two item ids.
  virtual void TakeDamage(int creature, int amount, int army, int item0, int item1) = 0;
  // Holds the creature in place for a time.
  virtual void Immobilise(int creature, int time, int kind) = 0;
  // Mana in 8.8 fixed point.
  virtual void AddMana(int creature, int amount) = 0;
  // A value of an artifact definition (field 0 its first value).
  virtual int ArtifactValue(int definition, int field) = 0;

  // --- what effects do to creatures ---
  virtual void Ignite(int creature) = 0;
  virtual void Trap(int creature) = 0;
  // The creature shows that an effect reached it.
  virtual void PlayEffectReaction(int creature) = 0;
  // A change of health (damage when negative) by an army's effect carrying two item ids.
  virtual void AdjustHealth(int creature, int amount, int army, int item0, int item1) = 0;
  // The creature notes who hurt it last (the attacker's slot + 1) with a value.
  virtual void SetLastAttacker(int creature, int attackerPlusOne, int value) = 0;
  // Blood for a blow; seen only.
  virtual void EmitBlood(int creature, int amount) = 0;
  // The flies leave it.
  virtual void StopPestFlies(int creature) = 0;
  // A totem's beam struck it: at its next decision it looks for the hostile totem to get
  // away from.
  virtual void MarkBeamed(int creature) = 0;
  // Whether it may fly and no ground holds it up at the goal of its walk.
  virtual bool FliesWithoutSupport(int creature) = 0;
  // The wizard creature of an army, -1 none.
  virtual int WizardOf(int army) = 0;
  // What is left of the condition an effect kind shows on the creature (kind 74 its earth
  // binding, which finishes below 1); 0 for a kind that shows none.
  virtual int ConditionCount(int creature, int kind) = 0;
  // Raises the creature (living, or a body) as an undead of an army: 1 when it rises or starts
  // rising, 0 when something fills the column it would stand in.
  virtual int RaiseAsUndead(int creature, int army) = 0;
  // Throws the creature along a stepped straight line toward a cell; the four shape words go
  // to the map's line stepper. 1 when the throw started.
  virtual int StartLineMove(int creature, int x, int y, int level, const int32_t shape[4]) = 0;
  // The spell-held state of a creature (1 mighty blow, 2 held with an effect, 3 a limited
  // flight): 1 when it changed, 0 when refused.
  virtual int SetSpellState(int creature, int state, int effect) = 0;
  // Primes the creature to burst, with its ticking sound.
  virtual void StartSpellSound(int creature) = 0;
  // The levitation spell's overlay on the creature (or its levitation renewed).
  virtual void ShowSpellOverlay(int creature) = 0;
  // Whether fire does the creature no harm.
  virtual bool IsFireImmune(int creature) = 0;

  // --- world objects ---
  virtual int ObjectTypeCount() = 0;
  // The effect-animation entry of a world object type's look.
  virtual int ObjectAniEntry(int type) = 0;
  // The world object in a cell goes to the creature (it picked it up).
  virtual void GiveCellObject(int creature, int x, int y, int level) = 0;
  // The world object in a cell goes to the creature another one sent it to: it takes it
  // whoever plays it.
  virtual void HandCellObject(int creature, int x, int y, int level) = 0;
  // A world object of a type at a cell carrying four words; false when none was made.
  virtual bool CreateObject(int type, int x, int y, int level, const int32_t words[4]) = 0;
  // A world object of a kind that fell is put back on the map at a cell with its four words.
  virtual void DropObjectNear(int kind, int x, int y, int level, const int32_t words[4]) = 0;
  // The object kind of the first world object in a cell, -1 none.
  virtual int CellObjectKind(int x, int y, int level) = 0;
  // A free cell near the creature for an object; false when there is none.
  virtual bool FindFreeCellNearby(int creature, int& x, int& y, int& level) = 0;
};

class NeutralEffectWorld : public IEffectWorld {
 public:
  bool GetCreature(int creature, EffectCreature& out) override { return false; }
  void TakeDamage(int creature, int amount, int army, int item0, int item1) override {}
  void Immobilise(int creature, int time, int kind) override {}
  void AddMana(int creature, int amount) override {}
  int ArtifactValue(int definition, int field) override { return 0; }
  void Ignite(int creature) override {}
  void Trap(int creature) override {}
  void PlayEffectReaction(int creature) override {}
  void AdjustHealth(int creature, int amount, int army, int item0, int item1) override {}
  void SetLastAttacker(int creature, int attackerPlusOne, int value) override {}
  void EmitBlood(int creature, int amount) override {}
  void StopPestFlies(int creature) override {}
  void MarkBeamed(int creature) override {}
  bool FliesWithoutSupport(int creature) override { return false; }
  int WizardOf(int army) override { return -1; }
  int ConditionCount(int creature, int kind) override { return 0; }
  int RaiseAsUndead(int creature, int army) override { return 0; }
  int StartLineMove(int creature, int x, int y, int level, const int32_t shape[4]) override { return 0; }
  int SetSpellState(int creature, int state, int effect) override { return 0; }
  void StartSpellSound(int creature) override {}
  void ShowSpellOverlay(int creature) override {}
  bool IsFireImmune(int creature) override { return false; }
  int ObjectTypeCount() override { return 0; }
  int ObjectAniEntry(int type) override { return -1; }
  void GiveCellObject(int creature, int x, int y, int level) override {}
  void HandCellObject(int creature, int x, int y, int level) override {}
  bool CreateObject(int type, int x, int y, int level, const int32_t words[4]) override { return false; }
  void DropObjectNear(int kind, int x, int y, int level, const int32_t words[4]) override {}
  int CellObjectKind(int x, int y, int level) override { return -1; }
  bool FindFreeCellNearby(int creature, int& x, int& y, int& level) override { return false; }
};

extern HookSlot<IEffectWorld> g_effectWorld;
