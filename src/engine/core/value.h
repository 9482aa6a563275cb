// A loosely typed scalar as analytics parameters and service settings carry it: none, a boolean,
// a 32- or 64-bit integer, a float, a double or a text, with the system's text forms.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace engine {

class Value final {
public:
    enum class Kind : std::uint8_t { None, Boolean, Int32, Int64, Float, Double, Text };

    Value() = default;
    Value(std::nullptr_t) {}                         // NOLINT(google-explicit-constructor)
    Value(bool v) : data_(v) {}                      // NOLINT(google-explicit-constructor)
    Value(std::int32_t v) : data_(v) {}              // NOLINT(google-explicit-constructor)
    Value(long v) : data_(std::int64_t{v}) {}        // NOLINT(google-explicit-constructor)
    Value(long long v) : data_(std::int64_t(v)) {}   // NOLINT(google-explicit-constructor)
    Value(float v) : data_(v) {}                     // NOLINT(google-explicit-constructor)
    Value(double v) : data_(v) {}                    // NOLINT(google-explicit-constructor)
    Value(std::string v) : data_(std::move(v)) {}    // NOLINT(google-explicit-constructor)
    Value(std::string_view v) : data_(std::string(v)) {}  // NOLINT(google-explicit-constructor)
    Value(const char* v) : data_(std::string(v ? v : "")) {}  // NOLINT(google-explicit-constructor)

    Kind kind() const { return static_cast<Kind>(data_.index()); }
    bool isNone() const { return kind() == Kind::None; }

    // The held value when it has that exact kind, else none.
    const bool* boolean() const { return std::get_if<bool>(&data_); }
    const std::int32_t* int32() const { return std::get_if<std::int32_t>(&data_); }
    const std::int64_t* int64() const { return std::get_if<std::int64_t>(&data_); }
    const float* float32() const { return std::get_if<float>(&data_); }
    const double* float64() const { return std::get_if<double>(&data_); }
    const std::string* text() const { return std::get_if<std::string>(&data_); }

    friend bool operator==(const Value& a, const Value& b) { return a.data_ == b.data_; }

private:
    static_assert(std::is_same_v<std::int64_t, long> || std::is_same_v<std::int64_t, long long>);
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string> data_;
};

// "True"/"False", numbers in their shortest decimal form, texts as they are, none as "".
std::string toText(const Value& value);

// The kind's name as tools show it: "none", "bool", "int", "long", "float", "double", "text".
std::string_view kindName(Value::Kind kind);

}  // namespace engine
