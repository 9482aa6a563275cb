/*
 * Plays the native side of a cross-promotion plugin on the engine's clock: the game's static calls
 * come in through the native bridge, and string codes go back to the game through send. attach
 * reads the settings and then registers the class, whose calls end in activate, initialAds and
 * show. Nothing can be shown until the initialization that initialAds schedules has come due in
 * beginFrame. From then on beginFrame also ages the one full-screen promotion held in showing_,
 * which sends its end and close codes. The banner has its own flag and stays up until closeBanner.
 */
#include "sdk/inhouse_ads/inhouse_ads_plugin.h"

#include "engine/core/log.h"
#include "engine/io/json_reader.h"
#include "sdk/native_bridge/native_bridge.h"

#include <algorithm>
#include <filesystem>

namespace sdk {
namespace {

constexpr std::size_t kParameterFields = 12;

// Maps the settings word to the engine's answer kind. An unknown word is logged and then treated
// like "id", so a typing error in the file still gives an answer.
engine::AdvertisingIdAnswer::Kind answerKind(const std::string& answer) {
    using Kind = engine::AdvertisingIdAnswer::Kind;
    if (answer == "empty") return Kind::Empty;
    if (answer == "missing") return Kind::Missing;
    if (answer == "unsupported") return Kind::Unsupported;
    if (answer != "id") engine::Log::warning(engine::concat("inhouse_ads.json: unknown advertisingId answer ", answer));
    return Kind::Identifier;
}

}  // namespace

const char* codePrefix(PromotionKind kind) {
    switch (kind) {
        case PromotionKind::Interstitial:
            return "fullads";
        case PromotionKind::Rewarded:
            return "videoads";
        case PromotionKind::Banner:
            return "bannerads";
    }
    return "fullads";
}

// A missing file leaves the default settings, and a file with errors is only logged, so attach
// goes on in each case. The settings are read before the advertising answer is applied, because
// that answer is taken from them.
void InHouseAdsPlugin::attach(engine::Engine& engine) {
    engine_ = &engine;
    const auto file = engine.config().writableFolder / kSettingsFile;
    std::error_code ec;
    if (!engine.config().writableFolder.empty() && std::filesystem::exists(file, ec)) {
        auto result = engine::JsonReader::fillFromFile(file, settings_);
        if (!result.ok) engine::Log::warning(engine::concat(kSettingsFile, ": ", result.error));
        for (const auto& m : result.mismatches) engine::Log::warning(engine::concat(kSettingsFile, ": ", m));
    }
    registerClass();
    applyAdvertisingAnswer();
}

void InHouseAdsPlugin::setSettings(InHouseAdsSettings s) {
    settings_ = std::move(s);
    applyAdvertisingAnswer();
}

// Does nothing before attach has set the engine; attach applies the stored settings itself. A
// negative delay becomes 0.
void InHouseAdsPlugin::applyAdvertisingAnswer() {
    if (!engine_) return;
    auto& answer = engine_->advertisingIdAnswer();
    answer.kind = answerKind(settings_.advertisingId.answer);
    answer.delaySeconds = std::max(0.0f, settings_.advertisingId.delaySeconds);
    answer.identifier = settings_.advertisingId.identifier;
}

// The bridge module is added when the engine has none yet. The registered functions keep a pointer
// to this plugin, so it must exist for as long as the game can make these calls.
void InHouseAdsPlugin::registerClass() {
    auto* bridge = engine_->findModule<NativeBridgeModule>();
    if (!bridge) bridge = &engine_->addModule(std::make_unique<NativeBridgeModule>());
    NativePluginClass& c = bridge->registerClass(kClassName);
    c.addStaticIntMethod("Activate", 1, [this](const NativeArguments& a) { return activate(a[0]); });
    c.addStaticMethod("SetAdsId", 1, [this](const NativeArguments& a) {
        calls_.push_back("SetAdsId");
        adsId_ = a[0];
    });
    c.addStaticMethod("InitialAds", 1, [this](const NativeArguments& a) { initialAds(a[0]); });
    c.addStaticMethod("ShowIntertitialAds", 0, [this](const NativeArguments&) { show(PromotionKind::Interstitial); });
    c.addStaticMethod("ShowRewardAds", 0, [this](const NativeArguments&) { show(PromotionKind::Rewarded); });
    c.addStaticMethod("ShowBannerAds", 0, [this](const NativeArguments&) { show(PromotionKind::Banner); });
    // Only the method name is noted and the value is dropped. The names are string literals, so
    // the captured pointer stays valid after the loop.
    for (const char* setter : {"SetCurrentBundleId", "SetCurrentAppName", "SetCurrentVersion"}) {
        c.addStaticMethod(setter, 1, [this, setter](const NativeArguments&) { calls_.push_back(setter); });
    }
}

// Counts separators instead of splitting. Twelve fields and two empty ones, each closed by ';',
// give 14 separators and an ending of ";;;"; with 13 separators, or with text in one of the last
// two fields, the answer is 0.
int InHouseAdsPlugin::activationAnswer(const std::string& parameters) {
    const auto separators = static_cast<std::size_t>(std::count(parameters.begin(), parameters.end(), ';'));
    const bool twoEmptyFields = parameters.size() >= 3 && parameters.compare(parameters.size() - 3, 3, ";;;") == 0;
    return separators >= kParameterFields + 2 && twoEmptyFields ? 1 : 0;
}

// The string is stored even when it is refused, and only the outcome goes to the log.
int InHouseAdsPlugin::activate(const std::string& parameters) {
    calls_.push_back("Activate");
    activations_.push_back(parameters);
    const int answer = activationAnswer(parameters);
    engine::Log::info(answer ? "InHouseAdsPlugin: activated" : "InHouseAdsPlugin: activation string refused");
    return answer;
}

// Only sets the moment of the answer: called at 10.0 s with the default 0.3 s, it comes due at
// 10.3 s in beginFrame. A second call withdraws an earlier initialization until the new moment is
// reached. An empty key is logged but does not stop it.
void InHouseAdsPlugin::initialAds(const std::string& key) {
    calls_.push_back("InitialAds");
    key_ = key;
    if (key.empty()) engine::Log::warning("InHouseAdsPlugin: InitialAds without a secret key");
    initialized_ = false;
    initializeAt_ = engine_->clock().unscaledTime() + settings_.initializeSeconds;
}

const PromotionSettings& InHouseAdsPlugin::settingsFor(PromotionKind kind) const {
    switch (kind) {
        case PromotionKind::Interstitial:
            return settings_.interstitial;
        case PromotionKind::Rewarded:
            return settings_.rewarded;
        case PromotionKind::Banner:
            return settings_.banner;
    }
    return settings_.interstitial;
}

void InHouseAdsPlugin::send(const std::string& code) {
    engine_->sendMessage(settings_.callbackObject, settings_.callbackMethod, code);
}

// The order of the checks decides the code: before initialization even a "silent" promotion
// answers with an error, and a second full-screen request is refused before its outcome is looked
// at.
void InHouseAdsPlugin::show(PromotionKind kind) {
    calls_.push_back(kind == PromotionKind::Interstitial ? "ShowIntertitialAds"
                     : kind == PromotionKind::Rewarded   ? "ShowRewardAds"
                                                         : "ShowBannerAds");
    const std::string prefix = codePrefix(kind);
    const PromotionSettings& p = settingsFor(kind);
    if (kind == PromotionKind::Banner) {
        // Banners have no error code: one that cannot be shown is simply not there.
        if (!initialized_ || p.outcome == "silent" || p.outcome == "no fill") return;
        // Showing a banner that is already up keeps its promotion number but sends the show code
        // again.
        if (!bannerShown_) bannerPromotion_ = shows_++;
        bannerShown_ = true;
        send("bannerads_show");
        return;
    }
    if (!initialized_) return send(prefix + "_error: not initialized");
    if (showing_) return send(prefix + "_error: a promotion is already showing");
    if (p.outcome == "silent") return;
    if (p.outcome == "no fill") return send(prefix + "_error: no fill");
    // The close control is there from the start only when its delay is exactly 0; otherwise
    // advanceShowing works it out each frame.
    showing_ = Showing{kind, 0.0, p.durationSeconds, p.closableAfterSeconds == 0.0f, shows_++};
    endSent_ = false;
    send(prefix + "_show");
}

void InHouseAdsPlugin::beginFrame() {
    // A negative initializeAt_ means that nothing is scheduled, and it is reset first so that the
    // answer is given once. The 1e-9 keeps rounding in the summed time from costing an extra
    // frame.
    if (initializeAt_ >= 0 && engine_->clock().unscaledTime() + 1e-9 >= initializeAt_) {
        initializeAt_ = -1;
        if (settings_.failInitialization) {
            send("Cpro_init_fail");
        } else {
            initialized_ = true;
            send("fullads_init");
            send("videoads_init");
            send("Cpro_loaded");
        }
    }
    if (showing_) advanceShowing(engine_->clock().unscaledDeltaTime());
}

// With the default interstitial (4 s, closable after 1.5 s) the control appears at 1.5 s and the
// end code goes out at 4 s. The default rewarded one has -1, so its control appears with the end
// at 6 s. endSent_ keeps the end code from repeating while a window leaves the promotion open.
void InHouseAdsPlugin::advanceShowing(double delta) {
    Showing& s = *showing_;
    const PromotionSettings& p = settingsFor(s.kind);
    s.shownSeconds += delta;
    const bool ended = s.shownSeconds + 1e-9 >= s.durationSeconds;
    s.closable = p.closableAfterSeconds < 0 ? ended : s.shownSeconds + 1e-9 >= p.closableAfterSeconds;
    if (ended && !endSent_) {
        endSent_ = true;
        send(std::string(codePrefix(s.kind)) + "_end");
    }
    if (interactive_) return;
    // A player leaving early is played at half the duration, for example 3 s of 6, so the close
    // code goes out without an end code unless one long frame jumps past both moments.
    if (p.outcome == "closed" && s.shownSeconds + 1e-9 >= s.durationSeconds * 0.5) {
        finishShowing();
    } else if (p.outcome != "closed" && ended) {
        finishShowing();
    }
}

// Needs a promotion in showing_. The prefix is taken first, because the kind is gone after the
// reset.
void InHouseAdsPlugin::finishShowing() {
    const std::string prefix = codePrefix(showing_->kind);
    showing_.reset();
    send(prefix + "_close");
}

// A request made before the close control has appeared is ignored.
void InHouseAdsPlugin::closeShowing() {
    if (showing_ && showing_->closable) finishShowing();
}

void InHouseAdsPlugin::clickShowing() {
    if (showing_) send(std::string(codePrefix(showing_->kind)) + "_click");
}

void InHouseAdsPlugin::closeBanner() {
    if (!bannerShown_) return;
    bannerShown_ = false;
    send("bannerads_close");
}

void InHouseAdsPlugin::clickBanner() {
    if (bannerShown_) send("bannerads_click");
}

}  // namespace sdk
