// The start-up of the publisher's services: reads the build-settings document into its record,
// makes the main-thread dispatcher, starts the analytics / remote-configuration / messaging
// service, and a tenth of a second later switches the development log, shows or hides the
// developer console, initialises the ad orchestrator and starts the attribution tracker. It also
// owns the remote-configuration defaults and logs the fetched values. The keys in its record are
// secrets: neither the record nor a key is ever printed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "services/initial_setting_data.h"
#include "utils/singleton_mono.h"

class GameInitialManager final : public utils::SingletonMono<GameInitialManager> {
public:
    // The path of the build-settings document among the packaged resources.
    static constexpr const char* kSettingPath = "BuildGame/BuildSetting.json";

    // Scene-editor values: the build-settings document (none: missing) and the console's root.
    std::optional<std::string> settingJson;
    engine::Ref<engine::GameObject> gmCommand;
    // Set by the start-up.
    std::optional<InitialSettingData> initSettingData;
    bool errorConfig = false;

    // The start-up in the running engine, or none (unlike Instance, never makes one).
    static GameInitialManager* Existing();

    const InitialSettingData* InitSettingData() const { return initSettingData ? &*initSettingData : nullptr; }
    bool IsCanShowLog() const { return !initSettingData || initSettingData->enable_log_analytics; }
    void ShowGM(bool isShow);
    void ShowLog(const std::string& log) const;

    // Whether the service routine has run (started the services, or given up on bad settings).
    bool ServiceStartFinished() const { return serviceStartFinished_; }
    // Services that could not start because their object was missing (empty when all started).
    const std::vector<std::string>& MissingServices() const { return missingServices_; }

    void onEnable() override;
    void onDisable() override;
    void start() override;

    // The remote-configuration defaults, in the order they are registered.
    static std::vector<std::pair<std::string, std::string>> RemoteConfigDefaults();

private:
    void readSettings();
    engine::Routine serviceRoutine();
    void startServices();
    void OnCheckFirebaseDependencyFinish(bool available);
    void OnRemoteConfigFetchComplete(bool result);
    void SetDefaultValueForRemoteConfig();

    engine::SubscriptionId dependencyHandler_ = 0;
    engine::SubscriptionId fetchHandler_ = 0;
    bool defaultsRegistered_ = false;
    bool serviceStartFinished_ = false;
    std::vector<std::string> missingServices_;
};
