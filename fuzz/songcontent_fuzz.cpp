// Fuzzes the song content reader: the MIDI parse model and GetNotes, checking the reader's promises
// (one callback, notes in time order, never an empty success, every failure explained).
#include "songcontent/binary_content_error.h"
#include "songcontent/binary_content_file.h"
#include "songcontent/note_generation.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

using namespace Vekora::Synth::BinaryContent;
using namespace Vekora::ContentReader;

void require(bool condition) {
    if (!condition) std::abort();
}

void checkParseModel(std::span<const std::uint8_t> bytes) {
    try {
        BinaryContentFile file(bytes);
        std::size_t total = 0;
        const std::span<const std::uint8_t> own = file.bytes();
        for (const BinaryContentTrack& t : file.Tracks()) {
            total += t.midiEvents.size();
            // Every meta and system-exclusive payload is a view inside the file's own bytes, and
            // decodes without reading past it.
            for (const BinaryContentEvent& e : t.midiEvents) {
                const auto payload = e.payload();
                require(payload.empty() ||
                        (payload.data() >= own.data() && payload.data() + payload.size() <= own.data() + own.size()));
                require(e.Parameters().size() <= 5);
            }
        }
        const auto& combined = file.CombinedTrack().midiEvents;
        require(combined.size() == total);
        for (std::size_t i = 1; i < combined.size(); ++i) {
            require(combined[i - 1].deltaTimeFromStart <= combined[i].deltaTimeFromStart);
        }
        const auto offs = file.getAllMidiEventsofType(MidiChannelEvent::Note_Off, MidiMetaEvent::Tempo, false);
        const auto ons = file.getAllMidiEventsofType(MidiChannelEvent::Note_On, MidiMetaEvent::None, true);
        require(offs.size() + ons.size() <= 2 * total);
        require(file.MicroSecondsPerQuarterNote() > 0);
    } catch (const BinaryContentError& e) {
        require(e.what()[0] != '\0');
    }
}

void checkGetNotes(std::span<const std::uint8_t> bytes, NoteTab tab) {
    int calls = 0;
    NoteGeneration::GetNotes(
        bytes, tab,
        [&](std::optional<std::vector<NoteData>> notes, float bpm) {
            ++calls;
            require(notes && !notes->empty() && bpm > 0.0f);
            for (std::size_t i = 1; i < notes->size(); ++i) {
                require((*notes)[i - 1].timeAppear <= (*notes)[i].timeAppear);
            }
        },
        [&](const std::string& message) {
            ++calls;
            require(!message.empty());
        });
    require(calls == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    checkParseModel(bytes);
    // The size picks the difficulty, so every difficulty's path is reached without spending input bytes.
    checkGetNotes(bytes, static_cast<NoteTab>(size % noteTabCount));
    return 0;
}
