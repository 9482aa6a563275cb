// Object templates: named builders of scene objects that the scene sets on fields and the code
// instantiates, the way a scene editor's prefabs are used.
#pragma once

#include "engine/core/math.h"

#include <functional>
#include <string>

namespace engine {

class GameObject;

class ObjectTemplate final {
public:
    using Builder = std::function<GameObject&()>;

    ObjectTemplate() = default;
    ObjectTemplate(std::string name, Builder builder)
        : name_(std::move(name)), builder_(std::move(builder)) {}

    const std::string& name() const { return name_; }
    explicit operator bool() const { return static_cast<bool>(builder_); }

    // Builds a new object with the pose its builder gave it; its behaviours are created once the
    // whole object exists. Null when the template is empty.
    GameObject* instantiate() const;
    GameObject* instantiate(const Vec3& position, const Quat& rotation = Quat(1, 0, 0, 0)) const;

private:
    std::string name_;
    Builder builder_;
};

}  // namespace engine
