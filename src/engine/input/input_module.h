// The input of the current frame: touches, keys, a gamepad's left stick, the mouse pointer and
// wheel. Backends inject raw events at any time on the main thread; they take effect at the next
// frame start, so every handler of one frame sees the same input.
#pragma once

#include "engine/core/engine.h"
#include "engine/input/key_code.h"
#include "engine/input/touch.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class InputModule final : public EngineModule {
public:
    // Keyboard axes move towards their keys at this rate (units per second) and fall back to 0
    // at the same rate, so a key steers gradually like a stick does.
    static constexpr float kKeyAxisSensitivity = 3.0f;
    // Stick values inside this radius count as 0 (sticks rarely rest exactly at the centre).
    static constexpr float kStickDeadZone = 0.15f;
    // A press this soon and this near after the last release counts as one more tap.
    static constexpr float kMultiTapSeconds = 0.3f;
    static constexpr float kMultiTapInches = 0.25f;

    void attach(Engine& engine) override { engine_ = &engine; }
    void beginFrame() override { advanceFrame(); }

    // Applies the queued events for the current frame. Runs once per frame whoever calls it
    // first, so modules that read input in their own beginFrame need not be added after this one.
    void advanceFrame();

    // Injection, for backends and tests. A finger pressed and released before the same frame
    // still shows as Began in one frame and Ended in the next, so quick taps are never lost.
    // Mouse presses are finger 0.
    void pressTouch(int fingerId, Vec2 position);
    void moveTouch(int fingerId, Vec2 position);
    void releaseTouch(int fingerId);
    void releaseTouch(int fingerId, Vec2 position);
    void cancelTouch(int fingerId);
    void cancelAllTouches();
    void pressKey(KeyCode key);
    void releaseKey(KeyCode key);
    // -1..1 on each axis, y up (a backend with y down flips it).
    void setGamepadLeftStick(Vec2 value) { pendingStick_ = value; }
    void setMousePosition(Vec2 position) { pendingMouse_ = position; }
    // Presses of finger 0 come from a mouse (a window's backend says so); they then count as
    // the mouse for lastDevice().
    void setFingerZeroIsMouse(bool mouse) {
        fingerZeroIsMouse_ = mouse;
        if (mouse && lastDevice_ == InputDevice::Touch) lastDevice_ = InputDevice::Mouse;
    }
    void addMouseScroll(Vec2 delta) { pendingScroll_ += delta; }
    // Text typed (UTF-8), as the keyboard layout makes it; read by text fields.
    void addTextInput(std::string_view utf8) { pendingText_ += utf8; }

    // While captured (an open developer console), the game sees no touches, keys, axes or wheel;
    // the capturing tool reads the same input through the raw accessors.
    void setCaptured(bool captured) { captured_ = captured; }
    bool captured() const { return captured_; }
    const std::vector<Touch>& rawTouches() const { return touches_; }
    bool rawKey(KeyCode key) const { return held_[index(key)]; }
    bool rawKeyDown(KeyCode key) const { return down_[index(key)]; }
    Vec2 rawMouseScrollDelta() const { return scroll_; }
    // The text typed since the last frame.
    const std::string& textInput() const { return text_; }

    // The current frame's state.
    const std::vector<Touch>& touches() const { return captured_ ? noTouches_ : touches_; }
    int touchCount() const { return static_cast<int>(touches().size()); }
    bool key(KeyCode key) const { return !captured_ && held_[index(key)]; }
    // False once the key's press was used this frame (useKeyDown, useActionDown).
    bool keyDown(KeyCode key) const { return !captured_ && down_[index(key)] && !used_[index(key)]; }
    // Whether the key went down this frame and nobody used its press yet; uses it. One press
    // then does one thing, whichever reader comes first in the frame.
    bool useKeyDown(KeyCode key);
    // Any key of the action went down this frame (and was not used).
    bool actionDown(InputAction action) const;
    // The same, and uses the press of every key of the action.
    bool useActionDown(InputAction action);
    // Any key of the action is held.
    bool action(InputAction action) const;
    bool keyUp(KeyCode key) const { return !captured_ && up_[index(key)]; }
    bool anyKey() const;
    // Keys (smoothed) plus the stick, clamped to -1..1.
    float axis(Axis axis) const;
    // Keys (-1, 0 or 1) plus the stick, clamped to -1..1.
    float axisRaw(Axis axis) const;
    // After the dead zone.
    Vec2 gamepadLeftStick() const { return captured_ ? Vec2(0.0f, 0.0f) : stick_; }
    Vec2 mousePosition() const { return mouse_; }
    Vec2 mouseScrollDelta() const { return captured_ ? Vec2(0.0f, 0.0f) : scroll_; }
    // The device of the last press or stick movement (touch until anything else was used).
    InputDevice lastDevice() const { return lastDevice_; }

private:
    enum class EventKind : std::uint8_t { Press, Move, Release, Cancel, KeyDown, KeyUp };
    struct PendingEvent {
        EventKind kind;
        int fingerId = 0;
        Vec2 position{0.0f, 0.0f};
        bool hasPosition = false;
        KeyCode key = KeyCode::None;
    };
    static constexpr std::size_t kKeyCount = static_cast<std::size_t>(KeyCode::Count);
    static std::size_t index(KeyCode key) { return static_cast<std::size_t>(key) % kKeyCount; }

    Touch* findTouch(int fingerId);
    // False when the event must wait for the next frame.
    bool applyTouchEvent(const PendingEvent& event);
    bool applyKeyEvent(const PendingEvent& event);
    void beginTouch(int fingerId, Vec2 position);
    void updateAxes(float dt);
    float keyTarget(Axis axis) const;

    Engine* engine_ = nullptr;
    std::int64_t appliedFrame_ = -1;
    std::vector<PendingEvent> pending_;
    std::vector<Touch> touches_;
    std::array<bool, kKeyCount> held_{};
    std::array<bool, kKeyCount> down_{};
    std::array<bool, kKeyCount> up_{};
    std::array<bool, kKeyCount> used_{};
    std::array<float, 2> keyAxes_{};
    Vec2 pendingStick_{0.0f, 0.0f};
    Vec2 stick_{0.0f, 0.0f};
    Vec2 pendingMouse_{0.0f, 0.0f};
    Vec2 mouse_{0.0f, 0.0f};
    Vec2 pendingScroll_{0.0f, 0.0f};
    Vec2 scroll_{0.0f, 0.0f};
    std::string pendingText_;
    std::string text_;
    bool captured_ = false;
    std::vector<Touch> noTouches_;
    double lastTapTime_ = -1.0;
    Vec2 lastTapPosition_{0.0f, 0.0f};
    int lastTapCount_ = 0;
    bool fingerZeroIsMouse_ = false;
    InputDevice lastDevice_ = InputDevice::Touch;
};

}  // namespace engine
