// Base of plain (non-scene) single-instance classes: the one T, made with its parameterless
// constructor on first use and kept until the program ends.
#pragma once

namespace utils {

// Use as `class Service final : public utils::Singleton<Service>`; a T whose constructor is not
// public names `friend class utils::Singleton<Service>;` so that only Instance creates it.
template <typename T>
class Singleton {
public:
    // Made on first use. The creation is guarded by the language, so the first call may come
    // from any thread; what T does afterwards is T's own affair.
    static T& Instance() {
        static T singleton;
        return singleton;
    }
    static T& instance() { return Instance(); }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() = default;
    ~Singleton() = default;
};

}  // namespace utils
