// Command lines given on the command line of the game (--console, --console-at): each runs once,
// in order, through the developer console, when the services have started (and, for a timed
// line, once the game clock reaches its time), whether or not the console's window shows.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"

namespace Tarn::GMConsole {

class ConsoleScript final : public engine::Behaviour {
public:
    struct Line {
        std::optional<double> atSeconds;  // of game time; none: as soon as the services run
        std::string text;
    };

    // Set when the script is made.
    std::vector<Line> lines;
    // Whether the services have started; none: they need not.
    std::function<bool()> ready;

    void update() override;
    bool finished() const { return next_ >= order_.size() && prepared_; }

private:
    void prepare();

    std::vector<std::size_t> order_;  // untimed lines first, then timed ones by time
    std::size_t next_ = 0;
    bool prepared_ = false;
};

// Adds a surviving object running `lines`.
ConsoleScript& addConsoleScript(std::vector<ConsoleScript::Line> lines, std::function<bool()> ready = {});

}  // namespace Tarn::GMConsole
