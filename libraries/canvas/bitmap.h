#pragma once
// A pixel buffer we own: rows top to bottom without gaps, so the stride is the width times the
// pixel size. A bitmap of no height has no width either, and no data pointer.
#include <vector>

#include "libraries/canvas/canvas.h"

namespace Rux::canvas
{

template <class P> class bitmap : public bitmap_i<P>
{
public:
    bitmap(unsigned w, unsigned h) : pixels(std::size_t(w) * h), m_width(h == 0 ? 0 : w) {}

    unsigned width() const override { return m_width; }
    unsigned height() const override { return m_width == 0 ? 0 : unsigned(pixels.size() / m_width); }
    const P* data() const override { return width() * height() == 0 ? nullptr : pixels.data(); }
    P* data() override { return width() * height() == 0 ? nullptr : pixels.data(); }

    std::vector<P> pixels;

private:
    unsigned m_width;
};

} // namespace Rux::canvas
