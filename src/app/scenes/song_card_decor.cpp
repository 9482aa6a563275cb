/*
 * Polls the song button on each update and works out the card's captions from its current
 * pictures, so no notification is needed when a song is unlocked or completed.
 */
#include "app/scenes/song_card_decor.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace app {
namespace {

void show(const engine::Ref<engine::GameObject>& object, bool shown) {
    engine::GameObject* o = object.get();
    if (o && o->activeSelf() != shown) o->setActive(shown);
}

}  // namespace

void SongCardDecor::update() {
    SongButton* b = songButton.get();
    if (!b) return;
    engine::Button* play = b->playButton.get();
    engine::Image* face = play ? play->image() : nullptr;
    // Without the test for a set mark, a face with no sprite would equal an unset mark and count
    // as locked.
    const bool locked = face && b->adButtonSprite && face->sprite == b->adButtonSprite;
    engine::Image* thumbnail = b->image.get();
    const bool done = thumbnail && thumbnail->color.a >= 1.0f;
    show(lockCaption, locked);
    show(doneCaption, done && !locked);
    show(doneBadge, done);
    if (engine::Text* title = b->songNameLabel.get()) fit(*title, titleSize, kSmallestTitleSize, fittedTitle_);
    if (engine::Text* artist = b->artistLabel.get()) fit(*artist, artistSize, kSmallestArtistSize, fittedArtist_);
}

void SongCardDecor::fit(engine::Text& label, int size, int smallest, std::string& fitted) {
    if (label.text == fitted) return;
    fitted = label.text;
    const float room = label.gameObject().getComponent<engine::RectTransform>()->size().x;
    // Starting again from the full size lets a short text after a long one grow back.
    label.fontSize = size;
    while (label.fontSize > smallest && label.preferredSize().x > room) --label.fontSize;
}

}  // namespace app
