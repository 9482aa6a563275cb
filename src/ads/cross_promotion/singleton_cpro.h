// The cross promotion's own scene-object singleton base, with the behaviour of
// utils::SingletonMono: Instance finds the registered T, or an active T in a loaded scene, or
// makes one on a new object "[@" + type name + "]"; Reset renames the object to the type name.
#pragma once

#include "utils/singleton_mono.h"

namespace Vekora::CrossPromotion {

template <typename T>
class SingletonCpro : public utils::SingletonMono<T> {
protected:
    SingletonCpro() = default;
};

}  // namespace Vekora::CrossPromotion
