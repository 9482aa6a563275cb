// A dialog's focus walk: items named by the dialog, Left/Right stepping the focused item's value,
// the focus shown as the dialog opens with keys (not with a mouse), and gone when it closes.
#include "engine/ui/focus_list.h"
#include "engine/ui/button.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using engine::FocusList;
using engine::GameObject;
using engine::KeyCode;
using uitest::Placement;

// A dialog of three buttons on separate objects (not one container's children).
class FocusListTest : public uitest::UiTest {
protected:
    // The base class has already added the interface module by now, which makeCanvas needs for its
    // layout.
    FocusListTest() : canvas(makeCanvas()) {
        dialog = &makeElement("dialog", canvas, {}, false);
        for (int i = 0; i < 3; ++i) {
            // The items stand at heights 0, 200 and 400, so the last is the highest on the screen.
            // Down still goes from 0 to 2: the order of the list decides, not the position.
            GameObject& item = makeElement("item", *dialog, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                                             {0.0f, 200.0f * static_cast<float>(i)}, {200, 100}});
            // The index is captured by value, since the loop variable is gone by the time a click
            // arrives.
            item.addComponent<engine::Button>().onClick.subscribe([this, i] { clicked.push_back(i); });
            items.push_back(&item);
        }
        marker = &makeElement("marker", *dialog, {}, false);
        walk = &dialog->addComponent<FocusList>();
        for (GameObject* item : items) walk->items.emplace_back(item);
        walk->marker = marker;
        // Only records the focused index and the direction, +1 for right and -1 for left; no value
        // is changed.
        walk->onCrossStep = [this](int index, int step) { steps.emplace_back(index, step); };
    }
    // The release gets a frame of its own, so calling this twice with one key makes two separate
    // presses.
    void key(KeyCode k) {
        input().pressKey(k);
        frames(1);
        input().releaseKey(k);
        frames(1);
    }
    // Hides and shows the dialog again, as a closed and reopened panel.
    void reopen() {
        // The frame in between lets the dialog spend a whole frame closed before it is shown
        // again.
        dialog->setActive(false);
        frames(1);
        dialog->setActive(true);
        frames(1);
    }
    GameObject& canvas;
    GameObject* dialog = nullptr;
    GameObject* marker = nullptr;
    std::vector<GameObject*> items;
    FocusList* walk = nullptr;
    std::vector<int> clicked;
    std::vector<std::pair<int, int>> steps;
};

TEST_F(FocusListTest, WalksTheNamedItemsAndPressesTheFocusedOne) {
    key(KeyCode::DownArrow);
    EXPECT_EQ(walk->focusedIndex(), 0) << "the first key shows the focus";
    key(KeyCode::DownArrow);
    key(KeyCode::DownArrow);
    // The first press gives index 0, the next two 1 and 2, and this fourth one has nowhere left to
    // go.
    key(KeyCode::DownArrow);
    EXPECT_EQ(walk->focusedIndex(), 2) << "stops at the last item";
    EXPECT_EQ(marker->transform().parent(), &items[2]->transform()) << "the marker frames it";
    key(KeyCode::Return);
    // Exactly one entry also shows that walking past the other buttons did not click them.
    EXPECT_EQ(clicked, std::vector<int>{2});
}

TEST_F(FocusListTest, LeftAndRightStepTheFocusedItemOnly) {
    key(KeyCode::RightArrow);
    EXPECT_TRUE(steps.empty()) << "nothing has the focus yet";
    key(KeyCode::DownArrow);
    key(KeyCode::DownArrow);
    key(KeyCode::RightArrow);
    key(KeyCode::GamepadDpadLeft);
    const std::vector<std::pair<int, int>> want{{1, 1}, {1, -1}};
    EXPECT_EQ(steps, want);
    EXPECT_EQ(walk->focusedIndex(), 1) << "stepping does not move the focus";
}

TEST_F(FocusListTest, ADialogOpenedWithKeysShowsItsFocusAndOneOpenedByTheMouseDoesNot) {
    walk->focusFirstWithKeys = true;
    // Makes the touch below count as a mouse click, so the mouse is the last device used before
    // the dialog reopens.
    input().setFingerZeroIsMouse(true);
    press(0, {10, 10});
    release(0, {10, 10});
    reopen();
    EXPECT_EQ(walk->focusedIndex(), -1) << "a mouse player sees no focus";
    EXPECT_FALSE(marker->activeSelf());
    // Shift does not walk the list, so the focus seen next comes from the reopening and not from
    // this key.
    key(KeyCode::LeftShift);
    reopen();
    EXPECT_EQ(walk->focusedIndex(), 0) << "opened after a key: the first item has the focus";
    EXPECT_TRUE(marker->activeInHierarchy());
}

TEST_F(FocusListTest, ClosingForgetsTheFocus) {
    key(KeyCode::DownArrow);
    key(KeyCode::DownArrow);
    // The last input was a key, but focusFirstWithKeys is not set here, so reopening gives no new
    // focus that could hide a forgotten one.
    reopen();
    EXPECT_EQ(walk->focusedIndex(), -1);
    EXPECT_FALSE(marker->activeSelf());
    // The button keeps a focus state of its own, which has to be cleared along with the list's
    // index.
    EXPECT_FALSE(items[1]->getComponent<engine::Button>()->isFocused());
}

}  // namespace
