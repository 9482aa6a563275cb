// The build-settings record: filled from the build-settings JSON document by member name, each
// absent member keeping its initial value. Most members describe the build for the build tooling;
// the program reads the banner and rewarded-video switches, the mediation and attribution keys,
// the log switch and the developer-console switch. The keys are secrets: never print the record.
#pragma once

#include <string>

struct InitialSettingData {
    std::string android_product_name;
    std::string android_company_name;
    std::string android_bundle_id;
    std::string android_build_version;
    std::string android_scripting_define_symbol = "SC_DESKTOP";
    std::string android_path_export_folder;
    std::string android_path_android_sdk;
    std::string android_project_android_name = "BuildGame";
    std::string android_script_pc = "build_win.bat";
    std::string android_script_mac = "build_mac.bash";
    bool is_banner_active = true;
    bool is_intertitial_reward_active = true;
    std::string android_name_apk;
    std::string ios_product_name;
    std::string ios_company_name;
    std::string ios_bundle_id;
    std::string ios_build_version = "1.0.0";
    std::string ios_scripting_define_symbol = "SC_DESKTOP";
    std::string ios_team_developer_id;
    std::string ironsrc_android_key;
    std::string ironsrc_ios_key;
    std::string appsflyer_dev_key;
    std::string appsflyer_ios_itune_app_id;
    bool enable_appsflyer = true;
    bool enable_log_analytics = true;
    bool enable_gm_tool = false;

    template <class V>
    void visitMembers(V& v) {
        v("android_product_name", android_product_name);
        v("android_company_name", android_company_name);
        v("android_bundle_id", android_bundle_id);
        v("android_build_version", android_build_version);
        v("android_scripting_define_symbol", android_scripting_define_symbol);
        v("android_path_export_folder", android_path_export_folder);
        v("android_path_android_sdk", android_path_android_sdk);
        v("android_project_android_name", android_project_android_name);
        v("android_script_pc", android_script_pc);
        v("android_script_mac", android_script_mac);
        v("is_banner_active", is_banner_active);
        v("is_intertitial_reward_active", is_intertitial_reward_active);
        v("android_name_apk", android_name_apk);
        v("ios_product_name", ios_product_name);
        v("ios_company_name", ios_company_name);
        v("ios_bundle_id", ios_bundle_id);
        v("ios_build_version", ios_build_version);
        v("ios_scripting_define_symbol", ios_scripting_define_symbol);
        v("ios_team_developer_id", ios_team_developer_id);
        v("ironsrc_android_key", ironsrc_android_key);
        v("ironsrc_ios_key", ironsrc_ios_key);
        v("appsflyer_dev_key", appsflyer_dev_key);
        v("appsflyer_ios_itune_app_id", appsflyer_ios_itune_app_id);
        v("enable_appsflyer", enable_appsflyer);
        v("enable_log_analytics", enable_log_analytics);
        v("enable_gm_tool", enable_gm_tool);
    }
};
