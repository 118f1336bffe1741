/*
 * Turns a text of timed actions into checked records and plays them into the running game. parse
 * makes one ScriptAction of each line and gives up at the first fault, so runFrame only meets
 * actions whose form has been checked. byFrame_ ties a frame to places in actions_; runFrame takes
 * those of one frame and hands each to PlayerActions, VirtualControls, KeyInput or the UI. An
 * action that finds no taker is logged and the run goes on. dumpScene, which the dump action
 * calls, writes the state of the scene to the log.
 */
#include "platform/script_input.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/controls.h"
#include "platform/file_read.h"
#include "platform/key_input.h"
#include "platform/engine.h"
#include "platform/file_path.h"
#include "platform/log.h"
#include "platform/player_actions.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace {
std::string trim(const std::string& s) {
    // The '\r' lets files with Windows line ends through: getline strips only the '\n'.
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}
}  // namespace

std::optional<ScriptInput> ScriptInput::parse(const std::string& text, const std::string& fileName, std::string& error) {
    ScriptInput in;
    std::istringstream ss(text);
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& what) {
        error = fileName + ":" + std::to_string(lineNo) + ": " + what;
        return std::nullopt;
    };
    while (std::getline(ss, raw)) {
        // Counted before blank and comment lines are skipped, so that the number in an error is
        // the line's place in the file.
        ++lineNo;
        std::string line = raw;
        // A '#' ends the line wherever it stands, even inside an argument: "5 text a#b" types just
        // "a".
        auto hash = line.find('#');
        if (hash != std::string::npos) line = line.substr(0, hash);
        line = trim(line);
        if (line.empty()) continue;
        std::istringstream ls(line);
        std::string frameText, action;
        ls >> frameText >> action;
        char* end = nullptr;
        // strtoll sets errno on overflow but never clears it, so an old value would fail a good
        // number. The check of `*end` refuses a number with a tail: "1e3" stops at the 'e'. The
        // upper bound keeps the cast to long whole where long has 32 bits.
        errno = 0;
        long long frame = std::strtoll(frameText.c_str(), &end, 10);
        if (frameText.empty() || *end != '\0' || errno != 0 || frame < 1 || frame > 1000000000LL)
            return fail("\"" + Debug::excerpt(frameText) + "\" is not a frame number from 1");
        ScriptAction a;
        a.frame = static_cast<long>(frame);
        a.action = action;
        a.line = lineNo;
        std::string rest;
        std::getline(ls, rest);
        rest = trim(rest);
        // "p2" is a prefix: the real action is taken from the rest of the line and `action` is
        // overwritten, so that the branches below treat both players alike. "9 p2 joystick UP"
        // leaves action "joystick", rest "UP" and player 2.
        if (action == "p2") {
            std::istringstream rs(rest);
            rs >> action;
            if (action != "joystick" && action != "fire")
                return fail("p2 takes joystick or fire, not \"" + Debug::excerpt(action) + "\"");
            a.action = action;
            a.player = 2;
            rest.clear();
            std::getline(rs, rest);
            rest = trim(rest);
        }
        if (action == "joystick") {
            if (rest != "UP" && rest != "DOWN" && rest != "LEFT" && rest != "RIGHT" && rest != "release")
                return fail("joystick takes UP, DOWN, LEFT, RIGHT or release, not \"" + Debug::excerpt(rest) + "\"");
            a.arg = rest;
        } else if (action == "fire") {
            if (rest != "down" && rest != "up") return fail("fire takes down or up, not \"" + Debug::excerpt(rest) + "\"");
            a.arg = rest;
        } else if (action == "press") {
            if (rest.empty()) return fail("press needs the name of a button's object");
            a.arg = rest;
        } else if (action == "swipe") {
            std::istringstream rs(rest);
            std::string dir, secs, extra;
            rs >> dir >> secs >> extra;
            if (dir != "left" && dir != "right") return fail("swipe takes left or right, not \"" + Debug::excerpt(dir) + "\"");
            char* e2 = nullptr;
            errno = 0;
            // strtod also accepts "nan" and "inf", and NaN would pass both range comparisons,
            // hence the isfinite test.
            double s = std::strtod(secs.c_str(), &e2);
            if (secs.empty() || *e2 != '\0' || errno != 0 || !std::isfinite(s) || s < 0 || s > 60)
                return fail("swipe needs its length in seconds (0 … 60), not \"" + Debug::excerpt(secs) + "\"");
            if (!extra.empty()) return fail("unexpected \"" + Debug::excerpt(extra) + "\" after the swipe");
            a.arg = dir;
            a.seconds = static_cast<float>(s);
        } else if (action == "key") {
            KeyInput::KeyPress k;
            // The parsed key serves only as a check here; the action keeps the text, and runFrame
            // parses it again.
            if (rest.empty() || rest.find(' ') != std::string::npos || !KeyInput::parse(rest, k))
                return fail("key takes one key name such as Space, Up, 3 or ctrl+Z, not \"" + Debug::excerpt(rest) + "\"");
            a.arg = rest;
        } else if (action == "text") {
            if (rest.empty()) return fail("text needs the text to type");
            a.arg = rest;
        } else if (action == "pointer") {
            std::istringstream rs(rest);
            std::string phase, xs, ys, extra;
            rs >> phase;
            // "pointer 2 down X Y": a finger other than the first, for gestures of two or more.
            if (phase.size() == 1 && phase[0] >= '1' && phase[0] <= '9') {
                // A lone digit is the finger and the phase is read anew: "2 down 10 20" gives
                // finger 2, "down 10 20" leaves the default 1.
                a.finger = phase[0] - '0';
                rs >> phase;
            }
            rs >> xs >> ys >> extra;
            if (phase != "down" && phase != "move" && phase != "up")
                return fail("pointer takes a finger 1 … 9 (or none, the first), down, move or up and a point X Y, not \"" +
                            Debug::excerpt(phase) + "\"");
            char* ex = nullptr;
            char* ey = nullptr;
            errno = 0;
            double x = std::strtod(xs.c_str(), &ex), y = std::strtod(ys.c_str(), &ey);
            if (xs.empty() || ys.empty() || *ex != '\0' || *ey != '\0' || errno != 0 || !std::isfinite(x) || !std::isfinite(y) ||
                std::fabs(x) > 100000 || std::fabs(y) > 100000)
                return fail("pointer needs a point X Y in screen pixels, not \"" + Debug::excerpt(xs + " " + ys) + "\"");
            if (!extra.empty()) return fail("unexpected \"" + Debug::excerpt(extra) + "\" after the pointer's point");
            a.arg = phase;
            a.point = {static_cast<float>(x), static_cast<float>(y)};
        } else if (action == "dump") {
            if (!rest.empty()) return fail("dump takes no arguments");
        } else {
            return fail("unknown action \"" + Debug::excerpt(action) + "\" (joystick, fire, press, swipe, key, text, pointer or dump)");
        }
        // The size before the push is the index the action is about to get, so this line must stay
        // ahead of the push_back. Indices stay good when the vector grows, where pointers would
        // not. Lines need not be sorted by frame, and a multimap keeps equal keys in the order of
        // insertion, so actions of one frame run in file order.
        in.byFrame_.emplace(a.frame, in.actions_.size());
        in.actions_.push_back(std::move(a));
    }
    return in;
}

std::optional<ScriptInput> ScriptInput::load(const std::string& path, std::string& error) {
    if (const char* kind = notAFileKind(path)) {
        error = "option --input: " + path + " is " + kind + ", not an input file";
        return std::nullopt;
    }
    // One byte more than allowed is asked for, so that a file over the limit can be told from one
    // exactly at it.
    auto text = readFileHead(path, kMaxBytes + 1, error);
    if (!text) return std::nullopt;
    if (text->size() > kMaxBytes) {
        error = "option --input: " + path + " is larger than " + std::to_string(kMaxBytes >> 20) + " MB";
        return std::nullopt;
    }
    return parse(*text, path, error);
}

namespace {
// The script's finger on the battle's joystick and fire button, handed to the game as any device's.
bool scriptedMove(const std::string& side, int player) {
    PlayerActions::Action a = PlayerActions::actionOf(PlayerActions::Kind::Move, PlayerActions::Device::Script);
    a.player = player;
    // "release" matches none of the directions below, so it goes out not held and with the
    // direction actionOf gave.
    a.held = side != "release";
    if (side == "UP") a.direction = {0, 1};
    else if (side == "DOWN") a.direction = {0, -1};
    else if (side == "LEFT") a.direction = {-1, 0};
    else if (side == "RIGHT") a.direction = {1, 0};
    return PlayerActions::send(a);
}
bool scriptedFire(bool down, int player) {
    PlayerActions::Action a = PlayerActions::actionOf(PlayerActions::Kind::Fire, PlayerActions::Device::Script);
    a.player = player;
    a.held = down;
    return PlayerActions::send(a);
}
}  // namespace

void ScriptInput::runFrame(long frame) const {
    auto [b, e] = byFrame_.equal_range(frame);
    for (auto it = b; it != e; ++it) {
        const ScriptAction& a = actions_[it->second];
        // Stays true for pointer and dump, which report no result; the other actions replace it.
        bool ok = true;
        if (a.action == "joystick") ok = scriptedMove(a.arg, a.player);
        else if (a.action == "fire") ok = scriptedFire(a.arg == "down", a.player);
        else if (a.action == "press") ok = VirtualControls::press(a.arg);
        else if (a.action == "swipe") ok = VirtualControls::swipe(a.arg == "left", a.seconds);
        else if (a.action == "key") {
            KeyInput::KeyPress k;
            ok = KeyInput::parse(a.arg, k) && KeyInput::press(k);
        } else if (a.action == "text") {
            // The text is sent whether or not input is active; the answer only decides if the line
            // is logged, and it is asked first because typing might change it.
            ok = KeyInput::active();
            KeyInput::text(a.arg);
        } else if (a.action == "pointer") {
            UISystem& ui = Engine::get().ui();
            constexpr int kFirstScriptFinger = 1004;
            // Each scripted finger has an id of its own, so that several can be down at once:
            // finger 1 is 1004, finger 9 is 1012.
            int id = kFirstScriptFinger + a.finger - 1;
            if (a.arg == "down") ui.pointerDown(id, a.point);
            else if (a.arg == "move") ui.pointerMove(id, a.point);
            else ui.pointerUp(id, a.point);
        } else if (a.action == "dump") dumpScene(frame);
        if (!ok) Debug::Log("input line " + std::to_string(a.line) + ": nothing to " + a.action + " (" + Debug::excerpt(a.arg) + ") in scene \"" +
                            Engine::get().sceneName() + "\"");
    }
}

void dumpScene(long frame) {
    Engine::get().forEachObject([frame](GameObject* o) {
        if (!o->activeInHierarchy()) return;
        Vec3 p = o->transform().position();
        // Tells that an enabled sprite, image or text component is there, not that it can be seen:
        // an object beyond the screen's edge counts as well.
        bool drawn = false;
        for (auto& c : o->components()) {
            if (!c->enabled()) continue;
            if (c->as<SpriteRenderer>() || c->as<Image>() || c->as<Text>()) drawn = true;
        }
        nlohmann::ordered_json j;
        j["frame"] = frame;
        j["name"] = o->name;
        j["tag"] = o->tag;
        // Four decimals keep the dump short and hide tiny float differences: 1.23456 is written as
        // 1.2346.
        j["x"] = std::round(static_cast<double>(p.x) * 10000) / 10000;
        j["y"] = std::round(static_cast<double>(p.y) * 10000) / 10000;
        j["drawn"] = drawn;
        // Objects with no Text component get no "text" key at all, so a reader must not count on
        // it.
        if (auto* t = o->GetComponent<Text>()) j["text"] = t->text;
        // Names and texts may hold any bytes (a stage folder's name shown on a message screen):
        // bytes that are not UTF-8 are written as U+FFFD rather than refused.
        Debug::Log("dump " + j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    });
}
