// splashcanvas-tool notes: the notes the song content reader takes from a MIDI file for one
// difficulty, to check a song's content (or any MIDI file) by hand or from scripts.
#include "app/tool/command_registry.h"
#include "engine/core/log.h"
#include "songcontent/content_note_generator.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace {

using Vekora::ContentReader::ContentNoteGenerator;
using Vekora::ContentReader::NoteData;
using Vekora::ContentReader::NoteTab;

// Reads the notes of one difficulty from a song file and prints them with the tempo, as text lines
// or as one JSON line. run passes the reader two callbacks: the first prints the notes and sets
// the status to 0, the second writes the reason to standard error and leaves the status at 1. The
// status is returned as soon as GetNotes does, so the result depends on the callbacks having run
// by then.
struct NotesOptions {
    std::string file;
    std::string tab = "easy";
    bool json = false;
};

// The float's shortest decimal form read back as a double, so 140.00005f prints as 140.00005.
double shortestAsDouble(float value) {
    char buf[32];
    // Without a precision, to_chars writes the fewest digits that read back as the same float.
    // Widening the value directly would expose its binary tail in the JSON: 0.1f would appear as
    // 0.10000000149011612.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return value;
    // to_chars adds no terminating null, so the string is built from the range it wrote.
    return std::stod(std::string(buf, end));
}

// The rounding is done in double, which removes the float's tail: 1.1f widens to about
// 1.10000002384 and comes back as 1.1.
double toMicroseconds(float seconds) {
    return std::round(static_cast<double>(seconds) * 1e6) / 1e6;
}

void printText(const std::vector<NoteData>& notes, float bpm) {
    std::cout << "bpm: " << engine::toText(bpm) << '\n' << "count: " << notes.size() << '\n';
    char line[64];
    for (const NoteData& n : notes) {
        // The temporary string lives until the end of this statement, so its c_str stays valid for
        // the call. Output is limited to the buffer, terminating null included.
        std::snprintf(line, sizeof line, "%.6f %s %d\n", toMicroseconds(n.timeAppear),
                      std::string(Vekora::ContentReader::noteDataTypeName(n.type)).c_str(), n.numberNoteID);
        std::cout << line;
    }
}

void printJson(const std::vector<NoteData>& notes, float bpm) {
    nlohmann::json list = nlohmann::json::array();
    for (const NoteData& n : notes) {
        nlohmann::json note;
        note["timeAppear"] = toMicroseconds(n.timeAppear);
        note["type"] = std::string(Vekora::ContentReader::noteDataTypeName(n.type));
        list.push_back(std::move(note));
    }
    // nlohmann sorts object members by name; "bpm" < "count" < "notes" is the wanted order anyway.
    nlohmann::json doc;
    doc["bpm"] = shortestAsDouble(bpm);
    doc["count"] = notes.size();
    doc["notes"] = std::move(list);
    std::cout << doc.dump() << '\n';
}

int run(const NotesOptions& options) {
    // The parser has already limited the text to the five listed names, in any case; Easy is the
    // fallback for a text that noteTabFromText does not map.
    const NoteTab tab = Vekora::ContentReader::noteTabFromText(options.tab).value_or(NoteTab::Easy);
    // Starts as failure, so a call in which the success callback never runs still exits with 1.
    int status = 1;
    // Both callbacks hold references to locals of this function and must not be called after it
    // returns.
    ContentNoteGenerator().GetNotes(
        std::filesystem::path(options.file), tab, nullptr,
        [&](const std::vector<NoteData>& notes, float bpm) {
            if (options.json) {
                printJson(notes, bpm);
            } else {
                printText(notes, bpm);
            }
            status = 0;
        },
        [&](const std::string& message) { std::cerr << options.file << ": " << message << '\n'; });
    return status;
}

std::function<int()> setupNotes(CLI::App& sub) {
    // The default difficulty comes from the struct's initialiser, which stays in place when --tab
    // is not given.
    auto options = std::make_shared<NotesOptions>();
    sub.add_option("FILE", options->file,
                   "a song's content file or any Standard MIDI File (.mid, .bin, RMID)")
        ->required();
    sub.add_option("--tab", options->tab,
                   "difficulty: supereasy | easy | medium | hard | expert (default easy)")
        ->check(CLI::IsMember({"supereasy", "easy", "medium", "hard", "expert"}, CLI::ignore_case));
    sub.add_flag(
        "--json", options->json,
        R"(write {"bpm": ..., "count": ..., "notes": [{"timeAppear": ..., "type": "Single"}, ...]})");
    sub.footer(
        "Prints the tempo at the start of the song in beats per minute, the number of notes and, per note, "
        "its "
        "time in seconds (to the microsecond), its type and the number of keys it joins (--json leaves that "
        "out). A file that cannot be read, or holds no notes for "
        "the "
        "difficulty, exits with status 1 and the reason on standard error.");
    return [options] { return run(*options); };
}

const sctool::CommandRegistration registration{"notes", "List the notes of a MIDI song for one difficulty",
                                               setupNotes};

}  // namespace
