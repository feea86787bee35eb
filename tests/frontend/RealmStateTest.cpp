// The campaign's realm record: its start file, its saved-game block, and what a bad block
// does (nothing).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/Bytes.h"
#include "forge/MoorlandRealm.h"
#include "frontend/RealmState.h"
#include "support/TestSupport.h"

namespace {

// Serialises through Write; comparing these bytes is how the tests check that two states match
// field by field.
std::vector<uint8_t> Bytes(const CRealmState& state) {
  bytes::Writer out;
  state.Write(out);
  return out.Data();
}

// A record of three wizards in a realm of seven regions, walking and standing.
CRealmState SampleState() {
  CRealmState s;
  std::snprintf(s.currentRealmName, sizeof s.currentRealmName, "Moorland");
  std::snprintf(s.nextRealm, sizeof s.nextRealm, "realms\\isles\\isles.cfg");
  s.wizardCount = 3;
  s.playerWizard = 1;
  s.lastRegion = 7;
  for (int w = 0; w < 3; ++w) {
    std::snprintf(s.wizardNames[w], sizeof s.wizardNames[w], "Wizard%d", w);
    // Wizard 2 is the only inactive one, which the region count test relies on.
    s.active[w] = w != 2;
    s.icons[w] = w;
    s.flags[w] = 10 + w;
    s.locations[w] = w + 1;
    s.destinations[w] = 7 - w;
    // Fields run oldRegion, pathSlot, countdown, x, y, as the load case below reads them; wizard 1
    // gets countdown 4, the value the offset check looks for.
    s.movement[w] = CRealmMovement{w, w - 1, 4 * w, 100 + w, 200 + w};
  }
  // Owner r % 3 puts owner 1 at index 1, the value read at offset 5004 + 4.
  for (int r = 0; r < kRealmRegions; ++r) s.regionOwners[r] = r % 3;
  return s;
}

class RealmStateFile : public ::testing::Test {
 protected:
  std::string Write(const std::string& text) {
    const std::string path = dir_.File("realmview.cfg");
    FILE* f = std::fopen(path.c_str(), "wb");
    // Each call rewrites the same realmview.cfg in the temporary directory and returns its path.
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return path;
  }
  testing_support::TempDir dir_;
};

TEST_F(RealmStateFile, LoadBoundsWhatTheFileSays) {
  struct Case {
    const char* name;
    std::string text;
    std::function<void(CRealmState&)> before;
    std::function<void(const CRealmState&)> check;
  };
  const std::string three = "[GENERAL]\nwizardCount=3\nregionCount=7\n";
  // The text in three gives 3 wizards and 7 regions. Worked bounds: playerWizard1=9 becomes 2, the
  // last wizard; lastRegion 12 becomes 7 and -7 becomes -1; 200 wizards become 80, and with
  // regionCount 50 bounded, lastRegion 40 ends at 20.
  const Case cases[] = {
      {"the player above the count is the last wizard", three + "playerWizard1=9\n", nullptr,
       [](const CRealmState& s) { EXPECT_EQ(s.playerWizard, 2); }},
      {"no wizards leave no player", "[GENERAL]\nwizardCount=0\nplayerWizard1=0\n", nullptr,
       [](const CRealmState& s) {
         EXPECT_EQ(s.wizardCount, 0);
         EXPECT_EQ(s.playerWizard, -1);
       }},
      {"a last region below -1 is none", three + "lastRegion=-7\n", nullptr,
       [](const CRealmState& s) { EXPECT_EQ(s.lastRegion, -1); }},
      {"a last region at or past the count is the count", three + "lastRegion=12\n", nullptr,
       [](const CRealmState& s) { EXPECT_EQ(s.lastRegion, 7); }},
      {"no last region key is none", three, [](CRealmState& s) { s.lastRegion = 4; },
       [](const CRealmState& s) { EXPECT_EQ(s.lastRegion, -1); }},
      {"a missing old region is kept, the rest of the walk reset",
       three + "[WIZARD_01]\nwizardLocation=4\nwizardFlag=-3\n",
       [](CRealmState& s) {
         // Values the load has to reset; only oldRegion, absent from the file, is expected to
         // survive.
         s.movement[1] = CRealmMovement{5, 2, 9, 10, 11};
       },
       [](const CRealmState& s) {
         EXPECT_EQ(s.movement[1].oldRegion, 5);
         EXPECT_EQ(s.movement[1].pathSlot, 0);
         EXPECT_EQ(s.movement[1].countdown, 0);
         EXPECT_EQ(s.movement[1].x, -1);
         EXPECT_EQ(s.movement[1].y, -1);
         EXPECT_EQ(s.locations[1], 4);
         EXPECT_EQ(s.destinations[1], 4);
         EXPECT_EQ(s.flags[1], 0);
         EXPECT_EQ(s.active[1], 1);
         EXPECT_STREQ(s.wizardNames[1], "<_wizard_name_>");
       }},
      {"region r's owner sits at r - 1, owner 0 is wizard 0",
       three + "[REGION_INFO]\nregionOwner_00=0\nregionOwner_02=2\nregionOwner_06=-4\nregionOwner_07=1\n",
       [](CRealmState& s) { s.regionOwners[7] = 2; },
       [](const CRealmState& s) {
         // The key suffix is the index: regionOwner_06=-4 is stored as 0, and regionOwner_07 lies
         // past the 7 regions (indices 0..6), so the 2 set before stays.
         EXPECT_EQ(s.regionOwners[0], 0);
         EXPECT_EQ(s.regionOwners[2], 2);
         EXPECT_EQ(s.regionOwners[6], 0);
         EXPECT_EQ(s.regionOwners[7], 2);  // past the region count: not read
       }},
      {"200 wizards are 80", "[GENERAL]\nwizardCount=200\nregionCount=50\nlastRegion=40\n", nullptr,
       [](const CRealmState& s) {
         EXPECT_EQ(s.wizardCount, 80);
         EXPECT_EQ(s.lastRegion, 20);
       }},
      {"a region past 20 is no region", three + "[WIZARD_00]\nwizardLocation=21\nwizardMovement_oldRegion=99\n",
       nullptr,
       [](const CRealmState& s) {
         EXPECT_EQ(s.locations[0], 0);
         EXPECT_EQ(s.movement[0].oldRegion, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRealmState state;
    // A fresh state for each case; before seeds values so the check can tell kept fields from
    // reset ones.
    if (c.before) c.before(state);
    state.LoadFile(Write(c.text).c_str());
    c.check(state);
  }
}

TEST_F(RealmStateFile, AMissingFileChangesNothingButTheLastRegion) {
  CRealmState state = SampleState();
  std::vector<uint8_t> before = Bytes(state);
  state.LoadFile(dir_.File("none.cfg").c_str());
  // Even with no file, lastRegion becomes -1; putting 7 back then makes the bytes equal, so
  // nothing else changed.
  EXPECT_EQ(state.lastRegion, -1);
  state.lastRegion = 7;
  EXPECT_EQ(Bytes(state), before);
}

TEST(RealmState, CountsActiveWizardsInARegion) {
  CRealmState s = SampleState();
  s.locations[0] = s.locations[1] = s.locations[2] = 3;
  // All three stand in region 3, but only active wizards count; with wizardCount 1 only wizard 0
  // is looked at.
  EXPECT_EQ(s.CountWizardsInRegion(3), 2);  // wizard 2 is defeated
  s.wizardCount = 1;
  EXPECT_EQ(s.CountWizardsInRegion(3), 1);
  EXPECT_EQ(s.CountWizardsInRegion(4), 0);
}

TEST(RealmState, ItsSavedBlockRoundTripsByteForByte) {
  const CRealmState original = SampleState();
  const std::vector<uint8_t> bytes = Bytes(original);
  ASSERT_EQ(bytes.size(), static_cast<size_t>(kRealmStateBytes));
  // Field offsets of the file format.
  EXPECT_EQ(bytes::LoadI32(bytes.data() + 256), 1);
  // Layout: playerWizard 256, wizardCount 260, lastRegion 264, 80 movement records of 20 bytes
  // from 524, 80 names 16 apart from 2124, then arrays of 80 int32: active 3404, icons 3724,
  // locations 4044, destinations 4364, owners 5004. Each starts where the one before ends, e.g.
  // 524 + 80 × 20 = 2124.
  EXPECT_EQ(bytes::LoadI32(bytes.data() + 260), 3);
  EXPECT_EQ(bytes::LoadI32(bytes.data() + 264), 7);
  EXPECT_EQ(bytes::LoadI32(bytes.data() + 524 + 20 + 8), 4);  // wizard 1's countdown
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 2124 + 16), "Wizard1");
  EXPECT_EQ(bytes::LoadI32(bytes.data() + 4044 + 8), 3);  // wizard 2's location
  EXPECT_EQ(bytes::LoadI32(bytes.data() + 5004 + 4), 1);  // region 2's owner

  FILE* file = std::tmpfile();
  // Writing and reading both report kRealmStateBytes on success; a refused read gives -1, as the
  // cases below show.
  ASSERT_EQ(original.WriteSave(file), kRealmStateBytes);
  std::rewind(file);
  CRealmState read;
  ASSERT_EQ(read.ReadSave(file), kRealmStateBytes);
  std::fclose(file);
  EXPECT_EQ(Bytes(read), bytes);
  // A record of no wizards (a realm view file without them) comes back too, player 0 and all.
  const CRealmState empty;
  // back starts as the three-wizard sample, so equal bytes mean Read replaced every field; this
  // block of 0 wizards keeps player 0, where LoadFile turns no wizards into player -1.
  CRealmState back = SampleState();
  const std::vector<uint8_t> emptyBytes = Bytes(empty);
  ASSERT_TRUE(back.Read(emptyBytes.data(), emptyBytes.size()));
  EXPECT_EQ(Bytes(back), emptyBytes);
}

TEST(RealmState, AnUnsoundBlockIsRefusedAndChangesNothing) {
  struct Case {
    const char* name;
    size_t offset;
    int32_t value;
  };
  const Case cases[] = {
      {"81 wizards", 260, 81},
      {"a negative count", 260, -1},
      {"the player past the count", 256, 3},
      {"no player among wizards", 256, -1},
      {"a last region past 20", 264, 21},
      {"a last region below -1", 264, -2},
      {"an old region past 20", 524, 21},
      {"a path slot of 8", 524 + 4, 8},
      {"a path slot of -2", 524 + 4, -2},
      {"a negative countdown", 524 + 8, -1},
      {"an x off the map", 524 + 12, 800},
      {"an active flag of 2", 3404, 2},
      {"an icon past the sequences", 3724, 5000},
      {"a location past 20", 4044, 21},
      {"a negative destination", 4364 + 4, -1},
      {"an owner past the wizards", 5004, 80},
      {"a negative owner", 5004 + 4 * 19, -1},
  };
  const std::vector<uint8_t> good = Bytes(SampleState());
  auto refused = [&](const std::vector<uint8_t>& bytes) {
    CRealmState state = SampleState();
    // The block holds lastRegion 7, so a read that stored anything before refusing would show in
    // the bytes.
    state.lastRegion = 2;  // tells it apart from the block
    const std::vector<uint8_t> before = Bytes(state);
    FILE* file = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
    const int result = state.ReadSave(file);
    std::fclose(file);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(Bytes(state), before);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = good;
    // Each case overwrites one int32 of an otherwise good block.
    bytes::StoreU32(bytes.data() + c.offset, static_cast<uint32_t>(c.value));
    refused(bytes);
  }
  // The text fields at 0 and 268 and the last wizard name, at 2124 + 16 × 79, filled to their full
  // size with 'A', so no terminator falls inside the field.
  for (size_t text : {size_t{0}, size_t{268}, size_t{2124 + 16 * 79}}) {
    SCOPED_TRACE(text);
    std::vector<uint8_t> bytes = good;
    const size_t size = text >= 2124 ? kRealmWizardNameSize : kRealmNameSize;
    std::memset(bytes.data() + text, 'A', size);
    refused(bytes);
  }
  SCOPED_TRACE("a short block");
  // One byte short of kRealmStateBytes.
  refused(std::vector<uint8_t>(good.begin(), good.end() - 1));
}

}  // namespace

// The forged Moorland is played region by region: each region but the player's first has a
// holder who waits in it (so that marching there is a battle), and the roads lead from the
// first region to every other one.
TEST(RealmState, EveryRegionOfTheForgedMoorlandIsFoughtForAndReached) {
  CRealmState s;
  // Reads the realm view file from the forged data directory, not a temporary one.
  s.LoadFile((testing_support::ForgedDataDir() + "/realms/moorland/realmview.cfg").c_str());
  ASSERT_EQ(std::string(s.currentRealmName), "Moorland");
  const int player = s.playerWizard;
  for (int r = 1; r <= forge::kMoorlandRegions; ++r) {
    const int owner = s.OwnerOf(r);
    EXPECT_NE(owner, player) << "region " << r;
    EXPECT_TRUE(s.IsActiveWizard(owner)) << "region " << r;
    // The holder stands in the region it holds, so marching there meets it.
    EXPECT_EQ(s.locations[owner], r) << "region " << r << "'s holder waits elsewhere";
  }
  std::vector<bool> reached(forge::kMoorlandRegions + 1, false);
  // Breadth-first walk from region 1; neighbours are indexed by region - 1, reached by region
  // number, hence its extra slot 0.
  std::vector<int> queue{1};
  reached[1] = true;
  for (size_t i = 0; i < queue.size(); ++i)
    for (int next : forge::Moorland().neighbours[static_cast<size_t>(queue[i] - 1)])
      if (!reached[static_cast<size_t>(next)]) {
        reached[static_cast<size_t>(next)] = true;
        queue.push_back(next);
      }
  // A region is queued only once, when it is first marked reached, so a queue as long as the
  // region count means every region was reached.
  EXPECT_EQ(queue.size(), static_cast<size_t>(forge::kMoorlandRegions));
}
