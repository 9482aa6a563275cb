// The engine: owns the world (clock, scenes and their objects, routines, random source) and the
// modules that add input, physics, audio and drawing, and runs frames in a fixed order:
// queued actions and input, fixed steps (fixed-update handlers, then physics and contacts),
// per-frame handlers, waiting routines, late handlers, end of frame (routines waiting for it,
// deferred destruction, scene change), then drawing and audio.
#pragma once

#include "engine/core/application.h"
#include "engine/core/random.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class Engine;

// A part of the engine outside the core; hooks are called in the order modules were added.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void attach(Engine& /*engine*/) {}
    virtual void beginFrame() {}
    virtual void fixedStep() {}
    virtual void afterUpdate() {}
    virtual void draw() {}
    virtual void endFrame() {}
    virtual void sceneChanged() {}
};

struct EngineConfig {
    std::filesystem::path writableFolder;         // stored settings, log file, saved files
    std::filesystem::path resourceFolder;         // packaged resources, loaded by path
    std::filesystem::path streamingAssetsFolder;  // files read through web requests
    std::uint64_t seed = 0;
    float frameDelta = 1.0f / 60.0f;  // headless frame length
    bool headless = true;
    bool wallClock = false;  // real time from the wall clock (windowed) or from frames (headless)
    int screenWidth = 720;
    int screenHeight = 1280;
    float screenDpi = 320.0f;
    bool logToFile = true;
};

class Engine final {
public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that class-wide calls reach: the most recently made one that still exists.
    static Engine& current();
    static Engine* currentOrNull();

    // Class-wide state kept outside the engine (switches and callback lists of the publisher
    // layer) registers its reset here; every new engine runs the resets before anything else,
    // so each engine (and each test) starts from the initial values.
    static void addFreshStartHook(std::function<void()> reset);

    const EngineConfig& config() const { return config_; }
    GameClock& clock() { return clock_; }
    const GameClock& clock() const { return clock_; }
    Random& random() { return random_; }
    World& world() { return *world_; }
    RoutineScheduler& routines() { return routines_; }
    SceneRegistry& scenes() { return world_->registry(); }

    template <typename M>
    M& addModule(std::unique_ptr<M> module) {
        M& ref = *module;
        modules_.push_back({std::type_index(typeid(M)), std::move(module)});
        ref.attach(*this);
        return ref;
    }
    template <typename M>
    M* findModule() const {
        for (const auto& [type, m] : modules_) {
            if (type == std::type_index(typeid(M))) return static_cast<M*>(m.get());
        }
        for (const auto& entry : modules_) {
            if (auto* m = dynamic_cast<M*>(entry.module.get())) return m;
        }
        return nullptr;
    }
    // The module of type M, made and added when the engine has none yet (a stand-in on first use).
    template <typename M>
    M& findOrAddModule() {
        if (M* m = findModule<M>()) return *m;
        return addModule(std::make_unique<M>());
    }
    // State of a class-wide facility that belongs to this engine (tests restart engines freely):
    // made on first use with T's parameterless constructor, destroyed with the engine after its
    // scene objects and before its modules. Main thread only.
    template <typename T>
    T& local() {
        for (const auto& [type, value] : locals_) {
            if (type == std::type_index(typeid(T))) return *static_cast<T*>(value.get());
        }
        auto value = std::make_shared<T>();
        T& ref = *value;
        locals_.push_back({std::type_index(typeid(T)), std::move(value)});
        return ref;
    }

    template <typename M>
    M& module() const {
        M* m = findModule<M>();
        if (!m) throw std::logic_error(std::string("engine module missing: ") + typeid(M).name());
        return *m;
    }

    // Loads a scene now (before the first frame) or at the end of the current frame.
    void loadScene(const std::string& name);
    void runFrame();
    void runFrame(float unscaledDelta);
    void runFrames(int count);
    // Runs frames until the condition holds or maxFrames have run; returns whether it held.
    bool runUntil(const std::function<bool()>& condition, int maxFrames);
    void runSeconds(float seconds);

    // Any thread may queue an action for the main thread; it runs at the start of the next frame.
    void post(std::function<void()> action);
    // Any thread may send `method(argument)` to the behaviours of the active scene object named
    // `objectName`; they receive it on the main thread at the start of the next frame. A message
    // whose object is missing, or that no behaviour receives, is dropped with a warning.
    void sendMessage(std::string objectName, std::string method, std::string argument);

    void setApplicationPaused(bool paused);
    void requestQuit();
    bool quitRequested() const { return quitRequested_; }
    bool inFrame() const { return inFrame_; }

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void setScreenSize(int width, int height) {
        screenWidth_ = width;
        screenHeight_ = height;
    }
    AdvertisingIdAnswer& advertisingIdAnswer() { return advertisingIdAnswer_; }
    int qualityLevel() const { return qualityLevel_; }
    void setQualityLevel(int level) { qualityLevel_ = level; }

    // Called by World after a scene change.
    void notifySceneChanged();

private:
    struct ModuleEntry {
        std::type_index type;
        std::unique_ptr<EngineModule> module;
    };
    void runPosted();
    template <typename Hook>
    void forEachModule(Hook hook);

    EngineConfig config_;
    GameClock clock_;
    Random random_;
    RoutineScheduler routines_;
    std::unique_ptr<World> world_;
    std::vector<ModuleEntry> modules_;
    struct LocalEntry {
        std::type_index type;
        std::shared_ptr<void> value;
    };
    std::vector<LocalEntry> locals_;
    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
    Engine* previous_ = nullptr;
    bool quitRequested_ = false;
    bool quitBroadcast_ = false;
    bool inFrame_ = false;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    int qualityLevel_ = 5;
    AdvertisingIdAnswer advertisingIdAnswer_;
};

}  // namespace engine
