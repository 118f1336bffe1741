#include "platform/sdl/canvas_picture.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

// The name of the browser's WebGL renderer, asked of a canvas of its own (a canvas that has had a
// WebGL context can never take the 2D one the picture needs); empty when there is no WebGL.
EM_JS(char*, brigfort_webgl_renderer, (), {
    var name = "";
    try {
        var gl = document.createElement("canvas").getContext("webgl");
        if (gl) {
            var info = gl.getExtension("WEBGL_debug_renderer_info");
            name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) || "");
            var lose = gl.getExtension("WEBGL_lose_context");
            if (lose) lose.loseContext();
        }
    } catch (e) {}
    var size = lengthBytesUTF8(name) + 1;
    var out = _malloc(size);
    stringToUTF8(name, out, size);
    return out;
});

// Puts the rectangles (x, y, w, h each) of the picture (RGBA bytes, `pitch` bytes a row, already
// opaque) on the canvas, read where the picture lies in the game's memory: an image over those
// bytes, made again only when the picture moves or the memory grows (which replaces its buffer).
EM_JS(void, brigfort_canvas_put, (const unsigned char* pixels, int w, int h, int pitch, const int* rects, int count), {
    var canvas = Module["canvas"];
    var c = Module["brigfortPicture"] || (Module["brigfortPicture"] = {});
    if (c.canvas !== canvas) {
        c.canvas = canvas;
        c.ctx = canvas.getContext("2d", { alpha: false });
        c.image = null;
    }
    if (!c.ctx) return;
    if (!c.image || c.buffer !== HEAPU8.buffer || c.pixels !== pixels || c.image.width * 4 !== pitch || c.image.height !== h) {
        c.buffer = HEAPU8.buffer;
        c.pixels = pixels;
        c.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, pitch * h), pitch / 4, h);
    }
    for (var i = 0; i < count; i++) {
        var r = (rects >> 2) + 4 * i;
        c.ctx.putImageData(c.image, 0, 0, HEAP32[r], HEAP32[r + 1], HEAP32[r + 2], HEAP32[r + 3]);
    }
});

namespace {
std::optional<std::string> g_webGl;  // the browser's WebGL renderer, once asked

SDL_Point canvasPixels() {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size("#canvas", &w, &h);
    return {w, h};
}

// The rectangle within the picture, or an empty one.
SDL_Rect within(const SDL_Rect& r, int w, int h) {
    int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    int x1 = std::min(r.x + r.w, w), y1 = std::min(r.y + r.h, h);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}
}  // namespace

void CanvasPicture::askWebGl() {
    if (g_webGl) return;
    char* raw = brigfort_webgl_renderer();
    g_webGl = raw ? raw : "";
    std::free(raw);
}

bool CanvasPicture::chosen(RendererChoice choice, std::string* why) {
    auto tell = [&](const std::string& text) {
        if (why) *why = text;
    };
    if (choice == RendererChoice::Accelerated) return false;
    if (choice == RendererChoice::Software) {
        tell("renderer: software");
        return true;
    }
    askWebGl();
    const std::string& gl = *g_webGl;
    if (gl.empty()) {
        tell("renderer: software (no WebGL)");
        return true;
    }
    if (!isSoftwareOpenGL(gl)) return false;
    tell("renderer: software (WebGL is drawn by the processor: " + gl + ")");
    return true;
}

SDL_Renderer* CanvasPicture::open() {
    close();
    SDL_Point size = canvasPixels();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(size.x, 1), std::max(size.y, 1), 32, SDL_PIXELFORMAT_BGR888);
    if (!surface_) return nullptr;
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        close();
        return nullptr;
    }
    changedAll();
    return renderer_;
}

void CanvasPicture::close() {
    // The renderer is the front end's to destroy; the picture under it is ours.
    renderer_ = nullptr;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    changed_.clear();
}

bool CanvasPicture::resized() const {
    if (!surface_) return false;
    SDL_Point size = canvasPixels();
    return size.x > 0 && size.y > 0 && (size.x != surface_->w || size.y != surface_->h);
}

void CanvasPicture::present() {
    if (!surface_ || changed_.empty()) return;
    SDL_RenderFlush(renderer_);
    std::vector<int> rects;
    rects.reserve(changed_.size() * 4);
    for (const SDL_Rect& r : changed_) {
        SDL_Rect in = within(r, surface_->w, surface_->h);
        if (in.w > 0 && in.h > 0) rects.insert(rects.end(), {in.x, in.y, in.w, in.h});
    }
    changed_.clear();
    if (rects.empty()) return;
    // The picture's fourth byte, which SDL leaves at 0, made opaque where it is put on the canvas
    // (SDL neither reads it nor minds it there).
    for (std::size_t i = 0; i < rects.size(); i += 4) {
        for (int y = rects[i + 1]; y < rects[i + 1] + rects[i + 3]; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(surface_->pixels) + y * surface_->pitch) + rects[i];
            for (int x = 0; x < rects[i + 2]; ++x) row[x] |= 0xff000000u;
        }
    }
    brigfort_canvas_put(static_cast<const unsigned char*>(surface_->pixels), surface_->w, surface_->h, surface_->pitch, rects.data(),
                        static_cast<int>(rects.size() / 4));
}

#else

void CanvasPicture::askWebGl() {}
bool CanvasPicture::chosen(RendererChoice, std::string*) { return false; }  // a desktop window has SDL's own
SDL_Renderer* CanvasPicture::open() {
    SDL_SetError("a canvas picture is for a web page");
    return nullptr;
}
void CanvasPicture::close() {}
bool CanvasPicture::resized() const { return false; }
void CanvasPicture::present() {}

#endif
