/*
 * Answers static queries about the application, quality and screen, mostly by forwarding to the
 * current engine. Calls that go through Engine::current throw when none is running, while
 * isPlaying and the Screen getters report false or zero. The facts and quality names are
 * process-wide statics, shared by all engines.
 */
#include "engine/core/application.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"

#include <algorithm>

namespace engine {
namespace {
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

// Only raises a flag; the engine tells the world at the end of a frame.
void Application::quit() {
    Engine::current().requestQuit();
}

// Returns false only for an empty callback. The facts are read when the posted action runs, so
// changes made before then are reported.
bool Application::requestAdvertisingIdentifierAsync(AdvertisingIdCallback callback) {
    if (!callback) return false;
    Engine::current().post([callback = std::move(callback)] {
        const auto& f = factsStore();
        callback(f.advertisingIdentifier, f.advertisingTrackingEnabled, "");
    });
    return true;
}

const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> n{"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
    return n;
}

int QualitySettings::getQualityLevel() {
    return Engine::current().qualityLevel();
}

void QualitySettings::setQualityLevel(int level, bool /*applyExpensiveChanges*/) {
    // Keeps the index into names() valid: 9 becomes 5, "Fantastic", and -1 becomes 0.
    const int clamped = std::clamp(level, 0, static_cast<int>(names().size()) - 1);
    Engine::current().setQualityLevel(clamped);
    Log::info(concat("Quality level = ", names()[static_cast<size_t>(clamped)]));
}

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
