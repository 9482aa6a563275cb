/*
 * Lowers the volume in a straight line, one step per frame, and holds the source by reference so
 * that the fade ends quietly if the source disappears.
 */
#include "gameplay/assets/fade_out.h"

#include "engine/core/time.h"

namespace {

// Parameters by value: the coroutine frame keeps its own copies.
engine::Routine fadeOutRoutine(engine::Ref<engine::AudioSource> source, float duration) {
    const float startVolume = source ? source->volume() : 0.0f;
    if (duration > 0.0f) {
        while (source && source->volume() > 0.0f) {
            // Each step is a share of the starting volume: from 0.8 over 1 second, a 0.02 second
            // frame takes off 0.016.
            source->setVolume(source->volume() - startVolume * engine::Time::deltaTime() / duration);
            co_await engine::WaitForEndOfFrame{};
        }
    }
    // Stops before restoring the volume, so the music is not heard at full level again.
    if (engine::AudioSource* a = source.get()) {
        a->stop();
        a->setVolume(startVolume);
    }
}

}  // namespace

engine::Routine FadeOut(engine::AudioSource& a, float duration) {
    return fadeOutRoutine(&a, duration);
}
