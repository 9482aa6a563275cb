// The menu scene: a sky-to-peach backdrop with the title, the scrolling list of the 25 song
// cards and the player's own songs (new ones in the drop folder imported first), the painting selection panel for builds with the switch, the background music and the
// fade that leads to the game scene.
#include "frontend/menu_scene.h"
#include "app/import/drop_folder_importer.h"
#include "app/scenes/drop_import_status.h"
#include "app/scenes/front_end_scenes.h"
#include "app/scenes/list_position_memory.h"
#include "app/scenes/panel_kit.h"
#include "app/scenes/scene_art.h"
#include "app/scenes/sound_panel.h"
#include "app/scenes/scene_kit.h"
#include "app/scenes/song_card_decor.h"
#include "app/scenes/ui_art.h"
#include "engine/animation/animation_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/application.h"
#include "engine/core/object_template.h"
#include "engine/ui/button.h"
#include "engine/ui/focus_list.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "frontend/catalog/debug_flags.h"
#include "frontend/catalog/song_button.h"
#include "frontend/catalog/songs_list.h"
#include "frontend/menu_quit_prompt.h"
#include "gameplay/assets/sound_settings.h"

#include <algorithm>
#include <memory>
#include <string>

namespace app {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// The card's size is also the grid's cell, and its height sets the step of a mouse-wheel notch.
// The thumbnail and the text's left edge scale with the height of 176, but the play key and the
// text rows sit at fixed offsets, so a new height means placing those again.
constexpr Vec2 kCardSize{660, 176};
constexpr float kCardSpacing = 14;
// The space kept free above the list. The header's lowest row, the import status, starts at 240
// and is 22 high, so it ends exactly here, at 262; a taller header needs a larger value.
constexpr float kHeaderHeight = 262;
// The space kept free below the list when image selection is on. The painting panel and its
// caption are placed from the same value.
constexpr float kPanelHeight = 350;
constexpr float kMusicVolume = 0.8f;
constexpr Color kLockInk{0.88f, 0.45f, 0.05f, 1};
constexpr Color kDoneInk{0.13f, 0.60f, 0.32f, 1};

// The card's press: a quick squeeze and bounce.
std::shared_ptr<engine::AnimationClip> clickClip() {
    // The scale dips to 0.94 at 0.08 s, overshoots to 1.04 at 0.2 s and is back at 1 at 0.3 s. It
    // has to end at 1, because Idle has no clip that would restore the size.
    auto clip = std::make_shared<engine::AnimationClip>("Click", 0.3f, engine::WrapMode::Once);
    clip->addVectorTrack(
        {"", engine::AnimatedProperty::LocalScale},
        {{0.0f, {1, 1, 1}}, {0.08f, {0.94f, 0.94f, 1}}, {0.2f, {1.04f, 1.04f, 1}}, {0.3f, {1, 1, 1}}},
        engine::Interpolation::EaseInOut);
    return clip;
}

// Builds one blank card. The root carries the animator and the scripts, and its child holds
// everything visible, so scaling the root squeezes the whole card as one. The title, artist and
// thumbnail start empty and are handed to SongButton.
GameObject& buildSongButton() {
    GameObject& root = GameObject::create("SongButton");
    auto& rect = root.addComponent<engine::RectTransform>();
    rect.setSizeDelta(kCardSize);
    auto& animator = root.addComponent<engine::Animator>();
    animator.addState("Idle", nullptr);
    animator.addState("Click", clickClip());
    // This transition does not depend on the current state, so the trigger needs no separate link
    // from Idle; the exit transition leads from Click back to Idle.
    animator.addAnyStateTransition("click", "Click");
    animator.addExitTransition("Click", "Idle");

    // The whole card takes the tap; its play key is the picture that the button tints and that
    // turns into the advertisement mark for a locked song.
    auto& cardImage = ui::image("Card", root, ui::stretched(), art::sprite(art::kSongButton));
    cardImage.raycastTarget = true;
    GameObject& card = cardImage.gameObject();
    auto& playKey =
        ui::image("PlayKey", card, ui::at({1, 0.5f}, {-84, 3}, {92, 92}), art::sprite(art::kPlayButton));
    auto& play = card.addComponent<engine::Button>();
    play.targetGraphic = &playKey;

    const float h = kCardSize.y;
    // The art constants are fractions of the card's height. Half the thumbnail's size is added to
    // its left edge because ui::at takes a centre: a left of 0.1 and a size of 0.8, for example,
    // would give 0.5 * 176 = 88.
    const Vec2 slotCentre{h * (art::kThumbnailLeft + art::kThumbnailSize * 0.5f), h * art::kThumbnailRise};
    const Vec2 slot{h * art::kThumbnailSize, h * art::kThumbnailSize};
    auto& thumbnail = ui::image("Thumbnail", card, ui::at({0, 0.5f}, slotCentre, slot), nullptr);
    auto& overlay =
        ui::image("Overlay", card, ui::at({0, 0.5f}, slotCentre, slot), art::sprite(art::kOverlay));
    // The border takes the fraction kFrameBorder on each side of the frame, so the frame is
    // enlarged until its opening equals the slot. With a border of 0.1, a slot of 80 gives 80 /
    // 0.8 = 100, which leaves 10 on each side.
    const Vec2 frameSize = slot / (1.0f - 2.0f * art::kFrameBorder);
    GameObject& frame = ui::image("ThumbnailFrame", card, ui::at({0, 0.5f}, slotCentre, frameSize),
                                  art::sprite(art::kThumbnailFrame))
                            .gameObject();
    GameObject& done =
        ui::image("DoneBadge", frame, ui::at({1, 1}, {-12, -12}, {44, 44}), art::sprite(art::kDoneBadge))
            .gameObject();

    const float textLeft = h * 1.02f;
    // The labels are anchored to both sides of the card, so this negative number is added to the
    // card's width: 660 - (179.52 + 150) = 330.48. The text stops 150 short of the right edge,
    // clear of the play key, which begins 84 + 46 = 130 from it.
    const float textWidth = -(textLeft + 150);
    auto& title = ui::label("Title", card, {{0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {textLeft, 34}, {textWidth, 44}},
                            "", 31, art::kInk, engine::TextAnchor::MiddleLeft, engine::FontStyle::Bold);
    auto& artist =
        ui::label("Artist", card, {{0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {textLeft, -4}, {textWidth, 34}}, "", 24,
                  art::kSoftInk, engine::TextAnchor::MiddleLeft);
    // Both captions use this one place, so no more than one of them may be on at a time. They
    // start switched off, as the badge does, and SongCardDecor receives all three.
    const ui::Place captionPlace{{0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {textLeft, -44}, {textWidth, 30}};
    GameObject& lockCaption = ui::label("LockCaption", card, captionPlace, "Watch a video to unlock", 19,
                                        kLockInk, engine::TextAnchor::MiddleLeft, engine::FontStyle::Bold)
                                  .gameObject();
    GameObject& doneCaption = ui::label("DoneCaption", card, captionPlace, "Painting revealed", 19, kDoneInk,
                                        engine::TextAnchor::MiddleLeft, engine::FontStyle::Bold)
                                  .gameObject();
    lockCaption.setActive(false);
    doneCaption.setActive(false);
    done.setActive(false);

    auto& songButton = root.addComponent<SongButton>();
    songButton.songNameLabel = &title;
    songButton.artistLabel = &artist;
    songButton.playButton = &play;
    songButton.image = &thumbnail;
    songButton.overlay = &overlay;
    songButton.adButtonSprite = art::sprite(art::kAdMarker);

    auto& decor = root.addComponent<SongCardDecor>();
    decor.songButton = &songButton;
    decor.lockCaption = &lockCaption;
    decor.doneCaption = &doneCaption;
    decor.doneBadge = &done;
    // The sizes are read back from the labels, so a change to the font sizes above carries over to
    // SongCardDecor.
    decor.titleSize = title.fontSize;
    decor.artistSize = artist.fontSize;
    return root;
}

// Asks about each index from 0 up to the list's count, so an empty list gives 0. The header calls
// it once while it is built.
int completedSongs() {
    int done = 0;
    for (int i = 0; i < SongsList::getSongsCount(); ++i)
        done += SongsList::isSongCompleted(SongsList::getSongAt(i)) ? 1 : 0;
    return done;
}

void addHeader(GameObject& canvas) {
    ui::shadowedLabel("Title", canvas, ui::topStrip(34, 100), "Splash Canvas", 70, Color::white());
    ui::label("Subtitle", canvas, ui::topStrip(132, 44), "Pick a song and paint its picture", 28,
              Color(1, 1, 1, 0.95f));
    // Centred 212 below the top and 44 high, the chip covers 190 to 234. That fits between the
    // subtitle, which ends at 132 + 44 = 176, and the import status at 240.
    auto& chip = ui::image("Progress", canvas, ui::at({0.5f, 1}, {0, -212}, {400, 44}),
                           art::sprite(art::kBarTrack), Color(1, 1, 1, 0.28f));
    ui::label("ProgressText", chip.gameObject(), ui::stretched(),
              std::to_string(completedSongs()) + " of " + std::to_string(SongsList::getSongsCount()) +
                  " paintings revealed",
              22, Color::white(), engine::TextAnchor::MiddleCenter, engine::FontStyle::Bold);
    // The row is reserved even while its text is empty, so the list does not have to move when
    // there is something to report.
    auto& importing = ui::label("ImportStatus", canvas, ui::topStrip(240, 22), "", 17, Color(1, 1, 1, 0.95f),
                                engine::TextAnchor::MiddleCenter, engine::FontStyle::Bold);
    importing.gameObject().addComponent<DropImportStatus>().label = &importing;
}

// The scrolling list; returns its content, which receives the song buttons.
engine::RectTransform& addSongList(GameObject& canvas, float bottom) {
    // Fills the canvas between the header and `bottom`. Its alpha is 0 because it is there to take
    // drags, not to be seen.
    auto& view =
        ui::image("SongList", canvas, ui::stretched(0, 0, kHeaderHeight, bottom), nullptr, Color(1, 1, 1, 0));
    view.raycastTarget = true;  // drags that start between the cards scroll too
    GameObject& viewport = view.gameObject();
    viewport.addComponent<engine::RectMask2D>();
    auto& scroll = viewport.addComponent<engine::ScrollRect>();
    GameObject& content = ui::object("Content", viewport, ui::topStrip(0, 0));
    auto& grid = content.addComponent<engine::GridLayoutGroup>();
    // With the spacing, each row lies 176 + 14 = 190 below the one before, the same distance as a
    // wheel notch.
    grid.cellSize = kCardSize;
    grid.spacing = {0, kCardSpacing};
    grid.padding = {0, 0, 10, 40};
    // The scroll view, the focus list, the position memory and the caller all share this
    // transform. They must agree on it, or focus and scrolling would act on different content.
    auto* rect = content.getComponent<engine::RectTransform>();
    scroll.content = rect;
    // One notch of a mouse wheel moves the list by one card.
    scroll.scrollSensitivity = kCardSize.y + kCardSpacing;
    // Arrow keys, WASD or a d-pad move a visible focus along the cards; Enter or A picks.
    auto& focus = viewport.addComponent<engine::FocusList>();
    focus.container = rect;
    focus.scroll = &scroll;
    // The marker is a child of the canvas, not of the viewport, so the viewport's mask does not
    // cut it at the edges.
    auto& marker = ui::image("FocusMarker", canvas, ui::stretched(),
                             art::wholeSprite(art::roundedOutline(72, 10.0f, 5.0f)), art::kYellow);
    marker.gameObject().setActive(false);
    focus.marker = &marker.gameObject();
    // Back from a level, the list shows the songs it showed.
    viewport.addComponent<ListPositionMemory>().content = rect;
    return *rect;
}

// Back (Escape, a gamepad's B) asks whether to quit. The prompt reads the keys while its panel
// is hidden, so it lives on an object of its own that stays on.
void addQuitPrompt(GameObject& canvas, engine::FocusList* list) {
    const panel::Modal ask = panel::modal("QuitPanel", canvas, "Quit the game?", {560, 380});
    auto& prompt = GameObject::create("QuitPrompt").addComponent<MenuQuitPrompt>();
    prompt.panel = ask.root;
    // Centred 120 to either side of the middle and 210 wide, the two buttons leave a gap of 30
    // between them.
    prompt.quitButton = &panel::textButton("QuitButton", *ask.card, {-120, -70}, {210, 96}, "Quit", art::kCoral);
    prompt.stayButton = &panel::textButton("StayButton", *ask.card, {120, -70}, {210, 96}, "Stay", art::kGreen);
    prompt.list = list;
    // Left/Right (or Up/Down) walk Quit and Stay (Quit first, so Enter still quits at once).
    engine::FocusList& walk = panel::focusWalk(
        ask, {&prompt.quitButton->gameObject(), &prompt.stayButton->gameObject()}, engine::FocusList::Direction::Horizontal);
    // A step across the row goes to the other button: 1 - index turns 0 into 1 and 1 into 0, which
    // works for exactly two items. The callback is stored in the walk it refers to, so it holds a
    // Ref and checks it before use.
    walk.onCrossStep = [self = engine::Ref<engine::FocusList>(&walk)](int index, int) {
        if (engine::FocusList* w = self.get()) w->focus(1 - index);
    };
    prompt.walk = &walk;
}

// The sound settings, from a key in the top-right corner; the song list takes no keys while
// they are open.
void addSoundButton(GameObject& canvas, engine::FocusList* list) {
    auto& key = ui::image("SoundButton", canvas, ui::at({1, 1}, {-64, -30}, {112, 46}),
                          art::wholeSprite(art::roundedRect(96, 40, 18.0f)), Color(1, 1, 1, 0.3f));
    key.raycastTarget = true;
    ui::label("SoundLabel", key.gameObject(), ui::stretched(), "Sound", 22, Color::white(),
              engine::TextAnchor::MiddleCenter, engine::FontStyle::Bold);
    addSoundPanel(canvas, &key.gameObject().addComponent<engine::Button>(), list);
}

// The note shown for a moment over the bottom of the list.
GameObject& addNotice(GameObject& canvas, engine::Text*& text) {
    // The caller needs both objects, so the box is the return value and its label goes out through
    // `text`.
    auto& box = ui::image("Notice", canvas, ui::at({0.5f, 0}, {0, 150}, {620, 130}),
                          art::wholeSprite(art::roundedRect(128, 40, 18.0f)), Color(0.11f, 0.13f, 0.25f, 0.94f));
    text = &ui::label("NoticeText", box.gameObject(), ui::stretched(16, 16, 8, 8), "", 27, Color::white(),
                      engine::TextAnchor::MiddleCenter, engine::FontStyle::Bold);
    box.gameObject().setActive(false);
    return box.gameObject();
}

// Pointers to the panel's parts, for wiring into MenuScene. The label is a child of the canvas
// rather than of the panel, so switching the panel off leaves the label on; each has to be
// switched separately.
struct SelectionPanel {
    GameObject* panel = nullptr;
    GameObject* label = nullptr;
    engine::Image* image = nullptr;
    engine::Button* previous = nullptr;
    engine::Button* next = nullptr;
};

// Makes the picture a raycast target before adding the Button to the same object, so that touches
// on the picture reach it.
engine::Button& roundButton(const std::string& name, GameObject& parent, const ui::Place& place,
                            const char* sprite) {
    auto& picture = ui::image(name, parent, place, art::sprite(sprite));
    picture.raycastTarget = true;
    return picture.gameObject().addComponent<engine::Button>();
}

SelectionPanel addSelectionPanel(GameObject& canvas) {
    SelectionPanel s;
    // The centre is at 20 + 175 - 30 = 165 above the bottom edge. With a height of 270 the panel
    // covers 30 to 300, inside the 350 kept free.
    auto& back =
        ui::image("PaintingPanel", canvas, ui::at({0.5f, 0}, {0, 20 + kPanelHeight * 0.5f - 30}, {460, 270}),
                  art::sprite(art::kPanel));
    s.panel = &back.gameObject();
    s.image = &ui::image("Painting", *s.panel, ui::at({0.5f, 0.5f}, {0, 0}, {220, 220}), nullptr);
    s.image->preserveAspect = true;
    s.previous =
        &roundButton("Previous", *s.panel, ui::at({0, 0.5f}, {62, 0}, {84, 84}), art::kPreviousButton);
    s.next = &roundButton("Next", *s.panel, ui::at({1, 0.5f}, {-62, 0}, {84, 84}), art::kNextButton);
    s.label = &ui::label("PaintingLabel", canvas, ui::at({0.5f, 0}, {0, kPanelHeight - 40}, {460, 36}),
                         "Painting override", 24, Color::white(), engine::TextAnchor::MiddleCenter,
                         engine::FontStyle::Bold)
                   .gameObject();
    return s;
}

// Songs the player dropped into songs/ are imported on a worker while the menu shows; their cards
// join the list when it is done.
void startDropFolderImport(engine::Engine& engine) {
    // The importer is an engine module, so it outlives the scene. A later visit to the menu finds
    // it again instead of adding a second one.
    auto* importer = engine.findModule<DropFolderImporter>();
    if (!importer) importer = &engine.addModule(std::make_unique<DropFolderImporter>());
    importer->onFinished = [](const std::vector<DropResult>& results) {
        // An empty result list also returns here, since none_of is true for an empty range. One
        // successful import is enough to refresh the cards.
        if (std::none_of(results.begin(), results.end(), [](const DropResult& r) { return r.ok; })) return;
        // The import may finish after the player has left the menu, so the object is looked up by
        // name at that moment instead of being captured. When it is not found, nothing is
        // refreshed.
        GameObject* menuObject = GameObject::find("MenuScene");
        if (auto* menu = menuObject ? menuObject->getComponent<MenuScene>() : nullptr) menu->refreshOwnSongs();
    };
    // Started only after onFinished is set, so the handler is in place for this run's results.
    importer->start(engine::Application::persistentDataPath());
}

// Builds the canvas children first and then the MenuScene object that refers to them. The sound
// and quit panels come last because they need the list's FocusList.
void buildMenu(engine::Engine& engine) {
    startDropFolderImport(engine);
    ui::camera(Color(0.5f, 0.6f, 0.95f, 1));
    GameObject& canvas = ui::canvas("MenuCanvas");
    ui::image("Background", canvas, ui::stretched(), art::sprite(art::kMenuBackground));
    addHeader(canvas);
    // Read once per build to choose the list's bottom inset, 350 or 0; changing the switch later
    // does not resize a list that is already built.
    const bool selection = DebugFlags::enableImageSelection;
    engine::RectTransform& content = addSongList(canvas, selection ? kPanelHeight : 0);
    // The panel is built whatever the switch says; the menu shows or hides it.
    const SelectionPanel panel = addSelectionPanel(canvas);

    engine::Animator& fade = ui::sceneFade(kGameSceneName, Color::white(), true);

    GameObject& menuObject = GameObject::create("MenuScene");
    auto& music = menuObject.addComponent<engine::AudioSource>();
    music.playOnAwake = false;
    music.setLoop(true);
    music.setVolume(kMusicVolume);
    menuObject.addComponent<SoundChannel>().kind = SoundKind::Music;
    auto& menu = menuObject.addComponent<MenuScene>();
    menu.fadeAnimator = &fade;
    menu.musicSource = &music;
    // The template receives the function that builds a card, not a finished card. The lambda
    // spells out its GameObject& result because a deduced return type would drop the reference.
    menu.buttonTemplate =
        engine::ObjectTemplate("SongButton", []() -> GameObject& { return buildSongButton(); });
    menu.contentView = &content;
    menu.image = panel.image;
    menu.previous = panel.previous;
    menu.next = panel.next;
    menu.label = panel.label;
    menu.panel = panel.panel;
    // addNotice fills this pointer, so it may be read only after that call.
    engine::Text* noticeText = nullptr;
    menu.notice = &addNotice(canvas, noticeText);
    menu.noticeText = noticeText;
    // The FocusList sits on the viewport, the content's parent, so it is reached from there.
    // Moving it in addSongList means changing this lookup too.
    engine::FocusList* list = content.transform().parent()->gameObject().getComponent<engine::FocusList>();
    addSoundButton(canvas, list);
    addQuitPrompt(canvas, list);
}

}  // namespace

void addMenuScene(engine::Engine& engine) {
    engine.scenes().add(kMenuScene, [](engine::Engine& e) { buildMenu(e); });
}

// Scenes lead to one another by name, as the logo's fade does with kLoadingScene, so the three are
// registered together.
void addMenuScenes(engine::Engine& engine) {
    addLogoScene(engine);
    addLoadingScene(engine);
    addMenuScene(engine);
}

}  // namespace app
