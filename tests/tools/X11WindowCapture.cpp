/*
 * Copies a window's pixels from the X server into opaque 0xAARRGGBB words. Each pixel is converted
 * through the image's own red, green and blue masks, so any depth or channel layout comes out as 8
 * bits per channel.
 */
#include "X11WindowCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
    int ignoreXErrors (Display*, XErrorEvent*) { return 0; }

    // Counts trailing zero bits: for 0x00ff00 it returns 8, and for a zero mask it returns 0.
    unsigned int lowestSetBit (unsigned long mask)
    {
        unsigned int shift = 0;

        while (mask != 0 && (mask & 1u) == 0)
        {
            mask >>= 1;
            ++shift;
        }

        return shift;
    }

    std::uint32_t channel (unsigned long pixel, unsigned long mask)
    {
        const auto shift = lowestSetBit (mask);
        const auto maximum = mask >> shift;
        const auto value = (pixel & mask) >> shift;
        // Scales the field to 0..255. An 8-bit field passes through unchanged, while a 5-bit field
        // (mask 0xf800) maps 31 to 255 and 16 to 131; an empty mask gives 0.
        return maximum == 0 ? 0u : (std::uint32_t) ((value * 255u) / maximum);
    }
} // namespace

void ignoreX11Errors()
{
    XSetErrorHandler (ignoreXErrors);
}

bool captureX11Window (unsigned long window, int width, int height, std::vector<std::uint32_t>& pixels)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    XSync (display, False);
    // Returns null when the area cannot be read, and pixels is then left untouched.
    auto* image = XGetImage (display, (Window) window, 0, 0, (unsigned int) width, (unsigned int) height, AllPlanes, ZPixmap);
    const auto ok = image != nullptr;

    if (ok)
    {
        pixels.resize ((size_t) width * (size_t) height);

        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                const auto p = XGetPixel (image, x, y);
                pixels[(size_t) y * (size_t) width + (size_t) x] = 0xff000000u
                                                                   | (channel (p, image->red_mask) << 16)
                                                                   | (channel (p, image->green_mask) << 8)
                                                                   | channel (p, image->blue_mask);
            }
        }

        XDestroyImage (image);
    }

    XCloseDisplay (display);
    return ok;
}
