// Scopes for building the console's immediate-mode interface in nested blocks: each opens
// something when made and closes it when disposed (or destroyed); disposing twice closes once.
// Over Dear ImGui: groups are ImGui groups whose items a horizontal scope lines up in a row.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/render/rect.h"

namespace Tarn::GMConsole {

// Layout options of a group: a fixed width or height in pixels (0: as the content needs).
struct LayoutOption {
    float width = 0.0f;
    float height = 0.0f;
};
using LayoutOptions = std::vector<LayoutOption>;

// A style of a group or scroll view: its padding and background (none: the window's).
struct LayoutStyle {
    float padding = -1.0f;  // negative: the current style's
    std::optional<engine::Color> background;
};

namespace Layout {

// The common part: Dispose closes once, the destructor closes what is still open.
class Scope {
public:
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    virtual ~Scope() = default;
    void Dispose() {
        if (_disposed) return;
        _disposed = true;
        close();
    }
    bool disposed() const { return _disposed; }

protected:
    Scope() = default;
    virtual void close() = 0;
    // Derived destructors call this so their close() runs while they still exist.
    void closeOnDestruction() { Dispose(); }
    // A scope whose closing moved to another object.
    void markClosed() { _disposed = true; }

private:
    bool _disposed = false;
};

class AlignToCenter final : public Scope {
public:
    AlignToCenter();
    ~AlignToCenter() override { closeOnDestruction(); }

private:
    void close() override;
};

class Area final : public Scope {
public:
    // `rect` in window pixels from the top-left.
    explicit Area(const engine::Rect& rect);
    ~Area() override { closeOnDestruction(); }

private:
    void close() override;
};

class GUIEnabled final : public Scope {
public:
    explicit GUIEnabled(bool enabled);
    ~GUIEnabled() override { closeOnDestruction(); }

private:
    void close() override;
    bool _enabled;
};

class Horizontal final : public Scope {
public:
    Horizontal();
    explicit Horizontal(const LayoutOptions& options);
    Horizontal(const LayoutStyle& style, const LayoutOptions& options);
    ~Horizontal() override { closeOnDestruction(); }

private:
    void close() override;
    bool styled_ = false;
};

class Vertical final : public Scope {
public:
    Vertical();
    explicit Vertical(const LayoutOptions& options);
    Vertical(const LayoutStyle& style, const LayoutOptions& options);
    ~Vertical() override { closeOnDestruction(); }

private:
    void close() override;
    bool styled_ = false;
};

class SetColor final : public Scope {
public:
    explicit SetColor(const engine::Color& color);
    ~SetColor() override { closeOnDestruction(); }

private:
    void close() override;
    engine::Color _color;
};

class Scroll final : public Scope {
public:
    // `scrollPosition` (x, y in pixels) is where the view starts, and receives where it is.
    static Scroll ScrollView(engine::Vec2& scrollPosition);
    static Scroll ScrollView(engine::Vec2& scrollPosition, const LayoutStyle& style);
    static Scroll ScrollView(engine::Vec2& scrollPosition, const LayoutOptions& options);
    static Scroll ScrollView(engine::Vec2& scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                             const LayoutOptions& options);
    static Scroll ScrollView(engine::Vec2& scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                             const LayoutStyle& horizontalScrollbar, const LayoutStyle& verticalScrollbar,
                             const LayoutOptions& options);
    static Scroll ScrollView(engine::Vec2& scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                             const LayoutStyle& horizontalScrollbar, const LayoutStyle& verticalScrollbar,
                             const LayoutStyle& background, const LayoutOptions& options);
    // Made only by ScrollView (returned without a copy or a move).
    Scroll(Scroll&&) = delete;
    ~Scroll() override { closeOnDestruction(); }

private:
    Scroll(engine::Vec2& scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
           const LayoutStyle* background, const LayoutOptions& options);
    void close() override;
    int pushedColors_ = 0;
};

// How many layout scopes are open now (tests check that every scope closed).
int openScopes();
// Inside a Horizontal scope: puts the next item on the same row as the previous one.
void NextItem();

}  // namespace Layout
}  // namespace Tarn::GMConsole
