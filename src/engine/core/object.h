// Base of everything that lives in a scene (scene objects and their components): a name, an id,
// and the liveness slot that weak references (Ref) read, cleared when the object is destroyed.
#pragma once

#include <memory>
#include <string>

namespace engine {

class Object {
public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int instanceId() const { return instanceId_; }

    // Shared slot that points at this object until it is destroyed; weak references keep it.
    const std::shared_ptr<Object*>& liveSlot() const { return slot_; }

protected:
    explicit Object(std::string name = {});

private:
    std::string name_;
    int instanceId_;
    std::shared_ptr<Object*> slot_;
};

// Weak reference to a scene object, a component or an interface implemented by one: reads as
// absent once the object it points at has been destroyed.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
    template <typename U>
    Ref(U* object)  // NOLINT(google-explicit-constructor)
        : ptr_(object), slot_(object ? object->liveSlot() : nullptr) {}
    // For an interface pointer whose implementation is the given object.
    Ref(T* pointer, const Object* owner) : ptr_(pointer), slot_(owner ? owner->liveSlot() : nullptr) {}

    T* get() const { return slot_ && *slot_ ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        ptr_ = nullptr;
        slot_.reset();
    }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<Object*> slot_;
};

}  // namespace engine
