/*
 * Checks a JSON text against a fixed table of member names and kinds. The check runs both ways:
 * each table entry must be present with the right kind, and each key in the text must be in the
 * table. Faults in the members are gathered so that one run reports them all, while a text that
 * does not parse or is not an object ends the check with a single fault.
 */
#include "assetbuilder/settings/build_settings.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace assets::settings {

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. The names are views of string literals and stay valid as well.
const std::vector<SettingMember>& buildSettingMembers() {
    using K = MemberKind;
    static const std::vector<SettingMember> members = {
        {"android_product_name", K::Text},
        {"android_company_name", K::Text},
        {"android_bundle_id", K::Text},
        {"android_build_version", K::Text},
        {"android_scripting_define_symbol", K::Text},
        {"android_path_export_folder", K::Text},
        {"android_path_android_sdk", K::Text},
        {"android_project_android_name", K::Text},
        {"android_script_pc", K::Text},
        {"android_script_mac", K::Text},
        {"is_banner_active", K::Flag},
        {"is_intertitial_reward_active", K::Flag},
        {"android_name_apk", K::Text},
        {"ios_product_name", K::Text},
        {"ios_company_name", K::Text},
        {"ios_bundle_id", K::Text},
        {"ios_build_version", K::Text},
        {"ios_scripting_define_symbol", K::Text},
        {"ios_team_developer_id", K::Text},
        {"ironsrc_android_key", K::Text},
        {"ironsrc_ios_key", K::Text},
        {"appsflyer_dev_key", K::Text},
        {"appsflyer_ios_itune_app_id", K::Text},
        {"enable_appsflyer", K::Flag},
        {"enable_log_analytics", K::Flag},
        {"enable_gm_tool", K::Flag},
    };
    return members;
}

std::vector<std::string> checkBuildSettings(const std::string& jsonText) {
    std::vector<std::string> faults;
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(jsonText);
    } catch (const nlohmann::json::exception& e) {
        // Without a parsed document there is nothing more to check, so this is the only fault
        // returned.
        return {std::string("not JSON: ") + e.what()};
    }
    if (!doc.is_object()) {
        return {"the document is not a JSON object"};
    }
    const auto& members = buildSettingMembers();
    for (const SettingMember& m : members) {
        const std::string name(m.name);
        // Skipping ahead matters here, because at() below throws for a key that is not there.
        if (!doc.contains(name)) {
            faults.push_back("member '" + name + "' is missing");
            continue;
        }
        const auto& v = doc.at(name);
        if (m.kind == MemberKind::Text && !v.is_string()) {
            faults.push_back("member '" + name + "' is not a text");
        }
        if (m.kind == MemberKind::Flag && !v.is_boolean()) {
            faults.push_back("member '" + name + "' is not true or false");
        }
    }
    // A member the record does not have is most likely a misspelt one, which would silently keep
    // the record's initial value.
    for (const auto& item : doc.items()) {
        const std::string& key = item.key();
        // The comparison is exact, case included: "Enable_gm_tool" gives two faults, one for the
        // missing "enable_gm_tool" and one for the unknown key.
        const bool known = std::any_of(members.begin(), members.end(),
                                       [&](const SettingMember& m) { return m.name == key; });
        if (!known) {
            faults.push_back("member '" + key + "' is not a member of the settings record");
        }
    }
    return faults;
}

}  // namespace assets::settings
