// Reads a song's MIDI content (bytes or a file) and reports the notes of one difficulty through
// callbacks, all of them on the calling thread before GetNotes returns.
#pragma once

#include "songcontent/note_data.h"
#include "songcontent/note_tab.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace Vekora::ContentReader {

class ContentNoteGenerator final {
public:
    // Progress from 0 to 1 and the notes so far: called after each track chunk is read (up to 0.9,
    // with no notes yet), then once with 1 and the complete list just before OnComplete.
    using ProgressCallback = std::function<void(float progress, const std::vector<NoteData>& notes)>;
    // The notes in non-decreasing `timeAppear` order (never empty) and the tempo in force at
    // tick 0 in beats per minute (120 when the file sets none).
    using CompleteCallback = std::function<void(std::vector<NoteData> notes, float beatsPerMinute)>;
    // What is wrong and where (track, byte offset), or that the file has no notes for the difficulty.
    using ErrorCallback = std::function<void(const std::string& message)>;

    ContentNoteGenerator() = default;

    // Exactly one of OnComplete and OnError is called. Empty callbacks are skipped.
    void GetNotes(std::span<const std::uint8_t> source, NoteTab tab, const ProgressCallback& OnProgress,
                  const CompleteCallback& OnComplete, const ErrorCallback& OnError) const;
    // Reads the file first; a file that cannot be read, or is larger than the reader's limit of
    // 16 MiB, goes to OnError.
    void GetNotes(const std::filesystem::path& source, NoteTab tab, const ProgressCallback& OnProgress,
                  const CompleteCallback& OnComplete, const ErrorCallback& OnError) const;

    // The difficulty of key `note`: 48-59 SupperEasy, 60-71 Easy, 72-83 Medium, 84-95 Hard,
    // 96-107 Expert; below 48 SupperEasy and above 107 Expert.
    static NoteTab GetNoteTab(std::uint8_t note);
};

}  // namespace Vekora::ContentReader
