/*
 * Runs typed lines against the command registry and completes command names. A line is trimmed,
 * stored in the history and executed, and the reply goes to the engine's log. The window sees that
 * reply through the captured log, not through a return value.
 */
#include "console/developer_console.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"

namespace Tarn::GMConsole {
namespace {

std::string trimmed(std::string_view s) {
    std::size_t a = 0;
    std::size_t b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return std::string(s.substr(a, b - a));
}

bool isClose(const std::string& line) {
    std::string l = line;
    for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return l == "close";
}

}  // namespace

// gmCommand_ keeps a reference to commands_, so commands_ must stay declared before it.
DeveloperConsole::DeveloperConsole() : gmCommand_(commands_) {}

bool DeveloperConsole::runLine(std::string_view typed) {
    const std::string line = trimmed(typed);
    if (line.empty()) {
        engine::Log::info("Input command are empty");
        return false;
    }
    // Only an immediate repeat is skipped: a, a, b, a is stored as a, b, a.
    if (history_.empty() || history_.back() != line) history_.push_back(line);
    if (history_.size() > kHistoryLength) history_.erase(history_.begin());
    if (isClose(line)) return true;
    engine::Log::info("> " + line);
    const ConsoleCommands::Outcome outcome = commands_.execute(line);
    engine::Log::warning(outcome.reply);
    return false;
}

std::string DeveloperConsole::complete(std::string_view typed) const {
    const std::string prefix = trimmed(typed);
    // A space inside means the name is finished and arguments have begun, so the text is left
    // alone.
    if (prefix.find(' ') != std::string::npos) return std::string(typed);
    const std::vector<std::string> matches = commands_.complete(prefix);
    if (matches.empty()) return std::string(typed);
    if (matches.size() == 1) return matches.front() + " ";
    std::string common = matches.front();
    // Cuts the first match down to the shared start: AdsFull, AdsReward and AdsBanner leave "Ads",
    // so "ad" becomes "Ads".
    for (const auto& m : matches) {
        std::size_t n = 0;
        while (n < common.size() && n < m.size() &&
               std::tolower(static_cast<unsigned char>(common[n])) == std::tolower(static_cast<unsigned char>(m[n])))
            ++n;
        common.resize(n);
    }
    std::string list;
    for (const auto& m : matches) list += (list.empty() ? "" : ", ") + m;
    engine::Log::info("Commands: " + list);
    return common.size() > prefix.size() ? common : std::string(typed);
}

}  // namespace Tarn::GMConsole
