// Stand-in for the engine's bridge to the classes of the application's native part (on a phone,
// Java classes reached through JNI): plugin classes registered by their fully qualified name, with
// static methods called by name with text arguments, returning an integer or nothing.
//
// Implements: the class registry on one engine, class handles (NativeClass), static calls with a
// signature check, and the failures the real bridge raises (a class that is not there, a method
// it lacks or whose signature differs), as NativeBridgeError with the platform's message text.
// Plugins call back by sending a named message to a scene object (Engine::sendMessage).
// Not implemented: instances, fields, arguments other than texts, calls from other threads.
// A real bridge would replace NativeBridgeModule's registry with the platform's class loader.
#pragma once

#include "engine/core/engine.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sdk {

using NativeArguments = std::vector<std::string>;

// What the real bridge throws: "java.lang.ClassNotFoundException: ...",
// "java.lang.NoSuchMethodError: ...", or an error raised inside the plugin.
class NativeBridgeError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One static method: how many text arguments it takes and whether it returns an integer.
struct NativeMethod {
    std::size_t arity = 0;
    bool returnsInt = false;
    std::function<int(const NativeArguments&)> body;
};

// A plugin class as the native part defines it.
class NativePluginClass final {
public:
    explicit NativePluginClass(std::string qualifiedName) : name_(std::move(qualifiedName)) {}
    const std::string& name() const { return name_; }

    void addStaticMethod(const std::string& method, std::size_t arity,
                         std::function<void(const NativeArguments&)> body);
    void addStaticIntMethod(const std::string& method, std::size_t arity,
                            std::function<int(const NativeArguments&)> body);
    // The method of that name, arity and return kind, as a signature lookup finds it; else null.
    const NativeMethod* find(const std::string& method, std::size_t arity, bool returnsInt) const;

private:
    std::string name_;
    std::multimap<std::string, NativeMethod> methods_;
};

// The registry of one engine.
class NativeBridgeModule final : public engine::EngineModule {
public:
    // Registers (or replaces) the class of that fully qualified name and returns it to be filled.
    NativePluginClass& registerClass(const std::string& qualifiedName);
    void unregisterClass(const std::string& qualifiedName);
    std::shared_ptr<NativePluginClass> findClass(const std::string& qualifiedName) const;

    // The module of the current engine, added on first use.
    static NativeBridgeModule& current();

private:
    std::map<std::string, std::shared_ptr<NativePluginClass>> classes_;
};

// A handle to a plugin class, as callers hold one; made on the main thread of a running engine.
class NativeClass final {
public:
    // Throws NativeBridgeError("java.lang.ClassNotFoundException: " + name) when it is not there.
    explicit NativeClass(const std::string& qualifiedName);

    const std::string& name() const { return class_->name(); }

    template <typename... Texts>
    void callStatic(const std::string& method, const Texts&... arguments) {
        invoke(method, NativeArguments{std::string(arguments)...}, false);
    }
    template <typename... Texts>
    int callStaticInt(const std::string& method, const Texts&... arguments) {
        return invoke(method, NativeArguments{std::string(arguments)...}, true);
    }

private:
    int invoke(const std::string& method, const NativeArguments& arguments, bool returnsInt);

    std::shared_ptr<NativePluginClass> class_;
};

// The signature text the platform names in a NoSuchMethodError: "(Ljava/lang/String;)V".
std::string nativeSignature(std::size_t arity, bool returnsInt);

}  // namespace sdk
