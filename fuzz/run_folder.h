// A temporary folder for one fuzzing run, for targets that read what they find on disk; removed
// when the run ends.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace scfuzz {

// `prefix` names it in the temporary folder ("sc-fuzz-settings"). Kept alive past static
// destruction so the exit handler can still remove it.
inline const std::filesystem::path& runFolder(const char* prefix) {
    static const std::filesystem::path* const path = [prefix] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(*path, ec);
        });
        return new std::filesystem::path(pattern);
    }();
    return *path;
}

}  // namespace scfuzz
