/*
 * Writes a colour's components as text with three decimals each.
 */
#include "engine/core/color.h"

#include <cstdio>

namespace engine {

std::string toText(const Color& c) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
    return buf;
}

}  // namespace engine
