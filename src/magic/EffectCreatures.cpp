// The creature pool's answers to what effects ask of creatures.
#include "magic/EffectCreatures.h"

#include "creatures/Armies.h"
#include "creatures/Artifact.h"
#include "creatures/CreatureArray.h"
#include "creatures/MapObject.h"
#include "magic/EffectWorld.h"
#include "map/Map.h"
#include "map/MapUnits.h"

namespace {

// The effect kind that sits on an earth-bound creature while its binding lasts.
constexpr int kEarthBindLook = 74;

// The first world object of a cell, null when none.
CMapObject* CellObject(int x, int y, int level) {
  // A cell the map does not give yields no object. Otherwise the cell's object number goes through
  // the pool's in-use lookup, so only the first object named by the cell is seen.
  const CMapCell* cell = g_map.CellAtWrapped(x, y, level);
  return cell ? g_mapObjects.InUse(cell->object) : nullptr;
}

// Answers the effect world's questions from the creature pool and the world-object pool. Every
// method that takes a slot first looks it up in the creature pool. When that slot is not in use,
// it does nothing, or answers false, 0 or -1.
class EffectCreatures : public IEffectWorld {
 public:
  // The creature must have a type, because the size fields come from it. For example, a creature
  // two tiles wide gets halfWidth = kUnitsPerTile / 2 * 2, one whole tile of units, and footprint
  // and sizeW both read 2. The route fields repeat the creature's present cell, not its route
  // goal.
  bool GetCreature(int slot, EffectCreature& out) override {
    const CCreature* c = g_creatureArray.InUse(slot);
    if (!c || !c->type) return false;
    out.x = c->unitX;
    out.y = c->unitY;
    out.z = c->unitZ;
    out.cellX = c->cellX;
    out.cellY = c->cellY;
    out.level = c->level;
    out.type = c->typeNumber;
    out.army = c->army;
    out.health = c->health;
    out.halfWidth = kUnitsPerTile / 2 * c->type->TileSizeXY;
    out.heightLevels = c->type->TileHeight;
    out.heightOffset = c->type->centreHeight;
    out.footprint = c->type->TileSizeXY;
    out.sizeW = c->type->TileSizeXY;
    out.sizeH = c->type->TileHeight;
    out.carriedItems[0] = c->carriedItems[0];
    out.carriedItems[1] = c->carriedItems[1];
    out.animation = c->bodyAnim.sequence;
    out.localPlayers = c->IsLocalPlayers();
    out.wizardType = c->IsWizard();
    out.routeX = c->cellX;
    out.routeY = c->cellY;
    out.routeLevel = c->level;
    // The army number is checked against the sighting table before it indexes it. With no local
    // army (g_localArmy below 0), the creature reads as unseen.
    out.seenByLocal = g_localArmy >= 0 && g_localArmy < kSightingArmyCount && c->sightingCounters[g_localArmy] != 0;
    out.moving = c->movement[0] != 0;
    out.illusion = c->illusion != 0;
    out.viewFacing = c->viewFacing;
    out.pestered = c->pestered;
    out.magicResistance = c->magicResistance;
    out.pestResistance = c->type->ImmuneSystem;
    return true;
  }
  void TakeDamage(int slot, int amount, int army, int item0, int item1) override {
    // Through the creature's own intake: iron skin, shields, held states and blood.
    if (CCreature* c = g_creatureArray.InUse(slot)) c->TakeDamage(amount, army, item0, item1);
  }
  void Immobilise(int slot, int time, int kind) override {
    // Through the creature's own hold: it is stunned, takes the hold's colour and counts the
    // hold down until it ends.
    if (CCreature* c = g_creatureArray.InUse(slot)) c->Immobilise(time, kind);
  }
  void AddMana(int slot, int amount) override {
    if (CCreature* c = g_creatureArray.InUse(slot)) c->AddMana(amount);
  }
  void Ignite(int slot) override {
    if (CCreature* c = g_creatureArray.InUse(slot)) c->Ignite();
  }
  void Trap(int slot) override {
    if (CCreature* c = g_creatureArray.InUse(slot)) c->Trap();
  }
  void PlayEffectReaction(int slot) override {
    if (CCreature* c = g_creatureArray.InUse(slot)) c->PlayEffectReaction();
  }
  void AdjustHealth(int slot, int amount, int army, int item0, int item1) override {
    // The items that sent the effect are credited with the harm it does.
    int items[2] = {item0, item1};
    if (CCreature* c = g_creatureArray.InUse(slot)) c->AdjustHealth(amount, army, items, 1);
  }
  // Both values are stored as given, so the caller's plus-one numbering of the attacker carries
  // straight into the creature's combat record.
  void SetLastAttacker(int slot, int attackerPlusOne, int value) override {
    if (CCreature* c = g_creatureArray.InUse(slot)) {
      c->combat.attacker = attackerPlusOne;
      c->combat.attackerMemory = value;
    }
  }
  void EmitBlood(int slot, int amount) override {
    if (CCreature* c = g_creatureArray.InUse(slot)) c->EmitBlood(amount);
  }
  void StopPestFlies(int slot) override {
    if (CCreature* c = g_creatureArray.InUse(slot)) c->StopPestFlies();
  }
  void MarkBeamed(int slot) override {
    if (CCreature* c = g_creatureArray.InUse(slot)) c->behaviour.threatSeen = 1;
  }
  // True only for a flying creature whose route goal has no ground support. FindGroundSupport
  // answering 0 means no support, tested with the creature's own move query.
  bool FliesWithoutSupport(int slot) override {
    const CCreature* c = g_creatureArray.InUse(slot);
    if (!c || !c->type || !c->mayFly) return false;
    const CCreatureRoute& goal = c->route;
    return g_map.FindGroundSupport(goal.goalX, goal.goalY, goal.goalLevel, c->MakeMoveQuery()) == 0;
  }
  // Only the earth-bind look (kind 74) has a count here. Any other kind, or a slot not in use,
  // reads 0.
  int ConditionCount(int slot, int kind) override {
    const CCreature* c = g_creatureArray.InUse(slot);
    return c && kind == kEarthBindLook ? c->earthBind : 0;
  }
  int RaiseAsUndead(int slot, int army) override {
    CCreature* c = g_creatureArray.InUse(slot);
    return c ? c->RaiseAsUndead(army) : 0;
  }
  // The target cell and the four shape words are copied into a line-move block. The answer is the
  // creature's own StartLineMove result, or 0 with no creature.
  int StartLineMove(int slot, int x, int y, int level, const int32_t shape[4]) override {
    CCreature* c = g_creatureArray.InUse(slot);
    if (!c) return 0;
    CLineMoveParams line;
    line.targetX = x;
    line.targetY = y;
    line.targetLevel = level;
    for (int i = 0; i < 4; ++i) line.shape[i] = shape[i];
    return c->StartLineMove(line);
  }
  int SetSpellState(int slot, int state, int effect) override {
    CCreature* c = g_creatureArray.InUse(slot);
    return c ? c->SetSpellState(state, effect) : 0;
  }
  void StartSpellSound(int slot) override {
    if (CCreature* c = g_creatureArray.InUse(slot)) c->StartSpellSound();
  }
  void ShowSpellOverlay(int slot) override {
    if (CCreature* c = g_creatureArray.InUse(slot)) c->ShowSpellOverlay();
  }
  bool IsFireImmune(int slot) override {
    const CCreature* c = g_creatureArray.InUse(slot);
    return c && c->IsFireImmune();
  }
  // -1 when the army has no wizard or the wizard's record is not in use, else the wizard's
  // creature index.
  int WizardOf(int army) override {
    const CCreature* wizard = g_armyTable.GetWizard(army);
    return wizard && wizard->inUse ? wizard->index : -1;
  }

  // --- world objects ---
  int ArtifactValue(int definition, int field) override {
    const CMapObjectType* record = g_mapObjects.Type(definition);
    if (!record) return 0;
    const int32_t values[4] = {record->Data1, record->Data2, record->Data3, record->Data4};
    return field >= 0 && field < 4 ? values[field] : 0;
  }
  int ObjectTypeCount() override { return g_mapObjects.TypeCount(); }
  // -1 for a type the pool does not have.
  int ObjectAniEntry(int type) override {
    const CMapObjectType* record = g_mapObjects.Type(type);
    return record ? record->AnimNum : -1;
  }
  // Needs both an in-use creature and an object in the cell. The object is passed to
  // ApplyMapObjectToCreature, where HandCellObject uses HandMapObjectToCreature.
  void GiveCellObject(int slot, int x, int y, int level) override {
    CCreature* c = g_creatureArray.InUse(slot);
    if (CMapObject* object = c ? CellObject(x, y, level) : nullptr) ApplyMapObjectToCreature(*object, *c);
  }
  void HandCellObject(int slot, int x, int y, int level) override {
    CCreature* c = g_creatureArray.InUse(slot);
    if (CMapObject* object = c ? CellObject(x, y, level) : nullptr) HandMapObjectToCreature(*object, *c);
  }
  // The four words become the new object's data words. False when no object could be created, and
  // then nothing is written.
  bool CreateObject(int type, int x, int y, int level, const int32_t words[4]) override {
    CMapObject* object = CreateMapObject(type, x, y, level);
    if (!object) return false;
    for (int i = 0; i < 4; ++i) object->data[i] = words[i];
    return true;
  }
  // The words are copied into a plain int array for the map's DropObjectNear, called with its last
  // argument false.
  void DropObjectNear(int kind, int x, int y, int level, const int32_t words[4]) override {
    const int values[4] = {words[0], words[1], words[2], words[3]};
    ::DropObjectNear(kind, x, y, level, values, false);
  }
  int CellObjectKind(int x, int y, int level) override {
    const CMapObject* object = CellObject(x, y, level);
    return object ? object->kind : -1;
  }
  // The coordinates are set to the creature's cell before the search starts. The caller's values
  // are therefore replaced even when no free cell is found and the answer is false.
  bool FindFreeCellNearby(int slot, int& x, int& y, int& level) override {
    const CCreature* c = g_creatureArray.InUse(slot);
    if (!c) return false;
    x = c->cellX;
    y = c->cellY;
    level = c->level;
    return ::FindFreeCellNearby(x, y, level) != 0;
  }
};

// The one instance whose address InstallEffectCreatures hands to the effect-world hook slot.
EffectCreatures g_effectCreatures;

}  // namespace

// Until this runs, the effect code reaches the creature pool through whatever answer the hook slot
// held before.
void InstallEffectCreatures() { g_effectWorld.Install(&g_effectCreatures); }
