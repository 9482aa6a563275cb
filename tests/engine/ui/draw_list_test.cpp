/*
 * Tests the interface layer's draw list: which objects appear, in what order, and with what
 * rectangle, colour, texture, text and clip. The tests build a small tree of canvases and elements
 * through the shared fixture, ask ui().drawList() for a list, and compare either the names behind
 * its items or the fields of single items. Lists are requested again after a change, so the tests
 * also cover that changes to parents, components and settings reach the next list. The last test
 * goes further and renders a frame into a target, checking pixels and the text handed to the text
 * drawer.
 */
#include "engine/render/render_module.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/text.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Color;
using engine::GameObject;
using engine::Rect;
using engine::RectTransform;
using engine::TextAnchor;
using engine::UiDrawItem;
using engine::UiDrawKind;
using engine::Vec2;
using uitest::Placement;

// Items refer to their object by id, so every item is matched against all objects in the world.
// The outer loop runs over the items, which keeps draw order and names an object twice if it was
// drawn twice. An item whose object is no longer in the world adds no name, so the result can be
// shorter than the list.
std::vector<std::string> namesOf(const std::vector<UiDrawItem>& items) {
    std::vector<std::string> names;
    for (const auto& item : items) {
        for (GameObject* o : engine::Engine::current().world().allObjects()) {
            if (o->instanceId() == item.objectId) names.push_back(o->name());
        }
    }
    return names;
}

// The 16 colours fill the 4 x 4 texture exactly. Sprites below cut their rectangles in these
// texels, so changing the size also changes the expected uv values.
std::shared_ptr<engine::Texture2D> flatTexture(Color c) {
    auto t = std::make_shared<engine::Texture2D>(4, 4);
    t->setPixels(std::vector<Color>(16, c));
    t->apply();
    return t;
}

// The tolerance absorbs float rounding from scaling. y is the bottom edge, because screen y grows
// upwards here. The label in what tells apart several calls within one test.
void expectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what << ": left edge";
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what << ": bottom edge";
    EXPECT_NEAR(actual.width, expected.width, 1e-3) << what << ": width";
    EXPECT_NEAR(actual.height, expected.height, 1e-3) << what << ": height";
}

class DrawListTest : public uitest::UiTest {};

TEST_F(DrawListTest, ObjectsDrawInHierarchyOrderParentsFirst) {
    GameObject& canvas = makeCanvas();
    GameObject& panel = makeElement("panel", canvas, {});
    GameObject& a = makeElement("a", panel, {});
    makeElement("a1", a, {});
    makeElement("b", panel, {});
    makeElement("c", canvas, {});
    // Depth first: a1 comes before b because the whole subtree of a is finished before its next
    // sibling starts.
    const std::vector<std::string> expected = {"panel", "a", "a1", "b", "c"};
    EXPECT_EQ(namesOf(ui().drawList()), expected);
    // The new parent takes a as its last child, so a moves behind c and brings a1 along.
    a.transform().setParent(&canvas.transform(), false);
    const std::vector<std::string> moved = {"panel", "b", "c", "a", "a1"};
    EXPECT_EQ(namesOf(ui().drawList()), moved) << "re-parented objects draw at their new place";
}

TEST_F(DrawListTest, CanvasesDrawBySortingOrderThenCreation) {
    GameObject& front = makeCanvas();
    // The canvas created first gets the highest order, so creation order alone would give a
    // different result. The other two keep equal default orders and fall back to creation order.
    front.getComponent<engine::CanvasRoot>()->sortingOrder = 5;
    makeElement("popup", front, {});
    GameObject& back = makeCanvas();
    makeElement("background", back, {});
    GameObject& back2 = makeCanvas();
    makeElement("hud", back2, {});
    const std::vector<std::string> expected = {"background", "hud", "popup"};
    EXPECT_EQ(namesOf(ui().drawList()), expected);
    // The point is the centre of the 720 x 1280 screen. Touch order is the reverse of draw order,
    // so both must follow the same sorting.
    EXPECT_EQ(ui().raycast({360, 640})->name(), "popup") << "the layer drawn last takes touches first";
}

// The canvases are looked up again only when objects or components change; every change that
// matters shows in the next list.
TEST_F(DrawListTest, CanvasesThatComeGoOrMoveShowInTheNextList) {
    GameObject& first = makeCanvas();
    makeElement("first", first, {});
    EXPECT_EQ(namesOf(ui().drawList()), std::vector<std::string>{"first"});

    GameObject& second = makeCanvas();
    makeElement("second", second, {});
    EXPECT_EQ(namesOf(ui().drawList()), (std::vector<std::string>{"first", "second"})) << "a new canvas";

    second.getComponent<engine::CanvasRoot>()->setEnabled(false);
    EXPECT_EQ(namesOf(ui().drawList()), std::vector<std::string>{"first"}) << "a canvas switched off";
    second.getComponent<engine::CanvasRoot>()->setEnabled(true);
    EXPECT_EQ(namesOf(ui().drawList()), (std::vector<std::string>{"first", "second"})) << "and on again";

    // The expected names equal those before the move. If the nested canvas were still treated as a
    // root as well, "second" would appear twice.
    second.transform().setParent(&first.transform(), false);
    EXPECT_EQ(namesOf(ui().drawList()), (std::vector<std::string>{"first", "second"}))
        << "a canvas inside another is drawn once, as part of it";

    // Without a canvas above it, "third" is not drawn although the element itself exists.
    GameObject& plain = GameObject::create("plain");
    makeElement("third", plain, {});
    EXPECT_EQ(namesOf(ui().drawList()), (std::vector<std::string>{"first", "second"}));
    plain.addComponent<engine::CanvasRoot>();
    EXPECT_EQ(namesOf(ui().drawList()), (std::vector<std::string>{"first", "second", "third"}))
        << "a canvas added to an object";

    // The former second canvas is now a child of the first, so destroying the first removes both
    // names. A frame runs before the list is read again.
    first.destroy();
    engine().runFrame();
    EXPECT_EQ(namesOf(ui().drawList()), std::vector<std::string>{"third"}) << "a canvas destroyed";
}

TEST_F(DrawListTest, HiddenThingsAreLeftOut) {
    GameObject& canvas = makeCanvas();
    GameObject& off = makeElement("switched off", canvas, {});
    makeElement("child of switched off", off, {});
    // The child keeps its own active state and is left out because of its parent.
    off.setActive(false);
    makeElement("disabled image", canvas, {}).getComponent<engine::Image>()->setEnabled(false);
    // Zero alpha is enough to drop the item from the list, even though object and image are both
    // enabled.
    makeElement("transparent", canvas, {}).getComponent<engine::Image>()->color = Color(1, 1, 1, 0);
    makeElement("shown", canvas, {});
    const std::vector<std::string> expected = {"shown"};
    EXPECT_EQ(namesOf(ui().drawList()), expected);
}

TEST_F(DrawListTest, ImagesCarryTheirRectangleColourAndSprite) {
    GameObject& canvas = makeCanvas(1080, 1920);
    // Anchors and pivot all lie at the bottom left, so the position is the lower left corner. At
    // scale 1.5, (10, 20) with size 100 x 50 becomes (15, 30) with size 150 x 75.
    GameObject& thumb = makeElement("thumb", canvas, {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}});
    auto& image = *thumb.getComponent<engine::Image>();
    image.color = Color(1, 0.5f, 0.25f, 0.5f);
    // The sprite covers 2 of 4 texels across and all 4 upwards, which gives a uv width of 0.5 and
    // a height of 1.
    image.sprite = engine::Sprite::create(flatTexture(Color::white()), {0, 0, 2, 4});
    const auto items = ui().drawList();
    ASSERT_EQ(items.size(), 1u);
    const UiDrawItem& item = items[0];
    EXPECT_EQ(item.kind, UiDrawKind::Quad);
    expectRect(item.rect, {15, 30, 150, 75}, "in screen pixels at scale 1.5");
    EXPECT_EQ(item.color, Color(1, 0.5f, 0.25f, 0.5f));
    EXPECT_EQ(item.texture, image.sprite->texture());
    expectRect(item.uv, {0, 0, 0.5f, 1}, "the sprite's part of its texture");
    image.preserveAspect = true;
    // Height limits the fit: 75 pixels tall at 1:2 is 37.5 wide. The centre stays at 15 + 75 = 90,
    // so the left edge is 90 - 18.75 = 71.25.
    expectRect(ui().drawList()[0].rect, {15 + 75 - 18.75f, 30, 37.5f, 75},
               "a 1:2 sprite keeps its shape, centred");
}

TEST_F(DrawListTest, TextRunsAreMeasuredAndAligned) {
    GameObject& canvas = makeCanvas(1080, 1920);
    GameObject& labelObject =
        makeElement("label", canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100}}, false);
    auto& label = labelObject.addComponent<engine::Text>();
    label.text = "Good Job!";
    label.fontSize = 40;
    label.color = Color(1, 1, 0, 1);
    label.fontStyle = engine::FontStyle::Bold;
    // A font whose every character is 0.5 em wide and whose line is 1 em tall.
    ui().setTextMeasure([](std::string_view s, float size, engine::FontStyle) {
        // The draw list measures at the scaled size of 60, while preferredSize() measures at the
        // label's own 40. The same function therefore serves both sets of numbers below.
        return Vec2(0.5f * size * static_cast<float>(s.size()), size);
    });
    struct Case {
        TextAnchor anchor;
        Rect expected;
    };
    // The label spans x 240..840, y 885..1035; the run is 9 * 30 = 270 wide and 60 tall.
    const Case cases[] = {
        {TextAnchor::UpperLeft, {240, 975, 270, 60}},
        {TextAnchor::MiddleCenter, {405, 930, 270, 60}},
        {TextAnchor::LowerRight, {570, 885, 270, 60}},
    };
    for (const Case& c : cases) {
        // The text rectangle is the measured run placed inside the label. For UpperLeft the bottom
        // is 1035 - 60 = 975; for MiddleCenter the left edge is 540 - 135 = 405; for LowerRight it
        // is 840 - 270 = 570.
        label.alignment = c.anchor;
        const auto items = ui().drawList();
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].kind, UiDrawKind::Text);
        EXPECT_EQ(items[0].text, "Good Job!");
        EXPECT_FLOAT_EQ(items[0].fontSize, 60) << "40 units at scale 1.5";
        EXPECT_EQ(items[0].fontStyle, engine::FontStyle::Bold);
        EXPECT_EQ(items[0].color, Color(1, 1, 0, 1));
        expectRect(items[0].textRect, c.expected, "anchor " + std::to_string(static_cast<int>(c.anchor)));
    }
    // Nine characters of 0.5 * 40 units give 180, with no canvas scale applied.
    EXPECT_EQ(label.preferredSize(), Vec2(180, 40)) << "preferred size in interface units";
    // The shared measure stays set, so a result of 40 x 40 instead of 180 x 40 shows that the
    // label's function was chosen.
    label.measure = [](std::string_view, float size, engine::FontStyle) { return Vec2(size, size); };
    EXPECT_EQ(label.preferredSize(), Vec2(40, 40)) << "a label's own measure wins";
}

TEST_F(DrawListTest, WithoutAFontTextSizesAreEstimated) {
    const Vec2 one = engine::Text::estimateSize("abcd", 20);
    // The estimate takes 0.55 em per character and 1.2 em per line, so four characters at size 20
    // come to 44 x 24.
    EXPECT_FLOAT_EQ(one.x, 0.55f * 20 * 4);
    EXPECT_FLOAT_EQ(one.y, 1.2f * 20);
    // The second line holds four characters in six UTF-8 bytes, as each accented letter takes two.
    // Counting bytes would give a width of 33 instead of 22. The letters after the escapes must
    // not be hex digits, or the compiler would read them as part of the escape.
    const Vec2 two = engine::Text::estimateSize("ab\n\xc3\xa9t\xc3\xa9s", 10);
    EXPECT_FLOAT_EQ(two.x, 0.55f * 10 * 4) << "the longest line, counted in characters not bytes";
    EXPECT_FLOAT_EQ(two.y, 1.2f * 10 * 2);
    // Empty text has no height either, rather than the height of one line.
    EXPECT_EQ(engine::Text::estimateSize("", 10), Vec2(0, 0));
}

TEST_F(DrawListTest, AMaskClipsWhatLiesBelowIt) {
    GameObject& canvas = makeCanvas();
    // Centred on the 720 x 1280 screen, the mask spans x 260..460 and y 540..740. "half out" spans
    // x 410..510 and straddles the right edge; "all out" starts at x 710 and misses the mask.
    GameObject& view =
        makeElement("view", canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}});
    view.addComponent<engine::RectMask2D>();
    makeElement("half out", view, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {100, 100}});
    makeElement("all out", view, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 0}, {100, 100}});
    const auto items = ui().drawList();
    const std::vector<std::string> expected = {"view", "half out"};
    EXPECT_EQ(namesOf(items), expected) << "what lies wholly outside the mask is left out";
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FALSE(items[0].clip.has_value()) << "the mask's own image is not clipped";
    ASSERT_TRUE(items[1].clip.has_value());
    // The clip is the mask's whole rectangle, not its overlap with the item, which would be just
    // 50 wide.
    expectRect(*items[1].clip, {260, 540, 200, 200}, "clipped to the mask");
}

TEST_F(DrawListTest, TheLayerIsDrawnOverTheSceneWithTheRasterizer) {
    // Screen and reference resolution are equal, so one interface unit is one pixel and the
    // sampled points can be read straight from the placements.
    engine().setScreenSize(72, 128);
    GameObject& canvas = GameObject::create("Canvas");
    auto& root = canvas.addComponent<engine::CanvasRoot>();
    root.referenceResolution = {72, 128};
    GameObject& red = makeElement("red", canvas, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {36, 64}});
    red.getComponent<engine::Image>()->color = Color(1, 0, 0, 1);
    // Anchors and pivot at the top right put this quad at x 36..72, y 64..128, diagonally opposite
    // the red one. The other two quarters hold no image.
    GameObject& half = makeElement("half", canvas, {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {36, 64}});
    half.getComponent<engine::Image>()->sprite =
        engine::Sprite::create(flatTexture(Color(0, 0, 1, 1)), {0, 0, 4, 4});
    half.getComponent<engine::Image>()->color = Color(1, 1, 1, 0.5f);
    GameObject& caption = makeElement("caption", canvas, {}, false);
    caption.addComponent<engine::Text>().text = "Hello";
    std::vector<std::string> drawnTexts;
    // The drawer captures drawnTexts by reference, so the vector must be alive whenever the layer
    // is rendered.
    ui().setTextDrawer(
        [&](engine::RenderTarget&, const UiDrawItem& item) { drawnTexts.push_back(item.text); });

    // The layer joins the drawing at attach or, when drawing was added later, at the first frame.
    frames(1);
    engine::RenderTarget target(72, 128);
    engine().module<engine::RenderModule>().renderFrame(target);
    const Color bottomLeft = target.pixel(10, 10);
    EXPECT_EQ(bottomLeft, Color(1, 0, 0, 1)) << "flat red rectangle";
    const Color topRight = target.pixel(60, 110);
    // The white tint keeps the texture's blue and contributes alpha 0.5, so blending over black
    // leaves half the blue.
    EXPECT_NEAR(topRight.b, 0.5f, 0.01f) << "half-transparent blue sprite over black";
    EXPECT_NEAR(topRight.r, 0.0f, 0.01f);
    EXPECT_EQ(target.pixel(60, 10), Color::black()) << "nothing drawn elsewhere";
    EXPECT_EQ(drawnTexts, std::vector<std::string>{"Hello"}) << "text goes to the backend's drawer";
}

}  // namespace
