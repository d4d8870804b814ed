#include "assets/icons/icon_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace assets::icons {
namespace {

struct Color {
  double r, g, b;
};

struct Point {
  double x, y;
};

constexpr double kCornerRadius = 0.22;
constexpr Color kTop{214, 192, 96};     // light olive gold
constexpr Color kBottom{70, 78, 26};    // dark olive
constexpr Color kCream{246, 238, 212};  // the rising line
constexpr Color kPink{242, 126, 164};   // its tip
constexpr Color kRing{36, 40, 14};      // the small ring

constexpr std::array<Point, 4> kLine = {{{0.15, 0.77}, {0.38, 0.54}, {0.52, 0.62}, {0.76, 0.33}}};
constexpr double kLineHalfWidth = 0.045;
constexpr Point kTip{0.79, 0.29};
constexpr double kTipRadius = 0.085;
constexpr Point kRingCentre{0.77, 0.77};
constexpr double kRingOuter = 0.115;
constexpr double kRingInner = 0.055;

bool inside_rounded_square(double x, double y) {
  const double cx = std::clamp(x, kCornerRadius, 1.0 - kCornerRadius);
  const double cy = std::clamp(y, kCornerRadius, 1.0 - kCornerRadius);
  return std::hypot(x - cx, y - cy) <= kCornerRadius;
}

double distance_to_segment(Point p, Point a, Point b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double t =
      std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

bool on_line(Point p) {
  for (size_t i = 0; i + 1 < kLine.size(); ++i) {
    if (distance_to_segment(p, kLine[i], kLine[i + 1]) <= kLineHalfWidth) return true;
  }
  return false;
}

// The colour of one sample point, or nothing outside the square.
bool sample(double x, double y, Color& out) {
  if (!inside_rounded_square(x, y)) return false;
  out = {kTop.r + (kBottom.r - kTop.r) * y, kTop.g + (kBottom.g - kTop.g) * y,
         kTop.b + (kBottom.b - kTop.b) * y};
  const Point p{x, y};
  if (on_line(p)) out = kCream;
  if (std::hypot(x - kTip.x, y - kTip.y) <= kTipRadius) out = kPink;
  const double ring = std::hypot(x - kRingCentre.x, y - kRingCentre.y);
  if (ring <= kRingOuter && ring >= kRingInner) out = kRing;
  return true;
}

uint8_t to_byte(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

std::vector<uint8_t> draw_icon(int size) {
  // Small images get more samples per pixel: their edges are most of them.
  const int grid = size <= 64 ? 8 : 4;
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      Color sum{0, 0, 0};
      int covered = 0;
      for (int sy = 0; sy < grid; ++sy) {
        for (int sx = 0; sx < grid; ++sx) {
          Color c{};
          const double x = (px + (sx + 0.5) / grid) / size;
          const double y = (py + (sy + 0.5) / grid) / size;
          if (!sample(x, y, c)) continue;
          sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
          ++covered;
        }
      }
      uint8_t* pixel = &rgba[(static_cast<size_t>(py) * size + px) * 4];
      if (covered == 0) continue;  // stays transparent black
      // Straight alpha: the colour is the mean of the covered samples only.
      pixel[0] = to_byte(sum.r / covered);
      pixel[1] = to_byte(sum.g / covered);
      pixel[2] = to_byte(sum.b / covered);
      pixel[3] = to_byte(255.0 * covered / (grid * grid));
    }
  }
  // The corners of a rounded square are empty whatever the sampling grid.
  for (int corner : {0, size - 1, size * (size - 1), size * size - 1}) {
    std::fill_n(&rgba[static_cast<size_t>(corner) * 4], 4, uint8_t{0});
  }
  return rgba;
}

}  // namespace assets::icons
