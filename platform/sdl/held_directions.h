// Directions held by keys, d-pads and sticks: the one pressed last steers, and letting it go hands
// the steering back to one still held, as a finger slid back to another side of the joystick.
#pragma once
#include <string>
#include <utility>
#include <vector>

class HeldDirections {
public:
    // `source` names what holds the direction (a key, a pad's button or stick); a source holds at
    // most one direction.
    void press(int source, const std::string& direction);
    void release(int source);
    // Drops every source of which `owns` says yes (a gamepad unplugged).
    template <class F>
    void releaseWhere(F owns) {
        std::erase_if(held_, [&](const std::pair<int, std::string>& h) { return owns(h.first); });
    }
    void clear() { held_.clear(); }
    // The steering direction, empty when nothing is held.
    std::string current() const { return held_.empty() ? std::string() : held_.back().second; }

private:
    std::vector<std::pair<int, std::string>> held_;  // oldest first
};
