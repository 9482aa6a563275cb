/*
 * Fills one catalog entry's labels, pictures and advertisement mark from values the caller passes
 * in. It looks up no song and handles no tap itself.
 */
#include "frontend/catalog/song_button.h"

#include <string>
#include <utility>

namespace {
// A thumbnail alpha of 1 with an overlay alpha of 0 shows the painting plainly; an uncompleted
// song uses 0.5 for both.
constexpr float kCompletedThumbnailAlpha = 1.0f;
constexpr float kCompletedOverlayAlpha = 0.0f;
constexpr float kUncompletedAlpha = 0.5f;
}  // namespace

void SongButton::setSongNameAndArtist(std::string_view songName, std::string_view artist) {
    if (engine::Text* label = songNameLabel.get()) label->text = std::string(songName);
    if (engine::Text* label = artistLabel.get()) label->text = std::string(artist);
}

void SongButton::setImage(std::shared_ptr<engine::Sprite> sprite, bool completed) {
    if (engine::Image* thumbnail = image.get()) {
        thumbnail->sprite = std::move(sprite);
        thumbnail->color.a = completed ? kCompletedThumbnailAlpha : kUncompletedAlpha;
    }
    if (engine::Image* cover = overlay.get())
        cover->color.a = completed ? kCompletedOverlayAlpha : kUncompletedAlpha;
}

// Swaps only the sprite, so the tap action stays with whoever subscribed to the button. A missing
// button or picture leaves everything as it was.
void SongButton::setIsAdButton() {
    engine::Button* button = playButton.get();
    engine::Image* face = button ? button->image() : nullptr;
    if (face) face->sprite = adButtonSprite;
}
