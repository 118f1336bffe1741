// Which of SDL's renderers draws the window. An OpenGL that the processor draws itself (Mesa's
// llvmpipe, softpipe or swrast on a machine without a graphics card or its drivers, Windows' GDI
// Generic) costs several times what SDL's own software renderer spends on the same picture, so the
// automatic choice takes SDL's software renderer there.
#pragma once
#include <optional>
#include <string>

struct SDL_Renderer;
struct SDL_Window;

enum class RendererChoice {
    Automatic,    // SDL's accelerated renderer unless its OpenGL is drawn by the processor
    Software,     // SDL's software renderer
    Accelerated,  // SDL's accelerated renderer, whatever draws it
};

// "auto", "software" or "accelerated"; nothing for any other name.
std::optional<RendererChoice> rendererChoiceNamed(const std::string& name);
// True when an OpenGL renderer string (GL_RENDERER) names a renderer drawn by the processor.
bool isSoftwareOpenGL(const std::string& glRenderer);
// The window's renderer for the choice (the software one when an accelerated one cannot be made);
// null with SDL's error when none can be made. `why` tells what was taken and why.
SDL_Renderer* createRenderer(SDL_Window* window, RendererChoice choice, std::string* why);
