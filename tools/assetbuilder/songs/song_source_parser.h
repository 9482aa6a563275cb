// Reads the text of a song source (content/songs/*.song, format in content/songs/README.md) into a
// SongSource: header lines, part declarations, then one [part] block after another. Every error
// names the file and line.
#pragma once

#include "assetbuilder/songs/song_source.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace assets::songs {

class SongSourceError final : public std::runtime_error {
public:
    SongSourceError(const std::string& file, int line, const std::string& message);
    int line() const { return line_; }
    // The message without the "file:line: " prefix.
    const std::string& reason() const { return reason_; }

private:
    int line_;
    std::string reason_;
};

class SongSourceParser final {
public:
    SongSourceParser() = delete;
    // Throws SongSourceError.
    static SongSource parse(std::string_view text, const std::string& fileName);
};

}  // namespace assets::songs
