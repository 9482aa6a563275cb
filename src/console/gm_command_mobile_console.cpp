/*
 * Draws the console window as a panel of the immediate UI and ties it to a game object. Activating
 * the object adds the panel and captures input, and deactivating or destroying it undoes both.
 * While shown, the panel draws the log and the command line, and an entered line goes through
 * submit() to the console's core, which may ask for the window to close. Scripts use the same
 * submit() without needing the window.
 */
#include "console/gm_command_mobile_console.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include "console/layout.h"
#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "engine/input/input_module.h"
#include "engine/ui/immediate/immediate_ui_module.h"

namespace Tarn::GMConsole {
namespace {

// Uses the engine's existing UI module, or adds one with the font from the resource folder when
// none is there yet.
engine::ImmediateUiModule& immediateUi(engine::Engine& engine) {
    if (auto* ui = engine.findModule<engine::ImmediateUiModule>()) return *ui;
    const auto font = engine.config().resourceFolder / "Fonts" / "DejaVuSans.ttf";
    return engine.addModule(std::make_unique<engine::ImmediateUiModule>(font));
}

ImVec4 colorOf(engine::LogLevel level) {
    switch (level) {
        case engine::LogLevel::Warning:
            return {1.0f, 0.85f, 0.35f, 1.0f};
        case engine::LogLevel::Error:
        case engine::LogLevel::Exception:
        case engine::LogLevel::Assert:
            return {1.0f, 0.45f, 0.4f, 1.0f};
        case engine::LogLevel::Log:
            break;
    }
    return {0.9f, 0.9f, 0.9f, 1.0f};
}

// Gives the index into shownLevels_. Exceptions and asserts share slot 2 with errors, so one
// checkbox controls all three.
std::size_t filterSlot(engine::LogLevel level) {
    if (level == engine::LogLevel::Log) return 0;
    return level == engine::LogLevel::Warning ? 1 : 2;
}

// Declared early because drawCommandLine passes it to ImGui before its definition further down.
int onCommandLineEvent(ImGuiInputTextCallbackData* data);

}  // namespace

DeveloperConsole& GMCommandMobileConsole::console() {
    if (!console_) console_ = std::make_unique<DeveloperConsole>();
    return *console_;
}

void GMCommandMobileConsole::awake() {
    // Building the core here registers its log listener, so capture starts even if nothing has
    // been submitted.
    console();
    gameObject().dontDestroyOnLoad();
}

void GMCommandMobileConsole::onEnable() {
    engine::Engine& engine = gameObject().engine();
    auto& ui = immediateUi(engine);
    // An id of 0 means no panel, which prevents adding a second one. The lambda holds this, so the
    // panel must be removed before the component goes away.
    if (panelId_ == 0) panelId_ = ui.addPanel([this] { drawWindow(); });
    ui.setCapturesInput(true);
    focusInput_ = true;
}

void GMCommandMobileConsole::onDisable() {
    stopPanel();
}

void GMCommandMobileConsole::onDestroy() {
    // If onDisable already ran, panelId_ is 0 and this does nothing.
    stopPanel();
}

void GMCommandMobileConsole::stopPanel() {
    if (panelId_ == 0) return;
    // Uses findModule instead of immediateUi(), so that stopping cannot create a UI module.
    if (auto* ui = gameObject().engine().findModule<engine::ImmediateUiModule>()) {
        ui->removePanel(panelId_);
        ui->setCapturesInput(false);
    }
    if (auto* input = gameObject().engine().findModule<engine::InputModule>()) input->setCaptured(false);
    panelId_ = 0;
}

void GMCommandMobileConsole::submit(const std::string& line) {
    if (console().runLine(line)) close();
}

void GMCommandMobileConsole::drawWindow() {
    const ImGuiIO& io = ImGui::GetIO();
    // Leaves 10 pixels on each side, up to 900 wide: a display of 800 gives 780, one of 1280 gives
    // 900.
    const float width = std::min(io.DisplaySize.x - 20.0f, 900.0f);
    // ImGuiCond_Once applies the position and size a single time, so the tester's own moves and
    // resizes are kept.
    ImGui::SetNextWindowPos(ImVec2(10.0f, 10.0f), ImGuiCond_Once);
    ImGui::SetNextWindowSize(ImVec2(width, io.DisplaySize.y * 0.55f), ImGuiCond_Once);
    ImGui::SetNextWindowBgAlpha(0.88f);
    bool open = true;
    if (ImGui::Begin("Developer console", &open, ImGuiWindowFlags_NoCollapse)) {
        {
            Layout::Horizontal row;
            Layout::NextItem();
            // The lower bound of 1 avoids dividing by zero before a frame rate is known; 60 fps
            // shows as 16.7 ms.
            ImGui::Text("%.0f fps (%.1f ms)", io.Framerate, 1000.0f / std::max(1.0f, io.Framerate));
            Layout::NextItem();
            ImGui::Checkbox("Log", &shownLevels_[0]);
            Layout::NextItem();
            ImGui::Checkbox("Warnings", &shownLevels_[1]);
            Layout::NextItem();
            ImGui::Checkbox("Errors", &shownLevels_[2]);
            Layout::NextItem();
            if (ImGui::SmallButton("Clear")) console().log().clear();
        }
        drawLogView();
        drawCommandLine();
    }
    // ImGui requires End for each Begin, even when Begin returned false.
    ImGui::End();
    if (!open) close();
}

void GMCommandMobileConsole::drawLogView() {
    // Height kept free for the command line. Passed as a negative child height, it makes the log
    // stop that far above the window's bottom.
    const float footer = ImGui::GetFrameHeightWithSpacing() + ImGui::GetStyle().ItemSpacing.y;
    ImGui::BeginChild("LogView", ImVec2(0.0f, -footer), true, ImGuiWindowFlags_HorizontalScrollbar);
    // Measured before this frame's lines are added, so it tells whether the view stood at the end
    // of the earlier content. One pixel of slack covers rounding.
    const bool atBottom = ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1.0f;
    // Works on a copy, so other threads can keep logging while the lines are drawn.
    const auto lines = console().log().lines();
    for (const auto& line : lines) {
        if (!shownLevels_[filterSlot(line.level)]) continue;
        ImGui::PushStyleColor(ImGuiCol_Text, colorOf(line.level));
        // Draws the message as plain text; a percent sign in it is not taken as a format.
        ImGui::TextUnformatted(line.message.c_str());
        ImGui::PopStyleColor();
    }
    // New lines scroll the view down unless the tester scrolled up to read.
    const std::size_t received = console().log().received();
    // Compares the received count because a full buffer keeps its size: at capacity 2000, one more
    // line moves the count from 2000 to 2001.
    if (received != linesSeen_ && atBottom) ImGui::SetScrollHereY(1.0f);
    linesSeen_ = received;
    ImGui::EndChild();
}

void GMCommandMobileConsole::drawCommandLine() {
    const ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackHistory |
                                      ImGuiInputTextFlags_CallbackCompletion | ImGuiInputTextFlags_CallbackCharFilter;
    // A negative width ends the input 70 pixels before the right edge, leaving room for the Run
    // button.
    ImGui::PushItemWidth(-70.0f);
    if (focusInput_) {
        // Focus goes to the next widget, so this must come before InputText. Clearing the flag
        // stops it from taking the focus on each frame.
        ImGui::SetKeyboardFocusHere();
        focusInput_ = false;
    }
    bool run = ImGui::InputText("##command", &input_, flags, onCommandLineEvent, this);
    ImGui::PopItemWidth();
    ImGui::SameLine();
    // The button stands first because || stops at a true left side; otherwise it would not be
    // drawn in the frame when Enter is pressed.
    run = ImGui::Button("Run") || run;
    if (run) {
        // The text is copied and the field reset before the command runs, since submit() may
        // deactivate this object.
        const std::string line = input_;
        input_.clear();
        historyCursor_ = -1;
        focusInput_ = true;
        submit(line);
    }
}

namespace {

int onCommandLineEvent(ImGuiInputTextCallbackData* data) {
    auto* self = static_cast<GMCommandMobileConsole*>(data->UserData);
    DeveloperConsole& console = self->console();
    switch (data->EventFlag) {
        case ImGuiInputTextFlags_CallbackCharFilter:
            // The backquote opens and closes the console; it is never part of a command.
            return data->EventChar == '`' ? 1 : 0;
        case ImGuiInputTextFlags_CallbackCompletion: {
            const std::string completed = console.complete(std::string(data->Buf, static_cast<std::size_t>(data->BufTextLen)));
            // Edits go through the callback's own functions so that ImGui keeps its text length
            // and cursor in step.
            data->DeleteChars(0, data->BufTextLen);
            data->InsertChars(0, completed.c_str());
            return 0;
        }
        case ImGuiInputTextFlags_CallbackHistory: {
            const auto& history = console.history();
            if (history.empty()) return 0;
            // Index of the recalled entry, kept between calls; -1 means none. With three entries,
            // Up gives 2, 1, 0 and stays at 0, and Down from 0 gives 1, 2, then an empty line.
            static thread_local int cursor = -1;
            // An empty field starts over, so the next Up recalls the newest entry.
            if (data->BufTextLen == 0) cursor = -1;
            if (data->EventKey == ImGuiKey_UpArrow) {
                cursor = cursor < 0 ? static_cast<int>(history.size()) - 1 : std::max(0, cursor - 1);
            } else if (data->EventKey == ImGuiKey_DownArrow) {
                cursor = cursor < 0 ? -1 : cursor + 1;
                if (cursor >= static_cast<int>(history.size())) cursor = -1;
            }
            data->DeleteChars(0, data->BufTextLen);
            if (cursor >= 0) data->InsertChars(0, history[static_cast<std::size_t>(cursor)].c_str());
            return 0;
        }
        default:
            return 0;
    }
}

}  // namespace

void ConsoleToggle::update() {
    auto* input = gameObject().engine().findModule<engine::InputModule>();
    engine::GameObject* target = console.get();
    // Does nothing without an input module or once the console's object is gone.
    if (!input || !target || !input->rawKeyDown(engine::KeyCode::BackQuote)) return;
    target->setActive(!target->activeSelf());
}

GMCommandMobileConsole* findConsole() {
    engine::Engine* engine = engine::Engine::currentOrNull();
    if (!engine) return nullptr;
    for (engine::GameObject* object : engine->world().allObjects()) {
        // The name alone is not enough: the object must also carry the component and not be on its
        // way out.
        if (object->name() != GMCommandMobileConsole::kObjectName || object->isBeingDestroyed()) continue;
        if (auto* console = object->getComponent<GMCommandMobileConsole>()) return console;
    }
    return nullptr;
}

engine::GameObject& addConsole(engine::Engine& engine) {
    (void)engine;  // objects join the engine's current scene
    engine::GameObject& root = engine::GameObject::create(GMCommandMobileConsole::kObjectName);
    root.addComponent<GMCommandMobileConsole>();
    root.dontDestroyOnLoad();
    root.setActive(false);
    // The toggle has an object of its own that stays active, so the key still works while the
    // console's object is inactive.
    engine::GameObject& toggle = engine::GameObject::create("GMConsoleToggle");
    toggle.addComponent<ConsoleToggle>().console = &root;
    toggle.dontDestroyOnLoad();
    return root;
}

}  // namespace Tarn::GMConsole
