/*
 * Turns raw input events, queued as they arrive, into one consistent picture per frame. The press,
 * move, release and cancel calls append to pending_; advanceFrame() later clears the one-frame
 * state, applies the queue in order and keeps the events that must wait. Touches and keys have
 * separate handlers, whose false result means "not yet". The smoothed key axes come last, computed
 * from the key state just applied. Readers then combine the stored state with the captured and
 * used flags.
 */
#include "engine/input/input_module.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace engine {
namespace {

float moveTowards(float value, float target, float maxStep) {
    if (std::fabs(target - value) <= maxStep) return target;
    return value + (target > value ? maxStep : -maxStep);
}

std::span<const KeyCode> keysOf(InputAction action) {
    // Static storage keeps the returned spans valid after the call. Escape is listed for both Back
    // and Pause, so using its press for one hides it from the other.
    static constexpr KeyCode kSubmit[] = {KeyCode::Space, KeyCode::Return, KeyCode::GamepadA};
    static constexpr KeyCode kBack[] = {KeyCode::Escape, KeyCode::GamepadB, KeyCode::GamepadBack};
    static constexpr KeyCode kPause[] = {KeyCode::P, KeyCode::Escape, KeyCode::GamepadStart};
    static constexpr KeyCode kUp[] = {KeyCode::UpArrow, KeyCode::W, KeyCode::GamepadDpadUp};
    static constexpr KeyCode kDown[] = {KeyCode::DownArrow, KeyCode::S, KeyCode::GamepadDpadDown};
    static constexpr KeyCode kLeft[] = {KeyCode::LeftArrow, KeyCode::A, KeyCode::GamepadDpadLeft};
    static constexpr KeyCode kRight[] = {KeyCode::RightArrow, KeyCode::D, KeyCode::GamepadDpadRight};
    switch (action) {
        case InputAction::Submit: return kSubmit;
        case InputAction::Back: return kBack;
        case InputAction::Pause: return kPause;
        case InputAction::Up: return kUp;
        case InputAction::Down: return kDown;
        case InputAction::Left: return kLeft;
        case InputAction::Right: return kRight;
    }
    return {};
}

// Scales the length rather than each component, so the direction is kept. With a dead zone of
// 0.15, a length of 0.575 becomes 0.425 / 0.85 = 0.5. The early return also keeps a zero length
// out of the division.
Vec2 applyDeadZone(Vec2 v, float deadZone) {
    const float length = glm::length(v);
    if (length <= deadZone) return {0.0f, 0.0f};
    // Rescale so the value still starts near 0 just outside the dead zone and reaches 1.
    const float scaled = std::min(1.0f, (length - deadZone) / (1.0f - deadZone));
    return v * (scaled / length);
}

}  // namespace

void InputModule::advanceFrame() {
    // Without an engine every call counts as a new frame.
    const std::int64_t frame = engine_ ? engine_->clock().frameCount() : appliedFrame_ + 1;
    if (frame == appliedFrame_) return;
    appliedFrame_ = frame;

    // Finished touches have been visible for one frame. They must go before the events apply, or a
    // waiting new press of the same finger would be put off again.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0.0f, 0.0f};
    }
    // held_ is not cleared: it lasts until the key's release, while these three describe a single
    // frame.
    down_.fill(false);
    up_.fill(false);
    used_.fill(false);

    // Events apply in arrival order; once one event of a finger (or key) has to wait for the
    // next frame, all later events of that finger wait too, so their order is kept.
    std::vector<PendingEvent> waiting;
    // Example: press, release and press of one finger queued together. Frame 1 applies the first
    // press and holds the rest, frame 2 ends the touch and holds the second press, and frame 3
    // begins the new touch.
    std::vector<int> blockedFingers;
    std::vector<KeyCode> blockedKeys;
    for (const PendingEvent& e : pending_) {
        // Relies on the touch kinds standing before the key kinds in EventKind.
        if (e.kind <= EventKind::Cancel) {
            const bool blocked =
                std::find(blockedFingers.begin(), blockedFingers.end(), e.fingerId) != blockedFingers.end();
            if (blocked || !applyTouchEvent(e)) {
                waiting.push_back(e);
                if (!blocked) blockedFingers.push_back(e.fingerId);
            }
        } else {
            const bool blocked =
                std::find(blockedKeys.begin(), blockedKeys.end(), e.key) != blockedKeys.end();
            if (blocked || !applyKeyEvent(e)) {
                waiting.push_back(e);
                if (!blocked) blockedKeys.push_back(e.key);
            }
        }
    }
    pending_ = std::move(waiting);

    // The stick is a level that stays until it is set again, whereas wheel and text collect
    // between frames and restart empty.
    stick_ = applyDeadZone(pendingStick_, kStickDeadZone);
    if (stick_ != Vec2(0.0f, 0.0f)) lastDevice_ = InputDevice::Gamepad;
    mouse_ = pendingMouse_;
    scroll_ = pendingScroll_;
    pendingScroll_ = {0.0f, 0.0f};
    text_ = std::move(pendingText_);
    pendingText_.clear();
    // Must follow the events, since it reads the held keys. Without an engine the step is 0, so
    // the smoothed axes stay put.
    updateAxes(engine_ ? engine_->clock().unscaledDeltaTime() : 0.0f);
}

Touch* InputModule::findTouch(int fingerId) {
    for (Touch& t : touches_) {
        if (t.fingerId == fingerId) return &t;
    }
    return nullptr;
}

void InputModule::beginTouch(int fingerId, Vec2 position) {
    const double now = engine_ ? engine_->clock().unscaledTime() : 0.0;
    const float dpi = engine_ ? engine_->config().screenDpi : 160.0f;
    // lastTapTime_ is negative until the first release. At 160 dpi the reach is 0.25 * 160 = 40,
    // so a press 0.2 s after a release and 30 away continues the count.
    const bool quickRepeat = lastTapTime_ >= 0.0 && now - lastTapTime_ <= kMultiTapSeconds &&
                             glm::length(position - lastTapPosition_) <= kMultiTapInches * dpi;
    Touch t;
    t.fingerId = fingerId;
    t.position = position;
    t.phase = TouchPhase::Began;
    t.tapCount = quickRepeat ? lastTapCount_ + 1 : 1;
    touches_.push_back(t);
}

// True also covers events that are dropped, such as a move of a finger that is not down.
bool InputModule::applyTouchEvent(const PendingEvent& e) {
    Touch* t = findTouch(e.fingerId);
    switch (e.kind) {
        case EventKind::Press:
            // The same finger down again in the frame its last touch ended: the new touch
            // begins in the next frame, so both are seen.
            if (t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled)) return false;
            if (t) {
                // A second press of a finger that is already down: the backend lost its
                // release. Treat it as a move rather than inventing a new touch.
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            } else {
                beginTouch(e.fingerId, e.position);
            }
            return true;
        case EventKind::Move:
            if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return true;
            // Adds up all moves of the frame: x going from 10 to 13 to 18 gives a delta of 8.
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            // Began survives a move in the same frame, so readers still see the touch start.
            if (t->phase != TouchPhase::Began && t->deltaPosition != Vec2(0.0f, 0.0f)) {
                t->phase = TouchPhase::Moved;
            }
            return true;
        case EventKind::Release:
        case EventKind::Cancel:
            if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return true;
            if (t->phase == TouchPhase::Began) return false;  // let the first frame be seen
            if (e.hasPosition) {
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
            }
            t->phase = e.kind == EventKind::Release ? TouchPhase::Ended : TouchPhase::Canceled;
            // A cancelled touch leaves the tap history as it was.
            if (e.kind == EventKind::Release) {
                lastTapTime_ = engine_ ? engine_->clock().unscaledTime() : 0.0;
                lastTapPosition_ = t->position;
                lastTapCount_ = t->tapCount;
            }
            return true;
        default:
            return true;
    }
}

bool InputModule::applyKeyEvent(const PendingEvent& e) {
    const std::size_t k = index(e.key);
    if (e.kind == EventKind::KeyDown) {
        // Further downs of a held key are ignored, so down_ is set once per hold.
        if (!held_[k]) {
            held_[k] = true;
            down_[k] = true;
        }
        return true;
    }
    if (down_[k]) return false;  // pressed this very frame: release it in the next one
    // A new press may follow in the same frame, which leaves both up_ and down_ set.
    if (held_[k]) {
        held_[k] = false;
        up_[k] = true;
    }
    return true;
}

void InputModule::pressTouch(int fingerId, Vec2 position) {
    // Set while queueing, so lastDevice() can change before the touch itself appears.
    lastDevice_ = fingerId == 0 && fingerZeroIsMouse_ ? InputDevice::Mouse : InputDevice::Touch;
    pending_.push_back({EventKind::Press, fingerId, position, true});
}

void InputModule::moveTouch(int fingerId, Vec2 position) {
    pending_.push_back({EventKind::Move, fingerId, position, true});
}

void InputModule::releaseTouch(int fingerId) {
    pending_.push_back({EventKind::Release, fingerId});
}

void InputModule::releaseTouch(int fingerId, Vec2 position) {
    pending_.push_back({EventKind::Release, fingerId, position, true});
}

void InputModule::cancelTouch(int fingerId) {
    pending_.push_back({EventKind::Cancel, fingerId});
}

void InputModule::cancelAllTouches() {
    std::vector<int> fingers;
    for (const Touch& t : touches_) fingers.push_back(t.fingerId);
    // Queued presses count too, or their touches would begin after this call and stay down. The
    // cancels go behind them in the queue, so such a touch shows as Began before it is Canceled.
    for (const PendingEvent& e : pending_) {
        if (e.kind == EventKind::Press) fingers.push_back(e.fingerId);
    }
    // Sorting comes first because std::unique only drops neighbours; each finger then gets one
    // cancel.
    std::sort(fingers.begin(), fingers.end());
    fingers.erase(std::unique(fingers.begin(), fingers.end()), fingers.end());
    for (int f : fingers) cancelTouch(f);
}

void InputModule::pressKey(KeyCode key) {
    // index() would wrap Count round to slot 0.
    if (key == KeyCode::None || key == KeyCode::Count) return;
    // Relies on the gamepad codes being those from GamepadA upwards.
    lastDevice_ = key >= KeyCode::GamepadA ? InputDevice::Gamepad : InputDevice::Keyboard;
    PendingEvent e{EventKind::KeyDown};
    e.key = key;
    pending_.push_back(e);
}

void InputModule::releaseKey(KeyCode key) {
    if (key == KeyCode::None || key == KeyCode::Count) return;
    PendingEvent e{EventKind::KeyUp};
    e.key = key;
    pending_.push_back(e);
}

bool InputModule::useKeyDown(KeyCode key) {
    // While captured this is false, so the press is not used up.
    if (!keyDown(key)) return false;
    used_[index(key)] = true;
    return true;
}

bool InputModule::actionDown(InputAction a) const {
    const auto keys = keysOf(a);
    return std::any_of(keys.begin(), keys.end(), [this](KeyCode k) { return keyDown(k); });
}

bool InputModule::useActionDown(InputAction a) {
    if (!actionDown(a)) return false;
    // Takes all the action's presses at once: if Space and Return go down together, one Submit
    // uses both.
    for (KeyCode k : keysOf(a)) {
        if (down_[index(k)]) used_[index(k)] = true;
    }
    return true;
}

bool InputModule::action(InputAction a) const {
    const auto keys = keysOf(a);
    return std::any_of(keys.begin(), keys.end(), [this](KeyCode k) { return key(k); });
}

bool InputModule::anyKey() const {
    // Gamepad buttons count as keys here; mouse presses are touches and do not.
    return !captured_ && std::find(held_.begin(), held_.end(), true) != held_.end();
}

// Opposite keys held together cancel out to 0. While captured no key reads as held, so the
// smoothed axes drift back to 0.
float InputModule::keyTarget(Axis a) const {
    const bool horizontal = a == Axis::Horizontal;
    const bool positive =
        horizontal ? key(KeyCode::RightArrow) || key(KeyCode::D) : key(KeyCode::UpArrow) || key(KeyCode::W);
    const bool negative =
        horizontal ? key(KeyCode::LeftArrow) || key(KeyCode::A) : key(KeyCode::DownArrow) || key(KeyCode::S);
    return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
}

void InputModule::updateAxes(float dt) {
    for (Axis a : {Axis::Horizontal, Axis::Vertical}) {
        float& value = keyAxes_[static_cast<std::size_t>(a)];
        const float target = keyTarget(a);
        // Reversing direction starts from the centre instead of sweeping back through it.
        if (target != 0.0f && value != 0.0f && (target > 0.0f) != (value > 0.0f)) value = 0.0f;
        // At 3 units per second, a 0.02 s frame moves the axis by 0.06. Reversing from 0.5
        // therefore gives -0.06 in the same frame.
        value = moveTowards(value, target, kKeyAxisSensitivity * dt);
    }
}

float InputModule::axis(Axis a) const {
    if (captured_) return 0.0f;
    const float stick = a == Axis::Horizontal ? stick_.x : stick_.y;
    // A fully pressed key plus a stick at 0.5 makes 1.5, clamped to 1.
    return std::clamp(keyAxes_[static_cast<std::size_t>(a)] + stick, -1.0f, 1.0f);
}

// Skips the smoothing, so a key counts in full from the frame it goes down. The stick can still
// make the result fractional.
float InputModule::axisRaw(Axis a) const {
    if (captured_) return 0.0f;
    const float stick = a == Axis::Horizontal ? stick_.x : stick_.y;
    return std::clamp(keyTarget(a) + stick, -1.0f, 1.0f);
}

}  // namespace engine
