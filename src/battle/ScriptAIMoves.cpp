// What the computer player's scripted moves ask of the battle script: the command events
// offered to an actor's creature with the place each names, and the run state the walk moves
// the event through. The event's pre-pause is the wait before its actor leaves and its
// post-pause the stay at the place; the decision counts both itself while the event runs.
#include "ai/AIScriptMoveDecision.h"
#include "battle/BattleTrace.h"
#include "battle/Script.h"
#include "battle/ScriptActions.h"
#include "battle/ScriptActors.h"
#include "creatures/CreatureArray.h"
#include "magic/Effect.h"
#include "magic/EffectManager.h"

namespace {

// The effects a command event may send its actor to.
constexpr int kPlaceEffectKind = 62;

bool FirstEffectOfKind(int kind, int& x, int& y, int& z) {
  g_effectManager.BeginKindScan(kind);
  const CEffect* effect = g_effectManager.NextOfKind();
  if (!effect) return false;
  x = effect->cellX, y = effect->cellY, z = effect->cellLevel;
  return true;
}

bool FindPlace(const ScriptCommandPart& command, CAIScriptMoveEvent& out) {
  switch (command.destinationType) {
    case kAIPlaceBesideActor: {
      const ScriptActor* actor = g_scriptActors.FindByName(command.destinationCharacter);
      if (!actor || !g_creatureArray.InUse(actor->creature)) return false;
      out.actor = actor->creature;
      return true;
    }
    case kAIPlaceArea:
      return GetAreaCentreByName(command.destinationLocation, out.placeX, out.placeY, out.placeLevel);
    case kAIPlaceObject:
      return FindMapObjectPosition(command.destinationArtefact, out.placeX, out.placeY, out.placeLevel);
    case kAIPlaceEffect:
      return FirstEffectOfKind(kPlaceEffectKind, out.placeX, out.placeY, out.placeLevel);
    default:
      return false;
  }
}

class CScriptAIMoves final : public IAIScriptMoves {
 public:
  int EventCount() override { return g_script.eventCount; }
  bool IsActor(const CCreature& creature) override { return g_scriptActors.FindByCreature(creature.index) != nullptr; }
  bool OfferedMove(int record, const CCreature& creature, CAIScriptMoveEvent& out) override {
    if (!g_script.IsRecord(record)) return false;
    const CScriptEvent& e = g_script.Event(record);
    if (!e.inUse || e.type != kScriptCommand) return false;
    if (!g_script.MatchEvent(record, kOccasionCommandQuery, creature.index)) return false;
    if (!g_script.CheckConditions(record, kOccasionCommandQuery, creature.index, 0, -1, -1, -1)) return false;
    const ScriptCommandPart& command = e.command;
    out = CAIScriptMoveEvent{};
    out.record = record;
    out.placeKind = command.destinationType;
    if (!FindPlace(command, out)) return false;
    out.spell = command.spellToCast;
    out.value = command.rating;
    out.duration = e.postPause;
    out.wait = e.prePause;
    out.unengagedOnly = command.interrupt == 0;
    out.safeRoute = command.safeRoute != 0;
    out.drop = command.dropArtefact != 0;
    out.give = command.giveArtefact != 0;
    out.itemKind = command.commandArtefact;
    return true;
  }
  int State(int record) override {
    if (!g_script.IsRecord(record) || !g_script.Event(record).inUse) return kAIEventFinished;
    return g_script.Event(record).runState;
  }
  void Start(int record) override {
    if (!g_script.IsRecord(record)) return;
    CScriptEvent& e = g_script.Event(record);
    WriteScriptEventNote(record, "sets out");
    e.runState = kScriptRunning;
    e.prePauseLeft = 0;
    e.postPauseLeft = 0;
  }
  // The walk is over (its stay at the place, or the place reached). A command carried out by a
  // cast that has not come yet (the computer wizard stood there while its side was busy with
  // something else) is offered again, its action not counted, as a command dropped is: the
  // walk's end never uses it up, however the computer's decisions fell, and the cast re-arms it.
  void Rearm(int record) override {
    if (!g_script.IsRecord(record)) return;
    const CScriptEvent& e = g_script.Event(record);
    if (e.type == kScriptCommand && e.runState == kScriptRunning && CarriedOutByItsCast(e.command)) {
      Restore(record);
      return;
    }
    WriteScriptEventNote(record, "is carried out");
    g_script.RearmEvent(record);
  }
  void Restore(int record) override {
    if (!g_script.IsRecord(record)) return;
    CScriptEvent& e = g_script.Event(record);
    e.runState = kScriptArmed;
    e.prePauseLeft = e.prePause;
    e.postPauseLeft = e.postPause;
  }
};

CScriptAIMoves g_scriptAIMoves;

}  // namespace

void InstallScriptAIMoves() { g_aiScriptMoves.Install(&g_scriptAIMoves); }
