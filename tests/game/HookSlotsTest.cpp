// Every hook slot holds the game's own implementation once the program has installed its
// subsystems: a slot still at its neutral object means the game answers neutrally where a
// higher subsystem was meant to answer, however green the tests with their fakes are.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "core/Hooks.h"
#include "game/WinMain.h"
#include "map/MapHooks.h"

namespace {

struct SlotState {
  std::string name;
  bool holdsNeutral;
};

std::vector<SlotState> RegisteredSlots() {
  std::vector<SlotState> slots;
  for (const HookSlotEntry* entry = HookSlotEntry::First(); entry; entry = entry->Next())
    slots.push_back({entry->Name(), entry->HoldsNeutral()});
  return slots;
}

// The program's installation runs in a child process, so that the other tests of this program
// keep the slots as they found them. Answers the registered slots as the child saw them.
std::vector<SlotState> SlotsAfterInstallSubsystems() {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    InstallSubsystems();
    FILE* out = fdopen(pipeEnds[1], "w");
    for (const SlotState& slot : RegisteredSlots()) std::fprintf(out, "%s %d\n", slot.name.c_str(), slot.holdsNeutral);
    std::fclose(out);
    _exit(0);
  }
  close(pipeEnds[1]);
  std::vector<SlotState> slots;
  FILE* in = fdopen(pipeEnds[0], "r");
  char name[128];
  int neutral = 0;
  while (std::fscanf(in, "%127s %d", name, &neutral) == 2) slots.push_back({name, neutral != 0});
  std::fclose(in);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return slots;
}

TEST(HookSlots, EverySlotHoldsTheGamesImplementationAfterInstallSubsystems) {
  const std::vector<SlotState> slots = SlotsAfterInstallSubsystems();
  // The map's, the map view's and the network's slots at least, and the battle's.
  ASSERT_GT(slots.size(), 40u);

  std::string neutral;
  for (const SlotState& slot : slots)
    if (slot.holdsNeutral) neutral += " " + slot.name;
  EXPECT_EQ(neutral, "") << "these slots still hold their neutral object after InstallSubsystems()";
}

TEST(HookSlots, EachSlotIsRegisteredOnceUnderItsOwnName) {
  std::vector<std::string> names;
  for (const SlotState& slot : RegisteredSlots()) names.push_back(slot.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "g_mapCreatureHooks"), names.end());
}

// A slot cannot be made without its registration: its only constructor takes the entry that
// DEFINE_HOOK_SLOT defines beside it.
static_assert(!std::is_constructible_v<HookSlot<IMapCreatures>, IMapCreatures*>);
static_assert(std::is_constructible_v<HookSlot<IMapCreatures>, IMapCreatures*, const HookSlotEntry&>);

}  // namespace
