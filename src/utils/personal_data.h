// Personal data (advertising ids, device names, addresses) is masked before it reaches a log.
#pragma once

#include <string>
#include <string_view>

namespace utils {

// The first four characters, then "****" ("3840****"); texts of four characters or fewer are
// masked whole, and the empty text stays empty.
std::string maskPersonal(std::string_view text);

}  // namespace utils
