// One note of a song as the content reader delivers it: when it sounds and what it is. The level
// reads only `timeAppear`; the other fields describe the note for tools and later content.
#pragma once

#include <cstdint>
#include <string_view>

namespace Vekora::ContentReader {

// `Slash` and `Shake` have no source in a MIDI file; this reader makes only `Single` and `Multi`.
enum class NoteDataType : std::int32_t { Single = 0, Multi = 1, Slash = 2, Shake = 3 };

std::string_view noteDataTypeName(NoteDataType type);

struct NoteData {
    // Seconds from the start of the song (tick 0) to the note's tick, through the tempo map of all
    // tracks (or the SMPTE rate); computed in double precision, then stored.
    float timeAppear = 0.0f;
    // The note's 0-based position in the delivered list.
    std::int32_t nodeID = 0;
    // Seconds from the note's start to the end of its longest key: each note-on ends at the first
    // following note-off (or note-on with velocity 0) of the same key and channel on its track,
    // earlier note-ons first. 0 when none of its keys is ended.
    float duration = 0.0f;
    // The lane 0 to 4 of the note's lowest key: its key mod 12 on a chart track; on a plain song
    // its pitch class spread over five lanes, (key mod 12) * 5 / 12.
    std::int32_t stringIndex = 0;
    // The note's 0-based position among all notes of its difficulty before a plain song is thinned;
    // equal to `nodeID` for charts and for `Expert`.
    std::int32_t noteOrder = 0;
    // `Multi` when two or more note-ons start on the note's tick, `Single` otherwise.
    NoteDataType type = NoteDataType::Single;
    // Always false: see NoteDataType.
    bool isSlash = false;
    bool isShake = false;
    // The number of note-ons that start on the note's tick and make this note (1 for `Single`).
    std::int32_t numberNoteID = 1;
};

}  // namespace Vekora::ContentReader
