/*
 * Named sizes stay 0 by 0 and differ by description; one built from a width and height is
 * described as CUSTOM, so it never equals these four.
 */
#include "ads/ads_banner_size.h"

#include <utility>

const AdsBannerSize AdsBannerSize::BANNER{std::string("BANNER")};
const AdsBannerSize AdsBannerSize::LARGE{std::string("LARGE")};
const AdsBannerSize AdsBannerSize::RECTANGLE{std::string("RECTANGLE")};
const AdsBannerSize AdsBannerSize::SMART{std::string("SMART")};

AdsBannerSize::AdsBannerSize(std::int32_t w, std::int32_t h) : width(w), height(h), description("CUSTOM") {}

AdsBannerSize::AdsBannerSize(std::string d) : description(std::move(d)) {}
