/*
 * Sorts the scripted lines once, then on each update submits those that are due to the console
 * found in the world.
 */
#include "console/console_script.h"

#include <algorithm>
#include <numeric>

#include "console/gm_command_mobile_console.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Tarn::GMConsole {

void ConsoleScript::prepare() {
    order_.resize(lines.size());
    std::iota(order_.begin(), order_.end(), 0);
    // Untimed lines sort as -1, ahead of times from 0 up, and the stable sort keeps ties in the
    // given order: times 5, none, 2 give the order 1, 2, 0.
    std::stable_sort(order_.begin(), order_.end(), [this](std::size_t a, std::size_t b) {
        return lines[a].atSeconds.value_or(-1.0) < lines[b].atSeconds.value_or(-1.0);
    });
    prepared_ = true;
}

void ConsoleScript::update() {
    if (!prepared_) prepare();
    if (next_ >= order_.size() || (ready && !ready())) return;
    const double now = gameObject().engine().clock().time();
    while (next_ < order_.size()) {
        const Line& line = lines[order_[next_]];
        // The tolerance absorbs rounding in the clock. As the order is sorted, the first line not
        // yet due ends the pass.
        if (line.atSeconds && now + 1e-9 < *line.atSeconds) return;
        // Advancing first means a line is tried once, even if no console is found.
        ++next_;
        GMCommandMobileConsole* console = findConsole();
        if (!console) {
            engine::Log::error("No developer console to run: " + line.text);
            continue;
        }
        console->submit(line.text);
    }
}

ConsoleScript& addConsoleScript(std::vector<ConsoleScript::Line> lines, std::function<bool()> ready) {
    engine::GameObject& holder = engine::GameObject::create("GMConsoleScript");
    holder.dontDestroyOnLoad();
    auto& script = holder.addComponent<ConsoleScript>();
    script.lines = std::move(lines);
    script.ready = std::move(ready);
    return script;
}

}  // namespace Tarn::GMConsole
