// The scripted move of a creature the battle script commands: which events it takes up, what
// they score, the delay of the walk, and what it does on the way and at the place (the item
// handed on, the event armed again or given back). The script is a fake that offers its
// events to their actors; the creatures walk over a line of path nodes across the grass.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "AIGroupDecisionScene.h"
#include "ai/AIScriptMoveDecision.h"
#include "ai/AIScriptSpellDecision.h"
#include "creatures/Artifact.h"
#include "creatures/CreatureArray.h"
#include "creatures/MapObject.h"

namespace {

using ai_test::GroupDecisionScene;

constexpr int kArmy = 1;
constexpr int kRow = 20;   // the row of the line of nodes
constexpr int kItem = 17;  // the kind of the item the events hand on

struct FakeMoves : NeutralAIScriptMoves {
  std::vector<CAIScriptMoveEvent> events;
  std::vector<int> states, actors;  // per event: its state and the slot of its actor
  std::vector<int> started, rearmed, restored;
  bool finishOnRearm = false;

  int Add(const CAIScriptMoveEvent& event, int actor) {
    events.push_back(event);
    states.push_back(kAIEventArmed);
    actors.push_back(actor);
    return static_cast<int>(events.size()) - 1;
  }
  int EventCount() override { return static_cast<int>(events.size()); }
  bool IsActor(const CCreature& creature) override {
    for (int actor : actors)
      if (actor == creature.index) return true;
    return false;
  }
  bool OfferedMove(int record, const CCreature& creature, CAIScriptMoveEvent& out) override {
    const size_t r = static_cast<size_t>(record);
    if (states[r] != kAIEventArmed || actors[r] != creature.index) return false;
    out = events[r];
    out.record = record;
    return true;
  }
  int State(int record) override { return states[static_cast<size_t>(record)]; }
  void Start(int record) override {
    started.push_back(record);
    states[static_cast<size_t>(record)] = kAIEventRunning;
  }
  void Rearm(int record) override {
    rearmed.push_back(record);
    states[static_cast<size_t>(record)] = finishOnRearm ? kAIEventFinished : kAIEventArmed;
  }
  void Restore(int record) override {
    restored.push_back(record);
    states[static_cast<size_t>(record)] = kAIEventArmed;
  }
};

class ScriptMove : public GroupDecisionScene {
 protected:
  void SetUp() override {
    GroupDecisionScene::SetUp();
    UseArmy(kArmy);
    // Nodes every 4 tiles along one row, in x order as the network keeps them.
    for (int i = 0; i < 11; ++i) AddNode(2 + 4 * i, kRow);
    for (int i = 0; i + 1 < 11; ++i) Join(i, i + 1);
    actor = &Place(kSoldier, kArmy, 6, kRow);
    actor->nodeRoute.NearestNode() = 1;
    top = Top({actor});
  }
  void TearDown() override {
    g_scriptedAIDisabled = 0;
    for (CAIGroupNode* node : owned) delete node;
    owned.clear();
    GroupDecisionScene::TearDown();
  }
  // A top node of the creature level holding a leaf for each creature.
  CAIGroupNode* Top(const std::vector<CCreature*>& creatures, int kind = 0) {
    CAIGroupNode* node = new CAIGroupNode(kind);
    owned.push_back(node);
    for (CCreature* c : creatures) {
      CAIGroupNode* leaf = new CAIGroupNode(kind);
      leaf->creature = c;
      owned.push_back(leaf);
      node->AddChild(leaf);
    }
    return node;
  }
  // An event that sends its actor to the centre of an area at x on the row.
  static CAIScriptMoveEvent ToArea(int x, float value = 0.8f) {
    CAIScriptMoveEvent e;
    e.placeKind = kAIPlaceArea;
    e.placeX = x;
    e.placeY = kRow;
    e.value = value;
    return e;
  }
  std::vector<float> ScoreAll(CAIScriptMoveDecision& d, CAIGroupNode* node) {
    d.Prepare(node, nullptr, 0);
    CAIBudget budget = Budget(100000);
    std::vector<float> scored;
    float score = 0.0f, best = -2.0f;
    while (d.Evaluate(&score, budget, 0)) {
      scored.push_back(score);
      if (score > best) {
        best = score;
        d.KeepBest();
      }
    }
    return scored;
  }
  // Steps the decision until it finishes or the ticks run out; the ticks it ran.
  int StepUntilDone(CAIScriptMoveDecision& d, int from, int ticks) {
    CAIBudget none;
    for (int t = from; t < from + ticks; ++t)
      if (!d.Step(nullptr, t, none)) return t - from + 1;
    return ticks;
  }
  void Arrive(CCreature& c, const CAIScriptMoveDecision& d) {
    c.Relocate(d.Chosen().x, d.Chosen().y, d.Chosen().level);
    c.SetOrder(ORDER_WAIT);
    c.animState = ANIM_STAND;
  }

  FakeMoves script;
  HookScope<IAIScriptMoves> scope{g_aiScriptMoves, script};
  CCreature* actor = nullptr;
  CAIGroupNode* top = nullptr;
  std::vector<CAIGroupNode*> owned;
};

TEST_F(ScriptMove, TakesUpTheEventsOfferedToAnActorWithAPlaceItReaches) {
  script.Add(ToArea(30, 0.8f), actor->index);
  script.Add(ToArea(38, -1.0f), actor->index);  // no value of its own
  CAIScriptMoveEvent nowhere = ToArea(30);
  nowhere.placeKind = 4;  // no place kind the walk knows
  script.Add(nowhere, actor->index);
  CAIScriptMoveDecision d;
  EXPECT_EQ(ScoreAll(d, top), (std::vector<float>{0.8f, 0.0f}));
  EXPECT_EQ(d.Chosen().event.record, 0);
  EXPECT_EQ(d.Chosen().creature.slot, actor->index);
  EXPECT_EQ(std::abs(d.Chosen().x - 30) <= 5 && d.Chosen().y - kRow <= 5, true);
  EXPECT_GT(d.Chosen().travel, CAIScriptMoveDecision::kArrivalTicks) << "the route's travel time counts";
}

TEST_F(ScriptMove, NothingIsTakenUpWhenTheWalkMayNotBeMade) {
  CCreature& other = Place(kSoldier, kArmy, 10, kRow);
  script.Add(ToArea(30), actor->index);
  CAIScriptMoveEvent unengaged = ToArea(30);
  unengaged.unengagedOnly = 1;
  struct Case {
    const char* what;
    int disabled;
    CAIGroupNode* node;
    bool attacked, unengagedOnly;
  } cases[] = {
      {"scripted moves disabled", 1, top, false, false},
      {"the side level", 0, Top({actor}, 1), false, false},
      {"no actor in the group", 0, Top({&other}), false, false},
      {"no group", 0, nullptr, false, false},
      {"an unengaged-only event for an attacked actor", 0, top, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_scriptedAIDisabled = c.disabled;
    script.events[0] = c.unengagedOnly ? unengaged : ToArea(30);
    actor->combat.attacker = c.attacked ? other.index + 1 : 0;
    CAIScriptMoveDecision d;
    EXPECT_TRUE(ScoreAll(d, c.node).empty());
  }
  // A group inside another is no top of the creature level either.
  CAIGroupNode* outer = Top({});
  outer->AddChild(Top({actor}));
  g_scriptedAIDisabled = 0;
  actor->combat.attacker = 0;
  CAIScriptMoveDecision inner;
  EXPECT_TRUE(ScoreAll(inner, outer->children[0]).empty());
}

// The delay: the stay at the place (40 for an event with a spell and no stay), the wait before
// leaving, the route's travel time and 50.
TEST_F(ScriptMove, TheDelayCoversTheWaitTheWalkAndTheStay) {
  struct Case {
    int duration, wait, spell, extra;
  } cases[] = {{0, 0, -1, 0}, {120, 0, -1, 120}, {0, 0, 71, 40}, {-1, 0, 71, 40}, {0, 30, -1, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra);
    script.events.clear(), script.states.clear(), script.actors.clear();
    CAIScriptMoveEvent e = ToArea(30);
    e.duration = c.duration;
    e.wait = c.wait;
    e.spell = c.spell;
    script.Add(e, actor->index);
    CAIScriptMoveDecision d;
    ASSERT_EQ(ScoreAll(d, top).size(), 1u);
    actor->animState = ANIM_STAND;
    EXPECT_EQ(d.Execute(), d.Chosen().travel + CAIScriptMoveDecision::kExtraDelay + c.extra);
    EXPECT_EQ(script.states[0], kAIEventRunning);
  }
}

// The world objects' types, which the game reads at start-up, for a test's length: a dropped
// item lands as a world object of its kind.
struct ObjectTypesLoaded {
  ObjectTypesLoaded() {
    loaded = g_mapObjects.LoadTypes("cfg\\objects.cfg") == 1;
    g_mapObjects.Reset();
  }
  ~ObjectTypesLoaded() {
    g_mapObjects.Reset();
    g_mapObjects.LoadTypes("no objects.cfg");
  }
  bool loaded = false;
};

// The first world object of the kind in the pool, null when none lies anywhere.
const CMapObject* LyingObject(int kind) {
  for (int slot = 0; slot < kMapObjectCapacity; ++slot)
    if (const CMapObject* object = g_mapObjects.InUse(slot); object && object->kind == kind) return object;
  return nullptr;
}

// How many active entries of the kind the creature carries.
int Carried(CCreature& creature, int kind) {
  int count = 0;
  for (int i = 0; i < kCreatureEvents; ++i) {
    const CCreatureEvent* entry = creature.GetEvent(i);
    count += entry && entry->active && entry->kind == kind;
  }
  return count;
}

TEST_F(ScriptMove, AfterItsWaitTheActorWalksDropsItsItemAtThePlaceAndTheEventIsArmedAgain) {
  const ObjectTypesLoaded types;
  ASSERT_TRUE(types.loaded);
  CAIScriptMoveEvent e = ToArea(30);
  e.wait = 3;
  e.drop = 1;
  e.itemKind = kItem;
  e.duration = 4;
  script.Add(e, actor->index);
  actor->AddEvent(kItem + 1, 0, 0, 0, 0, 0);  // another kind stays with it
  actor->AddEvent(kItem, 5, 6, 7, 8, 0);
  CAIScriptMoveDecision d;
  ASSERT_EQ(ScoreAll(d, top).size(), 1u);
  d.Execute();
  EXPECT_EQ(d.Countdown(), -3);
  CAIBudget none;
  for (int t = 1; t <= 2; ++t) EXPECT_TRUE(d.Step(nullptr, t, none));
  EXPECT_NE(actor->orderState.goalX, d.Chosen().x) << "left before its wait was over";
  EXPECT_TRUE(d.Step(nullptr, 3, none));
  EXPECT_EQ(actor->orderState.goalX, d.Chosen().x);
  EXPECT_EQ(actor->orderState.goalY, d.Chosen().y);

  Arrive(*actor, d);
  EXPECT_TRUE(d.Step(nullptr, 4, none));
  EXPECT_EQ(Carried(*actor, kItem + 1), 1);
  EXPECT_EQ(Carried(*actor, kItem), 0) << "the item is still carried";
  // Nothing else lies about the place: the item is at the actor's feet, on its own cell.
  const CMapObject* lying = LyingObject(kItem);
  ASSERT_NE(lying, nullptr) << "the item lies nowhere";
  EXPECT_EQ(std::vector<int>({lying->cellX, lying->cellY, lying->level}),
            std::vector<int>({actor->cellX, actor->cellY, actor->level}));
  EXPECT_EQ(std::vector<int>(lying->data, lying->data + 4), (std::vector<int>{5, 6, 7, 8}));
  EXPECT_EQ(script.rearmed, (std::vector<int>{0})) << "an event without a spell is armed again on arrival";
  EXPECT_EQ(d.Countdown(), 5);
  EXPECT_EQ(StepUntilDone(d, 5, 20), 4) << "the stay of 4 ticks";
  EXPECT_EQ(script.rearmed.size(), 1u) << "armed once";
}

// With every world object of the pool in use the item has nowhere to lie: the actor keeps it,
// with its values, and the event goes on as after a drop.
TEST_F(ScriptMove, WithEveryWorldObjectInUseTheActorKeepsTheItemItWasToDrop) {
  const ObjectTypesLoaded types;
  ASSERT_TRUE(types.loaded);
  std::vector<CMapObject*> filling;
  while (CMapObject* object = CreateMapObject(3, 2, kRow + 10, 0)) filling.push_back(object);
  ASSERT_EQ(filling.size(), static_cast<size_t>(kMapObjectCapacity));
  CAIScriptMoveEvent e = ToArea(30);
  e.drop = 1;
  e.itemKind = kItem;
  script.Add(e, actor->index);
  actor->AddEvent(kItem, 5, 6, 7, 8, 0);
  CAIScriptMoveDecision d;
  ASSERT_EQ(ScoreAll(d, top).size(), 1u);
  d.Execute();
  Arrive(*actor, d);
  CAIBudget none;
  EXPECT_TRUE(d.Step(nullptr, 1, none));
  ASSERT_EQ(Carried(*actor, kItem), 1) << "the item went nowhere";
  const CCreatureEvent* entry = nullptr;
  for (int i = 0; i < kCreatureEvents && !entry; ++i)
    if (const CCreatureEvent* held = actor->GetEvent(i); held && held->active && held->kind == kItem) entry = held;
  EXPECT_EQ(std::vector<int>({entry->value1, entry->value2, entry->value3, entry->remaining}),
            (std::vector<int>{5, 6, 7, 8}));
  EXPECT_EQ(LyingObject(kItem), nullptr);
  EXPECT_EQ(script.rearmed, (std::vector<int>{0}));
}

// A command whose walk the script hands back to armed (its actor's group decided something
// else for a while) may be taken up again while the first walk still runs: the two walks
// hand on the one item the actor carries once, and nothing is made twice.
TEST_F(ScriptMove, ACommandTakenUpTwiceHandsItsItemOnOnce) {
  const ObjectTypesLoaded types;
  ASSERT_TRUE(types.loaded);
  CAIScriptMoveEvent e = ToArea(30);
  e.drop = 1;
  e.itemKind = kItem;
  script.Add(e, actor->index);
  actor->AddEvent(kItem, 5, 6, 7, 8, 0);
  CAIScriptMoveDecision first, second;
  ASSERT_EQ(ScoreAll(first, top).size(), 1u);
  first.Execute();
  script.Restore(0);
  ASSERT_EQ(ScoreAll(second, top).size(), 1u) << "the event armed again is offered again";
  second.Execute();
  Arrive(*actor, first);
  CAIBudget none;
  for (CAIScriptMoveDecision* d : {&first, &second}) EXPECT_TRUE(d->Step(nullptr, 1, none));
  EXPECT_EQ(Carried(*actor, kItem), 0);
  int lying = 0;
  for (int slot = 0; slot < kMapObjectCapacity; ++slot) {
    const CMapObject* object = g_mapObjects.InUse(slot);
    lying += object && object->kind == kItem;
  }
  EXPECT_EQ(lying, 1);
}

// An event that asks for a safe route marks its actor, so that its routes over the path nodes
// weigh the danger of each node, whether it leaves at once or after its wait; one that does not
// leaves the actor unmarked.
TEST_F(ScriptMove, AnEventAskingForASafeRouteSendsItsActorByRoutesThatShunDanger) {
  for (const int wait : {0, 5}) {
    for (const uint8_t safe : {uint8_t{0}, uint8_t{1}}) {
      SCOPED_TRACE(testing::Message() << "wait " << wait << " safe route " << int{safe});
      script.events.clear(), script.states.clear(), script.actors.clear();
      actor->orderState.dangerRoute = 0;
      CAIScriptMoveEvent e = ToArea(30);
      e.wait = wait;
      e.safeRoute = safe;
      script.Add(e, actor->index);
      CAIScriptMoveDecision d;
      ASSERT_EQ(ScoreAll(d, top).size(), 1u);
      d.Execute();
      CAIBudget none;
      for (int tick = 1; tick <= wait; ++tick) d.Step(nullptr, tick, none);
      EXPECT_EQ(actor->order, ORDER_WALK_TO_POS);
      EXPECT_EQ(actor->orderState.goalX, d.Chosen().x);
      EXPECT_EQ(actor->orderState.dangerRoute, safe);
    }
  }
}

// Every 20th tick an actor whose walk went elsewhere is sent on to the place, and the group's
// others more than 5 cells from it are called to it; a creature that another walk of the
// computer player holds (its route not planned yet) is left to that walk.
TEST_F(ScriptMove, TheActorIsSentOnAndTheOthersCalledUnlessAnotherWalkHoldsThem) {
  CCreature& near = Place(kSoldier, kArmy, 9, kRow);
  CCreature& straggler = Place(kSoldier, kArmy, 16, kRow + 2);
  CCreature& held = Place(kSoldier, kArmy, 18, kRow + 2);
  top = Top({actor, &near, &straggler, &held});
  script.Add(ToArea(30), actor->index);
  CAIScriptMoveDecision d;
  ASSERT_EQ(ScoreAll(d, top).size(), 1u);
  d.Execute();
  held.WalkTo(18, kRow + 6, 0);
  held.motion.routeWait = 1;
  near.WalkTo(9, kRow + 1, 0);
  actor->WalkTo(6, kRow + 4, 0);
  CAIBudget none;
  EXPECT_TRUE(d.Step(nullptr, 19, none));
  EXPECT_EQ(actor->orderState.goalY, kRow + 4) << "looked at every 20th tick only";
  EXPECT_TRUE(d.Step(nullptr, 20, none));
  EXPECT_EQ(actor->orderState.goalX, d.Chosen().x);
  EXPECT_EQ(actor->orderState.goalY, d.Chosen().y);
  EXPECT_EQ(straggler.orderState.goalX, actor->cellX);
  EXPECT_EQ(straggler.orderState.goalY, actor->cellY);
  EXPECT_EQ(near.orderState.goalY, kRow + 1) << "within 5 cells of the actor";
  EXPECT_EQ(held.orderState.goalY, kRow + 6);

  actor->WalkTo(6, kRow + 4, 0);
  actor->motion.routeWait = 1;
  EXPECT_TRUE(d.Step(nullptr, 40, none));
  EXPECT_EQ(actor->orderState.goalY, kRow + 4);
}

TEST_F(ScriptMove, AnUnengagedOnlyEventIsGivenBackWhenItsActorIsAttacked) {
  CAIScriptMoveEvent e = ToArea(30);
  e.unengagedOnly = 1;
  script.Add(e, actor->index);
  CAIScriptMoveDecision d;
  ASSERT_EQ(ScoreAll(d, top).size(), 1u);
  d.Execute();
  CAIBudget none;
  EXPECT_TRUE(d.Step(nullptr, 1, none));
  CCreature& raider = Place(kSoldier, 2, 12, kRow);
  actor->combat.attacker = raider.index + 1;
  EXPECT_FALSE(d.Step(nullptr, 2, none));
  EXPECT_EQ(script.restored, (std::vector<int>{0}));
  EXPECT_EQ(script.states[0], kAIEventArmed);
}

TEST_F(ScriptMove, AFinishedEventOrAGoneActorEndsTheWalkAndExpiryGivesARunningEventBack) {
  script.Add(ToArea(30), actor->index);
  CAIScriptMoveDecision d;
  ASSERT_EQ(ScoreAll(d, top).size(), 1u);
  d.Execute();
  d.OnExpire();
  EXPECT_EQ(script.restored, (std::vector<int>{0}));

  script.states[0] = kAIEventFinished;
  CAIBudget none;
  EXPECT_FALSE(d.Step(nullptr, 1, none));
  d.OnExpire();
  EXPECT_EQ(script.restored.size(), 1u) << "a finished event is left alone";

  script.states[0] = kAIEventRunning;
  actor->Detach();
  EXPECT_FALSE(d.Step(nullptr, 2, none));
  EXPECT_EQ(d.Execute(), 1);
}

}  // namespace
