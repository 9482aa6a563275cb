/*
 * Numbers objects across the process and nulls their shared slot on destruction, so remaining Refs
 * read absent.
 */
#include "engine/core/object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<int> nextInstanceId{1};
}

Object::Object(std::string name)
    : name_(std::move(name)), instanceId_(nextInstanceId++), slot_(std::make_shared<Object*>(this)) {}

Object::~Object() {
    *slot_ = nullptr;
}

}  // namespace engine
