/*
 * Opens its own X connection on each call, copies the requested rectangle of the root window with
 * XGetImage and turns each pixel into three bytes through per-channel masks. The display is
 * closed, and the image freed, on every return path.
 */
#include "screen_grab.h"

#include <iostream>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The lowest set bit of a colour mask and the mask's top value, to read
// one channel out of a pixel.
struct Channel {
    int shift = 0;
    unsigned long top = 0;

    // Shifts the mask down past its zero low bits: a 16-bit red mask 0xF800 gives shift 11 and top
    // 31.
    explicit Channel(unsigned long mask)
    {
        while (mask != 0 && (mask & 1UL) == 0) {
            mask >>= 1;
            ++shift;
        }
        top = mask;
    }

    unsigned char read(unsigned long pixel) const
    {
        // Scales the channel to 0..255: with top 31, a value of 16 gives 16*255/31 = 131. Only
        // called after the masks were checked nonzero, so top is never 0.
        return static_cast<unsigned char>(((pixel >> shift) & top) * 255UL / top);
    }
};

} // namespace

bool grabScreen(int x, int y, int width, int height, std::vector<unsigned char>& rgb)
{
    rgb.clear();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::cerr << "grabScreen: cannot open the display" << std::endl;
        return false;
    }
    const int screen = DefaultScreen(display);
    // XGetImage needs the rectangle wholly inside the root window, so it is checked first.
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > DisplayWidth(display, screen) ||
        y + height > DisplayHeight(display, screen)) {
        std::cerr << "grabScreen: the rectangle is not on the screen" << std::endl;
        XCloseDisplay(display);
        return false;
    }
    XImage* image = XGetImage(display, RootWindow(display, screen), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    bool ok = image != nullptr && image->red_mask != 0 && image->green_mask != 0 && image->blue_mask != 0;
    if (ok) {
        const Channel red(image->red_mask);
        const Channel green(image->green_mask);
        const Channel blue(image->blue_mask);
        rgb.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                const unsigned long pixel = XGetPixel(image, column, row);
                rgb.push_back(red.read(pixel));
                rgb.push_back(green.read(pixel));
                rgb.push_back(blue.read(pixel));
            }
        }
    } else {
        std::cerr << "grabScreen: cannot read the screen's pixels" << std::endl;
    }
    // Freed even when a mask was zero and no pixel was read.
    if (image != nullptr)
        XDestroyImage(image);
    XCloseDisplay(display);
    return ok;
}
