#include "autoplay/autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "flow/progress_keys.h"
#include "player/control_fingers.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/time.h"
#include "player/player.h"
#include "player/player_templates.h"
#include "stage/game_manager.h"

using namespace autoplay;

// ---------------------------------------------------------------- deciding

bool Autoplay::shotReady(const View& v) const {
    int upgrades = std::clamp(v.level, 1, 4) - 1;
    float delay = PlayerTuning::kFireTimeDelay - Player::kFireDelayDropPerLevel * static_cast<float>(upgrades);
    return Time::time() - lastShot_ >= delay - 0.02;
}

// A shell coming at the tank. Dead on its line, it can be shot down; a tile off the line it would
// pass a shell fired back, so the tank steps away from the line instead.
bool Autoplay::answerShell(const View& v, Choice& out) {
    const SeenShell* incoming = nullptr;
    float nearest = 16, offset = 0;
    for (const SeenShell& s : v.shells) {
        Vec2 to = v.me - s.at;
        float dist = along(to, s.dir);
        float off = across(to, s.dir) - across(Vec2{}, s.dir);
        if (dist <= 0 || dist > nearest || std::fabs(off) > kHitAcross + 0.1f) continue;
        if (shellStop(v, s.at, s.dir) < dist - 1.0f) continue;  // a wall takes it first
        incoming = &s;
        nearest = dist;
        offset = off;
    }
    if (!incoming || v.shielded) return false;
    Vec2 back = incoming->dir * -1.0f;
    int mc = static_cast<int>(std::lround(v.me.x)), mr = static_cast<int>(std::lround(v.me.y));
    auto freeStep = [&](Vec2 s, int steps) {
        for (int k = 1; k <= steps; ++k) {
            int b = 0;
            if (!v.passable(mc + k * static_cast<int>(s.x), mr + k * static_cast<int>(s.y), b) || b > 0) return false;
        }
        return true;
    };
    auto shootBack = [&] {
        out.fire = same(v.front, back);
        why_ = "shell";
        out.side = out.fire ? "" : sideOf(back);
        return true;
    };
    auto dodge = [&](Vec2 s) {
        why_ = "dodge";
        out.side = sideOf(s);
        return true;
    };
    Vec2 sideA{back.y, back.x}, sideB{-back.y, -back.x};
    if (std::fabs(offset) >= 0.3f) {
        // Away from the line: the side the tank already leans to.
        Vec2 away = (offset * (sideA.x + sideA.y) > 0) ? sideA : sideB;
        return freeStep(away, 1) && dodge(away);
    }
    if (safeToFire(v, v.me, back) && (shotReady(v) || nearest < 8)) return shootBack();
    for (Vec2 s : {sideA, sideB})
        if (freeStep(s, 2)) return dodge(s);
    return safeToFire(v, v.me, back) && shootBack();
}

// An enemy tank in one of the tank's rows or columns with a clear shot, the one facing it first.
const SeenTank* Autoplay::pickTarget(const View& v, Vec2& targetDir) const {
    const SeenTank* target = nullptr;
    float best = -1e9f;
    for (const SeenTank& e : v.enemies) {
        Vec2 to = e.at - v.me;
        Vec2 dir = axisOf(to);
        float dist = along(to, dir);
        if (std::fabs(across(to, dir)) > kHitAcross || dist < 1.0f) continue;
        if (shellStop(v, v.me, dir) < dist - 1.0f) continue;  // a wall stands between
        if (!safeToFire(v, v.me, dir)) continue;
        bool facingMe = same(e.front, dir * -1.0f);
        // A duel is taken only ready, facing it already, dead on its line (so that the shells
        // meet if both fire); from any other stance the tank gets out of its line instead.
        if (facingMe && !v.shielded && !(same(v.front, dir) && shotReady(v) && std::fabs(across(to, dir)) < 0.3f)) continue;
        float score = (facingMe ? 10.0f : 0.0f) - dist * 0.3f;
        if (score > best) { best = score; target = &e; targetDir = dir; }
    }
    return target;
}

// In the line of an enemy gun and not set to win the duel: out of its line, if there is room.
bool Autoplay::leaveEnemyLine(const View& v, const SeenTank* target, Choice& out) {
    if (v.shielded) return false;
    int mc = static_cast<int>(std::lround(v.me.x)), mr = static_cast<int>(std::lround(v.me.y));
    for (const SeenTank& e : v.enemies) {
        if (target == &e) continue;
        Vec2 to = v.me - e.at;
        float dist = along(to, e.front), off = across(to, e.front);
        if (dist <= 0 || std::fabs(off) >= kHitAcross || shellStop(v, e.at, e.front) < dist - 1.0f) continue;
        Vec2 sideA{e.front.y, e.front.x}, sideB{-e.front.y, -e.front.x};
        if (off * (sideA.x + sideA.y) < 0) std::swap(sideA, sideB);  // lean away first
        int steps = std::fabs(off) < 0.3f ? 2 : 1;
        for (Vec2 s : {sideA, sideB}) {
            bool free = true;
            for (int k = 1; k <= steps && free; ++k) {
                int b = 0;
                free = v.passable(mc + k * static_cast<int>(s.x), mr + k * static_cast<int>(s.y), b) && b == 0;
            }
            if (free) {
                why_ = "sidestep";
                out.side = sideOf(s);
                return true;
            }
        }
    }
    return false;
}

// The way to go is worked out again every few frames; the tank steps a tile in seven.
Autoplay::Choice Autoplay::followPlan(const View& v) {
    if (frame_ - plannedAt_ >= 3) {
        planned_ = planner_.plan(v, spawnsSeen_, blockedFrames_ > 0 ? blockedSide_ : std::string(), frame_);
        plannedAt_ = frame_;
    }
    why_ = planned_.why;
    return {planned_.side, planned_.fire && same(v.front, unitOf(planned_.side.empty() ? "UP" : planned_.side))};
}

// Enemy tanks this close to the base (in tiles, along each axis) draw the partner back to it.
constexpr float kNearBase = 9;

Autoplay::View Autoplay::partnerView(const View& v) const {
    if (!v.haveBase) return v;
    auto near = [&](const SeenTank& e) { return std::fabs(e.at.x - v.base.x) <= kNearBase && std::fabs(e.at.y - v.base.y) <= kNearBase; };
    if (std::none_of(v.enemies.begin(), v.enemies.end(), near)) return v;
    View guard = v;
    std::erase_if(guard.enemies, [&](const SeenTank& e) { return !near(e); });
    return guard;
}

bool Autoplay::partnerInLine(const View& v) {
    if (!v.partnerSeen) return false;
    Vec2 to = v.partner - v.me;
    float dist = along(to, v.front);
    return dist > 0 && std::fabs(across(to, v.front)) < kHitAcross && shellStop(v, v.me, v.front) >= dist - 1.0f;
}

Autoplay::Choice Autoplay::decide(const View& v) {
    Choice c;
    if (!v.alive) return c;
    if (answerShell(v, c)) return c;
    Vec2 targetDir{};
    const SeenTank* target = pickTarget(v, targetDir);
    if (leaveEnemyLine(v, target, c)) return c;
    if (target) {
        // Fire only once turned: a shell leaves along the heading the tank has now.
        c.fire = same(v.front, targetDir);
        why_ = "target";
        c.side = c.fire ? "" : sideOf(targetDir);
        return c;
    }
    return followPlan(v);
}

// ---------------------------------------------------------------- acting

void Autoplay::steer(const std::string& side) {
    if (side == steer_) return;
    ControlFingers::joystick(side.empty() ? "release" : side, playerNumber);
    steer_ = side;
}

void Autoplay::setFire(bool on) {
    if (on == fire_) return;
    ControlFingers::fire(on, playerNumber);
    fire_ = on;
}

void Autoplay::Start() {
    sight_.begin(width, height, tile, FindByName("Tiles"));
    if (playerNumber == 2) sight_.drive("Player 2", "player2_l");
    gm_ = FindObjectOfType<GameManager>();
    if (gm_) lives_ = gm_->livesOf(playerNumber);
    startTime_ = Time::time();
    trace_ = std::getenv("BRIGFORT_AUTOPLAY_TRACE") != nullptr;
}

void Autoplay::report() {
    if (!gm_ || reported_) return;
    int lives = gm_->livesOf(playerNumber);
    if (lives < lives_) livesLost_ += lives_ - lives;
    lives_ = lives;
    bool outOfTime = Time::time() - startTime_ >= reportAfter;
    if (!gm_->isGameOver && !outOfTime) return;
    reported_ = true;
    int kills = gm_->numOfBot_1_killed + gm_->numOfBot_2_killed + gm_->numOfBot_3_killed + gm_->numOfBot_4_killed;
    char line[200];
    std::snprintf(line, sizeof line, "Autoplay result: stage=%d won=%d time=%.1f livesLost=%d kills=%d",
                  PlayerPrefs::GetInt(Keys::LevelPicked),
                  gm_->isGameOver && PlayerPrefs::GetString(Keys::IsGameSuccess) == "TRUE" ? 1 : 0,
                  Time::time() - startTime_, livesLost_, kills);
    Debug::Log(line);
}

// A move that makes no headway for a while is given up for a while.
void Autoplay::noteHeadway(const View& v) {
    if (blockedFrames_ > 0) --blockedFrames_;
    if (!steer_.empty() && (v.me - lastPos_).length() < 0.02f) {
        if (++stillFrames_ > 20) {
            blockedSide_ = steer_;
            blockedFrames_ = 45;
            stillFrames_ = 0;
        }
    } else {
        stillFrames_ = 0;
    }
    lastPos_ = v.me;
}

void Autoplay::noteSpawnsAndShots(const View& v) {
    for (Vec2 p : v.spawning)
        if (std::none_of(spawnsSeen_.begin(), spawnsSeen_.end(), [&](Vec2 q) { return (q - p).length() < 1.5f; })) spawnsSeen_.push_back(p);
    for (std::uint64_t id : v.myShells)
        if (std::find(shellsSeen_.begin(), shellsSeen_.end(), id) == shellsSeen_.end()) lastShot_ = Time::time();
    shellsSeen_ = v.myShells;
}

void Autoplay::Update() {
    ++frame_;
    report();
    const View& seen = sight_.look();
    const View guarded = playerNumber == 2 ? partnerView(seen) : View{};
    const View& v = playerNumber == 2 ? guarded : seen;
    noteHeadway(v);
    noteSpawnsAndShots(v);
    why_ = "dead";
    Choice c = decide(v);
    // Stuck against something: a shot may clear it, when it cannot reach the base.
    if (!c.fire && stillFrames_ > 10 && v.alive && safeToFire(v, v.me, v.front)) c.fire = true;
    if (c.fire && partnerInLine(v)) c.fire = false;
    setFire(c.fire);
    steer(c.side);
    if (trace_ && v.alive) trace(v, c);
}

void Autoplay::trace(const View& v, const Choice& c) const {
    int exposed = 0;
    for (const SeenTank& e : v.enemies) {
        Vec2 to = v.me - e.at;
        if (along(to, e.front) > 0 && std::fabs(across(to, e.front)) < kHitAcross && shellStop(v, e.at, e.front) >= along(to, e.front) - 1.0f)
            ++exposed;
    }
    char line[200];
    std::snprintf(line, sizeof line, "autoplay %ld at %.2f,%.2f front %.0f,%.0f steer %s fire %d (%s) enemies %zu shells %zu exposed %d ready %d shield %d",
                  Time::frameCount(), v.me.x, v.me.y, v.front.x, v.front.y, c.side.empty() ? "-" : c.side.c_str(), c.fire ? 1 : 0, why_,
                  v.enemies.size(), v.shells.size(), exposed, shotReady(v) ? 1 : 0, v.shielded ? 1 : 0);
    Debug::Log(line);
}

void Autoplay::OnDestroy() {
    if (!steer_.empty()) ControlFingers::joystick("release", playerNumber);
    if (fire_) ControlFingers::fire(false, playerNumber);
}
