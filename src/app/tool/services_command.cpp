// splashcanvas-tool services: brings up the analytics service wrapper, the attribution tracker
// and the user-property tracker headless over the stand-ins of a writable folder, sends events,
// waits for the dependency check and the remote-values fetch, and reports what happened, so a
// tester can try each scripted path of the stand-ins' JSON files without playing the game.
#include "app/game/game_options.h"
#include "app/tool/command_registry.h"
#include "engine/backend/headless/headless_engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "sdk/analytics_service/analytics_service.h"
#include "services/analytic_service.h"
#include "services/apps_flyer_service.h"
#include "services/firebase_manager.h"
#include "services/user_properties_tracker.h"
#include "utils/do_on_main_thread.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Starts the service wrappers in a headless engine, sends events through them and reports how each
// stage ended. run builds the engine on the chosen folder and passes it to drive, which
// subscribes, starts the services, waits, sends, waits again and collects an Outcome. Both waits
// turn frames through runUntil, since the services answer while frames run. run then prints that
// Outcome as text or JSON.
struct ServicesOptions {
    std::filesystem::path dataDir;
    double seconds = 10.0;
    std::vector<std::string> events{"fullads_enter"};
    bool json = false;
};

// The two optionals keep three cases apart: no callback came, it came with false, or it came with
// true. toldText turns them into "never", "False" and "True".
struct Outcome {
    std::optional<bool> dependenciesTold;
    std::optional<bool> fetchTold;
    std::string status;
    bool analyticsOn = false;
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<std::string> topics;
};

// Runs frames at about 60 a second until `done` holds or the time is up.
template <typename Done>
void runUntil(engine::Engine& engine, double seconds, Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the first frame, so work already finished costs no frame, and
    // a limit of 0 seconds runs none.
    while (!done() && std::chrono::steady_clock::now() < end) {
        engine.runFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
}

Outcome drive(engine::Engine& engine, const ServicesOptions& options) {
    Outcome out;
    utils::DoOnMainThread::Instance().Initial();
    // Both subscriptions are made before Init, so an answer given during Init is not missed.
    FirebaseManager::onCheckFirebaseDependencyFinish.subscribe([&](bool ok) { out.dependenciesTold = ok; });
    FirebaseManager::onRemoteConfigFetchComplete.subscribe([&](bool ok) { out.fetchTold = ok; });
    FirebaseManager& firebase = FirebaseManager::Instance();
    // Init comes after all three switches are set, so it sees analytics, messaging and remote
    // values all enabled.
    firebase.enableFirebaseAnalytic = firebase.enableFirebaseCloudMessage = firebase.enableFirebaseRemoteConfig = true;
    firebase.Init();
    auto& tracker = engine::GameObject::create("UserPropertiesTracker").addComponent<UserPropertiesTracker>();
    engine::GameObject::create("AppsFlyerService").addComponent<AppsFlyerService>().Init();
    auto& analytics = sdk::AnalyticsServiceModule::on(engine);
    // Also ends when no work is pending, so a dependency check that gives no answer does not use
    // up the whole time.
    runUntil(engine, options.seconds, [&] { return out.dependenciesTold.has_value() || analytics.pendingWork() == 0; });
    tracker.AddSessionCount();
    // Each name is sent without parameters to all destinations, in the order given.
    for (const auto& name : options.events) AnalyticService::Instance().LogEvent(name, nullptr, ANALYTIC_MODULE::ALL);
    // The fetch is awaited only if the dependency callback came; otherwise an empty work list and
    // an empty main-thread queue are enough. This wait has a time limit of its own, so with
    // --seconds 10 the two waits together can take about 20 seconds.
    runUntil(engine, options.seconds, [&] {
        return (!out.dependenciesTold || out.fetchTold) && analytics.pendingWork() == 0 &&
               utils::DoOnMainThread::QueuedCount() == 0;
    });
    // Collected after the second wait, so that fetched values and topic subscriptions have had
    // their chance to arrive.
    out.status = sdk::toText(firebase.dependencyStatus());
    out.analyticsOn = firebase.IsFirebaseAnalyticInitSuccess();
    for (const auto& key : analytics.keys()) out.values.emplace_back(key, analytics.getValue(key).stringValue());
    for (const auto& topic : analytics.subscribedTopics()) out.topics.push_back(topic);
    return out;
}

std::string toldText(const std::optional<bool>& told) {
    return told ? (*told ? "True" : "False") : "never";
}

int run(const ServicesOptions& options) {
    engine::EngineConfig config;
    config.writableFolder = app::resolveDataDir(options.dataDir);
    config.logToFile = false;
    auto engine = engine::headless::makeEngine(config);
    const Outcome out = drive(*engine, options);
    if (options.json) {
        // Starts as an empty object so that no values print as {} and not as null.
        nlohmann::json values = nlohmann::json::object();
        for (const auto& [k, v] : out.values) values[k] = v;
        // The "told" fields are strings and not booleans, because "never" has to fit in as well.
        const nlohmann::json doc{{"dependencyStatus", out.status},     {"dependenciesTold", toldText(out.dependenciesTold)},
                                 {"analyticsModule", out.analyticsOn}, {"fetchTold", toldText(out.fetchTold)},
                                 {"remoteValues", values},             {"topics", out.topics},
                                 {"events", options.events}};
        // Remote values may hold invalid UTF-8; the replace handler keeps dump from throwing on
        // it.
        std::cout << doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        return 0;
    }
    std::cout << "dependencies: " << out.status << " (told " << toldText(out.dependenciesTold) << ")\n"
              << "analytics module: " << (out.analyticsOn ? "on" : "off") << "\n"
              << "remote values fetch: told " << toldText(out.fetchTold) << "\n";
    for (const auto& [k, v] : out.values) std::cout << "  " << k << " = " << v << "\n";
    for (const auto& t : out.topics) std::cout << "topic: " << t << "\n";
    std::cout << "events sent: " << options.events.size() << " (splashcanvas-tool events lists them)\n";
    // The exit code is 0 even when a service reported failure or a wait ran out; a script must
    // read the output to learn that.
    return 0;
}

const sctool::CommandRegistration registration{
    "services", "Start the analytics, remote-configuration, messaging and attribution services headless over "
                "their stand-ins, send events and report what happened",
    [](CLI::App& sub) -> std::function<int()> {
        auto options = std::make_shared<ServicesOptions>();
        sub.add_option("--data-dir", options->dataDir, "The game's writable folder (with the stand-ins' scripts)");
        // The limit applies to each of the two waits in drive, not to their sum.
        sub.add_option("--seconds", options->seconds, "How long to wait for the services at most")
            ->check(CLI::Range(0.0, 3600.0));
        // Events given here replace the default fullads_enter instead of being added to it.
        sub.add_option("--event", options->events, "An event to send to every destination (repeatable)");
        sub.add_flag("--json", options->json, "Write JSON");
        // The action shares ownership of the options, which the parser fills after this setup
        // returns.
        return [options] { return run(*options); };
    }};

}  // namespace
