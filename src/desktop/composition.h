#pragma once

#include <string_view>

namespace zemorix::desktop {

// Set to "opengl" to keep the OpenGL composition on any machine, or to "software" to compose
// in software on any machine; unset, the machine decides (ChooseComposition).
inline constexpr const char* kCompositionVariable = "ZEMORIX_COMPOSITION";

// How a window holding a web view is put together on the screen.
enum class Composition {
    OpenGl,    // Qt's default: the window is composed with OpenGL
    Software,  // the web view draws in software and the window stays a plain raster window
};

// Whether an OpenGL renderer (GL_RENDERER) is a rasterizer running on the processor.
bool IsSoftwareRenderer(std::string_view renderer);

// The composition for a machine: `setting` is kCompositionVariable's value (empty when unset),
// `renderer` the OpenGL renderer's name (empty when no OpenGL context could be made).
Composition CompositionFor(std::string_view setting, std::string_view renderer);

// Decides once the application exists, before any window: where OpenGL only runs in software
// (a virtual X server, a remote session, a machine without a graphics driver), composing the
// window with it costs a frame's time on the processor for every repaint, and drawing the web
// view in software is several times cheaper and shows the same page. A Qt Quick backend the
// user chose (QT_QUICK_BACKEND, QSG_RHI_BACKEND) is left as it is.
void ChooseComposition();

// Whether windows with a web view are composed in software (as ChooseComposition decided).
// Only such a window may show before its web view has started: an OpenGL-composed window is
// made again, with a flicker, when the engine's view joins it after it was shown.
bool ComposedInSoftware();

}  // namespace zemorix::desktop
