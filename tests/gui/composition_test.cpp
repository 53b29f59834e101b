/*
 * Checks which composition CompositionFor picks. A known setting wins whatever the renderer, and
 * "opengl" and "OpenGL" give the same result. An empty or unknown setting such as "vulkan" leaves
 * the choice to the renderer: software rasterizers give Software, hardware ones OpenGl, and an
 * empty renderer gives OpenGl.
 */
#include "desktop/composition.h"

#include <gtest/gtest.h>

namespace zemorix::desktop {
namespace {

TEST(CompositionTest, SoftwareOnlyWhereOpenGlRunsOnTheProcessor) {
    struct Case {
        const char* setting;
        const char* renderer;
        Composition expected;
    };
    // Rows with an empty setting test the renderer check alone.
    const Case cases[] = {
        {"", "llvmpipe (LLVM 15.0.6, 256 bits)", Composition::Software},
        {"", "softpipe", Composition::Software},
        {"", "Mesa X11 Software Rasterizer", Composition::Software},
        {"", "GDI Generic", Composition::Software},
        {"", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", Composition::OpenGl},
        {"", "NVIDIA GeForce GTX 1060/PCIe/SSE2", Composition::OpenGl},
        {"", "AMD Radeon RX 580 (polaris10, LLVM 15.0.6, DRM 3.49)", Composition::OpenGl},
        // No OpenGL at all: Qt's own choice stands.
        {"", "", Composition::OpenGl},
        {"opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", Composition::OpenGl},
        {"OpenGL", "llvmpipe", Composition::OpenGl},
        {"software", "NVIDIA GeForce GTX 1060/PCIe/SSE2", Composition::Software},
        {"software", "", Composition::Software},
        // A setting the program does not know leaves the choice to the machine.
        {"vulkan", "llvmpipe", Composition::Software},
        {"vulkan", "Mesa Intel(R) UHD Graphics 620", Composition::OpenGl},
    };
    // The streamed setting and renderer name the failing row.
    for (const Case& c : cases) {
        EXPECT_EQ(CompositionFor(c.setting, c.renderer), c.expected)
            << "setting \"" << c.setting << "\", renderer \"" << c.renderer << "\"";
    }
}

}  // namespace
}  // namespace zemorix::desktop
