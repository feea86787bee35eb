// The radio buttons of the menus that stand on parchment plates: the dot inside its plate's
// rim, and clear of its caption.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrontEndTestSupport.h"
#include "forge/CampaignMenus.h"
#include "forge/LobbyLayouts.h"
#include "forge/MultiplayerSetupLayouts.h"
#include "forge/SetupScreenLayouts.h"
#include "frontend/BattleOptions.h"
#include "frontend/LobbyChat.h"
#include "frontend/MultiplayerSession.h"
#include "frontend/RegionEntry.h"
#include "graphics/Font.h"
#include "graphics/PixelFormat.h"
#include "ui/ControlArt.h"

using namespace frontend_test;

namespace {

class RadioPlates : public FrontEnd {
 protected:
  // Parchment: light in red and green, where the screens' glass, the plates' rims, the dots
  // and the ink are dark.
  bool OnParchment(int x, int y) const {
    const uint16_t pixel = pixels_[static_cast<size_t>(y) * g_backBuffer.width + x];
    const int red = ((pixel >> (g_is555 ? 10 : 11)) & 31) * 8;
    const int green = g_is555 ? ((pixel >> 5) & 31) * 8 : ((pixel >> 5) & 63) * 4;
    return red >= 170 && green >= 160;
  }
  std::vector<uint16_t> pixels_;
};

TEST_F(RadioPlates, EachDotStandsInsideItsPlateAndApartFromItsCaption) {
  struct Screen {
    const char* name;
    CScreen* screen;
    forge::ScreenLayout layout;
  };
  const Screen screens[] = {{"lobby chat", g_lobbyChat, forge::LobbyChatLayout()},
                            {"join a network battle", g_joinMultiplayer, forge::JoinMultiplayerLayout()},
                            {"battle options", g_battleOptions, forge::BattleOptionsLayout()},
                            {"region entry", g_regionEntry, forge::RegionEntryLayout()}};
  // A campaign region past the first, where every control of the screen shows.
  g_regionEntry->mode = CRegionEntryScreen::kFromRealmView;
  g_regionEntry->realmName = "Moorland";
  g_regionEntry->region = 2;
  constexpr int kDot = 16;
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.name);
    Open(s.screen);
    Frames(1);
    pixels_ = graphics_test::Pixels(g_backBuffer);
    ASSERT_EQ(g_backBuffer.width, 800);  // the layouts' own rectangles
    int radios = 0;
    for (const forge::Widget& w : s.layout.Widgets()) {
      if (w.kind != forge::WidgetKind::kRadioButton) continue;
      ++radios;
      SCOPED_TRACE(w.text.value_or(""));
      const forge::LayoutRect& r = w.rect800;
      const int middle = (r.top + r.bottom) / 2;
      // Left of the dot, between it and the rim.
      EXPECT_TRUE(OnParchment(r.left - 3, middle));
      // Between the dot and the caption's first letter.
      for (int y = r.top + 4; y < r.bottom - 4; ++y) EXPECT_TRUE(OnParchment(r.left + kDot + 1, y)) << y;
      // The caption ends inside its own rectangle: clear of the next button's dot.
      const int index = w.number - 1;
      auto* radio =
          static_cast<CRadioButton*>(static_cast<CFrontEndMenu*>(s.screen)->ControlOf(kWidgetRadioButton, index));
      ASSERT_NE(radio, nullptr);
      ASSERT_NE(radio->font, nullptr);
      const int caption = radio->font->MeasureText(w.text.value_or("").c_str(), {0, 0, 4096, 200}, kTextLeft);
      EXPECT_LE(ControlFrameWidth(radio->frameSprite, CRadioButton::kSelected) + caption, r.right - r.left);
    }
    EXPECT_GT(radios, 0);
    while (g_screenCount > 0) PopScreen();
  }
}

}  // namespace
