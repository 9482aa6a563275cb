// A temporary folder that removes itself, for tests that write files.
#pragma once

#include <filesystem>
#include <string>

namespace sctest {

class TempDir final {
public:
    explicit TempDir(const std::string& prefix = "sc-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace sctest
