/*
 * Checks CStringTable. Load reads a config's numbered string keys into one block with an offset
 * per entry. Get answers any index outside 0..Count()-1 with a fixed text. Allocate makes
 * fixed-size slots that a caller fills through GetSlot.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/StringTable.h"
#include "support/TestSupport.h"

using testing_support::TempDir;

TEST(StringTable, ForgedTableEndsAtTheGapAndCutsComments) {
  TempDir dir(true);
  CStringTable table;
  // A file name relative to the current directory: reach the forged one from the temp folder
  // (wherever the build took its data from).
  const std::string relative =
      std::filesystem::relative(testing_support::ForgedDataDir() + "/samples/strings.cfg").string();
  // The load must go through a path that climbs out of the current directory with "..".
  ASSERT_EQ(relative.rfind("..", 0), 0u) << relative;
  ASSERT_EQ(table.Load(relative.c_str()), 1);
  ASSERT_EQ(table.Count(), 4);
  EXPECT_STREQ(table.Get(0), "Realms of Vrask");
  EXPECT_STREQ(table.Get(1), "  Quoted text  ");
  EXPECT_STREQ(table.Get(2), "Kept blank ");  // the blank before ';' stays
  EXPECT_STREQ(table.Get(3), "Last text");
  EXPECT_STREQ(table.Get(4), "Invaild Index Passed");  // index equal to the count
  EXPECT_STREQ(table.Get(-1), "Invaild Index Passed");
  // The block's header.
  const uint8_t* block = static_cast<const uint8_t*>(table.block);
  // Four bytes are compared, so the header's terminating zero is checked too.
  EXPECT_EQ(std::memcmp(block, "STR", 4), 0);
  EXPECT_EQ(table.offsets[0], 0);
  // Each entry takes its length plus a terminator: 15+1, 15+1, 11+1 and 9+1 give 54, the end of
  // the fourth text.
  EXPECT_EQ(table.offsets[4], 16 + 16 + 12 + 10);
}

TEST(StringTable, FileWithoutTheFirstKeyIsEmpty) {
  TempDir dir(true);
  dir.Write("s.cfg", "[STRINGS]\nSTR_01=one\n");
  CStringTable table;
  // Without STR_00 nothing is read, yet the load still reports success.
  ASSERT_EQ(table.Load("s.cfg"), 1);
  EXPECT_EQ(table.Count(), 0);
  EXPECT_STREQ(table.Get(0), "Invaild Index Passed");
  CStringTable none;
  // A table that was never loaded answers any index with the same fallback text.
  EXPECT_STREQ(none.Get(0), "Invaild Index Passed");
}

TEST(StringTable, NumbersPastNinetyNineKeepCounting) {
  TempDir dir(true);
  std::string text = "[STRINGS]\n";
  // Keys run from STR_00 to STR_100; the last has three digits and must still be counted, giving
  // 101.
  for (int i = 0; i <= 100; ++i) text += (i < 10 ? "STR_0" : "STR_") + std::to_string(i) + "=t" + std::to_string(i) + "\n";
  dir.Write("s.cfg", text);
  CStringTable table;
  ASSERT_EQ(table.Load("s.cfg"), 1);
  EXPECT_EQ(table.Count(), 101);
  EXPECT_STREQ(table.Get(100), "t100");
}

TEST(StringTable, AllocatedSlotsAreFilledByTheirOwner) {
  CStringTable table;
  ASSERT_EQ(table.Allocate(3), 1);
  EXPECT_EQ(table.Count(), 3);
  EXPECT_STREQ(table.Get(2), "");
  std::strcpy(table.GetSlot(1), "tooltip");
  EXPECT_STREQ(table.Get(1), "tooltip");
  EXPECT_EQ(table.GetSlot(3), nullptr);
  // The slots sit 256 bytes apart in one block.
  EXPECT_EQ(table.Get(1) - table.Get(0), 256);
}
