// The entry the level uses: the notes of one difficulty of a song's content file, reported through
// two callbacks on the calling thread before GetNotes returns.
#pragma once

#include "songcontent/note_data.h"
#include "songcontent/note_tab.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Vekora::ContentReader {

class NoteGeneration final {
public:
    NoteGeneration() = delete;

    // The list is optional because the level's contract allows an absent list as a failure; this
    // reader never sends one and reports every failure through the error callback instead.
    using NoteCallback =
        std::function<void(std::optional<std::vector<NoteData>> notes, float beatsPerMinute)>;
    using ErrorLog = std::function<void(const std::string& message)>;

    // Exactly one of `callbackNoteData` (with a non-empty list in time order and the tempo at tick 0
    // in beats per minute) and `errorLog` (with what is wrong and where) is called.
    static void GetNotes(std::span<const std::uint8_t> data, NoteTab tab,
                         const NoteCallback& callbackNoteData, const ErrorLog& errorLog);
};

}  // namespace Vekora::ContentReader
