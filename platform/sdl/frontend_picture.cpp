// The front end's picture: the frame drawn (whole, or only where it changed while the software
// renderer keeps the last one), presented, read back and written as a screenshot.
#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/art.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/png.h"
#include "platform/sdl/frame_damage.h"
#include "platform/sdl/frontend.h"
#include "platform/sdl/frontend_impl.h"
#include "platform/ui.h"

namespace {
// The first of brigfort-1.png, brigfort-2.png, … not taken in the current folder.
std::string nextScreenshotName() {
    std::error_code ec;
    for (int n = 1;; ++n) {
        std::string name = "brigfort-" + std::to_string(n) + ".png";
        if (!std::filesystem::exists(name, ec)) return name;
    }
}
}  // namespace

void Frontend::Impl::render() {
    measure();
    if (Art::names().size() != atlas.spriteCount()) {
        std::string why;
        if (!atlas.build(renderer, &why)) Debug::Log(why);
        stillLayer.drop();
        stretched.setAtlas(&atlas);
        kept = keptCover = false;
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    if (cover) {
        SDL_Rect all{0, 0, outputW, outputH};
        batch.begin(renderer, atlas.texture(), all);
        painter.paintCover({0, 0, outputW, outputH}, Engine::get().realTime);
        std::vector<QuadBatch::Piece> now = batch.pieces();
        if (retained && keptCover && keptW == outputW && keptH == outputH) {
            // The cover is drawn again only where it moved (the turning phone); its own background
            // is its first quad, so what is drawn within a rectangle is whole there.
            damage.clear();
            FrameDamage::between(keptPieces, now, damage);
            FrameDamage::settle(damage, now, all);
            for (const SDL_Rect& r : damage) {
                canvas.changed(r);
                batch.drawWithin(r);
            }
            batch.discard();
            SDL_RenderSetClipRect(renderer, nullptr);
        } else {
            batch.flush();
            canvas.changedAll();
        }
        keptPieces = std::move(now);
        keptCover = retained;
        keptW = outputW;
        keptH = outputH;
        kept = false;
        return;
    }
    keptCover = false;
    if (area.w <= 0 || area.h <= 0) {
        SDL_RenderClear(renderer);
        kept = false;
        canvas.changedAll();
        return;
    }
    bool whole = !retained || !kept || outputW != keptW || outputH != keptH || area.x != keptArea.x || area.y != keptArea.y ||
                 area.w != keptArea.w || area.h != keptArea.h;
    if (whole) {
        // Only the bars are cleared here: the game area is filled by what is drawn over it.
        const SDL_Rect bars[4] = {{0, 0, outputW, area.y},
                                  {0, area.y + area.h, outputW, outputH - area.y - area.h},
                                  {0, area.y, area.x, area.h},
                                  {area.x + area.w, area.y, outputW - area.x - area.w, area.h}};
        for (const SDL_Rect& bar : bars)
            if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer, &bar);
        canvas.changedAll();
    }
    SDL_Rect clip{area.x, area.y, area.w, area.h};
    SDL_RenderSetClipRect(renderer, &clip);
    batch.begin(renderer, atlas.texture(), clip);
    // The outline is for menus, and for a panel over a battle (the pause menu).
    painter.paint(area, input.focusShown());
    if (retained) {
        damage.clear();
        if (stillLayer.update(renderer, painter.stillLayer(), area, painter.background(), damage)) {
            std::vector<QuadBatch::Piece> now = batch.pieces();
            if (whole) damage.assign(1, clip);
            else FrameDamage::between(keptPieces, now, damage);
            FrameDamage::settle(damage, now, clip);
            for (const SDL_Rect& r : damage) {
                canvas.changed(r);
                SDL_RenderSetClipRect(renderer, &r);
                stillLayer.copy(renderer, r);
                batch.drawWithin(r);
            }
            batch.discard();
            keptPieces = std::move(now);
            kept = true;
            keptArea = area;
            keptW = outputW;
            keptH = outputH;
            SDL_RenderSetClipRect(renderer, nullptr);
            return;
        }
        // No picture can be kept: this frame is drawn whole, as a graphics card's is.
        kept = false;
        QuadBatch& layer = painter.stillLayer();
        SDL_Color bg = toSdlColor(painter.background());
        SDL_SetRenderDrawColor(renderer, bg.r, bg.g, bg.b, 255);
        SDL_RenderFillRect(renderer, &clip);
        layer.flush();
    }
    batch.flush();
    SDL_RenderSetClipRect(renderer, nullptr);
    canvas.changedAll();
}

void Frontend::draw() {
    Impl& m = *impl_;
    if (!m.renderer) return;
    m.render();
    if (m.screenshotAsked) {
        m.screenshotAsked = false;
        std::string path = nextScreenshotName(), why;
        if (m.writeScreenshot(path, &why)) Debug::Log("Screenshot " + path);
        else Debug::Log(why);
    }
    if (m.canvas.active()) m.canvas.present();
    else SDL_RenderPresent(m.renderer);
}

bool Frontend::Impl::readPixels(std::vector<std::uint8_t>& rgba, std::string* error) {
    rgba.assign(static_cast<std::size_t>(outputW) * outputH * 4, 0);
    if (outputW <= 0 || outputH <= 0 ||
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), outputW * 4) != 0) {
        if (error) *error = std::string("cannot read the picture back: ") + SDL_GetError();
        return false;
    }
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the window has no transparency
    return true;
}

bool Frontend::Impl::writeScreenshot(const std::string& path, std::string* error) {
    std::vector<std::uint8_t> rgba;
    if (!readPixels(rgba, error)) return false;
    return writePng(path, outputW, outputH, rgba.data(), error);
}

bool Frontend::capture(std::vector<std::uint8_t>& rgba, int& width, int& height, std::string* error) {
    Impl& m = *impl_;
    if (!m.renderer) {
        if (error) *error = "no window to take a picture of";
        return false;
    }
    // The back buffer is not kept after a present: the picture is drawn again from the same state.
    m.render();
    width = m.outputW;
    height = m.outputH;
    return m.readPixels(rgba, error);
}

bool Frontend::screenshot(const std::string& pngPath, std::string* error) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!capture(rgba, w, h, error)) return false;
    return writePng(pngPath, w, h, rgba.data(), error);
}
