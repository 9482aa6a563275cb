// The sound effects themselves: each recipe kind turned into mono samples, and the Ogg Vorbis
// file the game loads from Resources/Audio/.
#pragma once

#include "assetbuilder/sounds/sound_recipes.h"
#include "assetbuilder/sounds/synth.h"

#include <cstdint>
#include <vector>

namespace assets::sounds {

// Mono samples, `recipe.duration` long, normalised to `recipe.peak`.
SoundBuffer synthesize(const SoundRecipe& recipe, int sampleRate);

// Ogg Vorbis bytes of the synthesised effect; throws when the encoder fails.
std::vector<std::uint8_t> encodeSound(const SoundRecipe& recipe, const SoundSet& set);

}  // namespace assets::sounds
