// Bytes that downloads bring, made in memory for tests: PNG and JPEG images with a recognisable
// pattern, and tar archives (asset packages) of named members.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sctest {

using Bytes = std::vector<std::uint8_t>;

// A width x height picture, red growing to the right and green upwards.
Bytes pngImage(int width, int height);
Bytes jpegImage(int width, int height);
// A ustar archive of the members, in order.
Bytes tarArchive(const std::vector<std::pair<std::string, Bytes>>& members);
std::string asText(const Bytes& bytes);

}  // namespace sctest
