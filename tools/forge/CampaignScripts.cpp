// The campaign's battle scripts, one for each region of the moorland (region 0, where direct
// starts begin, has none). Each region's story is told around the places of the section its
// map holds at a fixed square, and each keeps to its own campaign flags (region r from 6 r on;
// region 1 from 1), since the flags and the named characters last the whole campaign: a
// captain who lives on, a shepherd who walks with Edric, a wizard who slips away through a
// portal are met again in later regions. Every region's battle ends alike: once its enemy
// wizards are beaten, a portal opens beside Edric and the herald tells him to go through it;
// through it before it closes, the battle is won, and closed before, lost (as it is when Edric
// falls, or a character the battle cannot lose). A wizard dead in the campaign before the
// battle is never brought in again, so a wizard met in two regions, or a region fought again,
// counts as beaten from the start; the words that speak of a wizard wait while it lives, and a
// region whose wizards all died before has a deed of its own. An enemy's own way out is opened
// for its wizard: it never closes (the closing of a portal open for Edric would lose him the
// battle) and takes no wizard but its own army's, so it is no way out for Edric.
//
// Region 1 is the castle on the moor: Edric comes up the moor road to the castle of the enemy
// wizard Ysbail, who is brought in with her guards once the opening words are spoken, while
// Captain Bran joins Edric (his fall loses the battle). The east wall falls after a while and
// its rubble is the way in, lightning strikes those who walk the moor road, the wandering folk
// at the standing stones turn to Edric's side, Ysbail is sent to meet him, and when she is dead
// a portal opens beside Edric for him to leave through; a scroll of lore lies beside him from
// the start. Flags chain the opening: the speech sets flag 1, the deployments flag 2, the
// fallen wall flag 3, and the chain ends with flag 5.
#include "forge/CreatureTable.h"
#include "forge/Forge.h"
#include "forge/ScriptWriter.h"
#include "forge/TerrainTypes.h"

namespace forge {

namespace {

namespace k = script_keywords;

constexpr int kNull = 0, kCommand = 1, kDialogue = 2, kDeployment = 3, kPortal = 4, kTrap = 5, kDiplomacy = 6,
              kExperience = 8, kFlag = 9;
constexpr int kLightning = 71;
constexpr int kWizardKind = 25;

ScriptEventKeys Speech(int section, const char* speaker, const char* text) {
  ScriptEventKeys e(section, kDialogue);
  if (*speaker) e.Text("SpeakingCharacter", speaker).Text("SpeakerName", speaker);
  e.Text("Speech", text);
  return e;
}

// What the later regions' scripts name: the values of the reader's keyword lists, creature
// types, spells, object kinds, a terrain type and sounds.
constexpr int kAliveInBattle = 1, kDeadInBattle = 2, kAliveInCampaign = 3, kExitedFromBattle = 4, kDeadInCampaign = 5;
constexpr int kAtCharacter = 1, kAtLocation = 2, kAtArtefact = 3, kAtPortal = 5;  // places of several lists
constexpr int kPortalAtLocation = 1, kPortalAtCharacter = 2;                      // the portal's own list
constexpr int kByCharacter = 1, kByCreature = 6, kActiveCreature = 7;             // triggers and trap targets
constexpr int kPossessed = 2, kLyingAt = 4, kPickedUp = 6;                        // artefact states
constexpr int kLord = 1, kKing = 2, kSword = 1, kWalking = 1;
// The difficulty levels an event may be kept to: Easy is 0, Normal 1.
constexpr int kNormal = 1;
constexpr int kDestruction = 1, kCreation = 3;
constexpr int kRivalFirst = 24, kRivalThird = 26;  // two enemy wizards of one battle never share a type
constexpr int kPitTrap = 33, kMeteorShower = 34, kFreeze = 46, kFireball = 58, kFrostBreath = 68, kChainLightning = 87,
              kThunderclap = 89;
constexpr int kIronKey = 16, kRuneStone = 17, kGoldCoin = 23, kScrollOfLore = 53, kFirstMagicItem = 97;
constexpr int kBridgeDeck = 8;
constexpr int kArrivalSound = 701, kFallSound = 812, kRiseSound = 813;
// A portal that never closes: an enemy's way out, opened for its wizard (the portal's character),
// which takes no wizard of another army.
constexpr int kNoCountdown = -1;

constexpr const char* kWizardFace = "Wizard portrait";
constexpr const char* kEdricFace = "Edric portrait";  // the young Edric of the battle's face panel
constexpr const char* kHeroFace = "Hero portrait";
constexpr const char* kElfFace = "Elf portrait";
constexpr const char* kTrollFace = "Troll portrait";
constexpr const char* kVampireFace = "Vampire portrait";

// A character's words, with the face shown beside them.
ScriptEventKeys Said(int section, const char* speaker, const char* portrait, const char* text) {
  ScriptEventKeys e = Speech(section, speaker, text);
  e.Text("Portrait", portrait);
  return e;
}

// Edric's opening words at the battle's first tick.
ScriptEventKeys Opening(int section, const char* text) {
  ScriptEventKeys e = Said(section, "Edric", kEdricFace, text);
  e.Int("TimeElapsed", 1);
  return e;
}

// A campaign flag set once the event before has run.
ScriptEventKeys FlagAfter(int section, int event, int flag) {
  ScriptEventKeys e(section, kFlag);
  e.Int("Complete1", event).Int("SetFlag", flag);
  return e;
}

// Events 1-2: Edric's opening words, then the region's first flag.
void OpeningWords(std::vector<ScriptEventKeys>& s, const char* text, int flag) {
  s.push_back(Opening(1, text));
  s.push_back(FlagAfter(2, 1, flag));
}

// The event waits while a wizard lives: its mark of death in the campaign before this battle
// (a DeadBefore event, made at the first tick) is not made. From the second tick on, so that
// the first tick has made the marks whatever the order of the events.
ScriptEventKeys WhileAlive(ScriptEventKeys e, int deadBeforeMark) {
  e.Int("InComplete1", deadBeforeMark).Int("TimeElapsed", 2);
  return e;
}

// More of Edric's opening words, in the same box, about a wizard of the region while it lives:
// the story never speaks of a wizard dead before the battle as one that stands.
ScriptEventKeys OpeningAbout(int section, int deadBeforeMark, const char* text) {
  return WhileAlive(Said(section, "Edric", kEdricFace, text).Int("Complete1", 1), deadBeforeMark);
}

// Events 1-3: Edric's opening words; more of them about the region's wizard while it lives;
// then the region's first flag.
void OpeningWhileAlive(std::vector<ScriptEventKeys>& s, const char* opening, int deadBeforeMark, const char* about,
                       int flag) {
  s.push_back(Opening(1, opening));
  s.push_back(OpeningAbout(2, deadBeforeMark, about));
  s.push_back(FlagAfter(3, 1, flag));
}

// An enemy wizard brought in at the centre of a place, from the region's wizard files.
ScriptEventKeys WizardAt(int section, const char* name, int type, const char* place) {
  ScriptEventKeys e(section, kDeployment);
  e.Text("DeployedCharacter", name)
      .Text("DeployedArmy", name)
      .Flag("Wizard")
      .Int("CreatureType", type)
      .Keyword("DeploymentType", k::kDeploymentType, kAtLocation)
      .Text("DeploymentLocation", place)
      .Int("Sound", kArrivalSound);
  return e;
}

// A creature of an army brought in for this battle alone, beside a character.
ScriptEventKeys HelperBeside(int section, const char* name, const char* army, int type, const char* beside) {
  ScriptEventKeys e(section, kDeployment);
  e.Text("DeployedCharacter", name)
      .Text("DeployedArmy", army)
      .Int("CreatureType", type)
      .Keyword("DeploymentType", k::kDeploymentType, kAtCharacter)
      .Text("DeployNextToCharacter", beside);
  return e;
}

// An award's text is one row of the victory screen's deeds: 30 characters at most.
ScriptEventKeys Award(int section, int points, const char* text) {
  ScriptEventKeys e(section, kExperience);
  e.Int("ExperiencePoints", points).Text("ExperienceText", text);
  return e;
}

// The event waits for a character to be in a state.
ScriptEventKeys When(ScriptEventKeys e, const char* character, int status) {
  e.Text("DependentCharacter", character).Keyword("DependentCharacterStatus", k::kCharacterStatus, status);
  return e;
}

// The event is set off by a creature of Edric's army in a place.
ScriptEventKeys WhenEdricsCreatureIn(ScriptEventKeys e, const char* place) {
  e.Keyword("TriggerTarget", k::kTriggerTarget, kByCreature)
      .Text("TriggerLocation", place)
      .Text("TriggerArmy", "Edric");
  return e;
}

// The event is set off by Edric himself in a place.
ScriptEventKeys WhenEdricIn(ScriptEventKeys e, const char* place) {
  e.Keyword("TriggerTarget", k::kTriggerTarget, kByCharacter)
      .Text("TriggerCharacter", "Edric")
      .Text("TriggerLocation", place);
  return e;
}

// A spell cast from a trap at the creature that set it off.
ScriptEventKeys SpellTrap(int section, int spell) {
  ScriptEventKeys e(section, kTrap);
  e.Int("TrapSpell", spell).Keyword("TrapTarget", k::kTrapTarget, kActiveCreature);
  return e;
}

// The ground of a place changed.
ScriptEventKeys TerrainTrap(int section, const char* place, int terrainEvent) {
  ScriptEventKeys e(section, kTrap);
  e.Text("TrapTargetLocation", place).Keyword("TerrainEvent", k::kTerrainEvent, terrainEvent).Int("Sound", kFallSound);
  return e;
}

ScriptEventKeys ExperienceAt(ScriptEventKeys e, const char* place) {
  e.Keyword("ExperienceType", k::kExperienceType, kAtLocation).Text("ExperienceLocation", place);
  return e;
}

ScriptEventKeys ExperienceOf(ScriptEventKeys e, const char* character) {
  e.Keyword("ExperienceType", k::kExperienceType, kAtCharacter).Text("ExperienceCharacter", character);
  return e;
}

// A cast the script pays for ("ManaBoost") is a beat of the story: rated as high as a choice of the
// wizard's side can be, so that a side that would rather keep its mana (a choice rated at the top
// once its mana runs low) does not keep the beat from coming.
constexpr int kPaidCastRating = 100;

// A command to a computer wizard's character, taken up as its computer player rates it.
ScriptEventKeys Command(int section, const char* character, int rating = 90) {
  ScriptEventKeys e(section, kCommand);
  e.Text("CommandCharacter", character).Int("Threshold", 80).Int("Rating", rating);
  return e;
}

// Marks of the story's course: an event that does nothing but retire once a wizard is dead in
// the battle, or has left it through a portal of its own, or once either of two marks is made.
ScriptEventKeys Fallen(int section, const char* wizard) {
  return When(ScriptEventKeys(section, kNull), wizard, kDeadInBattle);
}
ScriptEventKeys Departed(int section, const char* wizard) {
  return When(ScriptEventKeys(section, kNull), wizard, kExitedFromBattle);
}
ScriptEventKeys EitherOf(int section, int first, int second, int third = 0) {
  ScriptEventKeys e(section, kNull);
  e.Int("Complete1", first).Int("Complete2", second);
  if (third) e.Int("Complete3", third);
  return e;
}
ScriptEventKeys DeadBefore(int section, const char* wizard) {
  return When(ScriptEventKeys(section, kNull), wizard, kDeadInCampaign);
}

// The mark of a wizard beaten, in the three sections from `section` on, the last of them the
// mark: fallen in this battle, or dead in the campaign before it (the battle never brings in a
// wizard dead in the campaign, and the mark is then made at the first tick). Answers the mark's
// section.
int Beaten(std::vector<ScriptEventKeys>& s, int section, const char* wizard) {
  s.push_back(Fallen(section, wizard));
  s.push_back(DeadBefore(section + 1, wizard));
  s.push_back(EitherOf(section + 2, section, section + 1));
  return section + 2;
}

// Edric's way out of the battle, the battle's end: a portal that opens beside him, wherever he
// stands, so that he can always reach it. Through it before its countdown runs out, the battle
// is won; closed before, it is lost.
constexpr int kEdricsPortalRange = 4;
constexpr int kEdricsPortalCountdown = 600;
ScriptEventKeys PortalForEdric(int section, int countdown = kEdricsPortalCountdown) {
  ScriptEventKeys e(section, kPortal);
  e.Keyword("PortalPosition", k::kPortalPosition, kPortalAtCharacter)
      .Text("PortalCharacter", "Edric")
      .Int("RangeFromCharacter", kEdricsPortalRange)
      .Int("PortalCountDown", countdown)
      .Int("Sound", kRiseSound);
  return e;
}

// The herald's words once the portal is open.
ScriptEventKeys HeraldAtThePortal(int section, int portal, const char* text) {
  ScriptEventKeys e = Said(section, "", kHeroFace, text);
  e.Int("Complete1", portal).Text("SpeakerName", "Herald").Flag("Disembodied");
  return e;
}

// The region's end once every mark of `beaten` is made (the region's enemy wizards beaten):
// Edric's portal and the herald's words, in the two sections from `section` on.
void WayOutOnceBeaten(std::vector<ScriptEventKeys>& s, int section, const std::vector<int>& beaten, const char* words) {
  ScriptEventKeys portal = PortalForEdric(section);
  const char* const keys[] = {"Complete1", "Complete2", "Complete3", "Complete4", "Complete5"};
  for (size_t i = 0; i < beaten.size(); ++i) portal.Int(keys[i], beaten[i]);
  if (beaten.size() > 1) portal.Flag("AllComplete");
  s.push_back(portal);
  s.push_back(HeraldAtThePortal(section + 1, section, words));
}

// A deed of the region's own, once every one of its wizards is marked dead in the campaign
// before the battle: the region taken without a wizard to overthrow still shows what it was
// worth, and no wizard's award is paid a second time.
ScriptEventKeys DeedWithoutItsWizards(int section, const std::vector<int>& deadBefore, int points, const char* text) {
  ScriptEventKeys e = ExperienceOf(Award(section, points, text), "Edric");
  const char* const keys[] = {"Complete1", "Complete2", "Complete3"};
  for (size_t i = 0; i < deadBefore.size(); ++i) e.Int(keys[i], deadBefore[i]);
  if (deadBefore.size() > 1) e.Flag("AllComplete");
  return e;
}

}  // namespace

std::vector<ScriptEventKeys> MoorlandCastleScript() {
  std::vector<ScriptEventKeys> s;
  // 1-2: the opening words, then flag 1.
  s.push_back(Speech(1, "Edric",
                     "The castle of Ysbail stands before us on the moor. Her guards will not let us pass "
                     "freely, but the wandering folk of the stones may yet ride with us.")
                  .Text("Portrait", kEdricFace)
                  .Int("TimeElapsed", 1)
                  .Keyword("SpeakerStatus", k::kCharacterStatus, 0)
                  .Int("DialogueIndex", 1));
  s.push_back(ScriptEventKeys(2, kFlag).Int("Complete1", 1).Int("SetFlag", 1));
  // 3-6: the enemy wizard in her hall with two guards; the player's captain beside Edric. The
  // crowned phoenix of her hall stands beside her from Normal up: on Easy, the realm's first
  // battle, the army that comes into the hall meets her and the hall's vampire alone.
  s.push_back(ScriptEventKeys(3, kDeployment)
                  .Int("FlagSet", 1)
                  .Text("DeployedCharacter", "Ysbail")
                  .Text("DeployedArmy", "Ysbail")
                  .Flag("Wizard")
                  .Int("CreatureType", kWizardKind)
                  .Keyword("DeploymentType", k::kDeploymentType, 2)
                  .Text("DeploymentLocation", "Castle Keep")
                  .Flag("Guard")
                  .Int("Aggression", 3)
                  .Int("Sound", 701));
  s.push_back(ScriptEventKeys(4, kDeployment)
                  .Int("Complete1", 3)
                  .Text("DeployedCharacter", "Hall Guard")
                  .Text("DeployedArmy", "Ysbail")
                  .Int("CreatureType", kPhoenix)
                  .Keyword("DeploymentType", k::kDeploymentType, 1)
                  .Text("DeployNextToCharacter", "Ysbail")
                  .Keyword("Rank", k::kRank, kLord)
                  .Int("MinimumDifficulty", kNormal)
                  .Flag("Guard")
                  .Flag("Temporary"));
  s.push_back(ScriptEventKeys(5, kDeployment)
                  .Int("Complete1", 3)
                  .Text("DeployedCharacter", "Gate Guard")
                  .Text("DeployedArmy", "Ysbail")
                  .Int("CreatureType", kElf)
                  .Keyword("DeploymentType", k::kDeploymentType, 2)
                  .Text("DeploymentLocation", "Castle Gate")
                  .Keyword("Equipment", k::kEquipment, 2)
                  .Flag("Guard")
                  .Int("WanderRange", 3)
                  .Flag("Temporary"));
  s.push_back(ScriptEventKeys(6, kDeployment)
                  .Int("FlagSet", 1)
                  .Text("DeployedCharacter", "Captain Bran")
                  .Text("DeployedArmy", "Edric")
                  .Int("CreatureType", kHero)
                  .Keyword("DeploymentType", k::kDeploymentType, 1)
                  .Text("DeployNextToCharacter", "Edric")
                  .Keyword("Equipment", k::kEquipment, 1)
                  .Int("InitialHealth", 100)
                  .Flag("KeyCharacter"));
  // 7-8: both sides stand: flag 2, and the captain speaks while he lives.
  s.push_back(ScriptEventKeys(7, kFlag).Int("Complete1", 3).Int("Complete2", 6).Flag("AllComplete").Int("SetFlag", 2));
  s.push_back(Speech(8, "Captain Bran", "I will keep your back, my lord. Should I fall, our cause falls with me.")
                  .Text("Portrait", "Hero portrait")
                  .Int("FlagSet", 2)
                  .Keyword("SpeakerStatus", k::kCharacterStatus, 1)
                  .Int("PostPause", 20));
  // 9-11: a while after, the east wall falls; the fallen wall is worth experience.
  s.push_back(ScriptEventKeys(9, kFlag).Int("Complete1", 7).Int("PrePause", 100).Int("SetFlag", 3));
  s.push_back(ScriptEventKeys(10, kTrap)
                  .Int("FlagSet", 3)
                  .Text("TrapTargetLocation", "East Wall")
                  .Keyword("TerrainEvent", k::kTerrainEvent, kDestruction)
                  .Int("Sound", 812));
  s.push_back(ScriptEventKeys(11, kExperience)
                  .Text("ChangedLocation", "East Wall")
                  .Flag("Change")
                  .Int("ExperiencePoints", 50)
                  .Text("ExperienceText", "The east wall has fallen.")
                  .Keyword("ExperienceType", k::kExperienceType, 2)
                  .Text("ExperienceLocation", "East Wall")
                  .Flag("Centre"));
  // 12: lightning from the watch tower on Edric's creatures walking the moor road, from Normal
  // up (on Easy the army reaches the castle whole).
  s.push_back(ScriptEventKeys(12, kTrap)
                  .Int("MinimumDifficulty", kNormal)
                  .Int("NumberOfActions", 3)
                  .Int("PostPause", 60)
                  .Keyword("TriggerTarget", k::kTriggerTarget, 6)
                  .Text("TriggerLocation", "Moor Road")
                  .Text("TriggerArmy", "Edric")
                  .Keyword("MovementState", k::kMovementState, 1)
                  .Int("TrapSpell", kLightning)
                  .Keyword("TrapTarget", k::kTrapTarget, 6)
                  .Text("SourceLocation", "Watch Tower"));
  // 13-15: Edric at the standing stones turns the wandering folk to his side.
  s.push_back(ScriptEventKeys(13, kDiplomacy)
                  .Keyword("TriggerTarget", k::kTriggerTarget, 1)
                  .Text("TriggerCharacter", "Edric")
                  .Text("TriggerLocation", "Standing Stones")
                  .Text("FriendlyArmy", "WANDERING")
                  .Text("DiplomacyArmy", "Edric")
                  .Text("ViewArmy", "WANDERING")
                  .Flag("CanView"));
  s.push_back(Speech(14, "", "The wandering folk of the moor will ride with you, wizard.")
                  .Int("Complete1", 13)
                  .Text("SpeakerName", "Wanderer")
                  .Text("Portrait", "Elf portrait")
                  .Text("SpeechLocation", "Standing Stones")
                  .Flag("Disembodied"));
  s.push_back(ScriptEventKeys(15, kExperience)
                  .Int("Complete1", 13)
                  .Int("ExperiencePoints", 100)
                  .Text("ExperienceText", "The wanderers are your allies.")
                  .Keyword("ExperienceType", k::kExperienceType, 1)
                  .Text("ExperienceCharacter", "Edric"));
  // 16: Ysbail is sent to meet Edric once the wall is down.
  s.push_back(ScriptEventKeys(16, kCommand)
                  .Int("FlagSet", 3)
                  .Text("CommandCharacter", "Ysbail")
                  .Int("Threshold", 80)
                  .Int("Rating", 90)
                  .Keyword("DestinationType", k::kDestinationType, 1)
                  .Text("DestinationCharacter", "Edric")
                  .Int("SpellToCast", kLightning)
                  .Keyword("SpellTarget", k::kSpellTarget, 1)
                  .Text("TargetCharacter", "Edric"));
  // 17-19: her death opens a portal beside Edric, his way home with the victory, and is worth
  // experience.
  s.push_back(When(PortalForEdric(17, 900), "Ysbail", kDeadInBattle));
  s.push_back(HeraldAtThePortal(18, 17,
                                "Ysbail is fallen! A portal opens beside you. Go through it, Edric, before it "
                                "closes!"));
  s.push_back(ScriptEventKeys(19, kExperience)
                  .Text("DependentCharacter", "Ysbail")
                  .Keyword("DependentCharacterStatus", k::kCharacterStatus, 2)
                  .Int("ExperiencePoints", 250)
                  .Text("ExperienceText", "Ysbail is defeated.")
                  .Keyword("ExperienceType", k::kExperienceType, 2)
                  .Text("ExperienceLocation", "Castle Keep"));
  // 20-21: the gate reached (a marker event) closes the opening chain with flag 5.
  s.push_back(ScriptEventKeys(20, kNull)
                  .Keyword("TriggerTarget", k::kTriggerTarget, 1)
                  .Text("TriggerCharacter", "Edric")
                  .Text("TriggerLocation", "Castle Gate"));
  s.push_back(ScriptEventKeys(21, kFlag).Int("Complete1", 10).Int("Complete2", 20).Int("SetFlag", 5));
  // 22: at the first tick a scroll of lore lies beside Edric: the realm's call (the scroll of
  // object kind 53, the first of text\scrolls.txt), his to pick up and read.
  s.push_back(ScriptEventKeys(22, kDeployment)
                  .Int("TimeElapsed", 1)
                  .Int("DeployedArtefact", kScrollOfLore)
                  .Keyword("DeploymentType", k::kDeploymentType, kAtCharacter)
                  .Text("DeployNextToCharacter", "Edric"));
  // 23-25: Ysbail dead in the campaign before this battle (the castle fought again): Edric's
  // way out at once.
  s.push_back(DeadBefore(23, "Ysbail"));
  WayOutOnceBeaten(s, 24, {23},
                   "Ysbail fell long ago, and her castle is empty. A portal opens beside you, Edric: go through it "
                   "before it closes!");
  // 26: the fallen wall leaves its rubble in the breach at its foot, ground the army walks in
  // over.
  s.push_back(ScriptEventKeys(26, kTrap)
                  .Int("Complete1", 10)
                  .Text("TrapTargetLocation", "Breach")
                  .Keyword("TerrainEvent", k::kTerrainEvent, kCreation)
                  .Int("CreatedTerrain", terrain::kRubble));
  return s;
}

// Region 2, the keep of Cadoc: Cadoc holds the hill of his tower with Breccan of the fells,
// who brings him the tower's key. Captain Bran comes back if he lived through the moor, or
// Edric remembers him. Frost breathes out of the hill on those who climb the slope; when Cadoc is
// nearly beaten Breccan turns on him, and when he falls a portal takes him away (he is met
// again in the marsh, flag 14). Flags 12-17.
std::vector<ScriptEventKeys> CadocsKeepScript() {
  std::vector<ScriptEventKeys> s;
  // 1-2: the opening words, then flag 12 (Cadoc's own part of them, 30, while he lives).
  OpeningWords(s,
               "The keep stands on its hill, and Breccan of the fells has come down to hold it. Take the "
               "hill and the keep is ours.",
               12);
  // 3-5: Cadoc before his tower's door with a troll at his side; Breccan at the postern with
  // the key of the tower.
  s.push_back(WizardAt(3, "Cadoc", kRivalFirst, "Tower Door").Int("FlagSet", 12).Flag("Guard").Int("Aggression", 3));
  s.push_back(WizardAt(4, "Breccan", kRivalThird, "Keep Postern").Int("FlagSet", 12).Int("Artefact1", kIronKey));
  s.push_back(HelperBeside(5, "Tower Guard", "Cadoc", kTroll, "Cadoc")
                  .Int("Complete1", 3)
                  .Keyword("Rank", k::kRank, kLord)
                  .Flag("Guard")
                  .Flag("Temporary"));
  // 6-8: Captain Bran, alive since the moor, at Edric's side; or his memory.
  s.push_back(When(HelperBeside(6, "Captain Bran", "Edric", kHero, "Edric"), "Captain Bran", kAliveInCampaign)
                  .Int("FlagSet", 12)
                  .Keyword("Equipment", k::kEquipment, kSword)
                  .Int("InitialHealth", 100));
  s.push_back(Said(7, "Captain Bran", kHeroFace,
                   "The moor did not finish me, my lord. Show me the hill and I will be the first up it.")
                  .Int("Complete1", 6));
  s.push_back(When(Said(8, "Edric", kEdricFace,
                        "Bran fell on the moor so that we could come this far. We take this hill for him."),
                   "Captain Bran", kDeadInCampaign)
                  .Int("FlagSet", 12));
  // 9-10: Breccan carries the key up to Cadoc and hands it to him.
  s.push_back(Command(9, "Breccan")
                  .Int("Complete1", 3)
                  .Int("Complete2", 4)
                  .Flag("AllComplete")
                  .Int("InComplete1", 10)
                  .Keyword("DestinationType", k::kDestinationType, kAtCharacter)
                  .Text("DestinationCharacter", "Cadoc")
                  .Flag("GiveArtefact")
                  .Int("CommandArtefact", kIronKey));
  s.push_back(Said(10, "Cadoc", kWizardFace, "The key of my tower is home again. Let them climb.").Int("Complete1", 9));
  // 11-12: frost from the vent under the hill top's edge on Edric's creatures on the slope, while
  // Cadoc lives.
  s.push_back(When(WhenEdricsCreatureIn(SpellTrap(11, kFrostBreath), "Keep Slope"), "Cadoc", kAliveInBattle)
                  .Int("NumberOfActions", 3)
                  .Int("PostPause", 80)
                  .Text("SourceLocation", "Frost Vent"));
  s.push_back(WhenEdricsCreatureIn(
      Said(12, "Cadoc", kWizardFace, "Climb, then. My tower has frost enough for every one of you."), "Keep Slope"));
  // 13-14: Cadoc nearly beaten, Breccan turns on him.
  s.push_back(When(ScriptEventKeys(13, kDiplomacy), "Cadoc", kAliveInBattle)
                  .Int("MaximumHealth", 30)
                  .Text("HostileArmy", "Breccan")
                  .Text("DiplomacyArmy", "Cadoc"));
  s.push_back(Said(14, "Breccan", kWizardFace, "Your hill is lost, Cadoc. The fells owe you nothing more.")
                  .Int("Complete1", 13));
  // 15-18: Cadoc falls and a portal takes him; flag 14 remembers it.
  s.push_back(When(ScriptEventKeys(15, kPortal), "Cadoc", kDeadInBattle)
                  .Keyword("PortalPosition", k::kPortalPosition, kPortalAtCharacter)
                  .Text("PortalCharacter", "Cadoc")
                  .Int("PortalCountDown", kNoCountdown)
                  .Int("Sound", kRiseSound));
  s.push_back(
      Said(16, "Cadoc", kWizardFace, "You have my hill, Edric, but not my head. Look for me where the ground is soft.")
          .Int("Complete1", 15)
          .Keyword("SpeakerStatus", k::kCharacterStatus, kExitedFromBattle));
  s.push_back(FlagAfter(17, 15, 14));
  s.push_back(
      ExperienceAt(Award(18, 200, "Cadoc is driven from his keep."), "Keep Hall").Int("Complete1", 15).Flag("Centre"));
  // 19-20: Breccan's fall, and Edric on the hill.
  s.push_back(
      When(ExperienceOf(Award(19, 150, "Breccan of the fells is slain."), "Breccan"), "Breccan", kDeadInBattle));
  s.push_back(WhenEdricIn(ExperienceOf(Award(20, 100, "You stand on Cadoc's hill."), "Edric"), "Keep Hall"));
  // 21-29: Cadoc gone through his portal (or fallen where none could open, or dead before) and
  // Breccan beaten: Edric's way out.
  s.push_back(Departed(21, "Cadoc"));
  s.push_back(Fallen(22, "Cadoc"));
  s.push_back(DeadBefore(23, "Cadoc"));
  s.push_back(EitherOf(24, 21, 22, 23));
  const int breccan = Beaten(s, 25, "Breccan");
  WayOutOnceBeaten(s, 28, {24, breccan},
                   "The hill is ours, and its keep. A portal opens beside you, Edric: go through it before it closes!");
  // 30: Cadoc's part of the opening words.
  s.push_back(OpeningAbout(30, 23, "This is Cadoc's keep, and Cadoc himself holds it beside Breccan."));
  return s;
}

// Region 3, the great moor: Morvane and her redcaps raid the shepherd's hut. Old Hob, the
// shepherd, holds out inside and walks with Edric once Edric reaches his door (flag 21); Morvane
// loses patience and goes to burn the hut, and her pits wait on the moor track. Flags 18-23.
std::vector<ScriptEventKeys> GreatMoorScript() {
  std::vector<ScriptEventKeys> s;
  // 1-2: the opening words, then flag 18 (Morvane's part of them, 24, while she lives).
  OpeningWords(s, "The great moor runs empty to the sky, and an old shepherd keeps his hut out there alone.", 18);
  // 3-6: Morvane at the fold with her redcap chief; the shepherd shut in his hut calls out.
  s.push_back(WizardAt(3, "Morvane", kRivalFirst, "Sheepfold").Int("FlagSet", 18).Int("Aggression", 4));
  s.push_back(ScriptEventKeys(4, kDeployment)
                  .Int("FlagSet", 18)
                  .Text("DeployedCharacter", "Old Hob")
                  .Text("DeployedArmy", "WANDERING")
                  .Int("CreatureType", kFaun)
                  .Keyword("DeploymentType", k::kDeploymentType, kAtLocation)
                  .Text("DeploymentLocation", "Hut")
                  .Flag("Guard")
                  .Int("InitialHealth", 60));
  s.push_back(HelperBeside(5, "Redcap Chief", "Morvane", kRedcap, "Morvane")
                  .Int("Complete1", 3)
                  .Keyword("Rank", k::kRank, kLord)
                  .Int("BloodLust", 300)
                  .Flag("Temporary"));
  s.push_back(WhileAlive(Said(6, "Old Hob", kElfFace,
                              "Wizard! Morvane's redcaps are at my door and my flock is scattered over the moor. "
                              "Come to my door and I will open it.")
                             .Int("Complete1", 4)
                             .Flag("Illuminate"),
                         20));
  // 7-11: Edric at the door: the shepherd joins him, takes heart, and is worth experience.
  s.push_back(When(WhenEdricIn(ScriptEventKeys(7, kDiplomacy), "Hut Door"), "Old Hob", kAliveInBattle)
                  .Text("NewArmy", "Edric")
                  .Text("DiplomacyCharacter", "Old Hob"));
  s.push_back(Said(8, "Old Hob", kElfFace, "I know every path across this moor. I will walk them with you.")
                  .Int("Complete1", 7));
  s.push_back(FlagAfter(9, 7, 21));
  s.push_back(ScriptEventKeys(10, kTrap)
                  .Int("Complete1", 7)
                  .Text("TrapTargetCharacter", "Old Hob")
                  .Keyword("Promotion", k::kRank, kLord));
  s.push_back(ExperienceOf(Award(11, 100, "The shepherd walks with you."), "Old Hob").Int("Complete1", 7));
  // 12-14: after a while Morvane goes to burn the hut.
  s.push_back(ScriptEventKeys(12, kFlag).Int("FlagSet", 18).Int("TimeElapsed", 500).Int("SetFlag", 19));
  s.push_back(Said(13, "Morvane", kWizardFace, "Keep your shepherd, Edric. I will have his roof.").Int("FlagSet", 19));
  s.push_back(Command(14, "Morvane", kPaidCastRating)
                  .Int("FlagSet", 19)
                  .Keyword("DestinationType", k::kDestinationType, kAtLocation)
                  .Text("DestinationLocation", "Hut Door")
                  .Int("SpellToCast", kFireball)
                  .Keyword("SpellTarget", k::kSpellTarget, kAtLocation)
                  .Text("TargetLocation", "Hut Doorway")
                  .Flag("ManaBoost"));
  // 15: pits open under Edric's walkers on the moor track while Morvane lives.
  s.push_back(When(WhenEdricsCreatureIn(SpellTrap(15, kPitTrap), "Moor Track"), "Morvane", kAliveInBattle)
                  .Keyword("MovementState", k::kMovementState, kWalking)
                  .Int("NumberOfActions", 2)
                  .Int("PostPause", 100));
  // 16-18: Morvane's fall (flag 20).
  s.push_back(When(ExperienceAt(Award(16, 250, "Morvane is overthrown."), "Sheepfold"), "Morvane", kDeadInBattle));
  s.push_back(When(Said(17, "Old Hob", kElfFace,
                        "The moor is quiet again. Tread softly at the barrows, wizard: the old kings sleep lightly."),
                   "Morvane", kDeadInBattle));
  s.push_back(When(ScriptEventKeys(18, kFlag), "Morvane", kDeadInBattle).Int("SetFlag", 20));
  // 19-23: Edric's way out once Morvane is beaten.
  const int morvane = Beaten(s, 19, "Morvane");
  WayOutOnceBeaten(s, 22, {morvane},
                   "The great moor is free. A portal opens beside you, Edric: go through it before it closes!");
  // 24-26: Morvane's part of the opening words while she lives; Old Hob's call when she died
  // before; the moor taken without her.
  s.push_back(OpeningAbout(24, 20, "Morvane hunts here, and the old shepherd will not see morning without us."));
  s.push_back(Said(25, "Old Hob", kElfFace,
                   "Wizard! My flock is scattered over the moor and my old legs will not gather it. Come to my "
                   "door and I will open it.")
                  .Int("Complete1", 4)
                  .Int("Complete2", 20)
                  .Flag("AllComplete")
                  .Flag("Illuminate"));
  s.push_back(DeedWithoutItsWizards(26, {20}, 100, "The great moor is at peace."));
  return s;
}

// Region 4, the barrows: Morvane walks to the graves of the old kings and they break open; the
// barrow king rises for her, and goes his own way when she falls. Gwyndor watches, and when
// Morvane is dead he leaves through a portal (flag 26) to wait on the crags. Flags 24-29.
std::vector<ScriptEventKeys> BarrowsScript() {
  std::vector<ScriptEventKeys> s;
  // 1-2: the opening words, then flag 24 (the wizards' part of them, 28-29, while they live).
  OpeningWords(s, "These are the barrows of the old kings of the moor. Tread softly here.", 24);
  // 3-6: the two wizards; Morvane sets out for the graves.
  s.push_back(WizardAt(3, "Morvane", kRivalFirst, "Barrow Gate").Int("FlagSet", 24));
  s.push_back(WizardAt(4, "Gwyndor", kRivalThird, "Grave Watch").Int("FlagSet", 24));
  s.push_back(Said(5, "Morvane", kWizardFace, "Sleep no longer, kings of the moor. Your graves are open to me.")
                  .Int("Complete1", 3));
  s.push_back(Command(6, "Morvane", 95)
                  .Int("Complete1", 5)
                  .Int("InComplete1", 7)
                  .Int("PostPause", 60)
                  .Flag("Interrupt")
                  .Keyword("DestinationType", k::kDestinationType, kAtLocation)
                  .Text("DestinationLocation", "Barrow Graves"));
  // 7-10: Morvane at the graves: they break open into rubble, still ground to fight her on, and
  // the barrow king rises on his mound.
  s.push_back(When(TerrainTrap(7, "Barrow Graves", kCreation), "Morvane", kAliveInBattle)
                  .Int("CreatedTerrain", terrain::kRubble)
                  .Text("DependentLocation", "Barrow Graves"));
  s.push_back(ScriptEventKeys(8, kDeployment)
                  .Int("Complete1", 7)
                  .Text("DeployedCharacter", "Barrow King")
                  .Text("DeployedArmy", "Morvane")
                  .Int("CreatureType", kSkeleton)
                  .Keyword("DeploymentType", k::kDeploymentType, kAtLocation)
                  .Text("DeploymentLocation", "Barrow Mound")
                  .Keyword("Rank", k::kRank, kKing)
                  .Flag("Undead")
                  .Int("IronSkin", 400)
                  .Flag("Temporary")
                  .Int("Sound", kArrivalSound));
  s.push_back(Said(9, "Barrow King", kVampireFace,
                   "Who wakes the king under the hill? I will have the living for it, every one.")
                  .Int("Complete1", 8));
  s.push_back(ExperienceAt(Award(10, 50, "The barrow graves lie open."), "Barrow Graves")
                  .Text("ChangedLocation", "Barrow Graves")
                  .Flag("Change"));
  // 11-14: Morvane's fall frees the king; Gwyndor leaves through a portal.
  s.push_back(When(ScriptEventKeys(11, kDiplomacy), "Morvane", kDeadInBattle)
                  .Text("NewArmy", "WANDERING")
                  .Text("DiplomacyCharacter", "Barrow King"));
  s.push_back(When(Said(12, "Gwyndor", kWizardFace,
                        "Morvane was a fool to wake the dead. I am no fool, Edric. Come and find me on the high "
                        "crags."),
                   "Morvane", kDeadInBattle));
  s.push_back(ScriptEventKeys(13, kPortal)
                  .Int("Complete1", 12)
                  .Keyword("PortalPosition", k::kPortalPosition, kPortalAtLocation)
                  .Text("PortalLocation", "Grave Watch")
                  .Text("PortalCharacter", "Gwyndor")
                  .Int("PortalCountDown", kNoCountdown)
                  .Int("Sound", kRiseSound));
  s.push_back(Command(14, "Gwyndor", 100)
                  .Int("Complete1", 13)
                  .Flag("Interrupt")
                  .Keyword("DestinationType", k::kDestinationType, kAtPortal));
  // 15-17: the awards, and flag 26 when Gwyndor got away.
  s.push_back(
      When(ExperienceAt(Award(15, 250, "Morvane lies in the barrows."), "Barrow Mound"), "Morvane", kDeadInBattle)
          .Flag("Centre"));
  s.push_back(
      When(ExperienceOf(Award(16, 150, "The barrow king sleeps again."), "Barrow King"), "Barrow King", kDeadInBattle));
  s.push_back(When(ScriptEventKeys(17, kFlag), "Gwyndor", kExitedFromBattle).Int("SetFlag", 26));
  // 18: Edric on the mound of the old kings.
  s.push_back(WhenEdricIn(ExperienceOf(Award(18, 100, "You stand where old kings lie."), "Edric"), "Barrow Mound"));
  // 19-27: Morvane beaten and Gwyndor fallen, gone or dead before: Edric's way out.
  const int morvane = Beaten(s, 19, "Morvane");
  s.push_back(Fallen(22, "Gwyndor"));
  s.push_back(Departed(23, "Gwyndor"));
  s.push_back(DeadBefore(24, "Gwyndor"));
  s.push_back(EitherOf(25, 22, 23, 24));
  WayOutOnceBeaten(s, 26, {morvane, 25},
                   "The barrows are quiet again. A portal opens beside you, Edric: go through it before it closes!");
  // 28-31: the wizards' part of the opening words while they live; Gwyndor's fall, when he
  // stays to fight (Morvane dead before); the barrows taken without either.
  s.push_back(OpeningAbout(28, 20, "Morvane means to wake the kings who sleep here."));
  s.push_back(OpeningAbout(29, 24, "Gwyndor has come down from the crags to see what wakes."));
  s.push_back(When(ExperienceOf(Award(30, 300, "Gwyndor falls at the barrows."), "Gwyndor"), "Gwyndor", kDeadInBattle));
  s.push_back(DeedWithoutItsWizards(31, {20, 24}, 100, "The barrows sleep in peace."));
  return s;
}

// Region 5, the northern fells: Tarran holds the ford, and the fell troll at the stones beside
// it fights for whoever pays. Tarran carries his gold to the stones and drops it there; a
// creature of Edric's that picks the gold up first buys the trolls for Edric instead. Thunder
// falls on those who cross the ford while Tarran lives. Flags 30-35.
std::vector<ScriptEventKeys> NorthernFellsScript() {
  std::vector<ScriptEventKeys> s;
  // 1-2: the opening words, then flag 30.
  OpeningWords(s,
               "The ford below the northern fells is Tarran's road south. The fell trolls keep the stones "
               "beside it, and they fight for whoever pays them.",
               30);
  // 3-5: Tarran on the north bank with his gold; the troll at the stones names its price.
  s.push_back(WizardAt(3, "Tarran", kWizardKind, "North Bank").Int("FlagSet", 30).Int("Artefact1", kGoldCoin));
  s.push_back(ScriptEventKeys(4, kDeployment)
                  .Int("FlagSet", 30)
                  .Text("DeployedCharacter", "Fell Troll")
                  .Text("DeployedArmy", "WANDERING")
                  .Int("CreatureType", kTroll)
                  .Keyword("DeploymentType", k::kDeploymentType, kAtLocation)
                  .Text("DeploymentLocation", "Troll Stones")
                  .Flag("Guard")
                  .Int("WanderRange", 4)
                  .Flag("Temporary"));
  s.push_back(Said(5, "Fell Troll", kTrollFace, "Gold at the stones buys troll arms. No gold, no friends.")
                  .Int("Complete1", 4));
  // 6-8: Tarran drops his gold at the stones, and the trolls are his.
  s.push_back(Command(6, "Tarran")
                  .Int("Complete1", 3)
                  .Int("Complete2", 5)
                  .Flag("AllComplete")
                  .Int("InComplete1", 7)
                  .Int("InComplete2", 10)
                  .Flag("AllInComplete")
                  .Flag("Interrupt")
                  .Keyword("DestinationType", k::kDestinationType, kAtLocation)
                  .Text("DestinationLocation", "Troll Stones")
                  .Flag("DropArtefact")
                  .Int("CommandArtefact", kGoldCoin));
  s.push_back(ScriptEventKeys(7, kDiplomacy)
                  .Int("InComplete1", 10)
                  .Int("DependentArtefact", kGoldCoin)
                  .Keyword("ArtefactStatus", k::kArtefactStatus, kLyingAt)
                  .Text("ArtefactLocation", "Troll Stones")
                  .Text("FriendlyArmy", "WANDERING")
                  .Text("DiplomacyArmy", "Tarran"));
  s.push_back(Said(8, "Fell Troll", kTrollFace, "Tarran pays. Trolls fight for Tarran.").Int("Complete1", 7));
  s.push_back(ScriptEventKeys(9, kTrap)
                  .Int("Complete1", 7)
                  .Text("TrapTargetCharacter", "Fell Troll")
                  .Keyword("Promotion", k::kRank, kKing));
  // 10-12: or Edric's creature picks the gold up first, and the trolls are Edric's.
  s.push_back(Award(10, 100, "You hold Tarran's gold.")
                  .Int("InComplete1", 7)
                  .Int("DependentArtefact", kGoldCoin)
                  .Keyword("ArtefactStatus", k::kArtefactStatus, kPickedUp)
                  .Int("ArtefactNumber", 1)
                  .Text("PossessingArmy", "Edric"));
  s.push_back(ScriptEventKeys(11, kDiplomacy)
                  .Int("Complete1", 10)
                  .Text("FriendlyArmy", "WANDERING")
                  .Text("DiplomacyArmy", "Edric"));
  s.push_back(
      Said(12, "Fell Troll", kTrollFace, "Gold is gold. Trolls fight for the blue wizard now.").Int("Complete1", 11));
  // 13-14: thunder on Edric's creatures in the ford; Tarran's word on his gold.
  s.push_back(When(WhenEdricsCreatureIn(SpellTrap(13, kThunderclap), "Fell Ford"), "Tarran", kAliveInBattle)
                  .Text("SourceLocation", "Ford Storm")
                  .Int("NumberOfActions", 2)
                  .Int("PostPause", 150));
  s.push_back(Said(14, "Tarran", kWizardFace, "There, trolls: gold on your stones. Now earn it.").Int("Complete1", 6));
  // 15-16: Tarran's fall (flag 32) is worth a magic item.
  s.push_back(When(ExperienceAt(Award(15, 250, "Tarran's road south is closed."), "Fell Ford"), "Tarran", kDeadInBattle)
                  .Int("ItemGained", kFirstMagicItem + 3));
  s.push_back(When(ScriptEventKeys(16, kFlag), "Tarran", kDeadInBattle).Int("SetFlag", 32));
  // 17-21: Edric's way out once Tarran is beaten.
  const int tarran = Beaten(s, 17, "Tarran");
  WayOutOnceBeaten(s, 20, {tarran},
                   "The ford is ours, and Tarran's road closed. A portal opens beside you, Edric: go through it "
                   "before it closes!");
  return s;
}

// Region 6, Sallow Marsh: Gwyndor with Cadoc, who got away from his keep (flag 14). The marsh
// folk are Gwyndor's eyes, a causeway rises over the pool for his creatures, and the marsh's
// cold takes Edric's on the shore. Old Hob, if he walked with Edric on the moor (flag 21),
// knows the way. Flags 36-41.
std::vector<ScriptEventKeys> SallowMarshScript() {
  std::vector<ScriptEventKeys> s;
  // 1-3: the opening words (Gwyndor's part while he lives), then flag 36; Cadoc's part, 26.
  OpeningWhileAlive(s, "Sallow Marsh: black water and no firm ground.", 19,
                    "Gwyndor's creatures know the dry paths here, and we do not.", 36);
  // 4-8: the two wizards, Cadoc still weak from his keep; the marsh folk serve them both and
  // are Gwyndor's eyes.
  s.push_back(WizardAt(4, "Gwyndor", kRivalThird, "Marsh Edge").Int("FlagSet", 36));
  s.push_back(WizardAt(5, "Cadoc", kRivalFirst, "Troll Hollow").Int("FlagSet", 36).Int("InitialHealth", 70));
  s.push_back(Said(6, "Cadoc", kWizardFace, "You took my hill, Edric. The marsh will take the rest of you.")
                  .Int("Complete1", 5));
  s.push_back(ScriptEventKeys(7, kDiplomacy)
                  .Int("FlagSet", 36)
                  .Text("FriendlyArmy", "WANDERING")
                  .Text("DiplomacyArmy", "Gwyndor")
                  .Text("ViewArmy", "WANDERING")
                  .Flag("CanView"));
  s.push_back(ScriptEventKeys(8, kDiplomacy)
                  .Int("FlagSet", 36)
                  .Text("FriendlyArmy", "WANDERING")
                  .Text("DiplomacyArmy", "Cadoc"));
  // 9-10: Old Hob, if he walked with Edric on the moor.
  s.push_back(When(HelperBeside(9, "Old Hob", "Edric", kFaun, "Edric"), "Old Hob", kAliveInCampaign)
                  .Int("FlagSet", 21)
                  .Int("Complete1", 3)
                  .Int("InitialHealth", 100));
  s.push_back(Said(10, "Old Hob", kElfFace, "I said I knew the paths, wizard. Keep to the reeds and follow me.")
                  .Int("Complete1", 9));
  // 11-13: a while after, a causeway rises over the pool.
  s.push_back(TerrainTrap(11, "Causeway", kCreation)
                  .Int("Complete1", 3)
                  .Int("PrePause", 400)
                  .Int("CreatedTerrain", kBridgeDeck));
  s.push_back(Said(12, "Gwyndor", kWizardFace, "A road across the black water, for my creatures and not for yours.")
                  .Int("Complete1", 11));
  s.push_back(ExperienceAt(Award(13, 50, "A causeway spans Sallow Pool."), "Causeway")
                  .Text("ChangedLocation", "Causeway")
                  .Flag("Change")
                  .Flag("Centre"));
  // 14: the marsh's cold on Edric's creatures on the shore.
  s.push_back(
      WhenEdricsCreatureIn(SpellTrap(14, kFreeze), "Pool Shore").Int("NumberOfActions", 3).Int("PostPause", 100));
  // 15-17: the wizards' falls (flag 38 for Cadoc's).
  s.push_back(
      When(ExperienceAt(Award(15, 200, "Cadoc will slip away no more."), "Troll Hollow"), "Cadoc", kDeadInBattle));
  s.push_back(
      When(ExperienceAt(Award(16, 300, "Gwyndor drowned in his marsh."), "Sallow Pool"), "Gwyndor", kDeadInBattle));
  s.push_back(When(ScriptEventKeys(17, kFlag), "Cadoc", kDeadInBattle).Int("SetFlag", 38));
  // 18-25: Edric's way out once both wizards are beaten.
  const int gwyndor = Beaten(s, 18, "Gwyndor");
  const int cadoc = Beaten(s, 21, "Cadoc");
  WayOutOnceBeaten(s, 24, {gwyndor, cadoc},
                   "Sallow Marsh is ours. A portal opens beside you, Edric: go through it before it closes!");
  // 26-27: Cadoc's escape from his keep remembered while he lives; the marsh taken without
  // either wizard.
  s.push_back(OpeningAbout(26, 22,
                           "Cadoc is here too, who slipped away from his keep through a portal. There will be no "
                           "portal for him this time.")
                  .Int("FlagSet", 14));
  s.push_back(DeedWithoutItsWizards(27, {19, 22}, 100, "Sallow Marsh is at peace."));
  return s;
}

// Region 7, the high crags, the moorland's last region: Gwyndor carries his rune stone to the
// foot of the crag's stair and drops it there, and the crag's dragon wakes beside it; then he
// casts at Edric. Once the dragon is awake, stones rain on Edric's creatures on the stair.
// When Gwyndor falls a messenger brings word from the lowlands. Flags 42-47.
std::vector<ScriptEventKeys> HighCragsScript() {
  std::vector<ScriptEventKeys> s;
  // 1-3: the opening words (Gwyndor's part while he lives), then flag 42; his escape at the
  // barrows remembered, 21.
  OpeningWhileAlive(s, "The high crags. Beyond them the moorland ends. We finish it here.", 17,
                    "These crags are Gwyndor's last hold.", 42);
  // 4-6: Gwyndor at the crag's foot with his rune stone, which he carries to the stair.
  s.push_back(WizardAt(4, "Gwyndor", kRivalThird, "Crag Foot")
                  .Int("FlagSet", 42)
                  .Int("Artefact1", kRuneStone)
                  .Int("InitialMana", 100));
  s.push_back(Said(5, "Gwyndor", kWizardFace,
                   "Climb if you like, Edric. When my rune stone lies at the foot of the stair, the crag will "
                   "answer me.")
                  .Int("Complete1", 4)
                  .Text("DependentCharacter", "Gwyndor")
                  .Int("CharactersArtefact", kRuneStone)
                  .Keyword("DependentArtefactStatus", k::kArtefactStatus, kPossessed));
  s.push_back(Command(6, "Gwyndor", 95)
                  .Int("Complete1", 5)
                  .Int("InComplete1", 7)
                  .Flag("Interrupt")
                  .Keyword("DestinationType", k::kDestinationType, kAtLocation)
                  .Text("DestinationLocation", "Stair Foot")
                  .Flag("DropArtefact")
                  .Int("CommandArtefact", kRuneStone));
  // 7-10: the stone at the stair wakes the dragon beside it; stones rain on Edric's creatures
  // climbing the stair, and Gwyndor goes after Edric to turn his lightning on him (he casts it
  // only at Edric within its reach, and Edric climbs away from the stair's foot).
  s.push_back(ScriptEventKeys(7, kDeployment)
                  .Int("DependentArtefact", kRuneStone)
                  .Keyword("ArtefactStatus", k::kArtefactStatus, kLyingAt)
                  .Text("ArtefactLocation", "Stair Foot")
                  .Text("DeployedCharacter", "Crag Dragon")
                  .Text("DeployedArmy", "Gwyndor")
                  .Int("CreatureType", kDragon)
                  .Keyword("DeploymentType", k::kDeploymentType, kAtArtefact)
                  .Int("DeployNextToArtefact", kRuneStone)
                  .Flag("Temporary")
                  .Int("Sound", kArrivalSound));
  s.push_back(Said(8, "Gwyndor", kWizardFace, "The crag answers! Burn them, old wyrm.").Int("Complete1", 7));
  s.push_back(WhenEdricsCreatureIn(ScriptEventKeys(9, kTrap), "Crag Stair")
                  .Int("Complete1", 7)
                  .Int("NumberOfActions", 2)
                  .Int("PostPause", 200)
                  .Int("TrapSpell", kMeteorShower)
                  .Keyword("TrapTarget", k::kTrapTarget, kAtLocation)
                  .Text("TrapTargetLocation", "Crag Stair")
                  .Text("SourceLocation", "Crag Top"));
  s.push_back(Command(10, "Gwyndor", kPaidCastRating)
                  .Int("Complete1", 7)
                  .Int("NumberOfActions", 2)
                  .Keyword("DestinationType", k::kDestinationType, kAtCharacter)
                  .Text("DestinationCharacter", "Edric")
                  .Int("SpellToCast", kChainLightning)
                  .Keyword("SpellTarget", k::kSpellTarget, kAtCharacter)
                  .Text("TargetCharacter", "Edric")
                  .Flag("ManaBoost"));
  // 11: the rune stone taken by Edric's creatures.
  s.push_back(Award(11, 150, "The rune stone is yours.")
                  .Int("DependentArtefact", kRuneStone)
                  .Keyword("ArtefactStatus", k::kArtefactStatus, kPickedUp)
                  .Int("ArtefactNumber", 1)
                  .Text("PossessingArmy", "Edric"));
  // 12-15: Gwyndor's fall, word from the lowlands (flag 44), and Edric on the crag.
  s.push_back(When(ExperienceAt(Award(12, 400, "The moorland is yours."), "Crag Top"), "Gwyndor", kDeadInBattle)
                  .Flag("Centre"));
  s.push_back(When(Said(13, "Herald", kHeroFace,
                        "Word from the lowlands, my lord: every banner on the moor flies blue tonight."),
                   "Gwyndor", kDeadInBattle)
                  .Text("SpeechLocation", "Crag Foot")
                  .Flag("HeraldWait"));
  s.push_back(When(ScriptEventKeys(14, kFlag), "Gwyndor", kDeadInBattle).Int("SetFlag", 44));
  s.push_back(WhenEdricIn(ExperienceOf(Award(15, 150, "You stand on the highest crag."), "Edric"), "Crag Top"));
  // 16-20: Edric's way out once Gwyndor is beaten.
  const int gwyndor = Beaten(s, 16, "Gwyndor");
  WayOutOnceBeaten(s, 19, {gwyndor},
                   "The moorland is yours, my lord. A portal opens beside you: go through it before it closes!");
  // 21-22: Gwyndor's escape at the barrows remembered while he lives; the crags taken without
  // him.
  s.push_back(OpeningAbout(21, 17, "He slipped away from us at the barrows. There is nowhere left for him to go.")
                  .Int("FlagSet", 26));
  s.push_back(DeedWithoutItsWizards(22, {17}, 100, "The high crags are taken."));
  return s;
}

const std::vector<CampaignScript>& MoorlandCampaignScripts() {
  static const std::vector<CampaignScript> scripts = {
      {1, "The castle on the moor", MoorlandCastleScript},
      {2, "The keep of Cadoc", CadocsKeepScript},
      {3, "The shepherd's hut on the great moor", GreatMoorScript},
      {4, "The barrows of the old kings", BarrowsScript},
      {5, "The ford below the northern fells", NorthernFellsScript},
      {6, "The causeway of Sallow Marsh", SallowMarshScript},
      {7, "Gwyndor's last hold on the high crags", HighCragsScript},
  };
  return scripts;
}

std::string CampaignScriptPath(int region) {
  return "realms\\moorland\\moorlandScript" + std::to_string(region) + ".cfg";
}

namespace {

FORGE_STEP(CampaignScripts) {
  for (const CampaignScript& script : MoorlandCampaignScripts())
    ctx.WriteText(
        CampaignScriptPath(script.region),
        ScriptFileText(std::string(script.title) + ": the battle script of region " + std::to_string(script.region),
                       script.events()));
}

}  // namespace

}  // namespace forge
