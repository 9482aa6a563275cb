/*
 * Turns the JSON text of the sprite list into checked SpriteContent, or throws std::runtime_error
 * with a readable reason. Loading reads the file and hands its text to the parser, which fills the
 * palette, size classes and both sprite lists, checking colours and sprites one at a time. Only
 * then are the size classes checked against the interface sprites, since that test needs both
 * lists complete. Code that receives the result can therefore rely on plain file names, known
 * kinds and whole-pixel interface sizes.
 */
#include "assetbuilder/sprites/sprite_recipes.h"

#include "assetbuilder/sprites/sprite_drawers.h"
#include "engine/io/file_access.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>
#include <stdexcept>

namespace assets::sprites {

namespace {

draw::Rgba parseColor(const std::string& text) {
    // "#RRGGBB" or "#RRGGBBAA".
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        throw std::runtime_error("colour '" + text + "' is not #RRGGBB or #RRGGBBAA");
    }
    // std::stoul skips leading spaces, accepts a sign and stops quietly at the first bad
    // character, so each digit is checked beforehand.
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) {
            throw std::runtime_error("colour '" + text + "' is not hexadecimal");
        }
    }
    const auto value = static_cast<std::uint32_t>(std::stoul(text.substr(1, 6), nullptr, 16));
    // Two extra digits give the opacity: "#FF800080" yields the colour FF8000 and an alpha of
    // 128/255, about 0.5. Without them the colour is opaque.
    const float alpha =
        text.size() == 9 ? static_cast<float>(std::stoul(text.substr(7, 2), nullptr, 16)) / 255.0f : 1.0f;
    return draw::Rgba::hex(value, alpha);
}

// Names and folders become parts of output paths, so separators and dots are refused. That rules
// out "..", subfolders and a second extension.
bool isPlainStem(const std::string& name) {
    return !name.empty() && name.find_first_of("/\\.") == std::string::npos;
}

SpriteLook parseSprite(const nlohmann::json& j) {
    SpriteLook s;
    s.name = j.at("name").get<std::string>();
    s.kind = j.at("kind").get<std::string>();
    const auto& size = j.at("size");
    if (!size.is_array() || size.size() != 2) {
        throw std::runtime_error("sprite '" + s.name + "': size is not [w, h]");
    }
    s.width = size[0].get<int>();
    s.height = size[1].get<int>();
    // Whatever is not name, kind or size is kept as a text option for the drawing, so a number or
    // boolean here is an error.
    for (const auto& [key, value] : j.items()) {
        if (key == "name" || key == "kind" || key == "size") {
            continue;
        }
        if (!value.is_string()) {
            throw std::runtime_error("sprite '" + s.name + "': option '" + key + "' is not a text");
        }
        s.options[key] = value.get<std::string>();
    }
    if (!isPlainStem(s.name)) {
        throw std::runtime_error("sprite name '" + s.name + "' is not a plain file stem");
    }
    // The limits apply at scale 1. An interface sprite 2048 wide in a class of scale 8 would still
    // come out 16384 pixels wide.
    if (s.width < 4 || s.height < 4 || s.width > 2048 || s.height > 2048) {
        throw std::runtime_error("sprite '" + s.name + "': size must be 4 to 2048 pixels");
    }
    // Looking the drawer up now reports an unknown kind at load time, before any job is made.
    if (!drawerFor(s.kind)) {
        throw std::runtime_error("sprite '" + s.name + "': no drawing of kind '" + s.kind + "'");
    }
    return s;
}

}  // namespace

// Uses find because the map's own operator[] would add a missing colour, and cannot be called on a
// const map.
draw::Rgba Palette::operator[](const std::string& name) const {
    auto it = colors_.find(name);
    if (it == colors_.end()) {
        throw std::runtime_error("the palette has no colour '" + name + "'");
    }
    return it->second;
}

std::string SpriteLook::option(const std::string& key, const std::string& fallback) const {
    auto it = options.find(key);
    return it == options.end() ? fallback : it->second;
}

// Halves round away from zero, so 5 at scale 1.5 gives 8.
int scaledSize(int size, double scale) {
    return static_cast<int>(std::lround(size * scale));
}

SpriteContent parseSpriteContent(const std::string& jsonText) {
    SpriteContent content;
    try {
        const nlohmann::json doc = nlohmann::json::parse(jsonText);
        for (const auto& [name, value] : doc.at("palette").items()) {
            content.palette.set(name, parseColor(value.get<std::string>()));
        }
        for (const auto& c : doc.at("sizeClasses")) {
            content.sizeClasses.push_back({c.at("folder").get<std::string>(), c.at("scale").get<double>()});
        }
        for (const auto& s : doc.at("gameSprites")) {
            content.gameSprites.push_back(parseSprite(s));
        }
        for (const auto& s : doc.at("interfaceSprites")) {
            content.interfaceSprites.push_back(parseSprite(s));
        }
    } catch (const nlohmann::json::exception& e) {
        // The JSON library's exceptions do not derive from std::runtime_error, so they need their
        // own handler to leave here as the same type and with the same prefix.
        throw std::runtime_error(std::string("sprites.json: ") + e.what());
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string("sprites.json: ") + e.what());
    }
    for (const SizeClass& c : content.sizeClasses) {
        if (!isPlainStem(c.folder) || c.scale <= 0 || c.scale > 8) {
            throw std::runtime_error("sprites.json: size class '" + c.folder +
                                     "' needs a plain folder and a scale of 0 to 8");
        }
        for (const SpriteLook& s : content.interfaceSprites) {
            const double w = s.width * c.scale, h = s.height * c.scale;
            // The tolerance absorbs floating-point error in the product. A width of 100 at scale
            // 1.5 gives 150 and passes, while 5 gives 7.5, is half a pixel off and is rejected.
            if (std::abs(w - std::round(w)) > 1e-9 || std::abs(h - std::round(h)) > 1e-9) {
                throw std::runtime_error("sprites.json: '" + s.name +
                                         "' is not a whole number of pixels in class " + c.folder);
            }
        }
    }
    return content;
}

SpriteContent loadSpriteContent(const std::filesystem::path& file) {
    std::string error;
    const auto text = engine::FileAccess::readText(file, &error);
    if (!text) {
        throw std::runtime_error("cannot read " + file.string() + ": " + error);
    }
    return parseSpriteContent(*text);
}

}  // namespace assets::sprites
