// The four ways a battle fills the army table: from the realm configuration of the campaign
// region, the default three armies, numbered network armies, and a quick battle's player
// slots.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/ErrorBox.h"
#include "core/Options.h"
#include "core/PlayerSlot.h"
#include "creatures/Armies.h"
#include "creatures/CreatureHooks.h"
#include "platform/Profile.h"

namespace {

constexpr int kEntryTextSize = 256;

void NameArmy(CArmy& army, const char* name) { std::snprintf(army.name, sizeof army.name, "%s", name); }

// The entry's tokens, split at commas and blanks, each cut at its first '='.
std::vector<std::string> Tokens(const char* value) {
  std::vector<std::string> tokens;
  std::string token;
  auto flush = [&] {
    if (!token.empty()) tokens.push_back(token.substr(0, token.find('=')));
    token.clear();
  };
  for (const char* p = value; *p; ++p) {
    if (*p == ',' || *p == ' ' || *p == '\t')
      flush();
    else
      token += *p;
  }
  flush();
  return tokens;
}

bool ReportRealmFailure(const char* text) {
  ShowGeneralError(text);
  return false;
}

}  // namespace

bool CArmyTable::InitFromRealm() {
  char name[512];
  std::snprintf(name, sizeof name, "%s", g_realmFile);
  char path[1024];
  MakeCurrentDirPath(name, path, sizeof path);
  return InitFromRealmFile(path, g_creatureBattle->CampaignRegion());
}

bool CArmyTable::InitFromRealmFile(const char* path, int region) {
  // The table is reset first; a later failure leaves the armies read so far marked in use.
  ResetAll();
  char section[32];
  std::snprintf(section, sizeof section, "REGION%d", region);
  int entries = 0;
  int codesRead[kArmyCount] = {};
  for (int n = 0; n < kArmyCount; ++n) {
    char key[32], value[kEntryTextSize];
    std::snprintf(key, sizeof key, "Army_%i", n);
    platform::ReadProfileString(section, key, "", value, sizeof value, path ? path : "");
    if (value[0] == '\0') break;

    CArmy* army = nullptr;
    for (CArmy& record : armies)
      if (!record.inUse) {
        army = &record;
        break;
      }
    // After ResetAll the n-th entry always lands in record n, which the count check below depends
    // on.
    if (!army) break;
    army->inUse = 1;
    ++entries;

    const std::vector<std::string> tokens = Tokens(value);
    if (tokens.empty()) return ReportRealmFailure("army initialisation config info. contains no army name");
    NameArmy(*army, tokens[0].c_str());
    size_t next = 1;
    if (tokens.size() > 1) {
      const char colour = tokens[1][0];
      // Only the first character is checked. A second token that is not a colour is reported but
      // not failed: the army gets colour 0 and the same token is read as the first alliance code.
      if (colour >= '0' && colour <= '7') {
        army->colour = colour - '0';
        next = 2;
      } else {
        ShowGeneralError("army initialisation config info contains invalid colour code\nshould be 0..7");
        army->colour = 0;
      }
    }
    int codes = 0;
    // A code's position names the other army: the first code after the name and colour is for army
    // 0, the next for army 1, and so on.
    for (size_t t = next; t < tokens.size() && codes < kArmyCount; ++t, ++codes) {
      const int other = codes;
      switch (std::tolower(static_cast<unsigned char>(tokens[t][0]))) {
        case 'f':
          if (tokens[t].size() == 1) {
            // X, and a code at the army's own position, leave the relation as it stands. Since
            // SetAlliance writes both records, a later army's F or E overrides what an earlier
            // army said of it.
            if (other != army->index) army->SetAlliance(other, 1);
            continue;
          }
          break;
        case 'e':
          if (tokens[t].size() == 1) {
            if (other != army->index) army->SetAlliance(other, 0);
            continue;
          }
          break;
        case 'x':
          if (tokens[t].size() == 1) continue;
          break;
        default:
          break;
      }
      // Any other code, a longer word or another letter, fails the whole set-up.
      return ReportRealmFailure("army initialisation config info contains invalid alliance code\nshould be 'F' or 'E'");
    }
    codesRead[army->index] = codes;
  }
  if (entries == 0) return ReportRealmFailure("no army data was found in the realm config file for current region");
  // Each entry needs exactly one code per army, its own position included: with three armies, each
  // line holds three codes after the name and colour.
  for (int n = 0; n < entries; ++n)
    if (codesRead[n] != entries)
      return ReportRealmFailure(
          "one or more army data entries in the realm config file (for current region)has incorrect number of "
          "alignment entries \n ");
  return true;
}

bool CArmyTable::InitDefault() {
  ResetAll();
  // Records 0 to 2, coloured 0 to 2, each an enemy of the other two; none is marked human, so no
  // army is local.
  const char* const names[3] = {"WANDERING", kDefaultPlayerWizardName, "secondAI"};
  for (int n = 0; n < 3; ++n) {
    armies[n].inUse = 1;
    NameArmy(armies[n], names[n]);
    armies[n].colour = n;
  }
  for (int n = 0; n < 3; ++n) armies[n].SetRelationToAll(0);
  return true;
}

int CArmyTable::InitNumbered(int count, int local) {
  ResetAll();
  // At most 7 armies. A rejected count or local index still leaves the table reset and empty.
  if (count < 1 || count > 7 || local < 0 || local >= count) return 0;
  for (int n = 0; n < count; ++n) {
    armies[n].inUse = 1;
    armies[n].human = 1;
    std::snprintf(armies[n].name, sizeof armies[n].name, "%s%d", "net", n);
    armies[n].colour = n;
  }
  // Army n is the player of the n-th seated place, and wears the colour that player chose on
  // the set-up screen (every machine holds the host's records of the places); a place without
  // one keeps the colour of its number.
  int army = 0;
  // The army counter moves only on an occupied slot, and the loop stops once every army has one.
  for (int slot = 0; slot < kPlayerSlotCount && army < count; ++slot) {
    if (g_playerSlots[slot].IsEmpty()) continue;
    const int colour = g_playerSlots[slot].colour;
    if (colour >= 0 && colour < kSlotColours) armies[army].colour = colour;
    ++army;
  }
  for (int n = 0; n < count; ++n) armies[n].SetRelationToAll(0);
  SetActiveArmy(local);
  return 1;
}

bool CArmyTable::InitSkirmish() {
  ResetAll();
  armies[0].inUse = 1;
  armies[0].human = 1;
  armies[0].local = 1;
  NameArmy(armies[0], g_creatureBattle->PlayerSlotName(0));
  for (int slot = 1; slot <= 3; ++slot) {
    // Slots 1 to 3 become computer armies named secondAI1 to secondAI3, except a slot named "No
    // Player", so the armies in use can have gaps between their indices.
    if (std::strcmp(g_creatureBattle->PlayerSlotName(slot), "No Player") == 0) continue;
    armies[slot].inUse = 1;
    std::snprintf(armies[slot].name, sizeof armies[slot].name, "secondAI%d", slot);
  }
  // Each army wears its player's colour (the set-up screen gives every player another).
  for (int slot = 0; slot < kPlayerSlotCount; ++slot) {
    const int colour = g_playerSlots[slot].colour;
    armies[slot].colour = colour >= 0 && colour < kSlotColours ? colour : slot;
  }
  for (CArmy& army : armies)
    if (army.inUse) army.SetRelationToAll(0);
  // Army 0 is in use and human, so localIndex becomes 0.
  SetActiveArmy(0);
  return true;
}
