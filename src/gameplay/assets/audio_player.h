// The host of a playing sound effect's waiting routine, one per sound-effect node; it has no
// fields or behaviour of its own.
#pragma once

#include "engine/core/behaviour.h"

class AudioPlayer final : public engine::Behaviour {};
