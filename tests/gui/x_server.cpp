/*
 * Drives the pointer and reads the screen through one Xlib display connection, opened on
 * construction and closed on destruction. MoveTo and Click send synthetic XTest events and flush
 * them at once. FrameOf measures a window's outer frame from its root position and its
 * _NET_FRAME_EXTENTS property, and PixelsOf copies the root window's pixels inside a Box, so a Box
 * from FrameOf or Screen can be captured.
 */
#include "x_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace zemorix::desktop {

// XOpenDisplay(nullptr) takes the display from the DISPLAY environment variable and may give null,
// which the destructor checks before closing.
XServer::XServer() : display_(XOpenDisplay(nullptr)) {}

XServer::~XServer() {
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
}

void XServer::MoveTo(int x, int y) {
    // Screen -1 moves within the pointer's current screen; the flush sends the buffered request
    // now.
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XFlush(display_);
}

void XServer::Click(int button) {
    // A press followed by a release makes one click.
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, CurrentTime);
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), False, CurrentTime);
    XFlush(display_);
}

XServer::Box XServer::FrameOf(unsigned long window) {
    int x = 0;
    int y = 0;
    Window child = 0;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, window, &attributes) == 0 ||
        XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y,
                              &child) == 0) {
        // A window that cannot be queried or translated gives a default Box.
        return {};
    }
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom extents = XInternAtom(display_, "_NET_FRAME_EXTENTS", False);
    // Format-32 properties come back as longs. For example, with the client at (100, 130),
    // 800x600, and extents 2, 2, 28, 2, the frame is at (98, 102) and is 804x630.
    const bool read = XGetWindowProperty(display_, window, extents, 0, 4, False, XA_CARDINAL, &type,
                                         &format, &count, &after, &data) == Success &&
                      count == 4 && data != nullptr;
    Box frame;
    if (read) {
        const auto* edges = reinterpret_cast<const long*>(data);  // left, right, top, bottom
        frame.left = x - static_cast<int>(edges[0]);
        frame.top = y - static_cast<int>(edges[2]);
        frame.width = attributes.width + static_cast<int>(edges[0] + edges[1]);
        frame.height = attributes.height + static_cast<int>(edges[2] + edges[3]);
        frame.valid = true;
    }
    if (data != nullptr) {
        XFree(data);
    }
    return frame;
}

XServer::Box XServer::Screen() const {
    const int screen = DefaultScreen(display_);
    return {0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen), true};
}

std::vector<unsigned long> XServer::PixelsOf(const Box& box) {
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), box.left, box.top,
                              static_cast<unsigned>(box.width), static_cast<unsigned>(box.height),
                              AllPlanes, ZPixmap);
    // A failed grab gives an empty vector, not a partial one.
    if (image == nullptr) {
        return {};
    }
    std::vector<unsigned long> pixels;
    pixels.reserve(static_cast<size_t>(box.width) * static_cast<size_t>(box.height));
    for (int y = 0; y < box.height; ++y) {
        for (int x = 0; x < box.width; ++x) {
            // Pixels are stored row by row, at y * width + x, keeping the low 24 bits.
            pixels.push_back(XGetPixel(image, x, y) & 0xffffffUL);
        }
    }
    XDestroyImage(image);
    return pixels;
}

}  // namespace zemorix::desktop
