/*
 * Reads the text of a song source and builds a SongSource from it, throwing SongSourceError with
 * the file and line at the first fault. Header lines come first and are handled one by one; from
 * the first block heading on, lines are cut into tokens and stored with the part the block names.
 * Nothing that depends on several lines is settled while reading: finish() places the tempos,
 * evens out the chart spacings and has PartSequencer turn tokens into notes once everything is
 * known. The parser gathers its state in members and gives the song away at the end, so each parse
 * uses a new one.
 */
#include "assetbuilder/songs/song_source_parser.h"

#include "assetbuilder/songs/music_notation.h"
#include "assetbuilder/songs/part_sequencer.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <set>

namespace assets::songs {

// what() reads like a compiler message, as in "song.txt:12: the reason", while the line and the
// bare reason are also kept on their own.
SongSourceError::SongSourceError(const std::string& file, int line, const std::string& message)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + message), line_(line), reason_(message) {}

namespace {

struct Line {
    int number = 0;
    std::string text;  // without comment, trimmed
};

// A part while it is being read. The Part inside is what the song receives; the other fields are
// needed just until its notes are made. chords is set by pattern=, and decides whether the tokens
// are sequenced as notes or as chords.
struct PartDeclaration {
    Part part;
    PartStyle style;
    bool chords = false;
    std::string follow;
    int followLine = 0;
    std::vector<SourceToken> tokens;
};

// A tempo as written, in bars and beats. It can become ticks only when the metre and pickup are
// known, and those lines may come after it in the header.
struct PendingTempo {
    double bpm = 120.0;
    int bar = 0;  // 0: the start of the song
    int beat = 1;
    int line = 0;
};

// Drops '\r' as well, so files with Windows line endings parse the same.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::vector<Line> splitLines(std::string_view text) {
    std::vector<Line> lines;
    int number = 0;
    std::size_t start = 0;
    // Blank lines are kept, because the numbers used in messages come from counting them. The <=
    // yields one last empty line after a closing newline, and one line for empty text.
    while (start <= text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ++number;
        std::string line(text.substr(start, end - start));
        // A '%' starts a comment wherever it stands, inside quotes too, since quotes are not
        // looked at until later.
        if (auto pct = line.find('%'); pct != std::string::npos) line.erase(pct);
        lines.push_back({number, trim(line)});
        start = end + 1;
    }
    return lines;
}

std::string shortText(double value) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

// Besides checking declarations, this tells a block heading from music in run(), so a space or an
// upper-case letter must stay outside the allowed characters.
bool isPartName(const std::string& s) {
    if (s.empty() || s[0] < 'a' || s[0] > 'z') return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

class Parser {
public:
    Parser(std::string file) : file_(std::move(file)) {}

    SongSource run(std::string_view text);

private:
    // Never returns, so callers go on without an else after a failed check.
    [[noreturn]] void fail(int line, const std::string& message) const {
        throw SongSourceError(file_, line, message);
    }

    std::vector<std::string> headerWords(const Line& line) const;
    std::vector<SourceToken> bodyTokens(const Line& line) const;
    void headerLine(const Line& line);
    void partLine(const Line& line, const std::vector<std::string>& words);
    void chartLine(const Line& line, const std::vector<std::string>& words);
    void tempoLine(const Line& line, const std::vector<std::string>& words);
    double number(const Line& line, const std::string& text, double low, double high,
                  const std::string& what) const;
    int integer(const Line& line, const std::string& text, int low, int high, const std::string& what) const;
    void finish();

    std::string file_;
    SongSource song_;
    bool metreSeen_ = false;
    int metreLine_ = 0;
    std::vector<PendingTempo> tempos_;
    std::vector<PartDeclaration> parts_;
    // Maps a name to an index in parts_ rather than to an address, since the vector moves its
    // elements as it grows.
    std::map<std::string, std::size_t> partIndex_;
};

// Splits at blanks outside quotes and drops the quote marks, so pattern="b f+o" becomes the single
// word pattern=b f+o. Quotes may open in the middle of a word.
std::vector<std::string> Parser::headerWords(const Line& line) const {
    std::vector<std::string> words;
    std::string current;
    bool quoted = false;
    // Marks that a word has begun even when it has no characters, so that "" counts as an empty
    // word while a run of blanks gives none.
    bool any = false;
    for (char c : line.text) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (any) words.push_back(current);
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (quoted) fail(line.number, "a quote '\"' is not closed");
    if (any) words.push_back(current);
    return words;
}

// Splits at blanks outside brackets and keeps the brackets in the token: "x [a b]y z" gives "x",
// "[a b]y" and "z". Each token carries its line number, so that later faults can still name their
// place.
std::vector<SourceToken> Parser::bodyTokens(const Line& line) const {
    std::vector<SourceToken> tokens;
    std::string current;
    bool inGroup = false;
    auto flush = [&] {
        if (!current.empty()) tokens.push_back({current, line.number});
        current.clear();
    };
    for (char c : line.text) {
        if (c == '[') {
            if (inGroup) fail(line.number, "a chord '[' inside another");
            inGroup = true;
        } else if (c == ']') {
            if (!inGroup) fail(line.number, "a ']' without its '['");
            inGroup = false;
        }
        if (!inGroup && (c == ' ' || c == '\t')) {
            flush();
        } else {
            // A tab within a chord becomes a space, leaving the sequencer one kind of separator
            // there.
            current += (inGroup && c == '\t') ? ' ' : c;
        }
    }
    if (inGroup) fail(line.number, "a chord '[' is not closed on its line");
    flush();
    return tokens;
}

double Parser::number(const Line& line, const std::string& text, double low, double high,
                      const std::string& what) const {
    double value = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end pointer must be at the end
    // of the text: "120x" is refused although 120 was read. Empty text fails as well.
    if (ec != std::errc() || p != text.data() + text.size() || value < low || value > high) {
        fail(line.number, what + " must be a number from " + shortText(low) + " to " + shortText(high) +
                              ", not '" + text + "'");
    }
    return value;
}

int Parser::integer(const Line& line, const std::string& text, int low, int high,
                    const std::string& what) const {
    int value = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Here "12.5" is refused because reading stops at the point, and a value too large for int is
    // reported through ec.
    if (ec != std::errc() || p != text.data() + text.size() || value < low || value > high) {
        fail(line.number, what + " must be a whole number from " + std::to_string(low) + " to " +
                              std::to_string(high) + ", not '" + text + "'");
    }
    return value;
}

void Parser::tempoLine(const Line& line, const std::vector<std::string>& words) {
    if (words.size() != 2 && words.size() != 4)
        fail(line.number, "tempo needs 'tempo BPM' or 'tempo BPM at BAR[:BEAT]'");
    PendingTempo tempo;
    tempo.line = line.number;
    tempo.bpm = number(line, words[1], 20, 400, "a tempo");
    if (words.size() == 4) {
        if (words[2] != "at") fail(line.number, "tempo needs 'at' before its bar");
        const std::string& where = words[3];
        const auto colon = where.find(':');
        // Without a colon, substr takes the whole word and the beat stays 1, so "at 5" means the
        // same as "at 5:1".
        tempo.bar = integer(line, where.substr(0, colon), 1, 100000, "the bar of a tempo change");
        if (colon != std::string::npos) {
            // 64 is just a rough limit; finish() compares the beat with the metre, which may not
            // have been read yet.
            tempo.beat = integer(line, where.substr(colon + 1), 1, 64, "the beat of a tempo change");
        }
    }
    tempos_.push_back(tempo);
}

void Parser::chartLine(const Line& line, const std::vector<std::string>& words) {
    static const std::map<std::string, int> tabs{
        {"supereasy", 0}, {"easy", 1}, {"medium", 2}, {"hard", 3}, {"expert", 4}};
    if (words.size() < 3) fail(line.number, "chart needs 'chart DIFFICULTY spacing=S fill=F'");
    const auto tab = tabs.find(words[1]);
    if (tab == tabs.end())
        fail(line.number, "'" + words[1] + "' is not supereasy, easy, medium, hard or expert");
    // The entry already holds the default spacings, so a key left out of the line keeps its
    // default.
    ChartSpacing& spacing = song_.chart[static_cast<std::size_t>(tab->second)];
    for (std::size_t i = 2; i < words.size(); ++i) {
        const auto eq = words[i].find('=');
        const std::string key = words[i].substr(0, eq);
        // A word without '=' gets an empty value, which number() then refuses for spacing and
        // fill.
        const std::string value = eq == std::string::npos ? std::string() : words[i].substr(eq + 1);
        if (key == "spacing") {
            spacing.spacing = number(line, value, 0.05, 5.0, "spacing");
        } else if (key == "fill") {
            spacing.fill = number(line, value, 0.05, 10.0, "fill");
        } else {
            fail(line.number, "'" + words[i] + "': a chart line takes spacing= and fill=");
        }
    }
}

// Reads one declaration into a PartDeclaration and adds it to parts_ only after every check has
// passed. Settings may come in any order, and those left out keep the defaults of Part and
// PartStyle.
void Parser::partLine(const Line& line, const std::vector<std::string>& words) {
    if (words.size() < 2 || !isPartName(words[1])) {
        fail(line.number,
             "part needs a name of lower-case letters, digits, '-' or '_', starting with a letter");
    }
    if (partIndex_.count(words[1])) fail(line.number, "part '" + words[1] + "' is declared twice");
    PartDeclaration decl;
    decl.part.name = words[1];
    decl.part.line = line.number;
    bool programSeen = false;
    bool channelSeen = false;
    for (std::size_t i = 2; i < words.size(); ++i) {
        // Cuts at the first '=', so a value may contain further ones.
        const auto eq = words[i].find('=');
        if (eq == std::string::npos) fail(line.number, "'" + words[i] + "' should be key=value");
        const std::string key = words[i].substr(0, eq);
        const std::string value = words[i].substr(eq + 1);
        // parseDuration and parsePitch know nothing of lines, so their invalid_argument is caught
        // below and given the line and the key. SongSourceError is a runtime_error and passes that
        // catch untouched.
        try {
            if (key == "program") {
                decl.part.program = integer(line, value, 0, 127, "program");
                programSeen = true;
            } else if (key == "channel") {
                // Sources count channels from 1 and Part counts from 0: 1 to 15 become 0 to 14,
                // which leaves kChartChannel free.
                decl.part.channel = integer(line, value, 1, 15, "channel (16 carries the chart)") - 1;
                channelSeen = true;
            } else if (key == "volume") {
                decl.part.volume = integer(line, value, 0, 127, "volume");
            } else if (key == "pan") {
                decl.part.pan = integer(line, value, 0, 127, "pan");
            } else if (key == "reverb") {
                decl.part.reverb = integer(line, value, 0, 127, "reverb");
            } else if (key == "release") {
                decl.part.release = number(line, value, 0.02, 1.0, "release");
            } else if (key == "velocity") {
                decl.style.velocity = integer(line, value, 1, 127, "velocity");
            } else if (key == "gate") {
                decl.style.gate = number(line, value, 0.05, 1.0, "gate");
            } else if (key == "transpose") {
                decl.style.transpose = integer(line, value, -48, 48, "transpose");
            } else if (key == "role") {
                if (value == "lead") {
                    decl.part.role = ChartRole::Lead;
                } else if (value == "fill") {
                    decl.part.role = ChartRole::Fill;
                } else if (value == "none") {
                    decl.part.role = ChartRole::None;
                } else {
                    fail(line.number, "role must be lead, fill or none");
                }
            } else if (key == "pattern") {
                // The quotes are gone by now, so the value is split a second time, at its blanks,
                // into steps. The inner line keeps the number for messages.
                Line inner{line.number, value};
                decl.style.pattern = headerWords(inner);
                if (decl.style.pattern.empty()) fail(line.number, "an empty pattern");
                for (const std::string& step : decl.style.pattern) {
                    // Checked here so that a bad step is reported at the declaration, before any
                    // block is sequenced.
                    if (!PartSequencer::isPatternStep(step)) {
                        fail(line.number, "pattern step '" + step +
                                              "' is not '.', '-' or b, f, o, c, 1-9 joined with '+'");
                    }
                }
                decl.chords = true;
            } else if (key == "steps") {
                decl.style.stepTicks = parseDuration(value);
            } else if (key == "bass") {
                decl.style.bassFloor = parsePitch(value);
            } else if (key == "voicing") {
                decl.style.voicingFloor = parsePitch(value);
            } else if (key == "follow") {
                // Only the name is stored, since the part it refers to may be declared further
                // down; finish() looks it up.
                decl.follow = value;
                decl.followLine = line.number;
            } else {
                fail(line.number,
                     "unknown part setting '" + key +
                         "' (program, channel, volume, pan, reverb, release, velocity, gate, transpose, "
                         "role, pattern, steps, bass, voicing, follow)");
            }
        } catch (const std::invalid_argument& e) {
            fail(line.number, key + ": " + e.what());
        }
    }
    // The flags are needed because 0 is both the default and a valid program or channel, so the
    // values cannot show whether they were set.
    if (!programSeen || !channelSeen)
        fail(line.number, "part '" + decl.part.name + "' needs program= and channel=");
    // Has to wait until the loop is done, as follow= may stand before pattern= on the line.
    if (!decl.follow.empty() && !decl.chords)
        fail(line.number, "follow= is for chord parts (with a pattern=)");
    // The size before the push is the index the new part will have.
    partIndex_[decl.part.name] = parts_.size();
    parts_.push_back(std::move(decl));
}

void Parser::headerLine(const Line& line) {
    // Never empty here: run() skips blank lines, and the text is trimmed.
    const auto words = headerWords(line);
    const std::string& word = words.front();
    // Takes the raw text instead of the split words, so a title keeps its quotes and inner
    // spacing.
    auto restOfLine = [&] { return trim(line.text.substr(word.size())); };
    if (word == "title") {
        song_.title = restOfLine();
    } else if (word == "composer") {
        song_.composer = restOfLine();
    } else if (word == "metre" || word == "meter") {
        const std::string m = words.size() == 2 ? words[1] : std::string();
        const auto slash = m.find('/');
        if (slash == std::string::npos) fail(line.number, "metre needs N/D, as in 3/4 or 6/8");
        song_.metreNumerator = integer(line, m.substr(0, slash), 1, 32, "the metre's beats");
        song_.metreDenominator = integer(line, m.substr(slash + 1), 1, 32, "the metre's note value");
        const int d = song_.metreDenominator;
        // Powers of two up to 32 divide the 1920 ticks of a whole note evenly; the smallest beat,
        // 1/32, is 60 ticks.
        if (d != 1 && d != 2 && d != 4 && d != 8 && d != 16 && d != 32) {
            fail(line.number, "the metre's note value must be 1, 2, 4, 8, 16 or 32");
        }
        metreSeen_ = true;
        // Kept for finish(), which reports a pickup that is too long at this line.
        metreLine_ = line.number;
    } else if (word == "pickup") {
        if (words.size() != 2) fail(line.number, "pickup needs a duration, as in 'pickup /4'");
        try {
            song_.pickupTicks = parseDuration(words[1]);
        } catch (const std::invalid_argument& e) {
            fail(line.number, e.what());
        }
    } else if (word == "tempo") {
        tempoLine(line, words);
    } else if (word == "chart") {
        chartLine(line, words);
    } else if (word == "part") {
        partLine(line, words);
    } else {
        fail(line.number,
             "unknown header line '" + word + "' (title, composer, metre, pickup, tempo, chart, part)");
    }
}

SongSource Parser::run(std::string_view text) {
    // Set before any line is read, so that chart lines change single values of the defaults.
    song_.chart = defaultChartSpacing();
    PartDeclaration* current = nullptr;
    for (const Line& line : splitLines(text)) {
        if (line.text.empty()) continue;
        // "[harp]" alone on a line opens the block of that part. "[a b]" holds a space and so is
        // no part name; it falls through and is read as an ordinary line.
        if (line.text.front() == '[' && line.text.back() == ']') {
            const std::string name = line.text.substr(1, line.text.size() - 2);
            if (isPartName(name)) {
                const auto it = partIndex_.find(name);
                if (it == partIndex_.end()) fail(line.number, "block [" + name + "] names no declared part");
                // This pointer stays valid because parts_ grows only through headerLine(), which
                // is not called again once a block is open. For the same reason every header line
                // has to stand before the first block.
                current = &parts_[it->second];
                continue;
            }
        }
        if (current == nullptr) {
            headerLine(line);
        } else {
            const auto tokens = bodyTokens(line);
            // Appended rather than assigned, so a part's music may be spread over several blocks
            // with the same heading.
            current->tokens.insert(current->tokens.end(), tokens.begin(), tokens.end());
        }
    }
    finish();
    return std::move(song_);
}

// Does the work that needs the whole source, in a fixed order: the metre gives the bar length, the
// bar length gives the tempo positions and the grid, and the grid is needed to sequence the parts.
void Parser::finish() {
    if (!metreSeen_) fail(1, "the source needs a 'metre' line");
    if (parts_.empty()) fail(1, "the source declares no part");
    const std::uint32_t bar = song_.barTicks();
    if (song_.pickupTicks >= bar) fail(metreLine_, "the pickup must be shorter than a bar");
    BarGrid grid{bar, song_.pickupTicks, kTicksPerWhole / static_cast<std::uint32_t>(song_.metreDenominator)};

    for (const PendingTempo& t : tempos_) {
        TempoChange change;
        change.beatsPerMinute = t.bpm;
        change.line = t.line;
        // Bar 0 marks a tempo line without "at", which keeps tick 0.
        if (t.bar > 0) {
            if (t.beat > song_.metreNumerator)
                fail(t.line, "the bar has only " + std::to_string(song_.metreNumerator) + " beats");
            // Bars are counted from 1 and bar 1 starts after the pickup. In 3/4 with a pickup of
            // 480 ticks, "at 5:2" gives 480 + 4 * 1440 + 480 = 6720.
            change.tick = song_.pickupTicks + static_cast<std::uint32_t>(t.bar - 1) * bar +
                          static_cast<std::uint32_t>(t.beat - 1) * grid.beatTicks;
        }
        song_.tempos.push_back(change);
    }
    // A stable sort keeps tempos on the same tick in source order, so the message about a
    // duplicate names the later line.
    std::stable_sort(song_.tempos.begin(), song_.tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    // After sorting, the first entry has the smallest tick, so this one test shows whether the
    // start has a tempo. With a pickup, "at 1" lies after tick 0 and does not count as the start.
    if (song_.tempos.empty() || song_.tempos.front().tick != 0)
        fail(1, "the source needs a 'tempo' line for its start");
    for (std::size_t i = 1; i < song_.tempos.size(); ++i) {
        if (song_.tempos[i].tick == song_.tempos[i - 1].tick)
            fail(song_.tempos[i].line, "two tempos at the same place");
    }

    // A harder difficulty never keeps its notes further apart than an easier one.
    for (std::size_t tab = 1; tab < song_.chart.size(); ++tab) {
        // Going from easy to hard, each value is compared with one that is already lowered, so a
        // limit carries on upward: 0.5, 0.2, 0.3 becomes 0.5, 0.2, 0.2.
        song_.chart[tab].spacing = std::min(song_.chart[tab].spacing, song_.chart[tab - 1].spacing);
        song_.chart[tab].fill = std::min(song_.chart[tab].fill, song_.chart[tab - 1].fill);
    }

    std::set<int> channels;
    bool lead = false;
    for (PartDeclaration& decl : parts_) {
        // Volume, pan and program belong to a channel in MIDI, so two parts on one channel would
        // overwrite each other's sound.
        if (!channels.insert(decl.part.channel).second) {
            fail(decl.part.line, "part '" + decl.part.name + "' shares channel " +
                                     std::to_string(decl.part.channel + 1) + " with another part");
        }
        PartSequencer sequencer(file_, decl.part.name, grid);
        if (!decl.chords) {
            decl.part.notes = sequencer.sequenceNotes(decl.tokens, decl.style);
        } else {
            // Points at the part's own tokens, or at those of the part it follows, so that no list
            // is copied.
            const std::vector<SourceToken>* tokens = &decl.tokens;
            if (!decl.follow.empty()) {
                if (!decl.tokens.empty())
                    fail(decl.followLine, "a part with follow= has no block of its own");
                const auto it = partIndex_.find(decl.follow);
                // The part followed must be a chord part that follows none itself. This rules out
                // chains and loops, and also a part that names itself.
                if (it == partIndex_.end() || !parts_[it->second].chords ||
                    !parts_[it->second].follow.empty()) {
                    fail(decl.followLine,
                         "follow='" + decl.follow + "' must name a chord part with its own block");
                }
                tokens = &parts_[it->second].tokens;
            }
            // A follower shares the chords but not the style: they are sequenced anew and expanded
            // with its own pattern.
            decl.part.notes = sequencer.expandPattern(sequencer.sequenceChords(*tokens), decl.style);
        }
        if (decl.part.notes.empty()) fail(decl.part.line, "part '" + decl.part.name + "' has no notes");
        lead = lead || decl.part.role == ChartRole::Lead;
        // Only the inner Part is moved out. The tokens, chords and follow fields stay in parts_,
        // so a later part can still follow this one.
        song_.parts.push_back(std::move(decl.part));
    }
    if (!lead) fail(1, "no part has role=lead, so there is nothing to chart");
}

}  // namespace

// A new Parser for each call, so nothing is carried over from one source to the next.
SongSource SongSourceParser::parse(std::string_view text, const std::string& fileName) {
    return Parser(fileName).run(text);
}

}  // namespace assets::songs
