#pragma once
// CAIScriptMoveDecision (type 5): a creature the battle script commands walks to the place a
// command event names and carries the event out there. Its candidates are the pairs of a
// script actor of the group and a command event offered to it, each with a route over the
// path nodes to the event's place: the travel time decides how long the decision runs. While
// it runs it keeps the actor walking (after the event's wait), follows a moving actor the
// event names as its place, hands the event's item on at the place, and keeps the group's
// other creatures near the actor; a creature another of the computer player's walks holds
// (UnderForcedDestination) is left to that walk. An event that must not interrupt a fight is
// given back, armed, as soon as its actor fights or is attacked.
//
// The decision reads the script through a hook: the AI knows events only as the script offers
// them to it.

#include <cstdint>

#include "ai/AICreatureDecision.h"
#include "ai/AICreatureRef.h"
#include "ai/AIGroupRoute.h"
#include "core/Hooks.h"

class CCreature;

// Where a command event sends its actor.
enum AIScriptPlaceKind : int32_t {
  kAIPlaceNone = 0,
  kAIPlaceBesideActor = 1,  // beside another actor's creature, on the moving creature's side
  kAIPlaceArea = 2,         // the centre of a named event area
  kAIPlaceObject = 3,       // a world object of a kind
  kAIPlaceEffect = 5,       // the first active effect of kind 62
};

// The run states of a script event as the decision sees them.
enum AIScriptEventState : int32_t { kAIEventArmed = 0, kAIEventRunning = 1, kAIEventFinished = 2 };

// One command event as the script offers it to a creature.
struct CAIScriptMoveEvent {
  int32_t record = -1;
  int32_t placeKind = kAIPlaceNone;
  int32_t placeX = 0, placeY = 0, placeLevel = 0;  // kinds 2, 3, 5: the place's cell
  int32_t actor = -1;                              // kind 1: the named actor's creature slot
  int32_t spell = -1;                              // the spell the event also asks for, -1 none
  float value = -1.0f;                             // the event's rating; -1 none
  int32_t duration = 0;                            // ticks to stay at the place, -1 none
  int32_t wait = 0;                                // ticks to wait before leaving
  uint8_t unengagedOnly = 0;                       // given back while the actor fights
  uint8_t safeRoute = 0;                           // the actor goes by routes that shun danger
  uint8_t drop = 0, give = 0;                      // what happens to the item at the place
  int32_t itemKind = -1;
};

// What the decision asks of the battle script; the neutral one knows no events.
class IAIScriptMoves {
 public:
  virtual ~IAIScriptMoves() = default;
  virtual int EventCount() = 0;
  // Whether the creature is bound to an actor of the script.
  virtual bool IsActor(const CCreature& creature) = 0;
  // Whether the record is an armed command event offered to the creature (its actor's, its
  // conditions holding) that names a place; the event in `out`, its place found.
  virtual bool OfferedMove(int record, const CCreature& creature, CAIScriptMoveEvent& out) = 0;
  virtual int State(int record) = 0;
  // Running, with both pause counters cleared: the decision counts its own waits.
  virtual void Start(int record) = 0;
  // The event acted: armed again, or finished when it has no actions left.
  virtual void Rearm(int record) = 0;
  // Given back: armed, its pause counters at their start values.
  virtual void Restore(int record) = 0;
};

class NeutralAIScriptMoves : public IAIScriptMoves {
 public:
  int EventCount() override { return 0; }
  bool IsActor(const CCreature& creature) override { return false; }
  bool OfferedMove(int record, const CCreature& creature, CAIScriptMoveEvent& out) override { return false; }
  int State(int record) override { return kAIEventFinished; }
  void Start(int record) override {}
  void Rearm(int record) override {}
  void Restore(int record) override {}
};
extern HookSlot<IAIScriptMoves> g_aiScriptMoves;

class CAIScriptMoveDecision final : public CAICreatureDecisionOf<CAIScriptMoveDecision> {
 public:
  static constexpr int kSearchAllowance = 100;
  static constexpr int kArrivalTicks = 75;  // added to the route's travel time
  static constexpr int kExtraDelay = 50;    // added to the decision's delay
  static constexpr int kSpellStay = 40;     // a stay of no length, for an event with a spell
  static constexpr int kRecheckTicks = 20;  // how often the walk is looked at again
  static constexpr int kActorReach = 9;     // cells: near enough to an actor it walks to
  static constexpr int kFollowerReach = 5;  // cells: the group's others keep this near

  CAIScriptMoveDecision() : CAICreatureDecisionOf<CAIScriptMoveDecision>(kAIScriptMoveDecisionType) {}
  void Prepare(CAIGroupNode* group, CAIPlayerMemory* players, int tick) override;
  bool Evaluate(float* score, CAIBudget& budget, int tick) override;
  void KeepBest() override { best = working; }
  int Execute() override;
  bool Step(CAIPlayerMemory* players, int tick, CAIBudget& budget) override;
  void OnExpire() override;

  // One candidate: the event, its creature, the free place found for it and the travel time.
  struct Candidate {
    CAIScriptMoveEvent event;
    CAICreatureRef creature;
    CAICreatureRef actor;  // kind 1: the creature the place lies beside
    int32_t x = 0, y = 0, level = 0;
    int32_t travel = 0;
  };
  const Candidate& Chosen() const { return best; }
  int Countdown() const { return countdown; }

 private:
  // The creature of the walk whose turn it is, null after the last.
  CCreature* NextActor();
  // Finds the event's place for the creature and its free position; false when it has none.
  bool FindPlace(const CCreature& creature, Candidate& candidate) const;
  // One slice of the route search to the candidate's place: 1 reached, 0 failed, -1 the
  // budget ran out (resume later).
  int SearchRoute(const CCreature& creature, CAIBudget& budget);
  void WalkToPlace(CCreature& creature) const;
  // The walk at countdown 0: true once the creature is at the place.
  bool KeepWalking(CCreature& creature, int tick);
  void OnArrival(CCreature& creature);
  void HandOnItem(CCreature& creature);
  void GatherFollowers(const CCreature& actor);

  uint8_t ready = 0;
  uint8_t restart = 0;
  uint8_t searching = 0;
  int32_t walkCursor = -1;
  CAICreatureRef current;
  int32_t nextEvent = 0;
  int32_t allowance = kSearchAllowance;
  int32_t startNode = -1, goalNode = -1;
  Candidate working, best;
  int32_t countdown = 0;
  CAIGroupRoute route;
};
