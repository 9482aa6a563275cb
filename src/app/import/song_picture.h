// A player's song's painting in the three sizes the game loads: from a picture the player gives
// (PNG or JPEG, cropped to its centre square and scaled), or painted by the painting recipes
// from a seed of the song, so the same song always gets the same painting.
#pragma once

#include "engine/render/png_codec.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace app {

struct SongPicture {
    engine::png::Image8 full;   // 1024 x 1024
    engine::png::Image8 small;  // 64 x 64, the level's ball colours
    engine::png::Image8 menu;   // 256 x 256, the song button
    std::string description;    // "picture cover.jpg" or "painted: harbour, tropical"
};

inline constexpr std::uintmax_t kMaxPictureBytes = 50u * 1024 * 1024;

// Absent, with the reason in `error`, when the bytes are not a PNG or JPEG picture that decodes.
std::optional<SongPicture> pictureFromBytes(std::span<const std::uint8_t> bytes, std::string& error);
// The same for a file, refusing files over kMaxPictureBytes.
std::optional<SongPicture> pictureFromFile(const std::filesystem::path& file, std::string& error);
// Painted from `seed` by a recipe the seed chooses (style and palette).
SongPicture paintedPicture(std::uint32_t seed);

}  // namespace app
