#pragma once
// Who of the players seated at a network battle's set-up is in its session: a place whose
// player the host knows (seated as it arrived) is that player's alone; any other seated name is
// matched with the first player of that name to arrive (the lowest player number; numbers grow
// as machines join). A later player of a seated name, or one whose name is seated nowhere, is a
// stranger: the battle has no army for it, so it never takes part.

#include <string>
#include <vector>

#include "platform/NetEndpoint.h"

struct SessionPlayer {
  platform::NetPlayerId id = 0;
  std::string name;
};

struct SessionRoll {
  std::vector<platform::NetPlayerId> seated;  // the players of the seated names, in their order
  std::vector<std::string> missing;           // seated names no player of the session bears
  std::vector<SessionPlayer> strangers;       // players of the session with no place of their own
  bool Complete() const { return missing.empty() && !seated.empty(); }
};

// seatedIds: the player known at each place, in the order of seatedNames (0, or none given: not
// known, matched by name).
SessionRoll RollSessionPlayers(const std::vector<std::string>& seatedNames, std::vector<SessionPlayer> players,
                               const std::vector<platform::NetPlayerId>& seatedIds = {});

// The names as a list for a message: "Ann", "Ann and Bob", "Ann, Bob and Cid".
std::string NameList(const std::vector<std::string>& names);
