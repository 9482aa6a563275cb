/*
 * Builds a modal sound card and connects it to the shared SoundSettings. Clicks on - and + and
 * sideways steps from the focus walk both end in changeMusic or changeEffects, which store a new
 * volume and call refresh. The panel keeps no volume of its own: refresh reads the settings back,
 * so the labels show what is stored. Opening and closing also switch the input of the focus list
 * behind the card.
 */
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

// Rounds instead of truncating, so a volume held just under 0.7 still reads 70%.
std::string percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100.0f))) + "%"; }

// Steps of a tenth, kept on the grid so repeated steps do not drift.
float stepped(float v, float by) { return std::round((v + by) * 10.0f) / 10.0f; }

// A row of the card: its name, -, the value and +. An object spanning the row, below them,
// holds a button of its own without a picture, so the keys' focus frames the whole row
// (Left/Right step it; Enter does nothing).
struct Row {
    GameObject* holder = nullptr;
    engine::Text* value = nullptr;
    engine::Button* down = nullptr;
    engine::Button* up = nullptr;
};

// Places one row's parts around height y on the card. The value label starts empty and gets its
// text from refresh.
Row row(GameObject& card, const std::string& name, float y) {
    Row r;
    r.holder = &build::uiObject(name + "Row", card, build::centered({0, y}, {560, 96}));
    r.holder->addComponent<engine::Button>();
    GameObject& title = build::uiObject(name + "Title", card, build::centered({-120, y}, {220, 70}));
    build::label(title, name, 34, Color::white(), engine::FontStyle::Bold, engine::TextAnchor::MiddleLeft);
    r.down = &panel::textButton(name + "Down", card, {40, y}, {80, 80}, "-", Color(0.3f, 0.55f, 0.95f));
    GameObject& value = build::uiObject(name + "Value", card, build::centered({130, y}, {100, 70}));
    r.value = &build::label(value, "", 32, Color::white());
    r.up = &panel::textButton(name + "Up", card, {220, y}, {80, 80}, "+", Color(0.3f, 0.55f, 0.95f));
    return r;
}

}  // namespace

bool SoundPanel::isOpen() const {
    const GameObject* p = panel.get();
    return p && p->activeSelf();
}

// Refreshes before showing, because the settings may have changed while the card was closed. The
// list behind stops taking input, so the keys do not move two lists at once; close gives it back.
void SoundPanel::open() {
    refresh();
    if (GameObject* p = panel.get()) p->setActive(true);
    if (engine::FocusList* l = behind.get()) l->takesInput = false;
}

void SoundPanel::close() {
    if (GameObject* p = panel.get()) p->setActive(false);
    if (engine::FocusList* l = behind.get()) l->takesInput = true;
}

// The row is the index in the focus walk. The mute and done buttons are in that walk too, but
// match neither constant, so a sideways step on them changes nothing.
void SoundPanel::stepRow(int row, int step) {
    const float by = static_cast<float>(step) * kStep;
    if (row == kMusicRow) changeMusic(by);
    if (row == kEffectsRow) changeEffects(by);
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
    // Back is acted on only while the card is open, so a closed panel does not react to it.
    if (isOpen() && engine::Input::useActionDown(engine::InputAction::Back)) close();
}

// Creates the card, then its focus walk, then the callbacks. Both `opener` and `behind` may be
// null: without an opener no button opens the panel, and without a list behind there is no input
// to switch.
SoundPanel& addSoundPanel(GameObject& canvas, engine::Button* opener, engine::FocusList* behind) {
    const panel::Modal m = panel::modal("SoundPanel", canvas, "Sound", {600, 600});
    // The component sits on an object of its own, apart from the card that open and close switch
    // on and off.
    auto& sound = GameObject::create("SoundSettings").addComponent<SoundPanel>();
    sound.panel = m.root;
    sound.behind = behind;
    const Row music = row(*m.card, "Music", 110);
    const Row effects = row(*m.card, "Effects", -5);
    sound.musicValue = music.value;
    sound.effectsValue = effects.value;
    engine::Button* musicDown = music.down;
    engine::Button* musicUp = music.up;
    engine::Button* effectsDown = effects.down;
    engine::Button* effectsUp = effects.up;
    engine::Button& mute = panel::textButton("MuteButton", *m.card, {0, -120}, {420, 86}, "", Color(0.97f, 0.6f, 0.25f));
    sound.muteLabel = mute.gameObject().getComponentInChildren<engine::Text>(true);
    engine::Button& done = panel::textButton("DoneButton", *m.card, {0, -230}, {420, 86}, "Done", Color(0.25f, 0.72f, 0.42f));
    // The rows' order is the one kMusicRow and kEffectsRow name.
    engine::FocusList& walk =
        panel::focusWalk(m, {music.holder, effects.holder, &mute.gameObject(), &done.gameObject()});

    // Callbacks hold this reference and look the panel up when they fire, doing nothing if it is
    // gone.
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
    walk.onCrossStep = [self](int index, int step) {
        if (SoundPanel* s = self.get()) s->stepRow(index, step);
    };
    return sound;
}

}  // namespace app
