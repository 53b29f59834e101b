#include "desktop/composition.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace zemorix::desktop {
namespace {

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

// The renderer's name as the driver gives it; empty when no OpenGL context can be made.
std::string OpenGlRenderer() {
    QOpenGLContext context;
    if (!context.create()) {
        return {};
    }
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface)) {
        return {};
    }
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    std::string renderer = name != nullptr ? name : "";
    context.doneCurrent();
    return renderer;
}

}  // namespace

bool IsSoftwareRenderer(std::string_view renderer) {
    // Mesa's rasterizers (llvmpipe, softpipe, the old swrast) and Windows' GDI one.
    static constexpr std::array<std::string_view, 6> kSoftware = {
        "llvmpipe", "softpipe", "software rasterizer", "swrast", "lavapipe", "gdi generic"};
    const std::string lowered = Lowered(renderer);
    return std::any_of(kSoftware.begin(), kSoftware.end(), [&lowered](std::string_view name) {
        return lowered.find(name) != std::string::npos;
    });
}

Composition CompositionFor(std::string_view setting, std::string_view renderer) {
    const std::string chosen = Lowered(setting);
    if (chosen == "opengl") {
        return Composition::OpenGl;
    }
    if (chosen == "software") {
        return Composition::Software;
    }
    return IsSoftwareRenderer(renderer) ? Composition::Software : Composition::OpenGl;
}

void ChooseComposition() {
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") ||
        qEnvironmentVariableIsSet("QSG_RHI_BACKEND")) {
        return;
    }
    const std::string setting = qEnvironmentVariable(kCompositionVariable).toStdString();
    // The driver is asked only when the setting leaves the choice to the machine.
    const std::string chosen = Lowered(setting);
    const bool machineDecides = chosen != "opengl" && chosen != "software";
    const std::string renderer = machineDecides ? OpenGlRenderer() : std::string();
    if (CompositionFor(setting, renderer) == Composition::Software) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
}

bool ComposedInSoftware() {
    // graphicsApi() tells the API of the hardware path even after the software backend was set.
    return QQuickWindow::sceneGraphBackend() == QStringLiteral("software");
}

}  // namespace zemorix::desktop
