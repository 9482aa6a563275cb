// The build-settings document: the shipped one holds every member of the settings record with
// its kind and empty keys, and the check finds missing, mistyped and unknown members.
#include "assetbuilder/settings/build_settings.h"
#include "engine/io/file_access.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace assets::settings;

// An unreadable file gives an empty string. The test of the shipped document asserts against that;
// in the tests that parse straight away, the JSON parser throws on empty input and so fails them.
std::string shippedDocument() {
    const auto text = engine::FileAccess::readText(std::filesystem::path(SC_CONTENT_DIR) / "settings" /
                                                   "BuildSetting.json");
    return text ? *text : std::string{};
}

// The settings record's members, written out here on their own so that a slip in either list shows.
const std::pair<const char*, bool> kRecord[] = {
    // name, is a flag
    {"android_product_name", false},
    {"android_company_name", false},
    {"android_bundle_id", false},
    {"android_build_version", false},
    {"android_scripting_define_symbol", false},
    {"android_path_export_folder", false},
    {"android_path_android_sdk", false},
    {"android_project_android_name", false},
    {"android_script_pc", false},
    {"android_script_mac", false},
    {"is_banner_active", true},
    {"is_intertitial_reward_active", true},
    {"android_name_apk", false},
    {"ios_product_name", false},
    {"ios_company_name", false},
    {"ios_bundle_id", false},
    {"ios_build_version", false},
    {"ios_scripting_define_symbol", false},
    {"ios_team_developer_id", false},
    {"ironsrc_android_key", false},
    {"ironsrc_ios_key", false},
    {"appsflyer_dev_key", false},
    {"appsflyer_ios_itune_app_id", false},
    {"enable_appsflyer", true},
    {"enable_log_analytics", true},
    {"enable_gm_tool", true},
};

TEST(BuildSettingsTest, TheMemberTableIsTheRecordInOrder) {
    const auto& members = buildSettingMembers();
    // Must stay an ASSERT: the loop indexes both lists with the same i, and a longer member table
    // would read past the end of kRecord.
    ASSERT_EQ(members.size(), std::size(kRecord));
    for (std::size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(members[i].name, kRecord[i].first) << "member " << i;
        // Compares only flag against not a flag, as the record here makes no finer distinction.
        EXPECT_EQ(members[i].kind == MemberKind::Flag, kRecord[i].second) << kRecord[i].first;
    }
}

TEST(BuildSettingsTest, TheShippedDocumentHasEveryMember) {
    const std::string text = shippedDocument();
    ASSERT_FALSE(text.empty()) << "content/settings/BuildSetting.json is readable";
    const auto faults = checkBuildSettings(text);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(faults.empty()) << faults.front();
    // The ordered variant keeps members as they stand in the document. Plain nlohmann::json sorts
    // its keys, and the order check below would then compare alphabetical order with the record's.
    const auto doc = nlohmann::ordered_json::parse(text);
    ASSERT_EQ(doc.size(), std::size(kRecord));
    std::size_t i = 0;
    for (const auto& [key, value] : doc.items()) {
        EXPECT_EQ(key, kRecord[i].first) << "members in the record's order";
        EXPECT_EQ(value.is_boolean(), kRecord[i].second) << key;
        ++i;
    }
}

TEST(BuildSettingsTest, TheShippedDocumentKeepsNoSecretsAndDesktopValues) {
    // Order plays no part here, so the sorting type will do. at() throws for an absent member,
    // which fails the test instead of comparing against a null.
    const auto doc = nlohmann::json::parse(shippedDocument());
    for (const char* key :
         {"ironsrc_android_key", "ironsrc_ios_key", "appsflyer_dev_key", "appsflyer_ios_itune_app_id"}) {
        EXPECT_EQ(doc.at(key), "") << key << " is a setting of a particular build, empty in the repository";
    }
    EXPECT_EQ(doc.at("enable_gm_tool"), false) << "the developer console stays hidden at start";
    EXPECT_EQ(doc.at("android_project_android_name"), "BuildGame");
    EXPECT_EQ(doc.at("android_script_pc"), "build_win.bat");
    EXPECT_EQ(doc.at("android_script_mac"), "build_mac.bash");
    EXPECT_EQ(doc.at("ios_build_version"), "1.0.0");
}

TEST(BuildSettingsTest, CheckFindsEveryKindOfFault) {
    auto doc = nlohmann::json::parse(shippedDocument());
    // One way to spoil a good document: a label for messages, the change to make, and the exact
    // fault text expected from it.
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> change;
        const char* expected;
    };
    // One case for each kind of fault in a single member: absent, a flag of the wrong type, a text
    // of the wrong type, and unknown.
    const Case cases[] = {
        {"missing", [](nlohmann::json& d) { d.erase("enable_gm_tool"); },
         "member 'enable_gm_tool' is missing"},
        {"flag as text", [](nlohmann::json& d) { d["is_banner_active"] = "true"; },
         "member 'is_banner_active' is not true or false"},
        {"text as number", [](nlohmann::json& d) { d["ios_build_version"] = 1; },
         "member 'ios_build_version' is not a text"},
        {"misspelt", [](nlohmann::json& d) { d["enable_gm_tools"] = true; },
         "member 'enable_gm_tools' is not a member of the settings record"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, since faults left over from an earlier case would
        // add up.
        nlohmann::json changed = doc;
        c.change(changed);
        const auto faults = checkBuildSettings(changed.dump());
        // Exactly one fault is expected, so a change must not set off a second message. The
        // misspelt case adds a member and leaves the right one in place, so nothing is reported
        // missing beside it.
        ASSERT_EQ(faults.size(), 1u) << c.what;
        EXPECT_EQ(faults[0], c.expected) << c.what;
    }
    // This text is valid JSON of the wrong shape. It gives one fault about the whole document and
    // no list of missing members.
    EXPECT_EQ(checkBuildSettings("[1, 2]"), std::vector<std::string>{"the document is not a JSON object"});
    // Text that cannot be parsed comes back as a fault too, not as an exception.
    ASSERT_EQ(checkBuildSettings("{").size(), 1u);
    // With the 26 members of the record, an empty object gives 26 faults, so the check must go on
    // after the first one it finds.
    EXPECT_EQ(checkBuildSettings("{}").size(), std::size(kRecord)) << "every member reported missing";
}

}  // namespace
