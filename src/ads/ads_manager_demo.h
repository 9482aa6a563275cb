// The advertising layer's demo screen: buttons for each request of the orchestrator (start,
// interstitial, rewarded video, banners, the test interstitial), a status line (providers,
// whether a video is ready, whether a request is loading) and a line for each callback and
// banner event as it arrives. The screen uses the orchestrator of the scene the game started
// with when there is one, else the one placed beside it. Run headless it takes its own tour of
// the requests, so a run without a player shows every outcome too.
#pragma once

#include "ads/ad_helper.h"
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/text.h"

#include <deque>
#include <string>
#include <vector>

class AdsManagerDemo final : public engine::Behaviour {
public:
    static constexpr const char* kSceneName = "AdsManagerDemo";
    static constexpr std::size_t kHistoryLines = 4;

    // Set when the scene is assembled.
    engine::Ref<engine::Text> statusLabel;
    engine::Ref<engine::Text> callbackLabel;
    engine::Ref<engine::Text> historyLabel;
    // Headless runs walk through the requests by themselves.
    bool tourWhenHeadless = true;

    // The buttons' actions.
    void OnClickInitialize();
    void OnClickInterstitial();
    void OnClickRewardVideo();
    void OnClickBannerTop();
    void OnClickBannerBottom();
    void OnClickHideBanner();
    void OnClickTestInterstitial();

    // Every line shown so far, oldest first.
    const std::vector<std::string>& Lines() const { return lines_; }
    std::string StatusText() const;

    void awake() override;
    void start() override;
    void update() override;
    void onDisable() override;

private:
    void Show(const std::string& line);
    Vekora::Utils::AdHelper::Callback Report(std::string line);
    void ListenToProvider();
    engine::Routine Tour();

    std::vector<std::string> lines_;
    std::vector<std::function<void()>> unsubscribers_;
    bool listening_ = false;
    int rewardIndex_ = 0;
};
