/*
 * Builds, checks, converts and combines bitmaps held as two byte blocks: header with colour table
 * in m_info, pixel rows in m_pixels. Width, height, stride and image size are derived from the
 * header by UpdateSizes, so it has to run after a header is stored and before rows are addressed.
 * Creating, loading and converting end in SetSampling, because the usable sampler depends on the
 * depth. The operations that combine or resample images write into pixels that already exist: the
 * target is created first at the wanted size and depth, and a mismatch returns false with the
 * target untouched.
 */
#include "libraries/dib/DibImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/win32/AtomicFile.h"
#include "platform/win32/FileOpen.h"

namespace
{
// What a GeoTiff export can take; larger images are refused.
constexpr uint64_t kMaxImageBytes = uint64_t{3} << 29;

// The lower bound wins if the range is empty: Clamp(5, 0, -1) gives 0, a case std::clamp leaves
// undefined.
int64_t Clamp(int64_t v, int64_t lo, int64_t hi)
{
    return std::max(lo, std::min(v, hi));
}

// Truncates toward zero into an int; values no image formula reaches (and
// non-finite ones from a degenerate shade) give 0.
int TruncInt(double v)
{
    // Casting a double that does not fit an int is undefined behaviour, so the range is tested
    // before the cast.
    return std::isfinite(v) && std::fabs(v) < 2147483647.0 ? static_cast<int>(v) : 0;
}

// Weight of a cubic B-spline at distance t: 2/3 at 0, 1/6 at 1 and 0 from 2 on. Four neighbours
// one pixel apart have weights that sum to 1, so flat areas keep their value. At a whole
// coordinate the neighbours still count 1/6 on each side, so this smooths a little even without
// scaling.
double CubicWeight(double t)
{
    t = std::fabs(t);
    if (t <= 1.0)
        return 0.5 * t * t * t - t * t + 2.0 / 3.0;
    const double u = 2.0 - t;
    return t < 2.0 ? u * u * u / 6.0 : 0.0;
}
} // namespace

CDibImage::CDibImage(const CDibImage& other)
{
    *this = other;
}

CDibImage& CDibImage::operator=(const CDibImage& other)
{
    if (this == &other)
        return *this;
    m_info = other.m_info;
    m_pixels = other.m_pixels;
    m_colorCount = other.m_colorCount;
    m_samplingMode = other.m_samplingMode;
    // A pointer to member function is not tied to an object, so the copied sampler works on this
    // image's pixels.
    m_sampler = other.m_sampler;
    // Sizes are derived again from the copied header, so m_info must be assigned before this.
    UpdateSizes();
    return *this;
}

const BITMAPINFOHEADER* CDibImage::Header() const
{
    // The pointer leads into m_info and becomes invalid when that vector is replaced, as the
    // loaders, Clear and SetColorTable do.
    return m_info.size() >= 40 ? reinterpret_cast<const BITMAPINFOHEADER*>(m_info.data()) : nullptr;
}

const RGBQUAD* CDibImage::ColorTable() const
{
    // The table starts right after the 40-byte header. Whether there is one is decided by
    // m_colorCount, not by the size of m_info, which can hold further bytes.
    return m_colorCount > 0 ? reinterpret_cast<const RGBQUAD*>(m_info.data() + 40) : nullptr;
}

// Empties the image but keeps the sampling mode, which Create and the loaders then apply again to
// the new depth.
void CDibImage::Clear()
{
    m_info.clear();
    m_info.shrink_to_fit();
    m_pixels.clear();
    m_pixels.shrink_to_fit();
    m_width = m_height = m_stride = m_imageSize = 0;
    m_bytesPerPixel = 0;
    m_colorCount = 0;
}

void CDibImage::UpdateSizes()
{
    const BITMAPINFOHEADER* h = Header();
    if (!h)
    {
        m_width = m_height = m_stride = m_imageSize = 0;
        m_bytesPerPixel = 0;
        return;
    }
    m_width = h->biWidth;
    m_height = h->biHeight;
    // The size is held at 0 or more before the cast, since a negative width would turn into a huge
    // unsigned number.
    m_stride =
        static_cast<int64_t>(Rux::bmp::Stride(h->biBitCount, static_cast<uint64_t>(std::max<int64_t>(0, m_width))));
    // Becomes 0 for 1 and 4 bits, where a pixel has no byte of its own. PixelAt, SampleNearest and
    // CopyAlpha take that 0 as a reason to do nothing.
    m_bytesPerPixel = h->biBitCount / 8;
    m_imageSize = m_stride * std::max<int64_t>(0, m_height);
}

void CDibImage::SetHeader(const BITMAPINFOHEADER& h)
{
    // Needs m_info to hold at least 40 bytes already. A colour table behind the header is left as
    // it is.
    std::memcpy(m_info.data(), &h, sizeof h);
}

int CDibImage::BitsPerPixel() const
{
    return Header() ? Header()->biBitCount : 0;
}

int CDibImage::ColorCountForDepth(int bits)
{
    switch (bits)
    {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

bool CDibImage::Create(int64_t width, int64_t height, int bits)
{
    // Clearing comes first, so a refused size or depth leaves an empty image rather than the
    // former one.
    Clear();
    if (bits == 1 || bits == 4 || bits == 16 || bits <= 0 || bits > 32 || width <= 0 || height <= 0 ||
        width > INT32_MAX || height > INT32_MAX)
        return false;
    const int colours = bits == 8 ? 256 : 0;
    // Both sides are limited to INT32_MAX above, so even at 32 bits the product stays below 2^64
    // and the size test cannot be fooled by wrapping.
    const uint64_t size =
        Rux::bmp::Stride(static_cast<uint64_t>(bits), static_cast<uint64_t>(width)) * static_cast<uint64_t>(height);
    if (size > kMaxImageBytes)
    {
        std::printf("[WARNING] Cannot export to GeoTiff, expected file size %.1lf GB\n",
                    static_cast<double>(size) / static_cast<double>(uint64_t{1} << 30));
        std::fflush(stdout);
        return false;
    }
    try
    {
        // The order matters: m_info needs its size before SetHeader copies into it, UpdateSizes
        // reads that header, and the pixel block takes its length from m_imageSize.
        m_info.assign(40 + 4 * static_cast<size_t>(colours), 0);
        SetHeader(BITMAPINFOHEADER{40, static_cast<LONG>(width), static_cast<LONG>(height), 1, static_cast<WORD>(bits),
                                   BI_RGB, 0, 0, 0, static_cast<DWORD>(colours), 0});
        m_colorCount = colours;
        UpdateSizes();
        // Every depth starts cleared, not only 32 bits: no pixel is ever
        // read before it was written.
        m_pixels.assign(static_cast<size_t>(m_imageSize), 0);
    }
    catch (const std::bad_alloc&)
    {
        // The header may already be in place when the pixel block fails to allocate. Clearing
        // avoids an image that reports a size but has no pixels.
        Clear();
        return false;
    }
    SetSampling(m_samplingMode);
    return true;
}

// --- files ------------------------------------------------------------------

bool CDibImage::ReadBmp(const std::vector<BYTE>& file)
{
    Clear();
    // The file header (14 bytes) and info header (40 bytes) must both be present before either is
    // parsed.
    if (file.size() < kBmpFileHeaderSize + 40)
        return false;
    const sBmpFileHeader fh = Rux::bmp::ParseFileHeader(file.data());
    // Bounding the pixel offset on both sides keeps the two subtractions below, for infoSize and
    // for the bytes left in the file, from wrapping around.
    if (fh.bfType != kBmpFileType || fh.bfOffBits < kBmpFileHeaderSize + 40 || fh.bfOffBits > file.size())
        return false;
    const BITMAPINFOHEADER h = Rux::bmp::ParseInfoHeader(file.data() + kBmpFileHeaderSize);
    const size_t infoSize = fh.bfOffBits - kBmpFileHeaderSize;
    const WORD bits = h.biBitCount;
    // INT32_MIN is refused because its positive counterpart, 2^31, does not fit the LONG that
    // holds the height.
    if (h.biSize != 40 || h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return false;
    // The colour count is the header's, or the depth's when it gives none;
    // the table must lie inside the info block.
    const uint64_t colours = h.biClrUsed != 0 ? h.biClrUsed : static_cast<uint64_t>(ColorCountForDepth(bits));
    if (colours > 256 || 40 + 4 * colours > infoSize)
        return false;
    // A negative height marks a file stored top row first; its magnitude is the row count.
    // Widening to 64 bits precedes the negation.
    const uint64_t height = h.biHeight < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(h.biHeight)) : h.biHeight;
    const uint64_t size = Rux::bmp::Stride(bits, static_cast<uint64_t>(h.biWidth)) * height;
    if (size > kMaxImageBytes || size > file.size() - fh.bfOffBits)
        return false;
    // Takes everything between the file header and the pixels, so m_info can be longer than header
    // plus table when the file leaves a gap there.
    m_info.assign(file.begin() + kBmpFileHeaderSize, file.begin() + fh.bfOffBits);
    // The held header is normalised: positive height, and the colour count written out. An 8-bit
    // file that gives 0 is held with 256, which lets FromMemory, which sizes the table from
    // biClrUsed, find the pixels in a block written by ToMemory.
    BITMAPINFOHEADER held = h;
    held.biHeight = static_cast<LONG>(height);
    held.biClrUsed = static_cast<DWORD>(colours);
    SetHeader(held);
    m_colorCount = static_cast<int>(colours);
    UpdateSizes();
    m_pixels.assign(file.begin() + fh.bfOffBits, file.begin() + fh.bfOffBits + static_cast<int64_t>(size));
    // Runs after UpdateSizes and the pixel copy, because the flip works with m_height, m_stride
    // and the stored rows.
    if (h.biHeight < 0)
        FlipVertical(); // held bottom row first
    SetSampling(m_samplingMode);
    return true;
}

bool CDibImage::LoadBmp(FILE* stream)
{
    Clear();
    if (!stream)
        return false;
    // Read whole (bounded by the largest image plus its headers), then
    // checked against what is really there.
    std::vector<BYTE> file;
    BYTE chunk[65536];
    // A count of 0 ends the loop at the end of the file and on a read error alike; a file cut
    // short is then caught by the size checks in ReadBmp. The stream stays open for its owner to
    // close.
    while (size_t n = std::fread(chunk, 1, sizeof chunk, stream))
    {
        if (file.size() + n > kMaxImageBytes + 2048)
            return false;
        file.insert(file.end(), chunk, chunk + n);
    }
    return ReadBmp(file);
}

bool CDibImage::LoadBmp(const char* path)
{
    FILE* f = Rux::OpenStdioFile(path, "rb");
    if (!f)
    {
        Clear();
        return false;
    }
    const bool ok = LoadBmp(f);
    std::fclose(f);
    return ok;
}

// Lays out file header, info header, colour table and pixels in one buffer. A 5 x 2 image at 8
// bits with 256 colours has 8-byte rows: the pixels start at 54 + 1024 = 1078 and the total is
// 1094 bytes.
std::vector<BYTE> CDibImage::BmpBytes() const
{
    const size_t table = 4 * static_cast<size_t>(m_colorCount);
    std::vector<BYTE> out(54 + table + static_cast<size_t>(m_imageSize));
    Rux::bmp::FormatFileHeader(out.data(), static_cast<DWORD>(out.size()), static_cast<DWORD>(54 + table));
    // The lower of the two lengths drops gap bytes kept from a loaded file, so the pixels follow
    // the table directly, as the offset in the file header says.
    std::memcpy(out.data() + 14, m_info.data(), std::min(m_info.size(), 40 + table));
    std::copy(m_pixels.begin(), m_pixels.begin() + m_imageSize, out.begin() + 54 + static_cast<int64_t>(table));
    return out;
}

bool CDibImage::SaveBmp(FILE* stream) const
{
    if (!stream || !Header())
        return false;
    const std::vector<BYTE> bytes = BmpBytes();
    return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
}

bool CDibImage::SaveBmp(const char* path) const
{
    if (!Header())
        return false;
    const std::vector<BYTE> bytes = BmpBytes();
    return Rux::WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Reads a packed block: header, biClrUsed table entries, then pixels, with no file header. A block
// refused by the first two checks leaves the current image alone; one refused later leaves it
// empty. Unlike in a file, a negative height is not accepted.
bool CDibImage::FromMemory(const void* block, size_t length)
{
    if (!block || length < 40)
        return false;
    const auto* p = static_cast<const BYTE*>(block);
    const BITMAPINFOHEADER h = Rux::bmp::ParseInfoHeader(p);
    const WORD bits = h.biBitCount;
    if (h.biSize != 40 || h.biClrUsed > 256 || length < 40 + 4 * static_cast<size_t>(h.biClrUsed))
        return false;
    const size_t n = 40 + 4 * static_cast<size_t>(h.biClrUsed);
    Clear();
    if (h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight <= 0 ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return false;
    // The length was checked to be at least n above, so length - n cannot wrap.
    const uint64_t size = Rux::bmp::Stride(bits, static_cast<uint64_t>(h.biWidth)) * static_cast<uint64_t>(h.biHeight);
    // The block must hold every pixel.
    if (size > kMaxImageBytes || size > length - n)
        return false;
    m_info.assign(p, p + n);
    m_colorCount = static_cast<int>(h.biClrUsed);
    UpdateSizes();
    m_pixels.assign(p + n, p + n + size);
    SetSampling(m_samplingMode);
    return true;
}

bool CDibImage::ToMemory(void* block, size_t capacity) const
{
    // Counts only header and table, even if m_info is longer, so the pixels directly follow the
    // last colour.
    const size_t n = 40 + 4 * static_cast<size_t>(m_colorCount);
    if (!Header() || !block || capacity < n + static_cast<size_t>(m_imageSize))
        return false;
    std::memcpy(block, m_info.data(), n);
    std::memcpy(static_cast<BYTE*>(block) + n, m_pixels.data(), static_cast<size_t>(m_imageSize));
    return true;
}

bool CDibImage::SetColorTable(const RGBQUAD* entries, int count)
{
    const int depth = BitsPerPixel();
    if (!Header() || depth > 8 || count < 0 || count > ColorCountForDepth(depth) || (count > 0 && !entries))
        return false;
    // The new block is complete before m_info is replaced, so entries may point into this image's
    // own table.
    std::vector<BYTE> info(40 + 4 * static_cast<size_t>(count));
    std::memcpy(info.data(), m_info.data(), 40);
    if (count > 0)
        std::memcpy(info.data() + 40, entries, 4 * static_cast<size_t>(count));
    m_info = std::move(info);
    m_colorCount = count;
    return true;
}

bool CDibImage::SetColorTable(const CDibImage& other)
{
    // An image's own table is already in place, so this succeeds at any depth, even one that has
    // no table.
    if (&other == this)
        return true;
    return SetColorTable(other.ColorTable(), other.m_colorCount);
}

void CDibImage::FillPixels(BYTE value)
{
    // Covers the row padding too and, at 32 bits, the alpha bytes.
    std::fill(m_pixels.begin(), m_pixels.end(), value);
}

// --- samplers ---------------------------------------------------------------

void CDibImage::SetSampling(int mode)
{
    if (mode < 0 || mode > 2)
    {
        m_samplingMode = mode; // kept; the sampler stays as it was
        return;
    }
    m_samplingMode = mode;
    // The blending samplers write nothing below 3 bytes per pixel, so shallower images use the
    // nearest pixel. The wanted mode stays in m_samplingMode and takes effect once
    // ConvertToTrueColor calls this again.
    if (!Header() || BitsPerPixel() < 24)
        mode = 0;
    m_sampler = mode == 1   ? &CDibImage::SampleBilinear
                : mode == 2 ? &CDibImage::SampleBicubic
                            : &CDibImage::SampleNearest;
}

const BYTE* CDibImage::PixelAt(int64_t x, int64_t y) const
{
    if (m_pixels.empty() || x < 0 || y < 0 || x >= m_width || y >= m_height || m_bytesPerPixel == 0)
        return nullptr;
    return Row(y) + x * m_bytesPerPixel;
}

BYTE* CDibImage::PixelAt(int64_t x, int64_t y)
{
    // as_const selects the const overload; without it this function would call itself endlessly.
    return const_cast<BYTE*>(std::as_const(*this).PixelAt(x, y));
}

void CDibImage::SampleNearest(double x, double y, BYTE* out) const
{
    if (m_pixels.empty() || m_bytesPerPixel == 0)
        return;
    // Adding a half before truncating rounds to the nearest column: 2.4 gives 2 and 2.5 gives 3.
    // Coordinates outside the image take the border pixel.
    const int64_t c = Clamp(static_cast<int64_t>(TruncInt(x + 0.5)), 0, m_width - 1);
    const int64_t r = Clamp(static_cast<int64_t>(TruncInt(y + 0.5)), 0, m_height - 1);
    std::memcpy(out, Row(r) + c * m_bytesPerPixel, static_cast<size_t>(m_bytesPerPixel));
}

void CDibImage::SampleBilinear(double x, double y, BYTE* out) const
{
    if (m_pixels.empty() || m_bytesPerPixel < 3)
        return;
    // The whole part picks the upper left of four pixels and the remainder is the weight of the
    // right and lower ones. With 100 and 200 side by side, fx = 0.25 and fy = 0 give 125 + 0.5,
    // stored as 125.
    const int64_t x0 = Clamp(TruncInt(x), 0, m_width - 1), y0 = Clamp(TruncInt(y), 0, m_height - 1);
    const double fx = x - static_cast<double>(x0), fy = y - static_cast<double>(y0);
    // In the last column or row the neighbour is the pixel itself, so nothing past the edge is
    // read.
    const int64_t x1 = x0 + 1 < m_width ? x0 + 1 : x0, y1 = y0 + 1 < m_height ? y0 + 1 : y0;
    const int bpp = m_bytesPerPixel;
    const BYTE *p00 = Row(y0) + x0 * bpp, *p10 = Row(y0) + x1 * bpp, *p01 = Row(y1) + x0 * bpp,
               *p11 = Row(y1) + x1 * bpp;
    for (int c = 0; c < bpp; ++c)
    {
        const double v =
            p00[c] * (1 - fx) * (1 - fy) + p10[c] * fx * (1 - fy) + p01[c] * (1 - fx) * fy + p11[c] * fx * fy + 0.5;
        // A coordinate outside the image gives a fraction outside 0 to 1 and so a value that can
        // leave the byte range; the clamp brings it back.
        out[c] = static_cast<BYTE>(std::clamp(TruncInt(v), 0, 255));
    }
}

void CDibImage::SampleBicubic(double x, double y, BYTE* out) const
{
    if (m_pixels.empty() || m_bytesPerPixel < 3)
        return;
    const int64_t x0 = Clamp(TruncInt(x), 0, m_width - 1), y0 = Clamp(TruncInt(y), 0, m_height - 1);
    const double fx = x - static_cast<double>(x0), fy = y - static_cast<double>(y0);
    double wx[4], wy[4];
    // Each weight belongs to the distance from the sample to one of the pixels x0 - 1 to x0 + 2.
    // For fx = 0.5 the distances are 1.5, 0.5, 0.5 and 1.5, with weights of about 0.021, 0.479,
    // 0.479 and 0.021.
    for (int i = 0; i < 4; ++i)
    {
        wx[i] = CubicWeight(i - (fx + 1));
        wy[i] = CubicWeight(i - (fy + 1));
    }
    const int bpp = m_bytesPerPixel;
    double sum[4] = {0, 0, 0, 0};
    for (int j = 0; j < 4; ++j)
    {
        // Rows and columns beyond the border repeat the border pixel, so the sixteen weights are
        // all used and still sum to 1.
        const BYTE* row = Row(Clamp(y0 - 1 + j, 0, m_height - 1));
        for (int i = 0; i < 4; ++i)
        {
            const BYTE* p = row + Clamp(x0 - 1 + i, 0, m_width - 1) * bpp;
            for (int c = 0; c < bpp; ++c)
                sum[c] += wx[i] * wy[j] * p[c];
        }
    }
    for (int c = 0; c < bpp; ++c)
        out[c] = static_cast<BYTE>(std::clamp(TruncInt(sum[c] + 0.5), 0, 255));
}

// --- pixel operations -------------------------------------------------------

bool CDibImage::ConvertToTrueColor(bool alpha)
{
    const int target = alpha ? 32 : 24;
    // Depth is only ever raised: a 32-bit image asked for 24 bits stays at 32 and counts as done,
    // as does an empty one.
    if (!Header() || BitsPerPixel() >= target)
        return true;
    const int bits = BitsPerPixel();
    const int64_t stride = static_cast<int64_t>(Rux::bmp::Stride(target, static_cast<uint64_t>(m_width)));
    // The deeper copy can pass the limit even if the source did not, since 8 bits to 24 roughly
    // triples it. The image is unchanged on this return.
    if (static_cast<uint64_t>(stride * m_height) > kMaxImageBytes)
        return false;
    // Prefilled with 255, so a converted image is opaque: the loop writes just the three colour
    // bytes of a pixel.
    std::vector<BYTE> out(static_cast<size_t>(stride * m_height), alpha ? 255 : 0);
    const RGBQUAD* table = ColorTable();
    const int step = target / 8;
    // An index beyond the colour table gives black.
    auto entry = [&](unsigned i, BYTE* p) {
        if (table && i < static_cast<unsigned>(m_colorCount))
        {
            p[0] = table[i].rgbBlue;
            p[1] = table[i].rgbGreen;
            p[2] = table[i].rgbRed;
        }
        else
            p[0] = p[1] = p[2] = 0;
    };
    for (int64_t r = 0; r < m_height; ++r)
    {
        // Both blocks are walked in stored order, so the bottom row stays first.
        const BYTE* src = m_pixels.data() + r * m_stride;
        BYTE* dst = out.data() + r * stride;
        for (int64_t x = 0; x < m_width; ++x, dst += step)
            switch (bits)
            {
            // The leftmost pixel sits in the highest bit: x = 10 is read from byte 1, shifted
            // right by 5.
            case 1: entry((src[x / 8] >> (7 - x % 8)) & 1, dst); break;
            // The even pixel is in the upper half of the byte, the odd one in the lower half.
            case 4: entry(x % 2 ? src[x / 2] & 15 : src[x / 2] >> 4, dst); break;
            case 8: entry(src[x], dst); break;
            case 16: {
                const unsigned v = Rux::bmp::Le16(src + 2 * x);
                dst[0] = static_cast<BYTE>(v & 31);
                dst[1] = static_cast<BYTE>((v >> 5) & 31);
                dst[2] = static_cast<BYTE>((v >> 10) & 31);
                break;
            }
            case 24: std::memcpy(dst, src + 3 * x, 3); break;
            default: break;
            }
    }
    // Replaced only after the loop, which reads the old rows; UpdateSizes must then follow
    // SetHeader before rows are addressed with the new stride.
    m_pixels = std::move(out);
    BITMAPINFOHEADER h = *Header();
    h.biClrUsed = 0;
    h.biBitCount = static_cast<WORD>(target);
    h.biSizeImage = static_cast<DWORD>(stride * m_height);
    SetHeader(h);
    // The old table bytes stay in m_info; a count of 0 is what makes ColorTable and BmpBytes
    // ignore them.
    m_colorCount = 0;
    UpdateSizes();
    SetSampling(m_samplingMode);
    return true;
}

bool CDibImage::AlphaBlend(const CDibImage& fg, const CDibImage& bg)
{
    if (fg.BitsPerPixel() != 32 || bg.BitsPerPixel() < 24 || BitsPerPixel() < 24 || !SameSize(fg) || !SameSize(bg))
        return false;
    for (int64_t y = 0; y < m_height; ++y)
    {
        const BYTE *f = fg.Row(y), *b = bg.Row(y);
        BYTE* d = const_cast<BYTE*>(Row(y));
        // Each pointer steps by its own image's pixel size, so 24 and 32 bits can be mixed.
        // Foreground 200 over 100 with alpha 128 gives 100 + 50 = 150. Alpha 0 leaves the
        // background exact, but alpha 255 gives 199, not 200. The target's own alpha is not
        // written.
        for (int64_t x = 0; x < m_width; ++x, f += 4, b += bg.m_bytesPerPixel, d += m_bytesPerPixel)
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<BYTE>(b[c] + (((f[c] - b[c]) * f[3]) >> 8)); // >> 8 floors
    }
    return true;
}

bool CDibImage::Mix(const CDibImage& a, const CDibImage& b, int weight)
{
    if (a.BitsPerPixel() < 24 || b.BitsPerPixel() < 24 || BitsPerPixel() < 24 || !SameSize(a) || !SameSize(b) ||
        weight < 0 || weight > 255)
        return false;
    // Weighted differences are computed once for the 511 possible values of b - a, shifted by 255
    // to index from 0. With a = 10, b = 110 and weight 128 the result is 10 + 50 = 60; weight 0
    // gives a.
    int table[511];
    for (int d = -255; d <= 255; ++d)
        table[d + 255] = (d * weight) >> 8;
    for (int64_t y = 0; y < m_height; ++y)
    {
        const BYTE *pa = a.Row(y), *pb = b.Row(y);
        BYTE* d = const_cast<BYTE*>(Row(y));
        for (int64_t x = 0; x < m_width; ++x, pa += a.m_bytesPerPixel, pb += b.m_bytesPerPixel, d += m_bytesPerPixel)
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<BYTE>(pa[c] + table[pb[c] - pa[c] + 255]);
    }
    return true;
}

bool CDibImage::ColorKeyMerge(const CDibImage& src, const CDibImage& replacement, BYTE red, BYTE green, BYTE blue)
{
    if (src.BitsPerPixel() < 24 || replacement.BitsPerPixel() < 24 || BitsPerPixel() < 24 || !SameSize(src) ||
        !SameSize(replacement))
        return false;
    for (int64_t y = 0; y < m_height; ++y)
    {
        const BYTE *s = src.Row(y), *r = replacement.Row(y);
        BYTE* d = const_cast<BYTE*>(Row(y));
        for (int64_t x = 0; x < m_width;
             ++x, s += src.m_bytesPerPixel, r += replacement.m_bytesPerPixel, d += m_bytesPerPixel)
        {
            // Key bytes are compared in stored order, blue first. memmove is used because the
            // target may be one of the inputs, where source and destination are the same bytes.
            const BYTE* from = s[0] == blue && s[1] == green && s[2] == red ? r : s;
            std::memmove(d, from, 3);
        }
    }
    return true;
}

bool CDibImage::Shade(const CDibImage& relief, const CDibImage& colour, double percent)
{
    const double k = percent / 100.0;
    // k = -1 divides by zero: no shade is defined there.
    if (relief.BitsPerPixel() < 24 || colour.BitsPerPixel() < 24 || BitsPerPixel() < 24 || !SameSize(relief) ||
        !SameSize(colour) || !std::isfinite(k) || k + 1.0 == 0.0)
        return false;
    for (int64_t y = 0; y < m_height; ++y)
    {
        const BYTE *r = relief.Row(y), *c = colour.Row(y);
        BYTE* d = const_cast<BYTE*>(Row(y));
        // Relief 128 is neutral, and the division by k + 1 keeps the brightest relief near the
        // original colour. At 50 percent, colour 150 becomes 100 under relief 128 and 50 under
        // relief 0.
        for (int64_t x = 0; x < m_width;
             ++x, r += relief.m_bytesPerPixel, c += colour.m_bytesPerPixel, d += m_bytesPerPixel)
            for (int i = 0; i < 3; ++i)
                d[i] = static_cast<BYTE>(TruncInt(((r[i] - 128) * k / 128 + 1) * c[i] / (k + 1)) & 0xFF);
    }
    return true;
}

bool CDibImage::CopyAlpha(const CDibImage& src)
{
    if (BitsPerPixel() != 32 || src.m_bytesPerPixel == 0 || !SameSize(src))
        return false;
    for (int64_t y = 0; y < m_height; ++y)
    {
        const BYTE* s = src.Row(y);
        BYTE* d = const_cast<BYTE*>(Row(y));
        // The first byte of a source pixel becomes the alpha: blue at 24 or 32 bits, the table
        // index at 8. A grey mask therefore works at these depths.
        for (int64_t x = 0; x < m_width; ++x, s += src.m_bytesPerPixel, d += 4)
            d[3] = s[0];
    }
    return true;
}

bool CDibImage::MakeColorTransparent(BYTE red, BYTE green, BYTE blue)
{
    if (BitsPerPixel() != 32)
        return false;
    // Rows of 32-bit pixels have no padding, so the block can be walked as one run of pixels.
    for (size_t i = 0; i + 3 < m_pixels.size(); i += 4)
        if (m_pixels[i] == blue && m_pixels[i + 1] == green && m_pixels[i + 2] == red)
            m_pixels[i + 3] = 0;
    return true;
}

bool CDibImage::ScaleAlpha(int factor)
{
    if (BitsPerPixel() != 32)
        return false;
    // Expects a factor from 0 to 255, which keeps the product within a byte. 255 changes nothing;
    // 51 turns alpha 101 into 20, the fraction being dropped.
    const double f = factor / 255.0;
    for (size_t i = 3; i < m_pixels.size(); i += 4)
        m_pixels[i] = static_cast<BYTE>(TruncInt(f * m_pixels[i]));
    return true;
}

bool CDibImage::Resample(CDibImage& src)
{
    // Depths must be equal because the sampler writes as many bytes as a source pixel has into a
    // target pixel.
    if (&src == this || src.BitsPerPixel() < 24 || BitsPerPixel() < 24 || src.BitsPerPixel() != BitsPerPixel())
        return false;
    // The target's mode decides, but sampling runs on the source, so the source's mode is changed
    // and stays changed afterwards.
    src.SetSampling(m_samplingMode);
    const double sx = static_cast<double>(src.m_width) / static_cast<double>(m_width);
    const double sy = static_cast<double>(src.m_height) / static_cast<double>(m_height);
    // The source x of a column is the same in every row, so it is worked out once. From 100
    // columns to 50 the step is 2, and column 7 samples x = 14.
    std::vector<double> columns(static_cast<size_t>(m_width));
    for (int64_t c = 0; c < m_width; ++c)
        columns[static_cast<size_t>(c)] = static_cast<double>(c) * sx;
    double y = 0;
    for (int64_t r = 0; r < m_height; ++r, y += sy)
    {
        BYTE* d = const_cast<BYTE*>(Row(r));
        for (int64_t c = 0; c < m_width; ++c, d += m_bytesPerPixel)
            src.Sample(columns[static_cast<size_t>(c)], y, d);
    }
    return true;
}

bool CDibImage::ResampleRegion(const CDibImage& src, int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    if (&src == this || src.BitsPerPixel() < 24 || BitsPerPixel() < 24 || x0 < 0 || y0 < 0 || x1 > src.m_width ||
        y1 > src.m_height || src.m_bytesPerPixel != m_bytesPerPixel)
        return false;
    // Copies nearest pixels without using the sampler. The end coordinates are exclusive: x0 = 10
    // and x1 = 20 spread over 5 columns read 10, 12, 14, 16 and 18.
    const double sx = static_cast<double>(std::llabs(x1 - x0)) / static_cast<double>(m_width);
    const double sy = static_cast<double>(std::llabs(y1 - y0)) / static_cast<double>(m_height);
    double v = static_cast<double>(y0);
    for (int64_t r = 0; r < m_height; ++r, v += sy)
    {
        // A region given right to left or bottom to top still reads inside
        // the source.
        const int64_t row = Clamp(TruncInt(v), 0, src.m_height - 1);
        BYTE* d = const_cast<BYTE*>(Row(r));
        for (int64_t c = 0; c < m_width; ++c, d += m_bytesPerPixel)
        {
            const int64_t col = Clamp(x0 + TruncInt(static_cast<double>(c) * sx), 0, src.m_width - 1);
            std::memcpy(d, src.Row(row) + col * m_bytesPerPixel, static_cast<size_t>(m_bytesPerPixel));
        }
    }
    return true;
}

bool CDibImage::Blit(int64_t dx, int64_t dy, const CDibImage& src, int64_t sx, int64_t sy, int64_t w, int64_t h)
{
    if (&src == this || BitsPerPixel() < 24 || src.BitsPerPixel() != BitsPerPixel() || sx < 0 || sy < 0)
        return false;
    if (dx < 0)
    {
        sx -= dx;
        dx = 0;
    }
    if (dy < 0)
    {
        sy -= dy;
        dy = 0;
    }
    // The width is the least of what was asked, what the source has right of sx and what the
    // target has right of dx: 100 asked, 30 left and 40 free copies 30. If nothing remains the
    // call returns false.
    const int64_t width = std::min({w, src.m_width - sx, m_width - dx});
    const int64_t height = std::min({h, src.m_height - sy, m_height - dy});
    if (width <= 0 || height <= 0)
        return false;
    for (int64_t i = 0; i < height; ++i)
        std::memcpy(const_cast<BYTE*>(Row(dy + i)) + dx * m_bytesPerPixel, src.Row(sy + i) + sx * m_bytesPerPixel,
                    static_cast<size_t>(width * m_bytesPerPixel));
    return true;
}

bool CDibImage::BlitRaw(int64_t dx, int64_t dy, const BYTE* block, int64_t bw, int64_t bh, int bits, int64_t sx,
                        int64_t sy, int64_t w, int64_t h)
{
    if (!block || bits < 24 || bits != BitsPerPixel() || dx < 0 || dy < 0 || dx >= m_width || dy >= m_height ||
        sx < 0 || sy < 0 || sx >= bw || sy >= bh)
        return false;
    // Clipped against block and target. Unlike in Blit, an empty width counts as success.
    const int64_t width = std::min({bw - sx, w, m_width - dx});
    if (width <= 0)
        return true;
    const int bpp = bits / 8;
    // h is the end row of the source; the block's own rows bound it too.
    for (int64_t s = sy, d = dy; d < m_height && s < h && s < bh; ++s, ++d)
        std::memcpy(const_cast<BYTE*>(Row(d)) + dx * bpp, block + ((bh - s - 1) * bw + sx) * bpp,
                    static_cast<size_t>(width * bpp));
    return true;
}

bool CDibImage::FlipVertical()
{
    std::vector<BYTE> row(static_cast<size_t>(m_stride));
    // Swaps outer rows moving inward through one spare row; with five rows, 0 and 4, then 1 and 3,
    // and the middle one stays. An empty image never enters the loop.
    for (int64_t i = 0, j = m_height - 1; i < j; ++i, --j)
    {
        BYTE* a = m_pixels.data() + i * m_stride;
        BYTE* b = m_pixels.data() + j * m_stride;
        std::memcpy(row.data(), a, row.size());
        std::memcpy(a, b, row.size());
        std::memcpy(b, row.data(), row.size());
    }
    return true;
}

bool CDibImage::ShiftHorizontal(int64_t n, bool clear)
{
    const int64_t a = n < 0 ? -n : n;
    if (n < -m_width || a > m_width)
        return false;
    if (n == 0)
        return true;
    // m is the number of bytes vacated and k the number kept in a row; together they cover the
    // pixels but not the padding. At 24 bits, width 10 and a shift of 3 give m = 9 and k = 21.
    const size_t m = static_cast<size_t>(a * m_bytesPerPixel);
    const size_t k = static_cast<size_t>((m_width - a) * m_bytesPerPixel);
    // Every row shifts, the top one too.
    for (int64_t r = 0; r < m_height; ++r)
    {
        BYTE* row = m_pixels.data() + r * m_stride;
        if (n > 0)
        {
            // Old and new positions overlap for small shifts, hence memmove. A positive n moves
            // the row right, and without clear the vacated columns keep their old pixels.
            std::memmove(row + m, row, k);
            if (clear)
                std::memset(row, 0, m);
        }
        else
        {
            std::memmove(row, row + m, k);
            if (clear)
                std::memset(row + k, 0, m);
        }
    }
    return true;
}
