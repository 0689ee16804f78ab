#pragma once

namespace kerno {

// Keys the toolkit reacts to; the platform maps its own (Ctrl+C → Copy, Escape and Android back → Back).
enum class Key {
    Back,
    Enter,
    Tab,
    Backspace,
    Delete,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    SelectAll,
    Copy,
    Cut,
    Paste
};

} // namespace kerno
