#pragma once
// An in-memory device-independent bitmap in the BMP layout: the 40-byte
// header with its colour table, then pixel rows padded to 4 bytes, bottom
// row first. It converts depths, blends, mixes, keys and shades images
// against each other, resamples them through one of three samplers, copies
// blocks, and reads and writes BMP files and packed memory blocks. Images
// whose pixel block would pass 1.5 GiB (what a GeoTiff export can take) are
// refused. Pixel bytes are blue, green, red (and alpha for 32 bits); pixel
// coordinates count y from the top.
//
// CDibCapture (libraries/dib/qt) adds the bridge to the screen and
// the painter.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "libraries/dib/BmpLayout.h"

class CDibImage
{
public:
    CDibImage() = default;
    CDibImage(const CDibImage& other);
    CDibImage& operator=(const CDibImage& other);
    ~CDibImage() { Clear(); }

    bool Create(int64_t width, int64_t height, int bits);
    void Clear();
    bool LoadBmp(const char* path);
    bool LoadBmp(FILE* stream);
    bool SaveBmp(const char* path) const;
    bool SaveBmp(FILE* stream) const;
    bool FromMemory(const void* block, size_t length);
    bool ToMemory(void* block, size_t capacity) const;
    bool SetColorTable(const RGBQUAD* entries, int count);
    bool SetColorTable(const CDibImage& other);
    void FillPixels(BYTE value = 0);
    void SetSampling(int mode);
    int BitsPerPixel() const;
    static int ColorCountForDepth(int bits);

    bool ConvertToTrueColor(bool alpha);
    bool AlphaBlend(const CDibImage& fg, const CDibImage& bg);
    bool Mix(const CDibImage& a, const CDibImage& b, int weight);
    bool ColorKeyMerge(const CDibImage& src, const CDibImage& replacement, BYTE red, BYTE green, BYTE blue);
    bool Shade(const CDibImage& relief, const CDibImage& colour, double percent);
    bool CopyAlpha(const CDibImage& src);
    bool MakeColorTransparent(BYTE red, BYTE green, BYTE blue);
    bool ScaleAlpha(int factor);
    bool Resample(CDibImage& src);
    bool ResampleRegion(const CDibImage& src, int64_t x0, int64_t y0, int64_t x1, int64_t y1);
    bool Blit(int64_t dx, int64_t dy, const CDibImage& src, int64_t sx, int64_t sy, int64_t w, int64_t h);
    bool BlitRaw(int64_t dx, int64_t dy, const BYTE* block, int64_t bw, int64_t bh, int bits, int64_t sx, int64_t sy,
                 int64_t w, int64_t h);
    bool FlipVertical();
    bool ShiftHorizontal(int64_t n, bool clear);

    // The current sampler at (x, y), y from the top: one pixel into out.
    void Sample(double x, double y, BYTE* out) const { (this->*m_sampler)(x, y, out); }
    void SampleNearest(double x, double y, BYTE* out) const;
    void SampleBilinear(double x, double y, BYTE* out) const;
    void SampleBicubic(double x, double y, BYTE* out) const;

    int64_t Width() const { return m_width; }
    int64_t Height() const { return m_height; }
    int64_t Stride() const { return m_stride; }
    int BytesPerPixel() const { return m_bytesPerPixel; }
    int64_t ImageSize() const { return m_imageSize; }
    int ColorCount() const { return m_colorCount; }
    int SamplingMode() const { return m_samplingMode; }
    size_t InfoSize() const { return m_info.size(); }
    const BITMAPINFOHEADER* Header() const;
    const RGBQUAD* ColorTable() const;
    BYTE* Pixels() { return m_pixels.empty() ? nullptr : m_pixels.data(); }
    const BYTE* Pixels() const { return m_pixels.empty() ? nullptr : m_pixels.data(); }
    // The first byte of pixel (x, y), y from the top; none outside.
    BYTE* PixelAt(int64_t x, int64_t y);
    const BYTE* PixelAt(int64_t x, int64_t y) const;

private:
    using Sampler = void (CDibImage::*)(double, double, BYTE*) const;
    void UpdateSizes();
    void SetHeader(const BITMAPINFOHEADER& h);
    bool SameSize(const CDibImage& other) const { return m_width == other.m_width && m_height == other.m_height; }
    bool ReadBmp(const std::vector<BYTE>& file);
    std::vector<BYTE> BmpBytes() const;
    const BYTE* Row(int64_t y) const { return m_pixels.data() + (m_height - y - 1) * m_stride; }

    Sampler m_sampler = &CDibImage::SampleNearest;
    std::vector<BYTE> m_info;
    std::vector<BYTE> m_pixels;
    int64_t m_width = 0;
    int64_t m_height = 0;
    int64_t m_stride = 0;
    int m_bytesPerPixel = 0;
    int64_t m_imageSize = 0;
    int m_colorCount = 0;
    int m_samplingMode = 0;
};
