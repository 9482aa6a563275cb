// A headless engine with the native bridge and the in-house plugin stand-in, and the helper on
// its scene object with a fixed local address, as the cross promotion's tests need them.
#pragma once

#include "ads/cross_promotion/in_house_cross_promotion_helper.h"
#include "engine/core/log.h"
#include "sdk/inhouse_ads/inhouse_ads_plugin.h"
#include "sdk/native_bridge/native_bridge.h"
#include "support/engine_fixture.h"
#include "utils/log_capture.h"

#include <optional>
#include <string>
#include <vector>

namespace sctest {

class CrossPromotionTest : public EngineTest {
protected:
    using Helper = Vekora::CrossPromotion::InHouseCrossPromotionHelper;
    static constexpr const char* kSecret = "cpro-secret-7f3a";
    static constexpr const char* kProvider = "Crosspromotion";

    void SetUp() override {
        plugin = &engine().addModule(std::make_unique<sdk::InHouseAdsPlugin>());
        helper = &Helper::Instance();
        helper->androidSecretKey = kSecret;
        helper->iosSecretKey = "ios-only-secret";
        useAddresses({"127.0.1.1", "10.0.0.2"});
    }

    // The helper finds these addresses at once, on the main thread.
    void useAddresses(std::vector<std::string> addresses) {
        helper->addressLookup = [addresses] {
            return Vekora::CrossPromotion::IPManager::LookUpNow([addresses] { return addresses; });
        };
    }
    // Runs frames until the plugin has been started and has answered, within a generous bound.
    bool started() {
        return engine().runUntil([this] { return plugin->initialized() && helper->IsAdsProviderInitialized(kProvider); },
                                 600);
    }
    // Hands a code to the helper as the plugin does: a message that arrives in the next frame.
    void deliver(const std::string& code) {
        engine().sendMessage(helper->gameObject().name(), "LogEvent", code);
        frames(1);
    }
    std::vector<std::string> lines(engine::LogLevel level) const {
        std::vector<std::string> out;
        for (const auto& e : log.entries()) {
            if (e.level == level) out.push_back(e.message);
        }
        return out;
    }
    bool logged(const std::string& part) const {
        for (const auto& e : log.entries()) {
            if (e.message.find(part) != std::string::npos) return true;
        }
        return false;
    }

    // Records a request's completions.
    struct Outcomes {
        std::vector<bool> calls;
        Helper::Completion callback() {
            return [this](bool ok) { calls.push_back(ok); };
        }
    };

    LogCapture log;
    sdk::InHouseAdsPlugin* plugin = nullptr;
    Helper* helper = nullptr;
};

}  // namespace sctest
