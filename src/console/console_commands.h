// The console's command registry and parser: commands of one name are told apart by their
// parameters, typed parameters are converted from the words of a command line, and help texts
// list every form. Lines are words separated by spaces; "double quotes" keep spaces in a word.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Tarn::GMConsole {

enum class ParameterType : std::uint8_t { Text, Int32, Float, Bool };

struct CommandParameter {
    std::string name;
    ParameterType type = ParameterType::Text;
};

using CommandArgument = std::variant<std::string, std::int32_t, float, bool>;

struct ConsoleCommand {
    std::string name;
    std::vector<CommandParameter> parameters;
    std::string description;  // one line, for the help
    std::string detail;       // optional further text, shown by the help of this command
    std::function<std::string(const std::vector<CommandArgument>&)> run;
};

class ConsoleCommands final {
public:
    struct Outcome {
        bool ran = false;   // a command was found and ran
        std::string reply;  // the command's text, or why nothing ran
    };

    void add(ConsoleCommand command);
    const std::vector<ConsoleCommand>& commands() const { return commands_; }
    // Distinct command names in the order they were added (for completion).
    std::vector<std::string> names() const;
    // Names that start with `prefix`, ignoring letter case.
    std::vector<std::string> complete(std::string_view prefix) const;

    // Parses and runs one line. A command that throws is reported, not passed on.
    Outcome execute(std::string_view line) const;

    // Every form of every command, one per line: "Quality <value: int> - Change ...".
    std::string help() const;
    // The forms of one command with their detail texts, or a line saying there is none.
    std::string help(std::string_view name) const;

    // The words of a line; a word in double quotes keeps its spaces (\" is a quote inside it).
    // False when a quote is left open.
    static bool split(std::string_view line, std::vector<std::string>& words);
    // Converts one word; on failure `error` says why ("\"abc\" is not a whole number").
    static bool convert(const std::string& word, ParameterType type, CommandArgument& out, std::string& error);
    static std::string_view typeName(ParameterType type);

private:
    std::string formOf(const ConsoleCommand& command) const;

    std::vector<ConsoleCommand> commands_;
};

}  // namespace Tarn::GMConsole
