// Plays animation clips on its scene object through a small state machine: states with clips,
// a default state, transitions on named triggers (from any state or from one state) and at a
// clip's exit time, and clip events delivered to the object's behaviours as onAnimationEvent.
// It advances in update() on scaled game time, so it stands still while its object is off.
#pragma once

#include "engine/animation/animation_clip.h"
#include "engine/core/behaviour.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // none: an empty state that writes nothing
    float speed = 1.0f;
};

class Animator final : public Behaviour {
public:
    // Multiplies every state's speed; negative counts as 0.
    float speed = 1.0f;
    // Off: switching the object on starts over at the default state (triggers are kept).
    bool keepStateOnDisable = false;

    // The first state added is the default state until setDefaultState names another.
    void addState(std::string name, std::shared_ptr<const AnimationClip> clip, float stateSpeed = 1.0f);
    void setDefaultState(std::string name);
    // A transition taken when `trigger` is set while `from` is the current state.
    void addTransition(std::string from, std::string trigger, std::string to);
    // A transition taken when `trigger` is set, whatever the current state (it may restart it).
    void addAnyStateTransition(std::string trigger, std::string to);
    // A transition taken once `from` has played `exitTime` (normalised: 1 = the clip's end).
    void addExitTransition(std::string from, std::string to, float exitTime = 1.0f);

    // The next update that finds a transition for a set trigger takes it and clears the
    // trigger; a trigger without one waits until it is reset or a state offers one. A trigger
    // that no transition uses is logged once.
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool isTriggerSet(const std::string& name) const { return triggers_.count(name) != 0; }

    // Switches to the state at once; the next update writes its pose and reaches its events
    // from `normalizedTime` on. An unknown name is logged and changes nothing.
    void play(const std::string& stateName, float normalizedTime = 0.0f);

    const AnimatorState* findState(const std::string& name) const;
    // Empty before the animator has entered a state.
    const std::string& currentStateName() const;
    // Whether the current state has a clip that still runs (a Once clip stops at its end).
    bool isPlaying() const;
    // Play time of the current state over its clip's length; grows past 1 as loops go by.
    float normalizedTime() const;

    void onEnable() override;
    void update() override;

private:
    struct Transition {
        std::string from;  // empty: any state
        std::string trigger;
        std::string to;
        float exitTime = 1.0f;
    };

    int stateIndex(const std::string& name) const;
    const AnimationClip* currentClip() const;
    const Transition* exitTransition() const;
    bool takeTriggeredTransition();
    void enter(int state, double playTime);
    void advance(double seconds);
    void dispatch(const std::vector<std::string>& events);
    void warnMissing(const std::vector<const AnimationTrack*>& missing);

    std::vector<AnimatorState> states_;
    std::vector<Transition> transitions_;
    std::set<std::string> triggers_;
    std::set<const AnimationTrack*> warned_;
    std::set<std::string> warnedTriggers_;
    std::string defaultState_;
    int current_ = -1;
    double playTime_ = 0.0;
    bool entering_ = false;         // the next step also reaches events at its start time
    std::uint64_t generation_ = 0;  // changes whenever the state is switched
};

}  // namespace engine
