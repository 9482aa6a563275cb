// A component with handlers that the engine calls, in this order over an object's life:
// awake (created), onEnable, start (before its first frame), then per fixed step fixedUpdate and
// contact handlers, per frame update and lateUpdate; onDisable and onDestroy at the end.
// Exceptions thrown by a handler are logged and the engine carries on.
#pragma once

#include "engine/core/collision.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"

#include <string>

namespace engine {

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Runs the routine at once up to its first wait; then the engine resumes it once per frame.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(const RoutineHandle& handle);
    void stopAllRoutines();

    // Handlers. Each is empty by default.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    virtual void onCollisionExit(const Collision& /*collision*/) {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationQuit() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // An animation of this object reached an event (clips name their end events).
    virtual void onAnimationEvent(const std::string& /*eventName*/) {}
    // A named message sent to this object (Engine::sendMessage, as native plugins call back).
    // Returns whether this behaviour receives a message of that name; by default it receives none.
    virtual bool onMessage(const std::string& /*method*/, const std::string& /*argument*/) { return false; }

protected:
    Behaviour() = default;

private:
    friend class World;
    bool enabled_ = true;
    bool awakened_ = false;
    bool started_ = false;
    bool enableCalled_ = false;
    bool startQueued_ = false;
};

}  // namespace engine
