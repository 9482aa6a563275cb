/*
 * Plays an ad mediation network from a script in the settings, with no real ads. Time is the
 * module's own clock, now_, which advance moves on each frame unless the application is paused.
 * Two things run on it: pending_, the answers to loads and other delayed events, and show_, the ad
 * on screen with its remaining steps. A unit must be started through init before its load and show
 * calls, which otherwise throw. Results reach the game as events raised through notify, and the
 * main ones are also written to the journal.
 */
#include "sdk/mediation/mediation_module.h"

#include "engine/core/log.h"
#include "sdk/event_journal/event_journal.h"
#include "sdk/settings_file.h"

#include <algorithm>
#include <cmath>

namespace sdk {
namespace {

constexpr const char* kSettingsFile = "mediation.json";
constexpr int kNothingToShowCode = 509;

// A time from the settings as a delay: harmless when it is not a usable number.
double delayOf(float seconds) {
    return std::isfinite(seconds) && seconds > 0 ? static_cast<double>(seconds) : 0.0;
}

// The names that init hands to failIf: with failAt set to "bannerUnit", starting the banner throws
// while the other units still start.
const char* unitStep(MediationAdUnit unit) {
    switch (unit) {
        case MediationAdUnit::Interstitial:
            return "interstitialUnit";
        case MediationAdUnit::RewardedVideo:
            return "rewardedVideoUnit";
        case MediationAdUnit::Banner:
            return "bannerUnit";
    }
    return "";
}

}  // namespace

std::string toText(MediationAdUnit unit) {
    switch (unit) {
        case MediationAdUnit::Interstitial:
            return "interstitial";
        case MediationAdUnit::RewardedVideo:
            return "rewarded video";
        case MediationAdUnit::Banner:
            return "banner";
    }
    return "";
}

MediationModule::MediationModule() : life_(std::make_shared<int>(0)) {}

// Problems found in the settings are logged and do not stop the module; the places that use a
// number check it again, as delayOf does.
void MediationModule::attach(engine::Engine& engine) {
    engine_ = &engine;
    journal_ = EventJournalModule::on(engine);
    readSettingsFile(engine, kSettingsFile, settings_);
    for (const auto& line : settings_.problems()) engine::Log::warning(engine::concat(kSettingsFile, ": ", line));
}

void MediationModule::beginFrame() {
    if (engine_) advance(engine_->clock().unscaledDeltaTime());
}

// While paused neither clock moves, so waiting answers and the ad on screen carry on later from
// where they stopped, without catching up. Answers are delivered before the show is advanced, so a
// show started by one of them is already credited with this frame's seconds. A negative or
// non-finite step moves no clock, but what is already due is still delivered.
void MediationModule::advance(double seconds) {
    if (paused_) return;
    if (std::isfinite(seconds) && seconds > 0) now_ += seconds;
    deliverDue();
    if (!show_) return;
    if (std::isfinite(seconds) && seconds > 0) show_->face.shownSeconds += seconds;
    playShow();
}

void MediationModule::record(const char* name, const engine::ParameterMap& parameters) {
    if (journal_) journal_->record(journal_destination::mediation, name, parameters);
}

// Lets the settings make one named step fail. Callers run it before they change anything, so a
// step that throws leaves its state as it was.
void MediationModule::failIf(const char* step) const {
    if (settings_.start.failAt == step) throw MediationCallError(settings_.start.failMessage);
}

void MediationModule::requireUnit(MediationAdUnit unit, const char* call) const {
    if (!started(unit)) {
        throw MediationCallError(engine::concat(call, ": the ", toText(unit), " unit has not been started"));
    }
}

// With answerWithinCall an answer without delay runs inside the caller, and its handler may call
// back into this module, so callers must have their state in order before scheduling. Otherwise
// even a zero delay waits for deliverDue. At now_ = 2.0 a delay of 0.5 is due at 2.5; the order
// number settles ties.
void MediationModule::schedule(double delay, std::function<void()> fire) {
    if (delay <= 0 && settings_.answerWithinCall) {
        fire();
        return;
    }
    pending_.push_back({now_ + std::max(0.0, delay), nextOrder_++, std::move(fire)});
}

void MediationModule::deliverDue() {
    // Answers scheduled while delivering wait for the next frame, so no chain of answers can
    // keep one frame busy.
    const std::uint64_t limit = nextOrder_;
    // Each pass searches anew for the earliest due entry, because the one just fired may have
    // added others. Entries at 1.0 (order 3), 0.5 (order 4) and 0.5 (order 2) are fired in the
    // order 2, 4, 3.
    for (;;) {
        auto due = pending_.end();
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            if (it->order >= limit || it->at > now_ + 1e-9) continue;
            if (due == pending_.end() || it->at < due->at || (it->at == due->at && it->order < due->order)) due = it;
        }
        if (due == pending_.end()) return;
        // The entry is taken out before it runs, since the call may change pending_ and must not
        // find itself still waiting there.
        auto fire = std::move(due->fire);
        pending_.erase(due);
        fire();
        // A handler may have paused the application; the remaining answers then stay in the list
        // until it resumes.
        if (paused_) return;
    }
}

// With callbacks switched off an event is dropped, not kept for later, while the state changes
// around it still happen. A standard exception from a handler is logged here, so it does not break
// off the delivery or the show in progress.
void MediationModule::notify(const std::function<void()>& raise) {
    if (!callbacks_) return;
    try {
        raise();
    } catch (const std::exception& e) {
        engine::Log::exception(engine::concat("[Mediation] A notification handler raised: ", e.what()));
    }
}

void MediationModule::setClientSideCallbacks(bool enabled) {
    failIf("callbacks");
    callbacks_ = enabled;
}

std::string MediationModule::advertiserId() {
    failIf("advertiserId");
    return settings_.start.advertiserId;
}

void MediationModule::validateIntegration() {
    failIf("validateIntegration");
    engine::Log::info("[Mediation] Integration checked: desktop stand-in, no network adapters");
}

std::string MediationModule::pluginVersion() {
    failIf("pluginVersion");
    return settings_.start.pluginVersion;
}

void MediationModule::setUserId(const std::string& userId) {
    failIf("userId");
    userId_ = userId;
}

// Units start one by one, so a failure leaves the earlier ones started. For interstitial and
// banner with failAt "bannerUnit", the interstitial runs and the call throws; calling again skips
// the interstitial and tries the banner. The key of the first unit that starts is kept, and later
// keys are ignored.
void MediationModule::init(const std::string& appKey, const std::vector<MediationAdUnit>& units) {
    for (MediationAdUnit unit : units) {
        if (started(unit)) continue;  // a unit starts once; later starts are ignored
        failIf(unitStep(unit));
        if (!appKey_) appKey_ = appKey;
        startUnit(unit);
    }
}

// The rewarded unit has no load call: its availability follows a list of changes, each timed from
// this start.
void MediationModule::startUnit(MediationAdUnit unit) {
    startedUnits_.insert(unit);
    engine::Log::info(engine::concat("[Mediation] Started the ", toText(unit), " unit"));
    record("unit_started", {{"unit", toText(unit)}});
    if (unit != MediationAdUnit::RewardedVideo) return;
    for (const MediationAvailability& change : settings_.rewardedVideo.availability) {
        const bool available = change.available;
        schedule(delayOf(change.atSeconds), [this, available] {
            // A change that falls due while a rewarded video is on screen is dropped, not
            // postponed; endShow arranges the next availability.
            if (show_ && show_->face.unit == MediationAdUnit::RewardedVideo) return;
            setRewardedAvailable(available);
        });
    }
}

// Raises the event only on a real change, so repeated entries with the same value stay quiet.
void MediationModule::setRewardedAvailable(bool available) {
    if (available == rewardedAvailable_) return;
    rewardedAvailable_ = available;
    notify([&] { rewardedVideoEvents_.onAvailabilityChanged.raise(available); });
}

bool MediationModule::isInterstitialReady() const {
    return started(MediationAdUnit::Interstitial) && interstitialReady_;
}

// An interstitial that is already loaded is reported ready again without a new load. Only loads
// that really start are counted, so with failFirstLoads at 2 the first two fail and the third
// succeeds, unless failEveryLoad is set.
void MediationModule::loadInterstitial() {
    requireUnit(MediationAdUnit::Interstitial, "loadInterstitial");
    if (interstitialReady_) {
        schedule(0, [this] { notify([&] { interstitialEvents_.onAdReady.raise(); }); });
        return;
    }
    if (interstitialLoading_) return;  // one answer for the load under way
    const int load = ++interstitialLoads_;
    interstitialLoading_ = true;
    // The loading flag stays set here, so later load calls get no answer either.
    if (settings_.interstitial.neverAnswer) return;
    schedule(delayOf(settings_.interstitial.loadSeconds), [this, load] {
        // Cleared before the event is raised, so that a failure handler can start the next load at
        // once.
        interstitialLoading_ = false;
        const auto& s = settings_.interstitial;
        if (s.failEveryLoad || load <= s.failFirstLoads) {
            const MediationError error{s.loadFailCode, s.loadFailDescription};
            notify([&] { interstitialEvents_.onAdLoadFailed.raise(error); });
            return;
        }
        interstitialReady_ = true;
        notify([&] { interstitialEvents_.onAdReady.raise(); });
    });
}

// There are two ways to fail: showThrows raises an exception from the call itself, while a missing
// ad or one already on screen is reported through the failure event. That second refusal leaves a
// loaded interstitial ready for a later call.
void MediationModule::showInterstitial() {
    requireUnit(MediationAdUnit::Interstitial, "showInterstitial");
    const auto& s = settings_.interstitial;
    if (s.showThrows) throw MediationCallError("showInterstitial: the interstitial could not be presented");
    if (show_ || !interstitialReady_) {
        const MediationError error{kNothingToShowCode, "No interstitial is ready to show"};
        schedule(0, [this, error] { notify([&] { interstitialEvents_.onAdShowFailed.raise(error); }); });
        return;
    }
    // The loaded ad is used up here, even when the script then reports "showFailed", so each show
    // needs a new load.
    interstitialReady_ = false;
    startShow(MediationAdUnit::Interstitial, s.steps, s.durationSeconds, s.skippableAfterSeconds);
}

// False while any ad is on screen, an interstitial included, although no availability event is
// raised for that.
bool MediationModule::isRewardedVideoAvailable() const {
    return started(MediationAdUnit::RewardedVideo) && rewardedAvailable_ && !show_;
}

void MediationModule::showRewardedVideo() {
    requireUnit(MediationAdUnit::RewardedVideo, "showRewardedVideo");
    const auto& s = settings_.rewardedVideo;
    if (s.showThrows) throw MediationCallError("showRewardedVideo: the video player could not start");
    if (show_ || !rewardedAvailable_) {
        const MediationError error{s.showFailCode, "No rewarded video is available"};
        schedule(0, [this, error] { notify([&] { rewardedVideoEvents_.onAdShowFailed.raise(error); }); });
        return;
    }
    // The flag is cleared at once but the event goes through schedule, so that it normally arrives
    // in a later frame and not inside this call. The -1 below means the video has no time after
    // which it can be skipped.
    rewardedAvailable_ = false;
    schedule(0, [this] { notify([&] { rewardedVideoEvents_.onAvailabilityChanged.raise(false); }); });
    startShow(MediationAdUnit::RewardedVideo, s.steps, s.durationSeconds, -1.0f);
}

// Copies the steps, because playing the show uses them up. A non-finite or negative duration
// becomes 0, and a non-finite skip time becomes -1. With answerWithinCall the steps due at 0 are
// played before the show call returns.
void MediationModule::startShow(MediationAdUnit unit, const std::vector<MediationShowStep>& steps,
                                double duration, float skippableAfter) {
    Show show;
    show.face = {unit, 0.0, std::isfinite(duration) ? std::max(0.0, duration) : 0.0,
                 std::isfinite(skippableAfter) ? skippableAfter : -1.0f, ++shows_};
    show.steps.assign(steps.begin(), steps.end());
    show_ = std::move(show);
    engine::Log::info(engine::concat("[Mediation] Showing a ", toText(unit)));
    record("ad_shown", {{"unit", toText(unit)}});
    if (settings_.answerWithinCall) playShow();
}

// Steps run in the order they are listed and are not sorted by time, so a late step holds back
// those after it. A step with a negative or non-finite time is due at the full duration: in a 5 s
// show, "rewarded" at -1 comes at 5 s. The loop looks at show_ again each time, since a handler
// may have ended the show.
void MediationModule::playShow() {
    while (show_ && !show_->steps.empty()) {
        const MediationShowStep& next = show_->steps.front();
        const double at = std::isfinite(next.atSeconds) && next.atSeconds >= 0 ? next.atSeconds : show_->face.durationSeconds;
        if (show_->face.shownSeconds + 1e-9 < at) return;
        // A copy is needed because pop_front destroys the element that next refers to.
        const MediationShowStep step = next;
        show_->steps.pop_front();
        fireStep(step);
    }
    // A script without "closed" or "showFailed" ends here after its last step, with no closing
    // event.
    if (show_ && show_->steps.empty()) endShow();
}

const MediationModule::Showing* MediationModule::showing() const {
    return show_ ? &show_->face : nullptr;
}

// After the full duration the steps still waiting are delivered, so a reward due at the end is not
// lost. Before that they are dropped and only the close is reported, if the script has one still
// to come: closing a 5 s video at 2 s skips a reward set for 5 s.
void MediationModule::closeShowing() {
    if (!show_) return;
    if (show_->face.shownSeconds + 1e-9 >= show_->face.durationSeconds) {
        while (show_ && !show_->steps.empty()) {
            const MediationShowStep step = show_->steps.front();
            show_->steps.pop_front();
            fireStep(step);
        }
        if (show_) endShow();
        return;
    }
    const bool hasClose = std::any_of(show_->steps.begin(), show_->steps.end(),
                                      [](const MediationShowStep& s) { return s.event == "closed"; });
    show_->steps.clear();
    if (hasClose) {
        fireStep({"closed", 0.0f});
    } else {
        endShow();
    }
}

// Needs a show on screen. The unit is copied first, because endShow clears show_. Steps listed
// after "closed" are delivered at once whatever their times, while those after "showFailed" are
// dropped.
void MediationModule::fireStep(const MediationShowStep& step) {
    const MediationAdUnit unit = show_->face.unit;
    if (step.event == "closed" || step.event == "showFailed") {
        // The ad leaves the screen first, so a handler may ask for the next one at once; what was
        // scripted after the close still arrives, right after it.
        std::deque<MediationShowStep> after;
        if (step.event == "closed") after = std::move(show_->steps);
        endShow();
        unit == MediationAdUnit::Interstitial ? fireInterstitialStep(step.event) : fireRewardedStep(step.event);
        for (const auto& later : after) {
            unit == MediationAdUnit::Interstitial ? fireInterstitialStep(later.event) : fireRewardedStep(later.event);
        }
        return;
    }
    unit == MediationAdUnit::Interstitial ? fireInterstitialStep(step.event) : fireRewardedStep(step.event);
}

// Clicks and closes are journaled before their events are raised, so the record is made even when
// callbacks are off. An event name that is not listed here is ignored.
void MediationModule::fireInterstitialStep(const std::string& event) {
    auto& e = interstitialEvents_;
    const auto& s = settings_.interstitial;
    if (event == "showSucceeded") {
        notify([&] { e.onAdShowSucceeded.raise(); });
    } else if (event == "showFailed") {
        const MediationError error{s.showFailCode, s.showFailDescription};
        notify([&] { e.onAdShowFailed.raise(error); });
    } else if (event == "opened") {
        notify([&] { e.onAdOpened.raise(); });
    } else if (event == "clicked") {
        record("ad_clicked", {{"unit", "interstitial"}});
        notify([&] { e.onAdClicked.raise(); });
    } else if (event == "rewarded") {
        notify([&] { e.onAdRewarded.raise(); });
    } else if (event == "closed") {
        record("ad_closed", {{"unit", "interstitial"}});
        notify([&] { e.onAdClosed.raise(); });
    }
}

MediationPlacement MediationModule::placement() const {
    const auto& s = settings_.rewardedVideo;
    return {s.placementName, s.rewardAmount, s.rewardName};
}

// The rewarded unit knows "started" and "ended" but not "showSucceeded". The placement with its
// amount and name is built from the settings when a reward or click is raised, and the reward is
// journaled first.
void MediationModule::fireRewardedStep(const std::string& event) {
    auto& e = rewardedVideoEvents_;
    const auto& s = settings_.rewardedVideo;
    if (event == "opened") {
        notify([&] { e.onAdOpened.raise(); });
    } else if (event == "started") {
        notify([&] { e.onAdStarted.raise(); });
    } else if (event == "ended") {
        notify([&] { e.onAdEnded.raise(); });
    } else if (event == "rewarded") {
        const MediationPlacement p = placement();
        record("reward_granted", {{"placement", p.name}, {"amount", p.rewardAmount}, {"reward", p.rewardName}});
        notify([&] { e.onAdRewarded.raise(p); });
    } else if (event == "clicked") {
        record("ad_clicked", {{"unit", "rewarded video"}});
        notify([&] { e.onAdClicked.raise(placement()); });
    } else if (event == "closed") {
        record("ad_closed", {{"unit", "rewarded video"}});
        notify([&] { e.onAdClosed.raise(); });
    } else if (event == "showFailed") {
        const MediationError error{s.showFailCode, s.showFailDescription};
        notify([&] { e.onAdShowFailed.raise(error); });
    }
}

// After a rewarded video the next one becomes available after reloadSeconds; a negative or
// non-finite value means it does not come back by itself. show_ is cleared before scheduling,
// because with answerWithinCall and a reload of 0 the availability handler runs right here and
// must find the screen free.
void MediationModule::endShow() {
    if (!show_) return;
    const MediationAdUnit unit = show_->face.unit;
    show_.reset();
    if (unit != MediationAdUnit::RewardedVideo) return;
    const float reload = settings_.rewardedVideo.reloadSeconds;
    if (!std::isfinite(reload) || reload < 0) return;
    schedule(delayOf(reload), [this] { setRewardedAvailable(true); });
}

// Works on a copy of the settings, so a change made while the banner loads does not alter its
// answer. A failed load leaves a banner that is already up in place.
void MediationModule::loadBanner(int width, int height, MediationBannerDock dock, const std::string& placementName) {
    requireUnit(MediationAdUnit::Banner, "loadBanner");
    const MediationBannerSettings s = settings_.banner;
    if (s.outcome == "error") throw MediationCallError("loadBanner: the banner view could not be created");
    // Each load and each destroy raises this number, and a delayed answer holding an older one
    // does nothing. If a load gets 1 and destroyBanner raises it to 2, the answer of that load is
    // dropped when it comes due.
    const std::uint64_t generation = ++bannerGeneration_;
    if (s.outcome == "silent") return;
    schedule(delayOf(s.loadSeconds), [this, s, generation, width, height, dock, placementName] {
        if (generation != bannerGeneration_) return;
        if (s.outcome == "failed") {
            const MediationError error{s.failCode, s.failDescription};
            notify([&] { bannerEvents_.onAdLoadFailed.raise(error); });
            return;
        }
        banner_ = Banner{width, height, dock, placementName, true, false};
        record("banner_loaded", {{"width", width},
                                 {"height", height},
                                 {"dock", dock == MediationBannerDock::Top ? "top" : "bottom"},
                                 {"placement", placementName}});
        notify([&] { bannerEvents_.onAdLoaded.raise(); });
        // A negative or non-finite time means that no click is played; 0 asks for one without
        // delay.
        if (!std::isfinite(s.clickAfterSeconds) || s.clickAfterSeconds < 0) return;
        schedule(delayOf(s.clickAfterSeconds), [this, generation] {
            if (generation == bannerGeneration_) clickBanner();
        });
    });
}

// Keeps the banner and its generation, so a load under way still completes and puts up a visible
// one. A hidden banner takes no clicks.
void MediationModule::hideBanner() {
    if (banner_) banner_->visible = false;
}

void MediationModule::destroyBanner() {
    ++bannerGeneration_;
    banner_.reset();
}

// Ignored while the screen opened by an earlier click is still up, so screens do not stack.
void MediationModule::clickBanner() {
    if (!banner_ || !banner_->visible || banner_->screenPresented) return;
    const MediationBannerSettings& s = settings_.banner;
    record("ad_clicked", {{"unit", "banner"}});
    notify([&] { bannerEvents_.onAdClicked.raise(); });
    // The click handler may have destroyed the banner, so it has to be looked at again before it
    // is used.
    if (!banner_) return;
    if (s.clickLeavesApplication) {
        notify([&] { bannerEvents_.onAdLeftApplication.raise(); });
        return;
    }
    banner_->screenPresented = true;
    notify([&] { bannerEvents_.onAdScreenPresented.raise(); });
    const std::uint64_t generation = bannerGeneration_;
    // The dismissal counts only for the same banner with its screen still up; a new load or a
    // destroy in the meantime cancels it.
    schedule(delayOf(s.screenSeconds), [this, generation] {
        if (generation != bannerGeneration_ || !banner_ || !banner_->screenPresented) return;
        banner_->screenPresented = false;
        notify([&] { bannerEvents_.onAdScreenDismissed.raise(); });
    });
}

// When the settings make this throw, the paused state stays as it was. Otherwise it only sets the
// flag that advance and deliverDue check.
void MediationModule::onApplicationPause(bool paused) {
    if (settings_.pauseThrows) throw MediationCallError("onApplicationPause: the SDK could not change state");
    paused_ = paused;
}

}  // namespace sdk
