/*
 * Answers questions about a song identifier from one of two sources: the catalog's lists and
 * resource folders, or a player's song record and its own files. The catalog is asked first, so an
 * identifier found in both counts as the catalog's. Titles and artists come from any player's song
 * that is found, while loading, locking and ordering need an available one. An identifier that
 * passes neither test goes down the catalog's path, whose lists and loaders then decide the
 * outcome. Nothing is stored here between calls.
 */
#include "frontend/catalog/song_library.h"

#include "engine/audio/audio_module.h"
#include "engine/core/application.h"
#include "engine/render/texture_resources.h"
#include "frontend/catalog/image_list.h"
#include "frontend/catalog/player_songs.h"
#include "frontend/catalog/songs_list.h"

namespace {

const PlayerSong* playable(std::string_view id) {
    const PlayerSong* song = PlayerSongs::find(id);
    return song && song->available ? song : nullptr;
}

// Full leaves the switch for the last return, which keeps a value returned on every path; a size
// added later without its own case would also get the full painting.
std::filesystem::path ownPaintingFile(const PlayerSong& song, PaintingSize size) {
    switch (size) {
        case PaintingSize::Small:
            return song.smallPaintingFile();
        case PaintingSize::Menu:
            return song.menuPaintingFile();
        case PaintingSize::Full:
            break;
    }
    return song.paintingFile();
}

// The song's position in SongsList is used as the position in ImageList, so both lists must keep
// the same order. An unknown identifier gives an empty path, which the two painting loaders pass
// on as it is.
std::string catalogPaintingPath(std::string_view id, PaintingSize size) {
    const int index = SongsList::getIndexFromName(id);
    if (index < 0) return {};
    return std::string(SongLibrary::resourceFolderOf(size)) + ImageList::getImageAt(index);
}

}  // namespace

std::string_view SongLibrary::resourceFolderOf(PaintingSize size) {
    switch (size) {
        case PaintingSize::Small:
            return "Paintings_Small/";
        case PaintingSize::Menu:
            return "Paintings_Menu/";
        case PaintingSize::Full:
            break;
    }
    return "Paintings/";
}

bool SongLibrary::isCatalogSong(std::string_view id) {
    return SongsList::getIndexFromName(id) >= 0;
}

bool SongLibrary::isPlayableOwnSong(std::string_view id) {
    return !isCatalogSong(id) && playable(id) != nullptr;
}

std::string SongLibrary::titleOf(std::string_view id) {
    if (isCatalogSong(id)) return SongsList::getTitleAt(SongsList::getIndexFromName(id));
    const PlayerSong* song = PlayerSongs::find(id);
    return song ? song->title : std::string();
}

std::string SongLibrary::artistOf(std::string_view id) {
    if (isCatalogSong(id)) return SongsList::getArtistAt(SongsList::getIndexFromName(id));
    const PlayerSong* song = PlayerSongs::find(id);
    return song ? song->artist : std::string();
}

// An unavailable player's song is not exempt: it is asked of SongsList like any name outside the
// catalog, where a missing stored value reads as locked.
bool SongLibrary::isLocked(std::string_view id) {
    return isPlayableOwnSong(id) ? false : SongsList::isSongLocked(id);
}

// An unknown or unavailable identifier also takes the catalog's route, where it counts as the
// first song and so is followed by the second.
std::string SongLibrary::nextAfter(std::string_view id) {
    if (!isPlayableOwnSong(id)) return SongsList::getNextSongAfter(id);
    std::string next = PlayerSongs::nextAvailableAfter(id);
    return next.empty() ? SongsList::getSongAt(0) : next;
}

std::shared_ptr<engine::AudioClip> SongLibrary::loadMusic(std::string_view id) {
    // The pointer is null both for a catalog song and for a player's song that cannot be played;
    // either way the clip is looked up by name under "Songs/".
    if (const PlayerSong* song = isCatalogSong(id) ? nullptr : playable(id))
        return engine::AudioModule::loadClipFile(song->audioFile());
    return engine::AudioModule::loadClip("Songs/" + std::string(id));
}

std::shared_ptr<engine::Texture2D> SongLibrary::loadPainting(std::string_view id, PaintingSize size) {
    if (const PlayerSong* song = isCatalogSong(id) ? nullptr : playable(id))
        return engine::TextureResources::loadTextureFile(ownPaintingFile(*song, size));
    return engine::TextureResources::loadTexture(catalogPaintingPath(id, size));
}

std::shared_ptr<engine::Sprite> SongLibrary::loadPaintingSprite(std::string_view id, PaintingSize size) {
    if (const PlayerSong* song = isCatalogSong(id) ? nullptr : playable(id))
        return engine::TextureResources::loadSpriteFile(ownPaintingFile(*song, size));
    return engine::TextureResources::loadSprite(catalogPaintingPath(id, size));
}

std::filesystem::path SongLibrary::contentFile(std::string_view id) {
    if (const PlayerSong* song = isCatalogSong(id) ? nullptr : playable(id)) return song->chartFile();
    return engine::Application::streamingAssetsPath() / (std::string(id) + ".bin");
}
