// Checks of the built content a level uses that one played level cannot see for itself: the
// chart against the full length of the song audio, the painting in its three sizes, the sprites
// of every size class (a level loads only its screen's), every sound effect and the font.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace app {

// What is wrong with the content every level shares (sprites, sounds, font), one line per fault
// ("Sprites/1080/crosshair.png: missing"); empty when it is sound.
std::vector<std::string> sharedAssetProblems(const std::filesystem::path& assets);

// What is wrong with the content of one song of the catalog: its chart, its audio (readable and
// reaching past the last note), its painting in the three sizes.
std::vector<std::string> songAssetProblems(const std::filesystem::path& assets, const std::string& song);

}  // namespace app
