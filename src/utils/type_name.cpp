/*
 * Makes a short class name from a type_info: the ABI's demangler yields the full name, then a scan
 * cuts the scope in front of it.
 */
#include "utils/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace utils {
namespace {

std::string demangle(const char* mangled) {
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter. If it fails, the
    // mangled name is used as it stands.
    std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                      &std::free);
    return status == 0 && plain ? std::string(plain.get()) : std::string(mangled);
}

// Qualifiers inside template arguments or parentheses ("(anonymous namespace)") stay; only the
// outer scope before the class name goes.
std::string withoutOuterScope(const std::string& name) {
    // For "ns::Box<ns::Item>" the first "::" sets start to 4; the second lies at depth 1 and is
    // passed over, leaving "Box<ns::Item>".
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '<' || c == '(') {
            ++depth;
        } else if (c == '>' || c == ')') {
            --depth;
        } else if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            start = i + 2;
            ++i;
        }
    }
    return name.substr(start);
}

}  // namespace

std::string readableTypeName(const std::type_info& type) {
    return withoutOuterScope(demangle(type.name()));
}

}  // namespace utils
