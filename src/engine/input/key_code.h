// Keyboard keys the backends report, and the two movement axes that arrow keys, WASD and a
// gamepad's left stick share.
#pragma once

#include <cstdint>

namespace engine {

enum class KeyCode : std::uint8_t {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    BackQuote,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Delete,
    Home,
    End,
    PageUp,
    PageDown,
    // A gamepad's buttons, reported as keys so every reader sees one kind of input.
    GamepadA,
    GamepadB,
    GamepadStart,
    GamepadBack,
    GamepadDpadUp,
    GamepadDpadDown,
    GamepadDpadLeft,
    GamepadDpadRight,
    Count  // number of codes, not a key
};

// Horizontal: right is positive (RightArrow, D); Vertical: up is positive (UpArrow, W).
enum class Axis : std::uint8_t { Horizontal, Vertical };

// What the player means, whichever device said it:
// Submit: Space, Return, gamepad A (the first touch of a level, pressing the focused button).
// Back: Escape, gamepad B or Back. Pause: P, Escape, gamepad Start.
// Up, Down, Left, Right: arrow keys, WASD and the d-pad (moving the focus of a list).
enum class InputAction : std::uint8_t { Submit, Back, Pause, Up, Down, Left, Right };

}  // namespace engine

namespace engine {

// The kind of device the player used last, for hints that name the right keys or buttons.
enum class InputDevice : std::uint8_t { Touch, Mouse, Keyboard, Gamepad };

}  // namespace engine
