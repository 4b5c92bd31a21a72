#pragma once
// The image buffer's bridge to the screen and the painter: captures a
// rectangle of what a device shows (an image standing for a device context,
// or the desktop), converts Qt images to and from 24-bit images, stretches
// an image onto a painter and stamps a caption into its bottom-left corner.
// The desktop printout captures the screen with it.
//
// The desktop is the whole screen under X11. Elsewhere (the offscreen
// platform, Wayland) only the program's own windows can be grabbed: the
// capture composes those over white.
#include <QImage>

#include "libraries/dib/DibImage.h"
#include "platform/win32/WindowPlacement.h"

class QPainter;
class CPalette;

class CDibCapture : public virtual CDibImage
{
public:
    // The rectangle (left, top, right, bottom) of the device, at 24 bits;
    // parts outside the device are black.
    bool Capture(const QImage& device, const RECT& rect);
    // The rectangle of the desktop.
    bool CaptureDesktop(const RECT& rect);
    // A 24-bit image of the bitmap; false and an empty image for a null one.
    // Palettes only matter on 8-bit displays, which are not driven here.
    bool FromBitmap(const QImage& bitmap, const CPalette* palette = nullptr);
    // The image as a bitmap for the screen; a null image when empty.
    QImage CreateBitmap() const;
    void StretchDraw(QPainter& painter, int x, int y, int width, int height) const;
    void StretchDraw(QPainter& painter, int x, int y, int width, int height, const RECT& source) const;
    // " text " in black on white, 7-point Liberation Sans, its box on the
    // image's bottom edge at the left; the image is 24-bit afterwards.
    void StampCaption(const char* text);
};
