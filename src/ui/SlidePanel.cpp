/*
 * Slides panels from a random off-screen corner to their targets, one Step per frame, by halving
 * the distance, jumping, or moving with a doubling step. A panel waits at its target for dwell
 * frames unless dwell is kDwellForever; Leave then gives it a new off-screen target, and it
 * finishes once it arrives there. Its sound, if it has one, is panned by its horizontal place. The
 * set holds panels in fixed slots, shifts a new panel's target until it overlaps no other, steps
 * them all and deletes those that finish.
 */
#include "ui/SlidePanel.h"

#include <algorithm>
#include <cstdlib>

#include "core/Random.h"
#include "graphics/Display.h"
#include "sound/SoundManager.h"

namespace {

// One step of a slide from where the panel is (the same rule for stepping and counting).
void Advance(int32_t mode, int32_t& x, int32_t& y, int32_t targetX, int32_t targetY, int32_t& step) {
  if (x == targetX && y == targetY) return;
  switch (mode) {
    case kSlideHalve:
      // Halving truncates toward zero: going from 0 toward 101, x takes 50, 75, 88, 94, 97, 99,
      // 100 and then stays one short, which the callers' tolerances of 1 and 2 pixels accept.
      x += (targetX - x) / 2;
      y += (targetY - y) / 2;
      break;
    case kSlideJump:
      x = targetX;
      y = targetY;
      break;
    case kSlideAccelerate: {
      auto toward = [&](int32_t& v, int32_t target) {
        const int32_t distance = std::abs(target - v);
        // Each axis moves by the step but never past its target; the step runs 1, 2, 4, 8 and so
        // on.
        const int32_t move = std::min(step, distance);
        v += target > v ? move : -move;
      };
      toward(x, targetX);
      toward(y, targetY);
      // The step doubles up to a screen's width, which no slide needs more than.
      step = std::min(step * 2, 1 << 20);
      break;
    }
    // An unknown mode leaves the panel where it is.
    default:
      break;
  }
}

}  // namespace

void RandomOffscreenCorner(int width, int height, int32_t& x, int32_t& y) {
  // The low two bits pick the corner, and the panel's centre lands on it, so three quarters of the
  // panel start off the screen.
  switch (g_viewRandom.Next() & 3) {
    case 0:
      x = -width / 2;
      y = -height / 2;
      break;
    case 1:
      x = ScreenWidth() - width / 2;
      y = -height / 2;
      break;
    case 2:
      x = -width / 2;
      y = ScreenHeight() - height / 2;
      break;
    default:
      x = ScreenWidth() - width / 2;
      y = ScreenHeight() - height / 2;
      break;
  }
}

CSlidePanel::CSlidePanel(int tx, int ty, int w, int h) : targetX(tx), targetY(ty), width(w), height(h) {
  RandomOffscreenCorner(width, height, x, y);
}

int CSlidePanel::Step() {
  Advance(mode, x, y, targetX, targetY, step);
  bool finished = false;
  // Once within a pixel of the target: kDwellForever stays; a dwell below 1 finishes the panel,
  // and the set then deletes it; otherwise dwell counts down once per frame and Leave runs when it
  // reaches 0. The panel then slides away and, arriving with dwell 0, finishes.
  if (std::abs(x - targetX) <= 1 && std::abs(y - targetY) <= 1 && dwell != kDwellForever) {
    if (dwell < 1) {
      finished = true;
    } else if (--dwell == 0) {
      Leave();
    }
  }
  PanSound();
  return finished ? 0 : 1;
}

void CSlidePanel::Leave() {
  switch (exitMode) {
    case kSlideHalve:
    case kSlideJump:
      RandomOffscreenCorner(width, height, targetX, targetY);
      mode = exitMode;
      break;
    case kSlideAccelerate:
      // Masking the sign bit keeps the remainder in 0..99, so each side is picked about half the
      // time; -width or the screen width puts the panel wholly off the screen at its current
      // height.
      targetX = (g_viewRandom.Next() & 0x7FFFFFFF) % 100 < 50 ? -width : ScreenWidth();
      // The step starts again at 1, so the exit speeds up from a slow start.
      step = 1;
      mode = kSlideAccelerate;
      break;
    default:
      mode = exitMode;
      break;
  }
}

void CSlidePanel::PanSound() const {
  if (!sound || !*sound || !SoundIsLive()) return;
  CSoundInstance* instance = *sound;
  if (!instance->buffer || !instance->BufferBusy()) return;
  // The integer division comes first: a 200-wide panel on an 800-wide screen has the factor
  // 6666/1000 = 6, so a panel centred on the left edge (x = -100) gets 6*0-3333 = -3333.
  const int pan = (6666 / (width + ScreenWidth())) * (x + width / 2) - 3333;
  instance->SetPan(std::clamp(pan, -10000, 10000), 0);
}

int CSlidePanel::CountFramesToTarget() const {
  // Works on copies, so counting leaves the panel where it is.
  int32_t px = x, py = y, pstep = step;
  int frames = 0;
  // Every mode closes in within a few dozen steps; the bound only guards an unknown mode.
  while ((std::abs(px - targetX) > 2 || std::abs(py - targetY) > 2) && frames < 10000) {
    if (mode != kSlideHalve && mode != kSlideJump && mode != kSlideAccelerate) return frames;
    Advance(mode, px, py, targetX, targetY, pstep);
    ++frames;
  }
  return frames;
}

void CSlidePanelSet::Clear() {
  for (auto& slot : slots_) slot.reset();
}

int CSlidePanelSet::Count() const {
  return static_cast<int>(
      std::count_if(std::begin(slots_), std::end(slots_), [](const auto& p) { return p != nullptr; }));
}

bool CSlidePanelSet::Add(std::unique_ptr<CSlidePanel> panel) {
  if (!panel) return false;
  int at = -1;
  for (int i = 0; i < kSlots && at < 0; ++i)
    if (!slots_[i]) at = i;
  if (at < 0) return false;  // the panel is released here
  CSlidePanel& added = *panel;
  slots_[at] = std::move(panel);
  // The target rectangles overlap only if they share area; panels whose edges merely touch do not
  // count.
  auto overlaps = [&](const CSlidePanel& other) {
    return added.targetX < other.targetX + other.width && other.targetX < added.targetX + added.width &&
           added.targetY < other.targetY + other.height && other.targetY < added.targetY + added.height;
  };
  // Slots 2, 4 and 6 move down, the others up, by the panel's height, until the panel's
  // place is clear. With at most 7 others the moves end; the bound guards a zero height.
  const int direction = (at == 2 || at == 4 || at == 6) ? 1 : -1;
  // Each pass moves the panel once for the first slot it overlaps, then scans all the slots again
  // from the start.
  for (int moves = 0; moves < 64;) {
    bool moved = false;
    for (int i = 0; i < kSlots; ++i) {
      if (i == at || !slots_[i] || !overlaps(*slots_[i])) continue;
      added.targetY += direction * added.height;
      moved = true;
      ++moves;
      break;
    }
    if (!moved) break;
  }
  return true;
}

void CSlidePanelSet::Step() {
  for (auto& slot : slots_)
    if (slot && slot->Step() == 0) slot.reset();
}

void CSlidePanelSet::Draw() {
  for (auto& slot : slots_)
    if (slot) slot->Draw();
}
