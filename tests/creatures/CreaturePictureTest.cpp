// The picture a person looks at to judge the creatures on the map: every forged creature type
// placed by InitFromType on a battle map built from the forged realm, drawn by the real map
// view through the creatures' own hooks, lit by the sight of the player's army.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "ForgedMapScene.h"
#include "core/Preferences.h"
#include "creatures/Armies.h"
#include "creatures/CreatureArray.h"
#include "creatures/CreatureCommon.h"
#include "map/MapView.h"
#include "map/MapViewHooks.h"
#include "support/CreatureField.h"
#include "support/DrawnLook.h"
#include "support/MapViewCanvas.h"
#include "support/Png.h"
#include "support/TestSupport.h"

namespace {

using testing_support::kScreenHeight;
using testing_support::kScreenWidth;

using testing_support::StandingLevel;
using testing_support::WriteCrops;

// The scene built, the player's army and a hostile one whose creatures stand in the dark
// beyond.
class CreaturePicture : public creature_test::ForgedMapScene {
 protected:
  // A brownie of the player's army standing in the middle of the map (or, on dry land, the
  // nearest place along the row where no water moves around it from one frame to the next),
  // lit by the sight of the army, whose it is, and the canvas the map view draws it on.
  void StandLit(bool onDryLand = false) {
    constexpr int kType = 1;
    x = g_map.width / 2;
    y = g_map.height / 2;
    while (onDryLand && x < g_map.width && !DryAround(kType, x, y)) ++x;
    ASSERT_LT(x, g_map.width) << "no dry land along the middle row";
    level = StandingLevel(kType, x, y);
    ASSERT_GE(level, 0);
    creature = g_creatureArray.FindFree();
    ASSERT_NE(creature, nullptr);
    creature->SetPosition(x, y, level, kType);
    creature->InitFromType(kType, 1);
    g_lightRamp = 16;
    g_map.ResetLight();
    g_map.RequestFullVisibilityRefresh();
    for (int frame = 0; frame < 16; ++frame) g_map.UpdateVisibility();
    canvas = std::make_unique<testing_support::MapViewCanvas>(kScreenWidth, kScreenHeight, "maps/moorland/terrain.spr");
    ASSERT_TRUE(canvas->ready);
  }
  std::vector<uint16_t> Draw() { return canvas->Draw(0, x, y, level); }
  static bool DryAround(int type, int x, int y) {
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx)
        if (StandingLevel(type, x + dx, y + dy) <= g_map.waterLevel) return false;
    return true;
  }

  int x = 0, y = 0, level = -1;
  CCreature* creature = nullptr;
  std::unique_ptr<testing_support::MapViewCanvas> canvas;
};

TEST_F(CreaturePicture, EveryForgedTypeStandsOnAForgedMapLitByItsSight) {
  // Every type, seven to a row across the screen and four rows down it, around the middle of
  // the map; the last row belongs to the enemy.
  const int cx = g_map.width / 2, cy = g_map.height / 2;
  int placed = 0;
  for (int type = 0; type < kCreatureTypes; ++type) {
    SCOPED_TRACE(type);
    if (IsWizardType(type))
      std::snprintf(g_wizardAnimFileName, sizeof g_wizardAnimFileName, "%s",
                    g_wizardAnimFiles[0][1 + TypeToWizardNumber(type) % 6]);
    const int column = type % 7 - 3, row = type / 7 - 2;
    int x = cx + 2 * column + 3 * row, y = cy - 2 * column + 3 * row;
    int level = StandingLevel(type, x, y);
    for (int tries = 0; level < 0 && tries < 8; ++tries) level = StandingLevel(type, ++x, y);
    ASSERT_GE(level, 0);
    CCreature* creature = g_creatureArray.FindFree();
    ASSERT_NE(creature, nullptr);
    creature->SetPosition(x, y, level, type);
    creature->InitFromType(type, type >= 21 ? 2 : 1);
    creature->SetFacing((3 + type) & 7);
    ++placed;
  }
  EXPECT_EQ(placed, kCreatureTypes);

  // The light: what the player's creatures see is lit, the rest stays dark (the ramp of the
  // forged options).
  g_lightRamp = 16;
  g_map.ResetLight();
  g_map.RequestFullVisibilityRefresh();
  for (int frame = 0; frame < 16; ++frame) g_map.UpdateVisibility();

  testing_support::MapViewCanvas canvas(kScreenWidth, kScreenHeight, "maps/moorland/terrain.spr");
  ASSERT_TRUE(canvas.ready);
  g_prefs.isHighRes = 1;

  std::vector<std::vector<uint16_t>> frames;
  for (int rotation : {0, 2}) {
    const std::vector<uint16_t> pixels = canvas.Draw(rotation, cx - 1, cy - 1, 4, 2);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kScreenWidth) * kScreenHeight);
    const std::string path =
        testing_support::TestOutputDir() + "/creatures-on-map-" + std::to_string(rotation) + ".png";
    EXPECT_TRUE(testing_support::WritePng565(path, kScreenWidth, kScreenHeight, pixels));
    std::printf("creature picture: %s\n", path.c_str());
    frames.push_back(pixels);
  }
  for (const auto& frame : frames) EXPECT_GT(std::set<uint16_t>(frame.begin(), frame.end()).size(), 40u);
  EXPECT_NE(frames[0], frames[1]);

  // The creatures' cells hold them, and each one's body has a frame to draw.
  g_creatureArray.ForEachInUse([](CCreature& creature) {
    EXPECT_EQ(g_map.CellAt(creature.cellX, creature.cellY, creature.level).occupant, creature.index);
    CreatureDrawInfo info;
    EXPECT_TRUE(g_mapViewCreatureHooks->GetDrawInfo(creature.index, 0, info));
    EXPECT_TRUE(static_cast<bool>(info.body.frame)) << creature.typeNumber;
  });
}

// A creature held in stone, frozen in ice or in iron skin wears that colour on its body: the
// colour on top of its colour stack picks the table its body is printed through.
TEST_F(CreaturePicture, ACreatureWearsTheColourOnTopOfItsStack) {
  ASSERT_NO_FATAL_FAILURE(StandLit());

  // How far apart a pixel's channels lie, out of 31 each: 0 for a grey.
  auto spread = [](uint16_t pixel) {
    const int r = pixel >> 11, g = (pixel >> 6) & 31, b = pixel & 31;
    return std::max({r, g, b}) - std::min({r, g, b});
  };
  const std::vector<uint16_t> own = Draw();
  CreatureDrawInfo info;
  ASSERT_TRUE(g_mapViewCreatureHooks->GetDrawInfo(creature->index, 0, info));
  EXPECT_EQ(info.variant, CFX_NORMAL);
  creature->printFX.PushColourFX(CFX_STONE);
  ASSERT_TRUE(g_mapViewCreatureHooks->GetDrawInfo(creature->index, 0, info));
  EXPECT_EQ(info.variant, CFX_STONE);
  const std::vector<uint16_t> stone = Draw();
  ASSERT_EQ(own.size(), stone.size());
  int changed = 0, ownSpread = 0, stoneSpread = 0;
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] == stone[i]) continue;
    ++changed;
    ownSpread += spread(own[i]);
    stoneSpread += spread(stone[i]);
  }
  EXPECT_GT(changed, 50) << "the body kept its own colours";
  EXPECT_LT(stoneSpread, ownSpread) << "stone is greyer than the creature's own colours";
  EXPECT_TRUE(testing_support::WritePng565(testing_support::TestOutputDir() + "/creature-in-stone.png", kScreenWidth,
                                           kScreenHeight, stone));

  // Its colours come back once the hold's colour is taken off.
  creature->printFX.RemoveColourFX(CFX_STONE);
  ASSERT_TRUE(g_mapViewCreatureHooks->GetDrawInfo(creature->index, 0, info));
  EXPECT_EQ(info.variant, CFX_NORMAL);
}

// Iron skin wears its metal as long as it lasts, not for the first frames of its sheen: 300
// frames into an iron skin of 600 the body is printed through the metal table (the same frame
// of its animation without the metal looks otherwise), and once it ran out through its own.
TEST_F(CreaturePicture, IronSkinWearsItsMetalUntilItRunsOut) {
  ASSERT_NO_FATAL_FAILURE(StandLit());

  creature->SetIronSkin(600);
  for (int frame = 0; frame < 300; ++frame) creature->Update();
  CreatureDrawInfo info;
  ASSERT_TRUE(g_mapViewCreatureHooks->GetDrawInfo(creature->index, 0, info));
  EXPECT_EQ(info.variant, CFX_METAL);
  const std::vector<uint16_t> metal = Draw();
  EXPECT_TRUE(testing_support::WritePng565(testing_support::TestOutputDir() + "/creature-in-iron-skin.png",
                                           kScreenWidth, kScreenHeight, metal));
  creature->printFX.RemoveColourFX(CFX_METAL);
  const std::vector<uint16_t> own = Draw();
  creature->printFX.PushColourFX(CFX_METAL);
  ASSERT_EQ(own.size(), metal.size());
  int changed = 0;
  for (size_t i = 0; i < own.size(); ++i) changed += own[i] != metal[i];
  EXPECT_GT(changed, 50) << "the body kept its own colours";

  for (int frame = 300; frame < 600 && creature->ironSkin > 0; ++frame) creature->Update();
  EXPECT_EQ(creature->ironSkin, 0);
  ASSERT_TRUE(g_mapViewCreatureHooks->GetDrawInfo(creature->index, 0, info));
  EXPECT_EQ(info.variant, CFX_NORMAL);
}

// How far apart two 5-6-5 pixels lie, channel by channel (green counted in halves).
int Distance(uint16_t a, uint16_t b) {
  return std::abs((a >> 11) - (b >> 11)) + std::abs(((a >> 5) & 63) - ((b >> 5) & 63)) / 2 +
         std::abs((a & 31) - (b & 31));
}

// An invisible creature is see-through: where its body stands the ground shows through, its
// picture nearer the ground's than the plain creature's is, and the picture differs from the
// same creature seen plainly. Its look is the invisible look's passes alone, drawn in the
// creature's own colours: a plain pass drawn over it would leave it looking as before.
TEST_F(CreaturePicture, AnInvisibleCreatureShowsTheGroundThroughIt) {
  ASSERT_NO_FATAL_FAILURE(StandLit(true));
  for (int frame = 0; frame < 40; ++frame) creature->Update();  // its arrival's sheen is over
  ASSERT_EQ(creature->printFX.GetCurrentEffect(), 0);
  const std::vector<uint16_t> plain = Draw();
  creature->UnmarkCells(x, y, level);
  const std::vector<uint16_t> ground = Draw();
  creature->MarkCells(x, y, level);
  creature->SetInvisibility(600);
  const std::vector<uint16_t> invisible = Draw();
  ASSERT_EQ(plain.size(), ground.size());
  ASSERT_EQ(plain.size(), invisible.size());

  const ScreenPoint centre = g_mapView.MapToScreen(x * 32 + 16, y * 32 + 16, level * 16);
  WriteCrops("invisible-creature-ground-plain-invisible.png", centre.x, centre.y - 16, {{ground, plain, invisible}});
  EXPECT_TRUE(testing_support::WritePng565(testing_support::TestOutputDir() + "/invisible-creature.png", kScreenWidth,
                                           kScreenHeight, invisible));

  int body = 0, seeThrough = 0, unlikePlain = 0, unlikeGround = 0;
  for (size_t i = 0; i < plain.size(); ++i) {
    if (plain[i] == ground[i]) continue;  // not the creature
    ++body;
    seeThrough += Distance(invisible[i], ground[i]) < Distance(plain[i], ground[i]);
    unlikePlain += invisible[i] != plain[i];
    unlikeGround += invisible[i] != ground[i];
  }
  ASSERT_GT(body, 50) << "the creature is not in the picture";
  EXPECT_GT(seeThrough, body * 8 / 10) << seeThrough << " of " << body << " pixels of its body show the ground";
  EXPECT_GT(unlikePlain, body * 8 / 10) << "the invisible creature looks as it did";
  EXPECT_GT(unlikeGround, body / 4) << "nothing is left of it to see";

  // The passes the renderer draws it with: the see-through one alone, and once it wore off its
  // own plain picture again, with no pass left over.
  EXPECT_EQ(testing_support::ReadDrawnLook(creature->index).Text(), "PRT_TRANS25 in CFX_NORMAL");
  creature->SetInvisibility(0);
  EXPECT_EQ(testing_support::ReadDrawnLook(creature->index).Text(), "PRT_NORMAL in CFX_NORMAL");
  EXPECT_EQ(Draw(), plain);
}

// Invisibility is drawn see-through from the frame it is cast to its last 20 frames, in which
// it wears off (the plain body flaring in a pink outline), and the creature is plain after.
// Renewed while it wears off, it is see-through again to its new wearing off: a look read
// from the passes the renderer draws, frame by frame.
TEST_F(CreaturePicture, InvisibilityRenewedAsItWearsOffIsSeeThroughToItsNewEnd) {
  ASSERT_NO_FATAL_FAILURE(StandLit(true));
  for (int frame = 0; frame < 40; ++frame) creature->Update();  // its arrival's sheen is over
  canvas->Attach(0);
  g_mapView.SetCameraCell(x, y, level);
  const std::string seeThrough = "PRT_TRANS25 in CFX_NORMAL", plain = "PRT_NORMAL in CFX_NORMAL";
  auto look = [&] { return testing_support::ReadDrawnLook(creature->index).Text(); };
  ASSERT_EQ(look(), plain);

  constexpr int kLasts = 60, kRenewedAt = 50, kWearsOff = creature_common::kInvisibleFading;
  creature->SetInvisibility(kLasts);
  EXPECT_EQ(look(), seeThrough) << "in the frame it was cast";
  int frame = 0, seen = 0, wearingOff = 0, plainAfter = 0;
  for (; frame < 3 * kLasts; ++frame) {
    if (frame == kRenewedAt) {
      ASSERT_GT(creature->invisible, 0);
      ASSERT_LT(creature->invisible, kWearsOff) << "renewed before it wore off";
      creature->SetInvisibility(kLasts);
      EXPECT_EQ(look(), seeThrough) << "in the frame it was renewed";
    }
    creature->Update();
    const std::string now = look();
    if (creature->invisible >= kWearsOff) {
      ++seen;
      ASSERT_EQ(now, seeThrough) << "frame " << frame << ", " << creature->invisible << " frames left";
    } else if (creature->invisible > 0) {
      ++wearingOff;
      ASSERT_EQ(now.find("PRT_NORMAL"), 0u) << "frame " << frame << ": " << now;
      ASSERT_NE(now, seeThrough) << "frame " << frame;
    } else {
      ++plainAfter;
      ASSERT_EQ(now, plain) << "frame " << frame;
      if (plainAfter > 30) break;
    }
  }
  // Whole for all but its last 20 frames each time (the frame at 20 turns it); worn off from
  // then to the renewal, and over its last 19 frames after it.
  EXPECT_EQ(seen, 2 * (kLasts - kWearsOff));
  EXPECT_EQ(wearingOff, kRenewedAt - (kLasts - kWearsOff) + kWearsOff - 1);
}

// Every print effect of the forged table, each of its steps, on a creature drawn by the real
// renderer: the body is drawn with the layers the step names and no others, in the colour the
// effect wears, and a step that looks other than the plain creature (another print type, a
// further pass, a light or a colour) shows in the picture. One row of the sheet an effect.
TEST_F(CreaturePicture, EachPrintEffectIsDrawnWithTheLayersItNames) {
  ASSERT_NO_FATAL_FAILURE(StandLit(true));
  for (int frame = 0; frame < 40; ++frame) creature->Update();  // its arrival's sheen is over
  ASSERT_EQ(creature->printFX.GetCurrentEffect(), 0);
  const std::vector<uint16_t> plain = Draw();
  const CPrintFXPlayer own = creature->printFX;
  std::vector<std::vector<std::vector<uint16_t>>> rows;
  for (int effect = 0; effect < g_printFXCount; ++effect) {
    const PrintFXRecord& record = g_printFX[effect];
    rows.emplace_back();
    for (int step = 0; step < record.stepCount; ++step) {
      SCOPED_TRACE("print effect " + std::to_string(effect) + ", step " + std::to_string(step));
      creature->printFX = own;
      creature->printFX.PushEffect(effect);
      creature->printFX.step = step;
      const std::vector<uint16_t> picture = Draw();
      rows.back().push_back(picture);
      testing_support::DrawnLook named;
      for (int type : {record.printType1[step], record.printType2[step], record.printType3[step]})
        if (IsPassPrintType(type)) named.passes.push_back(type);
      named.colour = record.colourFX;
      const testing_support::DrawnLook drawn = testing_support::ReadDrawnLook(creature->index);
      EXPECT_EQ(drawn.Text(), named.Text());
      // Its shadow is the one the step names, under its feet, or none.
      const int shadow = record.shadowPrintType[step];
      EXPECT_EQ(drawn.shadow, IsPassPrintType(shadow) ? shadow : PRT_NONE);
      EXPECT_EQ(drawn.shadowDrop, 0);
      const bool looksPlain = named.passes == std::vector<int>{PRT_NORMAL} && record.lightAdjuster[step] == 0 &&
                              record.colourFX == CFX_NORMAL;
      EXPECT_EQ(picture == plain, looksPlain)
          << (looksPlain ? "a plain step drawn otherwise" : "its look does not show");
    }
  }
  creature->printFX = own;
  const ScreenPoint centre = g_mapView.MapToScreen(x * 32 + 16, y * 32 + 16, level * 16);
  WriteCrops("print-effects-by-step.png", centre.x, centre.y - 16, rows, 2);
}

// A creature casts its body's picture as a shadow on the ground straight below it: under its
// feet while it stands, on the ground beneath while it is lifted above it (as a flyer is), and
// none while the step of its look casts none (invisible, fading, vanishing in a teleport). A
// map unit of height is a pixel on the screen in every rotation, so the shadow lies as many
// pixels below the body as the creature stands above the ground.
TEST_F(CreaturePicture, ACreatureCastsItsShadowOnTheGroundBelowIt) {
  ASSERT_NO_FATAL_FAILURE(StandLit(true));
  for (int frame = 0; frame < 40; ++frame) creature->Update();  // its arrival's sheen is over
  ASSERT_EQ(creature->printFX.GetCurrentEffect(), 0);
  const int groundZ = creature->unitZ;
  const CPrintFXPlayer own = creature->printFX;
  constexpr int kStone = 4, kVanishing = 9, kArriving = 10;
  struct Case {
    const char* what;
    int lift;    // levels above the ground
    int effect;  // the print effect it shows, -1 its own plain look
    int shadow;
  };
  const Case cases[] = {
      {"standing", 0, -1, PRT_SHADOW},
      {"a level above the ground", 1, -1, PRT_SHADOW},
      {"high above the ground", 3, -1, PRT_SHADOW},
      {"held in stone", 0, kStone, PRT_SHADOW},
      {"arriving from a teleport, aloft", 2, kArriving, PRT_SHADOW},
      {"invisible", 0, creature_common::kInvisibleEffect, PRT_NONE},
      {"invisible, aloft", 2, creature_common::kInvisibleEffect, PRT_NONE},
      {"fading away", 0, creature_common::kFadingEffect, PRT_NONE},
      {"vanishing in a teleport, aloft", 3, kVanishing, PRT_NONE},
  };
  std::vector<std::vector<std::vector<uint16_t>>> rows(1);
  ScreenPoint feet{};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    creature->Relocate(x, y, level + c.lift);
    ASSERT_EQ(creature->level, level + c.lift);
    creature->printFX = own;
    if (c.effect >= 0) creature->printFX.PushEffect(c.effect);
    const int drop = c.shadow == PRT_NONE ? 0 : creature->unitZ - groundZ;
    for (int rotation = 0; rotation < 4; ++rotation) {
      SCOPED_TRACE("rotation " + std::to_string(rotation));
      canvas->Attach(rotation);
      g_mapView.SetCameraCell(x, y, creature->level);
      const testing_support::DrawnLook look = testing_support::ReadDrawnLook(creature->index);
      ASSERT_FALSE(look.passes.empty()) << "the creature is not drawn";
      EXPECT_EQ(look.shadow, c.shadow);
      EXPECT_EQ(look.shadowDrop, drop);
    }
    // The camera follows it up: its feet stay in one place on the screen, the ground drops.
    rows.back().push_back(canvas->Draw(0, x, y, creature->level));
    feet = g_mapView.MapToScreen(x * 32 + 16, y * 32 + 16, creature->unitZ);
  }
  creature->printFX = own;
  creature->Relocate(x, y, level);
  WriteCrops("creature-shadows.png", feet.x, feet.y + 16, rows, 3);
}

// An illusion shows its owner its own look once its arrival's look ends, and only its owner:
// to another army it looks like the creature it copies. Struck down, it fades through the
// fading look and is gone.
TEST_F(CreaturePicture, AnIllusionShowsItsOwnerItsLookAndFadesWhenStruckDown) {
  ASSERT_NO_FATAL_FAILURE(StandLit(true));
  CCreature* foreign = g_creatureArray.FindFree();
  ASSERT_NE(foreign, nullptr);
  const int fx = x + 1;
  foreign->SetPosition(fx, y, StandingLevel(1, fx, y), 1);
  foreign->InitFromType(1, 2);
  for (CCreature* c : {creature, foreign}) c->SetIllusion(1);
  canvas->Attach(0);
  g_mapView.SetCameraCell(x, y, level);
  for (int frame = 0; frame < 40; ++frame) {
    creature->Update();
    foreign->Update();
  }
  const std::string owners = testing_support::ReadDrawnLook(creature->index).Text();
  EXPECT_EQ(creature->printFX.GetCurrentEffect(), 7);
  EXPECT_EQ(owners.find("PRT_NORMAL + PRT_SHIMMER_"), 0u) << owners;
  EXPECT_EQ(testing_support::ReadDrawnLook(foreign->index).Text(), "PRT_NORMAL in CFX_NORMAL");
  const std::vector<uint16_t> seenByOwner = Draw();

  creature->TakeDamage(creature->health, 2, -1, -1);
  std::vector<std::string> fading;
  std::vector<std::vector<uint16_t>> pictures{seenByOwner};
  for (int frame = 0; frame < 100 && creature->inUse; ++frame) {
    const std::string now = testing_support::ReadDrawnLook(creature->index).Text();
    if (fading.empty() || fading.back() != now) {
      fading.push_back(now);
      pictures.push_back(Draw());
    }
    creature->Update();
  }
  EXPECT_FALSE(creature->inUse) << "the illusion never vanished";
  EXPECT_EQ(fading, (std::vector<std::string>{"PRT_TRANS75 in CFX_NORMAL", "PRT_TRANS50 in CFX_NORMAL",
                                              "PRT_TRANS25 in CFX_NORMAL"}));
  const ScreenPoint centre = g_mapView.MapToScreen(x * 32 + 16, y * 32 + 16, level * 16);
  WriteCrops("illusion-own-look-and-fading.png", centre.x, centre.y - 16, {pictures});
}

}  // namespace
