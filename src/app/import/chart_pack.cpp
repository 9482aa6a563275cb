/*
 * Turns a song folder into what an import needs: a list of its files, one audio stream, a title
 * and artist, and a reduced chart. The functions share no state; the caller passes the paths found
 * by the first one on as bytes or text to the others. Chart extraction picks one track, pairs its
 * note starts with note ends, and rewrites the lane notes on a fixed tempo. Expected failures come
 * back as an empty optional, while errors from parsing the MIDI file pass through as exceptions.
 */
#include "app/import/chart_pack.h"

#include "assetbuilder/songs/midi_file_writer.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/ogg_vorbis_encoder.h"
#include "songcontent/binary_content_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace app {
namespace {

namespace fs = std::filesystem;
using Vekora::Synth::BinaryContent::BinaryContentFile;
using Vekora::Synth::BinaryContent::BinaryContentTrack;

// The lanes of each difficulty: the five lowest keys of the octaves 60, 72, 84 and 96 (the
// chart's easiest to hardest). Other keys of a part mark overdrive, solos and forced notes.
constexpr std::array<int, 4> kLaneOctaves = {60, 72, 84, 96};
constexpr int kLanes = 5;
// Parts in the order a player expects to paint to them.
constexpr std::array<std::string_view, 6> kPreferredParts = {"PART GUITAR", "PART BASS",  "PART KEYS",
                                                             "PART RHYTHM", "PART GUITAR COOP", "PART DRUMS"};
// The written chart: a quarter note of 0.5 s in 1000 ticks, so a tick is half a millisecond.
constexpr std::uint16_t kTicksPerQuarter = 1000;
constexpr std::uint32_t kMicrosecondsPerQuarter = 500000;
// Must agree with the two constants above: 1000 ticks per 0.5 s gives 2000 per second. Changing
// one alone would shift each written note in time.
constexpr double kTicksPerSecond = 2000.0;

std::string lower(std::string_view s) {
    std::string out(s);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes of UTF-8 names can be when char is signed.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string upper(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
    return out;
}

// The result is a view into the argument's characters, so it must not outlive them.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// With five lanes, the octave at 60 accepts 60 to 64 and rejects 65; the next accepted key is 72.
bool isLaneKey(int key) {
    return std::any_of(kLaneOctaves.begin(), kLaneOctaves.end(),
                       [key](int base) { return key >= base && key < base + kLanes; });
}

int laneNotes(const BinaryContentTrack& track) {
    return static_cast<int>(std::count_if(track.midiEvents.begin(), track.midiEvents.end(), [](const auto& e) {
        return e.isNoteStart() && isLaneKey(e.parameter1);
    }));
}

// The part to chart: the first preferred part with lane notes, else the track with the most.
const BinaryContentTrack* choosePart(const BinaryContentFile& file) {
    // The outer loop runs over the preferred names, so their order decides and not the order of
    // tracks in the file. A preferred track without lane notes is passed over.
    for (std::string_view wanted : kPreferredParts) {
        for (const BinaryContentTrack& t : file.Tracks()) {
            if (upper(trimmed(t.trackName)) == wanted && laneNotes(t) > 0) return &t;
        }
    }
    const BinaryContentTrack* best = nullptr;
    int most = 0;
    for (const BinaryContentTrack& t : file.Tracks()) {
        // Vocals and drums hold keys in these ranges as pitches or pads, not as lanes.
        const std::string name = upper(trimmed(t.trackName));
        if (name.find("VOCAL") != std::string::npos || name == "EVENTS" || name == "BEAT") continue;
        const int n = laneNotes(t);
        // The strict comparison keeps the earlier track on a tie, and a track without lane notes
        // is not picked, so the result stays null when none has any.
        if (n > most) {
            most = n;
            best = &t;
        }
    }
    return best;
}

// Goes through seconds, so tempo changes in the source are absorbed into the fixed tempo of the
// written chart. An event at 1.25 s lands on tick 2500 whatever its original tick was.
std::uint32_t tickOf(const BinaryContentFile& file, std::uint64_t tick) {
    return static_cast<std::uint32_t>(std::llround(file.secondsAt(tick) * kTicksPerSecond));
}

}  // namespace

std::optional<ChartPackFiles> findChartPackFiles(const fs::path& folder, std::string& error) {
    ChartPackFiles files;
    std::vector<fs::path> oggs;
    std::error_code ec;
    // Directory order is unspecified, so the choices below must not depend on it. A folder that
    // cannot be opened yields no entries and ends in the missing chart error.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = lower(it->path().filename().string());
        const std::string ext = lower(it->path().extension().string());
        if (name == "notes.mid" || name == "notes.midi") files.chart = it->path();
        // song.ini wins in either order: it overwrites another ini seen earlier, and a later one
        // is ignored because the field is already filled.
        if (name == "song.ini" || (ext == ".ini" && files.ini.empty())) files.ini = it->path();
        if (name == "album.png" || name == "album.jpg" || name == "album.jpeg") files.album = it->path();
        if (ext == ".ogg") oggs.push_back(it->path());
    }
    // song.ogg first; the rest in name order.
    std::sort(oggs.begin(), oggs.end(), [](const fs::path& a, const fs::path& b) {
        const bool songA = lower(a.filename().string()) == "song.ogg";
        const bool songB = lower(b.filename().string()) == "song.ogg";
        // If just one of the two is song.ogg it sorts first; otherwise the paths decide, which
        // keeps the order the same on each run.
        return songA != songB ? songA : a < b;
    });
    for (const fs::path& p : oggs)
        if (lower(p.filename().string()) != "preview.ogg") files.audio.push_back(p);
    if (files.chart.empty()) {
        error = "the song folder has no notes.mid chart";
        return std::nullopt;
    }
    if (files.audio.empty()) {
        error = "the song folder has no Ogg Vorbis audio (song.ogg)";
        return std::nullopt;
    }
    return files;
}

std::optional<std::vector<std::uint8_t>> mixedAudio(const std::vector<std::vector<std::uint8_t>>& parts,
                                                    const std::vector<std::string>& names, double& seconds,
                                                    std::string& error) {
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // `names` runs parallel to `parts` and must be at least as long; here it supplies the text
        // for error messages.
        auto clip = engine::AudioClip::decodeOggVorbis(parts[i], names[i]);
        if (!clip) {
            error = "the audio " + names[i] + " cannot be decoded as Ogg Vorbis";
            return std::nullopt;
        }
        // Samples are added index by index below without resampling, so differing rates would play
        // some parts at the wrong speed.
        if (!clips.empty() && clip->frequency() != clips.front()->frequency()) {
            error = "the audio " + names[i] + " has another sample rate than " + names.front();
            return std::nullopt;
        }
        clips.push_back(std::move(clip));
    }
    if (clips.empty()) {
        error = "the song folder has no Ogg Vorbis audio (song.ogg)";
        return std::nullopt;
    }
    int frames = 0;
    // The longest part sets the length; shorter ones simply add nothing to the tail of the mix.
    for (const auto& c : clips) frames = std::max(frames, c->frames());
    seconds = static_cast<double>(frames) / clips.front()->frequency();
    // A lone file keeps its original bytes and is not encoded a second time. It was still decoded
    // above, which proves it readable and gives its length.
    if (clips.size() == 1) return parts.front();
    std::vector<float> mix(static_cast<std::size_t>(frames) * 2, 0.0f);
    for (const auto& c : clips) {
        const std::span<const float> in = c->data();
        const int ch = c->channels();
        for (int f = 0; f < c->frames(); ++f) {
            // Samples are interleaved, so frame f starts at f * ch. A mono part goes to both
            // sides; channels past the second are not mixed.
            const float left = in[static_cast<std::size_t>(f) * ch];
            const float right = ch > 1 ? in[static_cast<std::size_t>(f) * ch + 1] : left;
            mix[2 * static_cast<std::size_t>(f)] += left;
            mix[2 * static_cast<std::size_t>(f) + 1] += right;
        }
    }
    // The parts were mastered to be played together; only a sum that would clip is turned down.
    float peak = 0.0f;
    for (float v : mix) peak = std::max(peak, std::fabs(v));
    // One factor for the whole mix keeps the balance between parts: a peak of 1.25 divides each
    // sample by 1.25, turning 0.5 into 0.4.
    if (peak > 1.0f)
        for (float& v : mix) v /= peak;
    auto encoded = engine::OggVorbisEncoder::encode(mix, 2, clips.front()->frequency());
    if (!encoded) {
        error = "the song folder's audio could not be mixed";
        return std::nullopt;
    }
    return encoded;
}

SongTags readSongIni(std::string_view text) {
    SongTags tags;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline; the text then becomes empty, which ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t eq = line.find('=');
        // Section headers and blank lines have no equals sign and drop out here. Splitting at the
        // first one keeps later ones in the value: "name = A=B" gives "A=B".
        if (eq == std::string_view::npos) continue;
        const std::string key = lower(trimmed(line.substr(0, eq)));
        const std::string_view value = trimmed(line.substr(eq + 1));
        // The first non-empty value wins, so a repeated key further down does not replace it.
        // Trimming has already removed the carriage return of a Windows line ending.
        if (key == "name" && tags.title.empty()) tags.title = value;
        if (key == "artist" && tags.artist.empty()) tags.artist = value;
    }
    return tags;
}

std::optional<std::vector<std::uint8_t>> extractChart(std::span<const std::uint8_t> notesMid, std::string& partName) {
    const BinaryContentFile file(notesMid);
    const BinaryContentTrack* part = choosePart(file);
    if (!part) return std::nullopt;
    partName = trimmed(part->trackName);
    assets::songs::MidiTrackWriter tempo;
    tempo.trackName("tempo");
    // The single tempo event at tick 0 is what makes the ticks from tickOf mean the intended
    // seconds.
    tempo.tempo(0, kMicrosecondsPerQuarter);
    assets::songs::MidiTrackWriter chart;
    chart.trackName(partName.empty() ? std::string("chart") : partName);
    // Each note ends at its own note-off, found first-in first-out per key.
    std::array<std::vector<std::size_t>, 128> open;
    // The queues above hold indices into `notes` and not pointers, because the vector moves its
    // elements as it grows.
    struct Note {
        std::uint64_t start;
        std::uint64_t end;
        int key;
        int velocity;
    };
    std::vector<Note> notes;
    for (const auto& e : part->midiEvents) {
        // The mask keeps the key within 0 to 127, the size of the queue array.
        const int key = e.parameter1 & 0x7F;
        if (!isLaneKey(key)) continue;
        if (e.isNoteStart()) {
            open[key].push_back(notes.size());
            // The end starts out equal to the start, so a note whose end event is missing still
            // gets a defined length, raised to one tick below.
            notes.push_back({e.deltaTimeFromStart, e.deltaTimeFromStart, key, e.parameter2});
        } else if (e.isNoteEnd() && !open[key].empty()) {
            // The oldest open note of this key is closed. With starts at 10 and 20 and ends at 30
            // and 40, the notes become 10 to 30 and 20 to 40.
            notes[open[key].front()].end = e.deltaTimeFromStart;
            open[key].erase(open[key].begin());
        }
    }
    for (const Note& n : notes) {
        const std::uint32_t at = tickOf(file, n.start);
        // At least one tick long, since rounding can put both ends on the same tick. A note from
        // 1.0 s to 1.25 s is written at 2000 with length 500.
        const std::uint32_t until = std::max(at + 1, tickOf(file, n.end));
        chart.note(at, until - at, 0, n.key, n.velocity);
    }
    return assets::songs::writeMidiFile({tempo, chart}, kTicksPerQuarter);
}

}  // namespace app
