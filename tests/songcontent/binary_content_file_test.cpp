/*
 * Builds small MIDI files byte by byte in memory, parses them and checks what comes out. The tests
 * follow the data through the parser: header and division first, then the events of each track,
 * then the merged track and the tempo map that turns ticks into seconds and sample times. A table
 * of broken inputs is run twice, once against the parser for the exact message, track and offset,
 * and once through note generation, where the same failure has to arrive as a single error
 * callback.
 */
#include "songcontent/binary_content_file.h"

#include "songcontent/binary_content_error.h"
#include "songcontent/midi_builder.h"
#include "songcontent/note_generation.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using namespace Vekora::Synth::BinaryContent;
namespace midi = sctest::midi;

// Many callers pass a temporary that dies at the end of their statement, so the returned file must
// not depend on `bytes` afterwards.
BinaryContentFile parse(const midi::Bytes& bytes) {
    return BinaryContentFile(std::span<const std::uint8_t>(bytes));
}

TEST(BinaryContentHeader, ReadsFormatTracksAndDivision) {
    struct Case {
        std::uint16_t format;
        MidiFormat expected;
    };
    for (const Case c : {Case{0, MidiFormat::SingleTrack}, Case{1, MidiFormat::MultiTrack},
                         Case{2, MidiFormat::MultiSong}}) {
        // Two empty tracks are written for format 0 as well: the track count comes from the header
        // and is not forced to 1 by the format.
        const BinaryContentFile f = parse(midi::file(c.format, 96, {midi::Track{}, midi::Track{}}));
        EXPECT_EQ(f.MidiHeader().MidiFormat, c.expected) << "format " << c.format;
        EXPECT_EQ(f.MidiHeader().TimeFormat, MidiTimeFormat::TicksPerBeat);
        EXPECT_EQ(f.MidiHeader().deltaTicksPerQuarterNote, 96);
        EXPECT_EQ(f.MidiHeader().trackCount, 2);
        EXPECT_EQ(f.Tracks().size(), 2u);
    }
}

TEST(BinaryContentHeader, ReadsSmpteDivision) {
    // -25 frames per second, 40 ticks per frame.
    const BinaryContentFile f = parse(midi::file(0, 0xE728, {midi::Track{}}));
    EXPECT_EQ(f.MidiHeader().TimeFormat, MidiTimeFormat::FamesPerSecond);
    // The division's high byte is a negative frame rate: 0xE7 read as a signed byte is -25, stored
    // as 25. The low byte 0x28 is the 40 ticks per frame.
    EXPECT_EQ(f.MidiHeader().framesPerSecond, 25);
    EXPECT_EQ(f.MidiHeader().ticksPerFrame, 40);
    EXPECT_EQ(f.MidiHeader().deltaTicksPerQuarterNote, 0);
    // 25 frames of 40 ticks make 1000 ticks a second, so no tempo enters into this result.
    EXPECT_DOUBLE_EQ(f.secondsAt(1000), 1.0);
}

TEST(BinaryContentHeader, SetMidiFormatRefusesUnknownNumbers) {
    BinaryContentHeader h;
    h.setMidiFormat(2);
    EXPECT_EQ(h.MidiFormat, MidiFormat::MultiSong);
    // 3 and -1 are the nearest numbers on either side of the accepted range 0 to 2.
    EXPECT_THROW(h.setMidiFormat(3), std::invalid_argument);
    EXPECT_THROW(h.setMidiFormat(-1), std::invalid_argument);
}

TEST(BinaryContentFile, RunningStatusAndZeroVelocityNoteOffsReadAsWritten) {
    midi::Track t;
    // With note-offs written as note-ons of velocity 0, the status byte stays the same from note
    // to note, so running status can leave it out. The parser then has to carry the last status
    // forward.
    t.runningStatus = true;
    t.zeroVelocityOffs = true;
    t.note(0, 60, 10).note(10, 62, 10).note(20, 64, 10);
    const BinaryContentFile f = parse(midi::file(0, 480, {t}));
    const auto& events = f.Tracks()[0].midiEvents;
    ASSERT_EQ(events.size(), 7u) << "6 note events and the end of track";
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(events[i].midiChannelEvent, MidiChannelEvent::Note_On) << "event " << i;
        // Events come in on/off pairs, so i / 2 picks the note: event 3 is the end of the second
        // one, with key 60 + 2 * 1 = 62 and velocity 0.
        EXPECT_EQ(events[i].parameter1, 60 + 2 * (i / 2)) << "event " << i;
        EXPECT_EQ(events[i].parameter2, i % 2 == 0 ? 100 : 0) << "event " << i;
        EXPECT_TRUE(events[i].isChannelEvent());
    }
    EXPECT_EQ(events[6].midiMetaEvent, MidiMetaEvent::End_of_Track);
    EXPECT_FALSE(events[6].isChannelEvent());
    // Six note-on events count as 3 notes, since velocity 0 ends a note. The last one ends at tick
    // 20 + 10 = 30.
    EXPECT_EQ(f.Tracks()[0].notesPlayed, 3u);
    EXPECT_EQ(f.Tracks()[0].totalTime, 30u);
}

TEST(BinaryContentFile, ReadsEveryChannelEventKind) {
    midi::Track t;
    t.runningStatus = true;
    // The high half of each status byte selects the kind and the low half the channel, so 0x83 to
    // 0xE3 all land on channel 3. Program change (0xC3) and channel aftertouch (0xD3) carry one
    // data byte, the others two; a wrong length here would shift the events that follow.
    t.channelEvent(0, {0x83, 60, 1})
        .channelEvent(0, {0x93, 61, 2})
        .channelEvent(0, {0xA3, 62, 3})
        .channelEvent(0, {0xB3, 7, 100})
        .channelEvent(0, {0xC3, 5})
        .channelEvent(0, {0xD3, 9})
        .channelEvent(0, {0xE3, 0x00, 0x40})
        .channelEvent(1, {0xE3, 0x7F, 0x7F});  // running status on a two-byte event
    const BinaryContentFile f = parse(midi::file(0, 480, {t}));
    const MidiChannelEvent kinds[] = {MidiChannelEvent::Note_Off,        MidiChannelEvent::Note_On,
                                      MidiChannelEvent::Note_Aftertouch, MidiChannelEvent::Controller,
                                      MidiChannelEvent::Program_Change,  MidiChannelEvent::Channel_Aftertouch,
                                      MidiChannelEvent::Pitch_Bend,      MidiChannelEvent::Pitch_Bend};
    const auto& e = f.Tracks()[0].midiEvents;
    ASSERT_EQ(e.size(), 9u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(e[i].midiChannelEvent, kinds[i]) << "event " << i;
        EXPECT_EQ(e[i].channel, 3) << "event " << i;
    }
    EXPECT_EQ(e[4].parameter1, 5);
    EXPECT_EQ(e[5].parameter1, 9);
    // This event repeats status 0xE3, so its status byte is left out and both data bytes must be
    // read under the previous one.
    EXPECT_EQ(e[7].parameter1, 0x7F);
    EXPECT_EQ(e[7].parameter2, 0x7F);
    EXPECT_EQ(e[7].deltaTimeFromStart, 1u);
}

TEST(BinaryContentFile, DecodesMetaAndSysexEventsIntoParameters) {
    midi::Track t;
    t.text(0, 0x03, "Lead")
        .text(0, 0x03, "second name ignored")
        .tempo(0, 400000)
        .meta(0, 0x58, {6, 3, 24, 8})
        .meta(0, 0x59, {0xFD, 1})
        .text(5, 0x05, "la ")
        .text(6, 0x05, "la")
        .text(7, 0x06, "Verse")
        .text(8, 0x06, "Chorus")
        .meta(9, 0x7F, {0x43, 0x12})
        .meta(9, 0x60, {1, 2})
        .sysex(10, 0xF0, {0x7E, 0x7F, 0x09, 0x01, 0xF7})
        .sysex(11, 0xF7, {0x01});
    const BinaryContentFile f = parse(midi::file(1, 480, {t}));
    const BinaryContentTrack& track = f.Tracks()[0];
    EXPECT_EQ(track.trackName, "Lead");
    // Lyric pieces are joined as they stand, with the space coming from the first piece, while
    // markers are separated by a newline.
    EXPECT_EQ(track.lyricText, "la la");
    EXPECT_EQ(track.markerText, "Verse\nChorus");
    EXPECT_EQ(f.MicroSecondsPerQuarterNote(), 400000u);

    const auto& e = track.midiEvents;
    // Thirteen events were added above and the end of track makes fourteen, so the indices below
    // match the order of the builder calls.
    ASSERT_EQ(e.size(), 14u);
    EXPECT_EQ(e[2].midiMetaEvent, MidiMetaEvent::Tempo);
    EXPECT_EQ(std::get<std::int64_t>(e[2].Parameters().at(0)), 400000);
    EXPECT_EQ(e[3].midiMetaEvent, MidiMetaEvent::Time_Signature);
    EXPECT_EQ(e[3].Parameters().size(), 4u);
    EXPECT_EQ(e[4].midiMetaEvent, MidiMetaEvent::Key_Signature);
    // The first byte is a signed count of sharps or flats: 0xFD is 253, and 253 - 256 = -3.
    EXPECT_EQ(std::get<std::int64_t>(e[4].Parameters().at(0)), -3) << "three flats";
    EXPECT_EQ(e[9].midiMetaEvent, MidiMetaEvent::Sequencer_Specific_Event);
    EXPECT_EQ(e[10].midiMetaEvent, MidiMetaEvent::Unknown);
    // An unknown meta event keeps its type byte as the first parameter, so it can still be
    // identified.
    EXPECT_EQ(std::get<std::int64_t>(e[10].Parameters().at(0)), 0x60);
    EXPECT_EQ(e[11].midiChannelEvent, MidiChannelEvent::Unknown) << "system exclusive";
    EXPECT_EQ(std::get<std::int64_t>(e[11].Parameters().at(0)), 0xF0);
    // The first parameter is the status byte and the second the data. The 5 bytes include the
    // closing 0xF7 but not the length that precedes them in the file.
    EXPECT_EQ(std::get<std::vector<std::uint8_t>>(e[11].Parameters().at(1)).size(), 5u);
    EXPECT_EQ(std::get<std::int64_t>(e[12].Parameters().at(0)), 0xF7);
    EXPECT_FALSE(e[11].isChannelEvent());
}

TEST(BinaryContentFile, CollectsProgramsAndDrumKitsOncePerTrack) {
    midi::Track t;
    // Arguments are tick, channel and program. Channel 9 holds the drums, so its 25 goes to
    // drumPrograms. Repeats are dropped across channels too: program 4 on channel 2 was already
    // seen on channel 1, which leaves 30 and 4 in order of first use.
    t.program(0, 0, 30).program(1, 1, 4).program(2, 0, 30).program(3, 9, 25).program(4, 9, 25).program(5, 2,
                                                                                                       4);
    const BinaryContentFile f = parse(midi::file(0, 480, {t}));
    EXPECT_EQ(f.Tracks()[0].programs, (std::vector<std::uint8_t>{30, 4}));
    EXPECT_EQ(f.Tracks()[0].drumPrograms, (std::vector<std::uint8_t>{25}));
}

TEST(BinaryContentFile, SkipsUnknownChunksAndReadsRmidWrappers) {
    midi::Track t;
    t.note(0, 60, 10);
    const midi::Bytes plain = midi::file(0, 480, {t});
    // The header announces one track although three chunks follow, so unknown chunks must be
    // stepped over by their length without counting as tracks.
    const midi::Bytes withJunk = midi::join(
        {midi::header(0, 1, 480), midi::chunk("XFIH", {1, 2, 3}), t.chunk(), midi::chunk("XFKM", {9})});
    for (const midi::Bytes& bytes : {withJunk, midi::rmid(plain), midi::rmid(withJunk)}) {
        const BinaryContentFile f = parse(bytes);
        ASSERT_EQ(f.Tracks().size(), 1u);
        EXPECT_EQ(f.Tracks()[0].notesPlayed, 1u);
    }
}

TEST(BinaryContentFile, AcceptsATrackWithoutEndOfTrackAtTheEndOfTheFile) {
    midi::Track t;
    t.endOfTrack = false;
    t.note(0, 60, 10).note(10, 62, 10);
    const BinaryContentFile f = parse(midi::file(0, 480, {t}));
    // Two notes give four events: a missing end of track is accepted and no event is made up for
    // it.
    EXPECT_EQ(f.Tracks()[0].midiEvents.size(), 4u);
    EXPECT_EQ(f.Tracks()[0].notesPlayed, 2u);
}

TEST(BinaryContentFile, IgnoresBytesAfterEndOfTrackAndChunksPastTheTrackCount) {
    // The body is a note-on, an end of track and three stray bytes. Reading on would take 0x01 as
    // another delta time, so the parser has to stop at the end event and go by the chunk length.
    const midi::Bytes body = midi::join({{0x00, 0x90, 60, 100, 0x00, 0xFF, 0x2F, 0x00}, {0x01, 0x02, 0x03}});
    midi::Track extra;
    extra.note(0, 70, 1);
    const BinaryContentFile f =
        parse(midi::join({midi::header(0, 1, 480), midi::chunk("MTrk", body), extra.chunk()}));
    ASSERT_EQ(f.Tracks().size(), 1u);
    EXPECT_EQ(f.Tracks()[0].midiEvents.size(), 2u);
}

TEST(BinaryContentFile, DeltaTimesSummingPast32BitsStayInOrder) {
    midi::Track t;
    // 0x0FFFFFFF is the largest delta time that fits in 4 bytes of 7 bits. Sixteen of them stay
    // just below 2^32 and the seventeenth passes it, so a 32-bit sum would wrap at i = 17 and
    // break the order checked below.
    for (std::uint64_t i = 0; i < 20; ++i) t.noteOnOnly(i * 0x0FFFFFFFull, 60);
    const BinaryContentFile f = parse(midi::file(0, 480, {t}));
    const auto& e = f.Tracks()[0].midiEvents;
    ASSERT_EQ(e.size(), 21u);
    EXPECT_EQ(e[19].deltaTimeFromStart, 19 * 0x0FFFFFFFull) << "tick past 2^32 kept whole";
    for (std::size_t i = 1; i < 20; ++i) EXPECT_GT(e[i].deltaTimeFromStart, e[i - 1].deltaTimeFromStart);
    EXPECT_GT(f.secondsAt(e[19].deltaTimeFromStart), f.secondsAt(e[18].deltaTimeFromStart));
}

TEST(BinaryContentFile, CombinedTrackMergesByTickWithEarlierTracksFirst) {
    midi::Track a, b, c;
    a.tempo(0, 500000).noteOnOnly(10, 60).noteOnOnly(30, 61);
    b.noteOnOnly(10, 70).noteOnOnly(20, 71);
    c.noteOnOnly(0, 80).noteOnOnly(30, 81);
    const BinaryContentFile f = parse(midi::file(1, 480, {a, b, c}));
    const auto& e = f.CombinedTrack().midiEvents;
    std::vector<std::pair<std::uint64_t, int>> got;
    for (const auto& ev : e) {
        if (ev.isNoteStart()) got.emplace_back(ev.deltaTimeFromStart, ev.parameter1);
    }
    // On equal ticks the earlier track wins: key 60 from `a` precedes 70 from `b` at tick 10, and
    // 61 from `a` precedes 81 from `c` at tick 30.
    const std::vector<std::pair<std::uint64_t, int>> want = {{0, 80},  {10, 60}, {10, 70},
                                                             {20, 71}, {30, 61}, {30, 81}};
    EXPECT_EQ(got, want);
    std::uint64_t tick = 0;
    for (const auto& ev : e) {
        // Delta times must be worked out anew for the merged order. Key 61 is 20 ticks after the
        // previous event in its own track, but 10 ticks after key 71 here.
        tick += ev.deltaTime;
        EXPECT_EQ(tick, ev.deltaTimeFromStart) << "combined delta times add up to the event's tick";
    }
    EXPECT_EQ(f.CombinedTrack().notesPlayed, 6u);
    // The total is the latest end among the tracks (30, 20 and 30), not their sum.
    EXPECT_EQ(f.CombinedTrack().totalTime, 30u);
}

// The events' texts and parameters are views into the file's own copy of the bytes: they stay
// readable once the caller's buffer is gone and in a copy of the file that outlives the original.
TEST(BinaryContentFile, EventDataOutlivesTheCallersBytesAndTheOriginalFile) {
    midi::Track t;
    t.text(0, 0x03, "Lead").sysex(1, 0xF0, {0x7E, 0x01, 0xF7}).noteOnOnly(2, 60);
    std::optional<BinaryContentFile> copy;
    {
        auto bytes = std::make_unique<midi::Bytes>(midi::file(1, 480, {t}));
        const BinaryContentFile original = parse(*bytes);
        // Overwriting before freeing makes a view into the caller's memory show wrong data,
        // instead of passing by luck because the freed bytes still hold the old ones.
        bytes->assign(bytes->size(), 0xEE);  // what the caller does with its buffer is its own affair
        bytes.reset();
        // Copied while the original is alive, then used after the scope has destroyed it; views
        // that still pointed into storage owned by the original alone would dangle.
        copy.emplace(original);
        EXPECT_EQ(original.Tracks()[0].midiEvents[0].text(), "Lead");
    }
    const auto& e = copy->Tracks()[0].midiEvents;
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(std::get<std::string>(e[0].Parameters().at(0)), "Lead");
    EXPECT_EQ(std::get<std::vector<std::uint8_t>>(e[1].Parameters().at(1)),
              (std::vector<std::uint8_t>{0x7E, 0x01, 0xF7}));
    EXPECT_TRUE(e[2].Parameters().empty()) << "channel events have no parameters";
    EXPECT_TRUE(e[2].payload().empty());
}

// The combined track is made when first asked for; it must be the same whether asked for
// before or after a tempo change, and CombineTracks rebuilds it to the same events.
TEST(BinaryContentFile, CombinedTrackOnDemandMatchesAnExplicitCombine) {
    midi::Track a, b;
    a.tempo(0, 500000).noteOnOnly(10, 60).text(15, 0x06, "Verse").noteOnOnly(30, 61);
    b.noteOnOnly(10, 70).noteOnOnly(20, 71);
    const midi::Bytes bytes = midi::file(1, 480, {a, b});
    BinaryContentFile late = parse(bytes);
    // The tempo changes here before the combined track has been asked for, so its first build must
    // already use the new tempo.
    late.setMicroSecondsPerQuarterNote(250000);
    BinaryContentFile early = parse(bytes);
    // Asking for the count builds the combined track at the old tempo, so the change on the next
    // line has to retime events that already exist.
    const std::size_t count = early.CombinedTrack().midiEvents.size();
    early.setMicroSecondsPerQuarterNote(250000);
    ASSERT_EQ(late.CombinedTrack().midiEvents.size(), count);
    late.CombineTracks();
    for (std::size_t i = 0; i < count; ++i) {
        const BinaryContentEvent& x = early.CombinedTrack().midiEvents[i];
        const BinaryContentEvent& y = late.CombinedTrack().midiEvents[i];
        EXPECT_EQ(x.deltaTimeFromStart, y.deltaTimeFromStart) << i;
        EXPECT_EQ(x.sampleTime, y.sampleTime) << "event " << i << " timed at the new tempo either way";
        EXPECT_EQ(x.parameter1, y.parameter1) << i;
        EXPECT_EQ(x.text(), y.text()) << i;
    }
    // 30 / 480 of a quarter note at 0.25 seconds is 0.015625 seconds, or 689.06 samples at 44100
    // per second, cut to 689. The integer divisions give the same: 1323000 / 480 = 2756, then 2756
    // / 4 = 689.
    EXPECT_EQ(late.CombinedTrack().midiEvents.back().sampleTime, 44100u * 30 / 480 / 4)
        << "tick 30 at a quarter of a second per 480 ticks";
    EXPECT_EQ(late.CombinedTrack().markerText, "Verse");
}

TEST(BinaryContentFile, GetAllMidiEventsOfTypeOriginalOrNormalised) {
    midi::Track a, b;
    a.zeroVelocityOffs = true;
    a.note(10, 60, 5);
    b.note(0, 70, 20).tempo(3, 600000);
    const BinaryContentFile f = parse(midi::file(1, 480, {a, b}));

    // Passing true returns events as written and track by track: `a` gives its note-on and the
    // velocity-0 note-on that ends it, then `b` gives key 70, though that note starts first.
    const auto originalOns = f.getAllMidiEventsofType(MidiChannelEvent::Note_On, MidiMetaEvent::None, true);
    ASSERT_EQ(originalOns.size(), 3u) << "two note-ons and one velocity-0 note-on, track by track";
    EXPECT_EQ(originalOns[0].parameter1, 60);
    EXPECT_EQ(originalOns[2].parameter1, 70);

    // Passing false turns velocity-0 note-ons into note-offs and sorts by time, so one note-on per
    // note is left and key 70 at tick 0 precedes key 60 at tick 10.
    const auto ons = f.getAllMidiEventsofType(MidiChannelEvent::Note_On, MidiMetaEvent::None, false);
    ASSERT_EQ(ons.size(), 2u);
    EXPECT_EQ(ons[0].parameter1, 70) << "time order";
    const auto offs = f.getAllMidiEventsofType(MidiChannelEvent::Note_Off, MidiMetaEvent::None, false);
    ASSERT_EQ(offs.size(), 2u);
    EXPECT_EQ(offs[0].midiChannelEvent, MidiChannelEvent::Note_Off);
    // This is the rewritten end of key 60, at 10 + 5 = 15, ahead of the real note-off of key 70 at
    // tick 20.
    EXPECT_EQ(offs[0].deltaTimeFromStart, 15u);

    const auto tempos = f.getAllMidiEventsofType(MidiChannelEvent::None, MidiMetaEvent::Tempo, true);
    ASSERT_EQ(tempos.size(), 1u);
    // The two filters add up rather than narrow each other: two note-offs plus one tempo event
    // make 3.
    const auto both = f.getAllMidiEventsofType(MidiChannelEvent::Note_Off, MidiMetaEvent::Tempo, false);
    EXPECT_EQ(both.size(), 3u);
}

TEST(BinaryContentFile, TempoMapSpansAllTracksAndTheInitialTempoCanBeReplaced) {
    midi::Track conductor, notes;
    conductor.tempo(960, 1000000);
    notes.tempo(0, 500000).noteOnOnly(1920, 60);
    BinaryContentFile f = parse(midi::file(1, 480, {conductor, notes}));
    EXPECT_EQ(f.MicroSecondsPerQuarterNote(), 500000u);
    // The tempo at tick 0 comes from the second track and the change at 960 from the first, and
    // both apply to the whole file. 960 ticks are 2 quarters of 0.5 seconds, and the next 960 are
    // 2 quarters of 1 second, so tick 1920 falls at 3.0.
    EXPECT_DOUBLE_EQ(f.secondsAt(960), 1.0);
    EXPECT_DOUBLE_EQ(f.secondsAt(1920), 3.0);
    // Index 1, because the track's own tempo event sits at index 0.
    const auto& note = f.Tracks()[1].midiEvents[1];
    EXPECT_EQ(note.sampleTime, 3u * 44100u);

    f.setMicroSecondsPerQuarterNote(250000);
    // Replacing the initial tempo changes the stretch up to tick 960 to 2 * 0.25 = 0.5 seconds.
    // The 2 seconds after it stay, and the sample times stored in the events move along with it.
    EXPECT_DOUBLE_EQ(f.secondsAt(960), 0.5);
    EXPECT_DOUBLE_EQ(f.secondsAt(1920), 2.5) << "the later change still holds";
    EXPECT_EQ(f.Tracks()[1].midiEvents[1].sampleTime, static_cast<std::uint32_t>(2.5 * 44100));
    EXPECT_THROW(f.setMicroSecondsPerQuarterNote(0), std::invalid_argument);
}

TEST(BinaryContentFile, ReportsProgressPerTrackUpToTheWholeFile) {
    std::vector<float> seen;
    const midi::Bytes bytes = midi::file(1, 480, {midi::Track{}, midi::Track{}, midi::Track{}});
    // The callback runs during construction, so `seen` is complete once `f` exists. It is called
    // after a track rather than per event, and the last call reports the whole file as exactly 1.
    BinaryContentFile f(std::span<const std::uint8_t>(bytes), [&](float p) { seen.push_back(p); });
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_LT(seen[0], seen[1]);
    EXPECT_FLOAT_EQ(seen[2], 1.0f);
}

// Malformed inputs: each must fail with a message naming what and where.
struct Malformed {
    const char* name;
    midi::Bytes bytes;
    const char* what;  // a part of the message
    // Counted from 0, or BinaryContentError::noTrack when the fault lies outside a track's
    // contents.
    int track;
    // Counted from the start of the whole input, not from the start of the chunk.
    std::size_t offset;
};

// The chunk's length field matches the body, so a case built this way is broken by its events and
// not by its framing.
midi::Bytes withTrackBody(const midi::Bytes& body, std::uint16_t tracks = 1) {
    return midi::join({midi::header(1, tracks, 480), midi::chunk("MTrk", body)});
}

// Offsets point at the byte to blame, not at where reading stopped. In "tempo of 0" the delta time
// is at 22 and the event's status at 23, so 23 is reported. In "error in the second track" the
// first chunk takes 12 bytes from 14, the second body starts at 26 + 8 = 34, and its bad status is
// at 35. Huge claimed lengths must be compared with the bytes that remain before anything is read
// or reserved.
std::vector<Malformed> malformedCases() {
    const int none = BinaryContentError::noTrack;
    // The first track body starts at byte 22 (14 header bytes, 8 chunk header bytes).
    return {
        {"empty", {}, "empty", none, 0},
        {"not midi", {'h', 'e', 'l', 'l', 'o'}, "neither 'MThd' nor 'RIFF'", none, 0},
        {"header cut short", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1}, "cut short", none, 0},
        {"header length below 6", midi::join({{'M', 'T', 'h', 'd', 0, 0, 0, 4, 0, 0, 0, 1, 0, 96}}),
         "needs 6", none, 4},
        {"header length past the end", midi::join({{'M', 'T', 'h', 'd', 0, 0, 1, 0, 0, 0, 0, 1, 0, 96}}),
         "claims 256 bytes", none, 4},
        {"format 3", midi::header(3, 0, 96), "format 3", none, 8},
        {"division 0", midi::header(1, 0, 0), "0 ticks per quarter", none, 12},
        {"bad SMPTE rate", midi::header(0, 0, 0xE00A), "32 frames per second", none, 12},
        {"SMPTE 0 ticks per frame", midi::header(0, 0, 0xE700), "0 ticks per frame", none, 13},
        {"65535 tracks claimed",
         midi::join({midi::header(1, 65535, 96), midi::chunk("MTrk", {0, 0xFF, 0x2F, 0})}),
         "announces 65535 tracks but the file ends after 1", none, 26},
        {"track chunk length past the end",
         midi::join({midi::header(0, 1, 96), {'M', 'T', 'r', 'k', 0x7F, 0xFF, 0xFF, 0xFF, 0}}),
         "claims 2147483647 bytes but only 1 remain", 0, 14},
        {"unknown chunk length past the end",
         midi::join({midi::header(0, 1, 96), {'J', 'U', 'N', 'K', 0, 0, 1, 0}}), "'JUNK' claims 256 bytes",
         none, 14},
        {"endless variable-length quantity",
         withTrackBody({0x81, 0x82, 0x83, 0x84, 0x85, 0x00, 0x90, 60, 100}), "longer than 4 bytes", 0, 22},
        {"delta time at the end of the chunk", withTrackBody({0x00, 0x90, 60, 100, 0x81}),
         "delta time runs past", 0, 26},
        {"event missing after a delta", withTrackBody({0x00, 0x90, 60, 100, 0x05}), "ends after a delta time",
         0, 26},
        {"data byte without running status", withTrackBody({0x00, 0x3C, 0x40}), "no running status", 0, 23},
        {"note cut short", withTrackBody({0x00, 0x90, 60}), "runs past the end", 0, 24},
        {"status byte as data", withTrackBody({0x00, 0x90, 60, 0x90, 0x00}), "where a data byte", 0, 25},
        {"tempo of 0", withTrackBody({0x00, 0xFF, 0x51, 0x03, 0, 0, 0}), "tempo of 0", 0, 23},
        {"tempo of 2 bytes", withTrackBody({0x00, 0xFF, 0x51, 0x02, 7, 0xA1}), "tempo meta event of 2 bytes",
         0, 23},
        {"meta length past the chunk", withTrackBody({0x00, 0xFF, 0x01, 0x7F, 'a'}), "runs past the end", 0,
         25},
        {"meta without type", withTrackBody({0x00, 0xFF}), "without a type", 0, 24},
        {"sysex length past the chunk", withTrackBody({0x00, 0xF0, 0x10, 0x01}),
         "system-exclusive event of 16 bytes", 0, 24},
        {"real-time byte in a track", withTrackBody({0x00, 0xF8}), "0xF8", 0, 23},
        {"error in the second track",
         midi::join({midi::header(1, 2, 96), midi::chunk("MTrk", {0, 0xFF, 0x2F, 0}),
                     midi::chunk("MTrk", {0x00, 0xF3, 0x01})}),
         "0xF3", 1, 35},
        {"RIFF not RMID", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not RMID", none, 8},
        {"RMID without data",
         {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'R', 'M', 'I', 'D'},
         "without a 'data' chunk",
         none,
         12},
        {"RMID odd chunk without its pad at the end",
         {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'R', 'M', 'I', 'D', 'L', 'I', 'S', 'T', 1, 0, 0, 0, 'x'},
         "without a 'data' chunk",
         none,
         21},
        {"RMID data past the end",
         {'R', 'I', 'F', 'F', 12, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a', 99, 0, 0, 0},
         "'data' claims 99 bytes",
         none,
         12},
    };
}

TEST(BinaryContentFile, MalformedInputsFailSayingWhatAndWhere) {
    for (const Malformed& c : malformedCases()) {
        // A case that parses is recorded as a failure and the loop goes on, so one run shows the
        // whole table. An exception of another type is not caught here and ends the test.
        try {
            parse(c.bytes);
            ADD_FAILURE() << c.name << ": parsed without error";
        } catch (const BinaryContentError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.what), std::string::npos)
                << c.name << ": message \"" << message << "\" lacks \"" << c.what << "\"";
            EXPECT_EQ(e.track(), c.track) << c.name << ": " << message;
            EXPECT_EQ(e.byteOffset(), c.offset) << c.name << ": " << message;
            // The text search alone would accept a longer number, since "offset 2" is also found
            // in "offset 22"; the comparison with byteOffset() above settles the exact value.
            const std::string where = "at byte offset " + std::to_string(c.offset);
            EXPECT_NE(message.find(where), std::string::npos)
                << c.name << ": message \"" << message << "\" lacks the offset";
            // Track numbers start at 0, so the first track has to be named as well; noTrack cases
            // are expected to fall outside this check.
            if (c.track >= 0) {
                EXPECT_NE(message.find("in track " + std::to_string(c.track)), std::string::npos)
                    << c.name << ": message \"" << message << "\" lacks the track";
            }
        }
    }
}

TEST(BinaryContentFile, MalformedInputsReachTheLevelsErrorLogOnce) {
    for (const Malformed& c : malformedCases()) {
        int completions = 0;
        std::vector<std::string> errors;
        // Goes through the same broken inputs one layer up, where a parse error has to be turned
        // into a callback instead of leaving GetNotes as an exception.
        Vekora::ContentReader::NoteGeneration::GetNotes(
            std::span<const std::uint8_t>(c.bytes), Vekora::ContentReader::NoteTab::Easy,
            [&](auto&&...) { ++completions; }, [&](const std::string& m) { errors.push_back(m); });
        EXPECT_EQ(completions, 0) << c.name;
        // Must stop the test on a mismatch, because errors[0] below would not exist if nothing had
        // been reported.
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_NE(errors[0].find(c.what), std::string::npos) << c.name << ": " << errors[0];
    }
}

TEST(BinaryContentFile, RefusesInputAboveTheSizeLimit) {
    // One byte over the limit. The refusal uses the same error type as malformed contents, so a
    // caller can handle both with one catch.
    const midi::Bytes big(BinaryContentFile::maxBytes + 1, 0);
    EXPECT_THROW(parse(big), BinaryContentError);
}

}  // namespace
