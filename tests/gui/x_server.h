#pragma once

// A connection of the test's own to the X server, as another program has: the pointer moved
// and clicked through the server (XTest), and windows read back as the server has them. Kept
// apart from Qt, whose names the X headers would clash with.
#include <vector>

struct _XDisplay;

namespace zemorix::desktop {

class XServer {
  public:
    // A box on the screen, in the server's pixels.
    struct Box {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        bool valid = false;
        bool Contains(const Box& other) const {
            return other.left >= left && other.top >= top &&
                   other.left + other.width <= left + width &&
                   other.top + other.height <= top + height;
        }
    };

    XServer();  // $DISPLAY
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool Open() const { return display_ != nullptr; }
    // The pointer moves to (x, y), as the user's mouse does.
    void MoveTo(int x, int y);
    // Button 1 (left) or 3 (right) pressed and released where the pointer is.
    void Click(int button);
    // The window's frame as the server has it: the client window's place on the screen, grown
    // by the frame the window manager reports (_NET_FRAME_EXTENTS); not valid before the window
    // manager has framed it.
    Box FrameOf(unsigned long window);
    Box Screen() const;
    // The pixels the screen shows in `box` (0xRRGGBB, row by row), as any program reads them.
    std::vector<unsigned long> PixelsOf(const Box& box);

  private:
    _XDisplay* display_;
};

}  // namespace zemorix::desktop
