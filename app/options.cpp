/*
 * Turns the command line into one Options value or a one-line error, and supplies the usage text.
 * parseOptions walks the arguments from left to right; an option either sets a flag or pulls its
 * value from the arguments after it, which is checked where a check applies and then stored.
 * Numbers go through toLong and first scenes through isSceneName, and the first fault ends the
 * parse. Rules that join two options wait until the whole line has been read, since options may
 * come in any order. Nothing is acted on here: main reads the result and decides what to run.
 */
#include "app/options.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "flow/progress_keys.h"
#include "platform/log.h"

namespace {
// Reads the whole string as one decimal number. `out` is written only on success, so a caller's
// starting value survives a failure. "12" gives 12; "12a" leaves `end` on the "a" and is refused.
bool toLong(const std::string& s, long long& out) {
    // strtoll turns empty text into 0 with `end` on the terminator, which the test below would
    // accept as a real 0.
    if (s.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good number look bad.
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

// The scenes a run may open first: the named ones and the battle scenes "Map N". A stage
// number past the last one is kept: it opens the screen a player sees after winning the last stage.
bool isSceneName(const std::string& name) {
    if (name == Scenes::Menu || name == Scenes::LevelPick || name == Scenes::GameOver || name == Scenes::Editor ||
        name == Scenes::MyStages)
        return true;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // starts-with test.
    if (name.rfind(Scenes::MapPrefix, 0) != 0) return false;
    std::string number = name.substr(Scenes::MapPrefix.size());
    // Digits only: a sign or a space, which strtoll would let through, is refused here. The number
    // is not converted, so a long one cannot overflow in this check.
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
    // One digit other than 0 is enough, so "007" passes and "00" does not.
    return number.find_first_not_of('0') != std::string::npos;  // "Map 0" is no stage
}
}  // namespace

// The text ends with its own newline because main prints it with fputs, which adds none. The
// defaults and option names are typed out by hand, so a change in Options or in the parse chain
// needs the same change here.
std::string helpText() {
    return "Usage: brigfort [options]\n"
           "  --headless            run with no window and no sound, on the deterministic loop\n"
           "  --scene NAME          first scene (default \"Menu\"; \"Map 7\" is stage 7)\n"
           "  --frames N            stop after N frames\n"
           "  --seed S              seed of the random generator (default 1)\n"
           "  --save-dir DIR        folder of progress.json (default: the per-user data folder;\n"
           "                        headless runs keep progress in memory unless this is given)\n"
           "  --stages-dir DIR      where battle stages are read from (default: the bundled ones)\n"
           "  --input FILE          scripted input, one action a line: FRAME ACTION [ARGS]\n"
           "  --log FILE            also write the debug log to FILE\n"
           "  --screenshot FILE     write the picture of the last frame (--frames N) as a PNG and exit\n"
           "  --window WxH          window size (default 1280x720)\n"
           "  --renderer NAME       auto (default: SDL's accelerated renderer unless its OpenGL is\n"
           "                        drawn by the processor, then its software one), software, accelerated\n"
           "  --software            the same as --renderer software\n"
           "  --mute                start with the sound off\n"
           "  --grid                draw the map-making grid over battle scenes\n"
           "  --autoplay            the autoplay player drives the player's tank\n"
           "  --campaign FIRST-LAST with --headless: the autoplay player plays the stages one after\n"
           "                        another through the menu, the level picker and the results screen\n"
           "  --players N           1 (default) or 2: two players on one screen\n"
           "  --partner WHO         with --players 2: person (default) or cpu\n"
           "  --ads-test-port N     fetch the ads configuration's test address from this local port\n"
           "  --stage-picture N FILE  write a PNG of stage N's map and exit\n"
           "  --edit FILE           open a stage file in the stage editor (saved back to it)\n"
           "  --version             print the version and the build settings\n"
           "  --help                print this text\n"
           "Input actions: joystick UP|DOWN|LEFT|RIGHT|release, fire down|up (p2 before either: the\n"
           "  second player's), press NAME,\n"
           "  swipe left|right SECONDS, key NAME, text TEXT, pointer down|move|up X Y, dump.\n"
           "  See docs/headless.md.\n";
}

// Where two options set the same field, the later one wins: `--software --renderer NAME` ends with
// NAME's choice. `--help` and `--version` only set flags, so the arguments after them are still
// parsed and can still fail.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
    Options o;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Stays bound to the option's own name while `value` moves `i` on, so the messages below
        // name the option and not its value. The vector must not grow or shrink inside the loop,
        // or this reference would dangle.
        const std::string& a = args[i];
        // Takes the next argument and steps `i` past it, so the loop does not read it again as an
        // option. It is taken whatever it looks like: the "-5" of `--frames -5` gets as far as the
        // range check.
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs " + what;
                return std::nullopt;
            }
            return args[++i];
        };
        // Both limits are inclusive, and `what` completes either message: "needs a port …" or "is
        // not a port …". The limits also keep the callers' casts lossless; the largest frame
        // count, 1000000000, still fits a 32-bit long.
        auto number = [&](const char* what, long long lo, long long hi) -> std::optional<long long> {
            auto v = value(what);
            if (!v) return std::nullopt;
            long long n;
            // `n` has no value until toLong succeeds, so the conversion must stay the first of
            // these tests.
            if (!toLong(*v, n) || n < lo || n > hi) {
                error = "option " + a + ": \"" + Debug::excerpt(*v) + "\" is not " + what;
                return std::nullopt;
            }
            return n;
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--grid") o.grid = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--software") o.renderer = RendererChoice::Software;
        else if (a == "--mute") o.mute = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--scene") {
            auto v = value("a scene name");
            if (!v) return std::nullopt;
            if (!isSceneName(*v)) {
                error = "option --scene: \"" + Debug::excerpt(*v) + "\" is not a scene (" + Scenes::Menu + ", " + Scenes::LevelPick + ", " +
                        Scenes::GameOver + ", " + Scenes::Editor + ", " + Scenes::MyStages + ", " + Scenes::map(1) + " … " + Scenes::map(Scenes::kStageCount) + ")";
                return std::nullopt;
            }
            o.scene = *v;
        }
        else if (a == "--frames") { auto n = number("a frame count from 1", 1, 1000000000LL); if (!n) return std::nullopt; o.frames = *n; }
        else if (a == "--seed") { auto n = number("a seed from 0", 0, 9223372036854775807LL); if (!n) return std::nullopt; o.seed = static_cast<unsigned long long>(*n); o.seedGiven = true; }
        else if (a == "--renderer") {
            auto v = value("a renderer name");
            if (!v) return std::nullopt;
            auto choice = rendererChoiceNamed(*v);
            if (!choice) {
                error = "option --renderer: \"" + Debug::excerpt(*v) + "\" is not a renderer (auto, software, accelerated)";
                return std::nullopt;
            }
            o.renderer = *choice;
        }
        else if (a == "--campaign") {
            auto v = value("stages such as 1-85");
            if (!v) return std::nullopt;
            auto dash = v->find('-');
            long long first = 0, last = 0;
            // The missing dash is tested first, because the substr calls need a real position.
            // "5-9" splits into 5 and 9; "-5" leaves an empty first half and is refused. An equal
            // pair such as "7-7" is a campaign of one stage.
            if (dash == std::string::npos || !toLong(v->substr(0, dash), first) || !toLong(v->substr(dash + 1), last) || first < 1 ||
                last < first || last > Scenes::kStageCount) {
                error = "option --campaign: \"" + Debug::excerpt(*v) + "\" is not stages such as 1-" + std::to_string(Scenes::kStageCount);
                return std::nullopt;
            }
            o.campaignFirst = static_cast<int>(first);
            o.campaignLast = static_cast<int>(last);
            // A campaign has no human player, so it switches the autoplay player on without
            // `--autoplay`.
            o.autoplay = true;
        }
        else if (a == "--save-dir") { auto v = value("a folder"); if (!v) return std::nullopt; o.saveDir = *v; }
        else if (a == "--stages-dir") { auto v = value("a folder"); if (!v) return std::nullopt; o.stagesDir = *v; }
        else if (a == "--input") { auto v = value("a file"); if (!v) return std::nullopt; o.inputFile = *v; }
        else if (a == "--log") { auto v = value("a file"); if (!v) return std::nullopt; o.logFile = *v; }
        else if (a == "--screenshot") { auto v = value("a file"); if (!v) return std::nullopt; o.screenshot = *v; }
        else if (a == "--window") {
            auto v = value("a size such as 1280x720");
            if (!v) return std::nullopt;
            auto x = v->find('x');
            long long w = 0, h = 0;
            // "1280x720" splits at the first x into 1280 and 720. A second x stays in the height's
            // text and makes toLong refuse it. Each side must be 64 to 16384.
            if (x == std::string::npos || !toLong(v->substr(0, x), w) || !toLong(v->substr(x + 1), h) || w < 64 || h < 64 ||
                w > 16384 || h > 16384) {
                error = "option --window: \"" + Debug::excerpt(*v) + "\" is not a size such as 1280x720";
                return std::nullopt;
            }
            o.windowWidth = static_cast<int>(w);
            o.windowHeight = static_cast<int>(h);
        } else if (a == "--ads-test-port") {
            auto n = number("a port 1 … 65535", 1, 65535);
            if (!n) return std::nullopt;
            o.adsTestPort = static_cast<int>(*n);
        } else if (a == "--stage-picture") {
            // This option takes two arguments, and the calls must keep this order: the first moves
            // `i` to the stage number, the second to the file name. The range starts at 1 because
            // 0 in Options means the option was not given.
            auto n = number("a stage number 1 … 85", 1, 85);
            if (!n) return std::nullopt;
            auto f = value("a PNG file after the stage number");
            if (!f) return std::nullopt;
            o.stagePicture = static_cast<int>(*n);
            o.stagePictureFile = *f;
        } else if (a == "--players") {
            auto n = number("1 or 2", 1, 2);
            if (!n) return std::nullopt;
            o.players = static_cast<int>(*n);
        } else if (a == "--partner") {
            auto v = value("person or cpu");
            if (!v) return std::nullopt;
            if (*v != "person" && *v != "cpu") {
                error = "option --partner: \"" + Debug::excerpt(*v) + "\" is not person or cpu";
                return std::nullopt;
            }
            // main looks at this only when there are two players.
            o.cpuPartner = *v == "cpu";
        } else if (a == "--edit") {
            auto f = value("a stage file");
            if (!f) return std::nullopt;
            o.editFile = *f;
            // The editor becomes the first scene, so the file is on screen at the start; a
            // `--scene` later on the line replaces it.
            o.scene = "Editor";
        } else {
            error = "unknown option " + Debug::excerpt(a) + " (see --help)";
            return std::nullopt;
        }
    }
    // The picture is that of the last frame, so the run needs a known end. A negative count means
    // `--frames` was absent, as given counts start at 1.
    if (!o.screenshot.empty() && o.frames < 0) {
        error = "option --screenshot needs --frames N";
        return std::nullopt;
    }
    // Only the headless loop creates the campaign run; the window's loop would ignore the stages.
    if (o.campaignFirst > 0 && !o.headless) {
        error = "option --campaign needs --headless";
        return std::nullopt;
    }
    return o;
}
