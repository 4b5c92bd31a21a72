// Reads arbitrary bytes as a BMP file: a header that lies about its sizes,
// counts or offsets must fail cleanly, and whatever loads must answer every
// pixel, copy blocks and write itself again without reading out of bounds.
#include <cstdint>

#include "libraries/dib/DIB.h"
#include "platform/mfc/MemFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMemFile in(const_cast<BYTE*>(data), static_cast<UINT>(size));
    CDIB dib;
    if (!dib.Read(in))
        return 0;
    const int w = dib.GetWidth(), h = dib.GetHeight();
    COLORREF sum = 0;
    for (int y = -1; y <= h && y < 64; ++y)
        for (int x = -1; x <= w && x < 64; ++x)
            sum += dib.GetPixelColor(x, y) + dib.PixelIndex(x, y);
    CDIB copy = dib;
    dib.CopyBlock(&copy, 0, 0, w, h, 0, 0, 3);
    CDIBPal pal;
    if (pal.CreateFromDib(dib))
        copy.RemapToPalette(&pal);
    CMemFile out(1u << 16);
    copy.Write(out);
    return static_cast<int>(sum & 0);
}
