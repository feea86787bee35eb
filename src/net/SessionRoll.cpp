/*
 * Matches seated names to session players in two passes over the players sorted by id. The first
 * pass gives each place with a known id to that exact player. The second gives each remaining
 * place with a non-empty name to the lowest-numbered unmatched player bearing it. Unfilled places
 * become missing names, unmatched players strangers.
 */
#include "net/SessionRoll.h"

#include <algorithm>

SessionRoll RollSessionPlayers(const std::vector<std::string>& seatedNames, std::vector<SessionPlayer> players,
                               const std::vector<platform::NetPlayerId>& seatedIds) {
  // With players 7 "Ann" and 3 "Ann" and one seated "Ann", the sort puts 3 first, so 3 takes the
  // place and 7 becomes a stranger.
  std::sort(players.begin(), players.end(), [](const SessionPlayer& a, const SessionPlayer& b) { return a.id < b.id; });
  constexpr size_t kNone = static_cast<size_t>(-1);
  std::vector<bool> matched(players.size(), false);
  std::vector<size_t> playerOf(seatedNames.size(), kNone);
  // Places past the end of seatedIds count as unknown (0) and go to the name pass.
  auto knownAt = [&seatedIds](size_t place) { return place < seatedIds.size() ? seatedIds[place] : 0; };
  // The places whose player is known first: a name a stranger shares with it never takes it.
  for (size_t place = 0; place < seatedNames.size(); ++place) {
    const platform::NetPlayerId known = knownAt(place);
    for (size_t p = 0; known && p < players.size(); ++p)
      if (!matched[p] && players[p].id == known) {
        matched[p] = true;
        playerOf[place] = p;
        break;
      }
  }
  for (size_t place = 0; place < seatedNames.size(); ++place) {
    const std::string& name = seatedNames[place];
    // A known place whose player has gone stays missing even when someone of its name is present;
    // an empty name is always missing.
    if (knownAt(place) || name.empty()) continue;
    for (size_t p = 0; p < players.size(); ++p)
      if (!matched[p] && players[p].name == name) {
        matched[p] = true;
        playerOf[place] = p;
        break;
      }
  }
  SessionRoll roll;
  for (size_t place = 0; place < seatedNames.size(); ++place)
    if (playerOf[place] == kNone)
      roll.missing.push_back(seatedNames[place]);
    else
      roll.seated.push_back(players[playerOf[place]].id);
  for (size_t p = 0; p < players.size(); ++p)
    if (!matched[p]) roll.strangers.push_back(players[p]);
  return roll;
}

std::string NameList(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    // For "Ann", "Bob", "Cid": i=1 adds ", " and i=2, the last, adds " and ". An empty list gives
    // an empty string.
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}
