// Scenes: named sets of scene objects made by scene builders, and the list of builders.
#pragma once

#include "engine/core/event.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Engine;

class Scene final {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    // Root objects in creation order.
    std::vector<GameObject*> rootObjects() const;
    std::size_t objectCount() const { return objects_.size(); }

private:
    friend class World;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

// Builds a scene's objects, with the values a scene editor would set.
using SceneBuilder = std::function<void(Engine&)>;

class SceneRegistry final {
public:
    void add(const std::string& name, SceneBuilder builder) { builders_[name] = std::move(builder); }
    const SceneBuilder* find(const std::string& name) const {
        auto it = builders_.find(name);
        return it == builders_.end() ? nullptr : &it->second;
    }
    bool contains(const std::string& name) const { return builders_.count(name) != 0; }
    // The registered scene names, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& [name, builder] : builders_) out.push_back(name);
        return out;
    }

private:
    std::map<std::string, SceneBuilder> builders_;
};

}  // namespace engine
