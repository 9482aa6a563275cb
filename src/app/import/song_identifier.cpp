/*
 * Builds song identifiers and readable titles from free text, working byte by byte on ASCII.
 */
#include "app/import/song_identifier.h"

#include "frontend/catalog/player_songs.h"

#include <cstdint>
#include <cstdio>

namespace app {
namespace {

// Written out to be independent of the locale; bytes of UTF-8 letters count as separators.
bool isAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string camelCaseWords(std::string_view text, std::string_view fallback) {
    std::string out;
    bool wordStart = true;
    for (char c : text) {
        if (!isAsciiAlnum(c)) {
            wordStart = true;
            continue;
        }
        // Only a word's first letter changes, the rest keep their case: "rock'n roll" gives
        // "RockNRoll".
        out += wordStart ? upper(c) : c;
        wordStart = false;
    }
    if (!out.empty()) return out;
    // A name in another script keeps a trace of itself, so two such songs do not collide.
    std::string result(fallback);
    if (!text.empty()) {
        std::uint32_t h = 2166136261u;
        for (char c : text) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
        char hex[9];
        // Eight digits and the terminator fill the nine bytes exactly.
        std::snprintf(hex, sizeof hex, "%08x", h);
        result += hex;
    }
    return result;
}

std::string ownSongIdentifier(std::string_view title, std::string_view artist) {
    // An empty artist gives plain "Unknown", without a hash.
    return camelCaseWords(title, "Song") + "_" + camelCaseWords(artist, "Unknown") + "_" +
           std::string(PlayerSongs::kIdSuffix);
}

std::string titleFromFileName(std::string_view stem) {
    std::string out;
    for (char c : stem) {
        const bool gap = c == '_' || c == '-' || c == '.';
        // A separator at the start or after a space is dropped, so "_a--b" becomes "a b".
        if (gap && (out.empty() || out.back() == ' ')) continue;
        out += gap ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace app
