/*
 * Checks how a song button passes titles, sprites and its completed or ad look on to the controls
 * it was given. The fixture builds a small tree of engine objects and wires the button's public
 * fields by hand; the tests then call the setters and read the labels, images and colors directly.
 * No frame has to run between a call and its check, so the setters must act at once. The last test
 * clears some of the fields to show that each control is optional.
 */
#include "frontend/catalog/song_button.h"

#include "engine/core/game_object.h"
#include "engine/render/texture_2d.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using engine::Color;
using engine::GameObject;

// Each call makes a new sprite, so a comparison can tell the sprite that was passed in from one
// set earlier.
std::shared_ptr<engine::Sprite> makeSprite(int side) {
    auto texture = std::make_shared<engine::Texture2D>(side, side);
    return engine::Sprite::create(texture,
                                  engine::Rect{0, 0, static_cast<float>(side), static_cast<float>(side)});
}

// A song button as the menu's template builds it: labels, thumbnail and overlay as children.
class SongButtonTest : public sctest::EngineTest {
protected:
    SongButtonTest() {
        GameObject& root = GameObject::create("SongButton");
        // This image sits on the same object as the Button, apart from the thumbnail child. The ad
        // sprite is expected here and the song's picture there.
        buttonFace = &root.addComponent<engine::Image>();
        playButton = &root.addComponent<engine::Button>();
        title = &child(root, "Title").addComponent<engine::Text>();
        artist = &child(root, "Artist").addComponent<engine::Text>();
        thumbnail = &child(root, "Image").addComponent<engine::Image>();
        overlay = &child(root, "Overlay").addComponent<engine::Image>();
        thumbnail->color = thumbnailColor;
        overlay->color = overlayColor;
        button = &root.addComponent<SongButton>();
        button->songNameLabel = title;
        button->artistLabel = artist;
        button->playButton = playButton;
        button->image = thumbnail;
        button->overlay = overlay;
        button->adButtonSprite = makeSprite(2);
    }

    static GameObject& child(GameObject& parent, const std::string& name) {
        GameObject& o = GameObject::create(name);
        o.transform().setParent(&parent.transform(), false);
        return o;
    }

    // The starting alphas, 0.9 and 0.7, belong to neither look (1.0 and 0.0, or 0.5 and 0.5), so
    // an alpha that setImage fails to write shows up as a failure.
    const Color thumbnailColor{0.2f, 0.4f, 0.6f, 0.9f};
    const Color overlayColor{0.1f, 0.3f, 0.5f, 0.7f};
    engine::Image* buttonFace = nullptr;
    engine::Button* playButton = nullptr;
    engine::Text* title = nullptr;
    engine::Text* artist = nullptr;
    engine::Image* thumbnail = nullptr;
    engine::Image* overlay = nullptr;
    SongButton* button = nullptr;
};

TEST_F(SongButtonTest, ShowsTitleAndArtist) {
    button->setSongNameAndArtist("Hall Of The Mountain King", "Grieg");
    EXPECT_EQ(title->text, "Hall Of The Mountain King");
    EXPECT_EQ(artist->text, "Grieg");
}

struct OpacityCase {
    bool completed;
    float thumbnailAlpha;
    float overlayAlpha;
};

class SongButtonOpacityTest : public SongButtonTest, public ::testing::WithParamInterface<OpacityCase> {};

TEST_P(SongButtonOpacityTest, ThumbnailAndOverlayAlphasFollowCompletion) {
    const auto& c = GetParam();
    auto sprite = makeSprite(4);
    button->setImage(sprite, c.completed);
    EXPECT_EQ(thumbnail->sprite, sprite) << "the thumbnail shows the given sprite";
    EXPECT_FLOAT_EQ(thumbnail->color.a, c.thumbnailAlpha) << "completed = " << c.completed;
    EXPECT_FLOAT_EQ(overlay->color.a, c.overlayAlpha) << "completed = " << c.completed;
    // Alpha has just changed, for example from 0.9 to 0.5, so the starting alpha is put back into
    // the compared color and only red, green and blue can make the check fail.
    EXPECT_EQ(Color(thumbnail->color.r, thumbnail->color.g, thumbnail->color.b, thumbnailColor.a),
              thumbnailColor)
        << "the thumbnail keeps its red, green and blue";
    EXPECT_EQ(Color(overlay->color.r, overlay->color.g, overlay->color.b, overlayColor.a), overlayColor)
        << "the overlay keeps its red, green and blue";
}

INSTANTIATE_TEST_SUITE_P(Completion, SongButtonOpacityTest,
                         ::testing::Values(OpacityCase{true, 1.0f, 0.0f}, OpacityCase{false, 0.5f, 0.5f}));

// Goes through both looks and back on one button, since a setter that only lowered or only raised
// an alpha would pass the single-call cases but leave a reused button with stale values.
TEST_F(SongButtonTest, ReusedButtonSwitchesBetweenTheTwoLooks) {
    button->setImage(makeSprite(4), true);
    button->setImage(makeSprite(4), false);
    EXPECT_FLOAT_EQ(thumbnail->color.a, 0.5f);
    EXPECT_FLOAT_EQ(overlay->color.a, 0.5f);
    button->setImage(makeSprite(4), true);
    EXPECT_FLOAT_EQ(thumbnail->color.a, 1.0f);
    EXPECT_FLOAT_EQ(overlay->color.a, 0.0f);
}

TEST_F(SongButtonTest, AdButtonShowsTheAdSpriteOnTheButton) {
    button->setIsAdButton();
    EXPECT_EQ(buttonFace->sprite, button->adButtonSprite) << "the button's own image shows the ad mark";
    EXPECT_EQ(thumbnail->sprite, nullptr) << "the thumbnail is not touched";
}

// The artist label and the thumbnail stay wired, so the checks show that a null field skips only
// its own step and not the rest of the call.
TEST_F(SongButtonTest, MissingControlsAreSkipped) {
    button->songNameLabel = nullptr;
    button->overlay = nullptr;
    button->playButton = nullptr;
    button->setSongNameAndArtist("Title", "Artist");
    button->setImage(makeSprite(4), true);
    button->setIsAdButton();
    EXPECT_EQ(artist->text, "Artist");
    EXPECT_FLOAT_EQ(thumbnail->color.a, 1.0f);
    // The root's image still exists, but with playButton cleared the ad sprite is not put on it.
    EXPECT_EQ(buttonFace->sprite, nullptr);
}

}  // namespace
