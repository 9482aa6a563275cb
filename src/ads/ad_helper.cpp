/*
 * Serves rewarded videos, interstitials and banners through a list of ad providers, and reports
 * the steps to analytics. Initialize creates the providers, subscribes to their signals and starts
 * them; once all of them have announced themselves, those that are ready enter the interstitial
 * and rewarded lists, which the requests work from. A Show call stores the caller's callbacks,
 * asks the first provider in the list and starts a time-out; the provider's signals then move on
 * to the next provider or settle the request. A rewarded request that finds no video passes its
 * callbacks to an interstitial request. Provider signals can arrive within the very call that
 * asks, so flags, indexes and callbacks are set before a provider is called and taken out before a
 * callback runs.
 */
#include "ads/ad_helper.h"

#include "ads/ads_banner_size.h"
#include "ads/ads_iron_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "services/analytic_service.h"
#include "services/registered_instance.h"
#include "services/user_properties_tracker.h"
#include "utils/development.h"

#include <exception>
#include <utility>

namespace Vekora::Utils {
namespace {

void Log(const std::string& text) {
    Development::Log(text);
}

// Calls the counter `add` of the shared tracker, when there is one.
void Bump(void (UserPropertiesTracker::*add)()) {
    if (UserPropertiesTracker* tracker = UserPropertiesTracker::Instance()) (tracker->*add)();
}

// Runs a callback that was taken out of its field first, so that a callback starting a new
// request keeps that request's callbacks.
void Run(AdHelper::Callback callback) {
    // Callers may pass no callback at all, so an empty one is skipped; calling an empty
    // std::function would throw.
    if (callback) callback();
}

// Built on first use and kept until the program ends, so the reference stays valid for a provider
// that reads it during the banner call.
const AdsBannerSize& RequestedBannerSize() {
    static const AdsBannerSize size(350, 100);
    return size;
}

}  // namespace

// Installs the default factory. The field is public, so another factory can replace it before
// Initialize runs; a null result means the name has no provider, and Initialize skips it.
AdHelper::AdHelper() {
    createProvider = [](const std::string& name) -> std::unique_ptr<AdsProvider> {
        if (name == AdsIronSource::NAME) return std::make_unique<AdsIronSource>();
        return nullptr;
    };
    allParamsDics.reserve(3);
}

AdHelper::~AdHelper() = default;

// Callers must be ready for null, which is what they get before awake has registered a helper and
// after the registered one is destroyed.
AdHelper* AdHelper::Instance() {
    if (!instance) {
        engine::Log::error("Adhelper instance is null, is this an error?");
        return nullptr;
    }
    return instance.get();
}

void AdHelper::awake() {
    services::registerOrRemove(instance, *this);
}

void AdHelper::onDestroy() {
    // Only the registered helper clears the registration; the destruction of a second one must
    // leave the one in use reachable.
    if (instance.get() == this) instance = {};
}

void AdHelper::onApplicationPause(bool paused) {
    // Goes to each created provider, including those that did not enter a list. The guard is
    // inside the loop so that one provider's exception does not keep the pause from the rest.
    for (AdsProvider* provider : providerOrder_) {
        Guard(*provider, "OnApplicationPaused", [&] { provider->OnApplicationPaused(paused); });
    }
}

// ---- Start-up and provider lists ----

void AdHelper::Initialize(const std::string& keyIronsource, UserPropertiesTracker* /*userPropertiesTracker*/) {
    if (initialized) return;
    initialized = true;
    if (!adsProvidersMap.empty()) return;
    // All providers are created before the first is started. OnAdsProviderInitialized compares its
    // count with the size of the map, so with two names a provider that announced itself at once
    // would meet a map of one and build the lists without the second.
    for (const std::string& name : adsProviders) {
        if (adsProvidersMap.count(name) || !createProvider) continue;
        std::unique_ptr<AdsProvider> provider = createProvider(name);
        if (!provider) continue;
        // The raw pointer is taken before the move empties the unique_ptr. The map owns the
        // provider and nothing removes entries from it, so the pointers in this and the other
        // lists stay valid as long as the helper does.
        providerOrder_.push_back(provider.get());
        adsProvidersMap.emplace(name, std::move(provider));
    }
    nInitializedAdsProviders = 0;
    for (AdsProvider* provider : providerOrder_) {
        // Subscribing comes before the start, or an announcement made during Initialize would go
        // unheard and the lists would stay empty.
        Subscribe(*provider);
        startRoutine(provider->Initialize(keyIronsource, nullptr));
    }
}

void AdHelper::Subscribe(AdsProvider& p) {
    // Ties a signal to a member function without parameters. The lambda captures this, which holds
    // because the signals belong to providers that the helper itself owns.
    auto on = [this](AdsProvider::Signal& signal, void (AdHelper::*handler)()) {
        signal.subscribe([this, handler] { (this->*handler)(); });
    };
    on(p.OnInitialized, &AdHelper::OnAdsProviderInitialized);
    on(p.OnInterstitialRequest, &AdHelper::OnInterstitialRequest);
    on(p.OnInterstitialRequestFailed, &AdHelper::OnInterstitialFailed);
    on(p.OnInterstitialRequestSuccess, &AdHelper::OnInterstitialRequestSuccess);
    on(p.OnInterstitialShowSuccess, &AdHelper::OnInterstitialShowSuccess);
    on(p.OnInterstitialShowFailed, &AdHelper::OnInterstitialShowFailed);
    on(p.OnInterstitialClosed, &AdHelper::OnInterstitialClosed);
    on(p.OnInterstitialRewareded, &AdHelper::OnInterstitialRewareded);
    p.OnInterstitialClicked.subscribe([] { Log("Ads - OnInterstitialClicked"); });
    on(p.OnRewardVideoOpened, &AdHelper::OnRewardVideoOpened);
    on(p.OnRewardVideoClosed, &AdHelper::OnRewardVideoClosed);
    p.OnRewardedVideoAvailabilityChanged.subscribe([] { Log("Ads - OnRewardedVideoAvailabilityChanged"); });
    on(p.OnRewardedVideoAdStarted, &AdHelper::OnRewardedVideoAdStarted);
    on(p.OnRewardedVideoAdEnded, &AdHelper::OnRewardedVideoAdEnded);
    on(p.OnRewardedVideoAdRewarded, &AdHelper::OnRewardVideoWatched);
    on(p.OnRewardedVideoAdShowFailed, &AdHelper::OnRewardedVideoAdShowFailed);
    on(p.OnRewardedVideoAdClicked, &AdHelper::OnRewardVideoClicked);
    on(p.OnBannerWatched, &AdHelper::OnBannerWatched);
    on(p.OnBannerAdLoaded, &AdHelper::OnBannerAdLoaded);
    on(p.OnBannerAdClicked, &AdHelper::OnBannerAdClicked);
    on(p.OnBannerAdLoadFailed, &AdHelper::OnBannerAdLoadFailed);
    // OnBannerOpen, OnBannerAdLeftApplication, OnBannerAdScreenDismissed and
    // OnBannerAdScreenPresented need nothing from the orchestrator.
}

// With "IronSource" as the only created provider the map has one entry: the first announcement
// raises the count from 0 to 1 and builds the lists. A repeated one raises it to 2, no longer
// equal, so the lists are not filled a second time.
void AdHelper::OnAdsProviderInitialized() {
    ++nInitializedAdsProviders;
    // The lists are built once, when the last provider has announced itself.
    if (nInitializedAdsProviders != static_cast<std::int32_t>(adsProvidersMap.size())) return;
    // Walks the configured names and not the map, because the map is sorted by name while the
    // order of the lists is the order of preference.
    for (const std::string& name : adsProviders) {
        auto it = adsProvidersMap.find(name);
        if (it == adsProvidersMap.end()) {
            Log("Ads - Ads provider " + name + " won't be used");
            continue;
        }
        AdsProvider& provider = *it->second;
        // The answer at this moment decides membership, since nothing adds a provider to the lists
        // later. A provider that throws counts as not ready. The two questions are separate, so a
        // provider may serve one kind of ad and not the other.
        if (AskGuarded(provider, "IsInterstitialReady", [&] { return provider.IsInterstitialReady(); })) {
            interstitialProviders.push_back(&provider);
        }
        if (AskGuarded(provider, "IsRewardVideoReady", [&] { return provider.IsRewardVideoReady(); })) {
            rewardVideoProviders.push_back(&provider);
        }
    }
}

// ---- Rewarded videos ----

void AdHelper::ShowRewardVideo(RewardType type, Callback onWatched, Callback onFailed) {
    // The click type and the enter event are recorded even for a call that is then turned away
    // because a video is already being opened.
    clickShowAdsType = ClickShowAdsType::RewardVideoAds;
    EventVideoAds_Enter();
    if (openingRewardVideo) return;  // the request in progress keeps its callbacks
    onRewardVideoFailed = std::move(onFailed);
    onRewardVideoWatched = std::move(onWatched);
    typeReward = type;
    // An earlier request may still be in its loading wait, during which openingRewardVideo is
    // false and new requests are accepted. Its wait has to end here, or it would try again with
    // the callbacks of this request.
    stopRoutine(loadingRewardAdsRoutine_);
    rewardRetried_ = false;
    if (rewardVideoProviders.empty()) {
        Log("Ads - There is no rewarded video provider");
        FailRewardRequest();
        return;
    }
    // Set before the provider is asked: a failure reported within the call is dropped by
    // OnRewardedVideoAdShowFailed when no video is being opened, and the caller would then wait in
    // vain for the fallback.
    openingRewardVideo = true;
    ShowVideoRewardAdsProgress();
    RestartRewardTimeOut();
}

void AdHelper::ShowVideoRewardAdsProgress() {
    EventVideoAds_Click(typeReward);
    Log("Ads - Opening rewarded video from " + NameAt(rewardVideoProviders, 0));
    // Back to the front of the list before asking, because the failure handler counts on from this
    // index.
    iRewardVideoProvider = 0;
    if (rewardVideoProviders.empty()) return;
    AdsProvider& first = *rewardVideoProviders.front();
    Guard(first, "ShowRewardVideo", [&] { first.ShowRewardVideo(); });
}

// The number identifies the newest time-out. If one was started as 4 and a newer one as 5, the
// older finds 5 when it wakes and leaves the request alone.
void AdHelper::RestartRewardTimeOut() {
    ++indexTimeout;
    stopRoutine(TimeOutRewardAdsRoutine);
    TimeOutRewardAdsRoutine = startRoutine(TimeOutVideoReward(indexTimeout));
}

// The 3 seconds cover the whole chain of providers, since moving on to the next one does not
// restart the wait. An opened, ended, rewarded or closed video stops it earlier.
engine::Routine AdHelper::TimeOutVideoReward(std::int32_t countIndex) {
    indexTimeout = countIndex;
    co_await engine::WaitForSeconds{kRewardTimeOutSeconds};
    if (indexTimeout != countIndex) co_return;  // a newer request owns the time-out
    Log(engine::concat("Ads - Loading rewarded video time out ", openingRewardVideo, " isOpen ", openingRewardVideo,
                       " callback ", onRewardVideoFailed ? "set" : ""));
    EventFullAds_Request_Fail("Time out");
    if (!openingRewardVideo) co_return;
    // With neither callback set nobody is waiting for an outcome, so no replacing interstitial is
    // shown.
    if (onRewardVideoFailed || onRewardVideoWatched) {
        EventVideoAds_Fail_Load();
        HandRewardRequestToInterstitial();
    }
    openingRewardVideo = false;
}

// The success callback moves along with the failure callback, so closing the replacing
// interstitial grants the reward. The rewarded fields are emptied first, and a late signal from
// the video finds nothing left to run. The click type lets analytics tell this interstitial from
// one asked for directly.
void AdHelper::HandRewardRequestToInterstitial() {
    Callback watched = std::exchange(onRewardVideoWatched, nullptr);
    Callback failed = std::exchange(onRewardVideoFailed, nullptr);
    ShowInterstitial(std::move(watched), std::move(failed), ClickShowAdsType::NoRewardCallIntertitial);
}

// The success callback is dropped before the failure one runs. The other way round, a failure
// callback that starts a new request would lose that request's success callback.
void AdHelper::FailRewardRequest() {
    onRewardVideoWatched = nullptr;
    Run(std::exchange(onRewardVideoFailed, nullptr));
}

// Decides what follows when every rewarded provider has failed: a ready interstitial replaces the
// video, otherwise one more try follows after a wait. For example, a first failure with no
// interstitial ready waits 10 seconds and asks again; if that fails too, rewardRetried_ is set and
// the caller gets the failure callback, so the loop ends after one round.
void AdHelper::CheckShowIntertitial() {
    for (AdsProvider* provider : interstitialProviders) {
        if (AskGuarded(*provider, "IsInterstitialReady", [&] { return provider->IsInterstitialReady(); })) {
            // One replacing interstitial, whatever the number of ready providers.
            HandRewardRequestToInterstitial();
            return;
        }
    }
    if (interstitialProviders.empty() || rewardRetried_) {
        FailRewardRequest();
        return;
    }
    stopRoutine(loadingRewardAdsRoutine_);
    loadingRewardAdsRoutine_ = startRoutine(TimeLoadingRewardAds());
}

engine::Routine AdHelper::TimeLoadingRewardAds() {
    co_await engine::WaitForSeconds{kRewardLoadingWaitSeconds};
    Log("Ads - Loading rewarded video time out 20 ");
    // A video being opened, or both callbacks gone, means there is no waiting request left for
    // this try to serve.
    if (openingRewardVideo || (!onRewardVideoWatched && !onRewardVideoFailed)) co_return;
    // One more try; its outcome, either way, is the request's.
    rewardRetried_ = true;
    openingRewardVideo = true;
    ShowVideoRewardAdsProgress();
}

// From here the player decides how long it takes. A time-out left running would put an
// interstitial in place of a video that is already open.
void AdHelper::OnRewardVideoOpened() {
    Log("Ads - OnRewardVideoOpened");
    openingRewardVideo = true;
    stopRoutine(TimeOutRewardAdsRoutine);
    EventVideoAds_Show(typeReward, clickShowAdsType);
}

void AdHelper::OnRewardedVideoAdStarted() {
    Log("Ads - OnRewardedVideoAdStarted");
    EventVideoAds_Show(typeReward, clickShowAdsType);
}

// The end of playback does not settle the request; the callbacks wait for the rewarded or the
// closed signal.
void AdHelper::OnRewardedVideoAdEnded() {
    Log("Ads - OnRewardedVideoAdEnded");
    stopRoutine(TimeOutRewardAdsRoutine);
    EventVideoAds_End();
}

void AdHelper::OnRewardVideoWatched() {
    Log("Ads - on reward video watched " + NameAt(rewardVideoProviders, iRewardVideoProvider));
    stopRoutine(TimeOutRewardAdsRoutine);
    // A request that is already settled, by a close or an earlier rewarded signal, is not rewarded
    // again.
    if (!openingRewardVideo) return;
    openingRewardVideo = false;
    skipNextInterstitial = true;
    // Copied because the callback may start a new request that overwrites both fields, while the
    // finish event sent afterwards has to describe this video.
    const RewardType reward = typeReward;
    const ClickShowAdsType click = clickShowAdsType;
    onRewardVideoFailed = nullptr;
    Run(std::exchange(onRewardVideoWatched, nullptr));
    EventVideoAds_Finish(reward, click);
}

// Both orders of the two signals grant one request once. Rewarded first: the callback has been
// taken, so the close finds it empty. Closed first: it runs here, and the cleared flag makes
// OnRewardVideoWatched return, in which case no finish event is sent.
void AdHelper::OnRewardVideoClosed() {
    Log("Ads - OnRewardVideoClosed");
    stopRoutine(TimeOutRewardAdsRoutine);
    // A close before the rewarded event grants the reward; one after it grants nothing more.
    openingRewardVideo = false;
    Callback watched = std::exchange(onRewardVideoWatched, nullptr);
    if (watched) onRewardVideoFailed = nullptr;
    Run(std::move(watched));
}

void AdHelper::OnRewardedVideoAdShowFailed() {
    Log("Ads - Cannot open rewarded video from " + NameAt(rewardVideoProviders, iRewardVideoProvider));
    // With two providers, the first failure moves the index from 0 to 1 and asks the second; the
    // next moves it to 2, the size of the list, and the fallback below takes over.
    ++iRewardVideoProvider;
    if (iRewardVideoProvider < static_cast<std::int32_t>(rewardVideoProviders.size())) {
        AdsProvider& next = *rewardVideoProviders[static_cast<std::size_t>(iRewardVideoProvider)];
        Log("Ads - Try to open rewarded video from " + next.Name());
        Guard(next, "ShowRewardVideo", [&] { next.ShowRewardVideo(); });
        return;
    }
    // The request may have been settled in the meantime, for instance by the time-out; a second
    // fallback must not follow.
    if (!openingRewardVideo) return;
    EventVideoAds_Fail_Load();
    // Cleared before the fallback, since that may run the failure callback, and a new rewarded
    // request made there would be turned away while the flag is set.
    openingRewardVideo = false;
    CheckShowIntertitial();
}

void AdHelper::OnRewardVideoClicked() {
    Log("Ads - OnRewardVideoClicked");
    EventVideoAds_Click(typeReward);
}

// ---- Interstitials ----

void AdHelper::ShowInterstitial(Callback successCallback, Callback failCallback, ClickShowAdsType type) {
    Log("Ads - Trigger interstitial");
    EventFullAds_Enter();
    clickShowAdsType = type;
    onIntertitialFailed = std::move(failCallback);
    onIntertitialWatched = std::move(successCallback);
    indexIntertitialAdsRetry = 0;
    // Opened, and the time-out started, before a provider is asked. An answer within the call then
    // finds an open request to finish and a running time-out to stop.
    interstitialRequestOpen_ = true;
    StopInterstitialTimeOut();
    TimeOutIntertitialRoutine = startRoutine(TimeOutIntertitial());
    if (interstitialProviders.empty()) {
        // The time-out asks again once the providers are there, and gives up in time.
        Log("Ads - There is no interstitial provider");
        return;
    }
    // These events are sent only when there is a provider to ask at the time of the call; a
    // request that begins with an empty list has just its enter event.
    EventFullAds_Click();
    EventFullAds_Request();
    AskFirstInterstitialProvider();
    EventFullAds_User_All_Show();
}

void AdHelper::AskFirstInterstitialProvider() {
    iInterstitalProvider = 0;
    if (interstitialProviders.empty()) return;
    AdsProvider& first = *interstitialProviders.front();
    Guard(first, "ShowInterstitial", [&] { first.ShowInterstitial(); });
}

// Wakes every 3 seconds and starts again from the first provider. With NumberRetryIntertitial at
// 3, the wakes at 3, 6 and 9 seconds ask and go on waiting; the one at 12 seconds asks a last time
// and, if the request is still open after that call, reports the failure.
engine::Routine AdHelper::TimeOutIntertitial() {
    for (;;) {
        co_await engine::WaitForSeconds{kInterstitialRetrySeconds};
        ++indexIntertitialAdsRetry;
        AskFirstInterstitialProvider();
        if (!interstitialRequestOpen_) co_return;  // the provider answered within the call
        if (indexIntertitialAdsRetry <= NumberRetryIntertitial) continue;
        EventFullAds_Fail_Load();
        IsOpeningIntertitial = false;
        indexIntertitialAdsRetry = 0;
        FinishInterstitialRequest(false);
        co_return;
    }
}

void AdHelper::StopInterstitialTimeOut() {
    stopRoutine(TimeOutIntertitialRoutine);
    TimeOutIntertitialRoutine = {};
}

// The one place where an interstitial request ends. The open flag is cleared first, so later
// signals for the same request return at the check, and both callbacks leave their fields before
// one runs, so a callback can start the next request.
void AdHelper::FinishInterstitialRequest(bool watched) {
    if (!interstitialRequestOpen_) return;
    interstitialRequestOpen_ = false;
    StopInterstitialTimeOut();
    indexIntertitialAdsRetry = 0;
    Callback success = std::exchange(onIntertitialWatched, nullptr);
    Callback failure = std::exchange(onIntertitialFailed, nullptr);
    Run(watched ? std::move(success) : std::move(failure));
}

void AdHelper::OnInterstitialRequest() {
    Log("Ads - OnInterstitialRequest");
    EventFullAds_Request_Fail("Request fail");
}

void AdHelper::OnInterstitialFailed() {
    Log("Ads - Cannot open interstitial from ");
    // Steps through the list as the rewarded chain does. The retry time-out keeps running
    // meanwhile and sets the index back to 0 when it asks again.
    ++iInterstitalProvider;
    IsOpeningIntertitial = false;
    indexTimeout = 0;
    stopRoutine(TimeOutRewardAdsRoutine);
    if (iInterstitalProvider < static_cast<std::int32_t>(interstitialProviders.size())) {
        AdsProvider& next = *interstitialProviders[static_cast<std::size_t>(iInterstitalProvider)];
        Log("Ads - Try to open interstitial from " + next.Name());
        Guard(next, "ShowInterstitial", [&] { next.ShowInterstitial(); });
        return;
    }
    Log("Ads - Opening interstitial completely failed");
    if (!interstitialRequestOpen_) return;
    if (onIntertitialFailed) EventFullAds_Fail_Load();
    FinishInterstitialRequest(false);
}

void AdHelper::OnInterstitialRequestSuccess() {
    Log("Ads - OnInterstitialRequestSuccess");
    EventFullAds_Request_Finish();
}

// The request stays open until the close, which runs the success callback. Only the time-out ends
// here; it would otherwise ask for another interstitial after at most 3 seconds, on top of the one
// being shown.
void AdHelper::OnInterstitialShowSuccess() {
    Log("Ads - OnInterstitialShowSuccess");
    StopInterstitialTimeOut();
    IsOpeningIntertitial = false;
    EventFullAds_Show(clickShowAdsType);
}

// Unlike a failed request, a failed show does not go on to the next provider: the caller gets the
// failure at once.
void AdHelper::OnInterstitialShowFailed() {
    Log("Ads - OnInterstitialShowFailed");
    StopInterstitialTimeOut();
    IsOpeningIntertitial = false;
    EventFullAds_Fail_Load();
    FinishInterstitialRequest(false);
}

void AdHelper::OnInterstitialClosed() {
    Log("Ads - OnInterstitialClosed");
    StopInterstitialTimeOut();
    interstitialShownTime = static_cast<float>(gameObject().engine().clock().realtimeSinceStartup());
    // After a chain in which all providers failed, the index is one past the end, and with an
    // empty list 0 is already outside; no finish event is sent then.
    if (iInterstitalProvider >= 0 && iInterstitalProvider < static_cast<std::int32_t>(interstitialProviders.size())) {
        EventFullAds_Finish(clickShowAdsType);
    }
    // A close counts as watched, however long the interstitial was on screen.
    FinishInterstitialRequest(true);
}

void AdHelper::OnInterstitialRewareded() {
    Log("Ads - OnInterstitialRewareded");
    IsOpeningIntertitial = false;
}

// Opens no request, so there are no callbacks, no time-out and no retries. If no other request is
// open, the signals that follow only log and send events.
void AdHelper::TestInterstitial() {
    if (interstitialProviders.empty()) {
        Log("Ads - There is no interstitial provider");
        return;
    }
    AdsProvider& first = *interstitialProviders.front();
    Guard(first, "ShowInterstitial", [&] { first.ShowInterstitial(); });
}

// ---- Banners ----

void AdHelper::ShowBannerAds(RewardType type, AdsBannerPosition position, Callback onWatched, Callback onFailed) {
    // The empty placement makes the shared method use the provider call that takes no placement.
    ShowBannerAdsPlacement(type, position, {}, std::move(onWatched), std::move(onFailed));
}

void AdHelper::ShowBannerAdsPlacement(RewardType /*type*/, AdsBannerPosition position, const std::string& placement,
                                      Callback onWatched, Callback onFailed) {
    onBannerWatched = std::move(onWatched);
    onBannerFailed = std::move(onFailed);
    iRewardVideoProvider = 0;
    // Banners have no list of their own; the first rewarded provider serves them. Without one the
    // failure callback runs before this method returns.
    if (rewardVideoProviders.empty()) {
        Log("Ads - There is no banner provider");
        if (onBannerFailed) onBannerFailed();
        return;
    }
    AdsProvider& first = *rewardVideoProviders.front();
    Guard(first, "ShowbannerAds", [&] {
        if (placement.empty()) {
            first.ShowbannerAds(RequestedBannerSize(), position);
        } else {
            first.ShowBannerAdsPlacement(RequestedBannerSize(), position, placement);
        }
    });
}

// Asks the same provider that the show methods use, so the banner is hidden where it was shown.
void AdHelper::HideBannerAds() {
    if (rewardVideoProviders.empty()) return;
    AdsProvider& first = *rewardVideoProviders.front();
    Guard(first, "HideBannerAds", [&] { first.HideBannerAds(); });
}

void AdHelper::OnBannerAdLoaded() {
    EventBannerAds_Show();
}

void AdHelper::OnBannerAdClicked() {
    Log("Ads - OnBannerAdClicked");
    EventBannerAds_Click();
}

void AdHelper::OnBannerWatched() {
    if (onBannerWatched) onBannerWatched();
}

void AdHelper::OnBannerAdLoadFailed() {
    if (onBannerFailed) onBannerFailed();
}

// ---- Queries ----

bool AdHelper::RewardVideoAvailable() const {
    // Asks the providers afresh on each call, unlike the lists, which keep the answers given at
    // start-up. A provider that throws counts as unavailable and the next is asked.
    for (AdsProvider* provider : rewardVideoProviders) {
        if (AskGuarded(*provider, "IsRewardVideoAvailable", [&] { return provider->IsRewardVideoAvailable(); })) {
            return true;
        }
    }
    return false;
}

// The helper keeps ownership: callers must not delete the provider or use it after the helper is
// gone. Null means that no provider was created under the name.
AdsProvider* AdHelper::GetAdsProvider(const std::string& name) const {
    auto it = adsProvidersMap.find(name);
    return it == adsProvidersMap.end() ? nullptr : it->second.get();
}

bool AdHelper::IsAdsProviderInitialized(const std::string& adsProviderName) const {
    const AdsProvider* provider = GetAdsProvider(adsProviderName);
    // The answer is whether the provider has an interstitial ready now. One that has started but
    // has none to show gives false, as does an unknown name.
    return provider && AskGuarded(*provider, "IsInterstitialReady", [&] { return provider->IsInterstitialReady(); });
}

// ---- Analytics ----

void AdHelper::Send(const std::string& name, const engine::ParameterMap* parameters) {
    AnalyticService::Instance().LogEvent(name, parameters, ANALYTIC_MODULE::ALL_EXCLUDE_APPSFLYER);
}

void AdHelper::SendClickType(const std::string& name, ClickShowAdsType type) {
    // The map is local, so the pointer given to Send is valid only until that call returns.
    const engine::ParameterMap parameters{{"ClickType", ConvertTypeClick(type)}};
    Send(name, &parameters);
}

void AdHelper::EventFullAds_Enter() {
    Send("fullads_enter");
}

void AdHelper::EventFullAds_Click() {
    Send("fullads_click");
    Bump(&UserPropertiesTracker::AddInterstitialClickCount);
}

void AdHelper::EventFullAds_Request() {
    Send("fullads_request");
}

void AdHelper::EventFullAds_Request_Finish() {
    Send("fullads_request_finish");
}

void AdHelper::EventFullAds_Request_Fail(const std::string& error) {
    const engine::ParameterMap parameters{{"Error", error}};
    Send("fullads_request_fail", &parameters);
}

void AdHelper::EventFullAds_User_All_Show() {
    Send("fullads_user_all_show");
}

void AdHelper::EventFullAds_Show(ClickShowAdsType type) {
    SendClickType("fullads_show", type);
    Bump(&UserPropertiesTracker::AddInterstitialShowCount);
}

void AdHelper::EventFullAds_Finish(ClickShowAdsType type) {
    SendClickType("fullads_finish", type);
    Bump(&UserPropertiesTracker::AddInterstitialFinishCount);
}

void AdHelper::EventFullAds_Fail_Load() {
    Send("fullads_fail_load");
}

void AdHelper::EventVideoAds_Enter() {
    Send("videoads_enter");
}

void AdHelper::EventVideoAds_Click(RewardType type) {
    const engine::ParameterMap parameters{{"reward", ConvertTypeReward(type)}};
    Send("videoads_click", &parameters);
    Bump(&UserPropertiesTracker::AddRewardVideoClickCount);
}

void AdHelper::SendWithOwnMap(const std::string& name, RewardType type, ClickShowAdsType clickType) {
    // The map is shared by the rewarded show and finish events, so it is emptied first to keep
    // values of the previous event out of this one.
    allParamsDics.clear();
    allParamsDics.set("reward", ConvertTypeReward(type));
    allParamsDics.set("ClickType", ConvertTypeClick(clickType));
    Send(name, &allParamsDics);
}

void AdHelper::EventVideoAds_Show(RewardType type, ClickShowAdsType clickType) {
    SendWithOwnMap("videoads_show", type, clickType);
    Bump(&UserPropertiesTracker::AddRewardVideoShowCount);
}

void AdHelper::EventVideoAds_End() {
    Send("videoads_end");
}

void AdHelper::EventVideoAds_Finish(RewardType type, ClickShowAdsType clickType) {
    SendWithOwnMap("videoads_finish", type, clickType);
    Bump(&UserPropertiesTracker::AddRewardVideoFinishCount);
}

void AdHelper::EventVideoAds_Fail_Load() {
    Send("videoads_fail_load");
}

void AdHelper::EventBannerAds_Show() {
    Send("bannerads_show");
    Bump(&UserPropertiesTracker::AddBannerAdsShowCount);
}

void AdHelper::EventBannerAds_Click() {
    Send("bannerads_click");
    Bump(&UserPropertiesTracker::AddBannerAdsClickCount);
}

// These strings are sent as analytics values and are independent of the enumerator names. There is
// no default case, so a compiler can warn about a new enumerator; a value outside the enumeration
// gives an empty string.
std::string AdHelper::ConvertTypeReward(RewardType rewardType) {
    switch (rewardType) {
        case RewardType::Ruby:
            return "Ruby";
        case RewardType::Energy:
            return "Energy";
        case RewardType::Continue:
            return "Continue";
        case RewardType::MultiplyRewards:
            return "MultiplyRewards";
        case RewardType::Custom:
            return "Custom";
    }
    return "";
}

std::string AdHelper::ConvertTypeClick(ClickShowAdsType clickShowAdsType) {
    switch (clickShowAdsType) {
        case ClickShowAdsType::IntertitialAds:
            return "Intertitial";
        case ClickShowAdsType::RewardVideoAds:
            return "RewardAds";
        case ClickShowAdsType::NoRewardCallIntertitial:
            return "NoRewardCallIntertitial";
    }
    return "";
}

// ---- Guards ----

void AdHelper::Guard(AdsProvider& provider, const char* operation, const std::function<void()>& call) const {
    // The guard also spans handlers that the provider triggers within the call. An exception from
    // a caller's callback run that way ends up here and is logged under the provider's name.
    try {
        call();
    } catch (const std::exception& e) {
        Log(engine::concat("Ads - ", provider.Name(), " ", operation, " failed: ", e.what()));
    }
}

bool AdHelper::AskGuarded(const AdsProvider& provider, const char* operation, const std::function<bool()>& ask) const {
    try {
        return ask();
    } catch (const std::exception& e) {
        Log(engine::concat("Ads - ", provider.Name(), " ", operation, " failed: ", e.what()));
        // False makes a provider that throws look like one with nothing to offer, so the callers
        // pass it over without handling of their own.
        return false;
    }
}

std::string AdHelper::NameAt(const std::vector<AdsProvider*>& list, std::int32_t index) {
    // The chain leaves its index one past the end when all providers have failed, and the lists
    // can be empty, so log lines get an empty name there instead of reading outside the list.
    if (index < 0 || index >= static_cast<std::int32_t>(list.size())) return "";
    return list[static_cast<std::size_t>(index)]->Name();
}

}  // namespace Vekora::Utils
