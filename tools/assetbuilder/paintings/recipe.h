// A painting's recipe as read from content/paintings/recipes.json: its identifier (whose number
// seeds every random choice), its style, its palette family and the style's own parameters.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace paintings {

// The style parameters of one recipe; each read names a default for a missing member and throws
// std::runtime_error naming the painting and the member when the value has the wrong type.
class Params final {
public:
    Params() = default;
    Params(std::string owner, nlohmann::json values) : owner_(std::move(owner)), values_(std::move(values)) {}

    float number(std::string_view key, float fallback) const;
    std::string text(std::string_view key, std::string_view fallback) const;
    bool flag(std::string_view key, bool fallback) const;
    std::pair<float, float> point(std::string_view key, std::pair<float, float> fallback) const;

private:
    const nlohmann::json* find(std::string_view key) const;
    [[noreturn]] void wrongType(std::string_view key, std::string_view expected) const;

    std::string owner_;
    nlohmann::json values_ = nlohmann::json::object();
};

struct Recipe {
    std::string id;          // "Painting-8792"
    std::uint32_t seed = 0;  // 8792
    std::string style;
    std::string palette;
    Params params;
    std::string source;  // the recipe's JSON text, for the build fingerprint
};

// Parses the recipes document; throws std::runtime_error with a one-line reason for malformed
// JSON, a missing or misspelt member, an unknown style or palette, or a repeated identifier.
std::vector<Recipe> parseRecipes(std::string_view text);
std::vector<Recipe> loadRecipes(const std::filesystem::path& path);

// The number after "Painting-", or absent for an identifier of another form.
std::optional<std::uint32_t> seedOfIdentifier(std::string_view id);

}  // namespace paintings
