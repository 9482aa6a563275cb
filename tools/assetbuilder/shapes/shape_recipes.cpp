/*
 * Turns the text of shapes.json into recipes for the splashes and the initial mask. Optional
 * values overwrite the defaults of the recipe structs only where the file gives them, and the
 * limits are checked afterwards, so they hold for defaults too. Each failure, whether in reading,
 * parsing or a limit, leaves as a std::runtime_error with a message that names the file.
 */
#include "assetbuilder/shapes/shape_recipes.h"

#include "engine/io/file_access.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace assets::shapes {

namespace {

// A missing key leaves out as it was, which is how the defaults survive. A key with a value of the
// wrong kind, such as a text for a number, throws and is reported by parseShapesContent.
template <typename T>
void read(const nlohmann::json& j, const char* key, T& out) {
    if (j.contains(key)) {
        out = j.at(key).get<T>();
    }
}

}  // namespace

ShapesContent parseShapesContent(const std::string& jsonText) {
    ShapesContent content;
    try {
        const nlohmann::json doc = nlohmann::json::parse(jsonText);
        const nlohmann::json& s = doc.at("splashes");
        read(s, "size", content.splashes.size);
        read(s, "margin", content.splashes.margin);
        read(s, "edgeSoftness", content.splashes.edgeSoftness);
        // The list and each shape's name are required, as at() throws without them; the other
        // values of a shape may be left out.
        for (const nlohmann::json& r : s.at("shapes")) {
            SplashRecipe recipe;
            recipe.name = r.at("name").get<std::string>();
            read(r, "seed", recipe.seed);
            read(r, "bodyRadius", recipe.bodyRadius);
            read(r, "stretch", recipe.stretch);
            read(r, "roughness", recipe.roughness);
            read(r, "fingers", recipe.fingers);
            read(r, "droplets", recipe.droplets);
            read(r, "streaks", recipe.streaks);
            content.splashes.recipes.push_back(recipe);
        }
        const nlohmann::json& m = doc.at("initialMask");
        read(m, "size", content.initialMask.size);
        read(m, "border", content.initialMask.border);
        read(m, "deckle", content.initialMask.deckle);
        read(m, "seed", content.initialMask.seed);
    } catch (const nlohmann::json::exception& e) {
        // Callers then meet one exception type and need not know the JSON library.
        throw std::runtime_error(std::string("shapes.json: ") + e.what());
    }
    if (content.splashes.size < 16 || content.splashes.size > 2048) {
        throw std::runtime_error("shapes.json: splash size must be 16 to 2048 pixels");
    }
    if (content.splashes.recipes.empty()) {
        throw std::runtime_error("shapes.json: no splash shapes");
    }
    if (content.initialMask.size < 16 || content.initialMask.size > 4096) {
        throw std::runtime_error("shapes.json: initial mask size must be 16 to 4096 pixels");
    }
    for (const SplashRecipe& r : content.splashes.recipes) {
        // The name becomes the stem of an output file, so "a/b" would land in another folder and
        // "drop.png" would end up as "drop.png.png".
        if (r.name.empty() || r.name.find_first_of("/\\.") != std::string::npos) {
            throw std::runtime_error("shapes.json: splash name '" + r.name + "' is not a plain file stem");
        }
        // Radius and stretch must be above zero, while the three counts may be zero to leave that
        // feature out.
        if (r.bodyRadius <= 0 || r.stretch <= 0 || r.fingers < 0 || r.droplets < 0 || r.streaks < 0) {
            throw std::runtime_error("shapes.json: splash '" + r.name +
                                     "' has a negative or zero size or count");
        }
    }
    return content;
}

ShapesContent loadShapesContent(const std::filesystem::path& file) {
    std::string error;
    const auto text = engine::FileAccess::readText(file, &error);
    if (!text) {
        throw std::runtime_error("cannot read " + file.string() + ": " + error);
    }
    return parseShapesContent(*text);
}

}  // namespace assets::shapes
