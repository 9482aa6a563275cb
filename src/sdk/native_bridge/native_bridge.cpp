/*
 * Keeps plugin classes by name and runs their static methods for the handles that callers hold. A
 * handle looks its class up once, when it is made, and shares ownership of it; each call then
 * picks a method by name, argument count and return kind. Failed lookups and standard exceptions
 * from a method body reach the caller as NativeBridgeError.
 */
#include "sdk/native_bridge/native_bridge.h"

#include <algorithm>
#include <exception>

namespace sdk {

void NativePluginClass::addStaticMethod(const std::string& method, std::size_t arity,
                                        std::function<void(const NativeArguments&)> body) {
    // The wrapper returns a dummy 0 so that both kinds of method fit one function type; the false
    // flag keeps integer calls from finding it.
    methods_.emplace(method, NativeMethod{arity, false, [body = std::move(body)](const NativeArguments& a) {
                                              body(a);
                                              return 0;
                                          }});
}

void NativePluginClass::addStaticIntMethod(const std::string& method, std::size_t arity,
                                           std::function<int(const NativeArguments&)> body) {
    methods_.emplace(method, NativeMethod{arity, true, std::move(body)});
}

// Overloads share a name, and equal keys keep their insertion order, so of two identical
// registrations the first one wins.
const NativeMethod* NativePluginClass::find(const std::string& method, std::size_t arity, bool returnsInt) const {
    const auto [from, to] = methods_.equal_range(method);
    for (auto it = from; it != to; ++it) {
        if (it->second.arity == arity && it->second.returnsInt == returnsInt) return &it->second;
    }
    return nullptr;
}

NativePluginClass& NativeBridgeModule::registerClass(const std::string& qualifiedName) {
    auto& slot = classes_[qualifiedName];
    // A replacement is a new object: handles made earlier keep calling the old class, later ones
    // get the new.
    slot = std::make_shared<NativePluginClass>(qualifiedName);
    return *slot;
}

void NativeBridgeModule::unregisterClass(const std::string& qualifiedName) {
    classes_.erase(qualifiedName);
}

std::shared_ptr<NativePluginClass> NativeBridgeModule::findClass(const std::string& qualifiedName) const {
    auto it = classes_.find(qualifiedName);
    return it == classes_.end() ? nullptr : it->second;
}

NativeBridgeModule& NativeBridgeModule::current() {
    engine::Engine& e = engine::Engine::current();
    if (auto* m = e.findModule<NativeBridgeModule>()) return *m;
    return e.addModule(std::make_unique<NativeBridgeModule>());
}

NativeClass::NativeClass(const std::string& qualifiedName)
    : class_(NativeBridgeModule::current().findClass(qualifiedName)) {
    // Throwing here means that a constructed handle has a class, which name() and invoke() rely on
    // without a check.
    if (!class_) throw NativeBridgeError("java.lang.ClassNotFoundException: " + qualifiedName);
}

// Two arguments and an integer result give "(Ljava/lang/String;Ljava/lang/String;)I".
std::string nativeSignature(std::size_t arity, bool returnsInt) {
    std::string s = "(";
    for (std::size_t i = 0; i < arity; ++i) s += "Ljava/lang/String;";
    return s + ")" + (returnsInt ? "I" : "V");
}

int NativeClass::invoke(const std::string& method, const NativeArguments& arguments, bool returnsInt) {
    const NativeMethod* m = class_->find(method, arguments.size(), returnsInt);
    if (!m) {
        std::string path = class_->name();
        std::replace(path.begin(), path.end(), '.', '/');
        throw NativeBridgeError("java.lang.NoSuchMethodError: no static method \"L" + path + ";." + method +
                                nativeSignature(arguments.size(), returnsInt) + "\"");
    }
    try {
        return m->body(arguments);
    } catch (const NativeBridgeError&) {
        // This handler must come first: NativeBridgeError is itself a std::exception, and the next
        // handler would rebuild it from its text alone.
        throw;
    } catch (const std::exception& e) {
        // An error inside the plugin reaches the caller as the bridge's own kind of error.
        throw NativeBridgeError(e.what());
    }
}

}  // namespace sdk
