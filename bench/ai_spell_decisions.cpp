// The side controller's spell decisions in the unattended battle ("directAI"), its frames not
// drawn: both wizards knowing every spell they can hold, with the mana for them,
// and the sides filled up to a hundred creatures; the side controller keeps only its spell
// decisions, so a frame's evaluation is theirs.
// - Frame: the battle frame with the computer players at the forged "AI_timelimit", counted in
//   budget steps; "steps/frame" the evaluation steps the side controller charged a frame,
//   "casts" the spells its decisions cast.
// - FullEvaluation: the same decisions uncapped: one whole evaluation of each wizard's group
//   (both in one iteration) with a budget that never runs out, after every 30 more frames of
//   the battle; "steps" what one evaluation costs.
// Both against the same battle's frame without the computer players ([DEBUG] ActiveAI FALSE).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "ai/AIBudget.h"
#include "ai/AICastLog.h"
#include "ai/AIController.h"
#include "ai/AIDecision.h"
#include "ai/AIGroupNode.h"
#include "ai/AISpellDecision.h"
#include "battle/Battle.h"
#include "core/BattleLimits.h"
#include "core/Options.h"
#include "creatures/Armies.h"
#include "creatures/CreatureArray.h"
#include "creatures/CreatureType.h"
#include "creatures/Mapelem.h"
#include "creatures/SpellDefinition.h"
#include "map/Map.h"
#include "support/BenchBattle.h"
#include "support/BenchData.h"
#include "support/BenchWindow.h"
#include "support/RatioMain.h"

namespace {

constexpr int kBattleCreatures = 100;
constexpr int kWizardArmies[] = {1, 2};

// Every spell available to both wizards' armies (what the spell decisions look up), the list a
// wizard holds filled with the spells past the summonings first, and the mana to cast them.
void TeachEverySpell() {
  constexpr int kFirstAfterSummonings = 24;
  for (int army : kWizardArmies) {
    CCreature* wizard = g_armyTable.GetWizard(army);
    if (!wizard) continue;
    wizard->spellCount = 0;
    for (int spell = kFirstAfterSummonings; spell < kSpellCount; ++spell) wizard->AddSpell(spell);
    for (int spell = 0; spell < kSpellCount; ++spell) g_spellDefs[spell].Sightings[army][army] = 1;
    wizard->SetMaxMana(2000);
    wizard->AddMana(2000 * 256);
  }
}

// The side controller keeps its spell decisions alone.
void KeepOnlySpellDecisions() {
  auto& decisions = g_aiSideController.decisions;
  for (auto it = decisions.begin(); it != decisions.end();) {
    if ((*it)->type > kAISummonDecisionType && (*it)->type < kAIManaReserveDecisionType) {
      ++it;
    } else {
      delete *it;
      it = decisions.erase(it);
    }
  }
}

// The battle with both wizards knowing every spell and the side controller keeping its spell
// decisions alone.
struct Bench {
  Bench() : battle(kBattleCreatures) {
    if (!battle.ready) return;
    g_aiTimeSystem = kNotionalTime;  // budget steps: the same work on every run
    TeachEverySpell();
    KeepOnlySpellDecisions();
  }
  bench_window::UnattendedBattle battle;
};

Bench& TheBench() {
  static Bench bench;
  return bench;
}

bool Ready(benchmark::State& state) {
  if (TheBench().battle.ready) return true;
  state.SkipWithError("the battle did not load");
  return false;
}

void RunFrames(benchmark::State& state, int activeAI) {
  if (!Ready(state)) return;
  const int saved = g_activeAI;
  g_activeAI = activeAI;
  const int64_t stepsBefore = g_aiSideController.evaluationStepsSpent;
  TakeAICastNotes();
  size_t casts = 0;
  for (auto _ : state) {
    if (g_aiOnlyEnd) {
      state.SkipWithError("the battle ended");
      break;
    }
    g_battle->Update();
    casts += TakeAICastNotes().size();
  }
  g_activeAI = saved;
  const double frames = static_cast<double>(state.iterations());
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["steps/frame"] =
      frames > 0 ? static_cast<double>(g_aiSideController.evaluationStepsSpent - stepsBefore) / frames : 0.0;
  state.counters["casts"] = static_cast<double>(casts);
  state.counters["limit"] = g_aiTimeLimit;
}

// The wizards' groups of the side controller: the top of each wizard's chain.
std::vector<CAIGroupNode*> WizardGroups() {
  std::vector<CAIGroupNode*> groups;
  for (int army : kWizardArmies) {
    const CCreature* wizard = g_armyTable.GetWizard(army);
    CAIGroupNode* node = wizard ? wizard->aiGroupNode[CAIController::kSideMode] : nullptr;
    while (node && node->parent) node = node->parent;
    if (node) groups.push_back(node);
  }
  return groups;
}

void BM_Baseline_FrameWithoutAI(benchmark::State& state) { RunFrames(state, 0); }
void BM_SpellDecisionsFrame(benchmark::State& state) { RunFrames(state, 1); }

// What one evaluation costs changes as the battle goes on (from about 90 to 200 steps as the
// armies close), so each is taken after another stretch of the battle's frames with the
// computer players, not timed: the figure is the mean over the battle's course, whichever
// benchmark runs before it.
void BM_SpellDecisionsFullEvaluation(benchmark::State& state) {
  constexpr int kFramesBetween = 30;
  if (!Ready(state)) return;
  const int saved = g_activeAI;
  g_activeAI = 1;
  int64_t spent = 0;
  int64_t evaluations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int frame = 0; frame < kFramesBetween && !g_aiOnlyEnd; ++frame) g_battle->Update();
    TakeAICastNotes();
    const std::vector<CAIGroupNode*> groups = WizardGroups();
    state.ResumeTiming();
    if (g_aiOnlyEnd || groups.empty()) {
      state.SkipWithError(g_aiOnlyEnd ? "the battle ended" : "no wizard has a group");
      break;
    }
    for (CAIGroupNode* group : groups) {
      CAIBudget budget;
      budget.Start(INT_MAX / 2);
      const int given = budget.steps;
      g_aiSideController.EvaluateGroup(group, budget);
      spent += given - budget.steps;
      ++evaluations;
    }
  }
  g_activeAI = saved;
  TakeAICastNotes();
  state.counters["steps"] = evaluations > 0 ? static_cast<double>(spent) / static_cast<double>(evaluations) : 0.0;
  state.counters["groups"] = static_cast<double>(evaluations) / std::max<double>(state.iterations(), 1);
}

// Without, then with the computer players: the armies close over the frames of both.
BENCHMARK(BM_Baseline_FrameWithoutAI)->Unit(benchmark::kMicrosecond)->Iterations(150);
BENCHMARK(BM_SpellDecisionsFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_SpellDecisionsFullEvaluation)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace

VRASK_BENCH_MAIN()
