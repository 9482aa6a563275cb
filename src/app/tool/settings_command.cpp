// splashcanvas-tool settings: the game's stored settings (progress, counters) listed, read and
// changed by hand, so a tester can see what the game stored and set up a case.
#include "app/game/game_options.h"
#include "app/tool/command_registry.h"
#include "engine/core/log.h"
#include "engine/io/settings_store.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

namespace {

using engine::SettingKind;
using engine::SettingsStore;

// Lists, reads or changes entries of the settings store in the writable folder. run opens the
// store and branches on the action; a change goes through set, which picks a kind with kindForSet,
// parses the text strictly and stores it. Results of all three actions are built by entry and
// printed by print, while refusals leave through fail with exit code 1.
struct SettingsOptions {
    std::string action;
    std::string key;
    std::string value;
    bool valueGiven = false;
    std::string type;  // "int", "float", "text", or empty to keep the key's or guess it
    std::filesystem::path dataDir;
    bool json = false;
};

std::string kindName(SettingKind kind) {
    switch (kind) {
        case SettingKind::Int:
            return "int";
        case SettingKind::Float:
            return "float";
        case SettingKind::Text:
            return "text";
    }
    return "text";
}

// The reverse of kindName. An unknown name gives nullopt, which set turns into an error.
std::optional<SettingKind> kindFromName(const std::string& name) {
    if (name == "int") return SettingKind::Int;
    if (name == "float") return SettingKind::Float;
    if (name == "text") return SettingKind::Text;
    return std::nullopt;
}

std::optional<int> parseInt(const std::string& text) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be used up: "12px" stops after 12 and is refused. Empty text, leading
    // spaces, a leading plus sign and numbers beyond 32 bits are refused too.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::optional<float> parseFloat(const std::string& text) {
    float v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars also reads "inf" and "nan", so the finite check is needed to refuse them.
    // Exponents are accepted: "1e3" is 1000.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The kind chooses which getter is used, so callers pass the kind the key is stored as.
std::string valueText(const SettingsStore& store, const std::string& key, SettingKind kind) {
    switch (kind) {
        case SettingKind::Int:
            return engine::toText(store.getInt(key));
        case SettingKind::Float:
            return engine::toText(store.getFloat(key));
        case SettingKind::Text:
            return store.getString(key);
    }
    return {};
}

nlohmann::json entry(const SettingsStore& store, const std::string& key, SettingKind kind) {
    // The value is text for every kind, so an integer 7 appears in the JSON as "7" with the type
    // "int".
    return {{"key", key}, {"type", kindName(kind)}, {"value", valueText(store, key, kind)}};
}

int fail(const std::string& reason) {
    std::cerr << reason << "\n";
    return 1;
}

void print(const nlohmann::json& doc, bool json) {
    if (json) {
        std::cout << doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        return;
    }
    // Accepts both shapes the callers build: a list under "settings", or a single entry, which is
    // wrapped in an array so that one loop prints either.
    const auto& list = doc.contains("settings") ? doc["settings"] : nlohmann::json::array({doc});
    for (const auto& e : list) {
        std::cout << e["key"].get<std::string>() << " (" << e["type"].get<std::string>()
                  << ") = " << e["value"].get<std::string>() << "\n";
    }
}

// The kind a new value is stored as: --type, else the key's present kind, else a guess.
std::optional<SettingKind> kindForSet(const SettingsOptions& o, const SettingsStore& store) {
    // A given --type decides alone; an unknown one yields nullopt and does not fall through to the
    // guesses.
    if (!o.type.empty()) return kindFromName(o.type);
    // An existing key keeps its kind whatever the new value looks like: "3" for a float key stays
    // a float, and "2.5" for an int key is refused by set.
    if (auto present = store.kindOf(o.key)) return present;
    // The integer test must come first, because parseFloat accepts integers as well. For a new key
    // "5" becomes an int, "5.5" a float, "3000000000" a float since it exceeds 32 bits, and "abc"
    // text.
    if (parseInt(o.value)) return SettingKind::Int;
    if (parseFloat(o.value)) return SettingKind::Float;
    return SettingKind::Text;
}

int set(const SettingsOptions& o, SettingsStore& store) {
    const auto kind = kindForSet(o, store);
    if (!kind) return fail("Unknown --type \"" + o.type + "\": use int, float or text");
    bool stored = false;
    if (*kind == SettingKind::Int) {
        const auto v = parseInt(o.value);
        // Returning here leaves the store untouched; nothing is written until the value has
        // parsed.
        if (!v) return fail("\"" + o.value + "\" is not a 32-bit integer");
        stored = store.setInt(o.key, *v);
    } else if (*kind == SettingKind::Float) {
        const auto v = parseFloat(o.value);
        if (!v) return fail("\"" + o.value + "\" is not a number");
        stored = store.setFloat(o.key, *v);
    } else {
        stored = store.setString(o.key, o.value);
    }
    if (!stored) return fail("The setting could not be stored in " + store.filePath().string());
    // Reads the value back from the store, so the line shows what is held there and not what was
    // typed: "1e3" may print differently.
    print(entry(store, o.key, *kind), o.json);
    return 0;
}

int run(const SettingsOptions& o) {
    // The store logs its own troubles; the tool reports them itself, once.
    engine::Log::setStderr(false);
    SettingsStore store(app::resolveDataDir(o.dataDir));
    if (o.action == "list") {
        nlohmann::json list = nlohmann::json::array();
        for (const std::string& key : store.keys()) {
            // A key whose kind cannot be told is left out of the list.
            if (auto kind = store.kindOf(key)) list.push_back(entry(store, key, *kind));
        }
        print({{"settings", list}}, o.json);
        return 0;
    }
    // The list action has returned by now, and both remaining actions need a key.
    if (o.key.empty()) return fail("settings " + o.action + " needs a KEY");
    if (o.action == "get") {
        const auto kind = store.kindOf(o.key);
        if (!kind) return fail("No stored setting \"" + o.key + "\"");
        print(entry(store, o.key, *kind), o.json);
        return 0;
    }
    if (o.action == "set") {
        // Checks that a value was given, not that it is non-empty, because an empty string is a
        // valid text value.
        if (!o.valueGiven) return fail("settings set needs a KEY and a VALUE");
        return set(o, store);
    }
    // The parser's check on the action already limits it to the three names, so this catches only
    // options built without that check.
    return fail("Unknown action \"" + o.action + "\": use list, get or set");
}

const sctool::CommandRegistration registration{
    "settings", "List, read or change the game's stored settings (progress, counters)",
    [](CLI::App& sub) -> std::function<int()> {
        auto options = std::make_shared<SettingsOptions>();
        sub.add_option("action", options->action, "list, get KEY or set KEY VALUE")
            ->required()
            ->check(CLI::IsMember({"list", "get", "set"}));
        sub.add_option("key", options->key, "The setting's key");
        // Kept because only the option can tell, after parsing, whether a value was given; the
        // string alone cannot separate a missing value from an empty one.
        CLI::Option* value = sub.add_option("value", options->value, "The new value (set)");
        sub.add_option("--type", options->type, "Store the value as int, float or text (set)")
            ->check(CLI::IsMember({"int", "float", "text"}));
        sub.add_option("--data-dir", options->dataDir, "The game's writable folder");
        sub.add_flag("--json", options->json, "Write JSON");
        return [options, value] {
            // Must run before run(), which reads the flag, and after parsing, since the count is
            // still zero during setup.
            options->valueGiven = value->count() > 0;
            return run(*options);
        };
    }};

}  // namespace
