/*
 * Steps a state machine of named clips once per frame. An update takes at most one triggered
 * transition, then advance() moves the play time, writes the pose, delivers events and follows
 * exit transitions with the time left. State changes go through enter(), whose generation_ count
 * tells callers further up the stack that an event handler has switched states. Transitions hold
 * state names and are resolved when considered, so states and transitions may be added in any
 * order.
 */
#include "engine/animation/animator.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

#include <algorithm>
#include <exception>

namespace engine {
namespace {

// States entered one after another within one update (zero-length states chained by exit
// transitions) stop here, so a cycle of them cannot hang the frame.
constexpr int kMaxStatesPerUpdate = 16;

const std::string kNoState;

}  // namespace

// State names stay unique: a known name has its entry overwritten in place, so current_ and the
// play time carry on with the new clip and speed.
void Animator::addState(std::string name, std::shared_ptr<const AnimationClip> clip, float stateSpeed) {
    if (defaultState_.empty()) defaultState_ = name;
    const int existing = stateIndex(name);
    if (existing >= 0) {
        states_[static_cast<std::size_t>(existing)] = {std::move(name), std::move(clip), stateSpeed};
        return;
    }
    states_.push_back({std::move(name), std::move(clip), stateSpeed});
}

void Animator::setDefaultState(std::string name) {
    defaultState_ = std::move(name);
}

void Animator::addTransition(std::string from, std::string trigger, std::string to) {
    transitions_.push_back({std::move(from), std::move(trigger), std::move(to), 0.0f});
}

void Animator::addAnyStateTransition(std::string trigger, std::string to) {
    transitions_.push_back({{}, std::move(trigger), std::move(to), 0.0f});
}

void Animator::addExitTransition(std::string from, std::string to, float exitTime) {
    transitions_.push_back({std::move(from), {}, std::move(to), std::max(0.0f, exitTime)});
}

void Animator::setTrigger(const std::string& name) {
    triggers_.insert(name);
    const bool known = std::any_of(transitions_.begin(), transitions_.end(),
                                   [&](const Transition& t) { return t.trigger == name; });
    if (!known && warnedTriggers_.insert(name).second) {
        Log::warning(
            concat("Animator on ", gameObject().name(), " has no transition on the trigger \"", name, "\""));
    }
}

void Animator::resetTrigger(const std::string& name) {
    triggers_.erase(name);
}

void Animator::play(const std::string& stateName, float normalizedTime) {
    const int index = stateIndex(stateName);
    if (index < 0) {
        Log::warning(concat("Animator on ", gameObject().name(), " has no state \"", stateName, "\""));
        return;
    }
    const AnimationClip* clip = states_[static_cast<std::size_t>(index)].clip.get();
    const double length = clip ? clip->length() : 0.0;
    // The start is a fraction of the clip's length: 0.5 of a 2 s clip enters at 1 s, and without a
    // clip the start is 0.
    enter(index, std::max(0.0f, normalizedTime) * length);
}

// Use the pointer before the next addState, which may grow states_ and move its elements.
const AnimatorState* Animator::findState(const std::string& name) const {
    const int index = stateIndex(name);
    return index < 0 ? nullptr : &states_[static_cast<std::size_t>(index)];
}

const std::string& Animator::currentStateName() const {
    return current_ < 0 ? kNoState : states_[static_cast<std::size_t>(current_)].name;
}

bool Animator::isPlaying() const {
    const AnimationClip* clip = currentClip();
    if (!clip || clip->length() <= 0.0f) return false;
    return clip->wrapMode() != WrapMode::Once || playTime_ < clip->length();
}

float Animator::normalizedTime() const {
    if (current_ < 0) return 0.0f;
    const AnimationClip* clip = currentClip();
    if (!clip || clip->length() <= 0.0f) return 1.0f;
    return static_cast<float>(playTime_ / clip->length());
}

void Animator::onEnable() {
    if (keepStateOnDisable && current_ >= 0) return;
    const int index = stateIndex(defaultState_);
    if (index >= 0) enter(index, 0.0);
}

void Animator::update() {
    if (current_ < 0) {
        // States added after the animator was switched on.
        const int index = stateIndex(defaultState_);
        if (index < 0) return;
        enter(index, 0.0);
    }
    const double seconds = static_cast<double>(std::max(0.0f, gameObject().engine().clock().deltaTime())) *
                           static_cast<double>(std::max(0.0f, speed));
    // Taken before the step, so the new state gets the whole frame's time. A trigger set by an
    // event handler during advance() waits for the next update.
    takeTriggeredTransition();
    advance(seconds);
}

int Animator::stateIndex(const std::string& name) const {
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

const AnimationClip* Animator::currentClip() const {
    return current_ < 0 ? nullptr : states_[static_cast<std::size_t>(current_)].clip.get();
}

// The smallest exit time wins, and at equal times the transition added first, because the
// comparison is strict. Exits to unknown states are passed over.
const Animator::Transition* Animator::exitTransition() const {
    const Transition* earliest = nullptr;
    const std::string& name = currentStateName();
    for (const auto& t : transitions_) {
        if (!t.trigger.empty() || t.from != name || stateIndex(t.to) < 0) continue;
        if (!earliest || t.exitTime < earliest->exitTime) earliest = &t;
    }
    return earliest;
}

bool Animator::takeTriggeredTransition() {
    if (triggers_.empty()) return false;
    // Transitions from any state are looked at first, as engines do.
    for (const bool fromAny : {true, false}) {
        for (const auto& t : transitions_) {
            if (t.trigger.empty() || t.from.empty() != fromAny) continue;
            if (!fromAny && t.from != currentStateName()) continue;
            if (triggers_.count(t.trigger) == 0) continue;
            const int to = stateIndex(t.to);
            if (to < 0) continue;
            // Cleared only once a target state is found, so a transition to an unknown state does
            // not use the trigger up.
            triggers_.erase(t.trigger);
            enter(to, 0.0);
            return true;
        }
    }
    return false;
}

// The count goes up even when the same state is entered again, so a restart can be told from no
// change.
void Animator::enter(int state, double playTime) {
    current_ = state;
    playTime_ = playTime;
    entering_ = true;
    ++generation_;
}

// Spends the frame's time across one or more states. `remaining` is in seconds before the state's
// own speed, which `rate` turns into clip time. For example, a 1 s Once clip at speed 2 with exit
// time 1 is given 0.75 s: `to` would be 1.5, is cut to 1.0, costs 0.5 s, and the next state starts
// with 0.25 s.
void Animator::advance(double seconds) {
    double remaining = seconds;
    std::vector<const AnimationEvent*> reached;
    std::vector<std::string> events;
    std::vector<const AnimationTrack*> missing;
    for (int hop = 0; hop < kMaxStatesPerUpdate && current_ >= 0; ++hop) {
        const AnimatorState& state = states_[static_cast<std::size_t>(current_)];
        // Held here so an event handler that replaces the state cannot free the clip under us.
        const std::shared_ptr<const AnimationClip> clip = state.clip;
        const double length = clip ? clip->length() : 0.0;
        const double rate = std::max(0.0f, state.speed);
        const double from = playTime_;
        double to = from + remaining * rate;
        const bool stopsAtEnd = !clip || length <= 0.0 || clip->wrapMode() == WrapMode::Once;
        // The last pose was written when the clip reached its end, so later passes leave the
        // object alone. A state entered right at its end, as by play(name, 1), still writes its
        // pose once.
        const bool stopped = stopsAtEnd && from >= length && !entering_;
        int next = -1;
        if (const Transition* exit = exitTransition()) {
            // A clip that stops at its end holds its last pose until a later exit time.
            const double at = std::max(from, static_cast<double>(exit->exitTime) * length);
            // For a state started past its exit time, `at` equals `from`, so it leaves at once
            // without moving backwards.
            if (to >= at) {
                to = at;
                next = stateIndex(exit->to);
            }
        } else if (stopsAtEnd) {
            to = std::min(to, std::max(from, length));
        }
        // Charges only the time this state used. At rate 0 nothing is divided: an exit costs no
        // time, while a state that stays uses up the rest.
        if (rate > 0.0) {
            remaining = std::max(0.0, remaining - (to - from) / rate);
        } else if (next < 0) {
            remaining = 0.0;
        }

        const bool includeStart = entering_;
        // Stored before the pose and the handlers run, so that a play() called from a handler is
        // not overwritten by this step's values.
        playTime_ = to;
        entering_ = false;
        events.clear();
        if (clip && !stopped) {
            missing.clear();
            clip->apply(gameObject(), clip->clipTime(to), &missing);
            warnMissing(missing);
            reached.clear();
            clip->eventsBetween(from, to, includeStart, reached);
            for (const AnimationEvent* e : reached) events.push_back(e->name);
        }
        const std::uint64_t generation = generation_;
        // If a handler switches states, the rest of the frame's time is dropped and the new state
        // writes its first pose in the next update.
        dispatch(events);
        // A handler (or the pose itself) switched the state or this animator off.
        if (generation != generation_ || !isActiveAndEnabled()) return;
        if (next < 0) return;
        enter(next, 0.0);
    }
}

void Animator::dispatch(const std::vector<std::string>& events) {
    World& world = gameObject().engine().world();
    const std::uint64_t generation = generation_;
    for (const std::string& name : events) {
        // Exceptions are caught per behaviour, so one failing handler neither keeps the event from
        // the others nor cuts advance() short.
        world.forEachBehaviourOn(gameObject(), [&](Behaviour& b) {
            try {
                b.onAnimationEvent(name);
            } catch (const std::exception& e) {
                Log::exception(concat("onAnimationEvent: ", e.what()));
            } catch (...) {
                Log::exception("onAnimationEvent: unknown exception");
            }
        });
        // Events of a pass that a handler has left behind are not reached any more.
        if (generation != generation_) return;
    }
}

// warned_ remembers tracks by address, so this can be called every frame and still log a track
// once.
void Animator::warnMissing(const std::vector<const AnimationTrack*>& missing) {
    for (const AnimationTrack* track : missing) {
        if (!warned_.insert(track).second) continue;
        const std::string where = track->target.path.empty() ? gameObject().name() : track->target.path;
        Log::warning(concat("Animator on ", gameObject().name(), ": nothing to animate at \"", where, "\"",
                            track->target.name.empty() ? "" : concat(" for \"", track->target.name, "\"")));
    }
}

}  // namespace engine
