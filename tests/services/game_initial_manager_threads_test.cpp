// The start-up of the services from the build settings: the settings record, the order and the
// tenth of a second before the service start, the development-log switch and the console, the
// remote-configuration defaults and the fetched values' line. The service answers on worker
// threads, so these run under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ads/ad_helper.h"
#include "services/apps_flyer_service.h"
#include "services/firebase_manager.h"
#include "services/game_initial_manager.h"
#include "services/initial_setting_source.h"
#include "services/user_properties_tracker.h"
#include "services_fixture.h"
#include "utils/development.h"

namespace {

using Vekora::Utils::AdHelper;

// Each test chooses a settings document, builds the scene with startWith and then advances frames
// or engine time. The tests about timing use runSeconds, and those that depend on the worker
// thread use waitFor, because the worker answers in real time.
class StartupTest : public sctest::ServicesTest {
protected:
    // The start-up's scene: the service objects, a console root, and the start-up itself.
    GameInitialManager& startWith(std::optional<std::string> document, bool withAttribution = true) {
        // The service objects are created before the start-up object, so the start-up finds them
        // when it looks for them. Leaving one out, as withAttribution allows, is how a missing
        // service is simulated.
        engine::GameObject& firebaseObject = engine::GameObject::create("FirebaseManager");
        auto& firebase = firebaseObject.addComponent<FirebaseManager>();
        firebase.enableFirebaseAnalytic = true;
        firebase.enableFirebaseRemoteConfig = true;
        engine::GameObject::create("UserPropertiesTracker").addComponent<UserPropertiesTracker>();
        if (withAttribution) engine::GameObject::create("AppsFlyerService").addComponent<AppsFlyerService>();
        engine::GameObject::create("AdHelper").addComponent<AdHelper>();
        console = &engine::GameObject::create("GMConsole");
        engine::GameObject& holder = engine::GameObject::create("Startup");
        // The holder stays inactive while the component is added, so settingJson and gmCommand are
        // filled in before the start-up runs. Activating the holder is what sets it going; added
        // to an active object, it could start without its settings.
        holder.setActive(false);
        auto& startup = holder.addComponent<GameInitialManager>();
        startup.settingJson = std::move(document);
        startup.gmCommand = console.get();
        holder.setActive(true);
        return startup;
    }
    // Counts whole-line matches, for the tests that need to know that a line appeared exactly once
    // or not yet.
    int count(const std::string& line) const {
        int n = 0;
        for (const auto& m : messages()) n += m == line ? 1 : 0;
        return n;
    }

    engine::Ref<engine::GameObject> console;
};

// Compared as a whole line by count, so it has to match the logged text character for character.
const std::string kNoSettings =
    "GameInitialManager->Vek Cannot Initial any Service dueto Error setting Json, please drag "
    "BuildGame/BuildSetting.json to GameInitialManager->settingJson";

TEST_F(StartupTest, OnlyTheConsoleSwitchGivesDefaultsElsewhereAndShowsTheConsoleATenthLater) {
    GameInitialManager& startup = startWith(R"({"enable_gm_tool": true})");
    frames(1);
    ASSERT_NE(startup.InitSettingData(), nullptr);
    const InitialSettingData& record = *startup.InitSettingData();
    EXPECT_TRUE(record.enable_gm_tool);
    EXPECT_TRUE(record.is_banner_active);
    EXPECT_EQ(record.android_project_android_name, "BuildGame");
    EXPECT_EQ(record.ios_build_version, "1.0.0");
    EXPECT_EQ(record.ironsrc_android_key, "");
    EXPECT_FALSE(console->activeSelf()) << "hidden at start";
    // Half of the tenth of a second: the console must still be hidden. The next step brings the
    // total to about 0.15 seconds, past the start of the services.
    engine().runSeconds(0.05f);
    EXPECT_FALSE(console->activeSelf());
    engine().runSeconds(0.1f);
    EXPECT_TRUE(console->activeSelf()) << "shown once the services start";
    EXPECT_TRUE(startup.ServiceStartFinished());
    EXPECT_TRUE(AdHelper::Instance()->Initialized() || logged("GameInitialManager->Finish Initilal all third party services"));
    EXPECT_EQ(InitialSettingSource::Current()->enable_gm_tool, true) << "the other Parts read the same record";
}

TEST_F(StartupTest, WithTheLogSwitchOffNoStartupLineAppearsAndTheDevelopmentLogIsOff) {
    GameInitialManager& startup = startWith(R"({"enable_log_analytics": false})");
    engine().runSeconds(0.2f);
    ASSERT_TRUE(startup.ServiceStartFinished());
    EXPECT_FALSE(logged("GameInitialManager->GameInitialManager:InitialService"));
    EXPECT_FALSE(logged("GameInitialManager->Finish Initilal all third party services"));
    EXPECT_FALSE(Development::isActiveLog.load());
    // Written after the start, so it shows that the switch also silences later development lines
    // and not just those of the start-up itself.
    Development::Log("a development line after the service start");
    EXPECT_FALSE(logged("a development line after the service start"));
}

TEST_F(StartupTest, NoDocumentWarnsOnceATenthLaterAndStartsNoService) {
    GameInitialManager& startup = startWith(std::nullopt);
    frames(1);
    EXPECT_TRUE(startup.errorConfig);
    // One frame is enough to set errorConfig but not to write the warning, which waits for the
    // same tenth of a second as the service start.
    EXPECT_EQ(count(kNoSettings), 0);
    engine().runSeconds(0.15f);
    EXPECT_EQ(count(kNoSettings), 1);
    EXPECT_FALSE(AdHelper::Instance()->Initialized()) << "the ad orchestrator stays uninitialised";
    EXPECT_FALSE(logged("GameInitialManager->GameInitialManager:InitialService"));
    EXPECT_FALSE(console->activeSelf());
    EXPECT_TRUE(FirebaseManager::IsInstanceValid()) << "the analytics service starts whatever the settings";
}

TEST_F(StartupTest, ADocumentThatIsNotJsonIsAnErrorAndWrongTypesKeepTheirDefaultsUnquoted) {
    {
        // The inner scope ends before the engine is restarted, so this reference into the old
        // engine cannot be used by mistake afterwards.
        GameInitialManager& startup = startWith("{ not json");
        frames(1);
        EXPECT_TRUE(startup.errorConfig);
        EXPECT_TRUE(anyLogContains("Vek GameInitialManager Exception:"));
    }
    restartEngine();
    attachServices();
    // A number for a text member and a text for a switch are mismatches, and each leaves its
    // default. The banner switch is true by default, so reading false proves that the mismatches
    // do not stop the rest of the record from being read.
    GameInitialManager& startup = startWith(R"({"ironsrc_android_key": 424242, "enable_gm_tool": "yes", "is_banner_active": false})");
    frames(1);
    ASSERT_FALSE(startup.errorConfig);
    EXPECT_EQ(startup.InitSettingData()->ironsrc_android_key, "");
    EXPECT_FALSE(startup.InitSettingData()->enable_gm_tool);
    EXPECT_FALSE(startup.InitSettingData()->is_banner_active) << "the members that fit are read";
    EXPECT_TRUE(anyLogContains("ironsrc_android_key")) << "the mismatch is named";
    EXPECT_FALSE(anyLogContains("424242")) << "but a key's value never reaches the log";
}

TEST_F(StartupTest, AMissingAttributionObjectDoesNotStopTheOtherServices) {
    // An empty object is a valid document in which each member keeps its default, so the services
    // do start; this differs from having no document, where they do not.
    GameInitialManager& startup = startWith("{}", false);
    engine().runSeconds(0.15f);
    EXPECT_EQ(startup.MissingServices(), std::vector<std::string>{"AppsFlyerService"});
    EXPECT_TRUE(logged("GameInitialManager->Services started without: AppsFlyerService"));
    // The missing-service line replaces the finishing line, so the log never claims a complete
    // start.
    EXPECT_FALSE(logged("GameInitialManager->Finish Initilal all third party services"));
}

TEST_F(StartupTest, TheDefaultsAreThereBeforeTheFirstFetchEnds) {
    sdk::AnalyticsServiceSettings s = analytics->settings();
    // 30 seconds is longer than the 20 that waitFor allows, so the defaults read below cannot
    // depend on the fetch having ended.
    s.fetch.delaySeconds = 30;  // the fetch is still running while the test reads
    analytics->setSettings(s);
    startWith("{}");
    ASSERT_TRUE(waitFor([&] { return logged("GameInitialManager->SetDefaultValueForRemoteConfig"); }));
    EXPECT_DOUBLE_EQ(analytics->getValue("delay_in_seconds_between_interstitial_ads").doubleValue(), 2.0);
    EXPECT_EQ(analytics->getValue("vek_test_value").stringValue(), "default value");
}

TEST_F(StartupTest, AFailedFetchStillLogsTheDefaultValues) {
    sdk::AnalyticsServiceSettings s = analytics->settings();
    s.fetch.outcome = "faulted";
    analytics->setSettings(s);
    startWith("{}");
    ASSERT_TRUE(waitFor([&] { return anyLogContains("Get Remote Config ==>"); }));
    // The third value, 2, is the default delay between interstitial ads, so the line proves that
    // the defaults were registered before the values were read, although the fetch failed.
    EXPECT_TRUE(logged("Get Remote Config ==>default value,1,2,not setup variable"));
}

TEST_F(StartupTest, AFetchThatEndsBeforeTheDependencyNewsIsReadOverTheDefaults) {
    // A fetch asked for early ends while the dependency check (which registers the defaults) is
    // still running: the values are read only once the defaults exist.
    sdk::AnalyticsServiceSettings s = analytics->settings();
    // The dependency check takes longer than the 20 seconds waitFor allows. The values line can
    // therefore appear in time only if the end of the fetch gets the defaults registered without
    // waiting for the dependency news.
    s.dependencyDelaySeconds = 30;
    analytics->setSettings(s);
    startWith("{}");
    frames(1);
    FirebaseManager::Instance().FetchRemoteDataData();
    ASSERT_TRUE(waitFor([&] { return anyLogContains("Get Remote Config ==>"); }));
    EXPECT_TRUE(logged("Get Remote Config ==>default value,1,2,not setup variable"));
    EXPECT_EQ(count("GameInitialManager->SetDefaultValueForRemoteConfig"), 1);
}

TEST_F(StartupTest, DependenciesAndFetchAnsweringAtOnceLogTheValuesOnce) {
    startWith("{}");
    ASSERT_TRUE(waitFor([&] { return anyLogContains("Get Remote Config ==>"); }));
    EXPECT_TRUE(logged("GameInitialManager->OnRemoteConfigFetchComplete:True"));
    EXPECT_TRUE(logged("Get Remote Config ==>default value,1,2,not setup variable"));
    // With zero delays the dependency news and the end of the fetch come close together, and both
    // need the defaults. Whichever is handled first registers them, and the other must not do so
    // again.
    EXPECT_EQ(count("GameInitialManager->SetDefaultValueForRemoteConfig"), 1);
}

}  // namespace
