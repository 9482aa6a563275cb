/*
 * Checks what a user-properties tracker stores, sends to analytics and writes to the log. The
 * fixture puts the tracker on a game object and gives it a clock that reads the member `now`, so a
 * test passes time by adding to `now`. Counter calls, or pause, resume and quit through the
 * engine, change a total, which the tests read back from stored settings, the journal and the
 * current user property. A restart rebuilds engine, services and tracker in that order, and totals
 * must come through it.
 */
#include "engine/core/game_object.h"
#include "engine/io/stored_settings.h"
#include "services/user_properties_tracker.h"
#include "services_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Tracker = UserPropertiesTracker;

class UserPropertiesTrackerTest : public sctest::ServicesTest {
protected:
    UserPropertiesTrackerTest() { makeTracker(); }
    // The engine goes first: its quit reaches the tracker, whose clock reads this fixture.
    ~UserPropertiesTrackerTest() override { engine_.reset(); }

    void makeTracker() {
        analytics->setAnalyticsCollectionEnabled(true);
        tracker = &engine::GameObject::create("Tracker").addComponent<Tracker>();
        // The lambda holds the fixture, not a copied time, so a later change to `now` reaches the
        // tracker at once.
        tracker->SetClock([this] { return now; });
    }
    void restart() {
        restartEngine();
        attachServices();
        // Comes last because it uses the analytics service and replaces the `tracker` pointer that
        // belonged to the old engine.
        makeTracker();
    }
    // The values sent for user property `name`, oldest first.
    std::vector<std::string> sent(const std::string& name) const {
        std::vector<std::string> out;
        // Kind and name must both match, and an entry without parameters is skipped because
        // parameters[0] would not exist.
        for (const auto& e : journal->entries()) {
            if (e.kind == sdk::journal_kind::userProperty && e.name == name && !e.parameters.empty())
                out.push_back(e.parameters[0].value);
        }
        return out;
    }

    Tracker* tracker = nullptr;
    Tracker::DateTime now = Tracker::DateTime{} + 1000000s;
};

TEST_F(UserPropertiesTrackerTest, ThreeBannerShowsCountToThree) {
    for (int i = 0; i < 3; ++i) tracker->AddBannerAdsShowCount();
    EXPECT_EQ(engine::StoredSettings::getInt("bannerads_show"), 3);
    EXPECT_EQ(sent("bannerads_show"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(analytics->userProperty("bannerads_show"), "3");
}

TEST_F(UserPropertiesTrackerTest, EveryCounterSurvivesARestart) {
    struct Case {
        // Takes the tracker as an argument because restart() replaces it, so a captured reference
        // would go stale between the two rounds.
        std::function<void(Tracker&)> add;
        const char* key;
    };
    const Case cases[] = {{[](Tracker& t) { t.AddInterstitialClickCount(); }, "fullads_click"},
                          {[](Tracker& t) { t.AddInterstitialShowCount(); }, "fullads_show"},
                          {[](Tracker& t) { t.AddInterstitialFinishCount(); }, "fullads_finish"},
                          {[](Tracker& t) { t.AddRewardVideoClickCount(); }, "videoads_click"},
                          {[](Tracker& t) { t.AddRewardVideoShowCount(); }, "videoads_show"},
                          {[](Tracker& t) { t.AddRewardVideoFinishCount(); }, "videoads_finish"},
                          {[](Tracker& t) { t.AddBannerAdsClickCount(); }, "bannerads_click"},
                          {[](Tracker& t) { t.AddBannerAdsShowCount(); }, "bannerads_show"},
                          {[](Tracker& t) { t.AddSessionCount(); }, "session"},
                          {[](Tracker& t) { t.AddSongBuy(); }, "song_buy"},
                          {[](Tracker& t) { t.AddSongStart(); }, "song_start"},
                          {[](Tracker& t) { t.AddSongEnd(); }, "song_end"}};
    for (const auto& c : cases) c.add(*tracker);
    restart();
    // The second round runs on the new tracker, which has to pick up the stored 1 to reach 2;
    // starting from nothing it would send 1 again.
    for (const auto& c : cases) c.add(*tracker);
    for (const auto& c : cases) {
        EXPECT_EQ(engine::StoredSettings::getInt(c.key), 2) << c.key;
        EXPECT_EQ(sent(c.key), (std::vector<std::string>{"1", "2"})) << c.key << ": the journal is durable too";
    }
}

TEST_F(UserPropertiesTrackerTest, PauseResumeAndQuitAddToTheTotalTime) {
    engine().setApplicationPaused(true);
    EXPECT_EQ(engine::StoredSettings::getFloat("total_time"), 0.0f) << "the first pause adds 0";
    EXPECT_EQ(sent("total_time"), (std::vector<std::string>{"0"}));
    engine().setApplicationPaused(false);
    // Time counts from a resume to the next pause or quit: 30, then 12.5 after the skipped 100,
    // gives 42.5. These values are exact in a float, so plain equality works.
    now += 30s;
    engine().setApplicationPaused(true);
    EXPECT_EQ(engine::StoredSettings::getFloat("total_time"), 30.0f);
    now += 100s;  // paused time does not count
    engine().setApplicationPaused(false);
    now += 12500ms;
    engine().requestQuit();
    // The quit is a request, so a frame is run before the total is read.
    frames(1);
    EXPECT_EQ(engine::StoredSettings::getFloat("total_time"), 42.5f);
    restart();
    tracker->AddTotalPlayTime(0.5f);
    EXPECT_EQ(engine::StoredSettings::getFloat("total_time"), 43.0f) << "the total survives a restart";
}

TEST_F(UserPropertiesTrackerTest, SongPlayTimeGoesToPlayTime) {
    tracker->AddSongStart();
    tracker->AddPlayTimePass(10.0f);
    tracker->AddPlayTimePass(2.5f);
    EXPECT_TRUE(sent("play_time").empty()) << "passing time sends nothing";
    tracker->AddSongEnd();
    EXPECT_EQ(engine::StoredSettings::getFloat("play_time"), 12.5f);
    tracker->AddSongStart();
    EXPECT_EQ(tracker->PlayTimePassed(), 0.0f);
    // The passed time is back at 0 here, so the stored 12.5 goes out again unchanged.
    tracker->UpdateTotalTimeSP();
    EXPECT_EQ(sent("play_time"), (std::vector<std::string>{"12.5", "12.5"}));
}

TEST_F(UserPropertiesTrackerTest, PropertiesAreSentAsTextAndTheUserIdIsMaskedInTheLog) {
    tracker->SetLevel(7);
    tracker->AddScreen("MenuScene");
    tracker->AddSessionDuration(95);
    const std::string id = "38400000-8cf0-11bd-b23e-10b96e40000d";
    tracker->SetUID(id);
    EXPECT_EQ(analytics->userProperty("lvl"), "7");
    EXPECT_EQ(analytics->userProperty("screen"), "MenuScene");
    EXPECT_EQ(analytics->userProperty("session_duration"), "95");
    EXPECT_EQ(analytics->userProperty("uid"), id) << "the service gets the whole id";
    EXPECT_TRUE(logged("UserPropertiesTracker [lvl] : 7"));
    // The log line keeps the first four characters of the id and replaces the rest with four
    // asterisks, whatever the length cut off.
    EXPECT_TRUE(logged("UserPropertiesTracker [uid] : 3840****"));
    EXPECT_FALSE(anyLogContains(id));
}

TEST_F(UserPropertiesTrackerTest, PropertiesAreSentWhateverTheAnalyticsModuleSays) {
    analytics->setAnalyticsCollectionEnabled(false);
    tracker->AddSessionCount();
    EXPECT_EQ(analytics->userProperty("session"), "1");
    EXPECT_EQ(engine::StoredSettings::getInt("session"), 1);
}

TEST_F(UserPropertiesTrackerTest, OnlyTheFirstTrackerIsTheInstance) {
    EXPECT_EQ(Tracker::Instance(), tracker);
    auto& later = engine::GameObject::create("Later").addComponent<Tracker>();
    // The second tracker is gone after this frame while its game object stays, so `later` must not
    // be used from here on.
    frames(1);
    EXPECT_EQ(Tracker::Instance(), tracker);
    EXPECT_EQ(engine::GameObject::find("Later")->getComponent<Tracker>(), nullptr);
    (void)later;
    EXPECT_EQ(tracker->KeyMap().size(), 18u);
    for (const auto& [key, name] : tracker->KeyMap()) EXPECT_EQ(key, name);
    engine::GameObject::find("Tracker")->destroy();
    // Destruction takes effect by the end of this frame; `tracker` then points at a dead
    // component, so the checks go through Instance() instead.
    frames(1);
    EXPECT_EQ(Tracker::Instance(), nullptr);
    EXPECT_TRUE(logged("InterstitialManager instance is null, is this an error?"));
}

}  // namespace
