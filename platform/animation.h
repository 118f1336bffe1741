// Animation controller: named flag and integer parameters choose a state; each state plays a
// sequence of sprite frames on the object's sprite renderer. The animator owns that renderer's
// sprite name: it writes it when the state or the frame changes, and nothing else does.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/scene.h"

class AmbientClock;
class SpriteRenderer;

class Animator : public Component {
public:
    struct State {
        std::string name;
        std::vector<std::string> frames;  // sprite names
        float fps = 8;
        bool loop = true;
        std::function<bool(const Animator&)> when;  // the first state whose condition holds plays

        // The frame shown `elapsed` seconds into the state (there is at least one), and the
        // seconds from then until the next (infinity once a one-shot play has ended).
        int frameAt(float elapsed) const;
        double secondsToNextFrame(float elapsed) const;
    };

    void AddState(State s) { states_.push_back(std::move(s)); }
    const std::vector<State>& states() const { return states_; }
    void SetBool(std::string_view name, bool v) { slot(bools_, name) = v; }
    void SetInteger(std::string_view name, int v) { slot(ints_, name) = v; }
    bool GetBool(std::string_view name) const {
        const bool* v = find(bools_, name);
        return v && *v;
    }
    int GetInteger(std::string_view name) const {
        const int* v = find(ints_, name);
        return v ? *v : 0;
    }

    // A looping picture that no one reads, such as water's ripple, may be marked ambient: the
    // engine then advances it only when its frame is due, by the scene time since it was last
    // advanced, so that a map of a thousand such tiles costs nothing in the frames between; those
    // that play the same loop in step share one clock (platform/ambient_clock.h). Its clock keeps
    // the scene's time even while its object is switched off. Only an animator whose first state
    // has no condition can idle so; any other keeps the frame-by-frame way.
    bool ambient = false;
    bool canIdle() const { return ambient && !states_.empty() && !states_[0].when; }

    // Normalized time of the current state: plays of its animation (1.0 = one full play).
    float normalizedTime() const;
    // Called by the engine after the frame's scripts.
    void Advance(float dt);

private:
    int pick() const;
    void switched() override;
    std::vector<State> states_;
    // An animator has a handful of parameters, read by its states' conditions every frame: a short
    // list searched in order costs less than a tree of strings.
    template <class T>
    using Params = std::vector<std::pair<std::string, T>>;
    template <class T>
    static T& slot(Params<T>& list, std::string_view name) {
        for (auto& [n, v] : list)
            if (n == name) return v;
        list.emplace_back(std::string(name), T{});
        return list.back().second;
    }
    template <class T>
    static const T* find(const Params<T>& list, std::string_view name) {
        for (auto& [n, v] : list)
            if (n == name) return &v;
        return nullptr;
    }
    Params<bool> bools_;
    Params<int> ints_;
    int current_ = -1;
    float elapsed_ = 0;
    SpriteRenderer* renderer_ = nullptr;  // the object's, once found
    int shownState_ = -1, shownFrame_ = -1;  // what the renderer shows: it is written only when that changes
    // The clock it idles by, and its place there. Once idle an animator is advanced by clocks for
    // good: the clock keeps its time, hands it back when it leaves for another, and knows what its
    // renderer shows; the fields above stand as they were meanwhile.
    friend class AmbientClock;
    friend class Engine;
    AmbientClock* clock_ = nullptr;
    std::size_t clockAt_ = 0;
};
