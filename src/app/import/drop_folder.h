// The drop folder "songs/" of the writable folder: MIDI files (with a PNG or JPEG of the same
// name as their picture) and chart-pack song folders put there are imported when the menu
// starts. A ledger remembers what was tried, so each file is imported (or refused) once until it
// changes.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct DropResult {
    std::string entry;  // the file or folder name in songs/
    bool ok = false;
    std::string message;  // the song's identifier, or why it was refused
};

inline constexpr std::string_view kDropLedgerFile = ".drop-ledger.json";

// What an import in progress is doing: the entry, its step and the step's share (0 to 1).
using DropProgress = std::function<void(const std::string& entry, std::string_view step, double share)>;

// Imports the entries of <writable>/songs/ that are new or changed since they were last tried.
std::vector<DropResult> importDropFolder(const std::filesystem::path& writableFolder,
                                         const DropProgress& progress = {});

}  // namespace app
