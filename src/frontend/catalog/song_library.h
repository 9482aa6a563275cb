// Every playable song: the catalog's 25 first, then the player's own songs. The level and the
// menu ask here for what differs between the two: where the music, the chart and the painting
// come from, whether a song is locked, and which song follows another. The catalog's songs keep
// exactly the catalog's rules; a player's song is always open.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_2d.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

enum class PaintingSize { Full, Small, Menu };

class SongLibrary final {
public:
    SongLibrary() = delete;

    static bool isCatalogSong(std::string_view id);
    // A player's song whose files are all there.
    static bool isPlayableOwnSong(std::string_view id);
    static bool isKnown(std::string_view id) { return isCatalogSong(id) || isPlayableOwnSong(id); }

    static std::string titleOf(std::string_view id);
    static std::string artistOf(std::string_view id);
    static bool isLocked(std::string_view id);
    // The catalog's own order for its songs; a player's song is followed by the next one, the
    // last by the catalog's first song.
    static std::string nextAfter(std::string_view id);

    static std::shared_ptr<engine::AudioClip> loadMusic(std::string_view id);
    // The song's own painting (the catalog's painting at the song's position).
    static std::shared_ptr<engine::Texture2D> loadPainting(std::string_view id, PaintingSize size);
    static std::shared_ptr<engine::Sprite> loadPaintingSprite(std::string_view id, PaintingSize size);
    // The song's content file: in the streaming-assets folder for the catalog's songs.
    static std::filesystem::path contentFile(std::string_view id);

    // The resource folder of a painting size ("Paintings/", "Paintings_Small/", "Paintings_Menu/").
    static std::string_view resourceFolderOf(PaintingSize size);
};
