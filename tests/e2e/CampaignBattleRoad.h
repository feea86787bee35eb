#pragma once
// The campaign's battles in the real program, played by a script as a player plays them: New
// Campaign, the region's entry (the holder of the region waits where the player's wizard
// stands), Go On, and in the battle the player's own orders, given every few frames in reaction
// to what is there (each does nothing while there is nothing to do): Enter answers a speech
// box, the army is sent at the enemy wizard standing, Edric walks onto an open portal. The
// battle ends by its region's own ending, on its end screen; what follows it is read from the
// pictures the program saves, its screen log and the game it saves afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRoad.h"
#include "battle/ScriptActors.h"
#include "core/Bytes.h"
#include "creatures/Wizard.h"
#include "creatures/WizardTable.h"
#include "forge/BattleEndLayouts.h"
#include "forge/CampaignMenus.h"
#include "forge/FrontEndLayouts.h"
#include "frontend/RealmState.h"
#include "frontend/SpellBoxChoices.h"
#include "support/Png.h"
#include "support/TestSupport.h"

#ifdef VRASK_PROGRAM

namespace e2e {

// The screens a campaign road meets, by their ids.
inline constexpr int kMainMenu = 3, kRealmView = 4, kRegionEntry = 21, kBattle = 2, kBattleEnd = 6, kSaveGame = 16,
                     kLoadGame = 15, kCharacterScreen = 23;

// What the player does in a campaign battle, every few frames while it runs.
struct BattlePlay {
  bool attack = false;  // the army sent at the first enemy wizard standing (the player's order)
  // The first enemy wizard standing felled by a blow as a creature's. It decides the battle:
  // only for a road whose subject is what comes after it (the end screens, the realm view), never
  // where the battle itself is what the road is about.
  bool strike = false;
  bool toPortal = false;  // Edric sent onto the open portal nearest him
  // With a place's name (an event area of the map), the army sent there at frame sendAt (the
  // player's order), and again every sendEvery frames when that is not 0, as a player clicks
  // again on a place the army has not all come into; and counted in it every censusEvery frames
  // (a census line of the screen log).
  std::string sendTo;
  int sendAt = 300;
  int sendEvery = 0;
  int censusEvery = 100;
  std::string pictures;   // with a name, a picture of the battle every so many frames,
  int pictureEvery = 50;  // "<name>_<frame>.png"
  // How long the orders go on. A battle still running then has outlasted what the road plays:
  // the window is closed, and the run ends with no end screen.
  int frames = 6000;
};

// A game saved by the road: the parts of it a campaign road reads.
struct SavedCampaign {
  CWizardTable wizards;
  CRealmState realm;
  CScriptActors characters;  // the script's named characters, flags and completed regions
  std::string bytes;
  const CWizard* Wizard(const char* name) const {
    for (const CWizard& wizard : wizards.records)
      if (wizard.inUse && std::string(wizard.name) == name) return &wizard;
    return nullptr;
  }
  // The state of a named character of the scripts, 0 when none is named so.
  int CharacterState(const char* name) const {
    const ScriptActor* actor = characters.FindByName(name);
    return actor ? actor->state : 0;
  }
  // Whether the script's campaign state marks the Moorland's region complete (byte r of the 44
  // region bytes that end the script's part, before the battle flag of a game saved without a
  // battle).
  bool RegionCompleted(int region) const {
    return bytes.size() > 48 && bytes[bytes.size() - 48 + static_cast<size_t>(region)] != 0;
  }
};

// From the main menu into the battle of the region where the player's wizard stands: New
// Campaign, then Go On in the region's entry; the front end's generator seeded with `seed`.
inline std::string ToTheCampaignBattle(bool highRes = true, int seed = 4242) {
  using forge::WidgetKind;
  return "log screens.txt\n1 seed " + std::to_string(seed) + "\n4 click " +
         Point(forge::MainMenuLayout(), WidgetKind::kTextButton, 1, highRes) + "\non 21\n5 click " +
         Point(forge::RegionEntryLayout(), WidgetKind::kTextButton, 1, highRes) + "\n";
}

// The script lines that type "name" into a save or load screen's name box from a frame of it:
// a click on the box, the name it offers (16 characters at most) rubbed out, then "name"; the
// frame after the last line.
inline int TypeIntoTheNameBox(std::ostream& s, const forge::ScreenLayout& layout, int frame, const std::string& name,
                              bool highRes) {
  s << frame << " click " << Point(layout, forge::WidgetKind::kEditBox, 1, highRes) << "\n";
  int typed = frame + 1;
  for (; typed < frame + 17; ++typed) s << typed << " key BACK\n";
  for (char c : name) s << typed++ << " key " << c << "\n";
  return typed;
}

// From the main menu into the game saved as "name": Load Game, the name the load screen's box
// offers rubbed out and "name" typed, Load; the realm view of that game then opens the region's
// entry where the player's wizard stands with its holder, and Go On fights its battle.
inline std::string ToTheLoadedCampaignBattle(const std::string& name, bool highRes = true, int seed = 4242) {
  using forge::WidgetKind;
  std::ostringstream s;
  s << "log screens.txt\n1 seed " << seed << "\n4 click "
    << Point(forge::MainMenuLayout(), WidgetKind::kTextButton, 2, highRes) << "\n";
  const int typed = TypeIntoTheNameBox(s, forge::LoadGameLayout(), 30, name, highRes);
  s << typed + 5 << " click " << Point(forge::LoadGameLayout(), WidgetKind::kTextButton, 1, highRes) << "\non "
    << kRegionEntry << "\n5 click " << Point(forge::RegionEntryLayout(), WidgetKind::kTextButton, 1, highRes) << "\n";
  return s.str();
}

// The battle screen comes on top twice a battle: as it starts, and for the frame in which it
// leaves after its end screen.
inline int BattleArrival(int battle) { return 2 * battle - 1; }

// The player's orders while the road's n-th battle runs, counted from its first frame: the
// commands that follow them still count from it, and end with the battle too.
inline std::string CampaignBattleOrders(const BattlePlay& play, int battle = 1) {
  std::ostringstream s;
  s << "while " << kBattle << " " << BattleArrival(battle) << "\n";
  for (int frame = 10; frame < play.frames; frame += 10) s << frame << " key RETURN\n";
  for (int frame = 25; frame < play.frames; frame += 50) {
    if (play.attack) s << frame << " attack own other\n";
    if (play.strike) s << frame << " battle strike other\n";
  }
  if (play.toPortal)
    for (int frame = 30; frame < play.frames; frame += 40) s << frame << " walk own portal\n";
  if (!play.sendTo.empty()) {
    for (int frame = play.sendAt; frame < play.frames; frame += play.sendEvery ? play.sendEvery : play.frames)
      s << frame << " send own " << play.sendTo << "\n";
    for (int frame = play.censusEvery; frame < play.frames; frame += play.censusEvery)
      s << frame << " census own " << play.sendTo << "\n";
  }
  if (!play.pictures.empty())
    for (int frame = play.pictureEvery; frame < play.frames; frame += play.pictureEvery)
      s << frame << " png " << play.pictures << "_" << frame << ".png\n";
  s << play.frames << " close\n";
  return s.str();
}

// A region lost in its battle opens the region's entry again, where its holder still waits: a road
// whose region must be won ends there, rather than wait for ever for a realm view or a save
// screen a victory would have brought. (The last region's defeat opens no entry: the realm view
// shows the realm's end, and the road goes on to find its end screen the defeat's.)
inline std::string EndOnALoss() { return "on " + std::to_string(kRegionEntry) + " 2\n5 close\n"; }

// On the n-th end screen: its picture, then Continue.
inline std::string AtTheBattleEnd(const std::string& picture, int battle = 1, bool highRes = true) {
  return "on " + std::to_string(kBattleEnd) + " " + std::to_string(battle) + "\n10 png " + picture + "\n20 click " +
         Point(forge::BattleEndLayout(true), forge::WidgetKind::kTextButton, 1, highRes) + "\n";
}

// Saves the game from a screen (the realm view, a battle) come on top for the n-th time, at a
// frame of it, as "name" (F2, the name the save screen's box offers, a loaded game's, rubbed out
// and "name" typed, Enter); the commands that follow count from that screen back on top.
inline std::string SaveFrom(int screen, int time, int frame, const std::string& name, bool highRes = true) {
  std::ostringstream s;
  s << "on " << screen << " " << time << "\n" << frame << " key F2\non " << kSaveGame << "\n";
  const int typed = TypeIntoTheNameBox(s, forge::SaveGameLayout(), 10, name, highRes);
  s << typed << " key RETURN\non " << screen << " " << time + 1 << "\n";
  return s.str();
}

// Loads the game saved as "name" from a screen (the realm view, a battle) come on top for the
// n-th time, at a frame of it: F3, the name the load screen's box offers rubbed out and "name"
// typed, Load. The commands that follow count from the load screen's arrival.
inline std::string LoadFrom(int screen, int time, int frame, const std::string& name, bool highRes = true) {
  std::ostringstream s;
  s << "on " << screen << " " << time << "\n" << frame << " key F3\non " << kLoadGame << "\n";
  const int typed = TypeIntoTheNameBox(s, forge::LoadGameLayout(), 10, name, highRes);
  s << typed + 5 << " click " << Point(forge::LoadGameLayout(), forge::WidgetKind::kTextButton, 1, highRes) << "\n";
  return s.str();
}

inline std::string SaveFromTheRealm(int realmTime, int frame, const std::string& name, bool highRes = true) {
  return SaveFrom(kRealmView, realmTime, frame, name, highRes);
}

// Whether an end screen's picture is the victory's: its sky glows in the evening light where
// the defeat's is red with the dusk.
inline bool IsVictoryPicture(const std::vector<uint8_t>& rgb, int width) {
  long red = 0, green = 0;
  int count = 0;
  for (int y = 250; y < 300; ++y)
    for (int x = 20; x < 150; ++x) {
      const size_t at = 3 * (static_cast<size_t>(y) * width + x);
      if (at + 2 >= rgb.size()) continue;
      red += rgb[at];
      green += rgb[at + 1];
      ++count;
    }
  return count > 0 && red / count > 150 && green / count > 100;
}

class CampaignBattleRoad : public ProgramRoad {
 protected:
  static constexpr long kWizardTableAt = 12 + 512;  // in a saved game, after the header and the realm's paths

  // The player's wizard starts the campaign standing in the region, with the region's holder:
  // the realm view opens the region's entry at once, as it does region 1's.
  void StandIn(int region) {
    const std::string path = dir_.File("realms/moorland/realmview.cfg");
    std::string text = testing_support::ReadText(path);
    const std::string section = "[WIZARD_00]";
    const size_t at = text.find(section);
    ASSERT_NE(at, std::string::npos) << text;
    for (const char* key : {"wizardLocation=", "wizardMovement_oldRegion="}) {
      const size_t keyAt = text.find(key, at);
      ASSERT_NE(keyAt, std::string::npos) << key;
      const size_t valueAt = keyAt + std::string(key).size(), end = text.find('\n', valueAt);
      text.replace(valueAt, end - valueAt, std::to_string(region));
    }
    std::ofstream(path) << text;
  }

  // Runs the program on the road's script with no display; its stderr.
  std::string Run(const std::string& script, bool lowRes = false) {
    SetPreference("IsHighRes", lowRes ? "FALSE" : "TRUE");
    // The script counts frames, so the road is the same at any pace: the quickest keeps the
    // test short.
    SetPreference("MaxFramesPerSec", "200");
    std::ofstream(dir_.File("road.txt")) << script;
    std::filesystem::remove(dir_.File("screens.txt"));
    const int status =
        std::system(Program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_SCRIPT=road.txt", "/win").c_str());
    const std::string errors = testing_support::ReadText(dir_.File("stderr.txt"));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << errors;
    return errors;
  }

  std::vector<int> Screens() const { return ScreenIds(testing_support::ReadText(dir_.File("screens.txt"))); }

  // The road's premise, that its n-th battle ended by play on the end screen it needs (the
  // victory's or the defeat's, pictured by the road as `picture`, kept as `keepAs`): what the
  // battle did instead, when it missed it.
  testing::AssertionResult EndedAs(bool victory, const std::string& picture, const std::string& keepAs,
                                   int battle = 1) {
    if (FrameOn(kBattle, BattleArrival(battle)) < 0)
      return testing::AssertionFailure() << "the battle never began\n" << ScreenLog();
    if (FrameOn(kBattleEnd, battle) < 0)
      return testing::AssertionFailure() << "the battle outlasted the player's orders: no end screen\n" << ScreenLog();
    if (e2e::IsVictoryPicture(Picture(picture, keepAs), 800) != victory)
      return testing::AssertionFailure() << "the battle ended in " << (victory ? "defeat" : "victory") << " after "
                                         << FrameOn(kBattleEnd, battle) - FrameOn(kBattle, BattleArrival(battle))
                                         << " frames, where the road needs its " << (victory ? "victory" : "defeat");
    return testing::AssertionSuccess();
  }
  std::string ScreenLog() const { return "screens:\n" + testing_support::ReadText(dir_.File("screens.txt")); }

  // The frame of the screen log in which a screen came on top for the n-th time; -1 when it did
  // not.
  int FrameOn(int screen, int time = 1) const {
    int seen = 0;
    for (const auto& [frame, id] : ScreenLines(testing_support::ReadText(dir_.File("screens.txt"))))
      if (id == screen && ++seen == time) return frame;
    return -1;
  }

  // The census lines of the screen log: at each frame, how many of the army's living creatures
  // stood in the place counted, and how many of those were held fast there.
  struct Census {
    int frame, inPlace, living, held;
  };
  std::vector<Census> Censuses() const {
    std::vector<Census> counts;
    std::istringstream lines(testing_support::ReadText(dir_.File("screens.txt")));
    std::string line;
    while (std::getline(lines, line)) {
      Census c{};
      if (std::sscanf(line.c_str(), "%d census %d of %d, %d held:", &c.frame, &c.inPlace, &c.living, &c.held) == 4)
        counts.push_back(c);
    }
    return counts;
  }

  // A picture the program saved, kept in the test output folder for a person to look at.
  std::vector<uint8_t> Picture(const std::string& name, const std::string& keepAs, int width = 800, int height = 600) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    EXPECT_TRUE(testing_support::ReadStoredPng(dir_.File(name), w, h, rgb)) << name;
    EXPECT_EQ(w, width) << name;
    EXPECT_EQ(h, height) << name;
    if (w > 0) KeepPicture(name, keepAs);
    return rgb;
  }

  // The player's wizard, in the game the road saved as "name", stands in the region instead, as
  // StandIn stands it there in a new campaign: what the campaign keeps of the regions fought
  // (their owners, the characters and flags of their scripts) stays as play left it.
  void StandInSaved(const std::string& name, int region) {
    const std::string path = dir_.File("Save/" + name + ".sav");
    std::string bytes = testing_support::ReadText(path);
    FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fseek(file, kWizardTableAt, SEEK_SET), 0);
    CWizardTable wizards;
    const bool read = wizards.Load(file) > 0;
    const long realmAt = std::ftell(file);
    std::fclose(file);
    ASSERT_TRUE(read) << name;
    ASSERT_GE(bytes.size(), static_cast<size_t>(realmAt) + kRealmStateBytes);
    CRealmState realm;
    ASSERT_TRUE(realm.Read(reinterpret_cast<const uint8_t*>(bytes.data()) + realmAt, kRealmStateBytes));
    ASSERT_TRUE(realm.IsWizard(realm.playerWizard));
    realm.locations[realm.playerWizard] = realm.destinations[realm.playerWizard] = region;
    realm.movement[realm.playerWizard].oldRegion = region;
    bytes::Writer out;
    realm.Write(out);
    ASSERT_EQ(out.Size(), static_cast<size_t>(kRealmStateBytes));
    bytes.replace(static_cast<size_t>(realmAt), kRealmStateBytes, reinterpret_cast<const char*>(out.Data().data()),
                  out.Size());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }

  // The game the road saved as "name": its wizard table and realm record, read as the game
  // reads them.
  void ReadSaved(const std::string& name, SavedCampaign& saved) {
    saved.bytes = testing_support::ReadText(dir_.File("Save/" + name + ".sav"));
    FILE* file = fmemopen(saved.bytes.data(), saved.bytes.size(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::fseek(file, kWizardTableAt, SEEK_SET), 0);
    EXPECT_GT(saved.wizards.Load(file), 0) << name;
    EXPECT_GT(saved.realm.ReadSave(file), 0) << name;
    // After the spell box's choices and the four words of the settings, the script's part: the
    // named characters in their 64-byte records (in use, name, state, creature, ...), then the
    // flags and the region bytes.
    SpellBoxChoices choices;
    EXPECT_GT(ReadSpellBoxSave(choices, file), 0) << name;
    EXPECT_EQ(std::fseek(file, 16, SEEK_CUR), 0);
    uint8_t record[sizeof(ScriptActor)];
    for (ScriptActor& actor : saved.characters.entries) {
      EXPECT_EQ(std::fread(record, sizeof record, 1, file), 1u) << name;
      actor.inUse = bytes::LoadI32(record);
      std::memcpy(actor.name, record + 4, sizeof actor.name);
      actor.name[sizeof actor.name - 1] = '\0';
      actor.state = bytes::LoadI32(record + 36);
    }
    EXPECT_EQ(std::fread(saved.characters.flags, sizeof saved.characters.flags, 1, file), 1u) << name;
    EXPECT_EQ(std::fread(saved.characters.regionCompletion, sizeof saved.characters.regionCompletion, 1, file), 1u)
        << name;
    std::fclose(file);
  }
};

}  // namespace e2e

#endif
