/*
 * Brings the services up in two steps and follows what the remote-configuration service reports.
 * onEnable subscribes to the two FirebaseManager events; start then reads the settings and starts
 * FirebaseManager at once, while serviceRoutine starts the ad and attribution services after a
 * short wait. The steps share errorConfig and initSettingData: a failed read holds back the ad and
 * attribution services but not FirebaseManager. Both events lead to
 * SetDefaultValueForRemoteConfig, and the end of a fetch also logs the values.
 */
#include "services/game_initial_manager.h"

#include "ads/ad_helper.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/io/json_reader.h"
#include "sdk/analytics_service/analytics_service.h"
#include "services/apps_flyer_service.h"
#include "services/firebase_manager.h"
#include "services/initial_setting_source.h"
#include "services/user_properties_tracker.h"
#include "utils/development.h"
#include "utils/do_on_main_thread.h"

// IsInstanceValid is asked first because Instance() could make an object. Failing that, the world
// is searched for a start-up that is in the scene but not yet the registered instance.
GameInitialManager* GameInitialManager::Existing() {
    if (IsInstanceValid()) return &Instance();
    engine::Engine* running = engine::Engine::currentOrNull();
    if (!running) return nullptr;
    for (engine::GameObject* object : running->world().allObjects()) {
        if (object->isBeingDestroyed()) continue;
        if (auto* startup = object->getComponent<GameInitialManager>()) return startup;
    }
    return nullptr;
}

void GameInitialManager::ShowGM(bool isShow) {
    if (engine::GameObject* console = gmCommand.get()) console->setActive(isShow);
}

// With no record read, IsCanShowLog is true, so trouble with the settings still reaches the log.
void GameInitialManager::ShowLog(const std::string& log) const {
    if (IsCanShowLog()) engine::Log::warning("GameInitialManager->" + log);
}

void GameInitialManager::onEnable() {
    // In place before the service starts, so no end of its work is missed.
    if (dependencyHandler_ == 0) {
        // The handler captures this while the event is class-wide and outlives the object, so the
        // id is kept for onDisable to unsubscribe. A non-zero id means already subscribed.
        dependencyHandler_ = FirebaseManager::onCheckFirebaseDependencyFinish.subscribe(
            [this](bool available) { OnCheckFirebaseDependencyFinish(available); });
    }
    if (fetchHandler_ == 0) {
        fetchHandler_ = FirebaseManager::onRemoteConfigFetchComplete.subscribe(
            [this](bool result) { OnRemoteConfigFetchComplete(result); });
    }
}

void GameInitialManager::onDisable() {
    FirebaseManager::onCheckFirebaseDependencyFinish.unsubscribe(dependencyHandler_);
    FirebaseManager::onRemoteConfigFetchComplete.unsubscribe(fetchHandler_);
    // Zero lets the next onEnable subscribe again.
    dependencyHandler_ = 0;
    fetchHandler_ = 0;
}

void GameInitialManager::start() {
    // The settings come first because the log switch and serviceRoutine depend on them. The
    // dispatcher is made before Init, since the service's answers reach the main thread through
    // it.
    readSettings();
    utils::DoOnMainThread::Instance().Initial();
    FirebaseManager& firebase = FirebaseManager::Instance();
    firebase.SetCanShowLog([this] { return IsCanShowLog(); });
    firebase.Init();
    startRoutine(serviceRoutine());
    // Hidden until startServices applies enable_gm_tool; after a failed read it stays hidden.
    if (gmCommand) ShowGM(false);
}

void GameInitialManager::readSettings() {
    if (!settingJson) {
        errorConfig = true;
        return;
    }
    try {
        // Filled apart from the member, so a failed or throwing read never leaves initSettingData
        // half filled.
        InitialSettingData data;
        // Mismatch lines name the kind of value only: the record holds keys.
        const engine::JsonReadResult read = engine::JsonReader::fillFromJson(*settingJson, data, false);
        if (!read.ok) {
            engine::Log::error("Vek GameInitialManager Exception:" + read.error);
            errorConfig = true;
            return;
        }
        initSettingData = std::move(data);
        // Set takes its argument by value, so the engine keeps its own copy: a later change to
        // initSettingData does not reach it.
        InitialSettingSource::Set(*initSettingData);
    } catch (const std::exception& e) {
        engine::Log::error(std::string("Vek GameInitialManager Exception:") + e.what());
        errorConfig = true;
    }
}

engine::Routine GameInitialManager::serviceRoutine() {
    co_await engine::WaitForSeconds{0.1f};
    if (errorConfig) {
        ShowLog("Vek Cannot Initial any Service dueto Error setting Json, please drag BuildGame/BuildSetting.json to "
                "GameInitialManager->settingJson");
    } else {
        startServices();
    }
    // Reached on both paths, so it marks the end of the routine, not success; errorConfig and
    // missingServices_ tell the outcome.
    serviceStartFinished_ = true;
}

// Each service whose object is missing is skipped (its lookup logs why); the others still start.
void GameInitialManager::startServices() {
    // Needs a stored record: serviceRoutine comes here only while errorConfig is false.
    const InitialSettingData& settings = *initSettingData;
    ShowLog("GameInitialManager:InitialService");
    Development::isActiveLog = settings.enable_log_analytics;
    ShowGM(settings.enable_gm_tool);
    if (Vekora::Utils::AdHelper* ads = Vekora::Utils::AdHelper::Instance()) {
        ads->Initialize(settings.ironsrc_android_key, UserPropertiesTracker::Instance());
    } else {
        missingServices_.push_back("AdHelper");
    }
    if (AppsFlyerService* attribution = AppsFlyerService::Instance()) {
        attribution->SetDeveloperKey(settings.appsflyer_dev_key);
        attribution->SetApplicationId(settings.android_bundle_id);
        attribution->Init();
    } else {
        missingServices_.push_back("AppsFlyerService");
    }
    if (missingServices_.empty()) {
        ShowLog("Finish Initilal all third party services");
    } else {
        std::string names;
        // The separator goes before each name but the first: two missing services give "AdHelper,
        // AppsFlyerService".
        for (const auto& n : missingServices_) names += (names.empty() ? "" : ", ") + n;
        ShowLog("Services started without: " + names);
    }
}

// Every default is text, whatever type it is read as: OnRemoteConfigFetchComplete takes "1" as an
// integer and "2" as a double, so those two must stay numeric.
std::vector<std::pair<std::string, std::string>> GameInitialManager::RemoteConfigDefaults() {
    return {{"vek_test_value", "default value"},
            {"default_max_games_between_interstitial_ads", "1"},
            {"delay_in_seconds_between_interstitial_ads", "2"},
            {"variable_not_setup_in_remote_config", "not setup variable"}};
}

void GameInitialManager::SetDefaultValueForRemoteConfig() {
    // The dependency check and the end of a fetch both call this in either order; the first call
    // registers and later ones do nothing.
    if (defaultsRegistered_) return;
    defaultsRegistered_ = true;
    Development::Log("GameInitialManager->SetDefaultValueForRemoteConfig", engine::LogLevel::Warning);
    sdk::AnalyticsServiceModule::on(gameObject().engine()).setDefaults(RemoteConfigDefaults());
}

void GameInitialManager::OnCheckFirebaseDependencyFinish(bool available) {
    if (available) SetDefaultValueForRemoteConfig();
}

void GameInitialManager::OnRemoteConfigFetchComplete(bool result) {
    // A fetch may end before the dependency check's news arrives: the values are read over the
    // defaults all the same.
    SetDefaultValueForRemoteConfig();
    Development::Log(std::string("GameInitialManager->OnRemoteConfigFetchComplete:") + (result ? "True" : "False"),
                     engine::LogLevel::Warning);
    const auto& service = sdk::AnalyticsServiceModule::on(gameObject().engine());
    // The names must match those in RemoteConfigDefaults. The values are read after a failed fetch
    // too, as result is only logged.
    const std::string testValue = service.getValue("vek_test_value").stringValue();
    const std::int64_t maxGames = service.getValue("default_max_games_between_interstitial_ads").longValue();
    const double delay = service.getValue("delay_in_seconds_between_interstitial_ads").doubleValue();
    const std::string notSetUp = service.getValue("variable_not_setup_in_remote_config").stringValue();
    Development::Log("Get Remote Config ==>" + testValue + "," + std::to_string(maxGames) + "," +
                         engine::toText(delay) + "," + notSetUp,
                     engine::LogLevel::Warning);
}
