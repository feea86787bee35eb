// What the computer wizards' scripted spells ask of the battle script: the command events that
// name a wizard's actor and a spell, whose conditions hold and whose wizard stands where the
// event wants it.
#include <cstring>

#include "ai/AIScriptSpellDecision.h"
#include "ai/AIUtilities.h"
#include "battle/BattleTrace.h"
#include "battle/Script.h"
#include "battle/ScriptActions.h"
#include "battle/ScriptActors.h"
#include "creatures/CreatureArray.h"
#include "map/Map.h"
#include "map/MapUnits.h"

namespace {

constexpr int kNearActorOrArea = 10;
constexpr int kNearObject = 6;
// The spell targets a scripted cast takes: a named character, the centre of a named place, or
// the caster itself.
constexpr int kSpellAtCharacter = 1, kSpellAtPlace = 2, kSpellAtSelf = 3;

// The living creature a named character stands for in the battle, or none.
CCreature* CharacterInBattle(const char* name) {
  const ScriptActor* actor = g_scriptActors.FindByName(name);
  CCreature* creature = actor ? g_creatureArray.InUse(actor->creature) : nullptr;
  return creature && creature->IsAlive() ? creature : nullptr;
}

// A cast at a named character waits for the character, alive, within the spell's reach of the
// wizard where it stands.
bool CharacterWithinReach(const ScriptCommandPart& command, const CCreature& wizard) {
  if (command.spellTarget != kSpellAtCharacter) return true;
  CCreature* target = CharacterInBattle(command.targetCharacter);
  CCreature* caster = g_creatureArray.InUse(wizard.index);
  return target && caster &&
         CastCheckAtCreature(*caster, command.spellToCast, caster->cellX, caster->cellY, caster->level, target) == 0;
}

// Whether a cast the caster made is the one a command event asks of it now: its actor, its
// spell, its conditions holding, and its target (the character, a cell of the place, itself).
bool AsksThisCast(int record, const CCreature& caster, int spell, int target, int x, int y, int level) {
  const CScriptEvent& e = g_script.Event(record);
  if (!e.inUse || e.type != kScriptCommand || e.runState == kScriptRetired) return false;
  const ScriptCommandPart& command = e.command;
  if (command.spellToCast != spell || !CarriedOutByItsCast(command)) return false;
  const ScriptActor* actor = g_scriptActors.FindByName(command.commandCharacter);
  if (!actor || actor->creature != caster.index) return false;
  if (!g_script.CheckConditions(record, kOccasionCommandQuery, caster.index, 0, -1, -1, -1)) return false;
  switch (command.spellTarget) {
    case kSpellAtCharacter: {
      const CCreature* character = CharacterInBattle(command.targetCharacter);
      return character && character->index == target;
    }
    case kSpellAtPlace:
      return g_script.IsPointInNamedArea(command.targetLocation, x, y, level);
    default:
      return target == caster.index;
  }
}

}  // namespace

bool CarriedOutByItsCast(const ScriptCommandPart& command) {
  return command.spellToCast != -1 && (command.spellTarget == kSpellAtCharacter ||
                                       command.spellTarget == kSpellAtPlace || command.spellTarget == kSpellAtSelf);
}

const char* FiredBeat(const CScriptEvent& e) {
  if (e.type != kScriptCommand) return "runs";
  return CarriedOutByItsCast(e.command) ? "casts" : "is carried out";
}

// The event's place: none, next to a named actor, a named area or a world object; the wizard
// must stand waiting near the free place beside it (and a character it casts at stand within
// the spell's reach).
bool ReadyToCast(const CScriptEvent& e, const CCreature& caster) {
  const ScriptCommandPart& command = e.command;
  int x = 0, y = 0, z = 0, near = kNearActorOrArea;
  switch (command.destinationType) {
    case 0:
      return CharacterWithinReach(command, caster);
    case 1: {
      // A walk to the very character the wizard casts at is a walk into the spell's reach of
      // it: a character on its way elsewhere is never stood beside, and the wizard that waits
      // with it in reach is ready.
      if (command.spellTarget == kSpellAtCharacter &&
          script_names::SameName(command.destinationCharacter, command.targetCharacter))
        return caster.order == ORDER_WAIT && CharacterWithinReach(command, caster);
      const ScriptActor* actor = g_scriptActors.FindByName(command.destinationCharacter);
      const CCreature* other = actor ? g_creatureArray.InUse(actor->creature) : nullptr;
      if (!other) return false;
      x = other->cellX, y = other->cellY, z = other->level;
      break;
    }
    case 2:
      if (!GetAreaCentreByName(command.destinationLocation, x, y, z)) return false;
      break;
    case 3:
      if (!FindMapObjectPosition(command.destinationArtefact, x, y, z)) return false;
      near = kNearObject;
      break;
    default:
      return false;
  }
  if (!g_map.FindFreePositionNear(caster.index, caster.MakeMoveQuery(), x, y, z)) return false;
  return MapWrappedDistance(x, y, z, caster.cellX, caster.cellY, caster.level) < near && caster.order == ORDER_WAIT &&
         CharacterWithinReach(command, caster);
}

namespace {

class CScriptAISpells final : public IAIScriptSpells {
 public:
  int EventCount() override { return g_script.eventCount; }
  bool OfferedSpell(int record, const CCreature& caster, CAIScriptSpell& out) override {
    if (!g_script.IsRecord(record)) return false;
    const CScriptEvent& e = g_script.Event(record);
    if (!e.inUse || e.type != kScriptCommand || e.runState == kScriptRetired) return false;
    const ScriptActor* actor = g_scriptActors.FindByName(e.command.commandCharacter);
    if (!actor || actor->creature != caster.index || e.command.spellToCast == -1) return false;
    if (!g_script.CheckConditions(record, kOccasionCommandQuery, caster.index, 0, -1, -1, -1)) return false;
    if (!ReadyToCast(e, caster)) return false;
    out = CAIScriptSpell{};
    out.record = record;
    out.spell = e.command.spellToCast;
    out.forced = e.command.manaBoost != 0;
    out.value = e.command.rating;
    out.targetKind = e.command.spellTarget;
    out.recordedWait = e.prePause;
    if (out.targetKind == kSpellAtPlace &&
        !GetAreaCentreByName(e.command.targetLocation, out.targetX, out.targetY, out.targetLevel))
      return false;
    if (out.targetKind == kSpellAtCharacter) {
      const CCreature* target = CharacterInBattle(e.command.targetCharacter);
      if (!target) return false;
      out.targetCreature = target->index;
      out.targetX = target->cellX, out.targetY = target->cellY, out.targetLevel = target->level;
    }
    return true;
  }
  void RearmEvent(int record) override {
    if (!g_script.IsRecord(record)) return;
    WriteScriptEventNote(record, "casts");
    g_script.RearmEvent(record);
  }
  void NoteCast(const CCreature& caster, int spell, int target, int x, int y, int level) override {
    for (int record = 0; record < g_script.eventCount; ++record)
      if (AsksThisCast(record, caster, spell, target, x, y, level)) {
        RearmEvent(record);
        return;
      }
  }
};

CScriptAISpells g_scriptAISpells;

}  // namespace

void InstallScriptAISpells() { g_aiScriptSpells.Install(&g_scriptAISpells); }
