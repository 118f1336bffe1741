// Animation controller: named flag and integer parameters choose a state; each state plays a
// sequence of sprite frames on the object's sprite renderer. The animator owns that renderer's
// sprite name: it writes it when the state or the frame changes, and nothing else does.
#pragma once
#include <climits>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/scene.h"

class AmbientClock;
class SpriteRenderer;

class Animator : public Component {
public:
    // A state's sprite names. Every animator made from one template plays the same pictures:
    // copies share one list, which no one changes once made.
    class Frames {
    public:
        Frames() : list_(std::make_shared<const std::vector<std::string>>()) {}
        Frames(std::vector<std::string> names) : list_(std::make_shared<const std::vector<std::string>>(std::move(names))) {}
        Frames(std::initializer_list<std::string> names) : Frames(std::vector<std::string>(names)) {}
        std::size_t size() const { return list_->size(); }
        bool empty() const { return list_->empty(); }
        const std::string& operator[](std::size_t i) const { return (*list_)[i]; }
        const std::string& front() const { return list_->front(); }
        auto begin() const { return list_->begin(); }
        auto end() const { return list_->end(); }
        bool operator==(const Frames& o) const { return list_ == o.list_ || *list_ == *o.list_; }

    private:
        std::shared_ptr<const std::vector<std::string>> list_;
    };

    // What a state asks of the parameters: every term holds (none: it always holds). Terms are
    // plain comparisons, so that a condition is tested without a call through a function object.
    class Condition {
    public:
        // The flag `param` is `on` (a flag never set counts as off).
        Condition& flag(std::string_view param, bool on = true) { return term(param, true, on, on); }
        // The integer `param` (0 while never set) lies in [lo, hi].
        Condition& integerIn(std::string_view param, int lo, int hi) { return term(param, false, lo, hi); }
        // The integer `param`, held within [lowest, highest], equals `value`.
        Condition& heldIntegerIs(std::string_view param, int value, int lowest, int highest) {
            return integerIn(param, value <= lowest ? INT_MIN : value, value >= highest ? INT_MAX : value);
        }
        bool always() const { return terms_.empty(); }
        bool holds(const Animator& a) const;

    private:
        // A parameter by the number of its name, so that testing a term compares no text.
        struct Term {
            int param;
            bool isFlag;
            int lo, hi;
        };
        Condition& term(std::string_view param, bool isFlag, int lo, int hi) {
            terms_.push_back({numberOf(param), isFlag, lo, hi});
            return *this;
        }
        std::vector<Term> terms_;
    };

    struct State {
        std::string name;
        Frames frames;
        float fps = 8;
        bool loop = true;
        Condition when;  // the first state whose condition holds plays

        // The frame shown `elapsed` seconds into the state (there is at least one), and the
        // seconds from then until the next (infinity once a one-shot play has ended).
        int frameAt(float elapsed) const;
        double secondsToNextFrame(float elapsed) const;
    };

    // States that the animators made from one template share, read-only: adding a state to an
    // animator whose states are shared gives it a copy of its own first, so that no other changes.
    class States {
    public:
        States() = default;
        explicit States(std::vector<State> list) : list_(std::make_shared<std::vector<State>>(std::move(list))) {}
        const std::vector<State>& list() const { return list_ ? *list_ : none(); }
        std::size_t size() const { return list().size(); }
        bool empty() const { return list().empty(); }
        const State& operator[](std::size_t i) const { return (*list_)[i]; }
        void add(State s) {
            if (!list_ || list_.use_count() > 1) list_ = std::make_shared<std::vector<State>>(list());
            list_->push_back(std::move(s));
        }

    private:
        static const std::vector<State>& none() {
            static const std::vector<State> empty;
            return empty;
        }
        std::shared_ptr<std::vector<State>> list_;
    };

    void AddState(State s) {
        states_.add(std::move(s));
        repick_ = true;
    }
    // Plays `states` (a template's kept set) in place of any it had, sharing them.
    void UseStates(const States& states) {
        states_ = states;
        repick_ = true;
    }
    const std::vector<State>& states() const { return states_.list(); }
    void SetBool(std::string_view name, bool v) { set(bools_, name, v); }
    void SetInteger(std::string_view name, int v) { set(ints_, name, v); }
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
    bool canIdle() const { return ambient && !states_.empty() && states_[0].when.always(); }

    // Normalized time of the current state: plays of its animation (1.0 = one full play).
    float normalizedTime() const;
    // Called by the engine after the frame's scripts.
    void Advance(float dt);

private:
    int pick() const;
    void show(const State& s);  // the frame of the current state at its elapsed time
    void switched() override;
    States states_;
    // Every parameter name in use gets a number, the same in every animator, the first time it is
    // named; the numbers are never taken back.
    static int numberOf(std::string_view name);
    // An animator has a handful of parameters, read by its states' conditions whenever one
    // changes: a short list searched in order costs less than a tree of strings.
    template <class T>
    struct Param {
        std::string name;
        int number;
        T value;
    };
    template <class T>
    using Params = std::vector<Param<T>>;
    template <class T>
    void set(Params<T>& list, std::string_view name, T value) {
        for (auto& p : list)
            if (p.name == name) {
                repick_ |= p.value != value;
                p.value = value;
                return;
            }
        list.push_back({std::string(name), numberOf(name), value});
        repick_ |= value != T{};  // a parameter never set reads as its zero
    }
    template <class T>
    static const T* find(const Params<T>& list, std::string_view name) {
        for (auto& p : list)
            if (p.name == name) return &p.value;
        return nullptr;
    }
    template <class T>
    static T valueOf(const Params<T>& list, int number) {
        for (auto& p : list)
            if (p.number == number) return p.value;
        return T{};
    }
    Params<bool> bools_;
    Params<int> ints_;
    int current_ = -1;
    // The conditions read only the parameters and the states: the state picked stands until a
    // parameter changes its value or a state is added.
    bool repick_ = true;
    float elapsed_ = 0;
    SpriteRenderer* renderer_ = nullptr;  // the object's, once found
    int shownState_ = -1, shownFrame_ = -1;  // what the renderer shows: it is written only when that changes
    // The count of frame lengths into the shown state when it was last shown, and that state's
    // rate: while no parameter or state changes, only a new count can change the picture, so most
    // frames read neither the state nor its frames. Both are set whenever the shown state is.
    int shownStep_ = -1;
    float shownFps_ = 0;
    // The clock it idles by, and its place there. Once idle an animator is advanced by clocks for
    // good: the clock keeps its time, hands it back when it leaves for another, and knows what its
    // renderer shows; the fields above stand as they were meanwhile.
    friend class AmbientClock;
    friend class Engine;
    AmbientClock* clock_ = nullptr;
    std::size_t clockAt_ = 0;
};
