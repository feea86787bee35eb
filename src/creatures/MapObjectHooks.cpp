// The world objects as the subsystems below see them: the map's object hooks (chains,
// placement, the map build's effects) and the map view's pictures of them.
#include "creatures/CreatureHooks.h"
#include "creatures/MapObject.h"
#include "graphics/Sprite.h"
#include "map/MapHooks.h"
#include "map/MapUnits.h"
#include "map/MapViewHooks.h"

namespace {

// Adapts the object pool to the IMapObjects interface the map calls by slot number. A slot with no
// record becomes kNoNextObject or -1, or the call does nothing.
class CMapObjectHooks : public IMapObjects {
 public:
  int NextInCell(int object) override {
    const CMapObject* record = g_mapObjects.At(object);
    return record ? record->next : kNoNextObject;
  }
  void CreateEffect(int object) override {
    if (CMapObject* record = g_mapObjects.InUse(object)) record->CreateEffect();
  }
  int FindFree() override {
    const CMapObject* record = g_mapObjects.FindFree();
    return record ? record->index : -1;
  }
  void SetKind(int object, int kind) override {
    if (CMapObject* record = g_mapObjects.At(object)) record->SetKind(kind);
  }
  void Place(int object, int x, int y, int level) override {
    if (CMapObject* record = g_mapObjects.At(object)) record->SetPosition(x, y, level);
  }
  int ArtefactTypeCount() override { return g_mapObjects.TypeCount(); }
};

CMapObjectHooks g_objectsForTheMap;

}  // namespace

// For an object in use, fills out and answers true; it answers false only when no record is in use
// at that slot. The position is always set, but the picture only when the current step names a
// frame within the sprite.
bool GetMapObjectDrawInfo(int object, ObjectDrawInfo& out) {
  const CMapObject* record = g_mapObjects.InUse(object);
  if (!record) return false;
  // Adding half a tile moves the point from the cell's corner unit to its centre.
  out.x = record->unitX + kUnitsPerTile / 2;
  out.y = record->unitY + kUnitsPerTile / 2;
  out.z = record->unitZ;
  const CAnimPlayer& player = record->anim;
  const CSprite* sprite = player.animation ? player.animation->Sprite() : nullptr;
  // A stopped or unstarted player, or one with no sprite or frames, leaves the picture unset but
  // still answers true.
  if (!player.playing || player.frameStep < 0 || !sprite || sprite->FrameCount() == 0) return true;
  const AnimStep& step = player.animation->Step(player.frameStep);
  if (step.value < 0 || step.value >= sprite->FrameCount()) return true;
  out.picture.frame = sprite->GetFrame(step.value);
  out.picture.offsetX = step.x;
  out.picture.offsetY = step.y;
  GlobalAnimInfo entry;
  const CMapObjectType* type = g_mapObjects.Type(record->kind);
  // The kind's AnimNum entry replaces the print type only when its value is above 0.
  if (type && g_creatureEffects->GlobalAnimEntry(type->AnimNum, entry) && entry.printType > 0)
    out.picture.printType = entry.printType;
  return true;
}

// The adapter has static storage, so the pointer handed over stays valid for the program's life.
void InstallMapObjects() { g_mapObjectHooks.Install(&g_objectsForTheMap); }
