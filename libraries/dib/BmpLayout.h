#pragma once
// The byte layout of BMP files and packed device-independent bitmaps: the
// 14-byte file header, the 40-byte information header, the 12-byte core
// header of old files and the 4-byte colour-table entry. Files are
// little-endian; the readers take the fields from bytes, so the structs only
// fix the layout of the header that the bitmaps keep in memory.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/win32/Types.h"

using COLORREF = uint32_t;

// "BM" read as a little-endian word.
constexpr WORD kBmpFileType = 0x4D42;
constexpr size_t kBmpFileHeaderSize = 14;
constexpr size_t kBmpCoreHeaderSize = 12;
constexpr DWORD BI_RGB = 0;

struct BITMAPINFOHEADER
{
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(offsetof(BITMAPINFOHEADER, biWidth) == 4);
static_assert(offsetof(BITMAPINFOHEADER, biPlanes) == 12);
static_assert(offsetof(BITMAPINFOHEADER, biBitCount) == 14);
static_assert(offsetof(BITMAPINFOHEADER, biCompression) == 16);
static_assert(offsetof(BITMAPINFOHEADER, biClrUsed) == 32);

struct RGBQUAD
{
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};
static_assert(sizeof(RGBQUAD) == 4);

// A header followed by its colour table, as AttachBits receives it.
struct BITMAPINFO
{
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
static_assert(offsetof(BITMAPINFO, bmiColors) == 40);

// The 14-byte file header; packed in the file (the offset field is not
// aligned), so it is read field by field.
struct sBmpFileHeader
{
    WORD bfType = 0;
    DWORD bfSize = 0;
    WORD bfReserved1 = 0;
    WORD bfReserved2 = 0;
    DWORD bfOffBits = 0;
};

namespace Rux::bmp
{
inline uint16_t Le16(const BYTE* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t Le32(const BYTE* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
inline void Put16(BYTE* p, uint16_t v)
{
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}
inline void Put32(BYTE* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(v >> (8 * i));
}

inline sBmpFileHeader ParseFileHeader(const BYTE* p)
{
    sBmpFileHeader h;
    h.bfType = Le16(p);
    h.bfSize = Le32(p + 2);
    h.bfReserved1 = Le16(p + 6);
    h.bfReserved2 = Le16(p + 8);
    h.bfOffBits = Le32(p + 10);
    return h;
}

inline void FormatFileHeader(BYTE* p, DWORD fileSize, DWORD offBits)
{
    Put16(p, kBmpFileType);
    Put32(p + 2, fileSize);
    Put16(p + 6, 0);
    Put16(p + 8, 0);
    Put32(p + 10, offBits);
}

inline BITMAPINFOHEADER ParseInfoHeader(const BYTE* p)
{
    BITMAPINFOHEADER h;
    h.biSize = Le32(p);
    h.biWidth = static_cast<LONG>(Le32(p + 4));
    h.biHeight = static_cast<LONG>(Le32(p + 8));
    h.biPlanes = Le16(p + 12);
    h.biBitCount = Le16(p + 14);
    h.biCompression = Le32(p + 16);
    h.biSizeImage = Le32(p + 20);
    h.biXPelsPerMeter = static_cast<LONG>(Le32(p + 24));
    h.biYPelsPerMeter = static_cast<LONG>(Le32(p + 28));
    h.biClrUsed = Le32(p + 32);
    h.biClrImportant = Le32(p + 36);
    return h;
}

inline void FormatInfoHeader(BYTE* p, const BITMAPINFOHEADER& h)
{
    Put32(p, h.biSize);
    Put32(p + 4, static_cast<uint32_t>(h.biWidth));
    Put32(p + 8, static_cast<uint32_t>(h.biHeight));
    Put16(p + 12, h.biPlanes);
    Put16(p + 14, h.biBitCount);
    Put32(p + 16, h.biCompression);
    Put32(p + 20, h.biSizeImage);
    Put32(p + 24, static_cast<uint32_t>(h.biXPelsPerMeter));
    Put32(p + 28, static_cast<uint32_t>(h.biYPelsPerMeter));
    Put32(p + 32, h.biClrUsed);
    Put32(p + 36, h.biClrImportant);
}

// Bytes per row of a bitmap: rows are padded to 4 bytes.
inline uint64_t Stride(uint64_t bits, uint64_t width)
{
    return ((bits * width + 31) / 32) * 4;
}
} // namespace Rux::bmp
