/*
 * Turns MIDI bytes, or a file it loads first, into a note list and a tempo, handed out through
 * callbacks. The path overload ends in the byte overload, which parses, extracts and gathers the
 * failures of both steps in one error string. That string alone decides whether the error callback
 * or the completion callback runs.
 */
#include "songcontent/content_note_generator.h"

#include "songcontent/binary_content_error.h"
#include "songcontent/binary_content_file.h"
#include "songcontent/note_extractor.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <new>
#include <system_error>

namespace Vekora::ContentReader {

using Synth::BinaryContent::BinaryContentError;
using Synth::BinaryContent::BinaryContentFile;

NoteTab ContentNoteGenerator::GetNoteTab(std::uint8_t note) {
    return NoteExtractor::tabOfKey(note);
}

void ContentNoteGenerator::GetNotes(std::span<const std::uint8_t> source, NoteTab tab,
                                    const ProgressCallback& OnProgress, const CompleteCallback& OnComplete,
                                    const ErrorCallback& OnError) const {
    const std::vector<NoteData> none;
    std::string error;
    NoteExtraction extraction;
    float beatsPerMinute = 120.0f;
    // Only the reader's own failures are caught: an exception thrown by a callback is the caller's.
    try {
        BinaryContentFile file(source, [&](float read) {
            // Reading fills the first 0.9 of the scale: with half the bytes read, the callback
            // gets 0.45.
            if (OnProgress) OnProgress(0.9f * read, none);
        });
        // 500000 microseconds per quarter note give 60e6 / 500000 = 120 beats per minute.
        beatsPerMinute = static_cast<float>(60e6 / file.MicroSecondsPerQuarterNote());
        extraction = NoteExtractor::extract(file, tab);
        // Empty when notes were found, so a file without notes takes the same error path as a
        // failed parse.
        error = extraction.failure;
    } catch (const BinaryContentError& e) {
        error = e.what();
    } catch (const std::bad_alloc&) {
        error = "out of memory reading " + std::to_string(source.size()) + " bytes of content";
    }
    if (!error.empty()) {
        if (OnError) OnError(error);
        return;
    }
    // Has to come before the completion call, which moves the list away.
    if (OnProgress) OnProgress(1.0f, extraction.notes);
    if (OnComplete) OnComplete(std::move(extraction.notes), beatsPerMinute);
}

void ContentNoteGenerator::GetNotes(const std::filesystem::path& source, NoteTab tab,
                                    const ProgressCallback& OnProgress, const CompleteCallback& OnComplete,
                                    const ErrorCallback& OnError) const {
    auto report = [&](const std::string& message) {
        if (OnError) OnError(message);
    };
    std::error_code ec;
    const auto size = std::filesystem::file_size(source, ec);
    if (ec) return report("cannot read '" + source.string() + "': " + ec.message());
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > BinaryContentFile::maxBytes) {
        return report("'" + source.string() + "' is " + std::to_string(size) +
                      " bytes, more than the limit of " + std::to_string(BinaryContentFile::maxBytes));
    }
    std::ifstream in(source, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        return report("cannot read '" + source.string() + "': " + std::strerror(errno));
    }
    // The span only borrows `bytes`, which is enough because the callbacks run before this call
    // returns.
    GetNotes(std::span<const std::uint8_t>(bytes), tab, OnProgress, OnComplete, OnError);
}

}  // namespace Vekora::ContentReader
