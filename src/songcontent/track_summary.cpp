/*
 * Keeps a track's summary fields current as events arrive: channel events are settled in the first
 * switch and return there, while those of channel kind None go on to have their text filed by meta
 * kind.
 */
#include "songcontent/track_summary.h"

namespace Vekora::Synth::BinaryContent {
namespace {

constexpr std::uint8_t percussionChannel = 9;  // MIDI channel 10

}  // namespace

void TrackSummary::add(const BinaryContentEvent& event) {
    if (event.deltaTimeFromStart > track_.totalTime) track_.totalTime = event.deltaTimeFromStart;
    switch (event.midiChannelEvent) {
        case MidiChannelEvent::Note_On:
            // By MIDI convention a Note_On with velocity 0 ends a note, so it is not counted.
            if (event.parameter2 > 0) ++track_.notesPlayed;
            return;
        case MidiChannelEvent::Program_Change: {
            const std::uint8_t program = event.parameter1 & 0x7F;
            const bool drums = event.channel == percussionChannel;
            auto& seen = drums ? drumProgramSeen_ : programSeen_;
            // Lists each program once, in order of first use.
            if (!seen.test(program)) {
                seen.set(program);
                (drums ? track_.drumPrograms : track_.programs).push_back(program);
            }
            return;
        }
        case MidiChannelEvent::None:
            break;
        default:
            return;
    }
    const std::string_view text = event.text();
    switch (event.midiMetaEvent) {
        case MidiMetaEvent::Sequence_Or_Track_Name:
            // The first name wins even when it is empty, which testing `trackName` could not tell.
            if (!nameSeen_) {
                track_.trackName = text;
                nameSeen_ = true;
            }
            break;
        case MidiMetaEvent::Lyric_Text:
            track_.lyricText += text;
            break;
        case MidiMetaEvent::Marker_Text:
            // Separates markers only: "A" and "B" give two lines without a trailing break.
            if (!track_.markerText.empty()) track_.markerText += '\n';
            track_.markerText += text;
            break;
        default:
            break;
    }
}

}  // namespace Vekora::Synth::BinaryContent
