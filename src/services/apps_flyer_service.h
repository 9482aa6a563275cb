// AppsFlyerService starts the install-attribution service during the service start and opens the
// attribution destination of AnalyticService. The first one created registers itself as the
// shared instance; a later one removes itself. Main thread.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/object.h"

#include <string>

class AppsFlyerService final : public engine::Behaviour {
public:
    AppsFlyerService() = default;

    // The registered service; none (after an error line in the engine's log) when there is none.
    static AppsFlyerService* Instance();

    // The build setting `appsflyer_dev_key` and the application's bundle identifier, given by the
    // start-up before Init (the key is never logged).
    void SetDeveloperKey(std::string key) { devKey_ = std::move(key); }
    void SetApplicationId(std::string appId) { appId_ = std::move(appId); }

    // Starts the attribution service, opens the attribution destination and sends "af_open_session".
    void Init();

    void awake() override;
    // The registered one outlives scene changes: later scenes still report to it.
    void start() override;

private:
    std::string devKey_;
    std::string appId_;
    static inline engine::Ref<AppsFlyerService> instance{};
};
