// Lookups of components by type. They run over every component of an object, for many objects,
// every frame, and most of the casts they try fail; a failed dynamic_cast walks the class
// hierarchy comparing type names. The first failure for a dynamic type is remembered, so later
// tries on the same type cost a few loads; a successful cast is always a real dynamic_cast.
#pragma once

#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace engine {

namespace detail {

// Dynamic types known not to convert to T, direct-mapped by their type_info's address (a
// colliding type only evicts the other, which costs a dynamic_cast again). Per thread, so lookups
// on drawing or loading threads never share it; zero-initialised, so it needs no guard.
template <typename T>
struct FailedCasts {
    static constexpr std::size_t kSlots = 64;
    static inline thread_local const std::type_info* slots[kSlots] = {};

    static const std::type_info*& slotOf(const std::type_info* type) {
        const auto address = reinterpret_cast<std::uintptr_t>(type);
        return slots[(address >> 4) % kSlots];
    }
};

}  // namespace detail

// dynamic_cast<T*>(object), with what a failure costs paid once per dynamic type and thread.
// `object` may be null. Only for polymorphic class types.
template <typename T, typename Base>
T* cachedDynamicCast(Base* object) {
    static_assert(std::is_polymorphic_v<Base>, "only polymorphic objects can be cast by their dynamic type");
    if constexpr (std::is_base_of_v<T, Base>) {
        return object;
    } else {
        if (!object) return nullptr;
        using Target = std::remove_cv_t<T>;
        const std::type_info* type = &typeid(*object);
        const std::type_info*& slot = detail::FailedCasts<Target>::slotOf(type);
        if (slot == type) return nullptr;
        T* cast = dynamic_cast<T*>(object);
        if (!cast) slot = type;
        return cast;
    }
}

}  // namespace engine
