// The stand-ins' scripts: a settings record filled from a JSON file in the engine's writable
// folder when the file exists; what the file gets wrong is logged and the rest still applies.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/io/json_reader.h"

#include <filesystem>
#include <string_view>

namespace sdk {

template <class Record>
void readSettingsFile(const engine::Engine& engine, std::string_view fileName, Record& record) {
    const std::filesystem::path folder = engine.config().writableFolder;
    std::error_code ec;
    if (folder.empty() || !std::filesystem::exists(folder / fileName, ec)) return;
    const engine::JsonReadResult result = engine::JsonReader::fillFromFile(folder / fileName, record);
    if (!result.ok) engine::Log::warning(engine::concat(fileName, ": ", result.error));
    for (const auto& mismatch : result.mismatches) engine::Log::warning(engine::concat(fileName, ": ", mismatch));
}

}  // namespace sdk
