#pragma once
// A grown wall (spell 35): the tiles its effect lays as it rises, and whether a wall stands
// near a place. The wall's effect (kind 56) lasts only while the wall grows and ends once it
// stands; what is left are its tiles, so whoever asks whether a wall stands somewhere looks
// for them as well as for a wall still growing.

#include <cstdint>

inline constexpr int kWallGrowingKind = 56;
inline constexpr int kWallMiddleFirst = 117, kWallMiddleCount = 12;  // the blocks between foot and top
inline constexpr int kWallFootLow = 129;                             // 129, 130: its foot on low ground
inline constexpr int kWallTopFirst = 131, kWallTopCount = 5;         // its standable top
inline constexpr int kWallFootTall = 137;                            // its foot in tall ground

bool IsWallTile(int terrain);
// Whether a wall stands or grows at a squared wrapped distance (cells, levels) below the limit
// from (x, y, level).
bool WallNear(int x, int y, int level, uint64_t squaredBelow);
