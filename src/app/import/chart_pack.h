// A song folder as rhythm-game chart packs ship them: "notes.mid" with the guitar (or another
// instrument's) chart in five lanes per difficulty, the song's audio as Ogg Vorbis and an ini
// file with the title and artist. Reads what the import needs and writes the chart as the
// game's reader reads it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace app {

struct ChartPackFiles {
    std::filesystem::path chart;  // notes.mid
    // song.ogg first, then the other parts' audio (guitar.ogg, rhythm.ogg, ...); the preview is left out.
    std::vector<std::filesystem::path> audio;
    std::filesystem::path ini;    // song.ini (may be empty)
    std::filesystem::path album;  // album.png / album.jpg (may be empty)
};

struct SongTags {
    std::string title;
    std::string artist;
};

// The files of a song folder; absent with the reason in `error` when the chart or audio is missing.
std::optional<ChartPackFiles> findChartPackFiles(const std::filesystem::path& folder, std::string& error);

// The parts' audio played together, as one stereo Ogg Vorbis file (the first file's bytes when
// there is only one). Absent with the reason when a part does not decode or the parts' sample
// rates differ.
std::optional<std::vector<std::uint8_t>> mixedAudio(const std::vector<std::vector<std::uint8_t>>& parts,
                                                    const std::vector<std::string>& names, double& seconds,
                                                    std::string& error);

// "name" and "artist" of the ini text (any section, keys in any case, "key = value" lines).
SongTags readSongIni(std::string_view text);

// The chart of one instrument (the guitar part when there is one, else the first part with
// notes in the difficulties' lanes) as a MIDI file the reader charts: one track of those notes
// only (markers, overdrive and forcing notes dropped), timed in seconds through the file's own
// tempo map. Throws the reader's error for a file it cannot read; absent when no part has
// notes in any difficulty's lanes.
std::optional<std::vector<std::uint8_t>> extractChart(std::span<const std::uint8_t> notesMid, std::string& partName);

}  // namespace app
