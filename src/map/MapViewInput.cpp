// The map view's mouse input: clicks on the battle map become selection changes and orders
// for the local player's creatures. It acts on what the last drawn frame found under the
// pointer. Orders are not carried out here: each becomes a command message for the network
// client's outgoing frame, which runs it on every machine in the same frame.
#include <algorithm>

#include "core/Main.h"
#include "core/Options.h"
#include "core/Preferences.h"
#include "graphics/BattleFacing.h"
#include "map/MapHooks.h"
#include "map/MapView.h"
#include "map/MapViewHooks.h"
#include "ui/Cursor.h"

namespace {

// Only the type, wizard, owner and position are copied into the sound request; SendOrders and
// OnMouse pass it to the select and order sounds.
SoundCreature SoundOf(const CreatureOrderInfo& info) {
  SoundCreature sound;
  sound.type = info.type;
  sound.wizard = info.wizard;
  sound.owner = info.owner;
  sound.x = info.x;
  sound.y = info.y;
  return sound;
}

// Clicking empty ground may clear the selection when the preference is on or when g_directAI is
// nonzero.
bool UnselectAllowed() { return g_prefs.allowUnselectMode != 0 || g_directAI != 0; }

// Spell kinds that target the creature in a clicked cell rather than the cell.
bool TargetsCreatureInCell(int kind) { return kind == 4 || kind == 8 || kind == 10 || kind == 12 || kind == 14; }

// Messages are only queued on the outgoing command frame here; no order takes effect locally at
// this point.
void Send(const CommandMessage& message) { g_mapViewCommands->AddMessage(message); }

}  // namespace

// The event is offered to the script only while script commands are armed; otherwise it is
// dropped. The third argument is always -1.
void CMapView::NotifyScript(int kind, int value) {
  IMapViewBattle& battle = *g_mapViewBattleHooks;
  if (battle.ScriptCommandsArmed()) battle.OfferInterfaceCommand(kind, value, -1);
}

// Both selected and merely inspected creatures are deselected. Creatures whose order info cannot
// be read are skipped.
void CMapView::DeselectAll() {
  IMapViewCreatures& creatures = *g_mapViewCreatureHooks;
  ForEachCreatureInUse([&](int c) {
    CreatureOrderInfo info;
    if (creatures.GetOrderInfo(c, info) && (info.selected || info.inspected)) creatures.Deselect(c);
  });
}

// The info is read before the selection is cleared, and its type goes to the script as event 3.
// The extended-selection mark is reset to 0, so a later click on this creature selects its group.
void CMapView::SelectAlone(int creature) {
  CreatureOrderInfo info;
  g_mapViewCreatureHooks->GetOrderInfo(creature, info);
  DeselectAll();
  g_mapViewBattleHooks->SetExtendedSelection(0);
  g_mapViewCreatureHooks->Select(creature);
  NotifyScript(3, info.type);
}

// Each axis is a half-open range check against the map size, because the hover fields can lie
// outside the map when the pointer is not over it.
bool CMapView::HoveredCellInside() const {
  return hoverCellX >= 0 && hoverCellX < MapWidth() && hoverCellY >= 0 && hoverCellY < MapHeight() && hoverLevel >= 0 &&
         hoverLevel < MapLevels();
}

void CMapView::OnMouse(int flags, CMouseEvent event) {
  // Any of the low four flag bits marks this frame as one that must not be skipped.
  if (flags & 0x0F) g_noSkipThisFrame = 1;
  IMapViewBattle& battle = *g_mapViewBattleHooks;
  IMapViewCreatures& creatures = *g_mapViewCreatureHooks;
  const bool left = (flags & MF_LEFT_DOWN) != 0, right = (flags & MF_RIGHT_DOWN) != 0;
  CreatureOrderInfo hovered;
  // This is true only when the last frame found a creature under the pointer and its order info
  // could be read; hovered is valid only then.
  const bool creatureHovered = hoverCreature >= 0 && creatures.GetOrderInfo(hoverCreature, hovered);

  switch (BattleState().mouseMode) {
    case kMouseModeNone:
      // With no mouse mode, a left press replaces the selection with the hovered creature, or with
      // nothing when no creature is under the pointer.
      if (!left) return;
      DeselectAll();
      battle.SetExtendedSelection(0);
      if (creatureHovered) {
        g_soundCues.PlaySelectSound(SoundOf(hovered));
        creatures.Select(hoverCreature);
        NotifyScript(3, hovered.type);
      }
      return;

    case kMouseModeCreatures:
      if (left) {
        // A left click on ground or an object clears the selection only when unselecting is
        // allowed. The scroll flag is cleared either way.
        if (hoverKind == kHoverCell || hoverKind == kHoverObject) {
          if (UnselectAllowed()) {
            DeselectAll();
            battle.SetExtendedSelection(0);
          }
          battle.ClearScrollFlag();
        } else if (hoverKind == kHoverCreature && creatureHovered && hovered.active) {
          // With shift held, the click toggles the creature. Only adding it sets the
          // extended-selection mark and notifies the script; removing it does neither.
          if (event.shift) {
            if (hovered.selected) {
              creatures.Deselect(hoverCreature);
            } else {
              creatures.Select(hoverCreature);
              battle.SetExtendedSelection(1);
              NotifyScript(3, hovered.type);
            }
          } else if (hovered.selected) {
            if (battle.ExtendedSelection())
              SelectAlone(hoverCreature);
            else
              creatures.SelectGroup(hoverCreature);
          } else {
            // A plain click on an unselected creature plays its select sound and makes it the only
            // selection.
            g_soundCues.PlaySelectSound(SoundOf(hovered));
            SelectAlone(hoverCreature);
          }
          battle.ClearScrollFlag();
        }
      } else if (right) {
        // Right clicks become orders for the current selection.
        SendOrders(event);
      }
      return;

    case kMouseModeSpell:
      // A negative local wizard index means there is no local caster, so spell mode ignores every
      // click.
      if (creatures.LocalWizard() < 0) return;
      if (right) {
        CastSpell();
      } else if (left) {
        const int wizard = creatures.LocalWizard();
        // A left click on an active creature leaves spell mode. Ctrl toggles the creature; a plain
        // click makes it the only selection.
        if (creatureHovered && hovered.active) {
          if (event.ctrl) {
            if (hovered.selected)
              creatures.Deselect(hoverCreature);
            else
              creatures.Select(hoverCreature);
          } else {
            DeselectAll();
            creatures.Select(hoverCreature);
          }
          NotifyScript(3, hovered.type);
          BattleState().mouseMode = kMouseModeCreatures;
        }
        // The chosen spell is cleared when any creature was under the pointer, even an inactive
        // one (which keeps spell mode), or when unselecting is allowed.
        if (creatureHovered || UnselectAllowed()) creatures.SelectSpell(wizard, -1);
      }
      return;

    default:
      return;
  }
}

// A right click in mouse mode 1: each selected creature, in creature order, gets the order
// the cursor stands for. A click where the pointer found no cell of the map orders nothing.
void CMapView::SendOrders(const CMouseEvent& event) {
  IMapViewCreatures& creatures = *g_mapViewCreatureHooks;
  // The cursor kind decides the order. SendOrders acts on kinds 0, 21, 18 and 17; any other kind
  // falls back to walking.
  const int cursor = g_cursorKind;
  CreatureOrderInfo target;
  const bool creatureHovered = hoverCreature >= 0 && creatures.GetOrderInfo(hoverCreature, target);
  // The order runs once per creature in use that is selected and readable, in ForEachCreatureInUse
  // order.
  auto forEachSelected = [&](auto&& order) {
    ForEachCreatureInUse([&](int c) {
      CreatureOrderInfo info;
      if (creatures.GetOrderInfo(c, info) && info.selected) order(c, info);
    });
  };

  if (hoverKind == kHoverCreature && creatureHovered) {
    if (cursor == 0) {
      // With cursor kind 0, an inactive target gets no attack order at all.
      if (!target.active) return;
      forEachSelected([&](int c, const CreatureOrderInfo& info) {
        // Shift queues the attack silently. A plain attack plays each attacker's order sound and
        // sends script event 6 once per attacker.
        if (event.shift) {
          Send(MakeCreatureCommand(MSG_Q_CREATURE_ATTACK, c, hoverCreature));
        } else {
          Send(MakeCreatureCommand(MSG_CREATURE_ATTACK, c, hoverCreature));
          g_soundCues.PlayOrderSound(SoundOf(info));
          NotifyScript(6, info.type);
        }
      });
      return;
    }
    if (cursor == 21) {
      forEachSelected(
          [&](int c, const CreatureOrderInfo&) { Send(MakeCreatureCommand(MSG_FOLLOW_CREATURE, c, hoverCreature)); });
      return;
    }
    // Other cursor kinds over a creature walk to the hovered cell; SendWalks itself returns when
    // that cell is outside the map.
    SendWalks(event);
    return;
  }
  // Hover kinds other than cell and object produce no order.
  if (hoverKind != kHoverCell && hoverKind != kHoverObject) return;
  if (!HoveredCellInside()) return;
  if (cursor == 0) {
    forEachSelected([&](int c, const CreatureOrderInfo&) {
      Send(MakeCellCommand(MSG_CREATURE_ATTACK_TERRAIN, c, hoverCellX, hoverCellY, hoverLevel));
    });
  } else if (cursor == 18) {
    forEachSelected([&](int c, const CreatureOrderInfo&) {
      Send(MakeCellCommand(MSG_WALK_TO_CHEST, c, hoverCellX, hoverCellY, hoverLevel));
    });
  } else if (cursor == 17) {
    // Each creature gets its own formation cell, and a creature without one is skipped. Unlike
    // OrderWalkTo, a second click does not spread the group.
    forEachSelected([&](int c, const CreatureOrderInfo& info) {
      CellPos goal;
      if (!creatures.FindFormationCell(c, hoverCellX, hoverCellY, hoverLevel, goal)) return;
      if (event.shift) {
        Send(MakeCellCommand(MSG_Q_CREATURE_WALK, c, goal.x, goal.y, goal.z));
      } else {
        Send(MakeCellCommand(MSG_CREATURE_WALK, c, goal.x, goal.y, goal.z));
        NotifyScript(4, info.type);
      }
    });
  } else {
    SendWalks(event);
  }
}

// A walk of every selected creature to the hovered cell (the surface above a liquid).
void CMapView::SendWalks(const CMouseEvent& event) {
  if (!HoveredCellInside()) return;
  int level = hoverLevel;
  // The goal rises one level above a liquid cell. On the top level that leaves the map, and then
  // nothing is ordered.
  if (TerrainOf(drawnMap->CellAt(hoverCellX, hoverCellY, hoverLevel).terrain).IsLiquid()) ++level;
  if (level >= MapLevels()) return;
  IMapViewCreatures& creatures = *g_mapViewCreatureHooks;
  ForEachCreatureInUse([&](int c) {
    CreatureOrderInfo info;
    if (creatures.GetOrderInfo(c, info) && info.selected)
      OrderWalkTo(c, info, hoverCellX, hoverCellY, level, event.shift != 0);
  });
}

void CMapView::OrderWalkTo(int creature, const CreatureOrderInfo& info, int x, int y, int level, bool shift) {
  IMapViewCreatures& creatures = *g_mapViewCreatureHooks;
  CellPos goal;
  // The click repeats the creature's current goal exactly.
  const bool sameGoal = info.hasGoal && info.goalX == x && info.goalY == y && info.goalLevel == level;
  // The spread applies only to grouped creatures and only without shift. A shift click on the same
  // goal queues an ordinary walk.
  if (sameGoal && info.group != 0 && !shift) {
    // A second click on the group's goal spreads the group around it.
    const int limit = std::min(level + info.typeHeight, MapLevels() - 1);
    int standLevel = level;
    IMapCreatures& mapCreatures = *g_mapCreatureHooks;
    while (standLevel < limit && !mapCreatures.HasRoomAt(creature, x, y, standLevel)) ++standLevel;
    while (standLevel + 1 < limit && mapCreatures.HasRoomAt(creature, x, y, standLevel + 1)) ++standLevel;
    CMoveQuery query;
    // Any failed lookup in this chain sends no order.
    if (!mapCreatures.GetMoveQuery(creature, query)) return;
    int fx = x, fy = y, fl = standLevel;
    // fx, fy and fl are replaced by the free position that was found. FindNearbyFreeCell then
    // derives the final goal from that position.
    if (!drawnMap->FindFreePositionNear(creature, query, fx, fy, fl)) return;
    if (!creatures.FindNearbyFreeCell(creature, CellPos{fx, fy, fl}, goal)) return;
    Send(MakeCellCommand(MSG_CREATURE_WALK, creature, goal.x, goal.y, goal.z));
    // A spread walk reports event 5; a normal walk reports event 4.
    NotifyScript(5, info.type);
    return;
  }
  if (!creatures.FindFormationCell(creature, x, y, level, goal)) return;
  if (shift) {
    Send(MakeCellCommand(MSG_Q_CREATURE_WALK, creature, goal.x, goal.y, goal.z));
  } else {
    Send(MakeCellCommand(MSG_CREATURE_WALK, creature, goal.x, goal.y, goal.z));
    NotifyScript(4, info.type);
  }
}

// A right click while the local wizard has a spell chosen.
void CMapView::CastSpell() {
  IMapViewCreatures& creatures = *g_mapViewCreatureHooks;
  // Any cursor kind other than 5 casts nothing and plays sound 1011 at the hovered cell instead.
  if (g_cursorKind != 5) {
    g_soundCues.PlayAt(1011, hoverCellX, hoverCellY, nullptr, 0);
    return;
  }
  const int wizard = creatures.LocalWizard();
  const int spell = creatures.ChosenSpell(wizard);
  const int kind = g_mapViewBattleHooks->SpellKind(spell);
  int targetCreature = -1;
  // A creature is the target when it is hovered directly, or when the spell kind targets the
  // creature standing in a hovered cell.
  if (hoverCreature >= 0 && (hoverKind == kHoverCreature || (hoverKind == kHoverCell && TargetsCreatureInCell(kind))))
    targetCreature = hoverCreature;
  int x = 0, y = 0, z = 0;
  CreatureDrawInfo body;
  // The creature's position comes from its draw info under the current view rotation. If that
  // cannot be read, the cast falls back to the cell.
  if (targetCreature >= 0 && creatures.GetDrawInfo(targetCreature, rotation, body)) {
    x = body.x;
    y = body.y;
    z = body.z;
  } else {
    targetCreature = -1;
    if (!HoveredCellInside()) return;
    const CTerrainType& type = TerrainOf(drawnMap->CellAt(hoverCellX, hoverCellY, hoverLevel).terrain);
    // The world position is 32 units per cell across, 16 per level up, plus the terrain's target
    // offset. Cell (2,3) on level 1 with offset (16,16,0) gives (80,112,16).
    x = hoverCellX * 32 + type.targetOffset[0];
    y = hoverCellY * 32 + type.targetOffset[1];
    z = hoverLevel * 16 + type.targetOffset[2];
  }
  // targetCreature is -1 for a cast at a ground position.
  Send(MakeCastSpellCommand(spell, x, y, z, wizard, targetCreature));
  NotifyScript(2, spell);
}
