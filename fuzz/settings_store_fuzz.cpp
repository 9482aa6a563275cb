// The settings store opens whatever file it finds in the writable folder. Any bytes as
// "settings.db": no crash; the values found read as any kind, or the file is moved aside and the
// store starts afresh; either way the store takes writes and opens again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "engine/io/file_access.h"
#include "engine/io/settings_store.h"
#include "run_folder.h"

namespace {

const std::filesystem::path& folder() {
    return scfuzz::runFolder("sc-fuzz-settings");
}

void clear(const std::filesystem::path& dir) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        std::filesystem::remove_all(entry, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SPLASHCANVAS_QUIET_LOG", "1", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path dir = folder();
    clear(dir);
    if (!engine::FileAccess::replaceAtomically(dir / "settings.db", std::span(data, size))) return 0;
    {
        engine::SettingsStore store(dir);
        // Every value found reads without harm, whatever kind it claims to be.
        for (const std::string& key : store.keys()) {
            (void)store.getInt(key);
            (void)store.getFloat(key);
            (void)store.getString(key);
            (void)store.hasKey(key);
        }
        // A write that cannot reach the file is kept for this run: the player's value holds.
        if (!store.setString("SONG", "OdeToJoy_Beethoven_30s") &&
            store.getString("SONG") != "OdeToJoy_Beethoven_30s")
            std::abort();
        if (!store.setInt("FUZZ_COMPLETE", 1) && store.getInt("FUZZ_COMPLETE") != 1) std::abort();
    }
    // Whatever the first store made of the file, a second one opens it without harm.
    engine::SettingsStore reopened(dir);
    (void)reopened.keys();
    return 0;
}
