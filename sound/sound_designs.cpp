// The game's sound cues, designed for the synthesizer's chip voices. The tunes are our own.
#include "sound/sound_designs.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/synth.h"

namespace {

using Synth::Envelope;
using Synth::Mix;
using Synth::noise;
using Synth::noteHz;
using Synth::pulse;
using Synth::triangle;
using Synth::Voice;

void shoot(Mix& m) {
    Voice v = pulse(0.25, Envelope::pluck(0.05), 0.5f);
    v.hz = 1100;
    v.endHz = 260;
    m.add(0, 0.14, v);
    m.add(0, 0.08, noise(14000, 5000, Envelope::pluck(0.025), 0.35f));
}

void explosion(Mix& m, double at, double length, double fall, float gain) {
    m.add(at, length, noise(5200, 600, Envelope::pluck(fall, 0.05), gain));
    Voice thump = triangle(Envelope::pluck(fall * 0.8, 0.05), gain);
    thump.hz = 130;
    thump.endHz = 38;
    m.add(at, length * 0.8, thump);
}

void dead(Mix& m) {
    explosion(m, 0, 0.6, 0.16, 0.7f);
    m.add(0.05, 0.3, noise(2500, 900, Envelope::pluck(0.08), 0.25f));
}

void getShooted(Mix& m) {
    // Two inharmonic pulse tones ring over a metallic click: a shell glancing off armour.
    for (auto [hz, gain] : {std::pair{1230.0, 0.3f}, std::pair{1687.0, 0.22f}, std::pair{2410.0, 0.12f}}) {
        Voice v = pulse(0.5, Envelope::pluck(0.06, 0.02), gain);
        v.hz = hz;
        v.endHz = hz * 0.97;
        m.add(0, 0.28, v);
    }
    m.add(0, 0.05, noise(16000, 9000, Envelope::pluck(0.015), 0.4f, true));
}

void gameBegin(Mix& m) {
    // A rising call in C major, answered by a held top note, over a walking bass and a snare roll.
    const double step = 0.16;
    Voice lead = pulse(0.5, Envelope::held(0.75), 0.32f);
    m.melody(0, step, {{67, 1}, {72, 1}, {76, 1}, {79, 2}, {76, 1}, {79, 1}, {81, 1}, {79, 1}}, lead);
    Voice harmony = pulse(0.25, Envelope::held(0.6), 0.16f);
    m.melody(0, step, {{64, 1}, {67, 1}, {72, 1}, {76, 2}, {72, 1}, {76, 1}, {77, 1}, {76, 1}, {79, 3}}, harmony);
    Voice bass = triangle(Envelope::held(0.9), 0.45f);
    m.melody(0, step, {{48, 2}, {55, 2}, {52, 2}, {53, 2}, {55, 2}, {48, 3}}, bass);
    for (int i = 0; i < 12; ++i)
        if (i % 2 == 0 || i >= 8) m.add(i * step, 0.07, noise(9000, 0, Envelope::pluck(0.025), 0.14f));
    Voice last = pulse(0.5, Envelope::held(0.75, 0.004, 0.25), 0.32f);
    last.hz = noteHz(84);
    last.vibratoHz = 6;
    last.vibratoDepth = 0.15;
    m.add(9 * step, 4 * step, last);
}

void moving(Mix& m) {
    // A low engine note whose duty wobbles, with a rumble of slow noise; flat enough to repeat.
    Envelope flat = Envelope::held(1.0, 0.01, 0.01);
    Voice engine = pulse(0.3, flat, 0.35f);
    engine.hz = 58;
    engine.vibratoHz = 10;
    engine.vibratoDepth = 0.5;
    m.add(0, 0.3, engine);
    Voice sub = triangle(flat, 0.3f);
    sub.hz = 29;
    m.add(0, 0.3, sub);
    m.add(0, 0.3, noise(900, 0, flat, 0.22f));
}

void counting(Mix& m) {
    Voice v = pulse(0.5, Envelope::pluck(0.012, 0.004), 0.5f);
    v.hz = 1760;
    m.add(0, 0.045, v);
}

void mainHouse(Mix& m) {
    // The base falling: a first blast, a second as the walls give, a long rolling rumble.
    explosion(m, 0, 1.5, 0.35, 0.7f);
    explosion(m, 0.28, 1.1, 0.25, 0.5f);
    m.add(0.55, 0.9, noise(1400, 300, Envelope::pluck(0.3, 0.2), 0.35f));
    for (int i = 0; i < 6; ++i) {
        double at = 0.1 + m.random.range(0, 1.0);
        m.add(at, 0.08, noise(m.random.range(3000, 7000), 1500, Envelope::pluck(0.025), 0.2f));
    }
}

void itemShow(Mix& m) {
    // A quick glittering climb, echoed softer a beat later.
    const std::vector<std::pair<double, int>> run = {{84, 1}, {88, 1}, {91, 1}, {96, 1}, {91, 1}, {96, 1}, {100, 2}};
    m.melody(0, 0.035, run, pulse(0.125, Envelope::pluck(0.04), 0.3f), 0.005);
    m.melody(0.12, 0.035, run, pulse(0.125, Envelope::pluck(0.04), 0.12f), 0.005);
}

void objectShooted(Mix& m) {
    // Brick crumbling: a dull knock and a few falling bits.
    m.add(0, 0.12, noise(3500, 1200, Envelope::pluck(0.04), 0.55f));
    Voice knock = triangle(Envelope::pluck(0.03), 0.4f);
    knock.hz = 220;
    knock.endHz = 90;
    m.add(0, 0.08, knock);
    double at = 0.05;
    for (int i = 0; i < 4; ++i) {
        at += m.random.range(0.025, 0.05);
        m.add(at, 0.04, noise(m.random.range(2000, 5000), 0, Envelope::pluck(0.012), 0.25f));
    }
}

void getItem(Mix& m) {
    const std::vector<std::pair<double, int>> up = {{72, 1}, {76, 1}, {79, 1}, {84, 1}, {88, 1}, {91, 1}, {96, 3}};
    m.melody(0, 0.055, up, pulse(0.25, Envelope::held(0.6, 0.002, 0.03), 0.35f), 0.008);
    m.melody(0, 0.055, {{60, 3}, {67, 3}, {72, 3}}, triangle(Envelope::held(0.8), 0.35f), 0.01);
}

void win1(Mix& m) {
    // Bright and quick in C major: a leap up, a turn, and a long shining top note.
    const double step = 0.15;
    Voice lead = pulse(0.5, Envelope::held(0.7), 0.3f);
    m.melody(0, step, {{72, 1}, {76, 1}, {79, 1}, {84, 2}, {79, 1}, {84, 1}, {88, 3}, {86, 1}, {88, 1}, {91, 4}}, lead);
    Voice second = pulse(0.25, Envelope::held(0.55), 0.14f);
    m.melody(0, step, {{64, 1}, {67, 1}, {72, 1}, {76, 2}, {72, 1}, {76, 1}, {79, 3}, {77, 1}, {79, 1}, {84, 4}}, second);
    Voice bass = triangle(Envelope::held(0.9), 0.45f);
    m.melody(0, step, {{48, 2}, {55, 2}, {53, 2}, {55, 2}, {48, 2}, {52, 2}, {55, 2}, {48, 2}}, bass);
    for (int i = 0; i < 16; i += 2) m.add(i * step, 0.06, noise(10000, 0, Envelope::pluck(0.02), 0.12f));
}

void win2(Mix& m) {
    // A march in F major with dotted steps, ending on a trill and a held chord.
    const double step = 0.115;
    Voice lead = pulse(0.5, Envelope::held(0.7), 0.3f);
    m.melody(0, step, {{65, 3}, {65, 1}, {69, 2}, {72, 2}, {70, 3}, {69, 1}, {67, 2}, {72, 2}, {74, 1}, {72, 1}, {74, 1}, {72, 1}, {77, 4}}, lead);
    Voice bass = triangle(Envelope::held(0.9), 0.45f);
    m.melody(0, step, {{41, 4}, {48, 4}, {46, 4}, {48, 4}, {41, 4}}, bass);
    Voice chord = pulse(0.25, Envelope::held(0.6, 0.004, 0.15), 0.13f);
    m.melody(16 * step, step, {{69, 4}}, chord);
    m.melody(16 * step, step, {{72, 4}}, chord);
    for (int i = 0; i < 16; i += 4) {
        m.add(i * step, 0.08, noise(7000, 0, Envelope::pluck(0.03), 0.15f));
        m.add((i + 3) * step, 0.05, noise(11000, 0, Envelope::pluck(0.015), 0.1f));
    }
}

void gameover1(Mix& m) {
    // A slow fall in A minor that settles on a wavering low note.
    const double step = 0.22;
    Voice lead = pulse(0.5, Envelope::held(0.65, 0.01, 0.08), 0.3f);
    m.melody(0, step, {{76, 2}, {74, 1}, {72, 1}, {71, 2}, {67, 2}}, lead);
    Voice last = lead;
    last.hz = noteHz(69);
    last.vibratoHz = 5;
    last.vibratoDepth = 0.3;
    last.env = Envelope::held(0.65, 0.01, 0.5);
    m.add(8 * step, 4 * step, last);
    Voice bass = triangle(Envelope::held(0.85, 0.01, 0.1), 0.45f);
    m.melody(0, step, {{57, 4}, {53, 4}, {45, 4}}, bass);
}

void gameover2(Mix& m) {
    // D minor, each note bending down as it fades: a tired, sinking line.
    const double step = 0.19;
    double t = 0;
    for (auto [note, steps] : std::vector<std::pair<double, int>>{{69, 2}, {65, 2}, {67, 2}, {64, 2}, {62, 5}}) {
        Voice v = pulse(0.25, Envelope::held(0.7, 0.01, steps > 2 ? 0.4 : 0.06), 0.32f);
        v.hz = noteHz(note);
        v.endHz = noteHz(note - (steps > 2 ? 1.5 : 0.4));
        m.add(t, steps * step - 0.02, v);
        t += steps * step;
    }
    Voice bass = triangle(Envelope::held(0.85, 0.01, 0.2), 0.45f);
    m.melody(0, step, {{50, 4}, {46, 4}, {38, 5}}, bass);
}

void click(Mix& m) {
    // A dry tick with a touch of noise: a button giving under the finger.
    Voice v = pulse(0.25, Envelope::pluck(0.008, 0.004), 0.5f);
    v.hz = 1800;
    v.endHz = 1150;
    m.add(0, 0.03, v);
    m.add(0, 0.012, noise(12000, 0, Envelope::pluck(0.004), 0.2f));
}

void menuTheme(Mix& m) {
    // The fort at rest: a soft call in D dorian and its answer a fifth higher, over a slow walking
    // bass and a brushed beat; quiet enough to talk over, long enough to set the scene.
    const double step = 0.25;
    Voice lead = pulse(0.25, Envelope::held(0.55, 0.01, 0.08), 0.22f);
    m.melody(0, step, {{62, 2}, {65, 1}, {69, 1}, {67, 2}, {65, 1}, {64, 1}, {62, 2}, {60, 1}, {62, 1}, {57, 4}}, lead);
    m.melody(16 * step, step, {{69, 2}, {72, 1}, {74, 1}, {72, 2}, {69, 1}, {67, 1}, {65, 2}, {67, 1}, {64, 1}, {62, 4}}, lead);
    Voice echo = pulse(0.125, Envelope::held(0.4, 0.01, 0.1), 0.08f);
    m.melody(step, step, {{74, 4}, {72, 4}, {69, 4}, {69, 4}, {81, 4}, {79, 4}, {77, 4}, {74, 3}}, echo);
    Voice bass = triangle(Envelope::held(0.8, 0.01, 0.1), 0.35f);
    m.melody(0, step, {{38, 4}, {41, 4}, {43, 4}, {45, 4}, {38, 4}, {41, 4}, {36, 4}, {38, 4}}, bass);
    for (int i = 2; i < 32; i += 4) m.add(i * step, 0.05, noise(8000, 0, Envelope::pluck(0.02), 0.06f));
    Voice last = triangle(Envelope::held(0.8, 0.01, 0.6), 0.3f);
    last.hz = noteHz(50);
    m.add(32 * step, 4 * step, last);
}

}  // namespace

namespace SoundDesigns {

void install() {
    // Each cue's level is its share of the full peak: steady or frequent sounds sit lower.
    Synth::setDesigns({
        {"shoot", {shoot, 0.8f}},
        {"dead", {dead, 1.0f}},
        {"get_shooted", {getShooted, 0.8f}},
        {"game_begin", {gameBegin, 0.9f}},
        {"moving", {moving, 0.45f}},
        {"counting", {counting, 0.6f}},
        {"main_house", {mainHouse, 1.0f}},
        {"item_show", {itemShow, 0.7f}},
        {"object_shooted", {objectShooted, 0.8f}},
        {"get_item", {getItem, 0.8f}},
        {"gameover1", {gameover1, 0.9f}},
        {"win1", {win1, 0.9f}},
        {"gameover2", {gameover2, 0.9f}},
        {"win2", {win2, 0.9f}},
        {"click", {click, 0.45f}},
        {"menu_theme", {menuTheme, 0.4f}},
    });
}

}  // namespace SoundDesigns
