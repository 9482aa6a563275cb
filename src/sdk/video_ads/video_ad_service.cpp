/*
 * Runs scripted video ads as a small state machine that beginFrame advances by the engine's
 * unscaled clock. Initialisation falls due first, then loads are scheduled and become ready, show
 * uses up a ready ad, and the end of the show schedules the next load. Listeners hear of these
 * steps through notify. The static service keeps no state: it looks up the module on the current
 * engine and forwards to it.
 */
#include "sdk/video_ads/video_ad_service.h"

#include "engine/core/log.h"
#include "engine/io/json_reader.h"

#include <algorithm>
#include <filesystem>

namespace sdk {

std::string toText(ShowResult result) {
    switch (result) {
        case ShowResult::Failed:
            return "Failed";
        case ShowResult::Skipped:
            return "Skipped";
        case ShowResult::Finished:
            return "Finished";
    }
    // Reached only by a value outside the enumerators.
    return "Failed";
}

void VideoAdsModule::attach(engine::Engine& engine) {
    engine_ = &engine;
    // Its own source, so ads never shift the game's random sequence.
    random_.setSeed(engine.config().seed ^ 0xAD5EEDull);
    const auto file = engine.config().writableFolder / "video_ads.json";
    // With an error code, a failed existence check counts as no file instead of throwing, and the
    // settings stay as they are.
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        auto result = engine::JsonReader::fillFromFile(file, settings_);
        if (!result.ok) engine::Log::warning(engine::concat("video_ads.json: ", result.error));
    }
}

double VideoAdsModule::now() const {
    return engine_ ? engine_->clock().unscaledTime() : 0.0;
}

// Calls fn on a copy of the listener list, so a callback may add or remove listeners without
// upsetting the loop. A listener removed meanwhile is skipped by the lookup in the live list, and
// one added meanwhile waits for the next notification. A std::exception from one listener is
// logged and the rest are still called.
template <typename Fn>
void VideoAdsModule::notify(Fn fn) {
    const auto snapshot = listeners_;
    for (VideoAdListener* l : snapshot) {
        if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) continue;
        try {
            fn(*l);
        } catch (const std::exception& e) {
            engine::Log::exception(engine::concat("Video ad listener: ", e.what()));
        }
    }
}

// Only records when initialisation is due; beginFrame completes it. Calls made while it is pending
// or after it has succeeded are ignored. With a delay of 0.2 and a clock at 10.0, it falls due at
// 10.2.
void VideoAdsModule::initialize(const std::string& gameId, bool /*testMode*/) {
    if (initialized_ || initializedAt_ >= 0) return;
    gameId_ = gameId;
    initializedAt_ = now() + settings_.initializeSeconds;
}

// Starts a placement's load afresh, dropping its previous ready state. An unknown or unavailable
// placement gets a readyAt of -1, which beginFrame takes as no load pending.
void VideoAdsModule::scheduleLoad(const std::string& placement) {
    Load& load = loads_[placement];
    load = {};
    auto it = settings_.placements.find(placement);
    if (it == settings_.placements.end() || !it->second.available) {
        load.readyAt = -1;
        return;
    }
    load.readyAt = now() + it->second.loadSeconds;
}

// While one ad is showing, no placement counts as ready, even if its ad has loaded.
bool VideoAdsModule::isReady(const std::string& placement) const {
    if (!initialized_ || showing_) return false;
    auto it = loads_.find(placement);
    return it != loads_.end() && it->second.ready;
}

void VideoAdsModule::show(const std::string& placement) {
    if (!initialized_ || showing_ || !isReady(placement)) {
        // Asking for an ad that is not there ends at once as failed, as SDKs report it.
        engine_->post([this, placement] {
            notify([&](VideoAdListener& l) { l.onVideoAdFinished(placement, ShowResult::Failed); });
        });
        return;
    }
    // The loaded ad is used up here; the next load is scheduled when this show ends.
    loads_[placement].ready = false;
    const PlacementSettings& p = settings_.placements[placement];
    // The duration is copied, so changing the settings during a show does not alter its length.
    showing_ = Showing{placement, 0.0, p.durationSeconds, false};
    startAnnounced_ = false;
    ++shows_;
}

// Shown time decides the result: a 5 second ad closed after 2 seconds is Skipped, and at 5 seconds
// or more it is Finished.
void VideoAdsModule::closeShowing() {
    if (!showing_) return;
    const bool watched = showing_->shownSeconds >= showing_->durationSeconds;
    finishShowing(watched ? ShowResult::Finished : ShowResult::Skipped);
}

// Needs a show in progress. The name is copied before the reset destroys it, and the state is
// cleared and the reload scheduled before listeners are told, so a callback already sees the show
// as over.
void VideoAdsModule::finishShowing(ShowResult result) {
    const std::string placement = showing_->placement;
    showing_.reset();
    scheduleLoad(placement);
    notify([&](VideoAdListener& l) { l.onVideoAdFinished(placement, result); });
}

void VideoAdsModule::addListener(VideoAdListener* listener) {
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
        listeners_.push_back(listener);
    }
}

void VideoAdsModule::removeListener(VideoAdListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void VideoAdsModule::beginFrame() {
    const double t = now();
    if (!initialized_ && initializedAt_ >= 0 && t >= initializedAt_) {
        if (settings_.failInitialization) {
            // Back to -1, so that initialize can be called again after the failure.
            initializedAt_ = -1;
            notify([](VideoAdListener& l) { l.onVideoAdError("Initialization failed"); });
        } else {
            initialized_ = true;
            for (const auto& [name, p] : settings_.placements) scheduleLoad(name);
        }
    }
    if (!initialized_) return;
    for (auto& [name, load] : loads_) {
        // Passes over ads already loaded, placements with no load pending and loads not yet due.
        if (load.ready || load.readyAt < 0 || t < load.readyAt) continue;
        const PlacementSettings& p = settings_.placements[name];
        load.announced = true;
        // Rates of 1 and above, or 0 and below, are settled without drawing a random number.
        if (p.fillRate >= 1.0f || (p.fillRate > 0.0f && random_.value() < p.fillRate)) {
            load.ready = true;
            const std::string placement = name;
            notify([&](VideoAdListener& l) { l.onVideoAdReady(placement); });
        } else {
            load.readyAt = t + p.loadSeconds;  // no fill: try again later
        }
    }
    if (!showing_) return;
    if (!startAnnounced_) {
        startAnnounced_ = true;
        const std::string placement = showing_->placement;
        notify([&](VideoAdListener& l) { l.onVideoAdStarted(placement); });
        // A listener may have closed the show from its started callback.
        if (!showing_) return;
    }
    showing_->shownSeconds += engine_->clock().unscaledDeltaTime();
    const PlacementSettings& p = settings_.placements[showing_->placement];
    showing_->skippable = p.skippableAfterSeconds >= 0 && showing_->shownSeconds >= p.skippableAfterSeconds;
    if (interactive_) {
        // With a window, the scripted outcome is not consulted; an earlier end comes through
        // closeShowing.
        if (showing_->shownSeconds >= showing_->durationSeconds) finishShowing(ShowResult::Finished);
        return;
    }
    // This ending reports onVideoAdError in place of a finished callback, so it does not go
    // through finishShowing.
    if (p.outcome == "error") {
        const std::string placement = showing_->placement;
        showing_.reset();
        scheduleLoad(placement);
        notify([&](VideoAdListener& l) { l.onVideoAdError(p.errorMessage); });
    } else if (p.outcome == "failed") {
        finishShowing(ShowResult::Failed);
    } else if (p.outcome == "skipped") {
        // A negative skip time counts as 0 here, so the scripted skip then comes on the first
        // frame of the show. With 3.0 it comes on the first frame at or past 3 seconds.
        if (showing_->shownSeconds >= std::max(0.0f, p.skippableAfterSeconds))
            finishShowing(ShowResult::Skipped);
    } else if (showing_->shownSeconds >= showing_->durationSeconds) {
        finishShowing(ShowResult::Finished);
    }
}

// Null without a current engine or when that engine has no such module; the calls below then do
// nothing, and the queries answer false.
VideoAdsModule* VideoAdService::module() {
    engine::Engine* e = engine::Engine::currentOrNull();
    return e ? e->findModule<VideoAdsModule>() : nullptr;
}

bool VideoAdService::isInitialized() {
    auto* m = module();
    return m && m->initialized();
}

void VideoAdService::initialize(const std::string& gameId, bool testMode) {
    if (auto* m = module()) m->initialize(gameId, testMode);
}

bool VideoAdService::isReady(const std::string& placementId) {
    auto* m = module();
    return m && m->isReady(placementId);
}

void VideoAdService::show(const std::string& placementId) {
    if (auto* m = module()) m->show(placementId);
}

void VideoAdService::addListener(VideoAdListener* listener) {
    if (auto* m = module()) m->addListener(listener);
}

void VideoAdService::removeListener(VideoAdListener* listener) {
    if (auto* m = module()) m->removeListener(listener);
}

}  // namespace sdk
