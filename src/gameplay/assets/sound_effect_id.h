// The one-shot sound effects the scenes play through AudioNodeLibrary.
#pragma once

enum class SoundEffectId { BACK = 0 };
