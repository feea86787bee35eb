#pragma once
// What the battle map asks of the subsystems built above it (creatures, effects, world
// objects, the battle, the computer player): five hooks (core/Hooks.h), each with a slot of
// its own; the owning subsystem installs its implementation at start-up
// (g_mapCreatureHooks.Install(&myCreatures), ...). Tests install fakes one by one with
// HookScope, or several at once with MapHooksScope.

#include <cstdint>

#include "core/Hooks.h"
#include "core/Random.h"
#include "map/CreatureShape.h"
#include "map/MoveQuery.h"

struct CMapCell;

// A creature's place and build, as the water and the map queries need them.
struct CreaturePlace {
  int x = 0, y = 0, level = 0;  // cell
  int height = 1;               // levels, from its type
  int size = 1;                 // footprint 1 or 2
  int movementKind = 0;         // 0-3, 2 the swimmer
};

// A creature's body where lines and projectiles meet it.
struct CreatureBody {
  bool onMap = false;
  int cornerX = 0, cornerY = 0;  // units: the corner of its footprint
  int floorZ = 0;                // units: the floor it stands on
  CCreatureShape shape;
};

// Where a creature moving along a route is heading, for aiming ahead of it.
struct CreatureLead {
  int x = 0, y = 0, z = 0;  // units: its next waypoint
  int frames = 1;           // frames it needs to get there
};

// What route searches and link tests need of a creature type.
struct CreatureTypeTraits {
  int size = 1;          // footprint 1 or 2
  int height = 1;        // levels
  int airborne = 0;      // airborne-ability value; 1 is a flier
  int movementKind = 0;  // 0-3
  int speed = 1;
  bool avoidsWater = false;
};

class IMapCreatures {
 public:
  virtual ~IMapCreatures() = default;
  // The next creature in use after `after` (-1 starts the walk); -1 at the end.
  virtual int NextInUse(int after) = 0;
  virtual bool GetPlace(int creature, CreaturePlace& out) = 0;
  // 1 when the cells the creature would fill there are free.
  virtual int HasRoomAt(int creature, int x, int y, int level) = 0;
  // 1 when the creature could stand there (its type's query and the map's occupation test).
  virtual int FitsAt(int creature, int x, int y, int level) = 0;
  // Unmarks the old cells, moves, marks the new cells.
  virtual void Relocate(int creature, int x, int y, int level) = 0;
  // Whether the army's record marks the creature as lost to it.
  virtual bool IsLostToArmy(int army, int creature) = 0;
  virtual bool GetBody(int creature, CreatureBody& out) = 0;
  // True when the shooter is hostile to the target.
  virtual bool IsEnemyOf(int shooter, int target) = 0;
  // A creature whose sight lights the map: in use, on the map, of the viewing player.
  virtual bool IsLitForViewer(int creature) = 0;
  // The creature's move query (its type's build and its own state).
  virtual bool GetMoveQuery(int creature, CMoveQuery& out) = 0;
  // False when the creature is not moving along a route.
  virtual bool GetLead(int creature, CreatureLead& out) = 0;

  // The creature type table (28 records); false for a type it lacks.
  virtual bool GetCreatureType(int type, CreatureTypeTraits& out) = 0;
  // The traits of the creature's own type.
  virtual bool GetRouteTraits(int creature, CreatureTypeTraits& out) = 0;
  // The creature's facing, 0-7.
  virtual int GetFacing(int creature) = 0;
  // The creature's own step test; the step kind goes to stepKind.
  virtual int CanMoveStraightTo(int creature, int x0, int y0, int z0, int x1, int y1, int z1, int flag,
                                int* stepKind) = 0;
  // The step factor of a step that turns by `turn` (-3..4) from the arrival direction.
  virtual int GetMoveTime(int creature, int turn) = 0;
  // The creature's rating of a path node (0 or more).
  virtual int RateNode(int creature, int node) = 0;
};

class NeutralMapCreatures : public IMapCreatures {
 public:
  int NextInUse(int after) override { return -1; }
  bool GetPlace(int creature, CreaturePlace& out) override { return false; }
  int HasRoomAt(int creature, int x, int y, int level) override { return 0; }
  int FitsAt(int creature, int x, int y, int level) override { return 0; }
  void Relocate(int creature, int x, int y, int level) override {}
  bool IsLostToArmy(int army, int creature) override { return false; }
  bool GetBody(int creature, CreatureBody& out) override { return false; }
  bool IsEnemyOf(int shooter, int target) override { return false; }
  bool IsLitForViewer(int creature) override { return false; }
  bool GetMoveQuery(int creature, CMoveQuery& out) override { return false; }
  bool GetLead(int creature, CreatureLead& out) override { return false; }
  bool GetCreatureType(int type, CreatureTypeTraits& out) override { return false; }
  bool GetRouteTraits(int creature, CreatureTypeTraits& out) override { return false; }
  int GetFacing(int creature) override { return 0; }
  int CanMoveStraightTo(int creature, int x0, int y0, int z0, int x1, int y1, int z1, int flag,
                        int* stepKind) override {
    return 0;
  }
  int GetMoveTime(int creature, int turn) override { return 1; }
  int RateNode(int creature, int node) override { return 0; }
};

// A light source for the light map.
struct LightSource {
  int x = 0, y = 0, level = 0;  // cell
  int diameter = 0;             // 1..33
};

class IMapEffects {
 public:
  virtual ~IMapEffects() = default;
  // Kind of an effect of the pool, -1 when there is none.
  virtual int Kind(int effect) = 0;
  // The next effect in the same cell's chain, 0xFFFF at the end.
  virtual int NextInCell(int effect) = 0;
  virtual void Deactivate(int effect) = 0;
  // The effect's tile changed (effects of kind 33).
  virtual void AffectTerrainTile(int effect) = 0;
  // The water rose to this level.
  virtual void MarkKind14(int level) = 0;
  // The extent into which particle positions wrap (32W, 32H, 16L).
  virtual void SetParticleWorldSize(int width, int height, int depth) = 0;
  // Added to a line's length for each obscuring cell (overlay) or effect (kind 10) it passes.
  virtual int ObscuringCost() = 0;
  // Units per tick per tick pulling projectiles down.
  virtual float Gravity() = 0;
  // The next lit effect after `after` (-1 starts): active, with a light source, in the view
  // area for its diameter. -1 at the end.
  virtual int NextLightSource(int after, LightSource& out) = 0;
};

class NeutralMapEffects : public IMapEffects {
 public:
  int Kind(int effect) override { return -1; }
  int NextInCell(int effect) override { return 0xFFFF; }
  void Deactivate(int effect) override {}
  void AffectTerrainTile(int effect) override {}
  void MarkKind14(int level) override {}
  void SetParticleWorldSize(int width, int height, int depth) override {}
  int ObscuringCost() override { return 0; }
  float Gravity() override { return 0.25f; }
  int NextLightSource(int after, LightSource& out) override { return -1; }
};

class IMapObjects {
 public:
  virtual ~IMapObjects() = default;
  // The next world object in the same cell's chain, 0xFFFF at the end.
  virtual int NextInCell(int object) = 0;
  virtual void CreateEffect(int object) = 0;
  // First unused world object, -1 when none.
  virtual int FindFree() = 0;
  virtual void SetKind(int object, int kind) = 0;
  virtual void Place(int object, int x, int y, int level) = 0;
  // The number of artefact types the artefact table holds.
  virtual int ArtefactTypeCount() = 0;
};

class NeutralMapObjects : public IMapObjects {
 public:
  int NextInCell(int object) override { return 0xFFFF; }
  void CreateEffect(int object) override {}
  int FindFree() override { return -1; }
  void SetKind(int object, int kind) override {}
  void Place(int object, int x, int y, int level) override {}
  int ArtefactTypeCount() override { return 0; }
};

class IMapBattle {
 public:
  virtual ~IMapBattle() = default;
  // Adds a changed cell to the battle's list (once).
  virtual void AddChangedCell(CMapCell* cell) = 0;
  // The scanner's notice of a changed cell.
  virtual void ScannerCellChanged(int x, int y, int level) = 0;
  // One step of the loading progress bar.
  virtual void ProgressStep() = 0;
  // The game settings: the game type (1 quick battle, 2 multiplayer) and, for those, the
  // most places of power and mana sprites.
  virtual int GameType() = 0;
  virtual int PlacesOfPower() = 0;
  virtual int ManaSprites() = 0;
  // Deploys the regions of power and the armies on a map just built.
  virtual void DeployAfterBuild(int seed) = 0;
  // The battle's debug switch that stops the path network's upkeep.
  virtual bool PathNetworkPaused() = 0;
  // The battle's random generator, shared by every machine of a network battle.
  virtual CRandom& BattleRandom() = 0;
};

class NeutralMapBattle : public IMapBattle {
 public:
  void AddChangedCell(CMapCell* cell) override {}
  void ScannerCellChanged(int x, int y, int level) override {}
  void ProgressStep() override {}
  int GameType() override { return 0; }
  int PlacesOfPower() override { return 0; }
  int ManaSprites() override { return 0; }
  void DeployAfterBuild(int seed) override {}
  bool PathNetworkPaused() override { return false; }
  CRandom& BattleRandom() override { return g_battleRandom; }
};

class IMapAI {
 public:
  virtual ~IMapAI() = default;
  // Credits a gain or a loss to one side, on computer-player controller 0 or 1.
  virtual void ShareGain(int controller, int side, int amount) = 0;
  virtual void ShareLoss(int controller, int side, int amount) = 0;
  // The computer player's value of a change of health or mana.
  virtual int ComputeDamageValue(int type, int health, int damage, float d, float e) = 0;
};

class NeutralMapAI : public IMapAI {
 public:
  void ShareGain(int controller, int side, int amount) override {}
  void ShareLoss(int controller, int side, int amount) override {}
  int ComputeDamageValue(int type, int health, int damage, float d, float e) override { return 0; }
};

extern HookSlot<IMapCreatures> g_mapCreatureHooks;
extern HookSlot<IMapEffects> g_mapEffectHooks;
extern HookSlot<IMapObjects> g_mapObjectHooks;
extern HookSlot<IMapBattle> g_mapBattleHooks;
extern HookSlot<IMapAI> g_mapAIHooks;

// Calls visit(creature) for every creature in use, in the creatures' order.
template <class Visit>
void ForEachCreatureInUse(Visit&& visit) {
  IMapCreatures& creatures = *g_mapCreatureHooks;
  for (int c = creatures.NextInUse(-1); c != -1; c = creatures.NextInUse(c)) visit(c);
}

// The five slots' objects at once, for tests that put several fakes in together.
struct MapHooks {
  IMapCreatures* creatures;
  IMapEffects* effects;
  IMapObjects* objects;
  IMapBattle* battle;
  IMapAI* ai;
};
// What the slots hold now.
MapHooks InstalledMapHooks();
// The neutral objects.
MapHooks DefaultMapHooks();
// Installs each member in its slot (a null member puts the neutral object back).
void InstallMapHooks(const MapHooks& hooks);

// Installs hooks for a scope and puts the previous ones back.
class MapHooksScope {
 public:
  explicit MapHooksScope(const MapHooks& hooks) : saved_(InstalledMapHooks()) { InstallMapHooks(hooks); }
  ~MapHooksScope() { InstallMapHooks(saved_); }
  MapHooksScope(const MapHooksScope&) = delete;
  MapHooksScope& operator=(const MapHooksScope&) = delete;

 private:
  MapHooks saved_;
};
