#pragma once
// The surface a line-database project is plotted on: a paint rectangle in
// pixels and a pen that moves and draws lines. The project turns the engine's
// pen indexes into colours of its colour table; points are drawn as short
// lines. A device for the screen or an image draws with the painter of its
// window system; tests record the calls.
#include <cstdint>

namespace Rux::tm
{

struct TMRect
{
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class ITMPlotDevice
{
public:
    virtual ~ITMPlotDevice() = default;
    // The rectangle to paint when the caller names none.
    virtual TMRect PaintRect() const = 0;
    // A solid pen of width 0 in a colour 0x00BBGGRR.
    virtual void SetPen(uint32_t colour) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
};

} // namespace Rux::tm
