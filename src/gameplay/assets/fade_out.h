// The music fade-out: lowers an audio source to silence over `duration` seconds of game time,
// then stops it and puts its volume back. Start the routine on a behaviour of the source's
// object, e.g. `host.startRoutine(FadeOut(music, 1.0f))`; stopping the host ends it early and
// leaves the volume where it was.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/routine.h"

// A duration of 0 or less stops the source at once (with its volume restored).
engine::Routine FadeOut(engine::AudioSource& a, float duration);
