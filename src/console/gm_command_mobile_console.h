// The developer console's window over the game: a command line (history on the arrow keys,
// Tab completes command names), the engine's log from every thread (filtered by level, scrolls,
// keeps the last lines), and the frame rate. Shown while its object is active; input reaches
// it first while it shows.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "console/developer_console.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"

namespace Tarn::GMConsole {

class GMCommandMobileConsole final : public engine::Behaviour {
public:
    static constexpr const char* kObjectName = "GMConsole";

    // The console's core, made on first use (also while the window is hidden).
    DeveloperConsole& console();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Runs a line as if typed, closing the window on "close".
    void submit(const std::string& line);
    void close() { gameObject().setActive(false); }

    // The text in the command line (tests type into it).
    std::string& inputText() { return input_; }

private:
    void drawWindow();
    void drawLogView();
    void drawCommandLine();
    void stopPanel();

    std::unique_ptr<DeveloperConsole> console_;
    std::string input_;
    int historyCursor_ = -1;
    std::array<bool, 3> shownLevels_{true, true, true};  // plain, warnings, errors
    std::size_t linesSeen_ = 0;
    bool focusInput_ = true;
    int panelId_ = 0;
};

// Opens and closes the console with the backquote key, in every build (a desktop tester's key).
class ConsoleToggle final : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> console;
    void update() override;
};

// Finds the console's object in the world, or null.
GMCommandMobileConsole* findConsole();
// The console's object (made hidden, surviving scene changes) and its backquote toggle.
engine::GameObject& addConsole(engine::Engine& engine);

}  // namespace Tarn::GMConsole
