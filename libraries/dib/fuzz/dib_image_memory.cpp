// Reads arbitrary bytes as a packed header + colour table + pixels block:
// a header that lies about its counts or sizes must be refused, and what
// loads must convert and flip within its blocks.
#include <cstdint>

#include "libraries/dib/DibImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CDibImage img;
    if (!img.FromMemory(data, size))
        return 0;
    img.FlipVertical();
    img.ConvertToTrueColor(true);
    img.MakeColorTransparent(1, 2, 3);
    BYTE pixel[4];
    img.SetSampling(2);
    img.Sample(0.5, 0.5, pixel);
    return 0;
}
