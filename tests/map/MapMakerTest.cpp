// The map generator on small hand-made configurations, and the section reader.
#include <climits>
#include <cstdio>

#include "MapTestSupport.h"
#include "core/Bytes.h"
#include "forge/IniText.h"
#include "forge/MapSections.h"
#include "map/MapMaker.h"
#include "map/RegionSettings.h"
#include "platform/Files.h"
#include "platform/Profile.h"
#include "support/TestSupport.h"

using namespace map_test;
using testing_support::BoxRecorder;
using testing_support::ExitCodeOf;
using testing_support::TempDir;

namespace {

// A one-block section with these edge ids (north, east, south, west).
forge::SectionCanvas Block(int north, int east, int south, int west) {
  // The canvas is one block across and one down, with its ground level filled with grass, so the
  // only thing that sets one Block apart from another is its edge ids.
  forge::SectionCanvas canvas(1, 1);
  canvas.GroundAll(forge::kGroundLevel, t::kGrass);
  // Each side's id is written twice, in the order north, east, south, west, so both entries of a
  // side always match; the torus test compares a square's edges with its neighbour's by side.
  canvas.edges = {north, north, east, east, south, south, west, west};
  return canvas;
}

}  // namespace

// The tests read map.cfg and the generation log by relative path and pass "map.cfg" to Generate,
// so they rely on the temporary folder being the current directory; the check at the end of the
// first test confirms that.
class MapMaker : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    // Sections are written under maps/, which is what the Path key in Config's defaults points at.
    ASSERT_TRUE(platform::MakeDirectory(dir.File("maps")));
  }
  TempDir dir{true};
  // With the default prefix SEC, the number at the end of the file name is the section number the
  // config refers to: SEC_a1 is section 1 and SEC_b12 is section 12, not 2.
  void Section(const std::string& name, const forge::SectionCanvas& canvas) {
    dir.Write("maps/" + name + ".map", canvas.MapFileBytes());
  }
  // A region 0 with these keys and values.
  void Config(const std::vector<std::pair<std::string, std::string>>& keys) {
    forge::IniText ini;
    ini.Section("Region0");
    // A key the caller names replaces its default. A caller value of "-" writes nothing, so it
    // removes a default as well. For example, {"WaterLevel", "-"} leaves region 0 with no
    // WaterLevel, which is one of the fatal cases.
    const std::pair<std::string, std::string> defaults[] = {
        {"SectionPreFix", "SEC"}, {"MaxWaterLevel", "5"},    {"MinWaterLevel", "1"},
        {"WaterLevel", "3"},      {"RedFactor", "1"},        {"GreenFactor", "1"},
        {"BlueFactor", "1"},      {"MaxRegionofPower", "2"}, {"Path", "maps"}};
    for (const auto& [key, value] : defaults) {
      bool given = false;
      for (const auto& k : keys) given |= k.first == key;
      if (!given) ini.Key(key, value);
    }
    for (const auto& [key, value] : keys)
      if (value != "-") ini.Key(key, value);
    dir.Write("map.cfg", ini.Text());
    // The same file name is rewritten between cases, so the cache is flushed to make the next
    // Generate read the new text rather than earlier values.
    platform::FlushProfileCache();
  }
  // The section numbers of the grid, row by row.
  std::vector<int> Grid(const CMapMaker& maker) {
    std::vector<int> numbers;
    // The grid is indexed [x][y], but the numbers come out row by row, with y outer, so index 1 is
    // square (1, 0).
    for (int y = 0; y < maker.sizeY; ++y)
      for (int x = 0; x < maker.sizeX; ++x) numbers.push_back(maker.grid[x][y].secNo);
    return numbers;
  }
};

TEST_F(MapMaker, ReadsTheRegionsSettings) {
  Section("SEC_a1", Block(1, 1, 1, 1));
  struct Case {
    const char* flagLevels;
    int expected;
  };
  // Among these flag-level counts only 2 is kept; 1, 7 and a missing key all give 3.
  for (const Case& c : {Case{"1", 3}, Case{"7", 3}, Case{"2", 2}, Case{"-", 3}}) {
    Config({{"MapSize", "(3,3)"},
            {"Random", "(1,9)"},
            {"NumFlagLevels", c.flagLevels},
            {"StartLevel", "-2"},
            {"WindDirection", "SOUTHWEST"},
            {"ManaSpriteRegenRate", "0"},
            {"MaxManaSprites", "6"}});
    auto maker = std::make_unique<CMapMaker>();
    ASSERT_EQ(maker->Generate("map.cfg", 0, 1), 1);
    EXPECT_EQ(g_regionSettings.flagLevelCount, c.expected) << c.flagLevels;
    // A StartLevel of -2 is raised to 1.
    EXPECT_EQ(g_regionSettings.startLevel, 1);
    EXPECT_EQ(g_regionSettings.windDirection, 5);
    // A regeneration rate of 0 reads as 4000, while -1 ends the program in a later test.
    EXPECT_EQ(g_regionSettings.manaSpriteRegenRate, 4000);
    EXPECT_EQ(g_map.maxManaSprites, 6);
    // No key of the config gives a block size, so blockX is taken from the sections that were
    // read.
    EXPECT_EQ(maker->blockX, 20);
    EXPECT_EQ(maker->levels, forge::kSectionLevels);
    EXPECT_EQ(Grid(*maker), std::vector<int>(9, 1));
  }
  EXPECT_EQ(platform::CurrentDirectory(), dir.Path());  // the section search left it alone
}

// Each case makes Generate show a box captioned "Map cfg Error" and exit with code 1; ExitCodeOf
// catches that exit so the loop can go on to the next case.
TEST_F(MapMaker, FatalConfigurationErrorsEndTheProgram) {
  Section("SEC_a1", Block(1, 1, 1, 1));
  BoxRecorder boxes;
  struct Case {
    std::vector<std::pair<std::string, std::string>> keys;
    const char* text;
  };
  // In MapSize, "3" has no Y, "(6,3)" exceeds 5 x 5, and "nan" and "1e10" must be refused as
  // missing or oversized rather than cast.
  const Case cases[] = {
      {{{"Random", "(1,9)"}}, "No Sizes specified for map"},
      {{{"MapSize", "3"}, {"Random", "(1,9)"}}, "No Y Size specified for map"},
      {{{"MapSize", "(6,3)"}, {"Random", "(1,9)"}}, "Map size larger than 5 x 5 specified for map"},
      {{{"MapSize", "(3,3)"}, {"WaterLevel", "-"}}, "No water level specified for map"},
      {{{"MapSize", "(3,3)"}, {"BlueFactor", "-"}}, "No BlueFactor specified for map"},
      {{{"MapSize", "(3,3)"}, {"Random", "(1)"}}, "Max placement value missing"},
      {{{"MapSize", "(3,3)"}, {"Specific", "(1,0,1)"}}, "Y placement value missing"},
      {{{"MapSize", "(3,3)"}, {"Specific", "(-1,0,1,1)"}}, "SecNo contains an illegal value"},
      // Not-a-number is no size at all; it must not slip past both range checks.
      {{{"MapSize", "nan"}, {"Random", "(1,9)"}}, "No Sizes specified for map"},
      {{{"MapSize", "(3,nan)"}, {"Random", "(1,9)"}}, "No Y Size specified for map"},
      {{{"MapSize", "(1e10,3)"}, {"Random", "(1,9)"}}, "Map size larger than 5 x 5 specified for map"},
  };
  for (const Case& c : cases) {
    Config(c.keys);
    // Boxes are cleared on each pass, so back() is the box that ended this case.
    boxes.Clear();
    auto maker = std::make_unique<CMapMaker>();
    EXPECT_EQ(ExitCodeOf([&] { maker->Generate("map.cfg", 0, 1); }), 1) << c.text;
    ASSERT_GE(boxes.Count(), 1u) << c.text;
    EXPECT_EQ(boxes.Boxes().back().caption, "Map cfg Error");
    EXPECT_EQ(boxes.Boxes().back().text, c.text);
  }
  boxes.Clear();
  auto maker = std::make_unique<CMapMaker>();
  // A config file that does not exist is reported under a different caption from a bad key in one
  // that does.
  EXPECT_EQ(ExitCodeOf([&] { maker->Generate("missing.cfg", 0, 1); }), 1);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, "Configuration file error");
}

TEST_F(MapMaker, MissingAndMisfittingSectionsAreLeftOut) {
  Section("SEC_a1", Block(1, 1, 1, 1));
  dir.Write("maps/SEC_b12.map", Block(1, 1, 1, 1).MapFileBytes());
  // Section 3 has blocks of another size: it is dropped with a line in the log.
  std::vector<uint8_t> other = Block(1, 1, 1, 1).MapFileBytes();
  // Byte 4 gets 30, which gives this file a block size unlike section 1's.
  bytes::StoreU32(other.data() + 4, 30);
  dir.Write("maps/SEC_c3.map", other);
  // Section 4 is three blocks across: a section spans one or two squares each way.
  std::vector<uint8_t> wide = Block(1, 1, 1, 1).MapFileBytes();
  bytes::StoreU32(wide.data() + 4, 3 * bytes::LoadU32(wide.data() + 4));
  bytes::StoreU32(wide.data() + 24, 3);
  dir.Write("maps/SEC_d4.map", wide);
  // Each Random entry is a section number and its most placements. Section 99 has no file and
  // section 2 has none either, because the b file is section 12.
  Config({{"MapSize", "(3,3)"}, {"Random", "(1,9)(3,9)(99,9)(2,9)(4,9)"}});
  BoxRecorder boxes;
  // Two Yes answers are queued, one for each section that is not found, and they let generation go
  // on; the No answer below ends the program instead.
  boxes.QueueAnswer(platform::kAnswerYes);
  boxes.QueueAnswer(platform::kAnswerYes);
  auto maker = std::make_unique<CMapMaker>();
  ASSERT_EQ(maker->Generate("map.cfg", 0, 1), 1);
  ASSERT_EQ(boxes.Count(), 2u);  // sections 99 and 2 are not found: SEC_b12 is section 12
  EXPECT_EQ(boxes.Boxes()[0].caption, "Map Cfg Error");
  // Sections 3 and 4 are dropped and 99 and 2 are missing, so section 1 fills every square.
  for (int number : Grid(*maker)) EXPECT_EQ(number, 1);
  std::vector<uint8_t> log;
  ASSERT_TRUE(platform::ReadWholeFile("Map Genration.log", log));
  std::string text(log.begin(), log.end());
  EXPECT_NE(text.find("Section 3 dropped"), std::string::npos);
  EXPECT_NE(text.find("Section 4 dropped"), std::string::npos);
  EXPECT_NE(text.find("SecNo_ 1\n"), std::string::npos);

  boxes.Clear();
  boxes.QueueAnswer(platform::kAnswerNo);
  EXPECT_EQ(ExitCodeOf([&] { maker->Generate("map.cfg", 0, 1); }), 1);
}

TEST_F(MapMaker, EdgesMustAgreeRoundTheTorus) {
  // A one-square-wide grid takes only sections whose east and west edges agree.
  Section("SEC_a1", Block(1, 1, 1, 1));
  Section("SEC_b2", Block(1, 2, 1, 1));
  // On a one-column map a square is its own east neighbour. Section 2, with east 2 and west 1, can
  // never fit there, so all three squares take section 1.
  Config({{"MapSize", "(1,3)"}, {"Random", "(2,9)(1,9)"}});
  auto maker = std::make_unique<CMapMaker>();
  ASSERT_EQ(maker->Generate("map.cfg", 0, 3), 1);
  EXPECT_EQ(Grid(*maker), (std::vector<int>{1, 1, 1}));
  // Rivers (edge 2 north and south) must line up; with nothing to join them, no grid at all.
  Section("SEC_r4", Block(2, 1, 2, 1));
  Config({{"MapSize", "(3,3)"}, {"Random", "(4,9)(1,2)"}});
  for (int seed : {1, 2, 3}) {
    // Generate returns 0 when no arrangement fits, and that seed is skipped; a grid it does return
    // must agree at every seam, including the pairs that wrap.
    if (!maker->Generate("map.cfg", 0, seed)) continue;
    for (int x = 0; x < 3; ++x)
      for (int y = 0; y < 3; ++y) {
        const auto& square = maker->grid[x][y];
        // The modulo pairs the last row and column with the first, so the wrapping seams are
        // checked too.
        const auto& south = maker->grid[x][(y + 1) % 3];
        const auto& east = maker->grid[(x + 1) % 3][y];
        EXPECT_EQ(square.edges[CMapMaker::kSouth], south.edges[CMapMaker::kNorth]);
        EXPECT_EQ(square.edges[CMapMaker::kEast], east.edges[CMapMaker::kWest]);
      }
  }
}

TEST_F(MapMaker, LargeAndFixedSections) {
  Section("SEC_a1", Block(1, 1, 1, 1));
  forge::SectionCanvas wide(2, 1);
  wide.GroundAll(forge::kGroundLevel, t::kGrass);
  dir.Write("maps/SEC_w5.map", wide.MapFileBytes());
  // A 2 x 1 section on a map one square high: across two columns, never turned a quarter.
  Config({{"MapSize", "(3,1)"}, {"Random", "(5,1)(1,5)"}});
  auto maker = std::make_unique<CMapMaker>();
  int placedWide = 0;
  for (int seed = 1; seed < 6; ++seed) {
    ASSERT_EQ(maker->Generate("map.cfg", 0, seed), 1);
    int blocks = 0, columns = 0;
    for (int x = 0; x < 3; ++x) {
      const auto& square = maker->grid[x][0];
      if (square.secNo != 5) continue;
      // Only turns 0 and 2 keep the section two squares wide; a quarter turn would make it two
      // high on a map one square high.
      EXPECT_EQ(square.rot % 2, 0);
      ++blocks;
      // Each block of the wide section records which of its columns it is, so the two halves
      // placed set bits 0 and 1, a mask of 3.
      columns |= 1 << square.column;
    }
    // The wide section is either absent or placed whole, never half.
    EXPECT_TRUE(blocks == 0 || (blocks == 2 && columns == 3)) << seed;
    placedWide += blocks == 2;
  }
  EXPECT_GT(placedWide, 0);
  // A fixed section in a rotation that does not fit is tried in the others.
  Section("SEC_b2", Block(1, 2, 3, 4));  // in no rotation are its east and west edges equal
  // Specific entries hold a section number, a second value, then x and y, so this asks for section
  // 2 at (0, 1).
  Config({{"MapSize", "(1,3)"}, {"Specific", "(2,0,0,1)"}, {"Random", "(1,9)"}});
  BoxRecorder boxes;
  ASSERT_EQ(maker->Generate("map.cfg", 0, 1), 1);
  // No answer is queued and Generate still returns 1, so this box does not stop generation.
  EXPECT_TRUE(boxes.Saw("Config File Error!"));
  EXPECT_NE(maker->grid[0][1].secNo, 2);  // no rotation fits: left out after the tries
  // A fixed section that fits where it is told.
  boxes.Clear();
  Section("SEC_c3", Block(1, 1, 4, 1));
  Section("SEC_d6", Block(4, 1, 1, 1));
  // Section 3 at (1, 1) has south edge 4 and section 6 at (1, 2) has north edge 4, so they meet;
  // their other edges are 1, matching the random fill.
  Config({{"MapSize", "(3,3)"}, {"Specific", "(3,0,1,1)(6,0,1,2)"}, {"Random", "(1,9)"}});
  ASSERT_EQ(maker->Generate("map.cfg", 0, 1), 1);
  EXPECT_EQ(maker->grid[1][1].secNo, 3);
  EXPECT_EQ(maker->grid[1][2].secNo, 6);
  EXPECT_EQ(boxes.Count(), 0u);
}

// Hand-made numbers that once reached casts unchecked: huge and not-a-number values take
// the clamp or the default, a coordinate off the grid is reported as such, and a section
// whose connection id leaves no room for the internal ids is refused.
TEST_F(MapMaker, HostileNumbersTakeTheClampOrTheDefault) {
  Section("SEC_a1", Block(1, 1, 1, 1));
  Config({{"MapSize", "(2,2)"},
          {"Random", "(1,1e10)"},
          {"RedFactor", "nan"},
          {"GreenFactor", "1e999"},
          {"MaxWaterLevel", "99999999999"},
          {"StartLevel", "-99999999999"},
          {"CreatureDeployOffset_0", "-1000"},
          {"CreatureDeployOffset_27", "(1000)"}});
  auto maker = std::make_unique<CMapMaker>();
  ASSERT_EQ(maker->Generate("map.cfg", 0, 1), 1);
  EXPECT_EQ(Grid(*maker), std::vector<int>(4, 1));
  // A most-placements value of 1e10 is clamped to INT_MAX rather than cast.
  EXPECT_EQ(maker->infos[0].maxOcc, INT_MAX);
  // Not-a-number and 1e999, which parses as infinite, both fall back to 0.
  EXPECT_EQ(g_regionSettings.redFactor, 0.0);
  EXPECT_EQ(g_regionSettings.greenFactor, 0.0);
  EXPECT_EQ(g_regionSettings.startLevel, 1);
  EXPECT_EQ(g_regionSettings.creatureDeployOffset[0], -1000);
  // A parenthesised "(1000)" is accepted, and 1000 is the top of the range; 1001 is refused in the
  // next test.
  EXPECT_EQ(g_regionSettings.creatureDeployOffset[27], 1000);
  EXPECT_EQ(g_map.deploymentTable[27], 1000);

  BoxRecorder boxes;
  boxes.QueueAnswer(platform::kAnswerYes);
  // An x of -5 is off the grid. The queued Yes answers the box shown for it, and generation goes
  // on.
  Config({{"MapSize", "(2,2)"}, {"Specific", "(1,0,-5,1)"}, {"Random", "(1,9)"}});
  ASSERT_EQ(maker->Generate("map.cfg", 0, 1), 1);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Specific Section No: 1. Is placed off map.\nContinue anyway?");

  boxes.Clear();
  // Section 2's ids are INT_MAX and section 3 has a south id of -4; both lie outside the range
  // that is allowed, so both sections are refused.
  Section("SEC_x2", Block(INT_MAX, INT_MAX, INT_MAX, INT_MAX));
  Section("SEC_y3", Block(1, 1, -4, 1));
  Config({{"MapSize", "(2,2)"}, {"Random", "(2,9)(3,9)(1,9)"}});
  ASSERT_EQ(maker->Generate("map.cfg", 0, 1), 1);
  EXPECT_EQ(Grid(*maker), std::vector<int>(4, 1));
  // Only section 1 is kept, and all its ids are 1, so internalBase comes out as 2; the refused
  // sections do not raise it.
  EXPECT_EQ(maker->internalBase, 2);
  ASSERT_EQ(maker->droppedEntries.size(), 2u);
  EXPECT_EQ(maker->droppedEntries[0], "Section 2 dropped: a connection id lies outside 0 to 16777216");
  EXPECT_EQ(boxes.Count(), 0u);
}

// Numbers the deployment adds to its draws, or the battle to its tick: one out of range ends
// the program as a missing key does, and the box names the file and the key. A deployment
// offset of -2147483648 once overflowed the chance test of every creature placed.
TEST_F(MapMaker, NumbersOutOfTheirRangeAreRefusedByFileAndKey) {
  Section("SEC_a1", Block(1, 1, 1, 1));
  // There are deployment offsets beyond -1000 to 1000, a regeneration rate that is negative or too
  // big for an int, and a negative sprite count. Each must end the program with a box that names
  // the key, the region section and the file.
  const std::pair<const char*, const char*> cases[] = {
      {"CreatureDeployOffset_5", "-2147483648"}, {"CreatureDeployOffset_0", "1e10"},
      {"CreatureDeployOffset_27", "1001"},       {"ManaSpriteRegenRate", "-1"},
      {"ManaSpriteRegenRate", "99999999999"},    {"MaxManaSprites", "-3"},
  };
  BoxRecorder boxes;
  for (const auto& [key, value] : cases) {
    SCOPED_TRACE(key);
    Config({{"MapSize", "(2,2)"}, {"Random", "(1,9)"}, {key, value}});
    boxes.Clear();
    auto maker = std::make_unique<CMapMaker>();
    EXPECT_EQ(ExitCodeOf([&] { maker->Generate("map.cfg", 0, 1); }), 1);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Map cfg Error");
    const std::string& text = boxes.Boxes()[0].text;
    EXPECT_NE(text.find(std::string(key) + " in [Region0] of "), std::string::npos) << text;
    EXPECT_NE(text.find("map.cfg"), std::string::npos) << text;
  }
}

TEST_F(MapMaker, MoreBlocksThanTheTablesHoldAreLeftOut) {
  forge::SectionCanvas big(2, 2);
  big.GroundAll(forge::kGroundLevel, t::kGrass);
  dir.Write("maps/SEC_k7.map", big.MapFileBytes());
  Section("SEC_a1", Block(1, 1, 1, 1));
  std::string random = "(1,9)";
  // Section 7 is 2 x 2, so these 14 entries ask for up to 56 blocks on top of section 1's, more
  // than the tables hold.
  for (int i = 0; i < 14; ++i) random += "(7,1)";  // 14 x 4 blocks
  Config({{"MapSize", "(5,5)"}, {"Random", random}});
  auto maker = std::make_unique<CMapMaker>();
  ASSERT_EQ(maker->Generate("map.cfg", 0, 1), 1);
  int used = 0;
  // An info slot whose SecNo is -1 is unused.
  for (const auto& info : maker->infos) used += info.SecNo != -1;
  EXPECT_LE(used, CMapMaker::kMaxInfos);
  EXPECT_FALSE(maker->droppedEntries.empty());
}

class SectionFiles : public MapTest {
 protected:
  // Four 32-bit words give the format, width, height and levels, and the header is padded to 64
  // bytes. One record follows per cell: 16 bytes for format 4 and 12 for the others.
  std::vector<uint8_t> OldFile(int format, int width, int height, int levels) {
    bytes::Writer out;
    for (int32_t word : {format, width, height, levels}) out.I32(word);
    out.Zeros(64 - 16);
    int record = format == 4 ? 16 : 12;
    for (int i = 0; i < width * height * levels; ++i) {
      std::vector<uint8_t> r(static_cast<size_t>(record), 0);
      // The terrain is the cell index mod 7, so cell 3 has terrain 3.
      bytes::StoreU16(r.data(), static_cast<uint16_t>(i % 7));
      if (format == 4) {
        // In format 4 the state is at byte 5, the occupant at bytes 6 to 7 and the shape at byte
        // 10, the values checked for cell 3 below.
        r[5] = 0x10;
        bytes::StoreU16(r.data() + 6, 0xFFFF);
        r[10] = 0x02;
      }
      out.Bytes(r.data(), r.size());
    }
    return out.Data();
  }
};

TEST_F(SectionFiles, FormatsAreCheckedAgainstTheirSizes) {
  CSectionImage image;
  std::vector<uint8_t> four = OldFile(4, 5, 4, 2);
  ASSERT_EQ(ParseSectionFile(four.data(), four.size(), image), 1);
  // 5 x 4 x 2 gives 40 cells.
  EXPECT_EQ(image.cells.size(), 40u);
  EXPECT_EQ(image.cells[3].terrain, 3);
  EXPECT_EQ(image.cells[3].state, 0x10);
  EXPECT_EQ(image.cells[3].occupant, 0xFFFF);
  EXPECT_EQ(image.cells[3].shape, 0x02);
  EXPECT_EQ(image.header[16], 512);
  EXPECT_EQ(image.header[17], -1);
  std::vector<uint8_t> bad = four;
  // Removing one record's worth of bytes makes the size disagree with the header, and the file is
  // refused.
  bad.resize(bad.size() - 16);
  EXPECT_EQ(ParseSectionFile(bad.data(), bad.size(), image), 0);
  std::vector<uint8_t> five = OldFile(5, 5, 4, 2);
  EXPECT_EQ(ParseSectionFile(five.data(), five.size(), image), 1);
  five.resize(five.size() - 12);
  EXPECT_EQ(ParseSectionFile(five.data(), five.size(), image), 0);

  std::vector<uint8_t> six = Block(1, 1, 1, 1).MapFileBytes();
  ASSERT_EQ(ParseSectionFile(six.data(), six.size(), image), 1);
  EXPECT_EQ(image.cells.size(), static_cast<size_t>(20 * 20 * forge::kSectionLevels));
  // A format 6 file must be exactly its size: one byte more or one byte less is refused.
  for (int change : {-1, 1}) {
    std::vector<uint8_t> wrong = six;
    wrong.resize(static_cast<size_t>(static_cast<int>(wrong.size()) + change));
    EXPECT_EQ(ParseSectionFile(wrong.data(), wrong.size(), image), 0) << change;
  }
  std::vector<uint8_t> tall = six;
  // Byte 12 is the levels word of the header.
  bytes::StoreU32(tall.data() + 12, 40);  // 40 levels
  EXPECT_EQ(ParseSectionFile(tall.data(), tall.size(), image), 0);
  // Thirty bytes are too few to hold the header.
  EXPECT_EQ(ParseSectionFile(six.data(), 30, image), 0);

  BoxRecorder boxes;
  std::vector<uint8_t> seven = six;
  bytes::StoreU32(seven.data(), 7);
  // Version 7 is unknown, and the parser shows a box and exits with code 1 instead of returning 0.
  EXPECT_EQ(ExitCodeOf([&] { ParseSectionFile(seven.data(), seven.size(), image); }), 1);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Invalid map version");
  EXPECT_EQ(boxes.Boxes()[0].caption, "MAP ERROR");
}

TEST_F(SectionFiles, PastingTurnsCellsTheirTypesAndTheirSides) {
  // 48 x 44 is not a multiple of the 20-cell section, so a paste near the far edge wraps.
  MakeMap(48, 44, 4);
  g_map.sectionSize = 20;
  std::vector<CMapCell> block(20 * 20 * 2);
  block[0].terrain = t::kWallNorth;
  block[0].shape = shape_bits::kConnectNorth;
  block[19].terrain = t::kGrass;  // (19, 0)
  g_map.PasteSection(block.data(), 2, 20, 0, 1);
  // A single turn sends (x, y) to (19 - y, x); with the section placed at x 20, cell (0, 0) lands
  // on 39. Walls and connections turn with it, so north becomes east.
  EXPECT_EQ(Cell(39, 0, 0).terrain, t::kWallEast);  // (0, 0) turned once lands at (S - 1, 0)
  EXPECT_EQ(Cell(39, 0, 0).shape, shape_bits::kConnectEast);
  EXPECT_EQ(Cell(39, 19, 0).terrain, t::kGrass);   // (19, 0) to (19, 19)
  g_map.PasteSection(block.data(), 2, 40, 40, 2);  // across the seams
  // Two turns send (0, 0) to (19, 19). Placed at (40, 40), x 59 wraps to 11 and y 59 wraps to 15,
  // and north becomes south.
  EXPECT_EQ(Cell(40 + 19 - 48, (40 + 19) % 44, 0).terrain, t::kWallSouth);
  g_map.PasteSection(block.data(), 2, 0, 0, 3);
  // Three turns send (0, 0) to (0, 19), and north becomes west.
  EXPECT_EQ(Cell(0, 19, 0).terrain, t::kWallWest);
  EXPECT_EQ(Cell(0, 19, 0).shape, shape_bits::kConnectWest);
  // An animated cell without such a sequence loses its animation and becomes empty.
  block[1].terrain = 7;
  block[1].state = state_bits::kAnimated;
  // With no turn, block cell 1, which is (1, 0), lands at (21, 20).
  g_map.PasteSection(block.data(), 2, 20, 20, 0);
  EXPECT_EQ(Cell(21, 20, 0).terrain, 0);
  EXPECT_FALSE(Cell(21, 20, 0).IsAnimated());
}

TEST_F(SectionFiles, ItemsFarOffTheirSectionStillLandInsideTheMap) {
  // Placement and event-area files may hold any numbers: turning and moving them must not
  // overflow, and whatever lands is wrapped into the map.
  BoxRecorder boxes;
  CMapPlacement placements;
  // The coordinates sit at the limits of int32, so turning them and adding the section origin
  // would overflow if done without care.
  placements.items.push_back({INT32_MAX, 5, 0, kPlacementCreature, 0, 0, 0, 0, 0, 0});
  placements.items.push_back({3, INT32_MAX - 1, 0, kPlacementArtifact, 0, 0, 0, 0, 0, 0});
  CEventAreas events;
  CEventAreas::Item area{};
  area[0] = INT32_MIN;
  area[1] = INT32_MAX;
  area[3] = INT32_MAX;
  area[4] = INT32_MIN + 1;
  events.items.push_back(area);
  for (int turn = 0; turn < 4; ++turn) {
    // Both lists are emptied on each turn, so the counts checked belong to that turn alone.
    g_map.deploymentZones.Clear();
    g_map.eventAreas.Clear();
    g_map.AddSectionPlacements(placements, 40, 40, turn, 20, 20);
    g_map.AddSectionEventAreas(events, 40, 40, turn, 20, 20);
    ASSERT_EQ(g_map.deploymentZones.Count(), 2) << turn;
    for (const auto& item : g_map.deploymentZones.items) {
      EXPECT_TRUE(item[0] >= 0 && item[0] < g_map.width) << turn;
      EXPECT_TRUE(item[1] >= 0 && item[1] < g_map.height) << turn;
    }
    ASSERT_EQ(g_map.eventAreas.Count(), 1) << turn;
    // The area holds two corners, with x and y at indexes 0 and 1 and at indexes 3 and 4.
    for (int corner : {0, 3}) {
      EXPECT_TRUE(g_map.eventAreas.items[0][corner] >= 0 && g_map.eventAreas.items[0][corner] < g_map.width);
      EXPECT_TRUE(g_map.eventAreas.items[0][corner + 1] >= 0 && g_map.eventAreas.items[0][corner + 1] < g_map.height);
    }
  }
}
