// The console's test requests to the advertising layer. Each returns at once with a line saying
// the request was made; the outcome arrives later through the callbacks' log lines. Without an
// orchestrator or build settings the reply says what is missing.
#include "console/gm_command.h"

#include "ads/ad_helper.h"
#include "engine/core/log.h"
#include "services/game_initial_manager.h"
#include "services/user_properties_tracker.h"

namespace Tarn::GMConsole {
namespace {

using Vekora::Utils::AdHelper;

AdHelper* orchestrator() {
    return AdHelper::Instance();
}

const char* kNoOrchestrator = "No ad orchestrator in this run: the request was not made";

}  // namespace

std::string GMCommand::InitAds() const {
    AdHelper* ads = orchestrator();
    if (!ads) return kNoOrchestrator;
    const GameInitialManager* startup = GameInitialManager::Existing();
    const InitialSettingData* settings = startup ? startup->InitSettingData() : nullptr;
    if (!settings) return "No build settings were read: the ad orchestrator was not initialised";
    ads->Initialize(settings->ironsrc_android_key, UserPropertiesTracker::Instance());
    return "Call Open Ads initialized";
}

std::string GMCommand::AdsFull() const {
    AdHelper* ads = orchestrator();
    if (!ads) return kNoOrchestrator;
    ads->ShowInterstitial(nullptr, nullptr, Vekora::Utils::ClickShowAdsType::IntertitialAds);
    return "Call Open Ads Full";
}

std::string GMCommand::AdsReward() const {
    AdHelper* ads = orchestrator();
    if (!ads) return kNoOrchestrator;
    ads->ShowRewardVideo(
        Vekora::Utils::RewardType::Ruby, [] { engine::Log::info("GMTool: on watched ad reward"); },
        [] { engine::Log::info("GMTool: on failed watch video reward"); });
    return "Call Open Ads reward";
}

std::string GMCommand::AdsBanner() const {
    AdHelper* ads = orchestrator();
    if (!ads) return kNoOrchestrator;
    ads->ShowBannerAds(
        Vekora::Utils::RewardType::Ruby, AdsBannerPosition::BOTTOM,
        [] { engine::Log::info("GMTool: on show banner ads success"); },
        [] { engine::Log::info("GMTool: on show banner ads fail"); });
    return "Call Open Ads Banner";
}

}  // namespace Tarn::GMConsole
