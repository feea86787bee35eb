/*
 * Runs the battle options screen: volumes, resolution, animations, dialogue speed, frame rate and
 * battle view. Enter copies the live device volumes into the preferences and remembers them.
 * AfterLoad then sets up focus, the slider ranges and the radio buttons from the preferences, and
 * withdraws resolutions that cannot be used. Moving a slider changes the volume at once. Accept
 * writes every choice into the preferences and saves them, while Cancel restores only the
 * remembered volumes, because the other choices never reach the preferences before Accept. Exit
 * rebuilds the battle graphics around SwitchResolution, which tears down and rebuilds everything
 * tied to the display.
 */
#include "frontend/BattleOptions.h"

#include <algorithm>
#include <cstdio>

#include "battle/Battle.h"
#include "battle/BattlePanels.h"
#include "battle/MessagePanel.h"
#include "battle/SelectBar.h"
#include "battle/SpotIcons.h"
#include "battle/TooltipManager.h"
#include "battle/WizardFacePanel.h"
#include "core/ErrorBox.h"
#include "core/Main.h"
#include "core/Options.h"
#include "core/Preferences.h"
#include "frontend/LoadSaveGame.h"
#include "frontend/ScreenTable.h"
#include "graphics/BattleFacing.h"
#include "graphics/Display.h"
#include "map/MapView.h"
#include "platform/CdDrive.h"
#include "platform/WindowResize.h"
#include "sound/CDAudio.h"
#include "sound/SoundManager.h"
#include "ui/Cursor.h"
#include "ui/RadioButton.h"
#include "ui/SharedArt.h"
#include "ui/SliderBar.h"

CBattleOptionsScreen* g_battleOptions = nullptr;

namespace {

// Text widgets numbered 1 to 11.
constexpr int kLabels = 11;
// The music slider runs from 0 to 15 in steps of 1.
constexpr int kMusicMax = 15;
// The effects slider shows sfxVolume plus kEffectsOffset, held to 2500..5000 and moved 50 at a
// time.
constexpr int kEffectsMin = 2500, kEffectsMax = 5000, kEffectsStep = 50;

// The radio groups: resolution, animations, dialogue speed, frame rate, battle view.
constexpr int kGroupOfRadio[CBattleOptionsScreen::kRadioButtons] = {0, 0, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4};

// Widget order: two text buttons, eleven labels, two sliders, then the twelve radio buttons.
std::vector<MenuWidget> OptionsWidgets() {
  std::vector<MenuWidget> widgets;
  widgets.push_back({kWidgetTextButton, 1, true});
  widgets.push_back({kWidgetTextButton, 2, true});
  for (int n = 1; n <= kLabels; ++n) widgets.push_back({kWidgetText, n, false});
  widgets.push_back({kWidgetSliderBar, 1, false});
  widgets.push_back({kWidgetSliderBar, 2, true});
  for (int n = 1; n <= CBattleOptionsScreen::kRadioButtons; ++n)
    widgets.push_back({kWidgetRadioButton, n, false, kGroupOfRadio[n - 1]});
  return widgets;
}

bool SoundEnabled() { return SoundIsLive(); }

// Keeps the preference value when sound is not live; otherwise the sound manager's volume
// overwrites it.
int CurrentEffectsVolume() {
  int32_t volume = g_prefs.sfxVolume;
  if (SoundEnabled()) g_soundManager->GetVolume(&volume);
  return volume;
}

int CurrentMusicVolume() {
  int volume = g_prefs.musicVolume;
  if (g_cdAudio.IsOpen()) g_cdAudio.GetVolume(&volume);
  return volume;
}

// The heading and body fonts drawn for the screen width now in use.
void LoadFontsForResolution() {
  // The font file is picked by screen width: at width 800 it is "sprites\heading text 800.sft".
  // The spacing is set even when loading fails and an error is shown.
  for (auto [font, stem] : {std::pair{&g_headingFont, "heading"}, std::pair{&g_bodyFont, "body"}}) {
    char path[64];
    std::snprintf(path, sizeof path, "sprites\\%s text %i.sft", stem, ScreenWidth());
    if (!font->Load(path, 2)) ShowFileLoadError(path);
    font->spacing = 2;
  }
}

CSliderBar* Slider(const CFrontEndMenu& screen, int index) {
  return static_cast<CSliderBar*>(screen.ControlOf(kWidgetSliderBar, index));
}

}  // namespace

CBattleOptionsScreen::CBattleOptionsScreen()
    : CFrontEndMenu(kScreenBattleOptions, "Interface\\BattleOptionsScreen\\", "screen (Battle Options).cfg",
                    OptionsWidgets()) {}

std::string CBattleOptionsScreen::BackgroundPath() const {
  const int width = ScreenWidth(), height = ScreenHeight();
  char path[256];
  std::snprintf(path, sizeof path, "Interface\\BattleOptionsScreen\\%ix%i\\Battle Options Screen %i-%i.JPG", width,
                height, width, height);
  return path;
}

int CBattleOptionsScreen::FrameRateButton(int maxFramesPerSec) {
  // Rates below 17 pick the 14 button and 17 to 19 pick the 17 button, so 18 gives kFps17; 20 and
  // over give kFps20.
  if (maxFramesPerSec < 17) return kFps14;
  if (maxFramesPerSec < 20) return kFps17;
  return kFps20;
}

int CBattleOptionsScreen::FrameRateOf(int button) {
  // Any button other than kFps17 or kFps14 stands for 20 frames a second, matching Accept's
  // default.
  if (button == kFps17) return 17;
  if (button == kFps14) return 14;
  return 20;
}

CRadioButton* CBattleOptionsScreen::Radio(int index) const {
  return static_cast<CRadioButton*>(ControlOf(kWidgetRadioButton, index));
}

void CBattleOptionsScreen::Enter() {
  // On an already loaded screen nothing is redone, so the volumes Cancel restores stay the ones
  // taken at first entry.
  if (loaded) return;
  g_prefs.sfxVolume = CurrentEffectsVolume();
  g_prefs.musicVolume = CurrentMusicVolume();
  rememberedEffectsVolume = g_prefs.sfxVolume;
  rememberedMusicVolume = g_prefs.musicVolume;
  CFrontEndMenu::Enter();
}

void CBattleOptionsScreen::AfterLoad() {
  // Focus: the effects slider, then accept (focused) and cancel.
  controls.Clear();
  controls.Reserve(3);
  if (CSliderBar* effects = Slider(*this, kEffectsSlider)) controls.Add(effects, 0);
  controls.Add(Button(kAccept), 1);
  controls.Add(Button(kCancel), 0);

  if (CSliderBar* music = Slider(*this, kMusicSlider)) {
    // The range is given as maximum first, then minimum.
    music->SetRange(kMusicMax, 0);
    music->arrowStep = 1;
    music->SetValue(std::clamp(g_prefs.musicVolume, 0, kMusicMax));
    if (!g_cdAudio.IsOpen()) ShowWithoutDevice(kMusicSlider, kMusicNote, "(no music device)");
  }
  if (CSliderBar* effects = Slider(*this, kEffectsSlider)) {
    effects->SetRange(kEffectsMax, kEffectsMin);
    effects->arrowStep = kEffectsStep;
    // A preference outside the slider's range shows at the nearer end, 2500 or 5000.
    effects->SetValue(std::clamp(g_prefs.sfxVolume + kEffectsOffset, kEffectsMin, kEffectsMax));
    if (!SoundEnabled()) ShowWithoutDevice(kEffectsSlider, kEffectsNote, "(no sound device)");
  }

  auto select = [this](int index) {
    if (CRadioButton* radio = Radio(index); radio && radio->group) radio->group->Select(radio, false);
  };
  select(g_prefs.isHighRes ? k800x600 : k640x480);
  select(g_prefs.cutDownAnims ? kCutDownAnims : kFullAnims);
  // The three speed buttons are consecutive from kDialogSlow, so a speed of 2 selects kDialogSlow
  // + 2, and out-of-range speeds are clamped first.
  select(kDialogSlow + std::clamp(g_prefs.dialogSpeed, 0, 2));
  select(FrameRateButton(g_prefs.maxFramesPerSec));
  // Only windowSize 1 means the view above the panel; any other value selects the whole view.
  select(g_prefs.windowSize == 1 ? kViewAbovePanel : kViewWhole);

  // A resolution the display cannot show, or that the installation has no art for, is not offered.
  if (!g_has800x600 || (g_installType != 0 && g_installType != 1)) WithdrawControl(kWidgetRadioButton, k800x600);
  if (!g_has640x480) WithdrawControl(kWidgetRadioButton, k640x480);
}

void CBattleOptionsScreen::ShowWithoutDevice(int slider, int note, const char* text) {
  // The slider stays in sight, greyed at the volume the preferences keep for a machine that
  // can play, and its note says why it does not move.
  if (CSliderBar* bar = Slider(*this, slider)) {
    // Dropping the bar from the focus list keeps the keyboard from reaching it.
    controls.Remove(bar);
    // The knob and the arrows print in grey.
    for (CButton* part : {static_cast<CButton*>(&bar->knob), &bar->lowArrow, &bar->highArrow})
      part->greyFrame = part->normalFrame;
    bar->GreyOut();
  }
  if (CTextLabel* label = Label(note)) label->SetText(text);
}

void CBattleOptionsScreen::SetMusicVolume(int volume) {
  if (!g_cdAudio.IsOpen()) return;
  int mode = 0;
  // Music is restarted from playlist 1 only when the volume is above 0 and the drive reports it is
  // stopped; a failed mode query starts nothing.
  if (volume > 0 && g_cdAudio.QueryMode(&mode) == 0 && mode == platform::kCdModeStop) g_cdAudio.PlayList(1);
  g_cdAudio.SetVolume(volume);
}

void CBattleOptionsScreen::OnClick(int type, int index) {
  if (type == kWidgetSliderBar) {
    CSliderBar* slider = Slider(*this, index);
    if (!slider) return;
    if (index == kMusicSlider) {
      // A music change is stored and heard at once. An effects change applies only with live
      // sound, and a sample plays at the new volume to let it be heard.
      g_prefs.musicVolume = slider->value;
      SetMusicVolume(slider->value);
    } else if (SoundEnabled()) {
      g_prefs.sfxVolume = slider->value - kEffectsOffset;
      g_soundManager->SetVolume(g_prefs.sfxVolume);
      g_soundManager->Play(kEffectsSample, g_prefs.sfxVolume, 0, nullptr, 0);
    }
    return;
  }
  if (type != kWidgetTextButton) return;
  if (index == kAccept) Accept();
  if (index == kCancel) Cancel();
}

void CBattleOptionsScreen::Accept() {
  auto selected = [this](int index) {
    CRadioButton* radio = Radio(index);
    return radio && radio->Selected();
  };
  // Accept turns the radio selections into preferences; nothing before it writes them.
  const int highRes = selected(k800x600) ? 1 : 0;
  // A withdrawn resolution button cannot be chosen: the one not offered stays as it was.
  const bool chosen = selected(k800x600) || selected(k640x480);
  // A withdrawn button is never selected, so with neither button selected the stored resolution
  // stays as it was.
  if (chosen && highRes != (g_prefs.isHighRes ? 1 : 0)) {
    g_prefs.isHighRes = highRes;
    resolutionChanged = 1;
  }
  g_prefs.cutDownAnims = selected(kCutDownAnims) ? 1 : 0;
  for (int speed = 0; speed < 3; ++speed)
    if (selected(kDialogSlow + speed)) g_prefs.dialogSpeed = speed;
  // With no frame-rate button selected the rate stays 20. framePeriod is whole milliseconds: 20
  // gives 50, 17 gives 58 and 14 gives 71.
  int rate = 20;
  for (int button : {kFps20, kFps17, kFps14})
    if (selected(button)) rate = FrameRateOf(button);
  g_prefs.maxFramesPerSec = rate;
  g_prefs.framePeriod = 1000 / rate;
  g_prefs.windowSize = selected(kViewAbovePanel) ? 1 : 0;
  // Each volume is taken from its slider only when its device is live, so a greyed slider never
  // overwrites the preference.
  if (g_cdAudio.IsOpen())
    if (CSliderBar* music = Slider(*this, kMusicSlider)) {
      g_prefs.musicVolume = music->value;
      g_cdAudio.SetVolume(music->value);
    }
  if (SoundEnabled())
    if (CSliderBar* effects = Slider(*this, kEffectsSlider)) {
      g_prefs.sfxVolume = effects->value - kEffectsOffset;
      g_soundManager->SetVolume(g_prefs.sfxVolume);
    }
  g_prefs.SaveOrTell();
  LeaveClosing();
}

void CBattleOptionsScreen::Cancel() {
  // Only the volumes need undoing, since sliders change them live while the other choices wait for
  // Accept.
  g_prefs.musicVolume = rememberedMusicVolume;
  SetMusicVolume(rememberedMusicVolume);
  g_prefs.sfxVolume = rememberedEffectsVolume;
  if (SoundEnabled()) g_soundManager->SetVolume(rememberedEffectsVolume);
  LeaveClosing();
}

void CBattleOptionsScreen::Exit() {
  Unload();
  // With a battle under this screen its graphics must be freed before the resolution changes and
  // reloaded after it.
  const bool battleBelow = BattleOnStack();
  if (battleBelow) {
    // The icons announce creatures still in sight, which no new sighting would bring back.
    const CSpotIcons::Kept icons = g_spotIcons.Keep();
    g_battle->FreeGraphics();
    if (resolutionChanged) SwitchResolution();
    // The flag is cleared so a later Exit does not switch again.
    resolutionChanged = 0;
    ReloadBattleGraphics(*g_battle);
    g_spotIcons.Restore(icons);
    g_wizardFacePanel.PlaceForResolution();
    g_wizardFacePanel.RedrawHealthGauge();
  } else if (resolutionChanged) {
    SwitchResolution();
    g_wizardFacePanel.PlaceForResolution();
    resolutionChanged = 0;
  }
  pendingPush = nullptr;
}

void SwitchResolution() {
  // Everything built on the display is released before ShutdownDisplay and rebuilt after
  // InitDisplay, in reverse order.
  FreeCursors();
  g_tooltipManager.Release();
  g_messagePanel.Release();
  ShutdownDisplay();

  int rect[4] = {};
  // The battle view rectangle follows the chosen window size and resolution.
  BattleViewRect(g_prefs.windowSize, g_prefs.isHighRes != 0, rect);
  g_mapView.SetViewRect(platform::Rect{rect[0], rect[1], rect[2], rect[3]});

  // The window the game draws in; tests open theirs without the main window.
  platform::WindowHandle window = g_mainWindow ? g_mainWindow : platform::FirstWindow();
  platform::ResizeClientArea(window, ScreenWidth(), ScreenHeight());
  InitDisplay(window);

  g_selectBar.ApplyDisplayMode();
  g_spotIcons.Load();
  g_tooltipManager.Init();
  g_messagePanel.Init();
  LoadCursorsCfg();
  // The fonts are loaded last, with ScreenWidth now giving the new width.
  LoadFontsForResolution();
}
