/*
 * Turns the token list of a part into timed notes or chords. Repeats are written out first, then
 * one pass over the flat tokens moves a tick position forward and checks bar lengths at the bar
 * lines. Notes come straight from melody tokens, or in two steps from chord symbols:
 * sequenceChords times the chords and expandPattern plays a step pattern over them. Both ways sum
 * the written ticks first and apply gate and transposition at the end. Running state lives in
 * locals, and errors leave through fail with a source line.
 */
#include "assetbuilder/songs/part_sequencer.h"

#include "assetbuilder/songs/song_source_parser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <numeric>
#include <stdexcept>

namespace assets::songs {

namespace {

int clampVelocity(int v) {
    return std::clamp(v, 1, 127);
}

// Keeps empty pieces: "b+" gives "b" and an empty one, by which isPatternStep rejects a stray '+'.
std::vector<std::string> splitOn(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : text) {
        if (c == separator) {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    return parts;
}

std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    std::string current;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            if (!current.empty()) words.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) words.push_back(current);
    return words;
}

// The lowest key at or above `floor` with pitch class `pc`.
int keyAtOrAbove(int floor, int pc) {
    // The inner remainder may be negative, so 12 is added before the outer one: from floor 50,
    // class 0 gives -2, then 10, and so key 60.
    int key = floor + ((pc - floor % 12) % 12 + 12) % 12;
    return key;
}

// A note still being put together. The written ticks can grow through ties or holds, so the
// sounding length is worked out only after the whole input has been read.
struct Building {
    PartNote note;
    std::uint32_t written = 0;
    bool staccato = false;
};

}  // namespace

// Reduces ticks for error messages: 1440 becomes 3/4 and 1920 becomes 1/1.
std::string wholeNoteFraction(std::uint32_t ticks) {
    const std::uint32_t g = std::gcd(ticks, kTicksPerWhole);
    if (ticks == 0) return "0";
    return std::to_string(ticks / g) + "/" + std::to_string(kTicksPerWhole / g);
}

void PartSequencer::fail(int line, const std::string& message) const {
    throw SongSourceError(file_, line, "part '" + part_ + "': " + message);
}

// Velocity offset by place in the bar, counted from the first full bar. With a 1920-tick bar,
// 480-tick beats and a 480-tick pickup, tick 480 gets 6, tick 960 gets 0 and tick 720 gets -3.
int PartSequencer::accentFor(std::uint32_t tick) const {
    const std::uint32_t bar = grid_.barTicks;
    const std::uint32_t inBar = (tick + bar - grid_.pickupTicks % bar) % bar;
    if (inBar == 0) return 6;
    if (inBar % grid_.beatTicks == 0) return 0;
    return -3;
}

// Compares the ticks since the last bar line with the length due, then moves lastBar and barNumber
// on for the caller. Callers start barNumber at 0 when there is a pickup, so the first full bar is
// number 1.
void PartSequencer::checkBar(std::uint32_t pos, std::uint32_t& lastBar, int& barNumber, int line) const {
    if (pos == lastBar) return;  // a bar line at the start, or one repeated at a line break
    const bool pickupBar = lastBar == 0 && grid_.pickupTicks > 0;
    const std::uint32_t want = pickupBar ? grid_.pickupTicks : grid_.barTicks;
    const std::uint32_t held = pos - lastBar;
    if (held != want) {
        const std::string which =
            pickupBar ? std::string("the pickup bar") : "bar " + std::to_string(barNumber);
        fail(line, which + " lasts " + wholeNoteFraction(held) + " of a whole note; it should last " +
                       wholeNoteFraction(want));
    }
    lastBar = pos;
    ++barNumber;
}

// Writes repeats out as plain tokens; copies keep their source line for error messages. This
// happens before durations and velocities are read, so a later pass starts with the values the
// pass before left in force.
std::vector<SourceToken> PartSequencer::expandRepeats(const std::vector<SourceToken>& tokens) const {
    std::vector<SourceToken> out;
    // Index in out where the current section starts. It also moves behind each repeat end, so a
    // ':|' without a '|:' repeats from there or from the beginning.
    std::size_t mark = 0;
    bool open = false;
    for (const SourceToken& token : tokens) {
        const std::string& t = token.text;
        if (t == "|:") {
            if (open) fail(token.line, "a repeat '|:' inside another repeat (they do not nest)");
            out.push_back({"|", token.line});
            mark = out.size();
            open = true;
            continue;
        }
        if (t.rfind(":|", 0) == 0) {
            int times = 2;
            bool restart = false;
            std::string tail = t.substr(2);
            if (tail == ":") {
                restart = true;
            } else if (!tail.empty()) {
                if (tail[0] != 'x') fail(token.line, "'" + t + "': a repeat end is ':|', ':|:' or ':|xN'");
                auto [p, ec] = std::from_chars(tail.data() + 1, tail.data() + tail.size(), times);
                if (ec != std::errc() || p != tail.data() + tail.size() || times < 2 || times > 64) {
                    fail(token.line, "'" + t + "': the repeat count must be 2 to 64");
                }
            }
            out.push_back({"|", token.line});
            // Copied first, because a vector must not insert a range of its own elements. The
            // section includes the closing bar line, so its last bar is checked on each pass. The
            // count is the total number of passes: ':|x3' adds two copies.
            const std::vector<SourceToken> section(out.begin() + static_cast<std::ptrdiff_t>(mark),
                                                   out.end());
            for (int i = 1; i < times; ++i) out.insert(out.end(), section.begin(), section.end());
            mark = out.size();
            open = restart;
            continue;
        }
        out.push_back(token);
    }
    // An opening mark with nothing after it is accepted, as there is nothing to repeat.
    if (open && mark != out.size()) {
        fail(tokens.empty() ? 0 : tokens.back().line, "a repeat '|:' is never closed with ':|'");
    }
    return out;
}

std::vector<PartNote> PartSequencer::sequenceNotes(const std::vector<SourceToken>& input,
                                                   const PartStyle& style) const {
    const std::vector<SourceToken> tokens = expandRepeats(input);
    std::vector<Building> notes;
    std::map<int, std::size_t> open;  // tied keys waiting for their continuation
    std::uint32_t pos = 0;
    std::uint32_t duration = kTicksPerQuarter;
    int velocity = style.velocity;
    std::uint32_t lastBar = 0;
    int barNumber = grid_.pickupTicks > 0 ? 0 : 1;
    int lastLine = 0;
    for (const SourceToken& token : tokens) {
        const std::string& t = token.text;
        lastLine = token.line;
        if (t == "|") {
            checkBar(pos, lastBar, barNumber, token.line);
            continue;
        }
        if (t[0] == '!') {
            int v = 0;
            auto [p, ec] = std::from_chars(t.data() + 1, t.data() + t.size(), v);
            if (ec != std::errc() || p != t.data() + t.size() || v < 1 || v > 127) {
                fail(token.line, "'" + t + "': a velocity is '!' and a number from 1 to 127");
            }
            // Stays in force until the next '!'. It takes no time and leaves open ties alone, as a
            // bar line does.
            velocity = v;
            continue;
        }
        std::vector<int> keys;
        std::string rest;
        try {
            if (t[0] == '[') {
                const auto close = t.find(']');
                if (close == std::string::npos) fail(token.line, "'" + t + "' is missing its ']'");
                const auto words = splitWords(t.substr(1, close - 1));
                if (words.empty()) fail(token.line, "an empty chord '[]'");
                for (const auto& w : words) keys.push_back(parsePitch(w));
                rest = t.substr(close + 1);
            } else if (t[0] == 'r') {
                rest = t.substr(1);
            } else if (looksLikePitch(t)) {
                const auto end = t.find_first_of("/~'>");
                keys.push_back(parsePitch(t.substr(0, end)));
                rest = end == std::string::npos ? std::string() : t.substr(end);
            } else {
                fail(token.line, "'" + t + "' is not a note, rest, chord, bar line or velocity");
            }
            if (!rest.empty() && rest[0] == '/') {
                const auto end = rest.find_first_of("~'>");
                // A written duration also holds for the notes and rests that follow, until another
                // replaces it.
                duration = parseDuration(rest.substr(0, end));
                rest = end == std::string::npos ? std::string() : rest.substr(end);
            }
        } catch (const std::invalid_argument& e) {
            fail(token.line, e.what());
        }
        bool tie = false;
        bool staccato = false;
        bool accent = false;
        for (char c : rest) {
            if (c == '~') {
                tie = true;
            } else if (c == '\'') {
                staccato = true;
            } else if (c == '>') {
                accent = true;
            } else {
                fail(token.line, "'" + t + "': only ~ (tie), ' (staccato) and > (accent) may follow a note");
            }
        }
        // The duplicate check and the binary search for tied keys both need sorted keys.
        std::sort(keys.begin(), keys.end());
        if (std::adjacent_find(keys.begin(), keys.end()) != keys.end()) {
            fail(token.line, "'" + t + "' holds the same pitch twice");
        }
        if (keys.empty() && tie) fail(token.line, "a rest cannot be tied");
        // The next note or chord must hold all tied keys but may add new ones. A rest after a tie
        // fails here because its key list is empty.
        for (const auto& [key, index] : open) {
            if (!std::binary_search(keys.begin(), keys.end(), key)) {
                fail(token.line, "'" + t + "' follows a tie '~' but does not hold the tied pitch");
            }
        }
        std::map<int, std::size_t> nextOpen;
        for (int key : keys) {
            std::size_t index;
            // A continuation lengthens the note already begun instead of starting another: C4/4~
            // C4/8 gives one note of 480 + 240 = 720 ticks. The velocity stays that of the first
            // piece, while the last piece decides on staccato.
            if (auto it = open.find(key); it != open.end()) {
                index = it->second;
                notes[index].written += duration;
                notes[index].staccato = staccato;
            } else {
                index = notes.size();
                Building b;
                b.note.tick = pos;
                b.note.key = key;
                // A velocity of 100 with '>' on a downbeat gives 100 + 20 + 6 = 126.
                b.note.velocity = clampVelocity(velocity + (accent ? 20 : 0) + accentFor(pos));
                b.note.line = token.line;
                b.written = duration;
                b.staccato = staccato;
                notes.push_back(b);
            }
            if (tie) nextOpen[key] = index;
        }
        open = std::move(nextOpen);
        pos += duration;
    }
    if (!open.empty()) fail(lastLine, "the part ends on a tie '~'");
    std::vector<PartNote> result;
    result.reserve(notes.size());
    for (Building& b : notes) {
        // Staccato replaces the gate rather than adding to it: 480 written ticks sound for 240.
        const double share = b.staccato ? 0.5 : style.gate;
        b.note.length =
            std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(b.written * share)));
        // Transposition waits until here because ties are matched on the written pitch.
        b.note.key += style.transpose;
        if (b.note.key < 0 || b.note.key > 127) fail(b.note.line, "a note transposed outside the keys 0-127");
        result.push_back(b.note);
    }
    std::stable_sort(result.begin(), result.end(), [](const PartNote& a, const PartNote& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.key < b.key;
    });
    return result;
}

// Lays the chords end to end, keeping rests as marked entries. The first '/' begins the duration,
// which works because a bass is written after '@'.
std::vector<TimedChord> PartSequencer::sequenceChords(const std::vector<SourceToken>& input) const {
    const std::vector<SourceToken> tokens = expandRepeats(input);
    std::vector<TimedChord> chords;
    std::uint32_t pos = 0;
    std::uint32_t duration = kTicksPerQuarter;
    std::uint32_t lastBar = 0;
    int barNumber = grid_.pickupTicks > 0 ? 0 : 1;
    for (const SourceToken& token : tokens) {
        const std::string& t = token.text;
        if (t == "|") {
            checkBar(pos, lastBar, barNumber, token.line);
            continue;
        }
        const auto slash = t.find('/');
        const std::string symbol = t.substr(0, slash);
        TimedChord chord;
        chord.tick = pos;
        chord.line = token.line;
        try {
            if (slash != std::string::npos) duration = parseDuration(t.substr(slash));
            if (symbol == "r") {
                chord.rest = true;
            } else {
                chord.chord = parseChordSymbol(symbol);
            }
        } catch (const std::invalid_argument& e) {
            fail(token.line, e.what());
        }
        chord.length = duration;
        chords.push_back(chord);
        pos += duration;
    }
    return chords;
}

// expandPattern reads only the first character of an item and treats one it does not know as a
// digit, so its patterns must pass this test.
bool PartSequencer::isPatternStep(const std::string& step) {
    if (step == "." || step == "-") return true;
    for (const std::string& item : splitOn(step, '+')) {
        if (item.size() != 1) return false;
        const char c = item[0];
        if (!(c == 'b' || c == 'f' || c == 'o' || c == 'c' || (c >= '1' && c <= '9'))) return false;
    }
    return true;
}

std::vector<PartNote> PartSequencer::expandPattern(const std::vector<TimedChord>& chords,
                                                   const PartStyle& style) const {
    std::vector<Building> notes;
    const std::size_t steps = style.pattern.size();
    for (const TimedChord& chord : chords) {
        // An empty pattern gives no notes and must not reach the remainder by steps below.
        if (chord.rest || steps == 0) continue;
        std::vector<int> upper;
        for (int interval : chord.chord.intervals) {
            // A tone takes its lowest place at or above the voicing floor, so the floor decides
            // the inversion: C major from 55 becomes 55, 60, 64. The remainder folds a ninth, 14
            // above the root, into the same octave.
            upper.push_back(keyAtOrAbove(style.voicingFloor, (chord.chord.rootClass + interval) % 12));
        }
        std::sort(upper.begin(), upper.end());
        upper.erase(std::unique(upper.begin(), upper.end()), upper.end());
        const int bass = keyAtOrAbove(style.bassFloor, chord.chord.bassClass);
        // Counted from the root, not from a written bass, and it may lie under the bass key: from
        // floor 40, C has its bass at 48 and its fifth at 43.
        const int fifth =
            keyAtOrAbove(style.bassFloor, (chord.chord.rootClass + chord.chord.fifthInterval) % 12);
        const std::uint32_t end = chord.tick + chord.length;
        std::vector<std::size_t> previous;
        // The pattern starts afresh on each chord, and the last step is cut at the chord's end:
        // 960 ticks in steps of 360 give 360, 360 and 240. stepTicks must be above zero, or t
        // would never reach end.
        for (std::size_t i = 0;; ++i) {
            const std::uint32_t t = chord.tick + static_cast<std::uint32_t>(i) * style.stepTicks;
            if (t >= end) break;
            const std::uint32_t len = std::min(style.stepTicks, end - t);
            const std::string& step = style.pattern[i % steps];
            if (step == "-") {
                // Lengthens the notes of the step before. After a '.' or at the start of a chord
                // there are none, so the step stays silent.
                for (std::size_t index : previous) notes[index].written += len;
                continue;
            }
            previous.clear();
            if (step == ".") continue;
            std::vector<int> keys;
            for (const std::string& item : splitOn(step, '+')) {
                const char c = item[0];
                if (c == 'b') {
                    keys.push_back(bass);
                } else if (c == 'o') {
                    keys.push_back(bass + 12);
                } else if (c == 'f') {
                    keys.push_back(fifth);
                } else if (c == 'c') {
                    keys.insert(keys.end(), upper.begin(), upper.end());
                } else {
                    const std::size_t k = static_cast<std::size_t>(c - '1');
                    // Digits count the chord's tones from the lowest and go on an octave higher
                    // when they run out: with 55, 60, 64, '4' gives 67 and '7' gives 79.
                    keys.push_back(upper[k % upper.size()] + 12 * static_cast<int>(k / upper.size()));
                }
            }
            std::sort(keys.begin(), keys.end());
            // Items can name the same key, as in "c+1"; it should start only once.
            keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
            for (int key : keys) {
                Building b;
                b.note.tick = t;
                b.note.key = key;
                b.note.velocity = clampVelocity(style.velocity + accentFor(t));
                b.note.line = chord.line;
                b.written = len;
                previous.push_back(notes.size());
                notes.push_back(b);
            }
        }
    }
    std::vector<PartNote> result;
    result.reserve(notes.size());
    for (Building& b : notes) {
        // The gate is taken once from the whole held length, not from each step that '-' added.
        b.note.length =
            std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(b.written * style.gate)));
        b.note.key += style.transpose;
        if (b.note.key < 0 || b.note.key > 127) fail(b.note.line, "a chord tone outside the keys 0-127");
        result.push_back(b.note);
    }
    std::stable_sort(result.begin(), result.end(), [](const PartNote& a, const PartNote& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.key < b.key;
    });
    return result;
}

}  // namespace assets::songs
