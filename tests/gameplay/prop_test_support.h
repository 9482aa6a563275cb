// Helpers for the tests of the level's props: objects built as a scene editor builds them (fields
// set before their behaviours are created), exact frame lengths, and one-shot clips that end with
// a named event.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/core/color.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/texture_2d.h"
#include "support/engine_fixture.h"

namespace sctest {

class PropTest : public EngineTest {
protected:
    // The first frame of an engine has length 0; after it every step has the length given.
    PropTest() { frames(1); }
    void step(float seconds, int count = 1) {
        for (int i = 0; i < count; ++i) engine().runFrame(seconds);
    }
    engine::GameObject& build(const std::function<engine::GameObject&()>& builder) {
        engine().world().beginBuild();
        engine::GameObject& object = builder();
        engine().world().endBuild();
        return object;
    }
};

// A clip of `length` seconds that plays once and reaches `endEvent` at its end.
inline std::shared_ptr<engine::AnimationClip> endingClip(const std::string& endEvent, float length = 0.5f) {
    auto clip = std::make_shared<engine::AnimationClip>(endEvent + "Clip", length, engine::WrapMode::Once);
    clip->addEvent(length, endEvent);
    return clip;
}

// A texture of one colour, kept as exact floats.
inline std::shared_ptr<engine::Texture2D> flatTexture(int width, int height, engine::Color color) {
    auto texture =
        std::make_shared<engine::Texture2D>(width, height, engine::TextureFormat::RGBAFloat, false);
    texture->setPixels(std::vector<engine::Color>(static_cast<std::size_t>(width) * height, color));
    texture->apply(false);
    return texture;
}

}  // namespace sctest
