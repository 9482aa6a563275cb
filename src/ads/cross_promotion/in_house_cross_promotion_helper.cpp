#include "ads/cross_promotion/in_house_cross_promotion_helper.h"

#include "ads/cross_promotion/in_house_cross_promotion_android.h"
#include "ads/cross_promotion/in_house_event_callback.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

#include <algorithm>
#include <utility>

namespace Vekora::CrossPromotion {
namespace {

using engine::Log;
using Helper = InHouseCrossPromotionHelper;
using Provider = InHouseCrossPromotionProvider;

constexpr const char* kProviderName = "Crosspromotion";

const char* deviceTypeName(engine::DeviceType type) {
    switch (type) {
        case engine::DeviceType::Handheld:
            return "Handheld";
        case engine::DeviceType::Console:
            return "Console";
        case engine::DeviceType::Desktop:
            return "Desktop";
        case engine::DeviceType::Unknown:
            break;
    }
    return "Unknown";
}

// Each provider event with the helper handler subscribed to it.
struct Subscription {
    engine::Event<> Provider::*event;
    void (Helper::*handler)();
};

const Subscription kSubscriptions[] = {
    {&Provider::OnInitIntertitialAds, &Helper::OnInitIntertitialAds},
    {&Provider::OnInterstitialRequest, &Helper::OnInterstitialRequest},
    {&Provider::OnInterstitialRequestFailed, &Helper::OnInterstitialRequestFailed},
    {&Provider::OnInterstitialRequestSuccess, &Helper::OnInterstitialRequestSuccess},
    {&Provider::OnInterstitialShowSuccess, &Helper::OnInterstitialShowSuccess},
    {&Provider::OnInterstitialClosed, &Helper::OnInterstitialClosed},
    {&Provider::OnInterstitialEnd, &Helper::OnInterstitialEnd},
    {&Provider::OnInterstitialClicked, &Helper::OnInterstitialClicked},
    {&Provider::OnInitRewardAds, &Helper::OnInitRewardAds},
    {&Provider::OnRewardVideoRequest, &Helper::OnRewardVideoRequest},
    {&Provider::OnRewardVideoShowSuccess, &Helper::OnRewardVideoShowSuccess},
    {&Provider::OnRewardVideoClosed, &Helper::OnRewardVideoClosed},
    {&Provider::OnRewardedVideoAdsRequestSuccess, &Helper::OnRewardedVideoAdsRequestSuccess},
    {&Provider::OnRewardedVideoAdEnded, &Helper::OnRewardedVideoAdEnded},
    {&Provider::OnRewardedVideoAdRequestFailed, &Helper::OnRewardedVideoAdRequestFailed},
    {&Provider::OnRewardedVideoAdClicked, &Helper::OnRewardedVideoAdClicked},
};

}  // namespace

void Helper::start() {
    gameObject().dontDestroyOnLoad();
}

void Helper::onApplicationPause(bool paused) {
    for (auto& [name, provider] : adsProvidersMap) provider->OnApplicationPaused(paused);
}

bool Helper::onMessage(const std::string& method, const std::string& argument) {
    if (method != "LogEvent") return false;
    LogEvent(argument);
    return true;
}

void Helper::Initialize() {
    ActiveCPro();
    const engine::Ref<Helper> self(this);
    const bool asked = engine::Application::requestAdvertisingIdentifierAsync(
        [self](const std::string& id, bool, const std::string&) {
            if (Helper* h = self.get()) h->OnAdvertisingId(id);
        });
    if (!asked) Log::warning("[CrossPromotion: ] the advertising identifier cannot be asked for on this platform");
}

void Helper::ActiveCPro() {
    if (initialized) return;
    initialized = true;
    if (!adsProvidersMap.empty()) return;
    if (std::find(adsProviders.begin(), adsProviders.end(), kProviderName) != adsProviders.end()) {
        adsProvidersMap[kProviderName] = std::make_shared<InHouseCrossPromotionAndroid>();
    }
    for (const std::string& name : adsProviders) {
        if (auto it = adsProvidersMap.find(name); it != adsProvidersMap.end()) interstitialProviders.push_back(it->second);
    }
}

void Helper::OnAdvertisingId(const std::string& id) {
    advertisingId = id;
    if (advertisingId.empty()) return;
    // The host name lookup may wait on a name service: it runs off the main thread.
    startRoutine(ActivateWhenAddressKnown(addressLookup()));
}

engine::Routine Helper::ActivateWhenAddressKnown(std::shared_ptr<IPManager::Lookup> lookup) {
    engine::WaitUntil answered([lookup] { return lookup->done(); });
    co_await answered;
    if (lookup->address().empty()) {
        Log::exception(lookup->error());
        co_return;
    }
    Activate(lookup->address());
}

PluginParameters Helper::BuildParameters(const std::string& localAddress) const {
    const engine::ApplicationFacts& f = engine::Application::facts();
    PluginParameters p;
    p.advertisingId = advertisingId;
    p.bundleIdentifier = f.identifier;
    p.version = f.version;
    p.productName = f.productName;
    p.secretKey = GetSecretKey();
    p.isShowLog = isShowLog;
    p.deviceModel = f.deviceModel;
    p.deviceName = f.deviceName;
    p.deviceType = deviceTypeName(f.deviceType);
    p.operatingSystem = f.operatingSystem;
    p.systemLanguage = f.systemLanguage;
    p.localAddress = localAddress;
    return p;
}

void Helper::Activate(const std::string& localAddress) {
    const PluginParameters parameters = BuildParameters(localAddress);
    Log::info("[CrossPromotion: ] params 2 " + parameters.loggedText());
    if (!interstitialProviders.empty()) interstitialProviders.front()->ActivatePlugin(parameters);
    for (auto& [name, provider] : adsProvidersMap) {
        SubscribeHandlers(*provider);
        startRoutine(provider->Initialize());
    }
}

void Helper::SubscribeHandlers(Provider& provider) {
    const engine::Ref<Helper> self(this);
    for (const Subscription& s : kSubscriptions) {
        (provider.*s.event).subscribe([self, handler = s.handler] {
            if (Helper* h = self.get()) (h->*handler)();
        });
    }
}

Provider* Helper::FirstProvider(const char* request) {
    if (!interstitialProviders.empty()) return interstitialProviders.front().get();
    Log::warning(engine::concat("[CrossPromotion: ] ", request, " before Initialize: there is no provider yet"));
    return nullptr;
}

void Helper::ShowIntertitialAds(Completion onComplete) {
    OnIntertitialClosedEvent = std::move(onComplete);
    if (Provider* p = FirstProvider("ShowIntertitialAds")) {
        p->ShowInterstitial();
    } else {
        ReportLater(InHouseEventCallback::fullads_error + ": no provider");
    }
}

void Helper::ShowRewardVideoAds(Completion onComplete) {
    OnRewardVideoClosedEvent = std::move(onComplete);
    if (Provider* p = FirstProvider("ShowRewardVideoAds")) {
        p->ShowRewardVideo();
    } else {
        ReportLater(InHouseEventCallback::videoads_error + ": no provider");
    }
}

void Helper::ShowRewardBannerAds(Completion onComplete) {
    OnBannerClosedEvent = std::move(onComplete);
    if (Provider* p = FirstProvider("ShowRewardBannerAds")) p->ShowBanner();
}

void Helper::ReportLater(const std::string& eventData) {
    if (!IsInstanceValid()) return;
    const engine::Ref<Helper> self(&Instance());
    engine::Engine::current().post([self, eventData] {
        if (Helper* h = self.get()) h->LogEvent(eventData);
    });
}

void Helper::Complete(Completion& slot, bool success) {
    if (!slot) return;
    // Cleared before the call, so a request made from inside the callback is kept.
    Completion callback = std::move(slot);
    slot = nullptr;
    callback(success);
}

void Helper::LogEvent(const std::string& eventData) {
    using C = InHouseEventCallback;
    // "Cpro_init_fail" changes nothing here: a plugin that failed to start answers each request
    // with its error code.
    if (eventData == C::videoads_init) OnRewardVideoInitEvent.raise();
    if (eventData == C::videoads_end) Complete(OnRewardVideoClosedEvent, true);
    if (eventData == C::videoads_close) Complete(OnRewardVideoClosedEvent, true);
    if (eventData.find(C::videoads_error) != std::string::npos && OnRewardVideoClosedEvent) {
        Log::error("ad request failed to load: " + eventData);
        Complete(OnRewardVideoClosedEvent, false);
    }
    if (eventData == C::fullads_init) OnIntertitialInitEvent.raise();
    if (eventData == C::fullads_end) Complete(OnIntertitialClosedEvent, true);
    if (eventData == C::fullads_close) Complete(OnIntertitialClosedEvent, true);
    if (eventData.find(C::fullads_error) != std::string::npos && OnIntertitialClosedEvent) {
        Log::error("ad request failed to load: " + eventData);
        Complete(OnIntertitialClosedEvent, false);
    }
}

std::string Helper::GetSecretKey() const {
    return engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer ? iosSecretKey
                                                                                      : androidSecretKey;
}

std::shared_ptr<Provider> Helper::GetAdsProvider(const std::string& name) const {
    auto it = adsProvidersMap.find(name);
    return it == adsProvidersMap.end() ? nullptr : it->second;
}

bool Helper::IsAdsProviderInitialized(const std::string& adsProviderName) const {
    auto provider = GetAdsProvider(adsProviderName);
    return provider && provider->IsInterstitialReady();
}

void Helper::OnInitIntertitialAds() {
    OnIntertitialInitEvent.raise();
}

void Helper::OnInterstitialClosed() {
    Complete(OnIntertitialClosedEvent, true);
}

void Helper::OnInterstitialEnd() {
    Complete(OnIntertitialClosedEvent, true);
}

void Helper::OnInitRewardAds() {
    OnRewardVideoInitEvent.raise();
}

void Helper::OnRewardVideoClosed() {
    Complete(OnRewardVideoClosedEvent, true);
}

void Helper::OnRewardedVideoAdEnded() {
    Complete(OnRewardVideoClosedEvent, true);
}

}  // namespace Vekora::CrossPromotion
