/*
 * Reads the list of files to ship and tests whether bytes are laid out like a font. loadFontList
 * passes the text to parseFontList with the list's own folder as base, so relative sources resolve
 * beside the list.
 */
#include "assetbuilder/fonts/font_files.h"

#include "engine/io/file_access.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace assets::fonts {

std::vector<FontFile> parseFontList(const std::string& jsonText, const std::filesystem::path& baseFolder) {
    std::vector<FontFile> files;
    try {
        const nlohmann::json doc = nlohmann::json::parse(jsonText);
        for (const nlohmann::json& f : doc.at("files")) {
            FontFile file;
            file.source = f.at("source").get<std::string>();
            if (file.source.is_relative()) {
                file.source = baseFolder / file.source;
            }
            file.output = f.at("output").get<std::string>();
            files.push_back(file);
        }
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("fonts.json: ") + e.what());
    }
    for (const FontFile& f : files) {
        // The empty test must come first, since front() needs a character. Refusing separators and
        // a leading dot also rules out "..", so the name cannot leave the output folder.
        if (f.output.empty() || f.output.find_first_of("/\\") != std::string::npos ||
            f.output.front() == '.') {
            throw std::runtime_error("fonts.json: output '" + f.output + "' is not a plain file name");
        }
    }
    return files;
}

std::vector<FontFile> loadFontList(const std::filesystem::path& file) {
    std::string error;
    const auto text = engine::FileAccess::readText(file, &error);
    if (!text) {
        throw std::runtime_error("cannot read " + file.string() + ": " + error);
    }
    return parseFontList(*text, file.parent_path());
}

bool looksLikeFont(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12) {
        return false;
    }
    // Assembled high byte first, as the format stores it, whatever the host's byte order.
    const std::uint32_t tag = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                              (std::uint32_t{bytes[2]} << 8) | bytes[3];
    const bool known = tag == 0x00010000u || tag == 0x74727565u /* true */ || tag == 0x4f54544fu /* OTTO */;
    const unsigned tables = (unsigned{bytes[4]} << 8) | bytes[5];
    // A 12-byte header is followed by 16 bytes per table record, so 10 tables need at least 172
    // bytes.
    return known && tables > 0 && bytes.size() >= 12 + 16 * std::size_t{tables};
}

}  // namespace assets::fonts
