/*
 * Passes OpenGL renderer strings to isSoftwareOpenGL and compares each answer with the expected
 * one, so no window or OpenGL context is needed.
 */
#include "platform/sdl/renderer_choice.h"

#include <gtest/gtest.h>

TEST(RendererChoice, OpenGLDrawnByTheProcessorIsToldFromAGraphicsCard) {
    struct Case {
        const char* glRenderer;
        bool software;
    };
    // No single shared word decides: LLVM stands in both the llvmpipe and the AMD rows, and ANGLE
    // in rows with opposite answers. An empty name counts as hardware.
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Software Rasterizer", true},
        {"GDI Generic", true},
        {"Apple Software Renderer", true},
        // A browser's WebGL without a graphics card (chromium's own).
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)", true},
        {"ANGLE (Qualcomm, Adreno (TM) 650, OpenGL ES 3.2)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49)", false},
        {"virgl", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isSoftwareOpenGL(c.glRenderer), c.software) << c.glRenderer;
}
