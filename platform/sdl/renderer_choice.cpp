#include "platform/sdl/renderer_choice.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

namespace {
// GL_RENDERER of the context the renderer just made current; empty when it is no OpenGL one.
std::string openGlRendererName(SDL_Renderer* renderer) {
#ifdef __EMSCRIPTEN__
    (void)renderer;
    return {};  // a browser's WebGL names no renderer worth reading
#else
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return {};
    if (std::string(info.name).rfind("opengl", 0) != 0 || !SDL_GL_GetCurrentContext()) return {};
#if defined(_WIN32)
    using GetString = const unsigned char*(__stdcall*)(unsigned int);  // OpenGL's own calling convention there
#else
    using GetString = const unsigned char* (*)(unsigned int);
#endif
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
#endif
}

SDL_Renderer* createSoftware(SDL_Window* window) {
    // The software renderer's picture goes to the window as it is: without this SDL would hand it
    // to OpenGL as a texture each frame, which on a machine without a graphics card starts a
    // software OpenGL with a dozen threads and spends most of the frame there.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}
}  // namespace

std::optional<RendererChoice> rendererChoiceNamed(const std::string& name) {
    if (name == "auto") return RendererChoice::Automatic;
    if (name == "software") return RendererChoice::Software;
    if (name == "accelerated") return RendererChoice::Accelerated;
    return std::nullopt;
}

bool isSoftwareOpenGL(const std::string& glRenderer) {
    std::string lower = glRenderer;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* word : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "gdi generic", "apple software renderer",
                             "swiftshader"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

SDL_Renderer* createRenderer(SDL_Window* window, RendererChoice choice, std::string* why) {
    auto tell = [&](const std::string& text) {
        if (why) *why = text;
    };
    if (choice != RendererChoice::Software) {
        if (SDL_Renderer* accelerated = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED)) {
            std::string gl = openGlRendererName(accelerated);
            if (choice == RendererChoice::Accelerated || !isSoftwareOpenGL(gl)) {
                SDL_RendererInfo info{};
                SDL_GetRendererInfo(accelerated, &info);
                tell(std::string("renderer: ") + (info.name ? info.name : "?") + (gl.empty() ? "" : " (" + gl + ")"));
                return accelerated;
            }
            SDL_DestroyRenderer(accelerated);
            tell("renderer: software (OpenGL is drawn by the processor: " + gl + ")");
            return createSoftware(window);
        }
    }
    tell(choice == RendererChoice::Software ? "renderer: software" : "renderer: software (no accelerated renderer)");
    return createSoftware(window);
}
