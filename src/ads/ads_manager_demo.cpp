/*
 * Turns button presses into requests to the ad orchestrator and writes what comes back as lines on
 * the screen. Each request hands over callbacks made by Report, which lead to Show, where the line
 * is stored and the labels are redrawn. Banner events take a second path, subscribed on the
 * mediation provider once it can be found. The status label is rebuilt on every update from the
 * orchestrator's current state.
 */
#include "ads/ads_manager_demo.h"

#include "ads/ads_iron_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/io/json_reader.h"
#include "services/initial_setting_source.h"
#include "services/user_properties_tracker.h"

#include <filesystem>

namespace {

using Vekora::Utils::AdHelper;
using Vekora::Utils::RewardType;

// The order in which successive rewarded video presses go through the reward types.
constexpr RewardType kRewards[] = {RewardType::Ruby, RewardType::Energy, RewardType::Continue,
                                   RewardType::MultiplyRewards, RewardType::Custom};

// The build settings shipped with the game, or their initial values when there are none.
InitialSettingData shippedSettings(const engine::Engine& engine) {
    InitialSettingData data;
    const auto file = engine.config().resourceFolder / "BuildGame" / "BuildSetting.json";
    std::error_code ec;
    // The error_code form makes a failed lookup count as a missing file instead of throwing.
    if (!engine.config().resourceFolder.empty() && std::filesystem::exists(file, ec)) {
        (void)engine::JsonReader::fillFromFile(file, data);
    }
    return data;
}

}  // namespace

// Settings already in place are left alone. OnClickInitialize takes the application key from them,
// so they have to be set before it runs.
void AdsManagerDemo::awake() {
    // The start-up reads the build settings at launch; a screen started on its own reads them here.
    if (!InitialSettingSource::Current()) InitialSettingSource::Set(shippedSettings(gameObject().engine()));
}

void AdsManagerDemo::start() {
    OnClickInitialize();
    if (tourWhenHeadless && gameObject().engine().config().headless) startRoutine(Tour());
}

// Looks for the provider on each update until it is found, since it may not exist yet when the
// screen starts.
void AdsManagerDemo::update() {
    if (!listening_) ListenToProvider();
    if (engine::Text* status = statusLabel.get()) status->text = StatusText();
}

// Clearing listening_ lets a later update subscribe again; emptying the list keeps an old
// subscription from being dropped twice.
void AdsManagerDemo::onDisable() {
    for (auto& unsubscribe : unsubscribers_) unsubscribe();
    unsubscribers_.clear();
    listening_ = false;
}

std::string AdsManagerDemo::StatusText() const {
    const AdHelper* ads = AdHelper::Instance();
    if (!ads) return "No ad orchestrator";
    if (!ads->Initialized()) return "Not started";
    return engine::concat("Providers: ", ads->InterstitialProviderCount(), " for interstitials, ",
                          ads->RewardVideoProviderCount(), " for rewarded videos\nVideo ready: ",
                          ads->RewardVideoAvailable() ? "yes" : "no", "    Video request open: ",
                          ads->LoadingRewardVideo() ? "yes" : "no");
}

// Stores the line and redraws the history newest first. With 6 lines and a limit of 4, from is 2
// and the lines at 5, 4, 3 and 2 are shown.
void AdsManagerDemo::Show(const std::string& line) {
    lines_.push_back(line);
    if (engine::Text* last = callbackLabel.get()) last->text = line;
    if (engine::Text* history = historyLabel.get()) {
        std::string text;
        const std::size_t from = lines_.size() > kHistoryLines ? lines_.size() - kHistoryLines : 0;
        // The comparison happens before the decrement, so the unsigned index stops correctly even
        // when from is 0.
        for (std::size_t i = lines_.size(); i-- > from;) {
            text += lines_[i];
            if (i > from) text += "\n";
        }
        history->text = text;
    }
}

// The callback holds a Ref instead of a bare pointer and checks it on each call, so an answer that
// arrives after the screen has gone is dropped.
AdHelper::Callback AdsManagerDemo::Report(std::string line) {
    const engine::Ref<AdsManagerDemo> self(this);
    return [self, line = std::move(line)] {
        if (AdsManagerDemo* demo = self.get()) demo->Show(line);
    };
}

// Banner events come from the provider itself: the mediation provider has no banner callback.
void AdsManagerDemo::ListenToProvider() {
    AdHelper* ads = AdHelper::Instance();
    AdsProvider* provider = ads ? ads->GetAdsProvider(AdsIronSource::NAME) : nullptr;
    if (!provider) return;
    // Set only once a provider is found; until then update keeps trying.
    listening_ = true;
    auto relay = [this](AdsProvider::Signal& signal, const char* line) {
        const auto id = signal.subscribe(Report(line));
        // The undo step refers to the provider's own signal, so the provider has to live until
        // onDisable has run.
        unsubscribers_.push_back([&signal, id] { signal.unsubscribe(id); });
    };
    relay(provider->OnBannerAdLoaded, "Banner: loaded");
    relay(provider->OnBannerAdClicked, "Banner: clicked");
    relay(provider->OnBannerAdScreenPresented, "Banner: screen presented");
    relay(provider->OnBannerAdScreenDismissed, "Banner: screen dismissed");
}

void AdsManagerDemo::OnClickInitialize() {
    AdHelper* ads = AdHelper::Instance();
    if (!ads) return;
    if (ads->Initialized()) return;
    ads->Initialize(InitialSettingSource::CurrentOrDefaults().ironsrc_android_key, UserPropertiesTracker::Instance());
    Show("Ads: starting");
}

// The request line is written before the call, so a callback that fires at once still appears
// after it.
void AdsManagerDemo::OnClickInterstitial() {
    if (AdHelper* ads = AdHelper::Instance()) {
        Show("Interstitial: requested");
        ads->ShowInterstitial(Report("Interstitial: watched"), Report("Interstitial: failed"));
    }
}

// The index moves on at every press, even one refused because a video is in progress. Indexes 0 to
// 4 give Ruby to Custom, and 5 wraps round to Ruby.
void AdsManagerDemo::OnClickRewardVideo() {
    AdHelper* ads = AdHelper::Instance();
    if (!ads) return;
    const RewardType reward = kRewards[static_cast<std::size_t>(rewardIndex_++) % std::size(kRewards)];
    const std::string name = "Rewarded video (" + AdHelper::ConvertTypeReward(reward) + ")";
    if (ads->LoadingRewardVideo()) {
        Show(name + ": one is already in progress");
        return;
    }
    Show(name + ": requested");
    ads->ShowRewardVideo(reward, Report(name + ": watched"), Report(name + ": failed"));
}

void AdsManagerDemo::OnClickBannerTop() {
    if (AdHelper* ads = AdHelper::Instance()) {
        Show("Banner (top): requested");
        ads->ShowBannerAds(RewardType::Ruby, AdsBannerPosition::TOP, Report("Banner: watched"),
                           Report("Banner: failed"));
    }
}

// Uses the call with a placement name, where the top banner uses the plain one, so the two buttons
// cover both banner requests.
void AdsManagerDemo::OnClickBannerBottom() {
    if (AdHelper* ads = AdHelper::Instance()) {
        Show("Banner (bottom): requested");
        ads->ShowBannerAdsPlacement(RewardType::Ruby, AdsBannerPosition::BOTTOM, "DemoBottom",
                                    Report("Banner: watched"), Report("Banner: failed"));
    }
}

void AdsManagerDemo::OnClickHideBanner() {
    if (AdHelper* ads = AdHelper::Instance()) {
        ads->HideBannerAds();
        Show("Banner: hidden");
    }
}

void AdsManagerDemo::OnClickTestInterstitial() {
    if (AdHelper* ads = AdHelper::Instance()) {
        ads->TestInterstitial();
        Show("Test interstitial: asked");
    }
}

// Every kind of request, one after the other, each given time to reach its outcome.
engine::Routine AdsManagerDemo::Tour() {
    co_await engine::WaitForSeconds{2.5f};
    OnClickBannerBottom();
    co_await engine::WaitForSeconds{1.5f};
    OnClickInterstitial();
    co_await engine::WaitForSeconds{7.0f};
    OnClickRewardVideo();
    co_await engine::WaitForSeconds{7.0f};
    OnClickBannerTop();
    co_await engine::WaitForSeconds{4.0f};
    OnClickHideBanner();
}
