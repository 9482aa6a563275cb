// Stand-in for the publisher's in-house cross-promotion plugin of the application's native part,
// registered with the native bridge as "com.vekora.inhouseads2.InHouseAdsPlugin".
//
// Implements the plugin's static methods: "Activate" (the parameter string; answers 1, or 0 for a
// string without the twelve fields), "SetAdsId", "InitialAds" (the secret key; later it reports
// "fullads_init", "videoads_init" and "Cpro_loaded", or "Cpro_init_fail"), "ShowIntertitialAds",
// "ShowRewardAds", "ShowBannerAds" and the three "SetCurrent..." setters. Promotions report
// "fullads_show" / "videoads_show", then "..._end" and "..._close", or "..._error: no fill", or
// nothing, as a settings record (InHouseAdsSettings, read from "inhouse_ads.json" in the writable
// folder) says; tests set it directly. Codes reach the game as the named message "LogEvent" to the
// scene object "[@InHouseCrossPromotionHelper]", in a later frame, as from the real plugin.
// The record also chooses how the platform answers the advertising-identifier request.
// The key it is given is recorded but never written to the log.
// Not implemented: downloading promotions, store links, installs attribution, iOS.
#pragma once

#include "engine/core/engine.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace sdk {

// How one kind of promotion behaves.
struct PromotionSettings {
    // "finished" (show, end, close), "closed" (show, close: the player left early), "no fill"
    // (an error code), "silent" (no code at all).
    std::string outcome = "finished";
    float durationSeconds = 5.0f;
    // In a window: when the close control appears; negative: once the promotion has ended.
    float closableAfterSeconds = 0.0f;

    template <class V>
    void visitMembers(V& v) {
        v("outcome", outcome);
        v("durationSeconds", durationSeconds);
        v("closableAfterSeconds", closableAfterSeconds);
    }
};

// How the platform answers the advertising-identifier request.
struct AdvertisingIdSettings {
    std::string answer = "id";  // "id", "empty", "missing" or "unsupported"
    std::string identifier;     // the identifier given; empty: the device's own
    float delaySeconds = 0.0f;  // a late answer

    template <class V>
    void visitMembers(V& v) {
        v("answer", answer);
        v("identifier", identifier);
        v("delaySeconds", delaySeconds);
    }
};

struct InHouseAdsSettings {
    float initializeSeconds = 0.3f;
    bool failInitialization = false;
    std::string callbackObject = "[@InHouseCrossPromotionHelper]";
    std::string callbackMethod = "LogEvent";
    PromotionSettings interstitial{"finished", 4.0f, 1.5f};
    PromotionSettings rewarded{"finished", 6.0f, -1.0f};
    PromotionSettings banner{"finished", 0.0f, 0.0f};
    AdvertisingIdSettings advertisingId;

    template <class V>
    void visitMembers(V& v) {
        v("initializeSeconds", initializeSeconds);
        v("failInitialization", failInitialization);
        v("callbackObject", callbackObject);
        v("callbackMethod", callbackMethod);
        v("interstitial", interstitial);
        v("rewarded", rewarded);
        v("banner", banner);
        v("advertisingId", advertisingId);
    }
};

enum class PromotionKind { Interstitial, Rewarded, Banner };

// The plugin's state on one engine.
class InHouseAdsPlugin final : public engine::EngineModule {
public:
    static constexpr const char* kClassName = "com.vekora.inhouseads2.InHouseAdsPlugin";
    static constexpr const char* kSettingsFile = "inhouse_ads.json";

    void attach(engine::Engine& engine) override;
    void beginFrame() override;

    InHouseAdsSettings& settings() { return settings_; }
    void setSettings(InHouseAdsSettings s);

    // What the game handed over, for tests and the tester.
    const std::vector<std::string>& activations() const { return activations_; }
    const std::string& adsId() const { return adsId_; }
    const std::optional<std::string>& key() const { return key_; }
    bool initialized() const { return initialized_; }
    // Every static call by method name, in order (arguments left out: one of them is the key).
    const std::vector<std::string>& calls() const { return calls_; }

    // The promotion on screen, for a window to draw.
    struct Showing {
        PromotionKind kind = PromotionKind::Interstitial;
        double shownSeconds = 0;
        double durationSeconds = 0;
        bool closable = false;
        std::size_t promotion = 0;  // which of our promotions (rotates with every show)
    };
    const Showing* showing() const { return showing_ ? &*showing_ : nullptr; }
    bool bannerShown() const { return bannerShown_; }
    std::size_t bannerPromotion() const { return bannerPromotion_; }
    // A window's controls: close the promotion on screen (or the banner), or tap it.
    void closeShowing();
    void closeBanner();
    void clickShowing();
    void clickBanner();
    // In a window promotions end by their close control; headless, as their outcome says.
    void setInteractive(bool interactive) { interactive_ = interactive; }

    // The activation answer: 1 for a parameter string with the twelve fields and two empty ones.
    static int activationAnswer(const std::string& parameters);

private:
    void registerClass();
    int activate(const std::string& parameters);
    void initialAds(const std::string& key);
    void show(PromotionKind kind);
    void send(const std::string& code);
    void advanceShowing(double delta);
    void finishShowing();
    const PromotionSettings& settingsFor(PromotionKind kind) const;
    void applyAdvertisingAnswer();

    engine::Engine* engine_ = nullptr;
    InHouseAdsSettings settings_;
    std::vector<std::string> activations_;
    std::string adsId_;
    std::optional<std::string> key_;
    std::vector<std::string> calls_;
    double initializeAt_ = -1;
    bool initialized_ = false;
    std::optional<Showing> showing_;
    bool bannerShown_ = false;
    std::size_t bannerPromotion_ = 0;
    std::size_t shows_ = 0;
    bool endSent_ = false;
    bool interactive_ = false;
};

// The code prefix of a kind: "fullads", "videoads" or "bannerads".
const char* codePrefix(PromotionKind kind);

}  // namespace sdk
