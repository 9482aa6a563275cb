// An immutable pair with the equality, hash code and text form the game's tables rely on.
#pragma once

#include "engine/core/color.h"
#include "engine/core/log.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace engine {

// Hash codes of the items, as 32-bit signed integers.
inline std::int32_t hashCodeOf(const std::string& s) {
    // A stable string hash (FNV-1a), so codes do not change between runs.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return static_cast<std::int32_t>(h);
}
inline std::int32_t hashCodeOf(float f) {
    if (f == 0.0f) f = 0.0f;  // +0 and -0 are equal, so they hash alike
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return static_cast<std::int32_t>(bits);
}
inline std::int32_t hashCodeOf(std::int32_t i) {
    return i;
}
inline std::int32_t hashCodeOf(const Color& c) {
    std::uint32_t h = static_cast<std::uint32_t>(hashCodeOf(c.r));
    h = h * 31u + static_cast<std::uint32_t>(hashCodeOf(c.g));
    h = h * 31u + static_cast<std::uint32_t>(hashCodeOf(c.b));
    h = h * 31u + static_cast<std::uint32_t>(hashCodeOf(c.a));
    return static_cast<std::int32_t>(h);
}

template <typename T1, typename T2>
class Tuple final {
public:
    Tuple(T1 item1, T2 item2) : item1_(std::move(item1)), item2_(std::move(item2)) {}

    const T1& Item1() const { return item1_; }
    const T2& Item2() const { return item2_; }

    friend bool operator==(const Tuple& a, const Tuple& b) {
        return a.item1_ == b.item1_ && a.item2_ == b.item2_;
    }
    friend bool operator!=(const Tuple& a, const Tuple& b) { return !(a == b); }

    // 8993 + 23 * hash(item1) + hash(item2), wrapping in 32 bits.
    std::int32_t GetHashCode() const {
        const std::uint32_t h = 8993u + 23u * static_cast<std::uint32_t>(hashCodeOf(item1_)) +
                                static_cast<std::uint32_t>(hashCodeOf(item2_));
        return static_cast<std::int32_t>(h);
    }
    std::string ToString() const { return "Tuple(" + toText(item1_) + ", " + toText(item2_) + ")"; }

private:
    T1 item1_;
    T2 item2_;
};

// Absent tuples (held by pointer) compare as the system expects: two absent ones are equal,
// an absent and a present one are not.
template <typename T1, typename T2>
bool tuplesEqual(const std::shared_ptr<const Tuple<T1, T2>>& a,
                 const std::shared_ptr<const Tuple<T1, T2>>& b) {
    if (!a || !b) return !a && !b;
    return *a == *b;
}

}  // namespace engine
