/*
 * Brings up the attribution service and then opens the gate that
 * AnalyticService::AppsFlyerLogEvent checks. The scene hooks settle which object is the shared
 * instance, and Init runs the start-up steps in a fixed order: identifiers, start, the two
 * optional calls, the gate, the session event.
 */
#include "services/apps_flyer_service.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "sdk/attribution/attribution.h"
#include "services/analytic_service.h"
#include "services/registered_instance.h"

#include <exception>

namespace {
template <typename Call>
void logIfFails(Call call) {
    try {
        call();
    } catch (const std::exception& e) {
        engine::Log::error(engine::concat("Appsflyer Init Exception:", e.what()));
    }
}
}  // namespace

AppsFlyerService* AppsFlyerService::Instance() {
    return services::registeredOrNone(instance);
}

void AppsFlyerService::start() {
    services::keepIfRegistered(instance, *this);
}

void AppsFlyerService::awake() {
    services::registerOrRemove(instance, *this);
}

// An error of the attribution service stays here: without a started service the attribution
// destination stays closed; a failed conversion-data request or launch report is logged only.
void AppsFlyerService::Init() {
    engine::Log::info("Appsflyer Init:");
    try {
        sdk::Attribution::setDeveloperKey(devKey_);
        // An application id left empty falls back to the identifier of the running application.
        sdk::Attribution::setAppId(appId_.empty() ? engine::Application::identifier() : appId_);
        sdk::Attribution::startSdk(devKey_);
    } catch (const std::exception& e) {
        engine::Log::error(engine::concat("Appsflyer Init Exception:", e.what()));
        return;
    }
    // Wrapped one by one, so an exception in the first call skips neither the launch report nor
    // the opening of the gate.
    logIfFails([] { sdk::Attribution::getConversionData("StartUp"); });
    logIfFails([] { sdk::Attribution::trackAppLaunch(); });
    AnalyticService::Instance().SetIsInitAppFlyerSuccess(true);
    try {
        sdk::Attribution::sendEvent("af_open_session", {{"af_count", "1"}});
    } catch (const std::exception& e) {
        engine::Log::error(engine::concat("AF TrackRichEvent messageError: ", e.what()));
    }
}
