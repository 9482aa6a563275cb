// What the "sprites" part draws, read from content/sprites/sprites.json: the palette, the game
// scene's sprites (one size each, under Resources/Game/) and the interface sprites, drawn for
// every screen-size class (Resources/Sprites/<class>/).
#pragma once

#include "assetbuilder/drawing/rgba.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace assets::sprites {

class Palette final {
public:
    void set(const std::string& name, draw::Rgba color) { colors_[name] = color; }
    bool has(const std::string& name) const { return colors_.count(name) != 0; }
    // Throws std::runtime_error naming the colour when it is missing.
    draw::Rgba operator[](const std::string& name) const;

private:
    std::map<std::string, draw::Rgba> colors_;
};

struct SpriteLook {
    std::string name;  // output file stem
    std::string kind;  // which drawing makes it ("button", "cloud", ...)
    int width = 0;     // pixels at scale 1 (the 720 class for interface sprites)
    int height = 0;
    std::map<std::string, std::string> options;  // the entry's other text members ("color", "icon", ...)

    // An option's text, or `fallback` when the entry has none.
    std::string option(const std::string& key, const std::string& fallback = {}) const;
};

struct SizeClass {
    std::string folder;  // "720", "1080", "1440", "2160"
    double scale = 1;    // of the 720 size
};

struct SpriteContent {
    Palette palette;
    std::vector<SpriteLook> gameSprites;
    std::vector<SpriteLook> interfaceSprites;
    std::vector<SizeClass> sizeClasses;
};

// Throws std::runtime_error with the reason when the file is missing or malformed, when a kind
// has no drawing, or when an interface sprite would not have whole-pixel sizes in every class.
SpriteContent loadSpriteContent(const std::filesystem::path& file);
SpriteContent parseSpriteContent(const std::string& jsonText);

// The pixel size of a sprite drawn at a scale: width and height times the scale, rounded.
int scaledSize(int size, double scale);

}  // namespace assets::sprites
