// Fills a record from a JSON document by member name, keeping the initial value of every member the
// document does not give, and writes a record back out as JSON (for tests and tools).
#pragma once

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// A record lists its members once, in declaration order, for both reading and writing:
//
//     struct Settings {
//         std::string app_id;
//         bool enable_log = true;
//         template <class V> void visitMembers(V& v) { v("app_id", app_id); v("enable_log", enable_log); }
//     };
//
// Member types: bool, integers, float, double, std::string, other records, and std::vector or
// std::map<std::string, T> of any of these.
namespace json_detail {
struct MemberProbe {
    template <class T>
    void operator()(std::string_view, T&) {}
};
}  // namespace json_detail

template <class T>
concept JsonRecord = std::is_class_v<T> && requires(T& record, json_detail::MemberProbe& probe) {
    record.visitMembers(probe);
};

// The outcome of fillFromJson. When `ok` is false the record is untouched and `error` says why.
// When it is true, `mismatches` lists the members whose value did not fit their type (one line
// each, "path: what was wrong"); those members kept their initial value.
struct JsonReadResult {
    bool ok = false;
    std::string error;
    std::vector<std::string> mismatches;

    explicit operator bool() const { return ok; }
};

namespace json_detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsTextMap : std::false_type {};
template <class T, class C, class A>
struct IsTextMap<std::map<std::string, T, C, A>> : std::true_type {};

template <class T>
concept Integer = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>;

// Where a value sits in the document, kept as a chain of steps and spelled out only for a mismatch
// line ("items[2].name", "table[\"key\"]").
struct Path {
    enum class Step { Root, Member, Index, Key };
    const Path* parent = nullptr;
    Step step = Step::Root;
    std::string_view name;  // the member name or map key
    std::size_t index = 0;

    Path member(std::string_view n) const { return {this, Step::Member, n, 0}; }
    Path element(std::size_t i) const { return {this, Step::Index, {}, i}; }
    Path key(std::string_view k) const { return {this, Step::Key, k, 0}; }
    std::string text() const;
};

// Nesting deeper than this is refused, so a self-containing record cannot exhaust the stack.
inline constexpr int maxDepth = 256;

// Reads values into members, collecting a line for each value that does not fit.
class Reader final {
public:
    // Without `quoteValues`, a mismatch names only the kind of value found, never the value (a
    // record that holds secrets).
    explicit Reader(std::vector<std::string>& mismatches, bool quoteValues = true)
        : mismatches_(mismatches), quoteValues_(quoteValues) {}

    // Overwrites the members of `record` that `object` names; the others keep their values.
    template <JsonRecord R>
    void fillRecord(const nlohmann::json& object, R& record, const Path& path) {
        auto fillMember = [&](std::string_view name, auto& member) {
            auto it = object.find(name);
            if (it == object.end()) return;
            readMember(*it, member, path.member(name));
        };
        record.visitMembers(fillMember);
    }

    // A nested record is filled in place, member by member. Any other member is replaced only
    // when its whole value fits: a list or map with one unfitting element keeps its old contents.
    template <class T>
    void readMember(const nlohmann::json& value, T& member, const Path& path) {
        if constexpr (JsonRecord<T>) {
            if (!value.is_object()) {
                mismatch(path, "an object", value);
                return;
            }
            Depth depth(*this);
            if (depth.tooDeep()) {
                tooDeep(path);
                return;
            }
            fillRecord(value, member, path);
        } else {
            T fresh{};
            if (convert(value, fresh, path)) member = std::move(fresh);
        }
    }

private:
    class Depth final {
    public:
        explicit Depth(Reader& r) : r_(r) { ++r_.depth_; }
        ~Depth() { --r_.depth_; }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
        bool tooDeep() const { return r_.depth_ > maxDepth; }

    private:
        Reader& r_;
    };

    template <class T>
    bool convert(const nlohmann::json& value, T& out, const Path& path) {
        if constexpr (std::same_as<T, bool>) {
            if (!value.is_boolean()) return mismatch(path, "a boolean", value);
            out = value.get<bool>();
            return true;
        } else if constexpr (Integer<T>) {
            return convertInteger(value, out, path);
        } else if constexpr (std::floating_point<T>) {
            if (!value.is_number()) return mismatch(path, "a number", value);
            double d = value.get<double>();
            if (std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
                return outOfRange(path, value);
            out = static_cast<T>(d);
            return true;
        } else if constexpr (std::same_as<T, std::string>) {
            if (!value.is_string()) return mismatch(path, "a string", value);
            out = value.get_ref<const std::string&>();
            return true;
        } else if constexpr (JsonRecord<T>) {
            if (!value.is_object()) return mismatch(path, "an object", value);
            Depth depth(*this);
            if (depth.tooDeep()) return tooDeep(path);
            std::size_t before = mismatches_.size();
            fillRecord(value, out, path);
            return mismatches_.size() == before;
        } else if constexpr (IsVector<T>::value) {
            if (!value.is_array()) return mismatch(path, "an array", value);
            Depth depth(*this);
            if (depth.tooDeep()) return tooDeep(path);
            out.clear();
            out.reserve(value.size());
            for (std::size_t i = 0; i < value.size(); ++i) {
                typename T::value_type element{};
                if (!convert(value[i], element, path.element(i))) return false;
                out.push_back(std::move(element));
            }
            return true;
        } else if constexpr (IsTextMap<T>::value) {
            if (!value.is_object()) return mismatch(path, "an object", value);
            Depth depth(*this);
            if (depth.tooDeep()) return tooDeep(path);
            out.clear();
            for (const auto& [key, item] : value.items()) {
                typename T::mapped_type element{};
                if (!convert(item, element, path.key(key))) return false;
                out.emplace(key, std::move(element));
            }
            return true;
        } else {
            static_assert(sizeof(T) == 0, "JsonReader: unsupported member type");
            return false;
        }
    }

    // Any JSON number with a whole value in the member's range: 3, 3.0 and 3e0 all read as 3.
    template <class T>
    bool convertInteger(const nlohmann::json& value, T& out, const Path& path) {
        if (value.is_number_unsigned()) {
            auto v = value.get<std::uint64_t>();
            if (!std::in_range<T>(v)) return outOfRange(path, value);
            out = static_cast<T>(v);
            return true;
        }
        if (value.is_number_integer()) {
            auto v = value.get<std::int64_t>();
            if (!std::in_range<T>(v)) return outOfRange(path, value);
            out = static_cast<T>(v);
            return true;
        }
        if (!value.is_number_float()) return mismatch(path, "an integer", value);
        double d = value.get<double>();
        if (d != std::trunc(d)) return mismatch(path, "an integer", value);
        // The upper bound is max + 1, which is exact as a double for every integer width.
        if (d < static_cast<double>(std::numeric_limits<T>::min()) ||
            d >= static_cast<double>(std::numeric_limits<T>::max()) + 1.0) {
            return outOfRange(path, value);
        }
        out = static_cast<T>(d);
        return true;
    }

    bool mismatch(const Path& path, std::string_view expected, const nlohmann::json& found);
    bool outOfRange(const Path& path, const nlohmann::json& found);
    bool tooDeep(const Path& path);

    std::vector<std::string>& mismatches_;
    bool quoteValues_ = true;
    int depth_ = 0;
};

// Builds the JSON value of a member; records become objects with their members in order.
template <class T>
nlohmann::ordered_json write(const T& value) {
    if constexpr (std::same_as<T, bool> || Integer<T> || std::same_as<T, double> ||
                  std::same_as<T, std::string>) {
        return nlohmann::ordered_json(value);
    } else if constexpr (std::same_as<T, float>) {
        // Through the float's shortest text, so 0.1f is written "0.1" rather than its double expansion.
        char buffer[32];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
        double d = 0;
        if (ec != std::errc() || std::from_chars(buffer, end, d).ec != std::errc()) d = value;
        return nlohmann::ordered_json(d);
    } else if constexpr (std::floating_point<T>) {
        return nlohmann::ordered_json(static_cast<double>(value));
    } else if constexpr (JsonRecord<T>) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        auto writeMember = [&](std::string_view name, const auto& member) {
            object[std::string(name)] = write(member);
        };
        // visitMembers is written once for reading and writing, so it takes a mutable record;
        // this visitor only reads the members.
        const_cast<T&>(value).visitMembers(writeMember);
        return object;
    } else if constexpr (IsVector<T>::value) {
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (const auto& element : value) array.push_back(write(element));
        return array;
    } else if constexpr (IsTextMap<T>::value) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (const auto& [key, element] : value) object[key] = write(element);
        return object;
    } else {
        static_assert(sizeof(T) == 0, "JsonReader: unsupported member type");
        return {};
    }
}

}  // namespace json_detail

class JsonReader final {
public:
    // Overwrites the members of `record` that the document names (a JSON object at the top level).
    // Members the record does not have are ignored. Never throws: text that is not JSON, or not
    // an object, gives ok == false and leaves the record untouched. Each mismatch is also written to
    // the engine's log as a warning.
    // With `quoteValues` false, mismatch lines name only the kind of value found (for records
    // that hold keys or other secrets).
    template <JsonRecord R>
    static JsonReadResult fillFromJson(std::string_view text, R& record, bool quoteValues = true) {
        JsonReadResult result;
        std::optional<nlohmann::json> document = parseObject(text, result.error);
        if (!document) return result;
        try {
            json_detail::Reader(result.mismatches, quoteValues).fillRecord(*document, record, json_detail::Path{});
        } catch (const std::exception& e) {
            // Only allocation can fail here; the record may then be partly filled.
            result.error = e.what();
            return result;
        }
        result.ok = true;
        logMismatches(result.mismatches);
        return result;
    }

    // Reads the file and fills the record as fillFromJson does; an unreadable file gives ok == false.
    template <JsonRecord R>
    static JsonReadResult fillFromFile(const std::filesystem::path& path, R& record) {
        JsonReadResult result;
        std::optional<std::string> text = readFile(path, result.error);
        if (!text) return result;
        return fillFromJson(*text, record);
    }

    // The record as a JSON object with its members in declaration order; `indent` < 0 writes one
    // line. Non-finite numbers are written as null, and bytes that are not UTF-8 as U+FFFD.
    template <JsonRecord R>
    static std::string toJson(const R& record, int indent = -1) {
        return dump(json_detail::write(record), indent);
    }

private:
    static std::optional<nlohmann::json> parseObject(std::string_view text, std::string& error);
    static std::optional<std::string> readFile(const std::filesystem::path& path, std::string& error);
    static std::string dump(const nlohmann::ordered_json& value, int indent);
    static void logMismatches(const std::vector<std::string>& mismatches);
};

}  // namespace engine
