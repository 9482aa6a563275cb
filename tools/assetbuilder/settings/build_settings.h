// The build-settings document "BuildGame/BuildSetting.json": the members of the settings record
// it fills (in the record's declaration order, with their kinds), and the check the builder runs
// on content/settings/BuildSetting.json before shipping it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace assets::settings {

enum class MemberKind { Text, Flag };

struct SettingMember {
    std::string_view name;
    MemberKind kind;
};

// Every member of the settings record, in declaration order.
const std::vector<SettingMember>& buildSettingMembers();

// The document's faults, one line each; empty when it is a JSON object holding every member with
// the right kind (text or true/false) and nothing else.
std::vector<std::string> checkBuildSettings(const std::string& jsonText);

}  // namespace assets::settings
