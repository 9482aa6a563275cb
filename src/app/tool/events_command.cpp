// splashcanvas-tool events: the stand-ins' journal, oldest first, so a tester sees every event
// the game sent to the outside services (destination, name, parameters in their order).
#include "app/game/game_options.h"
#include "app/tool/command_registry.h"
#include "sdk/event_journal/event_journal.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

// Lists the stored journal as text or JSON and can empty it afterwards. The registration at the
// end binds the options to the command line; run finds the folder, copies the entries out, clears
// the journal if asked, and then prints the copy. Text output goes through line and JSON output
// through toJson, and both take their timestamp from timeText.
struct EventsOptions {
    std::filesystem::path dataDir;
    bool json = false;
    bool clear = false;
};

// "2027-01-02 22:13:04.123" in UTC.
std::string timeText(std::int64_t unixMillis) {
    // Splits the time into whole seconds for the calendar part and a remainder for the fraction:
    // 1500 gives second 1 and ".500".
    const std::time_t seconds = static_cast<std::time_t>(unixMillis / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    char millis[8];
    std::snprintf(millis, sizeof millis, ".%03d", static_cast<int>(unixMillis % 1000));
    return std::string(text) + millis;
}

nlohmann::json toJson(const sdk::JournalEntry& e) {
    // An array, not an object, because a JSON object here would sort the names and drop repeated
    // ones.
    nlohmann::json parameters = nlohmann::json::array();
    for (const auto& p : e.parameters) parameters.push_back({{"name", p.name}, {"type", p.type}, {"value", p.value}});
    return {{"id", e.id},     {"time", timeText(e.unixMillis)}, {"destination", e.destination},
            {"kind", e.kind}, {"name", e.name},                  {"parameters", parameters}};
}

std::string line(const sdk::JournalEntry& e) {
    std::string out = timeText(e.unixMillis) + "  " + e.destination + "  ";
    // The kind is printed only for entries that are not plain events.
    if (e.kind != sdk::journal_kind::event) out += e.kind + " ";
    out += e.name;
    for (const auto& p : e.parameters) out += "  " + p.name + "=" + p.value;
    return out;
}

int run(const EventsOptions& options) {
    const std::filesystem::path folder = app::resolveDataDir(options.dataDir);
    std::error_code ec;
    // With the error code passed, a folder that cannot be examined counts as having no journal
    // instead of throwing.
    const bool present = std::filesystem::exists(folder / std::string(sdk::EventJournal::fileName), ec);
    std::vector<sdk::JournalEntry> entries;
    std::size_t cleared = 0;
    if (present) {
        sdk::EventJournal journal(folder);
        // Taken before clear(), since the listing below still needs these entries.
        entries = journal.entries();
        if (options.clear) {
            if (!journal.clear()) {
                std::cerr << "The journal could not be cleared: " << journal.filePath().string() << "\n";
                return 1;
            }
            cleared = entries.size();
        }
    }
    if (options.json) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& e : entries) list.push_back(toJson(e));
        nlohmann::json doc{{"events", list}};
        if (options.clear) doc["cleared"] = cleared;
        // Stored text may hold invalid UTF-8, on which dump throws by default; the replace handler
        // substitutes the bad bytes.
        std::cout << doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        return 0;
    }
    for (const auto& e : entries) std::cout << line(e) << "\n";
    if (entries.empty()) std::cout << "No events in " << folder.string() << "\n";
    if (options.clear) std::cout << "Cleared " << cleared << " events\n";
    return 0;
}

const sctool::CommandRegistration registration{
    "events", "List the events the game sent to the outside services' stand-ins, oldest first",
    [](CLI::App& sub) -> std::function<int()> {
        auto options = std::make_shared<EventsOptions>();
        sub.add_option("--data-dir", options->dataDir, "The game's writable folder");
        sub.add_flag("--json", options->json, "Write JSON");
        sub.add_flag("--clear", options->clear, "Empty the journal after listing it");
        // CLI11 fills the options after this setup has returned, so the action shares ownership of
        // them.
        return [options] { return run(*options); };
    }};

}  // namespace
