// Shared helpers of the song builder tests: the catalog's song identifiers, reading a source,
// and the notes our content reader takes from a built file.
#pragma once

#include "assetbuilder/songs/song_source_parser.h"
#include "songcontent/note_data.h"
#include "songcontent/note_generation.h"
#include "songcontent/note_tab.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include "frontend/catalog/songs_list.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace songtest {

// The catalog's 25 song identifiers, in catalog order, read from the catalog itself.
inline const std::array<std::string, 25>& songIds() {
    static const std::array<std::string, 25> ids = [] {
        std::array<std::string, 25> out;
        for (int i = 0; i < 25; ++i) out[static_cast<std::size_t>(i)] = SongsList::getSongAt(i);
        return out;
    }();
    return ids;
}

inline std::filesystem::path songSourceDir() {
    return std::filesystem::path(SC_CONTENT_DIR) / "songs";
}

inline std::string readSongSource(const std::string& id) {
    std::ifstream in(songSourceDir() / (id + ".song"), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The notes of one difficulty as the level's reader delivers them; fails the test on an error.
inline std::vector<Vekora::ContentReader::NoteData> readerNotes(const std::vector<std::uint8_t>& midi,
                                                                Vekora::ContentReader::NoteTab tab) {
    std::vector<Vekora::ContentReader::NoteData> notes;
    Vekora::ContentReader::NoteGeneration::GetNotes(
        midi, tab,
        [&](auto list, float) { notes = list.value_or(std::vector<Vekora::ContentReader::NoteData>{}); },
        [&](const std::string& message) { ADD_FAILURE() << "the reader refused the file: " << message; });
    return notes;
}

}  // namespace songtest
