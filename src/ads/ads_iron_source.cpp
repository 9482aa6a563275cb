/*
 * Drives the mediation SDK through static calls and hears back through its events, which are
 * logged and mostly passed on as provider signals. Initialize starts the ad units, and starting a
 * unit also subscribes to its events. An interstitial request is tracked by two flags:
 * requestingInterstitial says a load is in flight, showingInterstitial says its ad is to be shown
 * on arrival. The SDK's ready, failed and closed notifications move those flags on and start the
 * next load, so the interstitial cycle keeps itself going after the first preload.
 */
#include "ads/ads_iron_source.h"

#include "engine/core/log.h"
#include "sdk/mediation/mediation_sdk.h"
#include "services/initial_setting_source.h"
#include "services/user_properties_tracker.h"
#include "utils/development.h"
#include "utils/personal_data.h"

#include <exception>

namespace {

using sdk::MediationSdk;

void Log(const std::string& text) {
    Development::Log(text);
}

// Code 7 with the description "no fill" reads "7, description : no fill".
std::string ErrorText(const sdk::MediationError& error) {
    return engine::concat(error.code, ", description : ", error.description);
}

// A notification that needs only its log line and the matching provider event.
auto Relay(const char* line, AdsProvider::Signal& signal) {
    // The closure keeps the bare pointer and a reference to the signal, so the line has to be a
    // string literal and the signal a member of the provider, whose destructor drops the
    // subscription.
    return [line, &signal] {
        Log(line);
        signal.raise();
    };
}

// Every value other than TOP docks at the bottom.
sdk::MediationBannerDock DockOf(AdsBannerPosition position) {
    return position == AdsBannerPosition::TOP ? sdk::MediationBannerDock::Top : sdk::MediationBannerDock::Bottom;
}

}  // namespace

// The stored closures refer to event objects inside the SDK module, so none may run once the
// module is gone. A lifetime that was never set also counts as expired, and then there is nothing
// to unsubscribe, because it is set before the first Listen.
AdsIronSource::~AdsIronSource() {
    if (sdkLifetime_.expired()) return;
    for (auto& unsubscribe : unsubscribers_) unsubscribe();
}

// Subscribes and stores the matching undo step. Wrapping the undo in a closure lets events with
// different argument types share one list.
template <typename Event, typename Handler>
void AdsIronSource::Listen(Event& event, Handler handler) {
    const auto id = event.subscribe(std::move(handler));
    unsubscribers_.push_back([&event, id] { event.unsubscribe(id); });
}

// The start is spread over time: the SDK units at once, the first interstitial preload after 1
// second, and the rewarded video unit after 2 seconds when is_intertitial_reward_active is set.
// The coroutine uses the provider after each wait, so the provider has to outlive it.
engine::Routine AdsIronSource::Initialize(std::string keyIronsource, UserPropertiesTracker* userPropertiesTracker) {
    APP_KEY = std::move(keyIronsource);
    Development::Log("Ads - Initializing IronSource:", engine::LogLevel::Warning);
    initialized = false;
    // A copy, so both waits are followed by decisions on the same settings even if the source
    // changes meanwhile.
    const InitialSettingData settings = InitialSettingSource::CurrentOrDefaults();
    try {
        StartSdk(settings, userPropertiesTracker);
    } catch (const std::exception& e) {
        // The rest of the start is skipped and the provider stays unusable.
        Log(engine::concat("Ads - IronSource start failed: ", e.what()));
    }
    // Raised whether or not StartSdk threw; a listener learns the outcome from Initialized(), not
    // from this signal.
    OnInitialized.raise();
    co_await engine::WaitForSeconds{1.0f};
    try {
        RequestInterstial(false);
    } catch (const std::exception&) {
        // A preload that cannot start is simply not there; the next request loads again.
    }
    if (!settings.is_intertitial_reward_active) co_return;
    co_await engine::WaitForSeconds{1.0f};
    try {
        StartRewardVideoUnit();
    } catch (const std::exception& e) {
        Log(engine::concat("Ads - IronSource rewarded video unit failed to start: ", e.what()));
    }
}

// Runs in one go without waits. Any exception leaves initialized false, because the flag is set
// only after the units have started, and Initialize catches it.
void AdsIronSource::StartSdk(const InitialSettingData& settings, UserPropertiesTracker* userPropertiesTracker) {
    MediationSdk::setClientSideCallbacks(true);
    const std::string advertiserId = MediationSdk::advertiserId();
    // The log gets the id only through maskPersonal, while the SDK and the tracker receive it
    // whole.
    Log("Ads - IronSource Advertiser Id : " + utils::maskPersonal(advertiserId));
    Log("Ads - IronSource validateIntegration");
    MediationSdk::validateIntegration();
    Log("Ads - IronSource plugin version : " + MediationSdk::pluginVersion());
    Log("Ads - IronSource Init");
    // The user id is handed over before the first init call, so every unit starts with it already
    // set.
    MediationSdk::setUserId(advertiserId);
    StartInterstitialUnit();
    if (settings.is_banner_active) StartBannerUnit(settings);
    // With the switch on, the rewarded video unit is left to Initialize, which starts it after its
    // second wait; with it off, the unit starts here.
    if (settings.is_intertitial_reward_active) {
        engine::Log::info("Ads init notthing");
    } else {
        StartRewardVideoUnit();
    }
    OnEnabled();
    initialized = true;
    if (!userPropertiesTracker) return;
    if (UserPropertiesTracker* shared = UserPropertiesTracker::Instance()) shared->SetUID(advertiserId);
}

// The flag makes a second call do nothing. Without it the handlers would be subscribed twice and
// each SDK notification would raise its provider event twice.
void AdsIronSource::StartInterstitialUnit() {
    if (isInitInterstitialAds) return;
    isInitInterstitialAds = true;
    MediationSdk::init(APP_KEY, {sdk::MediationAdUnit::Interstitial});
    SubscribeInterstitialEvents();
}

void AdsIronSource::StartBannerUnit(const InitialSettingData& settings) {
    if (isIniBannerAds || !settings.is_banner_active) return;
    isIniBannerAds = true;
    MediationSdk::init(APP_KEY, {sdk::MediationAdUnit::Banner});
    SubscribeBannerEvents();
}

// Reached from StartSdk or from the end of Initialize, depending on the switch; the flag keeps the
// unit to a single start whichever path comes first.
void AdsIronSource::StartRewardVideoUnit() {
    if (isInitRewardVideoAds) return;
    isInitRewardVideoAds = true;
    MediationSdk::init(APP_KEY, {sdk::MediationAdUnit::RewardedVideo});
    SubscribeRewardVideoEvents();
}

void AdsIronSource::SubscribeInterstitialEvents() {
    auto& m = MediationSdk::module();
    // Taken before the first Listen, so the destructor can undo whatever was subscribed even if a
    // later subscription throws.
    sdkLifetime_ = m.lifetime();
    auto& e = m.interstitialEvents();
    Listen(e.onAdReady, [this] { InterstitialReady(); });
    Listen(e.onAdLoadFailed, [this](const sdk::MediationError& error) { InterstitialLoadFailed(error); });
    Listen(e.onAdShowSucceeded, Relay("Ads - IronSource interstitial shown", OnInterstitialShowSuccess));
    Listen(e.onAdShowFailed, [this](const sdk::MediationError& error) { InterstitialShowFailed(error); });
    Listen(e.onAdClicked, Relay("Ads - IronSource interstitial clicked", OnInterstitialClicked));
    Listen(e.onAdOpened, [] { Log("Ads - IronSource interstitial opened"); });
    Listen(e.onAdClosed, [this] { InterstitialClosed(); });
    Listen(e.onAdRewarded, Relay("Ads - IronSource interstitial rewarded", OnInterstitialRewareded));
}

void AdsIronSource::SubscribeBannerEvents() {
    auto& m = MediationSdk::module();
    sdkLifetime_ = m.lifetime();
    auto& e = m.bannerEvents();
    Listen(e.onAdLoaded, Relay("Ads - IronSource banner loaded", OnBannerAdLoaded));
    Listen(e.onAdLoadFailed, [this](const sdk::MediationError&) {
        Log("Ads - IronSource banner loaded fail");
        OnBannerAdLoadFailed.raise();
    });
    Listen(e.onAdClicked, Relay("Ads - IronSource banner click", OnBannerAdClicked));
    Listen(e.onAdLeftApplication, Relay("Ads - IronSource banner left", OnBannerAdLeftApplication));
    Listen(e.onAdScreenDismissed, Relay("Ads - IronSource banner dissmiss", OnBannerAdScreenDismissed));
    Listen(e.onAdScreenPresented, Relay("Ads - IronSource banner present", OnBannerAdScreenPresented));
}

void AdsIronSource::SubscribeRewardVideoEvents() {
    auto& m = MediationSdk::module();
    sdkLifetime_ = m.lifetime();
    auto& e = m.rewardedVideoEvents();
    Listen(e.onAdOpened, Relay("Ads - IronSource rewarded video opened", OnRewardVideoOpened));
    Listen(e.onAdClosed, Relay("Ads - IronSource rewarded video closed", OnRewardVideoClosed));
    // Raised for both changes, to available and to unavailable. The signal carries no value, so a
    // listener has to ask IsRewardVideoAvailable.
    Listen(e.onAvailabilityChanged, [this](bool available) {
        Log("Ads - IronSource rewarded video ready = " + engine::toText(available));
        OnRewardedVideoAvailabilityChanged.raise();
    });
    Listen(e.onAdStarted, Relay("Ads - IronSource rewarded video started", OnRewardedVideoAdStarted));
    Listen(e.onAdEnded, Relay("Ads - IronSource rewarded video ended", OnRewardedVideoAdEnded));
    // The placement's amount and name go to the log only; listeners are told that a reward was
    // earned, not how much.
    Listen(e.onAdRewarded, [this](const sdk::MediationPlacement& placement) {
        Log(engine::concat("Ads - IronSource rewarded video rewarded: amount = ", placement.rewardAmount,
                           " name = ", placement.rewardName));
        OnRewardedVideoAdRewarded.raise();
    });
    Listen(e.onAdShowFailed, [this](const sdk::MediationError& error) {
        Log("Ads - IronSource rewarded video failed, code :  " + ErrorText(error));
        OnRewardedVideoAdShowFailed.raise();
    });
    Listen(e.onAdClicked, [this](const sdk::MediationPlacement&) {
        Log("Ads - IronSource rewarded video clicked");
        OnRewardedVideoAdClicked.raise();
    });
}

void AdsIronSource::OnApplicationPaused(bool isPaused) {
    try {
        MediationSdk::onApplicationPause(isPaused);
    } catch (const std::exception&) {
        // The SDK's pause bookkeeping is its own; the game goes on either way.
    }
}

// Shows at once when the SDK holds a loaded ad, otherwise loads one with the wish to show it on
// arrival. A readiness check that throws counts as not ready and so leads to a load.
void AdsIronSource::ShowInterstitial() {
    if (showingInterstitial || requestingInterstitial) return;  // a load is under way
    bool ready = false;
    try {
        ready = MediationSdk::isInterstitialReady();
    } catch (const std::exception&) {
        ready = false;
    }
    if (ready) {
        showingInterstitial = false;
        ShowReadyInterstitial();
    } else {
        RequestInterstial(true);
    }
}

// The wish to show is cleared before the SDK call, so neither a throw nor a handler that asks for
// another ad finds it still set.
void AdsIronSource::ShowReadyInterstitial() {
    showingInterstitial = false;
    try {
        MediationSdk::showInterstitial();
    } catch (const std::exception&) {
        OnInterstitialRequestFailed.raise();
        return;
    }
    OnInterstitialClicked.raise();
}

// Starts a fresh request with the full number of attempts. The flags are set before the load call,
// so a notification that arrives during that call already finds them right.
void AdsIronSource::RequestInterstial(bool thenShow) {
    nInterstitialAttempts = 0;
    showingInterstitial = thenShow;
    requestingInterstitial = true;
    try {
        MediationSdk::loadInterstitial();
    } catch (const std::exception&) {
        // No load is under way, so none may block the next request; a request to show hears of
        // the failure, a preload stays silent.
        showingInterstitial = false;
        requestingInterstitial = false;
        if (thenShow) OnInterstitialRequestFailed.raise();
    }
}

// The load is marked finished before anything is shown or raised, so a handler that calls
// ShowInterstitial is not turned away by the guard there. A preload has showingInterstitial false
// and just stays ready.
void AdsIronSource::InterstitialReady() {
    Log("Ads - IronSource interstitial ready");
    requestingInterstitial = false;
    if (showingInterstitial) ShowReadyInterstitial();
    OnInterstitialRequestSuccess.raise();
}

// Counts failures since the last RequestInterstial. With a limit of 3, failures one and two each
// start another load with the flags kept, so a wish to show survives the retries; the third clears
// both flags and stops. The failure event is raised for each failed load, not only the last.
void AdsIronSource::InterstitialLoadFailed(const sdk::MediationError& error) {
    Log("Ads - IronSource interstitial not loaded, code: " + ErrorText(error));
    ++nInterstitialAttempts;
    if (nInterstitialAttempts >= MAX_INTERSTITIAL_ATTEMPTS) {
        showingInterstitial = false;
        requestingInterstitial = false;
    } else {
        try {
            MediationSdk::loadInterstitial();
        } catch (const std::exception&) {
            showingInterstitial = false;
            requestingInterstitial = false;
        }
    }
    OnInterstitialRequestFailed.raise();
}

// Listeners hear of the failure first; then a silent preload replaces the ad that could not be
// shown.
void AdsIronSource::InterstitialShowFailed(const sdk::MediationError& error) {
    Log("Ads - IronSource interstitial not shown, code :  " + ErrorText(error));
    OnInterstitialRequestFailed.raise();
    RequestInterstial(false);
}

// Preloads the next ad, so a later ShowInterstitial can find one ready instead of waiting for a
// load.
void AdsIronSource::InterstitialClosed() {
    Log("Ads - IronSource interstitial closed");
    OnInterstitialClosed.raise();
    RequestInterstial(false);
}

// An unavailable video, a failed check and a failed show call all end in the one failure event
// below. After a successful call nothing is raised here; the outcome arrives through the
// subscribed rewarded video events.
void AdsIronSource::ShowRewardVideo() {
    bool available = false;
    try {
        available = MediationSdk::isRewardedVideoAvailable();
        if (available) MediationSdk::showRewardedVideo();
    } catch (const std::exception&) {
        available = false;
    }
    if (!available) OnRewardedVideoAdShowFailed.raise();
}

void AdsIronSource::ShowbannerAds(const AdsBannerSize& size, AdsBannerPosition position) {
    LoadBanner(size, position, {});
}

void AdsIronSource::ShowBannerAdsPlacement(const AdsBannerSize& size, AdsBannerPosition position,
                                           const std::string& placementName) {
    LoadBanner(size, position, placementName);
}

// Shared by both banner calls. A load that throws raises the same event as one the SDK reports as
// failed later, so listeners need only one handler.
void AdsIronSource::LoadBanner(const AdsBannerSize& size, AdsBannerPosition position, const std::string& placementName) {
    Log("[AdsIronSource] show banner");
    try {
        MediationSdk::loadBanner(size.Width(), size.Height(), DockOf(position), placementName);
    } catch (const std::exception&) {
        OnBannerAdLoadFailed.raise();
    }
}

void AdsIronSource::HideBannerAds() {
    try {
        MediationSdk::hideBanner();
    } catch (const std::exception&) {
        // Nothing is on screen to hide.
    }
}

void AdsIronSource::DestroyBannerAds() {
    try {
        MediationSdk::destroyBanner();
    } catch (const std::exception&) {
        // Nothing is there to destroy.
    }
}

// True once the banner unit has been started with the provider; it does not say that a banner has
// loaded.
bool AdsIronSource::IsBannerReady() const {
    return initialized && isIniBannerAds;
}

// Asks the SDK each time, unlike IsRewardVideoReady, which only reports that the provider started.
bool AdsIronSource::IsRewardVideoAvailable() const {
    try {
        return MediationSdk::isRewardedVideoAvailable();
    } catch (const std::exception&) {
        return false;
    }
}
