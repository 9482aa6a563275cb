// FirebaseManager wraps the analytics, remote-configuration and push-messaging service: the
// dependency check, the modules the scene enables, event logging in three forms, the remote
// values and their fetch, and the message and token handlers. The service answers on worker
// threads; what reaches other Parts crosses to the main thread through DoOnMainThread. An answer
// that arrives after the manager has gone does nothing.
#pragma once

#include "engine/core/event.h"
#include "engine/core/parameter_map.h"
#include "sdk/analytics_service/analytics_service.h"
#include "utils/singleton_mono.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class FirebaseManager : public utils::SingletonMono<FirebaseManager> {
public:
    FirebaseManager();
    ~FirebaseManager() override;

    // Scene-editor values.
    bool enableFirebaseCloudMessage = false;
    bool enableFirebaseRemoteConfig = false;
    bool enableFirebaseAnalytic = false;
    float remoteConfigFetchTimeExpire = 0.0f;  // hours
    std::string topic = "TestTopic";

    // Class-wide, told on the main thread; they outlive the manager and start empty with each engine.
    static engine::Event<bool> onCheckFirebaseDependencyFinish;
    static engine::Event<bool> onRemoteConfigFetchComplete;

    // Starts the dependency check and returns at once.
    void Init();
    bool IsFirebaseAnalyticInitSuccess() const;
    sdk::DependencyStatus dependencyStatus() const;

    void LogEvent(const std::string& eventName);
    void LogEvent(const std::string& eventName, const std::vector<sdk::AnalyticsParameter>& para);
    // Converts the map (in its order) to typed parameters; none or empty sends no parameters.
    void LogEvent(const std::string& eventName, const engine::ParameterMap* para);
    void LogEvent(const std::string& eventName, const engine::ParameterMap& para) { LogEvent(eventName, &para); }

    // Starts a fetch of remote values; `isTest` has no effect. Any thread.
    void FetchRemoteDataData(bool isTest = false);
    int GetIntValueRemoteConfig(const std::string& name) const;
    float GetFloatValueRemoteConfig(const std::string& name) const;
    std::string GetStringValueRemoteConfig(const std::string& name) const;
    bool GetBoolValueRemoteConfig(const std::string& name) const;
    void DisplayAllKeys() const;
    void InitFirebaseProperties() {}

    // Handlers of the messaging module, called on the service's worker thread.
    virtual void OnMessageReceived(const std::string& sender, const sdk::MessageReceivedEventArgs& e);
    virtual void OnTokenReceived(const std::string& sender, const sdk::TokenReceivedEventArgs& token);

    // The start-up's IsCanShowLog, consulted when a fetch fails; true until the start-up sets it.
    void SetCanShowLog(std::function<bool()> canShowLog) { canShowLog_ = std::move(canShowLog); }

    void awake() override;
    // The manager outlives scene changes.
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    struct Shared;
    struct ModuleSwitches {
        bool analytics = false;
        bool messaging = false;
        bool remoteConfig = false;
        double expiryHours = 0;
        std::string topic;
    };
    sdk::AnalyticsServiceModule& service() const;
    static void StartModules(const std::shared_ptr<Shared>& shared, const ModuleSwitches& switches);
    static void StartFetch(const std::shared_ptr<Shared>& shared, double expiryHours);
    void OnFetchEnded(bool error);
    void AttachHandlers();
    void DetachHandlers();

    std::shared_ptr<Shared> shared_;
    std::function<bool()> canShowLog_;
    int messageHandler_ = -1;
    int tokenHandler_ = -1;
};
