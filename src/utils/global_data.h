// Keeps one scene object per name alive across scene changes: a second object of a name already
// kept is destroyed. The loader's download object carries it, so scenes that each make one keep
// a single one.
#pragma once

#include "engine/core/behaviour.h"

namespace utils {

class GlobalData final : public engine::Behaviour {
public:
    void awake() override;
    // Whether an object of this name is kept on the current engine.
    static bool IsKept(const std::string& name);
};

}  // namespace utils
