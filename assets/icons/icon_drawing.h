// The application's icon as one procedural drawing, rendered at any size:
// a rounded square shading from light olive gold to dark olive, a pale
// cream chart line rising from the lower left to a pink tip at the upper
// right, and a small dark ring at the lower right.
#pragma once

#include <cstdint>
#include <vector>

namespace assets::icons {

// size x size pixels, row by row from the top, RGBA with straight alpha.
// The four corner pixels are fully transparent at every size.
[[nodiscard]] std::vector<uint8_t> draw_icon(int size);

}  // namespace assets::icons
