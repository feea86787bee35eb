// The world-object pool: placing an object with its kind, its cell's chain, removal, the
// per-frame animation and the conversion of an object into an effect.
#include "creatures/MapObject.h"

#include "creatures/ArtifactEffectBlock.h"
#include "creatures/CreatureHooks.h"
#include "map/Map.h"
#include "map/MapUnits.h"
#include "map/PathNetwork.h"
#include "map/TileOverlay.h"

// Each record gets its slot number and owner once, in the constructor; `Clear` never touches those
// two fields, so `Reset` keeps the pool wired together.
CMapObjectArray g_mapObjects;

namespace {

constexpr int kGlowKind = 60;
constexpr int kObjectEffectKind = 61;

// A chain never holds more objects than the pool: the bound stops a broken one.

CMapCell* CellOf(const CMapObject& object) { return g_map.CellAtWrapped(object.cellX, object.cellY, object.level); }

}  // namespace

// --- the record ------------------------------------------------------------------------------

void CMapObject::Clear() {
  inUse = 0;
  cellX = cellY = level = 0;
  unitX = unitY = unitZ = 0;
  spare = 0;
  next = kNoNextObject;
  kind = -1;
  anim.Clear();
  animValue = animValue2 = 0;
  effect = -1;
  for (int32_t& word : data) word = -1;
  node = -1;
}

void CMapObject::SetPosition(int x, int y, int atLevel) {
  cellX = x;
  cellY = y;
  level = atLevel;
  unitX = x * kUnitsPerTile;
  unitY = y * kUnitsPerTile;
  unitZ = atLevel * kUnitsPerLevel;
  // The height starts at the level's base and adds the terrain's ground height only if the cell
  // exists and has nonzero terrain; otherwise it stays at `level * kUnitsPerLevel`.
  if (const CMapCell* cell = CellOf(*this); cell && cell->terrain != 0) unitZ += TerrainOf(*cell).groundHeight;
}

void CMapObject::SetAnim(int n) {
  GlobalAnimInfo entry;
  anim.Stop();
  // If the global animation table has no entry `n`, the player is stopped and left with no
  // animation, so `UpdateAnims` skips the object and it never removes itself.
  if (!g_creatureEffects->GlobalAnimEntry(n, entry)) entry.animation = nullptr;
  animValue = entry.value;
  anim.SetAnimation(entry.animation);
  if (entry.animation) anim.Start(entry.firstSequence, 0);
}

int CMapObject::SetKind(int newKind) {
  const CMapObjectType* type = owner ? owner->Type(newKind) : nullptr;
  if (!type) return 0;
  // Placed twice, it would stand twice in its cell's chain.
  if (inUse) Remove();
  kind = newKind;
  data[0] = type->Data1;
  data[1] = type->Data2;
  data[2] = type->Data3;
  data[3] = type->Data4;
  anim.Stop();
  if (object_kind::HasOwnAnimation(kind)) SetAnim(type->AnimNum);
  LinkIntoCell();
  inUse = 1;
  // `UpdateAnims`, `NextInUse` and `ComputeNodes` only scan below `highWater`. Placing slot 7
  // while `highWater` is 3 raises it to 8, so those scans reach the new object.
  if (owner->highWater < index + 1) owner->highWater = index + 1;
  // The node is looked up after linking, so every placement refreshes `node` from the new cell.
  LookUpNode();
  if (kind > object_kind::kLastDrawnKind) StartGlow();
  return 1;
}

void CMapObject::LinkIntoCell() {
  next = kNoNextObject;
  CMapCell* cell = CellOf(*this);
  if (!cell) return;
  // In an empty cell the object becomes the chain's head. Otherwise the walk goes to the tail and
  // appends there, which keeps objects in placement order.
  if (cell->object == kNoLink) {
    cell->object = static_cast<uint16_t>(index);
  } else {
    CMapObject* last = owner->At(cell->object);
    for (int n = 0; last && last->next != kNoNextObject && n < kMapObjectChainLimit; ++n) last = owner->At(last->next);
    if (last) last->next = static_cast<uint16_t>(index);
  }
  // Once the cell holds an object it loses its open-sky bit; `UnlinkFromCell` may set it again.
  cell->shape &= static_cast<uint16_t>(~shape_bits::kOpenSky);
}

void CMapObject::UnlinkFromCell() {
  CMapCell* cell = CellOf(*this);
  if (cell) {
    // If the object heads the chain, the cell takes its successor. Otherwise the walk looks for
    // the predecessor, and the chain changes only if that predecessor is found.
    if (cell->object == index) {
      cell->object = next;
    } else {
      CMapObject* before = owner->At(cell->object);
      for (int n = 0; before && before->next != index && n < kMapObjectChainLimit; ++n)
        before = owner->At(before->next);
      if (before && before->next == index) before->next = next;
    }
  }
  next = kNoNextObject;
  // Open sky comes back only when the cell is wholly empty and the tile overlay's test accepts the
  // cell.
  if (cell && cell->IsWhollyEmpty() && g_tileSpans.TestCell(cell)) cell->shape |= shape_bits::kOpenSky;
}

void CMapObject::LookUpNode() {
  CLocationRequest location;
  location.x = cellX;
  location.y = cellY;
  location.level = level;
  location.mover.queryGiven = true;
  location.mover.query = CMoveQuery::TestCreature(4, 1, 1);
  node = g_pathNetwork.FindNearestReachableNode(location);
}

// Magic items and messages glow where they lie: an effect of kind 60 half a level above the
// cell's centre. It ends by itself once the cell holds no object.
void CMapObject::StartGlow() {
  ArtifactEffectBlock block;
  block.SetPoints(cellX * kUnitsPerTile + 16, cellY * kUnitsPerTile + 16, level * kUnitsPerLevel + 8);
  block[ArtifactEffectBlock::kMode] = 1;
  block[ArtifactEffectBlock::kKindMode] = 1;
  const int started = block.Start(kGlowKind);
  if (started >= 0) effect = started;
}

void CMapObject::Remove() {
  if (!inUse) return;
  UnlinkFromCell();
  inUse = 0;
  // `inUse` is cleared first, so `DropHighWater` can step past this slot if it was the top one.
  if (owner) owner->DropHighWater();
}

void CMapObject::CreateEffect() {
  if (!inUse) return;
  ArtifactEffectBlock block;
  block.SetPoints(cellX * kUnitsPerTile + 16, cellY * kUnitsPerTile + 16, level * kUnitsPerLevel);
  block[ArtifactEffectBlock::kSpell] = kind;
  block[ArtifactEffectBlock::kMode] = 1;
  block[ArtifactEffectBlock::kKindMode] = 4;
  for (int i = 0; i < 4; ++i) block[ArtifactEffectBlock::kData1 + i] = data[i];
  // The effect is started before the object is removed, and it carries the object's kind and four
  // data values. If no effect starts, the object stays on the map unchanged.
  if (block.Start(kObjectEffectKind) < 0) return;
  Remove();
}

// --- the pool --------------------------------------------------------------------------------

CMapObjectArray::CMapObjectArray() : records(kMapObjectCapacity) {
  for (int i = 0; i < kMapObjectCapacity; ++i) {
    records[static_cast<size_t>(i)].index = i;
    records[static_cast<size_t>(i)].owner = this;
  }
}

void CMapObjectArray::Reset() {
  for (CMapObject& record : records) record.Clear();
  iterIndex = 0;
  highWater = 0;
}

CMapObject* CMapObjectArray::At(int slot) {
  // `capacity` bounds the slot rather than the vector's size, so chain links equal to
  // `kNoNextObject` (65535) come back as null and end each walk.
  return slot >= 0 && slot < capacity ? &records[static_cast<size_t>(slot)] : nullptr;
}

CMapObject* CMapObjectArray::InUse(int slot) {
  CMapObject* record = At(slot);
  return record && record->inUse ? record : nullptr;
}

const CMapObjectType* CMapObjectArray::Type(int kind) const {
  return kind >= 0 && kind < typeCount ? &types[static_cast<size_t>(kind)] : nullptr;
}

bool CMapObjectArray::TypeValues(int kind, int32_t values[4]) const {
  const CMapObjectType* type = Type(kind);
  if (!type) return false;
  values[0] = type->Data1;
  values[1] = type->Data2;
  values[2] = type->Data3;
  values[3] = type->Data4;
  return true;
}

CMapObject* CMapObjectArray::FindFree() {
  for (CMapObject& record : records)
    if (!record.inUse) return &record;
  return nullptr;
}

void CMapObjectArray::DropHighWater() {
  while (highWater > 0 && !records[static_cast<size_t>(highWater - 1)].inUse) --highWater;
}

void CMapObjectArray::UpdateAnims() {
  for (int i = 0; i < highWater; ++i) {
    CMapObject& object = records[static_cast<size_t>(i)];
    // An object whose look has no animation plays nothing and stays.
    if (!object.inUse || !object.anim.animation || !object.anim.playing) continue;
    // Removing inside the loop may lower `highWater`; the loop rereads it on each pass, so it
    // never goes past the new top.
    if (object.anim.Advance() == 1) object.Remove();
  }
}

CMapObject* CMapObjectArray::NextInUse() {
  while (iterIndex >= 0 && iterIndex < highWater) {
    // The post-increment means the next call resumes after the returned record. A `Remove` between
    // calls can end the walk early by lowering `highWater`.
    CMapObject& record = records[static_cast<size_t>(iterIndex++)];
    if (record.inUse) return &record;
  }
  return nullptr;
}

void CMapObjectArray::ComputeNodes() {
  for (int i = 0; i < highWater; ++i) {
    CMapObject& object = records[static_cast<size_t>(i)];
    // Only objects in use get a new node; free records keep whatever `node` they had.
    if (object.inUse) object.LookUpNode();
  }
}
