// Command-line options of the brigfort program.
#pragma once
#include <optional>
#include <string>

#include "platform/sdl/renderer_choice.h"

struct Options {
    bool headless = false;
    std::string scene = "Menu";
    long frames = -1;  // stop after this many frames; -1 runs until the window closes
    unsigned long long seed = 1;
    bool seedGiven = false;
    std::string saveDir;
    std::string stagesDir;
    std::string inputFile;
    std::string logFile;
    std::string screenshot;
    int windowWidth = 1280, windowHeight = 720;
    bool grid = false;
    bool autoplay = false;
    int campaignFirst = 0, campaignLast = 0;  // --campaign FIRST-LAST; 0 without it
    RendererChoice renderer = RendererChoice::Automatic;
    int players = 1;               // --players 2: battles for two on one screen
    bool cpuPartner = false;       // --partner cpu: the second tank driven by the autoplay player
    bool mute = false;
    int adsTestPort = 0;           // --ads-test-port N: the ads test address on another local port
    int stagePicture = 0;          // --stage-picture N FILE
    std::string stagePictureFile;
    std::string editFile;          // --edit FILE: open a stage file in the editor, saved back to it
    bool help = false;
    bool version = false;
};

// Parses argv; on a fault returns nothing and sets `error` to one line.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);
std::string helpText();
