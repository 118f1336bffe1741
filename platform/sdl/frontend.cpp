// The front end's window: opening and closing it, its events, its keys, and the player's settings on
// the window and the sound. The picture is in frontend_picture.cpp.
#include "platform/sdl/frontend.h"

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "platform/art.h"
#include "platform/audio.h"
#include "platform/clipboard.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/player_actions.h"
#include "platform/sdl/frontend_impl.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "platform/url.h"

namespace {
// A hidden window needs no display (a headless machine): SDL's dummy video driver still gives the
// software renderer a framebuffer to draw into.
bool initVideo(bool hidden, bool software, std::string* error) {
    if (hidden && software && !SDL_WasInit(SDL_INIT_VIDEO)) {
        // Nothing is shown: SDL's dummy video driver gives the software renderer a plain
        // framebuffer, with no display needed and nothing spent on presenting.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (ok) return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    std::string first = SDL_GetError();
    if (hidden) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (ok) return true;
    }
    if (error) *error = "cannot start the video: " + first;
    return false;
}
// The player looks elsewhere: a battle waits for them.
void lookAway() { PlayerActions::send(PlayerActions::Kind::LookAway, PlayerActions::Device::Window); }
}  // namespace


Frontend::Frontend() : impl_(std::make_unique<Impl>()) {}
Frontend::~Frontend() { close(); }

bool Frontend::open(const FrontendOptions& options, std::string* error) {
    close();
    Impl& m = *impl_;
    m.options = options;
    m.quit = m.minimised = m.screenshotAsked = false;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (!initVideo(options.hidden, options.renderer == RendererChoice::Software, error)) return false;
    m.video = true;

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    int w = options.width > 0 ? options.width : 1280, h = options.height > 0 ? options.height : 720;
    m.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!m.window) {
        if (error) *error = std::string("cannot open the window: ") + SDL_GetError();
        close();
        return false;
    }
    SDL_SetWindowMinimumSize(m.window, 320, 180);
    std::string chosen;
    m.renderer = CanvasPicture::chosen(options.renderer, &chosen) ? m.canvas.open() : createRenderer(m.window, options.renderer, &chosen);
    if (m.renderer && !options.hidden) Debug::Log(chosen);
    if (!m.renderer) {
        if (error) *error = std::string("cannot draw into the window: ") + SDL_GetError();
        close();
        return false;
    }
    if (!m.atlas.build(m.renderer, error)) {
        close();
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(m.renderer, &info);
    // A graphics card draws the whole map in no time; the software renderer keeps the still part.
    bool software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    m.retained = software;
    m.kept = m.keptCover = false;
    m.painter.setKept(software);
    m.stretched.setAtlas(&m.atlas);
    m.batch.setStretchCache(software ? &m.stretched : nullptr);

    if (!options.hidden && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) m.gamepads = true;  // pads come in as device events
    if (options.sound) {
        // Installed at once: what plays before the device is open waits for it.
        m.sound.openInBackground();
        Audio::setOutput(&m.sound);
    }
    Clipboard::install([](const std::string& text) { SDL_SetClipboardText(text.c_str()); },
                       [] {
                           char* t = SDL_GetClipboardText();
                           std::string out = t ? t : "";
                           SDL_free(t);
                           return out;
                       });
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string(driver) == "x11") {
        auto reader = std::make_unique<X11ClipboardReader>("", Clipboard::kMaxPaste);
        if (reader->open()) {
            m.clipboard = std::move(reader);
            Clipboard::installDelayed([](const std::string& text) { SDL_SetClipboardText(text.c_str()); }, [&m] {
                m.clipboard->start();
                m.clipboardAsked = true;
            });
        }
    }
    Application::setUrlHandler([](const std::string& address) {
        if (SDL_OpenURL(address.c_str()) != 0) Debug::Log("cannot open " + address + ": " + SDL_GetError());
    });
    m.measure();
    return true;
}

void Frontend::close() {
    if (!impl_) return;
    Impl& m = *impl_;
    if (Audio::output() == &m.sound) Audio::setOutput(nullptr);
    m.sound.close();
    if (!m.video) return;
    Application::setUrlHandler(nullptr);
    if (m.clipboard) {
        Clipboard::install(nullptr, nullptr);  // back to the text kept in memory
        Clipboard::answer("", "the window was closed");
        m.clipboard.reset();
        m.clipboardAsked = false;
    }
    m.input.closeGamepads();
    m.stillLayer.drop();
    m.stretched.clear();
    m.atlas.destroy();
    if (m.renderer) SDL_DestroyRenderer(m.renderer);
    m.canvas.close();
    if (m.window) SDL_DestroyWindow(m.window);
    m.renderer = nullptr;
    m.window = nullptr;
    if (m.gamepads) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    m.gamepads = false;
    // The sound subsystem stays up until the process ends: quitting it waits a tenth of a second
    // for SDL's device-watching thread, and opening it again later finds it ready.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m.video = false;
    m.minimised = false;
}

void Frontend::Impl::measure() {
    if (canvas.resized()) reopenCanvas();
    if (!renderer) return;
    SDL_GetRendererOutputSize(renderer, &outputW, &outputH);
    int pointsW = outputW, pointsH = outputH;
    SDL_GetWindowSize(window, &pointsW, &pointsH);
    area = GameArea::fit(outputW, outputH);
    Vec2 perPoint{pointsW > 0 ? float(outputW) / pointsW : 1.0f, pointsH > 0 ? float(outputH) / pointsH : 1.0f};
    // An upright window would show the game as a thin strip: a cover asks to turn it, and nothing
    // under the cover can be pressed (the game keeps its last layout meanwhile).
    cover = outputW < outputH;
    input.setView(cover ? PixelRect{} : area, perPoint, outputW, outputH);
    if (cover) return;
    UISystem& ui = Engine::get().ui();
    Vec2 size{float(area.w), float(area.h)};
    if (area.w > 0 && area.h > 0 && !(ui.screenSize == size)) {
        ui.screenSize = size;
        ui.layout();
    }
}

// The canvas took another size: a picture of the new size, and a renderer over it with the
// atlas made again (what a renderer draws from is its own).
void Frontend::Impl::reopenCanvas() {
    stillLayer.drop();
    stretched.clear();
    atlas.destroy();
    if (renderer) SDL_DestroyRenderer(renderer);
    renderer = canvas.open();
    kept = keptCover = false;
    std::string why;
    if (!renderer) Debug::Log(std::string("cannot draw into the canvas: ") + SDL_GetError());
    else if (!atlas.build(renderer, &why)) Debug::Log(why);
    stretched.setAtlas(&atlas);
}

void Frontend::Impl::setSuspended(bool on) {
    if (minimised == on) return;
    minimised = on;
    sound.setPaused(on);
}

void Frontend::Impl::toggleFullscreen() {
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    Settings::setFullscreen(!full);
}

// The player's settings, as the game set them, on the sound and the window.
void Frontend::Impl::applySettings() {
    if (sound.muted() != Settings::muted()) sound.setMuted(Settings::muted());
    if (sound.masterGain() != Settings::masterVolume()) sound.setMasterGain(Settings::masterVolume());
    if (options.hidden) return;
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (full == Settings::fullscreen()) return;
    if (!full) SDL_GetWindowSize(window, &windowedW, &windowedH);
    SDL_SetWindowFullscreen(window, Settings::fullscreen() ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Without a window manager nothing tells SDL that the window has its old size again, and the
    // picture would stay the full screen's: the size is given once more, which SDL then passes on.
    if (full && windowedW > 0 && windowedH > 0) SDL_SetWindowSize(window, windowedW, windowedH);
}

// Keys of the window itself rather than of the game; true when the key was one of them.
bool Frontend::Impl::windowKey(const SDL_KeyboardEvent& k) {
    SDL_Scancode sc = k.keysym.scancode;
    bool enter = sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER;
    if (sc == SDL_SCANCODE_F11 || (enter && (k.keysym.mod & KMOD_ALT))) {
        if (k.state == SDL_PRESSED && !k.repeat) toggleFullscreen();
        return true;
    }
    if (sc == SDL_SCANCODE_F12) {
        if (k.state == SDL_PRESSED && !k.repeat) screenshotAsked = true;
        return true;
    }
    return false;
}

void Frontend::pumpEvents() {
    Impl& m = *impl_;
    if (!m.window) return;
    std::string why;
    if (!m.sound.takeOpened(&why) && !why.empty()) Debug::Log(why);
    m.measure();
    m.applySettings();
    m.input.beginFrame();
    if (m.clipboardAsked && m.clipboard->poll() == X11ClipboardReader::State::Done) {
        m.clipboardAsked = false;
        Clipboard::answer(m.clipboard->text(), m.clipboard->error());
    }
    SDL_Event e;
    bool focusLost = false, hidden = false;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: m.quit = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                    m.setSuspended(true);
                    hidden = true;
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    focusLost = true;
                }
                else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                         e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
                    m.setSuspended(false);
                else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) m.measure();
                if (e.window.event != SDL_WINDOWEVENT_MOVED) m.kept = m.keptCover = false;  // the picture is drawn whole again
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                m.stillLayer.drop();
                m.kept = m.keptCover = false;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                m.setSuspended(true);
                lookAway();
                break;
            case SDL_APP_DIDENTERFOREGROUND: m.setSuspended(false); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (!m.windowKey(e.key)) m.input.handle(e);  // window keys are not play
                break;
            default: m.input.handle(e); break;
        }
    }
    // The player looks elsewhere: the battle waits for them. A window shown again or a focus handed
    // straight back (a new window mapped, a window manager moving the focus about) is no looking
    // away, and a window kept hidden on purpose (pictures, benches) has no player.
    Uint32 flags = SDL_GetWindowFlags(m.window);
    bool away = (hidden && (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED))) || (focusLost && !(flags & SDL_WINDOW_INPUT_FOCUS));
    // So does a battle under the cover of an upright window, as under the web page's.
    if ((away || m.cover) && !m.options.hidden) lookAway();
}

bool Frontend::quitRequested() const { return impl_->quit; }
bool Frontend::suspended() const { return impl_->minimised; }

bool Frontend::takeUserActivity() { return impl_->input.takeActivity(); }
