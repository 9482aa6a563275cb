// How the mediation network stand-in behaves, read from "mediation.json" in the writable folder
// (a tester drives every path by hand) or set directly by tests. Every member has a working
// default, so a missing file or member gives a network that starts, fills and plays ads.
#pragma once

#include <string>
#include <vector>

namespace sdk {

// One notification of a show at a moment of it. `atSeconds` counts from the start of the show;
// a negative value means "when the ad has played its full length". Steps fire in list order:
// a step waits for the ones before it.
struct MediationShowStep {
    std::string event;
    float atSeconds = 0.0f;

    template <class V>
    void visitMembers(V& v) {
        v("event", event);
        v("atSeconds", atSeconds);
    }
};

// The start: the advertiser id the SDK reports, and a failure at any step of it. `failAt` names
// the call that raises: "callbacks", "advertiserId", "validateIntegration", "pluginVersion",
// "userId", "interstitialUnit", "bannerUnit" or "rewardedVideoUnit" ("" for none).
struct MediationStartSettings {
    std::string advertiserId = "6f1d2c3b-8a9e-4b7c-9d0e-1f2a3b4c5d6e";
    std::string pluginVersion = "desktop-stand-in 1.0.0";
    std::string failAt;
    std::string failMessage = "The mediation SDK could not start";

    template <class V>
    void visitMembers(V& v) {
        v("advertiserId", advertiserId);
        v("pluginVersion", pluginVersion);
        v("failAt", failAt);
        v("failMessage", failMessage);
    }
};

struct MediationInterstitialSettings {
    float loadSeconds = 1.0f;
    int failFirstLoads = 0;     // this many loads of the run fail, then loads succeed
    bool failEveryLoad = false;
    bool neverAnswer = false;   // a load gets neither the ready nor the load-failed notification
    int loadFailCode = 509;
    std::string loadFailDescription = "No ads to show";
    bool showThrows = false;    // the show call raises an error
    int showFailCode = 520;
    std::string showFailDescription = "Interstitial failed to show";
    float durationSeconds = 5.0f;
    float skippableAfterSeconds = 3.0f;  // negative: only closes at its end
    // Any of "showSucceeded", "showFailed", "opened", "clicked", "rewarded", "closed".
    std::vector<MediationShowStep> steps{{"showSucceeded", 0.0f}, {"opened", 0.0f}, {"closed", -1.0f}};

    template <class V>
    void visitMembers(V& v) {
        v("loadSeconds", loadSeconds);
        v("failFirstLoads", failFirstLoads);
        v("failEveryLoad", failEveryLoad);
        v("neverAnswer", neverAnswer);
        v("loadFailCode", loadFailCode);
        v("loadFailDescription", loadFailDescription);
        v("showThrows", showThrows);
        v("showFailCode", showFailCode);
        v("showFailDescription", showFailDescription);
        v("durationSeconds", durationSeconds);
        v("skippableAfterSeconds", skippableAfterSeconds);
        v("steps", steps);
    }
};

// The rewarded video's availability at a moment after its unit started.
struct MediationAvailability {
    float atSeconds = 0.0f;
    bool available = true;

    template <class V>
    void visitMembers(V& v) {
        v("atSeconds", atSeconds);
        v("available", available);
    }
};

struct MediationRewardedVideoSettings {
    std::vector<MediationAvailability> availability{{1.0f, true}};
    float reloadSeconds = 2.0f;  // after a show, available again this long after it (negative: never)
    bool showThrows = false;
    int showFailCode = 1023;
    std::string showFailDescription = "Rewarded video failed to show";
    float durationSeconds = 5.0f;
    // Any of "opened", "started", "ended", "rewarded", "clicked", "closed", "showFailed".
    std::vector<MediationShowStep> steps{
        {"opened", 0.0f}, {"started", 0.0f}, {"ended", -1.0f}, {"rewarded", -1.0f}, {"closed", -1.0f}};
    std::string placementName = "DefaultRewardedVideo";
    int rewardAmount = 1;
    std::string rewardName = "Virtual Item";

    template <class V>
    void visitMembers(V& v) {
        v("availability", availability);
        v("reloadSeconds", reloadSeconds);
        v("showThrows", showThrows);
        v("showFailCode", showFailCode);
        v("showFailDescription", showFailDescription);
        v("durationSeconds", durationSeconds);
        v("steps", steps);
        v("placementName", placementName);
        v("rewardAmount", rewardAmount);
        v("rewardName", rewardName);
    }
};

struct MediationBannerSettings {
    float loadSeconds = 0.5f;
    // "loaded", "failed" (the load-failed notification), "error" (the load call raises) or
    // "silent" (no answer).
    std::string outcome = "loaded";
    int failCode = 606;
    std::string failDescription = "No banner fill";
    float clickAfterSeconds = -1.0f;  // a click this long after loading, without a player (negative: none)
    bool clickLeavesApplication = false;  // a click leaves the application instead of presenting a screen
    float screenSeconds = 1.5f;           // how long the screen a click presents stays

    template <class V>
    void visitMembers(V& v) {
        v("loadSeconds", loadSeconds);
        v("outcome", outcome);
        v("failCode", failCode);
        v("failDescription", failDescription);
        v("clickAfterSeconds", clickAfterSeconds);
        v("clickLeavesApplication", clickLeavesApplication);
        v("screenSeconds", screenSeconds);
    }
};

struct MediationSettings {
    // Answers due at once arrive inside the call that caused them instead of in the next frame.
    bool answerWithinCall = false;
    bool pauseThrows = false;
    MediationStartSettings start;
    MediationInterstitialSettings interstitial;
    MediationRewardedVideoSettings rewardedVideo;
    MediationBannerSettings banner;

    template <class V>
    void visitMembers(V& v) {
        v("answerWithinCall", answerWithinCall);
        v("pauseThrows", pauseThrows);
        v("start", start);
        v("interstitial", interstitial);
        v("rewardedVideo", rewardedVideo);
        v("banner", banner);
    }

    // Lines naming what the stand-in cannot use (unknown step events, unknown outcomes, times
    // that are not finite); each such value falls back to something harmless when used.
    std::vector<std::string> problems() const;
};

}  // namespace sdk
