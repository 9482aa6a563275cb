/*
 * Does the parts of JSON reading and writing that do not depend on the record type. The header's
 * templates call parseObject first, then walk the record and come back here through mismatch,
 * outOfRange or tooDeep for a value that does not fit. Those append a line to the caller's list,
 * and the walk goes on with the record's next member. logMismatches runs last, once the walk has
 * ended without an exception.
 */
#include "engine/io/json_reader.h"

#include "engine/core/log.h"
#include "engine/io/file_access.h"

namespace engine {
namespace json_detail {
namespace {

// The kind of a value alone: "a number", "a boolean", "a string", "null", "an array", "an object".
std::string kindOf(const nlohmann::json& value) {
    if (value.is_number()) return "a number";
    if (value.is_boolean()) return "a boolean";
    if (value.is_string()) return "a string";
    if (value.is_null()) return "null";
    // Of the values a parse yields, only arrays and objects get this far, so "an " fits both.
    return std::string("an ") + value.type_name();
}

// A short form of a value for a mismatch line: numbers and short texts as written, others by type.
std::string describe(const nlohmann::json& value) {
    if (value.is_number() || value.is_boolean() || value.is_null()) return value.dump();
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        // The limit counts bytes, not characters. Dumping escapes control characters, so a line
        // break in the text cannot split the mismatch line.
        if (text.size() <= 40)
            return "string " + value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return "a string";
    }
    return std::string("an ") + value.type_name();
}

}  // namespace

// Recurses to the root, then appends on the way back: "items", "[2]" and ".name" give
// "items[2].name". Parents are plain pointers into the callers' frames, so the text must be built
// while those calls still run.
std::string Path::text() const {
    std::string out = parent ? parent->text() : std::string();
    switch (step) {
        case Step::Root:
            break;
        case Step::Member:
            if (!out.empty()) out += '.';
            out += name;
            break;
        case Step::Index:
            out += "[" + std::to_string(index) + "]";
            break;
        case Step::Key:
            out += "[\"";
            out += name;
            out += "\"]";
            break;
    }
    return out;
}

// The constant false lets convert record the line and fail in one return statement.
bool Reader::mismatch(const Path& path, std::string_view expected, const nlohmann::json& found) {
    mismatches_.push_back(path.text() + ": expected " + std::string(expected) + ", found " +
                          (quoteValues_ ? describe(found) : kindOf(found)));
    return false;
}

bool Reader::outOfRange(const Path& path, const nlohmann::json& found) {
    mismatches_.push_back(path.text() + ": " + (quoteValues_ ? describe(found) : kindOf(found)) + " is out of range");
    return false;
}

bool Reader::tooDeep(const Path& path) {
    mismatches_.push_back(path.text() + ": nested deeper than " + std::to_string(maxDepth) + " levels");
    return false;
}

}  // namespace json_detail

namespace {

// nlohmann's messages start with an id such as "[json.exception.parse_error.101] "; the rest reads well.
std::string withoutExceptionId(std::string_view message) {
    if (!message.empty() && message.front() == '[') {
        auto close = message.find("] ");
        if (close != std::string_view::npos) message.remove_prefix(close + 2);
    }
    return std::string(message);
}

}  // namespace

std::optional<nlohmann::json> JsonReader::parseObject(std::string_view text, std::string& error) {
    try {
        nlohmann::json document = nlohmann::json::parse(text.begin(), text.end());
        if (!document.is_object()) {
            error = std::string("the document is not a JSON object but ") +
                    (document.is_array() ? "an " : "a ") + document.type_name();
            return std::nullopt;
        }
        return document;
    } catch (const nlohmann::json::exception& e) {
        // This handler must come first: the one for std::exception would also match and leave the
        // id in the message.
        error = withoutExceptionId(e.what());
    } catch (const std::exception& e) {
        error = e.what();
    }
    return std::nullopt;
}

std::optional<std::string> JsonReader::readFile(const std::filesystem::path& path, std::string& error) {
    return FileAccess::readText(path, &error);
}

std::string JsonReader::dump(const nlohmann::ordered_json& value, int indent) {
    // An indent of 0 still breaks lines, just without leading spaces. The replace handler keeps
    // invalid UTF-8 from throwing here.
    return value.dump(indent < 0 ? -1 : indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void JsonReader::logMismatches(const std::vector<std::string>& mismatches) {
    for (const auto& line : mismatches)
        Log::warning(concat("JSON reader: ", line, "; kept the initial value"));
}

}  // namespace engine
