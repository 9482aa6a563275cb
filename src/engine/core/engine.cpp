/*
 * Carries an engine through construction, the fixed order of a frame and teardown. A single
 * pointer says which engine class-wide calls reach; it is switched to an engine while that one
 * runs a frame or is destroyed and put back afterwards, so engines can nest. Queued actions pass
 * through a locked list and run on the thread that calls runFrame. The quit broadcast goes out at
 * most once per engine, after a frame or in the destructor.
 */
#include "engine/core/engine.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

#include <stdexcept>

namespace engine {
namespace {
Engine* currentEngine = nullptr;

struct FreshStartHooks {
    std::mutex lock;
    std::vector<std::function<void()>> resets;
};

// Made on first use, since hooks register while static objects are being made.
FreshStartHooks& freshStartHooks() {
    static FreshStartHooks hooks;
    return hooks;
}

void runFreshStartHooks() {
    FreshStartHooks& hooks = freshStartHooks();
    // Copied so the resets run without the lock; one that registers another hook would otherwise
    // block on itself.
    std::vector<std::function<void()>> resets;
    {
        std::lock_guard guard(hooks.lock);
        resets = hooks.resets;
    }
    for (const auto& reset : resets) reset();
}
}  // namespace

// By index, so that a hook may add a module (a stand-in made on first use); it joins at once.
template <typename Hook>
void Engine::forEachModule(Hook hook) {
    for (std::size_t i = 0; i < modules_.size(); ++i) hook(*modules_[i].module);
}

void Engine::addFreshStartHook(std::function<void()> reset) {
    FreshStartHooks& hooks = freshStartHooks();
    std::lock_guard guard(hooks.lock);
    hooks.resets.push_back(std::move(reset));
}

// config_ is declared first and so filled first; the later members read it because the parameter
// has been moved from.
Engine::Engine(EngineConfig config)
    : config_(std::move(config)), clock_(config_.wallClock), random_(config_.seed), routines_(clock_) {
    runFreshStartHooks();
    if (!config_.writableFolder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(config_.writableFolder, ec);
        if (config_.logToFile) Log::setFile(config_.writableFolder / "splashcanvas.log");
    }
    screenWidth_ = config_.screenWidth;
    screenHeight_ = config_.screenHeight;
    previous_ = currentEngine;
    // Set before the world is made, so current() already answers with this engine during World's
    // construction.
    currentEngine = this;
    world_ = std::make_unique<World>(*this);
}

Engine::~Engine() {
    Engine* outer = currentEngine;
    currentEngine = this;
    if (!quitBroadcast_) {
        quitBroadcast_ = true;
        world_->broadcastApplicationQuit();
    }
    // Objects go before the modules, since their components detach from the modules.
    world_.reset();
    // Newest first, since a later facility may use an earlier one while it goes.
    while (!locals_.empty()) locals_.pop_back();
    modules_.clear();
    // With A made first and then B, destroying B makes A current again; destroying an engine that
    // was not current leaves the current one in place.
    currentEngine = outer == this ? previous_ : outer;
    if (config_.logToFile && !config_.writableFolder.empty()) Log::setFile({});
}

Engine& Engine::current() {
    if (!currentEngine) throw std::logic_error("no engine is running");
    return *currentEngine;
}

Engine* Engine::currentOrNull() {
    return currentEngine;
}

void Engine::loadScene(const std::string& name) {
    world_->loadScene(name);
    // Outside a frame the end-of-frame work runs at once; inside one, runFrame reaches it after
    // the late handlers.
    if (!inFrame_) world_->endOfFrame();
}

void Engine::runFrame() {
    runFrame(config_.frameDelta);
}

void Engine::runFrame(float unscaledDelta) {
    Engine* outer = currentEngine;
    currentEngine = this;
    inFrame_ = true;
    clock_.beginFrame(unscaledDelta);
    runPosted();
    forEachModule([](EngineModule& m) { m.beginFrame(); });
    world_->runPendingStarts();
    while (clock_.nextFixedStep()) {
        clock_.setInFixedStep(true);
        world_->fixedUpdate();
        forEachModule([](EngineModule& m) { m.fixedStep(); });
        clock_.setInFixedStep(false);
    }
    // Run again because fixed steps may have made new components, whose starts must come before
    // update.
    world_->runPendingStarts();
    world_->update();
    routines_.stepFrame();
    forEachModule([](EngineModule& m) { m.afterUpdate(); });
    world_->lateUpdate();
    routines_.stepEndOfFrame();
    world_->endOfFrame();
    forEachModule([](EngineModule& m) { m.draw(); });
    forEachModule([](EngineModule& m) { m.endFrame(); });
    inFrame_ = false;
    if (quitRequested_ && !quitBroadcast_) {
        quitBroadcast_ = true;
        world_->broadcastApplicationQuit();
    }
    currentEngine = outer ? outer : this;
}

void Engine::runFrames(int count) {
    for (int i = 0; i < count; ++i) runFrame();
}

// Tests the condition before each frame and once after the last: maxFrames of 3 means at most four
// tests, and 0 just one.
bool Engine::runUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        runFrame();
    }
    return condition();
}

void Engine::runSeconds(float seconds) {
    // The target time is fixed up front; the 1e-9 slack below keeps rounding from costing an extra
    // frame. With frames of 0.25 s, 1 s takes four.
    const double end = clock_.unscaledTime() + seconds;
    while (clock_.unscaledTime() + 1e-9 < end) runFrame();
}

void Engine::post(std::function<void()> action) {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(action));
}

void Engine::sendMessage(std::string objectName, std::string method, std::string argument) {
    // The object is looked up when the action runs, not when the message is sent, so one created
    // in between is found.
    post([this, objectName = std::move(objectName), method = std::move(method), argument = std::move(argument)] {
        GameObject* target = GameObject::find(objectName);
        if (!target) {
            Log::warning(concat("SendMessage: no active object named \"", objectName, "\" for ", method));
            return;
        }
        if (world_->deliverMessage(*target, method, argument) == 0) {
            Log::warning(concat("SendMessage ", method, " has no receiver on \"", objectName, "\""));
        }
    });
}

void Engine::runPosted() {
    std::vector<std::function<void()>> actions;
    {
        std::lock_guard lock(postedMutex_);
        // Swapped out so that actions run unlocked and may post again; what they post waits for
        // the next frame.
        actions.swap(posted_);
    }
    for (auto& a : actions) {
        try {
            a();
        } catch (const std::exception& e) {
            Log::exception(e.what());
        }
    }
}

void Engine::setApplicationPaused(bool paused) {
    world_->broadcastApplicationPause(paused);
}

void Engine::requestQuit() {
    quitRequested_ = true;
}

void Engine::notifySceneChanged() {
    forEachModule([](EngineModule& m) { m.sceneChanged(); });
}

}  // namespace engine
