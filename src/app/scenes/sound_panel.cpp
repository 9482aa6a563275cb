#include "app/scenes/sound_panel.h"

#include <cmath>
#include <string>

#include "app/scenes/panel_kit.h"
#include "app/scenes/scene_building.h"
#include "engine/input/input.h"
#include "gameplay/assets/sound_settings.h"

namespace app {
namespace {

using engine::Color;
using engine::GameObject;

std::string percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100.0f))) + "%"; }

// Steps of a tenth, kept on the grid so repeated steps do not drift.
float stepped(float v, float by) { return std::round((v + by) * 10.0f) / 10.0f; }

engine::Text& row(GameObject& card, const std::string& name, float y, engine::Button*& down, engine::Button*& up) {
    GameObject& title = build::uiObject(name + "Title", card, build::centered({-120, y}, {220, 70}));
    build::label(title, name, 34, Color::white(), engine::FontStyle::Bold, engine::TextAnchor::MiddleLeft);
    down = &panel::textButton(name + "Down", card, {40, y}, {80, 80}, "-", Color(0.3f, 0.55f, 0.95f));
    GameObject& value = build::uiObject(name + "Value", card, build::centered({130, y}, {100, 70}));
    engine::Text& text = build::label(value, "", 32, Color::white());
    up = &panel::textButton(name + "Up", card, {220, y}, {80, 80}, "+", Color(0.3f, 0.55f, 0.95f));
    return text;
}

}  // namespace

bool SoundPanel::isOpen() const {
    const GameObject* p = panel.get();
    return p && p->activeSelf();
}

void SoundPanel::open() {
    refresh();
    if (GameObject* p = panel.get()) p->setActive(true);
}

void SoundPanel::close() {
    if (GameObject* p = panel.get()) p->setActive(false);
}

void SoundPanel::changeMusic(float by) {
    SoundSettings::setMusicVolume(stepped(SoundSettings::musicVolume(), by));
    refresh();
}

void SoundPanel::changeEffects(float by) {
    SoundSettings::setEffectsVolume(stepped(SoundSettings::effectsVolume(), by));
    refresh();
}

void SoundPanel::toggleMute() {
    SoundSettings::setMuted(!SoundSettings::muted());
    refresh();
}

void SoundPanel::refresh() {
    if (engine::Text* t = musicValue.get()) t->text = percent(SoundSettings::musicVolume());
    if (engine::Text* t = effectsValue.get()) t->text = percent(SoundSettings::effectsVolume());
    if (engine::Text* t = muteLabel.get()) t->text = SoundSettings::muted() ? "Sound: off" : "Sound: on";
}

void SoundPanel::update() {
    if (isOpen() && engine::Input::useActionDown(engine::InputAction::Back)) close();
}

SoundPanel& addSoundPanel(GameObject& canvas, engine::Button* opener) {
    const panel::Modal m = panel::modal("SoundPanel", canvas, "Sound", {600, 600});
    auto& sound = GameObject::create("SoundSettings").addComponent<SoundPanel>();
    sound.panel = m.root;
    engine::Button* musicDown = nullptr;
    engine::Button* musicUp = nullptr;
    engine::Button* effectsDown = nullptr;
    engine::Button* effectsUp = nullptr;
    sound.musicValue = &row(*m.card, "Music", 110, musicDown, musicUp);
    sound.effectsValue = &row(*m.card, "Effects", -5, effectsDown, effectsUp);
    engine::Button& mute = panel::textButton("MuteButton", *m.card, {0, -120}, {420, 86}, "", Color(0.97f, 0.6f, 0.25f));
    sound.muteLabel = mute.gameObject().getComponentInChildren<engine::Text>(true);
    engine::Button& done = panel::textButton("DoneButton", *m.card, {0, -230}, {420, 86}, "Done", Color(0.25f, 0.72f, 0.42f));

    const engine::Ref<SoundPanel> self = &sound;
    auto on = [self](engine::Button* b, void (*action)(SoundPanel&)) {
        if (!b) return;
        b->onClick.subscribe([self, action] {
            if (SoundPanel* s = self.get()) action(*s);
        });
    };
    on(musicDown, [](SoundPanel& s) { s.changeMusic(-SoundPanel::kStep); });
    on(musicUp, [](SoundPanel& s) { s.changeMusic(SoundPanel::kStep); });
    on(effectsDown, [](SoundPanel& s) { s.changeEffects(-SoundPanel::kStep); });
    on(effectsUp, [](SoundPanel& s) { s.changeEffects(SoundPanel::kStep); });
    on(&mute, [](SoundPanel& s) { s.toggleMute(); });
    on(&done, [](SoundPanel& s) { s.close(); });
    on(opener, [](SoundPanel& s) { s.open(); });
    return sound;
}

}  // namespace app
