// Readable names of C++ types for scene objects made on demand: the class name as written in
// code, without the namespaces around it ("DoOnMainThread", "Box<ns::Item>").
#pragma once

#include <string>
#include <typeinfo>

namespace utils {

// The demangled name of `type` with the qualifiers before its last outer "::" removed.
std::string readableTypeName(const std::type_info& type);

template <typename T>
std::string readableTypeName() {
    return readableTypeName(typeid(T));
}

}  // namespace utils
