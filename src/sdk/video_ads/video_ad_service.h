// Stand-in for a mobile video advertisement service with placements ("video" interstitials,
// "rewardedVideo" rewarded videos), as the level and the menu use it.
//
// Implements: initialise with a game id, whether initialised, listeners (ready, started, error,
// finished with failed / skipped / finished), placement readiness, show. Answers are scripted by a
// settings record (VideoAdSettings), read from "video_ads.json" in the writable folder when it
// exists, so a tester can try every path; tests set it directly. Callbacks arrive on the main
// thread, in later frames, as from a real SDK.
// Not implemented: real ad networks, banners, user consent, server-side reward callbacks.
// A real SDK would replace VideoAdsModule's internals; callers keep using VideoAdService.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/random.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sdk {

enum class ShowResult { Failed, Skipped, Finished };

std::string toText(ShowResult result);

class VideoAdListener {
public:
    virtual ~VideoAdListener() = default;
    virtual void onVideoAdReady(const std::string& placementId) = 0;
    virtual void onVideoAdStarted(const std::string& placementId) = 0;
    virtual void onVideoAdError(const std::string& message) = 0;
    virtual void onVideoAdFinished(const std::string& placementId, ShowResult result) = 0;
};

// How one placement behaves.
struct PlacementSettings {
    bool available = true;     // whether it ever gets an ad
    float loadSeconds = 0.5f;  // after initialisation, and again after each show
    float fillRate = 1.0f;     // chance that a load brings an ad
    float durationSeconds = 5.0f;
    float skippableAfterSeconds = 3.0f;  // negative: never skippable
    // How a headless show ends: "finished", "skipped", "failed" or "error".
    std::string outcome = "finished";
    std::string errorMessage = "Video player could not start";

    template <class V>
    void visitMembers(V& v) {
        v("available", available);
        v("loadSeconds", loadSeconds);
        v("fillRate", fillRate);
        v("durationSeconds", durationSeconds);
        v("skippableAfterSeconds", skippableAfterSeconds);
        v("outcome", outcome);
        v("errorMessage", errorMessage);
    }
};

struct VideoAdSettings {
    float initializeSeconds = 0.2f;
    bool failInitialization = false;
    std::map<std::string, PlacementSettings> placements{
        {"video", PlacementSettings{}},
        {"rewardedVideo",
         PlacementSettings{true, 0.5f, 1.0f, 5.0f, -1.0f, "finished", "Video player could not start"}}};

    template <class V>
    void visitMembers(V& v) {
        v("initializeSeconds", initializeSeconds);
        v("failInitialization", failInitialization);
        v("placements", placements);
    }
};

// The service's state on one engine; VideoAdService's class-wide calls reach it.
class VideoAdsModule final : public engine::EngineModule {
public:
    void attach(engine::Engine& engine) override;
    void beginFrame() override;

    VideoAdSettings& settings() { return settings_; }
    void setSettings(VideoAdSettings s) { settings_ = std::move(s); }

    bool initialized() const { return initialized_; }
    const std::string& gameId() const { return gameId_; }
    void initialize(const std::string& gameId, bool testMode);
    bool isReady(const std::string& placement) const;
    void show(const std::string& placement);
    void addListener(VideoAdListener* listener);
    void removeListener(VideoAdListener* listener);

    // The ad on screen, for a window to draw: placement, seconds shown, whether it may be skipped.
    struct Showing {
        std::string placement;
        double shownSeconds = 0;
        double durationSeconds = 0;
        bool skippable = false;
    };
    const Showing* showing() const { return showing_ ? &*showing_ : nullptr; }
    // A window's controls: close early (skipped; a rewarded video closed early is skipped too)
    // or watched to the end.
    void closeShowing();
    // When a window shows ads, shows end by its controls or at their full length; headless they
    // end as the placement's outcome says.
    void setInteractive(bool interactive) { interactive_ = interactive; }
    std::size_t showCount() const { return shows_; }

private:
    struct Load {
        double readyAt = 0;
        bool ready = false;
        bool announced = false;
    };
    void scheduleLoad(const std::string& placement);
    void finishShowing(ShowResult result);
    double now() const;
    template <typename Fn>
    void notify(Fn fn);

    engine::Engine* engine_ = nullptr;
    VideoAdSettings settings_;
    bool initialized_ = false;
    double initializedAt_ = -1;
    std::string gameId_;
    std::map<std::string, Load> loads_;
    std::vector<VideoAdListener*> listeners_;
    std::optional<Showing> showing_;
    bool startAnnounced_ = false;
    bool interactive_ = false;
    std::size_t shows_ = 0;
    engine::Random random_;
};

// The service as callers see it, on the current engine.
class VideoAdService final {
public:
    static bool isInitialized();
    static void initialize(const std::string& gameId, bool testMode = false);
    static bool isReady(const std::string& placementId);
    static void show(const std::string& placementId);
    static void addListener(VideoAdListener* listener);
    static void removeListener(VideoAdListener* listener);

private:
    static VideoAdsModule* module();
};

}  // namespace sdk
