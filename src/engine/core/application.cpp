/*
 * Static access to the running engine and to one process-wide set of application facts. Most calls
 * simply forward to the current engine and need one to exist; the playing check and the screen
 * getters also work without it. The advertising identifier request outlives its call: it waits in
 * the engine's queue until due, then answers through the callback.
 */
#include "engine/core/application.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"

#include <algorithm>

namespace engine {
namespace {
// Built on first use, so it is ready even for code that runs during static initialisation.
ApplicationFacts& factsStore() {
    static ApplicationFacts f;
    return f;
}
}  // namespace

bool Application::isPlaying() {
    return Engine::currentOrNull() != nullptr;
}

std::filesystem::path Application::persistentDataPath() {
    return Engine::current().config().writableFolder;
}

std::filesystem::path Application::streamingAssetsPath() {
    return Engine::current().config().streamingAssetsFolder;
}

ApplicationFacts& Application::facts() {
    return factsStore();
}

void Application::quit() {
    Engine::current().requestQuit();
}

namespace {

// Re-queued once per frame until the answer is due, so a late answer never holds up a frame.
void answerWhenDue(Engine& engine, double dueAt, AdvertisingIdAnswer answer,
                   Application::AdvertisingIdCallback callback) {
    // The task holds the engine by reference, so the engine must outlive it. It is mutable so that
    // answer and callback can be moved on into the next posting.
    engine.post([&engine, dueAt, answer = std::move(answer), callback = std::move(callback)]() mutable {
        // The small tolerance keeps rounding from costing an extra frame. Asked at 10.0 with a
        // delay of 0.5, a run at 10.48 queues again and one at 10.5 answers.
        if (engine.clock().unscaledTime() + 1e-9 < dueAt) {
            answerWhenDue(engine, dueAt, std::move(answer), std::move(callback));
            return;
        }
        // Facts are read when answering, so changes made during the wait count.
        const auto& f = factsStore();
        switch (answer.kind) {
            case AdvertisingIdAnswer::Kind::Identifier:
                callback(answer.identifier.empty() ? f.advertisingIdentifier : answer.identifier,
                         f.advertisingTrackingEnabled, "");
                break;
            case AdvertisingIdAnswer::Kind::Empty:
                // Differs from a missing identifier only by its empty error text.
                callback("", false, "");
                break;
            default:
                callback("", false, "The advertising identifier is not available");
                break;
        }
    });
}

}  // namespace

// The answer settings are copied here, so changing them on the engine later does not affect a
// request already waiting. After false, the callback never runs.
bool Application::requestAdvertisingIdentifierAsync(AdvertisingIdCallback callback) {
    if (!callback) return false;
    Engine& engine = Engine::current();
    const AdvertisingIdAnswer answer = engine.advertisingIdAnswer();
    if (answer.kind == AdvertisingIdAnswer::Kind::Unsupported) return false;
    answerWhenDue(engine, engine.clock().unscaledTime() + answer.delaySeconds, answer, std::move(callback));
    return true;
}

// The position in this list is the quality level, and its length sets the range setQualityLevel
// accepts.
const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> n{"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
    return n;
}

int QualitySettings::getQualityLevel() {
    return Engine::current().qualityLevel();
}

void QualitySettings::setQualityLevel(int level, bool /*applyExpensiveChanges*/) {
    // Out-of-range levels go to the nearest end: -2 becomes 0 and 9 becomes 5, which also keeps
    // the name lookup below in bounds.
    const int clamped = std::clamp(level, 0, static_cast<int>(names().size()) - 1);
    Engine::current().setQualityLevel(clamped);
    Log::info(concat("Quality level = ", names()[static_cast<size_t>(clamped)]));
}

// Zero without an engine, so check before dividing by it; height and dpi do the same.
int Screen::width() {
    Engine* e = Engine::currentOrNull();
    return e ? e->screenWidth() : 0;
}

int Screen::height() {
    Engine* e = Engine::currentOrNull();
    return e ? e->screenHeight() : 0;
}

float Screen::dpi() {
    Engine* e = Engine::currentOrNull();
    return e ? e->config().screenDpi : 0.0f;
}

void Screen::setSize(int width, int height) {
    Engine::current().setScreenSize(width, height);
}

}  // namespace engine
