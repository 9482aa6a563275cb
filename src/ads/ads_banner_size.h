// The size of a banner request: a width and height handed to the network, or a named size the
// network knows (the predefined sizes carry no dimensions of their own).
#pragma once

#include <cstdint>
#include <string>

class AdsBannerSize final {
public:
    static const AdsBannerSize BANNER;
    static const AdsBannerSize LARGE;
    static const AdsBannerSize RECTANGLE;
    static const AdsBannerSize SMART;

    AdsBannerSize() = default;
    AdsBannerSize(std::int32_t width, std::int32_t height);
    explicit AdsBannerSize(std::string description);

    std::int32_t Width() const { return width; }
    std::int32_t Height() const { return height; }
    const std::string& Description() const { return description; }

    bool operator==(const AdsBannerSize&) const = default;

private:
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::string description;
};
