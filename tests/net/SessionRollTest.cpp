// Who of the seated players is in the battle's session: a place's known player is that place's
// alone; otherwise the first player of a seated name to arrive is that place's, any later one of
// the same name (or of a name seated nowhere) a stranger, and a seated name without a player
// missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/SessionRoll.h"

namespace {

std::vector<std::string> NamesOf(const std::vector<SessionPlayer>& players) {
  std::vector<std::string> names;
  for (const SessionPlayer& player : players) names.push_back(player.name + "#" + std::to_string(player.id));
  return names;
}

}  // namespace

TEST(SessionRoll, DuplicateNamesGiveThePlaceToTheFirstArrivalAndLeaveTheRestStrangers) {
  using Ids = std::vector<platform::NetPlayerId>;
  using Names = std::vector<std::string>;
  struct Case {
    const char* what;
    Names seated;
    Ids known;  // the player the host knows at each place
    std::vector<SessionPlayer> players;
    Ids seatedIds;
    Names missing;
    Names strangers;
    bool complete;
  };
  const Case cases[] = {
      {"everyone once", {"Host", "Ann"}, {}, {{0x101, "Host"}, {0x201, "Ann"}}, {0x101, 0x201}, {}, {}, true},
      {"a second Ann",
       {"Host", "Ann"},
       {},
       {{0x101, "Host"}, {0x201, "Ann"}, {0x301, "Ann"}},
       {0x101, 0x201},
       {},
       {"Ann#769"},
       true},
      {"the later Ann listed first",
       {"Host", "Ann"},
       {},
       {{0x301, "Ann"}, {0x101, "Host"}, {0x201, "Ann"}},
       {0x101, 0x201},
       {},
       {"Ann#769"},
       true},
      {"two seated Anns are two players",
       {"Ann", "Ann"},
       {},
       {{0x201, "Ann"}, {0x301, "Ann"}},
       {0x201, 0x301},
       {},
       {},
       true},
      {"Bob never came",
       {"Host", "Ann", "Bob"},
       {},
       {{0x101, "Host"}, {0x201, "Ann"}},
       {0x101, 0x201},
       {"Bob"},
       {},
       false},
      {"one seated nowhere", {"Host"}, {}, {{0x101, "Host"}, {0x201, "Eve"}}, {0x101}, {}, {"Eve#513"}, true},
      {"names are exact", {"Host", "ann"}, {}, {{0x101, "Host"}, {0x201, "Ann"}}, {0x101}, {"ann"}, {"Ann#513"}, false},
      {"nobody in the session", {"Host"}, {}, {}, {}, {"Host"}, {}, false},
      {"nobody seated", {}, {}, {{0x101, "Host"}}, {}, {}, {"Host#257"}, false},
      // The host seated the later Ann as she came (the first was turned away, on her way out).
      {"a known player keeps her place from an earlier namesake",
       {"Host", "Ann"},
       {0x101, 0x301},
       {{0x101, "Host"}, {0x201, "Ann"}, {0x301, "Ann"}},
       {0x101, 0x301},
       {},
       {"Ann#513"},
       true},
      {"a known player who left is missing though her namesake is there",
       {"Host", "Ann"},
       {0x101, 0x201},
       {{0x101, "Host"}, {0x301, "Ann"}},
       {0x101},
       {"Ann"},
       {"Ann#769"},
       false},
      {"places known and not side by side",
       {"Host", "Ann", "Bob"},
       {0x101, 0, 0x401},
       {{0x401, "Bob"}, {0x101, "Host"}, {0x201, "Ann"}},
       {0x101, 0x201, 0x401},
       {},
       {},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SessionRoll roll = RollSessionPlayers(c.seated, c.players, c.known);
    EXPECT_EQ(roll.seated, c.seatedIds);
    EXPECT_EQ(roll.missing, c.missing);
    EXPECT_EQ(NamesOf(roll.strangers), c.strangers);
    EXPECT_EQ(roll.Complete(), c.complete);
  }
}

TEST(SessionRoll, NamesAreListedForAMessage) {
  EXPECT_EQ(NameList({}), "");
  EXPECT_EQ(NameList({"Ann"}), "Ann");
  EXPECT_EQ(NameList({"Ann", "Bob"}), "Ann and Bob");
  EXPECT_EQ(NameList({"Ann", "Bob", "Cid"}), "Ann, Bob and Cid");
}
