/*
 * Turns a Value into its text form and names its kind, each with a switch over the kind. A getter
 * is dereferenced only under the case of its own kind, where it cannot return null.
 */
#include "engine/core/value.h"

#include "engine/core/log.h"

namespace engine {

std::string toText(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::None:
            return {};
        case Value::Kind::Boolean:
            return toText(*value.boolean());
        case Value::Kind::Int32:
            return toText(static_cast<int>(*value.int32()));
        case Value::Kind::Int64:
            // std::int64_t is long on some platforms and long long on others; the cast settles on
            // one type for the call.
            return toText(static_cast<long long>(*value.int64()));
        case Value::Kind::Float:
            return toText(*value.float32());
        case Value::Kind::Double:
            return toText(*value.float64());
        case Value::Kind::Text:
            return *value.text();
    }
    // Reached only by a kind that matches no case.
    return {};
}

std::string_view kindName(Value::Kind kind) {
    switch (kind) {
        case Value::Kind::None:
            return "none";
        case Value::Kind::Boolean:
            return "bool";
        case Value::Kind::Int32:
            return "int";
        case Value::Kind::Int64:
            return "long";
        case Value::Kind::Float:
            return "float";
        case Value::Kind::Double:
            return "double";
        case Value::Kind::Text:
            return "text";
    }
    return "none";
}

}  // namespace engine
