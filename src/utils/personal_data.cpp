#include "utils/personal_data.h"

namespace utils {

std::string maskPersonal(std::string_view text) {
    if (text.empty()) return {};
    if (text.size() <= 4) return "****";
    std::size_t keep = 4;
    // Never split a UTF-8 sequence: back up to the start of the character at the cut.
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
    return std::string(text.substr(0, keep)) + "****";
}

}  // namespace utils
