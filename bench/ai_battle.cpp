// The unattended battle ("directAI") as the program runs it headless: both sides' wizards and
// armies deployed on the forged moorland, filled up to a hundred creatures, and left to the
// computer players, drawing skipped.
// The frame with the computer players (both controllers' Update, their group decisions and
// route searches among them) against the same battle's frame without them, in one run: the
// counter "fps" of each (the goal is 1000 frames a second with them), and the computer
// players' share of the frame as the ratio of the two. The counters say how many decisions
// were adopted, how many blows fell, and which group decision types (6-14, all nine competing
// for every group) were seen in force: "group types" counts them, a counter "tN" names each.
// Each controller's Update is timed on its own, in the processor time of the thread (a loaded
// machine's waits are no part of it): "update us" is the median, "longest us" the longest of
// the run, against the per-frame budget ([GLOBAL_OPTIONS] AI_timelimit, half of it a
// controller).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "ai/AIController.h"
#include "ai/AIDecision.h"
#include "battle/Battle.h"
#include "battle/BattleCreatures.h"
#include "battle/BattleSystems.h"
#include "core/BattleLimits.h"
#include "core/GameSettings.h"
#include "core/Hooks.h"
#include "core/Main.h"
#include "core/Options.h"
#include "core/Preferences.h"
#include "creatures/Armies.h"
#include "creatures/CreatureArray.h"
#include "creatures/CreatureType.h"
#include "creatures/Mapelem.h"
#include "graphics/Display.h"
#include "map/Map.h"
#include "net/NetBattle.h"
#include "platform/Window.h"
#include "support/BenchBattle.h"
#include "support/BenchData.h"
#include "support/BenchWindow.h"
#include "support/RatioMain.h"
#include "ui/Screen.h"

namespace {

constexpr int kBattleCreatures = 100;

bench_window::UnattendedBattle& TheBench() {
  static bench_window::UnattendedBattle bench(kBattleCreatures);
  return bench;
}

// The group decision types (all nine compete for every group) seen in force after a frame:
// a look at the controllers' decisions between frames, outside their own work.
struct GroupTypesInForce {
  std::set<int> types;
  void Note() {
    for (const CAIController* ai : {&g_aiUnitController, &g_aiSideController})
      for (const auto& [id, decision] : ai->active)
        if (decision->type >= kAIFirstGroupDecisionType && decision->type <= kAILastGroupDecisionType)
          types.insert(decision->type);
  }
};

// The processor time of this thread, in microseconds.
double ThreadMicros() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// The battle's own systems with each controller's Update timed.
class TimedControllers : public CBattleCreatures {
 public:
  void UpdateAI(int controller, int budget) override {
    const double start = ThreadMicros();
    CBattleCreatures::UpdateAI(controller, budget);
    micros.push_back(ThreadMicros() - start);
  }
  std::vector<double> micros;
};

void RunFrames(benchmark::State& state, int activeAI) {
  if (!TheBench().ready) {
    state.SkipWithError("the battle did not load");
    return;
  }
  TimedControllers timed;
  HookScope<IBattleSystems> timing(g_battleSystems, timed);
  const int saved = g_activeAI;
  g_activeAI = activeAI;
  const int firstDecision = g_aiUnitController.nextDecisionId + g_aiSideController.nextDecisionId;
  int64_t blows = 0;
  GroupTypesInForce groupTypes;
  for (auto _ : state) {
    if (g_aiOnlyEnd) {
      state.SkipWithError("the battle ended");
      break;
    }
    g_battle->Update();
    for (int army = 0; army < kArmyCount; ++army) blows += BattleSystems().ArmyCounts(army).blows;
    groupTypes.Note();
  }
  g_activeAI = saved;
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["adopted"] = g_aiUnitController.nextDecisionId + g_aiSideController.nextDecisionId - firstDecision;
  state.counters["blows"] = static_cast<double>(blows);
  state.counters["creatures"] = bench_window::CreaturesInUse();
  state.counters["group types"] = static_cast<double>(groupTypes.types.size());
  for (int type : groupTypes.types) state.counters["t" + std::to_string(type)] = 1;
  if (!timed.micros.empty()) {
    std::vector<double>& micros = timed.micros;
    std::sort(micros.begin(), micros.end());
    state.counters["update us"] = micros[micros.size() / 2];
    state.counters["longest us"] = micros.back();
  }
}

// The same battle goes on from run to run: first 150 frames without the computer players, then
// 1000 with them, as the armies close and the groups take up decisions of several types; both
// end before a wizard falls, which ends the battle.
void BM_Baseline_FrameWithoutAI(benchmark::State& state) { RunFrames(state, 0); }
void BM_AIBattleFrame(benchmark::State& state) { RunFrames(state, 1); }

BENCHMARK(BM_Baseline_FrameWithoutAI)->Unit(benchmark::kMicrosecond)->Iterations(150);
BENCHMARK(BM_AIBattleFrame)->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace

VRASK_BENCH_MAIN()
