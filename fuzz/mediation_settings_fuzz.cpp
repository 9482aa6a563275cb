// Outside bytes as "mediation.json", the tester's script of the mediation network stand-in. What
// the reader fills must drive the network through a start, every kind of show, banners, clicks,
// closes and pauses without a crash or a hang, whatever times and steps it names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/log.h"
#include "engine/io/json_reader.h"
#include "sdk/mediation/mediation_module.h"

namespace {

// Calls that the script may make fail are expected to raise MediationCallError, nothing else.
template <typename Call>
void attempt(Call call) {
    try {
        call();
    } catch (const sdk::MediationCallError&) {
    }
}

void drive(sdk::MediationModule& network) {
    using sdk::MediationAdUnit;
    attempt([&] { network.setClientSideCallbacks(true); });
    attempt([&] {
        network.init("fuzz-key", {MediationAdUnit::Interstitial, MediationAdUnit::RewardedVideo, MediationAdUnit::Banner});
    });
    int notifications = 0;
    network.interstitialEvents().onAdLoadFailed.subscribe([&](sdk::MediationError) {
        if (++notifications < 8) attempt([&] { network.loadInterstitial(); });
    });
    network.interstitialEvents().onAdClosed.subscribe([&] { attempt([&] { network.showRewardedVideo(); }); });
    attempt([&] { network.loadInterstitial(); });
    attempt([&] { network.loadBanner(350, 100, sdk::MediationBannerDock::Top, "Fuzz"); });
    for (int frame = 0; frame < 240; ++frame) {
        network.advance(0.1);
        if (frame == 20) attempt([&] { network.showInterstitial(); });
        if (frame == 60) attempt([&] { network.showRewardedVideo(); });
        if (frame == 80) network.closeShowing();
        if (frame == 100) network.clickBanner();
        if (frame == 120) attempt([&] { network.onApplicationPause(true); });
        if (frame == 130) attempt([&] { network.onApplicationPause(false); });
        if (frame == 150) network.hideBanner();
        if (frame == 160) network.destroyBanner();
    }
    (void)network.settings().problems();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::setStderr(false);
        return true;
    }();
    (void)quiet;
    sdk::MediationSettings settings;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!engine::JsonReader::fillFromJson(text, settings)) return 0;
    sdk::MediationModule network;
    network.setSettings(settings);
    drive(network);
    return 0;
}
