// Reads arbitrary bytes as a BMP file into the image buffer: whatever
// loads must convert, sample, resample and write again without reading
// outside its blocks.
#include <cstdint>
#include <cstdio>

#include "libraries/dib/DibImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!f)
        return 0;
    CDibImage img;
    const bool loaded = img.LoadBmp(f);
    fclose(f);
    if (!loaded || !img.ConvertToTrueColor(size % 2 == 0))
        return 0;
    CDibImage small;
    if (small.Create(3, 2, img.BitsPerPixel()))
        for (int mode = 0; mode < 3; ++mode)
        {
            small.SetSampling(mode);
            small.Resample(img);
        }
    img.ShiftHorizontal(1, true);
    std::vector<BYTE> out(static_cast<size_t>(img.ImageSize()) + 40);
    img.ToMemory(out.data(), out.size());
    return 0;
}
