/*
 * Wraps ImGui's paired begin and end calls in scope objects: the constructor opens and close()
 * ends. A shared stack of groups tells NextItem whether an item continues a row, and a shared
 * counter records how many scopes are open. Scopes must close innermost first, because both ImGui
 * and the stack remove what was added last. The shared state is plain static data, so calls belong
 * on the thread that draws the ImGui frame.
 */
#include "console/layout.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <string>

namespace Tarn::GMConsole::Layout {
namespace {

// The open groups, innermost last: a horizontal group lines its items up in a row.
struct Group {
    bool horizontal = false;
    // Items placed so far; a row's first item must not be joined to what came before it.
    int items = 0;
};
std::vector<Group>& groups() {
    static std::vector<Group> stack;
    return stack;
}
// Also counts scopes that add nothing to the group stack, such as GUIEnabled and SetColor.
int& openCount() {
    static int count = 0;
    return count;
}
engine::Color& tint() {
    static engine::Color current = engine::Color::white();
    return current;
}

// Later options win on each axis: width 100, height 20, width 150 give 150 by 20. An axis without
// a positive value stays 0, which leaves the size to ImGui.
ImVec2 sizeOf(const LayoutOptions& options) {
    ImVec2 size(0.0f, 0.0f);
    for (const auto& o : options) {
        if (o.width > 0.0f) size.x = o.width;
        if (o.height > 0.0f) size.y = o.height;
    }
    return size;
}

ImVec4 imColor(const engine::Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// A group inside a horizontal one is one more item of that row.
void beginGroup(bool horizontal, const LayoutOptions& options) {
    // Must run before the push, while the enclosing group is still on top; otherwise the new group
    // would count itself as its own first item.
    NextItem();
    groups().push_back({horizontal, 0});
    ImGui::BeginGroup();
    const ImVec2 size = sizeOf(options);
    if (size.x > 0.0f) ImGui::PushItemWidth(size.x);
    ++openCount();
}

void endGroup(const LayoutOptions& options) {
    if (sizeOf(options).x > 0.0f) ImGui::PopItemWidth();
    ImGui::EndGroup();
    // pop_back on an empty vector is undefined behaviour, hence the check.
    if (!groups().empty()) groups().pop_back();
    --openCount();
}

// Negative padding means no override. The result tells the caller whether close() has a style
// variable to pop.
bool pushStyle(const LayoutStyle& style) {
    if (style.padding >= 0.0f) {
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(style.padding, style.padding));
        return true;
    }
    return false;
}

}  // namespace

int openScopes() {
    return openCount();
}

void NextItem() {
    if (groups().empty()) return;
    Group& g = groups().back();
    // SameLine acts on the item about to be drawn, so NextItem must be called before each one. In
    // a row of three it runs for the second and third.
    if (g.horizontal && g.items > 0) ImGui::SameLine();
    ++g.items;
}

// A flexible space on each side: the content starts where last frame's width centres it.
AlignToCenter::AlignToCenter() {
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID id = ImGui::GetID("##AlignToCenter");
    // With 400 available and a stored width of 100, the content shifts by 150. On the first frame
    // the width is 0, so the content starts at the middle and is corrected a frame later. Content
    // wider than the region is not shifted.
    const float width = storage->GetFloat(id, 0.0f);
    const float free = ImGui::GetContentRegionAvail().x - width;
    if (free > 0.0f) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + free * 0.5f);
    ImGui::BeginGroup();
    ++openCount();
}

void AlignToCenter::close() {
    ImGui::EndGroup();
    // After EndGroup the whole group counts as the last item, so this is its full width, saved for
    // the next frame. The ID stack must be the same as in the constructor for both to reach one
    // entry.
    ImGui::GetStateStorage()->SetFloat(ImGui::GetID("##AlignToCenter"), ImGui::GetItemRectSize().x);
    --openCount();
}

Area::Area(const engine::Rect& rect) {
    ImGui::SetCursorScreenPos(ImVec2(rect.x, rect.y));
    // The ID comes from the position cut to whole pixels: 10.7 and 20 give "##Area10_20". An area
    // moved to another pixel is a new child window to ImGui.
    const std::string id = "##Area" + std::to_string(static_cast<int>(rect.x)) + "_" + std::to_string(static_cast<int>(rect.y));
    ImGui::BeginChild(id.c_str(), ImVec2(rect.width, rect.height), false, ImGuiWindowFlags_NoScrollbar);
    // A vertical group on top keeps the area's items from joining a row opened outside it.
    groups().push_back({false, 0});
    ++openCount();
}

void Area::close() {
    if (!groups().empty()) groups().pop_back();
    ImGui::EndChild();
    --openCount();
}

GUIEnabled::GUIEnabled(bool enabled)
    : _enabled((ImGui::GetCurrentContext()->CurrentItemFlags & ImGuiItemFlags_Disabled) == 0) {
    // ImGui's disabled blocks add up: passing true inside a disabled block does not enable its
    // controls again.
    ImGui::BeginDisabled(!enabled);
    ++openCount();
}

void GUIEnabled::close() {
    // Ending the disabled block brings back the state remembered in _enabled.
    ImGui::EndDisabled();
    --openCount();
}

Horizontal::Horizontal() : Horizontal(LayoutOptions{}) {}
Horizontal::Horizontal(const LayoutOptions& options) {
    beginGroup(true, options);
}
Horizontal::Horizontal(const LayoutStyle& style, const LayoutOptions& options) {
    // Pushed before the group opens and popped after it ends, so the spacing covers the whole
    // group.
    styled_ = pushStyle(style);
    beginGroup(true, options);
}
void Horizontal::close() {
    endGroup({});
    if (styled_) ImGui::PopStyleVar();
}

Vertical::Vertical() : Vertical(LayoutOptions{}) {}
Vertical::Vertical(const LayoutOptions& options) {
    beginGroup(false, options);
}
Vertical::Vertical(const LayoutStyle& style, const LayoutOptions& options) {
    styled_ = pushStyle(style);
    beginGroup(false, options);
}
void Vertical::close() {
    endGroup({});
    if (styled_) ImGui::PopStyleVar();
}

// The tint multiplies the text and the controls' colours, as a tint of the whole interface does.
SetColor::SetColor(const engine::Color& color) : _color(tint()) {
    tint() = color;
    const ImGuiStyle& style = ImGui::GetStyle();
    for (ImGuiCol slot : {ImGuiCol_Text, ImGuiCol_Button, ImGuiCol_FrameBg, ImGuiCol_CheckMark}) {
        // The current style already holds any outer tint, so nested tints multiply: 0.5 inside 0.5
        // gives 0.25 of the base colour.
        const ImVec4 base = style.Colors[slot];
        ImGui::PushStyleColor(slot, ImVec4(base.x * color.r, base.y * color.g, base.z * color.b, base.w * color.a));
    }
    ++openCount();
}

void SetColor::close() {
    // The count must equal the number of colour slots pushed in the constructor.
    ImGui::PopStyleColor(4);
    tint() = _color;
    --openCount();
}

// The ScrollView forms differ only in what they pass to the one private constructor. Each returns
// a temporary, which is built directly in the caller's object, so one view is opened and none is
// copied.
Scroll Scroll::ScrollView(engine::Vec2& scrollPosition) {
    return Scroll(scrollPosition, false, false, nullptr, {});
}
Scroll Scroll::ScrollView(engine::Vec2& scrollPosition, const LayoutStyle& style) {
    return Scroll(scrollPosition, false, false, &style, {});
}
Scroll Scroll::ScrollView(engine::Vec2& scrollPosition, const LayoutOptions& options) {
    return Scroll(scrollPosition, false, false, nullptr, options);
}
Scroll Scroll::ScrollView(engine::Vec2& scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                          const LayoutOptions& options) {
    return Scroll(scrollPosition, alwaysShowHorizontal, alwaysShowVertical, nullptr, options);
}
Scroll Scroll::ScrollView(engine::Vec2& scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                          const LayoutStyle& /*horizontalScrollbar*/, const LayoutStyle& /*verticalScrollbar*/,
                          const LayoutOptions& options) {
    // ImGui draws both scrollbars in the window's style; the scrollbar styles have nothing to set.
    return Scroll(scrollPosition, alwaysShowHorizontal, alwaysShowVertical, nullptr, options);
}
Scroll Scroll::ScrollView(engine::Vec2& scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                          const LayoutStyle& /*horizontalScrollbar*/, const LayoutStyle& /*verticalScrollbar*/,
                          const LayoutStyle& background, const LayoutOptions& options) {
    return Scroll(scrollPosition, alwaysShowHorizontal, alwaysShowVertical, &background, options);
}

Scroll::Scroll(engine::Vec2& scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
               const LayoutStyle* background, const LayoutOptions& options) {
    NextItem();
    if (background && background->background) {
        // BeginChild reads the background colour, so it has to be pushed first.
        ImGui::PushStyleColor(ImGuiCol_ChildBg, imColor(*background->background));
        pushedColors_ = 1;
    }
    ImGuiWindowFlags flags = ImGuiWindowFlags_HorizontalScrollbar;
    if (alwaysShowHorizontal) flags |= ImGuiWindowFlags_AlwaysHorizontalScrollbar;
    if (alwaysShowVertical) flags |= ImGuiWindowFlags_AlwaysVerticalScrollbar;
    ImGui::BeginChild(ImGui::GetID("##ScrollView"), sizeOf(options), false, flags);
    groups().push_back({false, 0});
    ++openCount();
    // The caller moved the view when its position differs from what the view reported last
    // time; otherwise the view's own position (wheel, scrollbar) is reported back.
    ImGuiStorage* storage = ImGui::GetStateStorage();
    // Read after BeginChild, so the storage is the child's own and the stored position belongs to
    // this view.
    const float reportedX = storage->GetFloat(ImGui::GetID("##reportedX"), 0.0f);
    const float reportedY = storage->GetFloat(ImGui::GetID("##reportedY"), 0.0f);
    // Example: the stored value is 0 and the caller passes 50, so the view is told to scroll to 50
    // and 50 is stored. Next frame the two agree, and a wheel move to 80 is then written back to
    // the caller.
    if (scrollPosition.x != reportedX) ImGui::SetScrollX(scrollPosition.x);
    if (scrollPosition.y != reportedY) ImGui::SetScrollY(scrollPosition.y);
    // Skipped after a caller's move: SetScroll takes effect on a later frame, so GetScroll would
    // still return the old place and overwrite the request.
    if (scrollPosition.x == reportedX) scrollPosition.x = ImGui::GetScrollX();
    if (scrollPosition.y == reportedY) scrollPosition.y = ImGui::GetScrollY();
    storage->SetFloat(ImGui::GetID("##reportedX"), scrollPosition.x);
    storage->SetFloat(ImGui::GetID("##reportedY"), scrollPosition.y);
}

void Scroll::close() {
    if (!groups().empty()) groups().pop_back();
    ImGui::EndChild();
    // Zero when no background colour was given, so the caller's own pushed colours stay in place.
    if (pushedColors_ > 0) ImGui::PopStyleColor(pushedColors_);
    --openCount();
}

}  // namespace Tarn::GMConsole::Layout
