#include "net/SessionRoll.h"

#include <algorithm>

SessionRoll RollSessionPlayers(const std::vector<std::string>& seatedNames, std::vector<SessionPlayer> players) {
  std::sort(players.begin(), players.end(), [](const SessionPlayer& a, const SessionPlayer& b) { return a.id < b.id; });
  std::vector<bool> matched(players.size(), false);
  SessionRoll roll;
  for (const std::string& name : seatedNames) {
    size_t p = 0;
    while (!name.empty() && p < players.size() && (matched[p] || players[p].name != name)) ++p;
    if (name.empty() || p == players.size()) {
      roll.missing.push_back(name);
      continue;
    }
    matched[p] = true;
    roll.seated.push_back(players[p].id);
  }
  for (size_t p = 0; p < players.size(); ++p)
    if (!matched[p]) roll.strangers.push_back(players[p]);
  return roll;
}

std::string NameList(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}
