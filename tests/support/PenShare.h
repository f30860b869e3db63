// How much of a line's colour a pixel shows (header only): the measure the tests of zoomed-out
// pictures put to the darkest pixel across a line.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace kvirta {

/// The share of `pen` in `pixel` drawn over `background`, all three as 0x..RRGGBB (the byte
/// above is ignored, so QRgb values serve as well): 1 for the pen's own colour, 0 for the
/// background's. Measured on the channel where pen and background differ most.
inline double PenShare(std::uint32_t pixel, std::uint32_t pen, std::uint32_t background) {
    int best = 0;
    double share = 0;
    for (const int shift : {0, 8, 16}) {
        const int p = static_cast<int>((pen >> shift) & 0xFF);
        const int b = static_cast<int>((background >> shift) & 0xFF);
        const int x = static_cast<int>((pixel >> shift) & 0xFF);
        if (std::abs(p - b) > best) {
            best = std::abs(p - b);
            share = static_cast<double>(x - b) / (p - b);
        }
    }
    return std::clamp(share, 0.0, 1.0);
}

/// The largest PenShare among the pixels (x, y0..y1) or (x0..x1, y) that `at(x, y)` gives: the
/// strongest pixel across a horizontal or vertical line.
template <class At>
double StrongestAcross(At at, int x0, int y0, int x1, int y1, std::uint32_t pen,
                       std::uint32_t background) {
    double strongest = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            strongest = std::max(strongest, PenShare(at(x, y), pen, background));
    return strongest;
}

} // namespace kvirta
