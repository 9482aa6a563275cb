// The console's layout scopes inside a real interface frame: each closes what it opened once,
// however often it is disposed, and leaves the interface's stacks as it found them.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include "console/layout.h"
#include "engine/ui/immediate/immediate_ui_module.h"
#include "support/engine_fixture.h"

namespace {

namespace Layout = Tarn::GMConsole::Layout;
using Tarn::GMConsole::LayoutOption;
using Tarn::GMConsole::LayoutOptions;

// The depths of ImGui's internal stacks at one moment. Two equal snapshots mean that whatever was
// pushed between them was popped.
struct Stacks {
    int groups = 0;
    int colors = 0;
    int vars = 0;
    int windows = 0;
    bool disabled = false;
};

Stacks stacks() {
    // Reads ImGui's internal context, so it may be called only while a context is current, as
    // inside a panel.
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    return {g.GroupStack.Size, g.ColorStack.Size, g.StyleVarStack.Size, g.CurrentWindowStack.Size,
            (g.CurrentItemFlags & ImGuiItemFlags_Disabled) != 0};
}

bool same(const Stacks& a, const Stacks& b) {
    return a.groups == b.groups && a.colors == b.colors && a.vars == b.vars && a.windows == b.windows &&
           a.disabled == b.disabled;
}

class LayoutTest : public sctest::EngineTest {
protected:
    // Builds one interface frame with `body` inside a window.
    void inFrame(const std::function<void()>& body) {
        // Adds a new interface module, so its frame count starts at zero. The check for exactly
        // one frame below proves that the body ran, since its expectations would otherwise be
        // skipped silently.
        auto& ui = engine().addModule(std::make_unique<engine::ImmediateUiModule>());
        // The body is captured by reference, which suffices because the frame runs before this
        // method returns.
        ui.addPanel([&] {
            ImGui::Begin("Test");
            body();
            ImGui::End();
        });
        frames(1);
        EXPECT_EQ(ui.framesBuilt(), 1);
    }
};

TEST_F(LayoutTest, EveryScopeClosesOnceEvenWhenDisposedTwice) {
    inFrame([] {
        const Stacks before = stacks();
        {
            Layout::Vertical vertical(LayoutOptions{LayoutOption{200.0f, 0.0f}});
            Layout::Horizontal row;
            Layout::SetColor red(engine::Color(1, 0, 0, 1));
            Layout::GUIEnabled off(false);
            EXPECT_TRUE(stacks().disabled);
            Layout::AlignToCenter centre;
            engine::Vec2 scroll{0.0f, 0.0f};
            Layout::Scroll view = Layout::Scroll::ScrollView(scroll, LayoutOptions{LayoutOption{100.0f, 50.0f}});
            ImGui::TextUnformatted("inside");
            // Vertical, row, colour, enabled state, centring and scroll view: six scopes.
            EXPECT_EQ(Layout::openScopes(), 6);
            // Closed by hand in the reverse of the opening order, because ImGui's stacks are last
            // in, first out. A second Dispose must do nothing, or it would pop an entry belonging
            // to an outer scope.
            view.Dispose();
            view.Dispose();
            centre.Dispose();
            off.Dispose();
            off.Dispose();
            EXPECT_FALSE(stacks().disabled) << "the remembered enabled state is back";
            red.Dispose();
            red.Dispose();
            // Only the colours are compared, as the row and the vertical scope are still open at
            // this point.
            EXPECT_EQ(stacks().colors, before.colors) << "a colour disposed twice is restored once";
            row.Dispose();
            vertical.Dispose();
            vertical.Dispose();
            EXPECT_EQ(Layout::openScopes(), 0);
        }  // the destructors find everything closed already
        EXPECT_TRUE(same(stacks(), before));
        {
            Layout::Vertical withOptions(LayoutOptions{LayoutOption{0.0f, 40.0f}});
            Layout::Area area(engine::Rect{10.0f, 10.0f, 100.0f, 60.0f});
            ImGui::TextUnformatted("scoped");
        }  // closed by their destructors, innermost first
        EXPECT_TRUE(same(stacks(), before));
        EXPECT_EQ(Layout::openScopes(), 0);
    });
}

TEST_F(LayoutTest, AScrollViewReportsItsPositionAndTakesTheCallersMove) {
    engine::Vec2 position{0.0f, 0.0f};
    auto& ui = engine().addModule(std::make_unique<engine::ImmediateUiModule>());
    // No scroll position is negative, so this start value cannot be mistaken for a reported one.
    float reported = -1.0f;
    ui.addPanel([&] {
        ImGui::Begin("Scrolling");
        {
            Layout::Scroll view = Layout::Scroll::ScrollView(position, LayoutOptions{LayoutOption{200.0f, 60.0f}});
            // Fifty rows are much taller than the 60-unit view. ImGui limits scrolling to the
            // content, so without them 120 could not be reached.
            for (int i = 0; i < 50; ++i) ImGui::Text("row %d", i);
            // Must be read inside the scope: ImGui reports the scroll of the current window, which
            // after the scope closes is the outer one.
            reported = ImGui::GetScrollY();
        }
        ImGui::End();
    });
    // ImGui knows a window's content size only from the frame before, so one frame is not enough
    // before scrolling.
    frames(2);
    EXPECT_EQ(position.y, 0.0f);
    position.y = 120.0f;  // the caller moves the view
    frames(2);
    EXPECT_FLOAT_EQ(reported, 120.0f);
    EXPECT_FLOAT_EQ(position.y, 120.0f) << "the view's position is written back";
}

}  // namespace
