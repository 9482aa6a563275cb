// Stand-in for a mobile advertisement mediation network's SDK: one application key, three ad
// units (interstitial, rewarded video, banner), each started once, and notifications for
// everything that happens to them.
//
// Implements: client-side callbacks, the advertiser id, integration check, plugin version, user
// id, unit start, interstitial load / ready / show, rewarded-video availability and show, banner
// load / hide / destroy / click with its full screen, pause and resume. Every answer is scripted
// by MediationSettings, read from "mediation.json" in the writable folder when it exists; tests
// set it directly. What the network did for the application (units started, ads shown, clicked
// and closed, rewards granted, banners loaded) goes to the stand-ins' journal as "mediation";
// the application key never does. Notifications arrive on the main thread at the start of a frame, or inside
// the call that caused them when the settings say so. Failing calls raise MediationCallError.
// The SDK's time runs on the unscaled clock and stands still while the application is paused.
// Not implemented: real networks and their waterfalls, consent, impression data, segments,
// server-to-server rewards. A real SDK would replace this module's internals behind MediationSdk.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/parameter_map.h"
#include "sdk/mediation/mediation_settings.h"
#include "sdk/mediation/mediation_types.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sdk {

class EventJournal;

class MediationModule final : public engine::EngineModule {
public:
    MediationModule();

    void attach(engine::Engine& engine) override;
    void beginFrame() override;
    // Moves the SDK's time on by `seconds` (unless paused) and delivers what has become due.
    // beginFrame calls it with the frame's unscaled time; tools without an engine call it directly.
    void advance(double seconds);

    MediationSettings& settings() { return settings_; }
    void setSettings(MediationSettings s) { settings_ = std::move(s); }

    // The calls of the SDK, as MediationSdk offers them.
    void setClientSideCallbacks(bool enabled);
    std::string advertiserId();
    void validateIntegration();
    std::string pluginVersion();
    void setUserId(const std::string& userId);
    void init(const std::string& appKey, const std::vector<MediationAdUnit>& units);
    bool isInterstitialReady() const;
    void loadInterstitial();
    void showInterstitial();
    bool isRewardedVideoAvailable() const;
    void showRewardedVideo();
    void loadBanner(int width, int height, MediationBannerDock dock, const std::string& placement);
    void hideBanner();
    void destroyBanner();
    void onApplicationPause(bool paused);

    MediationInterstitialEvents& interstitialEvents() { return interstitialEvents_; }
    MediationRewardedVideoEvents& rewardedVideoEvents() { return rewardedVideoEvents_; }
    MediationBannerEvents& bannerEvents() { return bannerEvents_; }
    // Reads as expired once the module is gone, so subscribers know whether to unsubscribe.
    std::weak_ptr<void> lifetime() const { return life_; }

    // What a window draws.
    struct Showing {
        MediationAdUnit unit = MediationAdUnit::Interstitial;
        double shownSeconds = 0;
        double durationSeconds = 0;
        float skippableAfterSeconds = -1;  // negative: not skippable
        std::uint64_t serial = 0;          // one number per show
    };
    const Showing* showing() const;
    // The player closed the ad on screen: at or after its full length every remaining
    // notification follows; before it only "closed" (a rewarded video closed early earns nothing).
    void closeShowing();

    struct Banner {
        int width = 0;
        int height = 0;
        MediationBannerDock dock = MediationBannerDock::Bottom;
        std::string placement;
        bool visible = true;
        bool screenPresented = false;
    };
    // The loaded banner, or none.
    const Banner* banner() const { return banner_ ? &*banner_ : nullptr; }
    // The player tapped the banner.
    void clickBanner();

    // For tests and the demo screen; the key itself is never given out.
    bool started(MediationAdUnit unit) const { return startedUnits_.count(unit) > 0; }
    bool appKeyIs(const std::string& candidate) const { return appKey_ && *appKey_ == candidate; }
    bool paused() const { return paused_; }
    const std::string& userId() const { return userId_; }
    int interstitialLoads() const { return interstitialLoads_; }
    double now() const { return now_; }

private:
    struct Pending {
        double at = 0;
        std::uint64_t order = 0;
        std::function<void()> fire;
    };
    struct Show {
        Showing face;
        std::deque<MediationShowStep> steps;
        bool closed = false;
    };

    void failIf(const char* step) const;
    void requireUnit(MediationAdUnit unit, const char* call) const;
    void startUnit(MediationAdUnit unit);
    // Runs `fire` after `delay` seconds, or at once when it is due at once and answers come
    // within the call.
    void schedule(double delay, std::function<void()> fire);
    void deliverDue();
    void notify(const std::function<void()>& raise);
    void startShow(MediationAdUnit unit, const std::vector<MediationShowStep>& steps, double duration,
                   float skippableAfter);
    void playShow();
    void fireStep(const MediationShowStep& step);
    void fireInterstitialStep(const std::string& event);
    void fireRewardedStep(const std::string& event);
    void endShow();
    void setRewardedAvailable(bool available);
    MediationPlacement placement() const;
    void record(const char* name, const engine::ParameterMap& parameters = {});

    engine::Engine* engine_ = nullptr;
    std::shared_ptr<int> life_;
    std::shared_ptr<EventJournal> journal_;
    MediationSettings settings_;
    double now_ = 0;
    bool paused_ = false;
    bool callbacks_ = false;
    std::optional<std::string> appKey_;
    std::string userId_;
    std::set<MediationAdUnit> startedUnits_;
    std::vector<Pending> pending_;
    std::uint64_t nextOrder_ = 0;
    bool interstitialReady_ = false;
    bool interstitialLoading_ = false;
    int interstitialLoads_ = 0;
    bool rewardedAvailable_ = false;
    std::uint64_t rewardedGeneration_ = 0;
    std::optional<Show> show_;
    std::uint64_t shows_ = 0;
    std::optional<Banner> banner_;
    std::uint64_t bannerGeneration_ = 0;
    MediationInterstitialEvents interstitialEvents_;
    MediationRewardedVideoEvents rewardedVideoEvents_;
    MediationBannerEvents bannerEvents_;
};

}  // namespace sdk
