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
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace songtest {

// The catalog's 25 song identifiers, in catalog order.
inline const std::array<std::string, 25>& songIds() {
    static const std::array<std::string, 25> ids{"OdeToJoy_Beethoven_30s",
                                                 "TwinkleTwinkle_Traditional_30s",
                                                 "FlightOfTheBumblebee_RimskyKorsakov_30s",
                                                 "CanonInD_Pachelbel_30s",
                                                 "AirOnTheGString_Bach_30s",
                                                 "AmazingGrace_Traditional_30s",
                                                 "BlueDanube_Strauss_30s",
                                                 "BridalChorus_Wagner_30s",
                                                 "CanCan_Offenbach_30s",
                                                 "ClairDeLune_Debussy_30s",
                                                 "EineKleineNachtmusik_Mozart_30s",
                                                 "FurElise_Beethoven_30s",
                                                 "Greensleeves_Traditional_30s",
                                                 "Habanera_Bizet_30s",
                                                 "HallOfTheMountainKing_Grieg_30s",
                                                 "HungarianDance_Brahms_30s",
                                                 "JingleBells_Pierpont_30s",
                                                 "MinuteWaltz_Chopin_30s",
                                                 "MorningMood_Grieg_30s",
                                                 "RondoAllaTurca_Mozart_30s",
                                                 "ScarboroughFair_Traditional_30s",
                                                 "Spring_Vivaldi_30s",
                                                 "SugarPlumFairy_Tchaikovsky_30s",
                                                 "TheSwan_SaintSaens_30s",
                                                 "WilliamTell_Rossini_30s"};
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
