// The 5 x 7 pixel font the tool's contact and song sheets label their pictures with: upper-case
// letters, digits and a little punctuation (lower case is drawn as upper case).
#pragma once

#include <array>
#include <cstdint>

namespace app::tool {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
inline constexpr int kGlyphAdvance = kGlyphWidth + 1;

// Rows top first, the five low bits of each row left to right; null for a character the font
// lacks (drawn as a space).
const std::array<std::uint8_t, kGlyphHeight>* glyphRows(char c);

// Calls ink(column, row) for every set pixel of `c`.
template <typename Ink>
void forEachInk(char c, Ink&& ink) {
    const auto* rows = glyphRows(c);
    if (!rows) return;
    for (int row = 0; row < kGlyphHeight; ++row) {
        for (int col = 0; col < kGlyphWidth; ++col) {
            if ((*rows)[static_cast<std::size_t>(row)] & (1 << (kGlyphWidth - 1 - col))) ink(col, row);
        }
    }
}

}  // namespace app::tool
