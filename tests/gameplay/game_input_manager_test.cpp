/*
 * Drives a GameInputManager through a hand-built portrait scene and compares its measurements and
 * aim with values worked out independently. build() creates the objects and wires the manager but
 * leaves setup() to the test, so a test can first change a reference or the screen size. aim()
 * then turns a deflection into a touch on the joystick and lets frames pass, after which the tests
 * read the cross-hair, barrel, character and aiming direction. Expected values come from
 * viewport() for screen fractions and turnTowards() for angles, not from the engine's own
 * matrices. Later tests cover moved objects, steps taken before setup() and missing references.
 */
#include "gameplay/game_input_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input_module.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas_root.h"
#include "engine/ui/fixed_joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_module.h"
#include "gameplay/assets/asset_loader.h"
#include "support/engine_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// Records log messages for as long as it lives. The listener holds a pointer to this object, so
// the destructor must remove it, and copying is forbidden: a copy would carry the same id and
// remove the listener a second time.
class LogCapture {
public:
    LogCapture() {
        id_ = engine::Log::addListener([this](const engine::LogEntry& entry) {
            // Messages of other levels, such as warnings, are dropped, so neither list can serve
            // to prove that no warning was logged.
            if (entry.level == engine::LogLevel::Log) lines.push_back(entry.message);
            if (entry.level == engine::LogLevel::Error) errors.push_back(entry.message);
        });
    }
    ~LogCapture() { engine::Log::removeListener(id_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<std::string> lines;
    std::vector<std::string> errors;

private:
    int id_ = 0;
};

// The scene: a 1080 x 1920 portrait screen; the camera at z = -20 looking along +z with the
// default 60 degree field of view; a canvas quad 10 wide and 8 high centred at (1, 1, 10); the
// barrel at z = 0, so 10 in front of the canvas; the interface root scaled 1.5 (720 reference
// width) with a 64 x 48 cross-hair and a 200 x 200 joystick centred at (540, 300) pixels.
constexpr int kScreenW = 1080;
constexpr int kScreenH = 1920;
constexpr float kCameraZ = -20.0f;
const Vec3 kCanvasCentre{1.0f, 1.0f, 10.0f};
constexpr float kCanvasW = 10.0f;
constexpr float kCanvasH = 8.0f;
const Vec3 kBarrelPosition{0.5f, -3.25f, 0.0f};
const Vec2 kJoystickCentre{540.0f, 300.0f};
// Half the joystick in screen pixels: 200 interface units times the scale of 1.5 is 300 pixels, so
// a deflection of 1 lies 150 pixels from the centre.
constexpr float kJoystickHalfPixels = 150.0f;
const Vec3 kChibimanResting{0.0f, 180.0f, 0.0f};

// A pinhole projection worked out by hand, independent of the engine's camera matrices.
Vec2 viewport(const Vec3& world) {
    // Half of the 60 degree field of view. Only z is taken relative to the camera, since it stands
    // at x = y = 0. The canvas centre (1, 1, 10) has depth 30, so x = 0.5 + 0.5 / (30 * 0.577 *
    // 0.5625), about 0.551, and y = 0.5 + 0.5 / (30 * 0.577), about 0.529.
    const float tanHalf = std::tan(30.0f * 3.14159265f / 180.0f);
    const float aspect = static_cast<float>(kScreenW) / static_cast<float>(kScreenH);
    const float depth = world.z - kCameraZ;
    return {0.5f + 0.5f * world.x / (depth * tanHalf * aspect), 0.5f + 0.5f * world.y / (depth * tanHalf)};
}

// The barrel's turn towards a point `offset` from the canvas centre, 10 in front of it.
float turnTowards(float offset) {
    // The factor 0.95 makes the turn fall slightly short of the point. For the canvas's right edge
    // the offset is 5: atan(0.5) is 26.57 degrees, and 0.95 of it is 25.24.
    return std::atan(offset / 10.0f) * 0.95f * 180.0f / 3.14159265f;
}

// The difference of two angles, folded into -180..180.
float angleDifference(float a, float b) {
    // fmod leaves a value strictly between -360 and 360, so a single fold is enough. 350 against 5
    // gives 345, which folds to -15. Angles that read back as 346.67 and were computed as -13.33
    // thus compare as equal.
    float d = std::fmod(a - b, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

// Holds the scene described above. The object pointers are null until build() runs, and the
// fixture never deletes what they point to.
class GameInputManagerTest : public sctest::EngineTest {
protected:
    // Reset on both sides, so that a test neither starts with loader state from an earlier one nor
    // leaves its own behind.
    GameInputManagerTest() { AssetLoader::resetForTests(); }
    ~GameInputManagerTest() override { AssetLoader::resetForTests(); }
    GameInputManagerTest(const GameInputManagerTest&) = delete;
    GameInputManagerTest& operator=(const GameInputManagerTest&) = delete;

    // Creates and wires the whole scene without calling setup(). The barrel's rotation is a
    // parameter because setup() records it as the resting rotation that aiming is added to.
    void build(const Vec3& barrelResting = {0.0f, 0.0f, 0.0f}) {
        engine().setScreenSize(kScreenW, kScreenH);

        GameObject& cameraObject = GameObject::create("Main Camera");
        cameraObject.transform().setPosition({0.0f, 0.0f, kCameraZ});
        cameraObject.addComponent<engine::Camera>();

        surface = &GameObject::create("DrawingSurface");
        surface->transform().setPosition(kCanvasCentre);
        surface->transform().setLocalScale({kCanvasW, kCanvasH, 1.0f});
        surface->addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Quad);

        barrel = &GameObject::create("CannonBarrel");
        barrel->transform().setPosition(kBarrelPosition);
        barrel->transform().setEulerAngles(barrelResting);

        character = &GameObject::create("Chibiman");
        character->transform().setPosition({0.0f, -4.0f, -1.0f});
        character->transform().setEulerAngles(kChibimanResting);

        GameObject& root = GameObject::create("UI");
        root.addComponent<engine::CanvasRoot>();  // 720 x 1280 reference, width matched

        cross = &GameObject::create("CrossHair");
        cross->transform().setParent(&root.transform(), false);
        cross->addComponent<engine::RectTransform>().setSizeDelta({64.0f, 48.0f});

        GameObject& stickObject = GameObject::create("Joystick");
        stickObject.transform().setParent(&root.transform(), false);
        auto& stickRect = stickObject.addComponent<engine::RectTransform>();
        // Anchored to the middle of the bottom edge. On the 720 unit wide root that is x = 360,
        // and the anchored position adds 200 units of height; scaled by 1.5 this gives the (540,
        // 300) pixels of kJoystickCentre. Changing one of these without the other would make aim()
        // press the wrong point.
        stickRect.setAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
        stickRect.setSizeDelta({200.0f, 200.0f});
        stickRect.setAnchoredPosition({0.0f, 200.0f});
        stick = &stickObject.addComponent<engine::FixedJoystick>();
        // Leaves the touch as the source of deflection, so a test gets exactly what it passes to
        // aim().
        stick->useKeyboardAndGamepad = false;

        GameObject& managerObject = GameObject::create("GameInputManager");
        manager = &managerObject.addComponent<GameInputManager>();
        manager->camera = &cameraObject;
        manager->joystick = stick;
        manager->drawingSurface = surface;
        manager->cannonBarrel = barrel;
        manager->crossHair = cross;
        manager->canvas = &root;
        manager->chibiman = character;

        // Tests call setup() without running a frame first. The cross-hair is expected to measure
        // 96 x 72 pixels, which needs the 1.5 scale to be in place by then.
        engine().module<engine::UiModule>().layoutNow();  // scales the interface root
    }

    // Holds the joystick at a deflection for a few physics steps.
    void aim(Vec2 deflection) {
        const Vec2 point = kJoystickCentre + deflection * kJoystickHalfPixels;
        auto& input = engine().module<engine::InputModule>();
        // Successive calls form one drag of finger 0 until letGo(). A held stick is moved rather
        // than pressed again, which also lets the point leave the pad: a deflection of 2 lies 300
        // pixels out, where a fresh press would miss the joystick.
        if (stick->isHeld()) {
            input.moveTouch(0, point);
        } else {
            input.pressTouch(0, point);
        }
        frames(4);
    }
    // Lifts finger 0 and gives the manager frames in which to see the stick back at zero.
    void letGo() {
        engine().module<engine::InputModule>().releaseTouch(0);
        frames(4);
    }

    Vec3 crossHairPosition() const { return cross->transform().position(); }

    GameObject* surface = nullptr;
    GameObject* barrel = nullptr;
    GameObject* character = nullptr;
    GameObject* cross = nullptr;
    engine::FixedJoystick* stick = nullptr;
    GameInputManager* manager = nullptr;
};

// The barrel starts turned by (10, 20, 0) so that the recorded resting rotation can be told from a
// default of zero.
TEST_F(GameInputManagerTest, SetupMeasuresTheCanvasTheCrossHairAndTheRestingRotations) {
    build({10.0f, 20.0f, 0.0f});
    manager->setup();

    EXPECT_EQ(manager->screenW, 1080.0f) << "the short side of the screen";
    EXPECT_EQ(manager->screenH, 1920.0f) << "the long side of the screen";
    EXPECT_NEAR(manager->canvasCenter.x, 1.0f, 1e-5f);
    EXPECT_NEAR(manager->canvasCenter.y, 1.0f, 1e-5f);
    EXPECT_NEAR(manager->canvasCenter.z, 10.0f, 1e-5f);
    EXPECT_NEAR(manager->canvasWidth, 10.0f, 1e-5f);
    EXPECT_NEAR(manager->canvasHeight, 8.0f, 1e-5f);

    const Vec2 centre = viewport(kCanvasCentre);
    // The top-right corner is the centre plus half the canvas size, so twice the distance between
    // the two projections is the full width and height on the screen.
    const Vec2 corner = viewport(kCanvasCentre + Vec3(5.0f, 4.0f, 0.0f));
    EXPECT_NEAR(manager->canvasCenterOnScreen.x, centre.x, 1e-4f) << "about 0.551";
    EXPECT_NEAR(manager->canvasCenterOnScreen.y, centre.y, 1e-4f) << "about 0.529";
    EXPECT_NEAR(manager->canvasWidthOnScreen, (corner.x - centre.x) * 2.0f, 1e-4f) << "about 0.513";
    EXPECT_NEAR(manager->canvasHeightOnScreen, (corner.y - centre.y) * 2.0f, 1e-4f) << "about 0.231";

    EXPECT_FLOAT_EQ(manager->crossHairW, 96.0f) << "64 interface units at a scale of 1.5";
    EXPECT_FLOAT_EQ(manager->crossHairH, 72.0f) << "48 interface units at a scale of 1.5";
    // Measured along z alone. The straight line from the barrel at (0.5, -3.25, 0) to the centre
    // at (1, 1, 10) would be about 10.9.
    EXPECT_FLOAT_EQ(manager->barrelToCanvasDistance, 10.0f);
    EXPECT_NEAR(manager->restingBarrelEulerAngles.x, 10.0f, 1e-3f);
    EXPECT_NEAR(manager->restingBarrelEulerAngles.y, 20.0f, 1e-3f);
    EXPECT_NEAR(manager->restingChibimanEulerAngles.y, 180.0f, 1e-3f);
    EXPECT_FLOAT_EQ(manager->maxJoystickValue, 0.707f) << "never changed";

    // No touch has been made, so these steps add a turn of zero to the resting rotations; a
    // manager that wrote the bare aim angle would reset the barrel to 0.
    frames(4);
    EXPECT_NEAR(barrel->transform().eulerAngles().x, 10.0f, 1e-3f) << "at rest the barrel keeps its rotation";
    EXPECT_NEAR(barrel->transform().eulerAngles().y, 20.0f, 1e-3f) << "at rest the barrel keeps its rotation";
    EXPECT_NEAR(character->transform().eulerAngles().y, 180.0f, 1e-3f)
        << "at rest the character keeps its turn";
}

TEST_F(GameInputManagerTest, SetupWritesItsMeasurementsToTheLogInOrder) {
    build();
    // Created after build(), so the lists hold what setup() writes and nothing from creating the
    // scene.
    LogCapture log;
    manager->setup();

    // Returns the first line that begins with the label. rfind with position 0 can match only at
    // the start of the line. The labels end in " = ", which keeps "Canvas width = " from matching
    // the "Canvas width on screen" line. A missing line yields a text naming the label, so the
    // failure message explains itself.
    const auto lineFor = [&](const std::string& label) -> std::string {
        for (const std::string& line : log.lines)
            if (line.rfind(label, 0) == 0) return line;
        return "(no line starting with \"" + label + "\")";
    };
    // The engine's text forms: vectors with two decimals, floats in their shortest form.
    EXPECT_EQ(lineFor("Canvas position = "), "Canvas position = (1.00, 1.00, 10.00)");
    EXPECT_EQ(lineFor("Canvas center = "), "Canvas center = (1.00, 1.00, 10.00)");
    EXPECT_EQ(lineFor("Canvas width = "), "Canvas width = 10");
    EXPECT_EQ(lineFor("Canvas height = "), "Canvas height = 8");
    EXPECT_EQ(lineFor("Canvas Center on screen = "), "Canvas Center on screen = (0.55, 0.53, 30.00)")
        << "z is the distance in front of the camera";
    // The fraction is not a round number, so the expected text is formed from the measured value
    // with the engine's own formatting.
    EXPECT_EQ(lineFor("Canvas width on screen [0-1] = "),
              engine::concat("Canvas width on screen [0-1] = ", manager->canvasWidthOnScreen));
    EXPECT_EQ(lineFor("Canvas height on screen [0-1] = "),
              engine::concat("Canvas height on screen [0-1] = ", manager->canvasHeightOnScreen));
    EXPECT_EQ(lineFor("Crosshair size = "), "Crosshair size = 96 x 72");
    EXPECT_EQ(lineFor("Barrel position = "), "Barrel position = (0.50, -3.25, 0.00)");
    EXPECT_EQ(lineFor("Barrel to Canvas distance = "), "Barrel to Canvas distance = 10");

    const std::vector<std::string> order = {"Canvas position = ",
                                            "Canvas center = ",
                                            "Canvas width = ",
                                            "Canvas height = ",
                                            "Canvas Center on screen = ",
                                            "Canvas width on screen [0-1] = ",
                                            "Canvas height on screen [0-1] = ",
                                            "Crosshair size = ",
                                            "Barrel position = ",
                                            "Barrel to Canvas distance = "};
    // Collects the label of each recognised line in the order logged and passes over unrelated
    // lines. A repeated, missing or swapped measurement makes this list differ from the expected
    // one.
    std::vector<std::string> seen;
    for (const std::string& line : log.lines)
        for (const std::string& label : order)
            if (line.rfind(label, 0) == 0) seen.push_back(label);
    EXPECT_EQ(seen, order) << "each line once, in the order of the measurements";
    EXPECT_TRUE(log.errors.empty()) << "every scene reference is set";
}

TEST_F(GameInputManagerTest, ALandscapeScreenIsStillMeasuredAsPortrait) {
    build();
    // Overrides the portrait size from build() with 1920 x 1080 before setup() takes its
    // measurements.
    engine().setScreenSize(kScreenH, kScreenW);
    manager->setup();
    EXPECT_EQ(manager->screenW, 1080.0f) << "the width is the short side";
    EXPECT_EQ(manager->screenH, 1920.0f) << "the height is the long side";
}

// Walks one level through several deflections and checks the whole chain for each: normalised aim,
// canvas fraction, cross-hair pixels, barrel and character rotation, and firing direction.
TEST_F(GameInputManagerTest, AimFollowsTheJoystick) {
    build();
    manager->setup();

    // nx and ny are the expected aim in -1..1, which is the deflection divided by 0.707 and
    // clamped: 0.3535 left gives -0.5, and 0.9 right would give 1.27 and becomes 1.
    struct Case {
        const char* what;
        Vec2 deflection;  // of the joystick, as it reports it
        float nx;
        float ny;
    };
    // The order matters. The rest case needs a stick nobody has touched yet, and the two rim cases
    // lie outside the pad, so an earlier case must already be holding it.
    const Case cases[] = {
        {"at rest", {0.0f, 0.0f}, 0.0f, 0.0f},
        {"0.9 right clamps to full", {0.9f, 0.0f}, 1.0f, 0.0f},
        {"0.3535 left is half way", {-0.3535f, 0.0f}, -0.5f, 0.0f},
        {"half up", {0.0f, 0.5f}, 0.0f, 0.5f / 0.707f},
        {"up and right to the rim reaches the corner", {2.0f, 2.0f}, 1.0f, 1.0f},
        {"down and left to the rim reaches the other corner", {-2.0f, -2.0f}, -1.0f, -1.0f},
    };
    const Vec2 centre = viewport(kCanvasCentre);
    const Vec2 corner = viewport(kCanvasCentre + Vec3(5.0f, 4.0f, 0.0f));
    const Vec2 onScreen = (corner - centre) * 2.0f;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.deflection == Vec2(0.0f, 0.0f)) {
            frames(4);
        } else {
            aim(c.deflection);
        }
        const float nx = c.nx;
        const float ny = c.ny;

        EXPECT_NEAR(manager->lastCrossHairX, nx, 1e-5f);
        EXPECT_NEAR(manager->lastCrossHairY, ny, 1e-5f);
        // Maps -1..1 onto 0..1: an aim of -0.5 is a quarter of the way across the canvas.
        const Vec2 fraction = manager->getCrossHairPositionZeroOneInCanvas();
        EXPECT_NEAR(fraction.x, (nx + 1.0f) * 0.5f, 1e-5f);
        EXPECT_NEAR(fraction.y, (ny + 1.0f) * 0.5f, 1e-5f);

        const Vec3 mark = crossHairPosition();
        // At full right the middle of the mark is at 1080 * (0.5513 + 0.9 * 0.5132 / 2), about 845
        // pixels, and its position about 797, because the transform gives the corner and not the
        // middle.
        EXPECT_NEAR(mark.x, 1080.0f * (centre.x + nx * 0.9f * onScreen.x * 0.5f) - 48.0f, 0.1f)
            << "90 % of the half-width at full deflection, less half the cross-hair";
        EXPECT_NEAR(mark.y, 1920.0f * (centre.y + ny * 0.9f * onScreen.y * 0.5f) - 36.0f, 0.1f);

        const float yaw = turnTowards(nx * 5.0f);
        const float pitch = turnTowards(ny * 4.0f);
        const Vec3 barrelAngles = barrel->transform().eulerAngles();
        // Aiming up is a negative rotation about x, hence the minus sign. Both comparisons go
        // through angleDifference because the engine reads negative angles back as values near
        // 360.
        EXPECT_NEAR(angleDifference(barrelAngles.x, -pitch), 0.0f, 1e-3f) << "pitch " << pitch;
        EXPECT_NEAR(angleDifference(barrelAngles.y, yaw), 0.0f, 1e-3f) << "yaw " << yaw;
        EXPECT_NEAR(angleDifference(barrelAngles.z, 0.0f), 0.0f, 1e-3f);
        EXPECT_NEAR(angleDifference(character->transform().eulerAngles().y, 180.0f + 2.0f * yaw), 0.0f, 1e-3f)
            << "the character turns twice as far as the barrel";

        // The direction is built from separate sines and a cosine, (sin yaw, sin pitch, cos yaw),
        // so it is a unit vector only when the pitch is zero.
        const Vec3 direction = manager->getCurrentAimingDirection();
        const float k = 3.14159265f / 180.0f;
        EXPECT_NEAR(direction.x, std::sin(yaw * k), 1e-5f) << "right is +x";
        EXPECT_NEAR(direction.y, std::sin(pitch * k), 1e-5f) << "up is +y";
        EXPECT_NEAR(direction.z, std::cos(yaw * k), 1e-5f) << "towards the canvas is +z";
    }
}

// A shot planned for a deflection flies where the level would fire it once the joystick is there,
// with the barrel resting turned too, and planning it moves nothing.
TEST_F(GameInputManagerTest, APlannedShotTakesTheDirectionTheAimWouldGiveIt) {
    build({8.0f, -6.0f, 0.0f});
    manager->setup();
    // These cover the centre, two points inside the range and a corner: -0.707 and 0.707 divide to
    // an aim of exactly -1 and 1.
    const Vec2 deflections[] = {{0.0f, 0.0f}, {0.5f, -0.2f}, {-0.707f, 0.707f}, {0.2f, 0.6f}};
    for (const Vec2& d : deflections) {
        SCOPED_TRACE(engine::toText(Vec3(d, 0.0f)));
        aim(d);
        const float nx = manager->lastCrossHairX;
        const float ny = manager->lastCrossHairY;
        // Compared exactly further down, so even a turn that was applied and then undone with
        // rounding would show up.
        const Vec3 barrelBefore = barrel->transform().eulerAngles();
        const Vec3 planned = manager->aimingDirectionFor(nx, ny);
        EXPECT_LT(glm::distance(planned, manager->getCurrentAimingDirection()), 1e-4f);
        EXPECT_EQ(barrel->transform().eulerAngles(), barrelBefore) << "planning leaves the barrel alone";
    }
}

TEST_F(GameInputManagerTest, AtRestEverythingIsCentred) {
    build();
    manager->setup();
    frames(4);
    const Vec2 centre = viewport(kCanvasCentre);
    // The position is the mark's corner; adding half of 96 x 72 gives its middle, which must
    // coincide with the projected canvas centre.
    EXPECT_NEAR(crossHairPosition().x + 48.0f, 1080.0f * centre.x, 0.1f)
        << "the cross-hair's middle on the canvas";
    EXPECT_NEAR(crossHairPosition().y + 36.0f, 1920.0f * centre.y, 0.1f)
        << "the cross-hair's middle on the canvas";
    EXPECT_EQ(manager->getCrossHairPositionZeroOneInCanvas(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(manager->getCurrentAimingDirection(), Vec3(0.0f, 0.0f, 1.0f)) << "resting angles of 0";
}

TEST_F(GameInputManagerTest, FullDeflectionGivesExactEdgesAndAimsAtTheTenWideCanvasUnderAbout25Degrees) {
    build();
    manager->setup();
    aim({0.9f, 0.0f});
    EXPECT_EQ(manager->lastCrossHairX, 1.0f) << "0.9 clamps to 0.707, which divides to exactly 1";
    EXPECT_EQ(manager->getCrossHairPositionZeroOneInCanvas().x, 1.0f) << "exactly the right edge";
    // atan(5 / 10) * 0.95 in degrees.
    EXPECT_NEAR(barrel->transform().eulerAngles().y, 25.2366f, 1e-3f);
    EXPECT_NEAR(character->transform().eulerAngles().y, 180.0f + 50.4733f, 1e-3f);
    // World position is the canvas centre plus the aim times half the size: 1 + 1 * 5 = 6 across,
    // and 1 + 0 * 4 = 1 in height.
    EXPECT_FLOAT_EQ(manager->getCrossHairPositionInWorldSpace().x, 6.0f) << "the canvas's right edge";
    EXPECT_FLOAT_EQ(manager->getCrossHairPositionInWorldSpace().y, 1.0f) << "the canvas's middle height";

    letGo();
    EXPECT_EQ(manager->lastCrossHairX, 0.0f) << "released, the aim goes back to the centre";
    EXPECT_NEAR(angleDifference(barrel->transform().eulerAngles().y, 0.0f), 0.0f, 1e-4f);
}

TEST_F(GameInputManagerTest, TheReadBackAngleFeedsTheDirection) {
    build();
    manager->setup();
    aim({-0.3535f, 0.5f});
    // Left and up turn the barrel by negative angles, which read back normalised.
    const float yaw = turnTowards(-0.5f * 5.0f);            // about -13.33
    const float pitch = turnTowards(0.5f / 0.707f * 4.0f);  // about 14.58
    // The stored angles are the engine's read-back values in 0..360, with y negated: a yaw of
    // -13.33 reads back as 346.67 and is kept as -346.67. Sine and cosine repeat every 360
    // degrees, so the direction below still comes out right.
    EXPECT_NEAR(manager->lastYAngle, -(360.0f + yaw), 1e-3f) << "the negated read-back, not " << -yaw;
    EXPECT_NEAR(manager->lastXAngle, 360.0f - pitch, 1e-3f) << "read back as 360 - pitch, not " << -pitch;
    const Vec3 direction = manager->getCurrentAimingDirection();
    EXPECT_LT(direction.x, 0.0f) << "aiming left";
    EXPECT_GT(direction.y, 0.0f) << "aiming up";
    EXPECT_GT(direction.z, 0.0f) << "towards the canvas";
    EXPECT_NEAR(direction.x, std::sin(yaw * 3.14159265f / 180.0f), 1e-5f);
    EXPECT_NEAR(direction.y, std::sin(pitch * 3.14159265f / 180.0f), 1e-5f);
    // sin² yaw + cos² yaw is 1, so the length depends on y alone. Code that needs a fixed speed
    // can't take it from this vector without normalising.
    EXPECT_NEAR(glm::length(direction), std::sqrt(1.0f + direction.y * direction.y), 1e-5f)
        << "not normalised: between 1 and sqrt(2) long";
    EXPECT_NEAR(manager->getCrossHairPositionZeroOneInCanvas().x, 0.25f, 1e-5f);
}

TEST_F(GameInputManagerTest, FractionsOfTheCanvasMapBackIntoTheScene) {
    build();
    manager->setup();
    struct Case {
        float fraction;
        float x;  // canvas from -4 to 6
        float y;  // canvas from -3 to 5
    };
    // Each value is centre + (fraction - 0.5) * size. For 0.25 that is 1 - 0.25 * 10 = -1.5 across
    // and 1 - 0.25 * 8 = -1 in height.
    const Case cases[] = {
        {0.0f, -4.0f, -3.0f}, {0.25f, -1.5f, -1.0f}, {0.5f, 1.0f, 1.0f}, {1.0f, 6.0f, 5.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(manager->getWorldSpaceXForZeroOne(c.fraction), c.x, 1e-5f) << "x fraction " << c.fraction;
        EXPECT_NEAR(manager->getWorldSpaceYForZeroOne(c.fraction), c.y, 1e-5f) << "y fraction " << c.fraction;
    }
    EXPECT_FLOAT_EQ(manager->getCanvasWidth(), 10.0f);
    EXPECT_FLOAT_EQ(manager->getCanvasHeight(), 8.0f);
    // A tile is a third of the canvas in each direction.
    EXPECT_FLOAT_EQ(manager->getCanvasTileWidth(), 10.0f / 3.0f);
    EXPECT_FLOAT_EQ(manager->getCanvasTileHeight(), 8.0f / 3.0f);
}

TEST_F(GameInputManagerTest, TheCanvasCentrePointIsMeasuredAnewWhileSetupsStayFixed) {
    build();
    manager->setup();
    // Moving the canvas after setup() separates the two kinds of getter: getCanvasCenterPoint()
    // and getCurrentBarrelPosition() read the scene at the time of the call, while canvasCenter
    // and the fraction mapping keep what setup() stored.
    surface->transform().setPosition({3.0f, -2.0f, 12.0f});
    barrel->transform().setPosition({0.0f, 1.0f, 2.0f});
    const Vec3 measured = manager->getCanvasCenterPoint();
    EXPECT_NEAR(measured.x, 3.0f, 1e-5f);
    EXPECT_NEAR(measured.y, -2.0f, 1e-5f);
    EXPECT_NEAR(measured.z, 12.0f, 1e-5f);
    EXPECT_EQ(manager->getCurrentBarrelPosition(), Vec3(0.0f, 1.0f, 2.0f));
    EXPECT_NEAR(manager->canvasCenter.x, 1.0f, 1e-5f) << "the level's measurement stays";
    EXPECT_NEAR(manager->getWorldSpaceXForZeroOne(0.5f), 1.0f, 1e-5f) << "from the stored centre";
}

// Pins down the results when setup() has not run: sizes and positions are zero, the aim is the
// middle of the canvas, and the direction is straight ahead because sin 0 = 0 and cos 0 = 1.
TEST_F(GameInputManagerTest, BeforeSetupTheMeasurementsAreZero) {
    build();
    EXPECT_EQ(manager->getCanvasWidth(), 0.0f);
    EXPECT_EQ(manager->getCanvasHeight(), 0.0f);
    EXPECT_EQ(manager->getCanvasTileWidth(), 0.0f);
    EXPECT_EQ(manager->getWorldSpaceXForZeroOne(0.5f), 0.0f);
    EXPECT_EQ(manager->getWorldSpaceYForZeroOne(1.0f), 0.0f);
    EXPECT_EQ(manager->getCrossHairPositionInWorldSpace(), Vec2(0.0f, 0.0f));
    EXPECT_EQ(manager->getCrossHairPositionZeroOneInCanvas(), Vec2(0.5f, 0.5f)) << "no deflection yet";
    EXPECT_EQ(manager->getCurrentAimingDirection(), Vec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(manager->canvasCenter, Vec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(manager->canvasCenterOnScreen, Vec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(manager->screenW, 0.0f);
    EXPECT_EQ(manager->crossHairW, 0.0f);
    EXPECT_EQ(manager->barrelToCanvasDistance, 0.0f);
    EXPECT_EQ(manager->restingBarrelEulerAngles, Vec3(0.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(manager->maxJoystickValue, 0.707f);
}

TEST_F(GameInputManagerTest, StepsBeforeSetupLeaveNoNotANumberInTheRotations) {
    // The 30 degree turn is there to be lost. Steps before setup() add to a resting rotation that
    // is still zero, so they overwrite it.
    build({0.0f, 30.0f, 0.0f});
    aim({0.5f, 0.5f});  // the distance is still 0, and so is the canvas size
    const Vec3 angles = barrel->transform().eulerAngles();
    EXPECT_TRUE(std::isfinite(angles.x) && std::isfinite(angles.y) && std::isfinite(angles.z))
        << "0 / 0 must not reach the barrel";
    const Vec3 direction = manager->getCurrentAimingDirection();
    EXPECT_EQ(direction, Vec3(0.0f, 0.0f, 1.0f)) << "no measured canvas, no angle";
    EXPECT_GT(manager->lastCrossHairX, 0.0f) << "the deflection itself is followed from the first step";

    // setup() now records 0 and not the original 30 as the resting yaw. To keep a rotation given
    // in the scene, setup() has to run before the first step.
    manager->setup();
    EXPECT_NEAR(angleDifference(manager->restingBarrelEulerAngles.y, 0.0f), 0.0f, 1e-3f)
        << "the steps before set-up have already put the barrel at zero";
}

TEST_F(GameInputManagerTest, MissingSceneReferencesAreLoggedAndSkipped) {
    build();
    // Cleared after build() and before setup(), so the remaining references stay valid and each
    // measurement can be checked for what it depends on.
    manager->camera = nullptr;
    manager->crossHair = nullptr;
    manager->cannonBarrel = nullptr;
    LogCapture log;
    manager->setup();
    // An assertion that ends the test, because the following checks index errors[0].
    ASSERT_EQ(log.errors.size(), 1u) << "one line naming what is missing";
    EXPECT_NE(log.errors[0].find("camera"), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find("crossHair"), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find("cannonBarrel"), std::string::npos) << log.errors[0];
    EXPECT_NEAR(manager->canvasWidth, 10.0f, 1e-5f) << "what can be measured still is";
    EXPECT_EQ(manager->canvasWidthOnScreen, 0.0f) << "no camera, no projection";
    EXPECT_EQ(manager->barrelToCanvasDistance, 0.0f) << "no barrel, no distance";

    // Steps the manager with neither a barrel to turn nor a cross-hair to move; the normalised aim
    // must still be updated.
    aim({0.9f, 0.0f});
    EXPECT_EQ(manager->lastCrossHairX, 1.0f) << "the aim still follows the joystick";
    EXPECT_EQ(manager->getCurrentBarrelPosition(), Vec3(0.0f, 0.0f, 0.0f));
}

}  // namespace
