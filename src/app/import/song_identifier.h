// The identifier of a player's own song: title and artist in camel case, as the catalog writes
// its songs' identifiers, with the third segment "own", so it can never name a catalog song.
#pragma once

#include <string>
#include <string_view>

namespace app {

// "my first song!" -> "MyFirstSong"; letters and digits of ASCII only. When none remain, `fallback`,
// followed by a hash of `text` when there was any (a title in another script).
std::string camelCaseWords(std::string_view text, std::string_view fallback);
std::string ownSongIdentifier(std::string_view title, std::string_view artist);
// A file or folder name as a title: "battle_theme-2" -> "battle theme 2".
std::string titleFromFileName(std::string_view stem);

}  // namespace app
