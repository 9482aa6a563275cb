/*
 * Turns the recipes JSON into checked Recipe values. loadRecipes reads the file and hands the text
 * to parseRecipes, which sends each array entry through parseRecipe and stops with an exception at
 * the first fault, so a caller gets the full list or nothing. Style parameters are kept as JSON
 * inside Params, and their types are checked when a style reads them, not while parsing.
 */
#include "assetbuilder/paintings/recipe.h"

#include "assetbuilder/paintings/palette.h"
#include "assetbuilder/paintings/style.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

namespace paintings {

const nlohmann::json* Params::find(std::string_view key) const {
    // The returned pointer refers into values_, so it holds for as long as this Params stays
    // unchanged.
    const auto it = values_.find(std::string(key));
    return it == values_.end() ? nullptr : &*it;
}

void Params::wrongType(std::string_view key, std::string_view expected) const {
    throw std::runtime_error(owner_ + ": parameter \"" + std::string(key) + "\" must be " +
                             std::string(expected));
}

float Params::number(std::string_view key, float fallback) const {
    const nlohmann::json* v = find(key);
    if (v == nullptr) return fallback;
    // Integers count as numbers too, so 3 reads as 3.0. An explicit null is present rather than
    // missing, so it throws instead of giving the fallback.
    if (!v->is_number()) wrongType(key, "a number");
    return v->get<float>();
}

std::string Params::text(std::string_view key, std::string_view fallback) const {
    const nlohmann::json* v = find(key);
    if (v == nullptr) return std::string(fallback);
    if (!v->is_string()) wrongType(key, "a text");
    return v->get<std::string>();
}

bool Params::flag(std::string_view key, bool fallback) const {
    const nlohmann::json* v = find(key);
    if (v == nullptr) return fallback;
    if (!v->is_boolean()) wrongType(key, "true or false");
    return v->get<bool>();
}

std::pair<float, float> Params::point(std::string_view key, std::pair<float, float> fallback) const {
    const nlohmann::json* v = find(key);
    if (v == nullptr) return fallback;
    // The size is tested before the elements are indexed, so a short array ends in the error
    // message.
    if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) {
        wrongType(key, "a pair of numbers [x, y]");
    }
    return {(*v)[0].get<float>(), (*v)[1].get<float>()};
}

// "Painting-8792" gives 8792. A bare "Painting-", trailing characters as in "Painting-12a", a
// minus sign and values above 4294967295 give nullopt. Leading zeros are accepted, so
// "Painting-007" and "Painting-7" are different identifiers with the same seed.
std::optional<std::uint32_t> seedOfIdentifier(std::string_view id) {
    constexpr std::string_view prefix = "Painting-";
    if (id.substr(0, prefix.size()) != prefix || id.size() == prefix.size()) return std::nullopt;
    const std::string_view digits = id.substr(prefix.size());
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

namespace {

std::string requiredText(const nlohmann::json& entry, const char* key, const std::string& owner) {
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_string()) {
        throw std::runtime_error(owner + ": needs a text member \"" + key + "\"");
    }
    return it->get<std::string>();
}

Recipe parseRecipe(const nlohmann::json& entry, std::size_t position) {
    // Errors name the zero-based position until the identifier has been read, and the identifier
    // after that.
    const std::string where = "recipe " + std::to_string(position);
    if (!entry.is_object()) throw std::runtime_error(where + " is not an object");
    Recipe r;
    r.id = requiredText(entry, "id", where);
    const auto seed = seedOfIdentifier(r.id);
    if (!seed) throw std::runtime_error(where + ": identifier \"" + r.id + "\" is not Painting-<number>");
    r.seed = *seed;
    r.style = requiredText(entry, "style", r.id);
    if (findStyle(r.style) == nullptr) throw std::runtime_error(r.id + ": unknown style \"" + r.style + "\"");
    r.palette = requiredText(entry, "palette", r.id);
    if (findPalette(r.palette) == nullptr) {
        throw std::runtime_error(r.id + ": unknown palette \"" + r.palette + "\"");
    }
    // A missing "params" becomes an empty object, so the style's reads fall back to their
    // defaults.
    nlohmann::json params = nlohmann::json::object();
    if (const auto it = entry.find("params"); it != entry.end()) {
        if (!it->is_object()) throw std::runtime_error(r.id + ": \"params\" must be an object");
        params = *it;
    }
    r.params = Params(r.id, std::move(params));
    // dump writes object keys in sorted order without the file's spacing, so reformatting an entry
    // leaves this text the same, while members not read here still count toward it.
    r.source = entry.dump();
    return r;
}

}  // namespace

std::vector<Recipe> parseRecipes(std::string_view text) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        throw std::runtime_error(std::string("recipes are not valid JSON: ") + e.what());
    }
    // On a document that is not an object, find returns end(), so it can run before the is_object
    // test.
    const auto list = doc.find("paintings");
    if (!doc.is_object() || list == doc.end() || !list->is_array()) {
        throw std::runtime_error("recipes need a \"paintings\" array");
    }
    std::vector<Recipe> recipes;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < list->size(); ++i) {
        Recipe r = parseRecipe((*list)[i], i);
        // The identifier must be recorded before the move below empties r.
        if (!seen.insert(r.id).second) throw std::runtime_error(r.id + ": listed twice");
        recipes.push_back(std::move(r));
    }
    return recipes;
}

std::vector<Recipe> loadRecipes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseRecipes(text);
}

}  // namespace paintings
