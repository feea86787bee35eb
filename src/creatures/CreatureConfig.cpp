// ReadCreatureConfig: the reader of cfg\creature.cfg and cfg\hth.cfg.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <utility>

#include "core/ErrorBox.h"
#include "creatures/CreatureType.h"
#include "creatures/GameDataText.h"
#include "creatures/SpellDefinition.h"
#include "platform/Files.h"
#include "platform/Numbers.h"
#include "platform/Profile.h"
#include "platform/Text.h"
#include "sound/SoundCues.h"

namespace {

// Upper bound for ReadInt that puts no cap on a value; Acceleration and SwimmingAbility use it.
constexpr int kNoLimit = INT_MAX;
constexpr const char* kCreatureFile = "cfg\\creature.cfg";
constexpr const char* kHthFile = "cfg\\hth.cfg";
// Copied into BloodColour before any key is read, so a type with no BloodColour key, or a list
// shorter than four, keeps these values in the entries it does not give.
constexpr int32_t kDefaultBlood[4] = {255, 0, 0, 64};
// Eye and marker offsets are added to map and screen positions: a few tiles either way is
// more than any figure needs, and keeps every such sum far inside the int range.
constexpr int kOffsetLimit = 1024;
// Flying heights are levels above the ground, added to a level; no map is this tall.
constexpr int kLevelLimit = 1000;
// Distances, delays and experience thresholds are counts that later sums start from.
constexpr int kCountLimit = 1000000;
// The blood's red, green and blue, and the spread drawn around them, are colour levels.
constexpr int kColourLevels = 255;

// Keeps the largest value seen over all types; ReadCreatureConfig resets g_typeMaxima first, so
// the maxima come only from the current load.
void Raise(int32_t& maximum, int value) { maximum = std::max(maximum, value); }

// One rating matrix of cfg\hth.cfg: its section, its field and its range.
struct MatrixSection {
  const char* section;
  // Pointer to a member array of kCreatureTypes ratings; ReadMatrices applies it to type_ to get
  // that type's row.
  int32_t (CCreatureType::*field)[kCreatureTypes];
  int lo, hi;
};
constexpr MatrixSection kMatrices[8] = {
    {"HTH_Matrix", &CCreatureType::HTH_Matrix, 0, 1000},
    {"Stun_Matrix", &CCreatureType::Stun_Matrix, 0, 1000},
    {"LRC_Matrix", &CCreatureType::LRC_Matrix, 0, 2500},
    {"Taunt_Matrix", &CCreatureType::Taunt_Matrix, 0, 1000},
    {"Assist_Matrix", &CCreatureType::Assist_Matrix, 0, 1000},
    {"FearHate_Matrix", &CCreatureType::FearHate_Matrix, -1000, 1000},
    {"Evasion_Matrix", &CCreatureType::Evasion_Matrix, -1000, 1000},
    {"ResponsetoLRC_Matrix", &CCreatureType::ResponsetoLRC_Matrix, -1000, 1000},
};

// Fills one table entry from the CREATURE_n section of creature.cfg and from its row in each
// hth.cfg matrix. It expects the entry to have just been reset, since keys that are absent leave
// fields untouched.
class TypeReader : public game_data::SectionReader {
 public:
  // hthPath is kept by reference, so the caller's string must outlive the reader; the temporary at
  // the call site in ReadCreatureConfig does.
  TypeReader(const std::string& creaturePath, const std::string& hthPath, int number, CCreatureType& type)
      : SectionReader(creaturePath, "CREATURE_" + std::to_string(number)),
        hthPath_(hthPath),
        number_(number),
        type_(type) {}

  // The order matters. The blood default comes before ReadLater so that the file can override it,
  // and the centre values follow ReadStats because they come from its results. For example,
  // TileHeight 3 gives a centreHeight of 24, and TileSizeXY 2 gives a centreOffset of 32.
  void Read() {
    type_.typeNumber = number_;
    type_.alignment = g_spellDefs[number_].Alignment;
    std::copy(std::begin(kDefaultBlood), std::end(kDefaultBlood), type_.BloodColour);
    ReadStats();
    type_.centreOffset = type_.TileSizeXY == 1 ? 16 : 32;
    type_.centreHeight = type_.TileHeight * 8;
    type_.rangedAttackSpell = RangedAttackSpellOfType(number_);
    ReadMatrices();
    ReadLooks();
    ReadWords();
    ReadLater();
  }

 private:
  // A list fills the values it gives, at most count of them, in order, each held within lo..hi.
  template <typename Store>
  void ReadList(const char* key, std::string_view separators, int count, int lo, int hi, Store store) {
    // A missing key leaves the field at its reset value.
    if (!Has(key)) return;
    const std::vector<int> values = game_data::IntList(Value(), separators, lo, hi);
    // Values past count are dropped, and a short list leaves the remaining entries as they were.
    for (int i = 0; i < count && i < static_cast<int>(values.size()); ++i) store(i, values[static_cast<size_t>(i)]);
  }

  void ReadStats() {
    ReadInt("TileHeight", type_.TileHeight, 1, 5);
    // Not range-checked but collapsed: any number below 2, zero and negatives included, gives 1,
    // and anything else gives 2.
    if (Has("TileSizeXY")) type_.TileSizeXY = platform::TextToInt(Value()) < 2 ? 1 : 2;
    ReadInt("Acceleration", type_.Acceleration, 0, kNoLimit);
    ReadInt("Intelligence", type_.Intelligence, 1, 100);
    ReadFlag("IsUndead", type_.IsUndead);
    ReadFlag("IsPhysical", type_.IsPhysical);
    ReadInt("Health", type_.Health, 1, 500);
    ReadInt("Stamina", type_.Stamina, 1, 100);
    ReadInt("Defense", type_.Defense, 1, 100);
    ReadInt("MagicResist", type_.MagicResist, 1, 100);
    ReadInt("ImmuneSystem", type_.ImmuneSystem, 1, 100);
    ReadInt("FireRate", type_.FireRate, 0, 1000);
    ReadInt("FireRange", type_.FireRange, 0, 2000);
    ReadInt("ViewRange", type_.ViewRange, 0, 100);
    ReadFlag("CanFly", type_.CanFly);
    ReadInt("FlyingHeight", type_.FlyingHeight, 0, kLevelLimit);
    ReadInt("SwimmingAbility", type_.SwimmingAbility, INT_MIN, kNoLimit);
    Raise(g_typeMaxima.Health, type_.Health);
    Raise(g_typeMaxima.MagicResist, type_.MagicResist);
    Raise(g_typeMaxima.Intelligence, type_.Intelligence);
    Raise(g_typeMaxima.FireRange, type_.FireRange);
    Raise(g_typeMaxima.ViewRange, type_.ViewRange);
  }

  void ReadMatrices() {
    char key[16];
    // Type 7 reads the key "Creat_07"; %02d pads single digits so the key matches the file's
    // two-digit names.
    std::snprintf(key, sizeof key, "Creat_%02d", number_);
    for (const MatrixSection& matrix : kMatrices) {
      const std::string value = game_data::ReadKey(hthPath_, matrix.section, key);
      const std::vector<int> values = game_data::IntList(value, ", \t", matrix.lo, matrix.hi);
      int32_t* row = type_.*matrix.field;
      // Only as many entries as the list gives are written, so a short or missing row keeps its
      // reset ratings.
      for (size_t i = 0; i < values.size() && i < kCreatureTypes; ++i) row[i] = values[i];
    }
    for (int t = 0; t < kCreatureTypes; ++t) {
      Raise(g_typeMaxima.hth, type_.HTH_Matrix[t]);
      // Types 8 and 20 are the ones whose missile hit immobilises rather than damages in
      // ResolveMissileHit, so their LRC ratings stay out of the LRC maximum.
      if (number_ != 8 && number_ != 20) Raise(g_typeMaxima.lrc, type_.LRC_Matrix[t]);
    }
  }

  void ReadLooks() {
    const std::pair<const char*, int32_t(*)[2]> markers[3] = {
        {"MarkerHoriz", type_.MarkerHoriz}, {"MarkerVert", type_.MarkerVert}, {"MarkerDiag", type_.MarkerDiag}};
    for (const auto& marker : markers) {
      int32_t(*set)[2] = marker.second;
      // Eight values fill four x,y pairs; for example, value 5 goes to set[2][1].
      ReadList(marker.first, ",", 8, -kOffsetLimit, kOffsetLimit, [set](int i, int v) { set[i / 2][i % 2] = v; });
    }
    // Twenty-four values fill eight rows of three; for example, value 7 goes to LRCOffsets[2][1].
    ReadList("LRCOffsets", ",", 24, -kOffsetLimit, kOffsetLimit,
             [this](int i, int v) { type_.LRCOffsets[i / 3][i % 3] = v; });
  }

  void ReadWords() {
    if (Has("ArtifactUse")) {
      for (const std::string& word : game_data::WordList(Value())) {
        // NONE clears the low four bits of whatever the earlier words set, and later words still
        // add their bits. An unknown word adds 0.
        if (platform::EqualNoCase(word, "NONE"))
          type_.artifactUse &= 0xF0;
        else
          type_.artifactUse |= ArtifactBit(word);
      }
    }
    if (Has("AI_CreatureCategory")) {
      // Reset only when the key is present. The words combine, and any other word is ignored.
      type_.aiCategory = 0;
      for (const std::string& word : game_data::WordList(Value())) {
        if (platform::EqualNoCase(word, "SCOUT")) type_.aiCategory |= ai_category::kScout;
        if (platform::EqualNoCase(word, "ATTACKER")) type_.aiCategory |= ai_category::kAttacker;
        if (platform::EqualNoCase(word, "DEFENDER")) type_.aiCategory |= ai_category::kDefender;
      }
    }
  }
  static uint8_t ArtifactBit(const std::string& word) {
    if (platform::EqualNoCase(word, "COLLECT")) return artifact_use::kCollect;
    if (platform::EqualNoCase(word, "EAT")) return artifact_use::kEat;
    if (platform::EqualNoCase(word, "PICKUP")) return artifact_use::kPickUp;
    if (platform::EqualNoCase(word, "OPENCHEST")) return artifact_use::kOpenChest;
    return 0;
  }

  void ReadLater() {
    ReadInt("WanderDist", type_.WanderDist, 0, kCountLimit);
    ReadInt("WanderDelay", type_.WanderDelay, 0, kCountLimit);
    ReadInt("LordExperienceLevel", type_.LordExperienceLevel, 0, kCountLimit);
    ReadInt("KingExperienceLevel", type_.KingExperienceLevel, 0, kCountLimit);
    ReadList("BloodColour", ",", 4, 0, kColourLevels, [this](int i, int v) { type_.BloodColour[i] = v; });
    ReadInt("BurnTime", type_.BurnTime, 0, 1000);
    ReadInt("BurnDamage", type_.BurnDamage, 0, 1000);
    ReadInt("Weight", type_.Weight, 0, 1000);
    ReadInt("GroundSpeed", type_.GroundSpeed, 0, 1000);
    ReadInt("FlyingSpeed", type_.FlyingSpeed, 0, 1000);
    ReadInt("Bravery", type_.Bravery, 0, 1000);
    Raise(g_typeMaxima.Weight, type_.Weight);
    Raise(g_typeMaxima.GroundSpeed, type_.GroundSpeed);
    Raise(g_typeMaxima.FlyingSpeed, type_.FlyingSpeed);
    Raise(g_typeMaxima.Bravery, type_.Bravery);
  }

  const std::string& hthPath_;
  int number_;
  CCreatureType& type_;
};

}  // namespace

// The table must hold kCreatureTypes entries. Every entry and the maxima are reset before the
// files are checked, so a return of 0 leaves the defaults in place; 1 means every type was read.
int ReadCreatureConfig(const char* creatureFile, const char* hthFile, CCreatureType* table) {
  for (int n = 0; n < kCreatureTypes; ++n) table[n] = CCreatureType{};
  g_typeMaxima = CTypeMaxima{};
  const std::string creaturePath = game_data::PathOf(creatureFile);
  const std::string hthPath = game_data::PathOf(hthFile);
  if (!platform::FileExists(creaturePath) || !platform::FileExists(hthPath)) return 0;
  // Held for the whole loop, so the batch covers every key read for every type.
  const platform::ProfileReadBatch reads;  // thousands of keys, one look at each file
  for (int n = 0; n < kCreatureTypes; ++n) TypeReader(creaturePath, hthPath, n, table[n]).Read();
  return 1;
}

void LoadCreatureTypes() {
  if (!ReadCreatureConfig(kCreatureFile, kHthFile, g_creatureTypes)) {
    // Names creature.cfg when it is missing, whether or not hth.cfg is, and otherwise names
    // hth.cfg.
    ShowFileLoadError(platform::FileExists(game_data::PathOf(kCreatureFile)) ? kHthFile : kCreatureFile);
    return;
  }
  // Footsteps are as loud as the types are heavy, from the lightest to the heaviest.
  static_assert(kCreatureTypes == kCreatureTypeCount);
  // Weights in type order; the static_assert keeps this array's size equal to the table's.
  int32_t weights[kCreatureTypeCount];
  for (int n = 0; n < kCreatureTypes; ++n) weights[n] = g_creatureTypes[n].Weight;
  g_soundCues.ScanCreatureTypes(weights);
}
