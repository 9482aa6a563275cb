// The interface fonts: which installed font files are shipped under Resources/Fonts/, read from
// content/fonts/fonts.json, and the check that a file really is a TrueType/OpenType font.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace assets::fonts {

struct FontFile {
    std::filesystem::path source;  // absolute, or relative to content/fonts/
    std::string output;            // file name under Resources/Fonts/
};

// Throws std::runtime_error with the reason when the list is missing or malformed.
std::vector<FontFile> loadFontList(const std::filesystem::path& file);
std::vector<FontFile> parseFontList(const std::string& jsonText, const std::filesystem::path& baseFolder);

// Whether the bytes begin like a TrueType (0x00010000, "true") or OpenType ("OTTO") font with a
// table directory; a licence or other text file is not a font.
bool looksLikeFont(std::span<const std::uint8_t> bytes);

}  // namespace assets::fonts
