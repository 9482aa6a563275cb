/*
 * Parses the text notations of pitches, durations and chord symbols into MIDI keys, ticks and
 * interval lists. The three parsers eat their string_view from the front and keep a copy of the
 * full text, so that an error can quote what was written. They hold no changing state and report
 * failure with std::invalid_argument, to which a caller can add the source line.
 */
#include "assetbuilder/songs/music_notation.h"

#include "assetbuilder/songs/song_source.h"

#include <array>
#include <charconv>
#include <stdexcept>
#include <string>
#include <utility>

namespace assets::songs {

namespace {

int letterClass(char letter) {
    switch (letter) {
        case 'C':
            return 0;
        case 'D':
            return 2;
        case 'E':
            return 4;
        case 'F':
            return 5;
        case 'G':
            return 7;
        case 'A':
            return 9;
        case 'B':
            return 11;
        default:
            throw std::invalid_argument("a note name starts with a letter A to G");
    }
}

// Reads a root letter with its accidental from the front of `text` and removes it.
int takePitchClass(std::string_view& text) {
    if (text.empty()) throw std::invalid_argument("a note name is missing");
    int pc = letterClass(text.front());
    text.remove_prefix(1);
    while (!text.empty() && (text.front() == '#' || text.front() == 'b')) {
        pc += text.front() == '#' ? 1 : -1;
        text.remove_prefix(1);
    }
    // The second remainder lifts a negative first one: Cb gives -1, then 11.
    return ((pc % 12) + 12) % 12;
}

}  // namespace

bool looksLikePitch(std::string_view text) {
    return !text.empty() && text.front() >= 'A' && text.front() <= 'G';
}

int parsePitch(std::string_view text) {
    const std::string original(text);
    if (!looksLikePitch(text))
        throw std::invalid_argument("'" + original + "' is not a pitch such as C4 or F#5");
    int pc = letterClass(text.front());
    text.remove_prefix(1);
    int accidentals = 0;
    while (!text.empty() && (text.front() == '#' || text.front() == 'b')) {
        accidentals += text.front() == '#' ? 1 : -1;
        text.remove_prefix(1);
    }
    // Sharps and flats cancel each other, so the limit applies to the net count.
    if (accidentals < -2 || accidentals > 2)
        throw std::invalid_argument("'" + original + "' has too many accidentals");
    int octave = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), octave);
    // The octave must use up the whole remaining text; a missing one fails too, because from_chars
    // reports an error on an empty range.
    if (ec != std::errc() || end != text.data() + text.size() || octave < -1 || octave > 9) {
        throw std::invalid_argument("'" + original + "' needs an octave from -1 to 9 after the note name");
    }
    // Accidentals are added after the octave and may cross its edge: F#5 is 12 * 6 + 5 + 1 = 78,
    // Cb4 is 59 and B#4 is 72.
    const int key = 12 * (octave + 1) + pc + accidentals;
    if (key < 0 || key > 127)
        throw std::invalid_argument("'" + original + "' is outside the MIDI keys 0-127");
    return key;
}

std::uint32_t parseDuration(std::string_view text) {
    const std::string original(text);
    if (text.empty() || text.front() != '/') throw std::invalid_argument("a duration starts with '/'");
    text.remove_prefix(1);
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    std::uint32_t divisor = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + digits, divisor);
    // A number too large for 32 bits shows up in ec. Zero is tested before the remainder, which
    // would otherwise divide by it.
    if (digits == 0 || ec != std::errc() || divisor == 0 || divisor > kTicksPerWhole ||
        kTicksPerWhole % divisor != 0) {
        throw std::invalid_argument(
            "'" + original +
            "' is not a duration: /N needs N to divide 1920 (1, 2, 4, 8, 16, 32, 3, 6, 12, 24...)");
    }
    (void)end;
    std::uint32_t ticks = kTicksPerWhole / divisor;
    std::uint32_t add = ticks;
    for (std::size_t i = digits; i < text.size(); ++i) {
        if (text[i] != '.')
            throw std::invalid_argument("'" + original + "': only dots may follow a duration");
        // A dot adds half of the last addition, which must be even to stay in whole ticks: /4.. is
        // 480 + 240 + 120 = 840, while /128 is 15 ticks and takes no dot.
        if (add % 2 != 0) throw std::invalid_argument("'" + original + "' dots below one tick");
        add /= 2;
        ticks += add;
    }
    return ticks;
}

ChordSymbol parseChordSymbol(std::string_view text) {
    const std::string original(text);
    ChordSymbol chord;
    try {
        chord.rootClass = takePitchClass(text);
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument("'" + original + "' is not a chord symbol such as C, Am7 or G7@B");
    }
    chord.bassClass = chord.rootClass;
    std::string_view quality = text;
    // The root is already removed, so the quality is what lies between it and '@': G7@B gives root
    // 7, quality "7" and bass 11.
    if (auto at = text.find('@'); at != std::string_view::npos) {
        quality = text.substr(0, at);
        std::string_view bass = text.substr(at + 1);
        try {
            chord.bassClass = takePitchClass(bass);
        } catch (const std::invalid_argument&) {
            throw std::invalid_argument("'" + original + "' needs a note name after '@'");
        }
        if (!bass.empty()) throw std::invalid_argument("'" + original + "' has extra text after its bass");
    }
    static const std::array<std::pair<std::string_view, std::vector<int>>, 14> qualities{{
        {"", {0, 4, 7}},
        {"m", {0, 3, 7}},
        {"7", {0, 4, 7, 10}},
        {"maj7", {0, 4, 7, 11}},
        {"m7", {0, 3, 7, 10}},
        {"m7b5", {0, 3, 6, 10}},
        {"dim", {0, 3, 6}},
        {"dim7", {0, 3, 6, 9}},
        {"aug", {0, 4, 8}},
        {"sus4", {0, 5, 7}},
        {"sus2", {0, 2, 7}},
        {"6", {0, 4, 7, 9}},
        {"m6", {0, 3, 7, 9}},
        {"9", {0, 4, 7, 10, 14}},
    }};
    // The quality must match a name exactly. Intervals still empty after the lookup mean an
    // unknown quality, so a table entry needs at least one interval.
    for (const auto& [name, intervals] : qualities) {
        if (quality == name) {
            chord.intervals = intervals;
            break;
        }
    }
    if (quality == "add9") chord.intervals = {0, 4, 7, 14};
    if (chord.intervals.empty()) {
        throw std::invalid_argument("'" + original + "' has an unknown chord quality '" +
                                    std::string(quality) +
                                    "' (known: m 7 maj7 m7 m7b5 dim dim7 aug sus4 sus2 6 m6 9 add9)");
    }
    // Relies on the fifth standing third in the interval lists: 6 for dim, dim7 and m7b5, 8 for
    // aug and 7 for the others.
    chord.fifthInterval = chord.intervals[2 < chord.intervals.size() ? 2 : 1];
    if (quality == "sus4" || quality == "sus2") chord.fifthInterval = 7;
    return chord;
}

std::array<ChartSpacing, 5> defaultChartSpacing() {
    // One entry per chart, from the widest gaps to the tightest, so later charts can take onsets
    // that lie closer together.
    return {{{0.6, 0.9}, {0.25, 0.28}, {0.18, 0.2}, {0.13, 0.15}, {0.09, 0.1}}};
}

}  // namespace assets::songs
