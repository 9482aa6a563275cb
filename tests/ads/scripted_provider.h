// A provider whose answers a test scripts: which events each operation raises inside the call,
// which operations raise an error, whether it is usable and when it announces itself. It
// records every call, and raises any of its events by name on request.
#pragma once

#include "provider_events.h"

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace adstest {

class ScriptedProvider final : public AdsProvider {
public:
    explicit ScriptedProvider(std::string name) : name_(std::move(name)) {}

    bool usable = true;           // answers IsInterstitialReady and IsRewardVideoReady
    bool available = true;        // answers IsRewardVideoAvailable
    float announceAfter = 0.0f;   // seconds before OnInitialized
    std::map<std::string, std::vector<std::string>> answers;  // operation -> events raised inside it
    std::set<std::string> throwing;                            // operations that raise an error
    std::vector<std::string> calls;
    AdsBannerSize lastBannerSize;
    AdsBannerPosition lastBannerPosition = AdsBannerPosition::TOP;

    void raise(const std::string& event) {
        for (const auto& [name, member] : providerEvents()) {
            if (name == event) {
                (this->*member).raise();
                return;
            }
        }
        throw std::invalid_argument("no provider event " + event);
    }
    int callCount(const std::string& operation) const {
        int n = 0;
        for (const auto& c : calls) n += c == operation ? 1 : 0;
        return n;
    }

    std::string Name() const override { return name_; }
    engine::Routine Initialize(std::string, UserPropertiesTracker*) override {
        calls.push_back("Initialize");
        if (announceAfter > 0) co_await engine::WaitForSeconds{announceAfter};
        OnInitialized.raise();
    }
    void OnApplicationPaused(bool isPaused) override { call(isPaused ? "Pause" : "Resume"); }
    void OnEnabled() override { call("OnEnabled"); }
    void ShowInterstitial() override { call("ShowInterstitial"); }
    void ShowRewardVideo() override { call("ShowRewardVideo"); }
    void ShowbannerAds(const AdsBannerSize& size, AdsBannerPosition position) override {
        lastBannerSize = size;
        lastBannerPosition = position;
        call("ShowbannerAds");
    }
    void ShowBannerAdsPlacement(const AdsBannerSize& size, AdsBannerPosition position, const std::string&) override {
        lastBannerSize = size;
        lastBannerPosition = position;
        call("ShowBannerAdsPlacement");
    }
    void HideBannerAds() override { call("HideBannerAds"); }
    void DestroyBannerAds() override { call("DestroyBannerAds"); }
    bool IsInterstitialReady() const override { return ask("IsInterstitialReady", usable); }
    bool IsRewardVideoReady() const override { return ask("IsRewardVideoReady", usable); }
    bool IsBannerReady() const override { return ask("IsBannerReady", usable); }
    bool IsRewardVideoAvailable() const override { return ask("IsRewardVideoAvailable", available); }

private:
    void call(const std::string& operation) {
        calls.push_back(operation);
        if (throwing.count(operation)) throw std::runtime_error(operation + " is broken");
        const auto it = answers.find(operation);
        if (it == answers.end()) return;
        for (const auto& event : it->second) raise(event);
    }
    bool ask(const std::string& operation, bool answer) const {
        if (throwing.count(operation)) throw std::runtime_error(operation + " is broken");
        return answer;
    }

    std::string name_;
};

}  // namespace adstest
