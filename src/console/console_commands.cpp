/*
 * Keeps a list of console commands and runs typed lines against it. A line is split into words,
 * the first word selects the commands of that name, and the first of those whose parameter count
 * matches and whose words all convert is called with the typed arguments. Several commands may
 * share a name as different forms, so the order of adding decides between them. Names match
 * without regard to case. Bad input, and standard exceptions thrown by a command, come back as a
 * failed outcome with a message for the user.
 */
#include "console/console_commands.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Tarn::GMConsole {
namespace {

// The sizes are compared first because this form of std::equal reads as many characters of b as a
// has. The casts matter since tolower is undefined for negative char values.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string quoted(const std::string& word) {
    return "\"" + word + "\"";
}

std::string plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// Does not look for duplicates: a second command of the same name becomes another form of it,
// tried after the earlier one.
void ConsoleCommands::add(ConsoleCommand command) {
    commands_.push_back(std::move(command));
}

// Lists each name once, in the order of adding and in the spelling added first, however many forms
// it has.
std::vector<std::string> ConsoleCommands::names() const {
    std::vector<std::string> out;
    for (const auto& c : commands_) {
        if (std::none_of(out.begin(), out.end(), [&](const std::string& n) { return sameName(n, c.name); }))
            out.push_back(c.name);
    }
    return out;
}

std::vector<std::string> ConsoleCommands::complete(std::string_view prefix) const {
    const std::string wanted = lower(prefix);
    std::vector<std::string> out;
    for (const auto& name : names()) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. An empty prefix matches every name.
        if (lower(name).rfind(wanted, 0) == 0) out.push_back(name);
    }
    return out;
}

// Words end at white space unless they begin with a quote: say "a \"b\" c" gives the two words say
// and a "b" c. A pair of quotes with nothing between gives an empty word, and a quote inside an
// unquoted word is an ordinary character. Returns false when a quote is never closed.
bool ConsoleCommands::split(std::string_view line, std::vector<std::string>& words) {
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                // Only a backslash before a quote is an escape; any other backslash stays in the
                // word, so Windows paths need no doubling.
                if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
                    word += '"';
                    i += 2;
                } else if (line[i] == '"') {
                    ++i;
                    closed = true;
                    break;
                } else {
                    word += line[i++];
                }
            }
            if (!closed) return false;
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return true;
}

std::string_view ConsoleCommands::typeName(ParameterType type) {
    switch (type) {
        case ParameterType::Text:
            return "text";
        case ParameterType::Int32:
            return "int";
        case ParameterType::Float:
            return "float";
        case ParameterType::Bool:
            return "bool";
    }
    return "text";
}

// Writes out only on success and error only on failure.
bool ConsoleCommands::convert(const std::string& word, ParameterType type, CommandArgument& out,
                              std::string& error) {
    switch (type) {
        case ParameterType::Text:
            out = word;
            return true;
        case ParameterType::Int32: {
            // Reads into 64 bits so that 2147483648 can be recognised as a number that is too
            // large, not as something that is no number.
            std::int64_t value = 0;
            const char* end = word.data() + word.size();
            // from_chars does not accept a leading plus, so it is stepped over. A lone plus is
            // left in place and fails as not a whole number.
            const char* first = word.data() + (word.size() > 1 && word[0] == '+' ? 1 : 0);
            const auto [ptr, ec] = std::from_chars(first, end, value);
            if (ec == std::errc::result_out_of_range ||
                (ec == std::errc() && ptr == end &&
                 (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()))) {
                error = quoted(word) + " is outside the range of a 32-bit whole number (-2147483648 to 2147483647)";
                return false;
            }
            if (ec != std::errc() || ptr != end || word.empty()) {
                error = quoted(word) + " is not a whole number";
                return false;
            }
            out = static_cast<std::int32_t>(value);
            return true;
        }
        case ParameterType::Float: {
            // strtof sets errno only on an error, so an old value has to be cleared for the range
            // test below.
            errno = 0;
            char* end = nullptr;
            const float value = std::strtof(word.c_str(), &end);
            // The end pointer must reach the end of the word, which refuses trailing text such as
            // 1.5x.
            if (word.empty() || end != word.c_str() + word.size() || std::isnan(value)) {
                error = quoted(word) + " is not a number";
                return false;
            }
            // ERANGE can also mean a value too close to zero; asking for infinity as well lets
            // those through and refuses only overflow.
            if (errno == ERANGE && std::isinf(value)) {
                error = quoted(word) + " is outside the range of a number";
                return false;
            }
            out = value;
            return true;
        }
        case ParameterType::Bool: {
            const std::string l = lower(word);
            if (l == "true" || l == "1" || l == "yes" || l == "on") {
                out = true;
                return true;
            }
            if (l == "false" || l == "0" || l == "no" || l == "off") {
                out = false;
                return true;
            }
            error = quoted(word) + " is not true or false";
            return false;
        }
    }
    return false;
}

ConsoleCommands::Outcome ConsoleCommands::execute(std::string_view line) const {
    std::vector<std::string> words;
    if (!split(line, words)) return {false, "A quote is left open: " + std::string(line)};
    if (words.empty()) return {false, "No command given"};
    const std::string& name = words.front();
    const std::size_t given = words.size() - 1;
    std::vector<const ConsoleCommand*> named;
    for (const auto& c : commands_) {
        if (sameName(c.name, name)) named.push_back(&c);
    }
    if (named.empty()) return {false, "Unknown command: " + name + " (Help lists the commands)"};

    // Among the forms taking as many parameters as were given, the first whose words convert.
    std::string firstError;
    for (const ConsoleCommand* c : named) {
        // A form with another count is passed over without an error, so if none fits the usage
        // message at the end appears.
        if (c->parameters.size() != given) continue;
        std::vector<CommandArgument> arguments(given);
        std::string error;
        bool converted = true;
        for (std::size_t i = 0; i < given && converted; ++i) {
            if (!convert(words[i + 1], c->parameters[i].type, arguments[i], error)) {
                converted = false;
                error = c->name + ": parameter " + c->parameters[i].name + " (" +
                        std::string(typeName(c->parameters[i].type)) + "): " + error;
            }
        }
        if (!converted) {
            // Keeps the complaint of the earliest form, and tries the later ones before showing
            // it.
            if (firstError.empty()) firstError = error;
            continue;
        }
        try {
            // A command without a function succeeds with empty text, where calling an empty
            // std::function would throw. Once a form is called its result is final, even if it
            // throws.
            return {true, c->run ? c->run(arguments) : std::string()};
        } catch (const std::exception& e) {
            return {false, c->name + " failed: " + e.what()};
        }
    }
    if (!firstError.empty()) return {false, firstError};
    std::string forms;
    for (const ConsoleCommand* c : named) forms += (forms.empty() ? "" : " or ") + formOf(*c);
    return {false, named.front()->name + " does not take " + plural(given, "parameter", "parameters") + "; use " + forms};
}

// Gives the usage text, for example give <item: text> <count: int>.
std::string ConsoleCommands::formOf(const ConsoleCommand& command) const {
    std::string out = command.name;
    for (const auto& p : command.parameters) out += " <" + p.name + ": " + std::string(typeName(p.type)) + ">";
    return out;
}

// One line for each form, so a name with two forms appears twice, unlike in names.
std::string ConsoleCommands::help() const {
    std::string out;
    for (const auto& c : commands_) {
        if (!out.empty()) out += "\n";
        out += formOf(c) + " - " + c.description;
    }
    return out;
}

// Shows all forms of one name with their details, or a message when there is none.
std::string ConsoleCommands::help(std::string_view name) const {
    std::string out;
    for (const auto& c : commands_) {
        if (!sameName(c.name, name)) continue;
        if (!out.empty()) out += "\n";
        out += formOf(c) + " - " + c.description;
        if (!c.detail.empty()) out += "\n    " + c.detail;
    }
    return out.empty() ? "No command named " + std::string(name) : out;
}

}  // namespace Tarn::GMConsole
