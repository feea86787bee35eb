// The script file of a campaign region: sections EVENT_1 .. EVENT_182, one an event, read key
// by key into the records of the script. Every value is cut at its first ';'; integers,
// flags and keywords count their first word only. A missing file, section or key leaves the
// record's default. With ValidateScripts on, a gap in the numbering and a missing or unknown
// event type are told in a "SCRIPT ERROR" box.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "battle/Script.h"
#include "battle/ScriptKeywords.h"
#include "core/ErrorBox.h"
#include "core/Options.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"

namespace {

// One section of the file, read key by key with the profile reader.
class SectionReader {
 public:
  // The section name is built once from the number, so section 12 is looked up as EVENT_12 for
  // every key of that event.
  SectionReader(const std::string& path, int section) : path_(path), section_("EVENT_" + std::to_string(section)) {}

  // The value cut at its first ';'; empty when the key is missing.
  std::string Raw(std::string_view key) const {
    // The buffer is sized to the longest field any event has, kScriptTextSize, so a value read
    // here never needs more room than a text field offers.
    char buffer[kScriptTextSize];
    // A missing key gets the empty default, which every reader method below treats as "leave the
    // field as it is".
    platform::ReadProfileString(section_, key, "", buffer, sizeof buffer, path_);
    std::string value = buffer;
    // Raw does not trim, so in "12 ; count" the blank before the ';' stays and the value becomes
    // "12 ".
    const size_t comment = value.find(';');
    if (comment != std::string::npos) value.resize(comment);
    return value;
  }
  // The first word of the value (cut at the first blank).
  std::string Word(std::string_view key) const {
    std::string value = Raw(key);
    // Leading blanks are not skipped here, so a value that still begins with a blank or tab yields
    // an empty word and counts as missing.
    const size_t blank = value.find_first_of(" \t");
    if (blank != std::string::npos) value.resize(blank);
    return value;
  }

  // Only a non-empty word overwrites the field; a missing key keeps the record's default.
  void Int(std::string_view key, int32_t& field) const {
    const std::string word = Word(key);
    if (!word.empty()) field = script_keywords::LeadingInt(word);
  }
  // A flag can only be switched on: a value without "True" leaves the field at its default, so the
  // defaults must be in place before the keys are read.
  void Flag(std::string_view key, int32_t& field) const {
    if (script_keywords::HasTrue(Word(key))) field = 1;
  }
  // An empty word never reaches Match; whatever a non-empty word does to the field is Match's
  // doing.
  void Keyword(std::string_view key, const script_keywords::List& list, int32_t& field) const {
    const std::string word = Word(key);
    if (!word.empty()) script_keywords::Match(word, list, field);
  }
  // Unlike Int, a value outside low..high does not keep the default but stores -1. With 0..27,
  // "30" gives -1 and "27" gives 27.
  void Ranged(std::string_view key, int low, int high, int32_t& field) const {
    const std::string word = Word(key);
    if (word.empty()) return;
    const int value = script_keywords::LeadingInt(word);
    field = value >= low && value <= high ? value : -1;
  }
  // Creature types are accepted in 0..27 and spells in 1..103, so a spell of 0 is stored as -1.
  // The dialogue code reads -1 in tutorialSpell and tutorialSelected as "none".
  void CreatureType(std::string_view key, int32_t& field) const { Ranged(key, 0, 27, field); }
  void Spell(std::string_view key, int32_t& field) const { Ranged(key, 1, 103, field); }
  // Worked in double and rounded to single precision once: a single-precision product of
  // two rounded factors misses the nearest single for about a third of the values.
  void Percent(std::string_view key, float& field) const {
    // For example, 75 gives (75 - 50) x 0.02 = 0.5, 0 gives -1.0 and 100 gives 1.0.
    const std::string word = Word(key);
    if (!word.empty()) field = static_cast<float>((script_keywords::LeadingInt(word) - 50) * 0.02);
  }
  // Names and texts keep their blanks; a longer value is cut to the field.
  template <size_t N>
  void Text(std::string_view key, char (&field)[N]) const {
    // An empty value returns early, so a key written with nothing after it cannot clear a name the
    // record already holds.
    const std::string value = Raw(key);
    if (value.empty()) return;
    // snprintf keeps at most N - 1 characters and always zero-terminates, so a 40-character name
    // in a 32-byte field keeps its first 31. The "%s" copies any '%' in the text as it stands.
    std::snprintf(field, N, "%s", value.c_str());
  }

 private:
  // The path is held by reference, so the string passed in must outlive the reader.
  // LoadScriptEventsFrom keeps it alive for the whole loop.
  const std::string& path_;
  std::string section_;
};

// Reads the engine and condition fields that every event type shares, in place on the record.
void ReadCommon(const SectionReader& in, CScriptEvent& e) {
  namespace k = script_keywords;
  in.Int("NumberOfActions", e.actionsLeft);
  in.Int("PrePause", e.prePause);
  // Each countdown starts at its full value right after its key is read. PrePause 30 gives
  // prePauseLeft 30, and with no key the counter copies the default instead.
  e.prePauseLeft = e.prePause;
  in.Int("PostPause", e.postPause);
  e.postPauseLeft = e.postPause;
  in.Int("Graphic", e.graphic);
  in.Int("Sound", e.sound);
  in.Int("SoundDelay", e.soundDelay);
  e.soundDelayLeft = e.soundDelay;
  in.Int("TimeElapsed", e.timeElapsed);
  in.Int("TimeLimit", e.timeLimit);
  // Keys Complete1 to Complete5 fill indices 0 to 4. InComplete1 to InComplete5 below follow the
  // same pattern.
  for (int i = 0; i < 5; ++i) in.Int("Complete" + std::to_string(i + 1), e.complete[i]);
  in.Flag("AllComplete", e.allComplete);
  for (int i = 0; i < 5; ++i) in.Int("InComplete" + std::to_string(i + 1), e.inComplete[i]);
  in.Flag("AllInComplete", e.allInComplete);
  in.Int("MinimumDifficulty", e.minimumDifficulty);
  in.Int("MaximumDifficulty", e.maximumDifficulty);
  in.Int("FlagSet", e.flagSet);
  in.Int("FlagClear", e.flagClear);
  in.Int("RegionComplete", e.regionComplete);
  in.Int("RegionIncomplete", e.regionIncomplete);
  in.Text("DependentCharacter", e.dependentCharacter);
  in.Keyword("DependentCharacterStatus", k::kCharacterStatus, e.dependentCharacterStatus);
  in.Int("MinimumMana", e.minimumMana);
  in.Int("MaximumMana", e.maximumMana);
  in.Int("MinimumHealth", e.minimumHealth);
  in.Int("MaximumHealth", e.maximumHealth);
  in.Text("DependentLocation", e.dependentLocation);
  in.Flag("NotAtLocation", e.notAtLocation);
  in.Flag("CharacterDiscovered", e.characterDiscovered);
  in.Text("RangeCharacter", e.rangeCharacter);
  in.Int("Range", e.range);
  in.Flag("OutOfRange", e.outOfRange);
  in.Int("CharactersArtefact", e.charactersArtefact);
  in.Keyword("DependentArtefactStatus", k::kArtefactStatus, e.dependentArtefactStatus);
  in.Int("DependentArtefact", e.dependentArtefact);
  in.Keyword("ArtefactStatus", k::kArtefactStatus, e.artefactStatus);
  in.Int("ArtefactNumber", e.artefactNumber);
  in.Text("PossessingArmy", e.possessingArmy);
  in.Text("ArtefactLocation", e.artefactLocation);
  in.Text("ChangedLocation", e.changedLocation);
  in.Flag("Change", e.change);
  in.Keyword("TriggerTarget", k::kTriggerTarget, e.triggerTarget);
  // Both creature-type conditions go through Ranged, so a type outside 0..27 becomes -1 rather
  // than keeping its default.
  in.CreatureType("TriggerCreatureType", e.triggerCreatureType);
  in.CreatureType("ExcludeCreatureType", e.excludeCreatureType);
  in.Text("TriggerCharacter", e.triggerCharacter);
  in.Text("TriggerLocation", e.triggerLocation);
  in.Flag("DeathActivate", e.deathActivate);
  in.Keyword("IsAligned", k::kAlignment, e.isAligned);
  in.Keyword("NotAligned", k::kAlignment, e.notAligned);
  in.Int("MinMR", e.minMR);
  in.Int("MaxMR", e.maxMR);
  in.Int("MinIntelligence", e.minIntelligence);
  in.Int("MaxIntelligence", e.maxIntelligence);
  in.Int("MinTriggerHealth", e.minTriggerHealth);
  in.Int("MaxTriggerHealth", e.maxTriggerHealth);
  in.Int("MinTriggerMana", e.minTriggerMana);
  in.Int("MaxTriggerMana", e.maxTriggerMana);
  in.Int("MinWeight", e.minWeight);
  in.Int("MaxWeight", e.maxWeight);
  in.Int("MinSpeed", e.minSpeed);
  in.Int("MaxSpeed", e.maxSpeed);
  in.Text("TriggerArmy", e.triggerArmy);
  in.Text("SafeArmy", e.safeArmy);
  in.Keyword("MovementState", k::kMovementState, e.movementState);
  in.Keyword("UndeadState", k::kUndeadState, e.undeadState);
  in.Keyword("VisibleState", k::kVisibleState, e.visibleState);
  in.Keyword("InterfaceCommand", k::kInterfaceCommand, e.interfaceCommand);
  in.Spell("InterfaceSpell", e.interfaceSpell);
  in.CreatureType("CreatureSelected", e.creatureSelected);
  in.Text("FirstArmy", e.firstArmy);
  in.Text("SecondArmy", e.secondArmy);
  in.Flag("Hostile", e.hostile);
}

// Fills only the COMMAND member of the type union. ReadEventSection has already reset it to that
// type's defaults.
void ReadCommand(const SectionReader& in, ScriptCommandPart& c) {
  namespace k = script_keywords;
  in.Text("CommandCharacter", c.commandCharacter);
  in.Flag("Interrupt", c.interrupt);
  // Threshold and Rating are turned from the file's 0..100 scale into -1..1 weights by Percent.
  in.Percent("Threshold", c.threshold);
  in.Percent("Rating", c.rating);
  in.Keyword("DestinationType", k::kDestinationType, c.destinationType);
  in.Text("DestinationCharacter", c.destinationCharacter);
  in.Text("DestinationLocation", c.destinationLocation);
  in.Int("DestinationArtefact", c.destinationArtefact);
  in.Int("RangeToArtefact", c.rangeToArtefact);
  in.Flag("SafeRoute", c.safeRoute);
  in.Flag("DropArtefact", c.dropArtefact);
  in.Flag("GiveArtefact", c.giveArtefact);
  in.Int("CommandArtefact", c.commandArtefact);
  in.Spell("SpellToCast", c.spellToCast);
  in.Keyword("SpellTarget", k::kSpellTarget, c.spellTarget);
  in.Text("TargetCharacter", c.targetCharacter);
  in.Text("TargetLocation", c.targetLocation);
  in.CreatureType("TargetCreatureType", c.targetCreatureType);
  in.Flag("ManaBoost", c.manaBoost);
}

// Fills the DIALOGUE member that RunDialogue and its helpers read when the event fires.
void ReadDialogue(const SectionReader& in, ScriptDialoguePart& d) {
  namespace k = script_keywords;
  in.Text("SpeakingCharacter", d.speakingCharacter);
  in.Text("SpeakerName", d.speakerName);
  in.Keyword("SpeakerStatus", k::kCharacterStatus, d.speakerStatus);
  in.Text("SpeechLocation", d.speechLocation);
  in.Int("SpeechArtefact", d.speechArtefact);
  in.Int("DialogueIndex", d.dialogueIndex);
  in.Int("ScrollType", d.scrollType);
  in.Text("Portrait", d.portrait);
  in.Flag("Disembodied", d.disembodied);
  in.Flag("Illuminate", d.illuminate);
  in.Flag("DontScrollBack", d.dontScrollBack);
  in.Flag("HeraldWait", d.heraldWait);
  in.Flag("HeraldAtCharacter", d.heraldAtCharacter);
  in.Text("Speech", d.speech);
  // TutorialCommand is matched against the same interface-command list as the InterfaceCommand
  // condition. The spell and creature type after it become -1 when out of range.
  in.Keyword("TutorialCommand", k::kInterfaceCommand, d.tutorialCommand);
  in.Spell("TutorialSpell", d.tutorialSpell);
  in.CreatureType("TutorialSelected", d.tutorialSelected);
}

void ReadDeployment(const SectionReader& in, ScriptDeploymentPart& d) {
  namespace k = script_keywords;
  in.Text("DeployedCharacter", d.deployedCharacter);
  in.Flag("Temporary", d.temporary);
  in.Text("DeployedArmy", d.deployedArmy);
  in.Int("DeployedArtefact", d.deployedArtefact);
  in.Keyword("DeploymentType", k::kDeploymentType, d.deploymentType);
  in.Text("DeployNextToCharacter", d.deployNextToCharacter);
  in.Text("DeploymentLocation", d.deploymentLocation);
  in.Int("DeployNextToArtefact", d.deployNextToArtefact);
  // Wizard clears creatureType to 0 before CreatureType is read, so an explicit CreatureType key
  // still wins. Reading the flag after the type would erase an explicit type.
  in.Flag("Wizard", d.wizard);
  if (d.wizard) d.creatureType = 0;
  in.CreatureType("CreatureType", d.creatureType);
  in.Keyword("Rank", k::kRank, d.rank);
  in.Keyword("Equipment", k::kEquipment, d.equipment);
  in.Flag("Illusion", d.illusion);
  in.Flag("Undead", d.undead);
  in.Int("Invisibility", d.invisibility);
  in.Int("BloodLust", d.bloodLust);
  in.Int("IronSkin", d.ironSkin);
  in.Int("Haste", d.haste);
  in.Int("Levitation", d.levitation);
  in.Int("GorgonStare", d.gorgonStare);
  in.Int("EarthBind", d.earthBind);
  in.Int("InitialHealth", d.initialHealth);
  in.Int("InitialMana", d.initialMana);
  in.Int("InitialPoison", d.initialPoison);
  in.Int("UnsummonDuration", d.unsummonDuration);
  for (int i = 0; i < 3; ++i) in.Int("Artefact" + std::to_string(i + 1), d.artefact[i]);
  in.Flag("Guard", d.guard);
  in.Int("WanderRange", d.wanderRange);
  in.Int("WanderDistance", d.wanderDistance);
  in.Int("WanderDelay", d.wanderDelay);
  in.Int("Aggression", d.aggression);
  // WanderMode goes through a copy, so a value outside 0..3 leaves the earlier mode in place
  // instead of storing it. For example, "5" changes nothing, while Ranged would have stored -1.
  int32_t mode = d.wanderMode;
  in.Int("WanderMode", mode);
  if (mode >= 0 && mode <= 3) d.wanderMode = mode;
  in.Flag("CanCastOnAllies", d.canCastOnAllies);
  in.Flag("KeyCharacter", d.keyCharacter);
}

void ReadPortal(const SectionReader& in, ScriptPortalPart& p) {
  in.Keyword("PortalPosition", script_keywords::kPortalPosition, p.portalPosition);
  in.Text("PortalCharacter", p.portalCharacter);
  in.Int("RangeFromCharacter", p.rangeFromCharacter);
  in.Text("PortalLocation", p.portalLocation);
  in.Int("PortalArtefact", p.portalArtefact);
  in.Int("PortalCountDown", p.portalCountDown);
}

void ReadTrap(const SectionReader& in, ScriptTrapPart& t) {
  namespace k = script_keywords;
  in.Text("TrapTargetCharacter", t.trapTargetCharacter);
  in.Text("TrapTargetLocation", t.trapTargetLocation);
  in.Spell("TrapSpell", t.trapSpell);
  in.Text("SourceLocation", t.sourceLocation);
  in.Keyword("TrapTarget", k::kTrapTarget, t.trapTarget);
  in.Keyword("TerrainEvent", k::kTerrainEvent, t.terrainEvent);
  in.Int("CreatedTerrain", t.createdTerrain);
  in.Int("PoisonCharacter", t.poisonCharacter);
  // Promotion is matched against the rank list that DEPLOYMENT's Rank uses.
  in.Keyword("Promotion", k::kRank, t.promotion);
}

void ReadDiplomacy(const SectionReader& in, ScriptDiplomacyPart& d) {
  in.Text("DiplomacyCharacter", d.diplomacyCharacter);
  in.Text("NewArmy", d.newArmy);
  in.Text("DiplomacyArmy", d.diplomacyArmy);
  in.Text("HostileArmy", d.hostileArmy);
  in.Text("FriendlyArmy", d.friendlyArmy);
  in.Text("ViewArmy", d.viewArmy);
  in.Flag("CanView", d.canView);
}

void ReadExperience(const SectionReader& in, ScriptExperiencePart& x) {
  in.Int("ExperiencePoints", x.experiencePoints);
  in.Text("ExperienceText", x.experienceText);
  in.Int("ItemGained", x.itemGained);
  in.Keyword("ExperienceType", script_keywords::kExperienceType, x.experienceType);
  in.Text("ExperienceCharacter", x.experienceCharacter);
  in.Text("ExperienceLocation", x.experienceLocation);
  in.Int("ExperienceArtefact", x.experienceArtefact);
  in.Flag("Centre", x.centre);
}

// Dispatches on the type just read. The parts share the union's bytes, so only the member of this
// type is written. NULL and unmatched types read no type keys.
void ReadTypePart(const SectionReader& in, CScriptEvent& e) {
  switch (e.type) {
    case kScriptCommand:
      ReadCommand(in, e.command);
      break;
    case kScriptDialogue:
      ReadDialogue(in, e.dialogue);
      break;
    case kScriptDeployment:
      ReadDeployment(in, e.deployment);
      break;
    case kScriptPortal:
      ReadPortal(in, e.portal);
      break;
    case kScriptTrap:
      ReadTrap(in, e.trap);
      break;
    case kScriptDiplomacy:
      ReadDiplomacy(in, e.diplomacy);
      break;
    case kScriptExperience:
      ReadExperience(in, e.experience);
      break;
    case kScriptFlag:
      // The FLAG part has only two integers, so it is read inline.
      in.Int("SetFlag", e.flag.setFlag);
      in.Int("ClearFlag", e.flag.clearFlag);
      break;
    default:
      break;
  }
}

void ReadEventSection(const SectionReader& in, int section, CScriptEvent& e) {
  // The record is put in use even when its type is missing or unmatched. The checks below only
  // report those cases, and only with ValidateScripts on.
  e.inUse = 1;
  const std::string type = in.Word("EventType");
  if (type.empty()) {
    if (g_validateScripts) ShowScriptError(section, ":No event type");
  } else if (!script_keywords::Match(type, script_keywords::kEventType, e.type) && g_validateScripts) {
    ShowScriptError(section, ":No valid event type");
  }
  // The union is set to this type's defaults before any key is read. Keys that are missing, and
  // flags that are not "True", must fall back on those defaults rather than on bytes left by
  // another type's layout.
  e.ResetTypePart(e.type);
  ReadCommon(in, e);
  ReadTypePart(in, e);
}

}  // namespace

// For example, directory D:\play, realm Fen and region 3 give D:\play\realms\Fen\FenScript3.cfg.
// The separator is added only when the directory lacks one, and an empty directory leaves the path
// relative.
std::string ScriptFileName(const char* realm, int region) {
  std::string path = platform::CurrentDirectory();
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += "\\";
  return path + "realms\\" + realm + "\\" + realm + "Script" + std::to_string(region) + ".cfg";
}

void LoadScriptEventsFrom(CScript& script, const std::string& path) {
  // The script is cleared first, so sections that are absent or not "True" leave their records as
  // Clear made them.
  script.Clear();
  const platform::ProfileReadBatch reads;  // every key of every event, one look at the file
  bool previousPresent = true;
  // Section s fills record s - 1. Sections past script.capacity are never looked at.
  for (int section = 1; section <= script.capacity; ++section) {
    const SectionReader in(path, section);
    // Any value makes the section count; only a first word holding "True" puts it in use.
    if (in.Raw("Valid").empty()) {
      // previousPresent starts true, so a missing section is reported only when a later section
      // turns up.
      previousPresent = false;
      continue;
    }
    // The count is the highest section found, so that no event hides behind a gap; the gap
    // is still told to the script's author.
    script.eventCount = section;
    // Only the section just before is named. With 2, 3 and 4 missing and 5 present, the box
    // reports "Event 4 missing", shown under section 5. Sections 1, 2 and 5 leave eventCount at 5.
    if (!previousPresent && g_validateScripts) {
      const std::string message = ":Event " + std::to_string(section - 1) + " missing";
      ShowScriptError(section, message.c_str());
    }
    previousPresent = true;
    // A section whose Valid value lacks "True" still counts toward eventCount, but its record
    // stays cleared.
    if (script_keywords::HasTrue(in.Word("Valid"))) ReadEventSection(in, section, script.Event(section - 1));
  }
}

// Loads the region's file into the global script, replacing whatever events it held.
void LoadScriptEvents(const char* realm, int region) { LoadScriptEventsFrom(g_script, ScriptFileName(realm, region)); }
