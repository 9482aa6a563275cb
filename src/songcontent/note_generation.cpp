/*
 * Passes a request on to the content reader without progress reports, leaving only the notes and
 * the errors.
 */
#include "songcontent/note_generation.h"

#include "songcontent/content_note_generator.h"

namespace Vekora::ContentReader {

void NoteGeneration::GetNotes(std::span<const std::uint8_t> data, NoteTab tab,
                              const NoteCallback& callbackNoteData, const ErrorLog& errorLog) {
    ContentNoteGenerator().GetNotes(
        data, tab, nullptr,
        [&](std::vector<NoteData> notes, float beatsPerMinute) {
            // The wrapping lambda is never empty itself, so an empty `callbackNoteData` has to be
            // caught here.
            if (callbackNoteData) callbackNoteData(std::move(notes), beatsPerMinute);
        },
        errorLog);
}

}  // namespace Vekora::ContentReader
