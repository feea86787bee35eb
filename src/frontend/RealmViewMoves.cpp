// The campaign on the realm view: which regions the player sees, the wizards' walks from
// region to region, the battles their meetings start and what a battle's end changes.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "battle/Battle.h"
#include "core/GameSettings.h"
#include "core/Options.h"
#include "core/Random.h"
#include "creatures/WizardTable.h"
#include "frontend/CurrentRealm.h"
#include "frontend/FrontEndBattle.h"
#include "frontend/FrontEndWizards.h"
#include "frontend/RealmView.h"
#include "graphics/Display.h"
#include "graphics/Font.h"
#include "map/Map.h"
#include "ui/ControlArt.h"
#include "ui/SharedArt.h"

namespace {

// Both are added to the wizard's icon to pick a sequence of its flag animation; StartFlag ignores
// a sequence the animation does not have.
constexpr int kStandingMarker = 40;  // a wizard standing in a region it owns: icon + 40
constexpr int kVisitingMarker = 50;  // walking, or standing in another's region: icon + 50
// Each frame a walking marker moves this many points along its path.
constexpr int kStepsPerFrame = 4;
// Pixel size of a message panel; the margin is the gap between the realm-won panel and the
// screen's bottom edge.
constexpr int kMessageWidth = 420, kMessageHeight = 60, kMessageMargin = 12;

// Regions are numbered from 1 and must fit both the realm's own count and the fixed arrays sized
// by kRealmRegions, so region 0 or a negative id is always rejected.
bool IsRegion(int region, int count) { return region >= 1 && region <= count && region <= kRealmRegions; }

// A centred message panel: one line in the heading font on a dark plate.
class CRealmMessagePanel : public CSlidePanel {
 public:
  // Text longer than 255 characters is cut to its first 255.
  CRealmMessagePanel(int x, int y, const std::string& text)
      : CSlidePanel(x, y, kMessageWidth, kMessageHeight), text_(text.substr(0, 255)) {}
  void Draw() override {
    // Without a back buffer the panel draws nothing at all.
    if (!g_backBuffer.IsCreated()) return;
    const platform::Rect box{x, y, x + width, y + height};
    g_backBuffer.FillRect(&box, 0x1082);
    SurfacePrinting printing(&g_backBuffer);
    // The text is printed only when the surface could be opened for printing, inset 8 points from
    // each edge of the plate.
    if (printing)
      g_headingFont.PrintText(text_.c_str(), TextRect{box.left + 8, box.top + 8, box.right - 8, box.bottom - 8}, 250,
                              220, 140, 1);
  }

 private:
  std::string text_;
};

}  // namespace

// Converts the 1-based region ids to the 0-based adjacency matrix, reading only the from-to
// direction; an id out of range gives false instead of indexing outside the matrix.
bool CRealmView::Adjacent(int from, int to) const {
  return IsRegion(from, regionCount) && IsRegion(to, regionCount) && adjacency[from - 1][to - 1];
}

// An active wizard sees the regions it owns, the region it stands in and that region's neighbours.
// Any other wizard sees only regions next to one it owns.
bool CRealmView::IsRegionVisible(int region, int wizard) const {
  if (!IsRegion(region, regionCount)) return false;
  if (realmState.IsActiveWizard(wizard)) {
    if (realmState.OwnerOf(region) == wizard) return true;
    const CRealmMovement& m = realmState.movement[wizard];
    // StartWizardMove sets locations to the target as soon as a walk starts, so while countdown is
    // running the region the wizard left stands in for its position.
    const int from = m.countdown == 0 ? realmState.locations[wizard] : m.oldRegion;
    return region == from || Adjacent(from, region);
  }
  for (int owned = 1; owned <= regionCount; ++owned)
    if (realmState.OwnerOf(owned) == wizard && Adjacent(owned, region)) return true;
  return false;
}

void CRealmView::StartFlag(CAnimPlayer& player, int sequence) {
  if (flagsAnimation.HasSequence(sequence)) player.Start(sequence, 0);
}

// Advances every active wizard by one frame. A walking wizard counts down its path and, on
// arrival, may start a battle and takes its flag marker. A standing wizard away from its
// destination starts its next step. For a path of length 10 the countdown goes 10, 6, 2, then -2,
// so the wizard arrives on the third frame.
void CRealmView::TickWizards() {
  CRealmState& s = realmState;
  for (int i = 0; i < s.wizardCount && i < kRealmWizards; ++i) {
    if (!s.active[i]) continue;
    CRealmMovement& m = s.movement[i];
    const int here = s.locations[i];
    if (m.countdown != 0) {
      m.countdown -= kStepsPerFrame;
      if (m.countdown > 0) continue;
      m.countdown = 0;
      // The arriving wizard attacks any active wizard already standing in the region; with several
      // such wizards the last one in table order is the defender.
      for (int j = 0; j < s.wizardCount && j < kRealmWizards; ++j)
        if (j != i && s.active[j] && s.movement[j].countdown == 0 && s.locations[j] == here) {
          battlePending = 1;
          attacker = i;
          defender = j;
          battleRegion = here;
        }
      if (s.OwnerOf(here) == i) {
        StartFlag(wizardFlags[i], s.icons[i] + kStandingMarker);
      } else {
        StartFlag(wizardFlags[i], s.icons[i] + kVisitingMarker);
        // A visitor takes one of the region's start slots as its marker position; StartWizardMove
        // releases it again when the wizard leaves a region it does not own.
        const RealmPoint slot = IsRegion(here, regionCount) ? flagPaths[here - 1].TakeStartSlot() : RealmPoint{};
        m.x = slot.x;
        m.y = slot.y;
      }
    } else if (s.destinations[i] == here) {
      // Only the player's wizard, standing at its destination in the realm's last region, ends the
      // realm.
      if (i == s.playerWizard && here == s.lastRegion) endOfRealm = 1;
    } else {
      // A neighbouring destination is walked to directly; otherwise FindNextStep picks the step,
      // and its -1 for no route leaves the wizard standing.
      const int next = Adjacent(here, s.destinations[i]) ? s.destinations[i] : FindNextStep(here, s.destinations[i]);
      if (next > 0) StartWizardMove(i, next);
    }
  }
}

// Breadth-first search outward from the destination, returning the first region found that
// neighbours `from`, which is the next step on a shortest route. Regions holding wizards are not
// searched through, although `from` itself may hold any. Example: with 1-2 and 2-3 adjacent, from
// 1 to 3 queues 3, then 2, and returns 2 when 1 turns up among the neighbours of 2.
int CRealmView::FindNextStep(int from, int to) const {
  if (!IsRegion(to, regionCount)) return -1;
  int queue[kRealmRegions];
  int queued = 0;
  queue[queued++] = to;
  for (int at = 0; at < queued; ++at) {
    const int current = queue[at];
    for (int j = 1; j <= regionCount; ++j) {
      if (!adjacency[current - 1][j - 1]) continue;
      if (j == from) return current;
      // The linear search over the queue keeps any region from being queued twice.
      if (realmState.CountWizardsInRegion(j) > 0 || std::find(queue, queue + queued, j) != queue + queued) continue;
      if (queued < kRealmRegions) queue[queued++] = j;
    }
    if (queued == kRealmRegions) break;
  }
  return -1;
}

void CRealmView::StartWizardMove(int w, int r) {
  CRealmState& s = realmState;
  if (!s.IsWizard(w)) return;
  CRealmMovement& m = s.movement[w];
  const int here = s.locations[w];
  // A wizard already walking, a target that is its own region or not a neighbour, and a region
  // already holding four wizards are all refused without any change.
  if (m.countdown != 0 || r == here || !Adjacent(here, r) || s.CountWizardsInRegion(r) >= 4) return;
  if (s.OwnerOf(here) != w) flagPaths[here - 1].ReleaseStartSlot(m.x, m.y);
  const CFixPoints& paths = flagPaths[here - 1];
  m.pathSlot = -1;
  for (int p = 0; p < paths.PathCount(); ++p) {
    const RealmPoint end = paths.GetPathEnd(p);
    // The walk follows the first flag path of the current region whose end point lies inside the
    // target region.
    if (RegionAt(end.x, end.y) == r) {
      m.pathSlot = p;
      break;
    }
  }
  // Without a path to walk the wizard arrives with the next frame.
  m.countdown = m.pathSlot >= 0 ? std::max(1, paths.GetPathLength(m.pathSlot)) : 1;
  // The move is booked at once: locations holds the target for the whole walk, and oldRegion
  // remembers the start for visibility and for a retreat after a lost battle.
  m.oldRegion = here;
  s.locations[w] = r;
  StartFlag(wizardFlags[w], s.icons[w] + kVisitingMarker);
  const int player = s.playerWizard;
  // The IsWizard test keeps an invalid player index out of locations; -1 never equals a region id.
  // The player is warned only when another wizard walks into the player's region.
  if (r == (s.IsWizard(player) ? s.locations[player] : -1) && w != player && s.IsActiveWizard(player))
    AddInvasionMessage(w);
}

// Appends the wizard's name to text 0 and centres the panel; on a 1024x768 screen it sits at x
// 302, y 354.
void CRealmView::AddInvasionMessage(int wizard) {
  const std::string text = std::string(texts.Get(0)) + realmState.wizardNames[wizard];
  messagePanels.Add(std::make_unique<CRealmMessagePanel>((ScreenWidth() - kMessageWidth) / 2,
                                                         (ScreenHeight() - kMessageHeight) / 2, text));
}

// Text 1 stays on screen for good; on a 1024x768 screen the panel's top is at 768 - 60 - 12 = 696.
void CRealmView::AddRealmWonMessage() {
  // Over the sea below the island, where it hides no region's flag.
  auto panel = std::make_unique<CRealmMessagePanel>((ScreenWidth() - kMessageWidth) / 2,
                                                    ScreenHeight() - kMessageHeight - kMessageMargin, texts.Get(1));
  panel->dwell = CSlidePanel::kDwellForever;
  messagePanels.Add(std::move(panel));
}

// Clicking the region the player stands in, when its owner is an active wizard standing there too,
// starts that battle at once with the player attacking. Otherwise the region becomes the player's
// destination, which TickWizards then walks toward, unless it already holds four or more wizards,
// the same limit StartWizardMove keeps.
void CRealmView::ChooseRegion(int r) {
  CRealmState& s = realmState;
  const int player = s.playerWizard;
  if (!s.IsWizard(player)) return;
  const int owner = s.OwnerOf(r);
  if (r == s.locations[player] && owner != player && s.IsActiveWizard(owner) && s.locations[owner] == r) {
    state = kEnterChosenBattle;
    battlePending = 1;
    attacker = player;
    defender = owner;
    battleRegion = r;
    return;
  }
  if (s.CountWizardsInRegion(r) > 3) {
    PlaySound(kRealmRefusedSound);
    return;
  }
  s.destinations[player] = r;
}

// Without a loaded map, a new battle is set up in battleRegion and its screen pushed; with one,
// the existing battle screen is pushed again.
void CRealmView::EnterBattle() {
  if (!g_map.HasCells()) {
    const char* realm = realmState.currentRealmName;
    char path[512];
    std::snprintf(path, sizeof path, "Interface\\RealmViewer\\%ix%i\\%s_Region_%02i.BMP", ScreenWidth(), ScreenHeight(),
                  realm, battleRegion);
    // The generic picture is tried only when a back buffer exists and the picture for the current
    // resolution failed to load.
    if (g_backBuffer.IsCreated() && !g_backBuffer.LoadBitmap(path)) {
      std::snprintf(path, sizeof path, "Interface\\RealmViewer\\Generic\\%s_Region_%02i.BMP", realm, battleRegion);
      g_backBuffer.LoadBitmap(path);
    }
    SetCurrentRealm(realm);
    BattleSetupRecord setup;
    setup.region = battleRegion;
    // The mask keeps the map seed non-negative, and the battle seed lies between 0 and 9998.
    setup.mapSeed = static_cast<int32_t>(g_random.Next() & 0x7fffffffu);
    setup.battleSeed = static_cast<int32_t>((g_random.Next() & 0x7fffffffu) % 9999u);
    // The armies are the wizards grouped in the region plus one.
    setup.armies = FrontEndWizards().CountInGroup(battleRegion) + 1;
    setup.players = 1;
    setup.localArmy = 0;
    g_lastBattleSetup = setup;
    if (CScreen* battle = FrontEndBattle().LoadBattle(setup)) PushScreen(battle);
    return;
  }
  if (g_battle) PushScreen(g_battle);
}

// Any result other than 1 sends the player back to the region it came from, with its destination
// reset too so TickWizards does not walk it forward again. On a 1, every other active wizard
// standing in the player's region drops out, and all its regions pass to the player, who learns of
// their neighbours.
void CRealmView::ApplyBattleResult() {
  CRealmState& s = realmState;
  const int player = s.playerWizard;
  if (!s.IsWizard(player)) return;
  if (battleResult != 1) {
    s.destinations[player] = s.movement[player].oldRegion;
    StartWizardMove(player, s.movement[player].oldRegion);
    return;
  }
  const int here = s.locations[player];
  for (int b = 0; b < s.wizardCount && b < kRealmWizards; ++b) {
    if (b == player || !s.active[b] || s.movement[b].countdown != 0 || s.locations[b] != here) continue;
    s.active[b] = 0;
    // All kRealmRegions owner entries are checked, not only the realm's regionCount regions.
    for (int g = 1; g <= kRealmRegions; ++g) {
      if (s.regionOwners[g - 1] != b) continue;
      s.regionOwners[g - 1] = player;
      StartFlag(regionFlags[g - 1], s.flags[player]);
      for (int k = 1; k <= regionCount; ++k)
        if (k != g && Adjacent(g, k)) RecordKnowledge(k);
    }
  }
  StartFlag(wizardFlags[player], s.icons[player] + kStandingMarker);
}

// Notes the region as seen in the player's wizard record under the current realm; nothing is noted
// when there is no record or its text block is not the expected size.
void CRealmView::RecordKnowledge(int section) const {
  CWizard* wizard = g_wizardTable.At(FindPlayerWizardIndex());
  if (!wizard || wizard->textBlock.size() != static_cast<size_t>(kWizardTextBlockBytes)) return;
  wizard->NoteSeen(RealmIndex(realmState.currentRealmName), section);
}
