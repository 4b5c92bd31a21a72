/*
 * Implements the palette and bitmap classes: BMP reading and writing, pixel lookup, palette
 * remapping and block copies. Load and Save settle on a path and wrap Read and Write, which do the
 * format work on an open file. Pixels are reached through m_bits, which points either into the
 * picture's own vector or at a block lent by the caller through AttachBits; m_bitsSize and
 * m_ownsBits must change together with it. Failures are reported as 0 or false, and Load and Save
 * also show a message unless no path was chosen. The path prompt is shared by the whole process
 * and guarded by a mutex.
 */
#include "libraries/dib/DIB.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/File.h"
#include "platform/mfc/MemFile.h"
#include "platform/win32/AtomicFile.h"
#include "platform/win32/MessageBox.h"

namespace
{
// Pairs of description and pattern separated by bars, with a double bar closing the list, as MFC
// file dialogs expect.
constexpr const char* kFilter = "Image files (*.DIB, *.BMP)|*.DIB;*.BMP|All files (*.*)|*.*||";
constexpr DWORD kOfnOverwritePrompt = 0x2;
constexpr DWORD kOfnHideReadOnly = 0x4;
constexpr DWORD kOfnFileMustExist = 0x1000;
// Pictures are screen-sized; a header that asks for more than this is not
// one of ours and is refused before anything is allocated.
constexpr uint64_t kMaxPixelBytes = uint64_t{3} << 29; // 1.5 GiB

// Guards g_prompt, which SetPathPrompt may replace while another thread is in Load or Save.
std::mutex g_promptGuard;
CDIB::PathPrompt g_prompt;

bool AskPath(bool open, DWORD flags, CString& path)
{
    // The prompt is copied under the lock and called after its release, so a long dialog does not
    // block SetPathPrompt, and a prompt may call SetPathPrompt without deadlock.
    CDIB::PathPrompt prompt;
    {
        std::lock_guard<std::mutex> lock(g_promptGuard);
        prompt = g_prompt;
    }
    // No prompt installed, a refusal and an empty path are all treated as a cancelled dialog.
    return prompt && prompt(open, kFilter, flags, path) && !path.IsEmpty();
}

// Keeps reading until count bytes have arrived, since one Read may deliver fewer. End of file
// before that gives false, with the buffer partly filled; a count of 0 succeeds without touching
// the file.
bool ReadAll(CFile& file, void* out, size_t count)
{
    auto* p = static_cast<BYTE*>(out);
    while (count > 0)
    {
        // A size_t count may not fit the UINT that Read takes, so a request is capped at 1 GiB;
        // 1.5 GiB of pixels needs at least two.
        const UINT chunk = static_cast<UINT>(std::min<size_t>(count, 1u << 30));
        const UINT got = file.Read(p, chunk);
        if (got == 0)
            return false;
        p += got;
        count -= got;
    }
    return true;
}

// Has no result, so a failed write can reach the caller only as an exception, which CDIB::Write
// turns into 0 when it is a CException.
void WriteAll(CFile& file, const void* data, size_t count)
{
    auto* p = static_cast<const BYTE*>(data);
    while (count > 0)
    {
        const UINT chunk = static_cast<UINT>(std::min<size_t>(count, 1u << 30));
        file.Write(p, chunk);
        p += chunk;
        count -= chunk;
    }
}
} // namespace

// --- palettes ---------------------------------------------------------------

bool CPalette::CreatePalette(const std::vector<PALETTEENTRY>& entries)
{
    // An empty list is refused before anything changes, so a palette made earlier survives the
    // failed call.
    if (entries.empty())
        return false;
    m_entries = entries;
    m_created = true;
    return true;
}

UINT CPalette::GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* out) const
{
    // Besides answering a start past the end, this keeps the subtraction below from wrapping round
    // in unsigned arithmetic.
    if (start >= m_entries.size())
        return 0;
    // Clips to the entries that exist: with 256 entries, start 250 and count 10, n is 6. The
    // output buffer beyond n is left as it was.
    const UINT n = std::min<UINT>(count, static_cast<UINT>(m_entries.size()) - start);
    std::copy_n(m_entries.begin() + start, n, out);
    return n;
}

// Overwrites existing entries and never grows the table; ResizePalette has to make room first.
UINT CPalette::SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* in)
{
    if (start >= m_entries.size())
        return 0;
    const UINT n = std::min<UINT>(count, static_cast<UINT>(m_entries.size()) - start);
    std::copy_n(in, n, m_entries.begin() + start);
    return n;
}

bool CPalette::ResizePalette(UINT count)
{
    if (!m_created || count == 0 || count > 1024)
        return false;
    // Growing adds black entries at the end, shrinking drops the last ones, and the entries kept
    // do not move.
    m_entries.resize(count, PALETTEENTRY{0, 0, 0, 0});
    return true;
}

UINT CPalette::GetNearestPaletteIndex(COLORREF colour) const
{
    if (m_entries.empty())
        return 0xFFFFFFFFu;
    // A COLORREF holds red in the low byte, so 0x0000FF is pure red: r 255, g 0, b 0.
    const int r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    UINT best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (UINT i = 0; i < m_entries.size(); ++i)
    {
        const int dr = m_entries[i].peRed - r, dg = m_entries[i].peGreen - g, db = m_entries[i].peBlue - b;
        // The largest possible value is 3 * 255 * 255 = 195075, well inside an int.
        const int d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index when two entries are equally near.
        if (d < bestDistance)
        {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

const sSystemPalette& DisplaySystemPalette()
{
    // One shared, immutable instance with -1 static colours and no entries; Create therefore
    // produces a table that is black throughout.
    static const sSystemPalette none{};
    return none;
}

int DibColorCount(const BITMAPINFOHEADER& header)
{
    // A count in the header wins at every depth, so an 8-bit header counting 16 colours gives 16.
    // More than 256 gives -1, which Read and AttachBits refuse. A core header has no such field
    // and goes by its bit depth.
    if (header.biSize != kBmpCoreHeaderSize && header.biClrUsed != 0)
        return header.biClrUsed > 256 ? -1 : static_cast<int>(header.biClrUsed);
    switch (header.biBitCount)
    {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0; // true colour: no table unless one is counted
    }
}

bool CDIBPal::CreateFromDib(const CDIB& dib)
{
    // ColorCount is 0 without a header, so the table pointer is not used when it could be null.
    const int n = dib.ColorCount();
    if (n <= 0)
        return false;
    std::vector<PALETTEENTRY> entries(static_cast<size_t>(n));
    const RGBQUAD* table = dib.GetColorTable();
    // RGBQUAD stores blue first and PALETTEENTRY red first, hence the copy by field name instead
    // of by memory.
    for (int i = 0; i < n; ++i)
        entries[i] = PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
    // The old palette is dropped only now, after the new entries are ready, so a bitmap without a
    // table leaves it intact.
    DeleteObject();
    return CreatePalette(entries);
}

bool CDIBPal::ReserveStaticColors()
{
    return false;
}

// --- CDIB -------------------------------------------------------------------

void CDIB::SetPathPrompt(PathPrompt prompt)
{
    std::lock_guard<std::mutex> lock(g_promptGuard);
    g_prompt = std::move(prompt);
}

CDIB::CDIB() = default;

// The member initialisers give an empty picture first, and the assignment then makes the deep
// copy.
CDIB::CDIB(const CDIB& other)
{
    *this = other;
}

// The copy owns its pixels even when the source merely borrows them from a caller, so it does not
// depend on the lifetime of that block.
CDIB& CDIB::operator=(const CDIB& other)
{
    // Needed for correctness: a vector must not be assigned from a range of its own elements.
    if (this == &other)
        return *this;
    m_hasInfo = other.m_hasInfo;
    m_header = other.m_header;
    m_table = other.m_table;
    // Copies through m_bits and not m_ownBits, which is empty when the source borrows its pixels.
    m_ownBits.assign(other.m_bits, other.m_bits + other.m_bitsSize);
    m_bits = m_ownBits.empty() ? nullptr : m_ownBits.data();
    m_bitsSize = other.m_bitsSize;
    m_ownsBits = true;
    return *this;
}

CDIB::~CDIB() = default;

void CDIB::Reset()
{
    m_hasInfo = false;
    m_header = {};
    m_table.clear();
    m_ownBits.clear();
    // clear alone keeps the capacity; this asks for the pixel memory to be given back.
    m_ownBits.shrink_to_fit();
    m_bits = nullptr;
    m_bitsSize = 0;
    m_ownsBits = true;
}

// Does not touch the header or table, which the caller must set to match. m_bits points into
// m_ownBits afterwards, so resizing that vector without renewing the pointer would leave it
// dangling.
void CDIB::TakePixels(std::vector<BYTE> pixels)
{
    m_ownBits = std::move(pixels);
    m_bits = m_ownBits.empty() ? nullptr : m_ownBits.data();
    m_bitsSize = m_ownBits.size();
    m_ownsBits = true;
}

// Includes the padding: a 24-bit row 5 pixels wide has 15 bytes of pixels and a stride of 16.
size_t CDIB::GetStride() const
{
    return m_hasInfo
               ? static_cast<size_t>(Rux::bmp::Stride(m_header.biBitCount, static_cast<uint64_t>(m_header.biWidth)))
               : 0;
}

int CDIB::Create(int width, int height)
{
    return CreateWithPalette(width, height, DisplaySystemPalette());
}

int CDIB::CreateWithPalette(int width, int height, const sSystemPalette& system)
{
    // Comes before the size check, so a refused size leaves an empty picture and not the previous
    // one.
    Reset();
    if (width <= 0 || height <= 0 ||
        Rux::bmp::Stride(8, static_cast<uint64_t>(width)) * static_cast<uint64_t>(height) > kMaxPixelBytes)
        return 0;
    m_header = BITMAPINFOHEADER{40, width, height, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    m_hasInfo = true;
    m_table.assign(256, RGBQUAD{0, 0, 0, 0});
    // The static colours of the system palette keep their places: the first
    // half at the start of every run of N entries, the second half after it,
    // and the first half again at the very end.
    const int n = system.staticColors;
    const int c = static_cast<int>(std::min<size_t>(system.entries.size(), 256));
    // Skipped for a display without a palette, where staticColors is -1, leaving the 256 black
    // entries.
    if (n > 0 && c > 0)
    {
        const int h = n / 2;
        auto put = [&](int entry, int from) {
            if (entry >= 0 && entry < 256 && from >= 0 && from < c)
                m_table[entry] =
                    RGBQUAD{system.entries[from].peBlue, system.entries[from].peGreen, system.entries[from].peRed, 0};
        };
        for (int b = 0; b < n; ++b)
            for (int k = 0; k * n < c; ++k)
                if (k * n + b < c - h)
                {
                    if (b < h)
                        put(b + k * n, b);
                    else
                        put(h + b + k * n, c - n + b);
                }
        // Runs last because the loop above also writes into this range. With 256 entries and 20
        // static colours, h is 10 and entries 246 to 255 receive colours 0 to 9.
        for (int i = 0; i < h; ++i)
            put(c - h + i, i);
    }
    // A zeroed block makes each pixel index 0.
    TakePixels(std::vector<BYTE>(Rux::bmp::Stride(8, width) * static_cast<size_t>(height), 0));
    return 1;
}

int CDIB::GetWidth() const
{
    return m_hasInfo ? m_header.biWidth : 0;
}
int CDIB::GetHeight() const
{
    return m_hasInfo ? m_header.biHeight : 0;
}

void CDIB::GetBounds(RECT& rect) const
{
    // Right and bottom are the width and height, one past the last pixel, as is usual for a RECT.
    rect = RECT{0, 0, GetWidth(), GetHeight()};
}

const BYTE* CDIB::PixelAddress(int x, int y) const
{
    // Index addressing is for 8-bit rows only.
    if (!m_bits || m_header.biBitCount != 8 || x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight())
        return nullptr;
    // y counts down from the top while rows are stored from the bottom: in a picture 4 rows high,
    // y 0 is stored row 3 and y 3 is stored row 0.
    return m_bits + static_cast<size_t>(GetHeight() - y - 1) * GetStride() + static_cast<size_t>(x);
}

BYTE* CDIB::PixelAddress(int x, int y)
{
    // as_const selects the const overload; without it this method would call itself endlessly.
    // Dropping const again is legal because m_bits points to writable bytes.
    return const_cast<BYTE*>(std::as_const(*this).PixelAddress(x, y));
}

BYTE CDIB::PixelIndex(int x, int y) const
{
    // A position without an address reads as 0, which a caller cannot tell from a real index 0.
    const BYTE* p = PixelAddress(x, y);
    return p ? *p : 0;
}

COLORREF CDIB::GetPixelColor(int x, int y) const
{
    // An index past a short table, or a missing table, gives black instead of reading beyond the
    // vector.
    auto entry = [&](size_t i) -> COLORREF {
        if (i >= m_table.size())
            return 0;
        return m_table[i].rgbRed | (m_table[i].rgbGreen << 8) | (m_table[i].rgbBlue << 16);
    };
    // Positions outside the picture take the colour of entry 0.
    if (!m_bits || x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight())
        return entry(0);
    const BYTE* row = m_bits + static_cast<size_t>(GetHeight() - y - 1) * GetStride();
    switch (m_header.biBitCount)
    {
    case 8: return entry(row[x]);
    case 16: {
        // 5 bits a channel, widened as displays do (v << 3 | v >> 2).
        const unsigned v = Rux::bmp::Le16(row + 2 * static_cast<size_t>(x));
        // Repeating the top bits at the bottom makes full intensity come out full: 31 becomes 248
        // | 7 = 255, and 16 becomes 128 | 4 = 132.
        auto wide = [](unsigned c) { return (c << 3) | (c >> 2); };
        return wide((v >> 10) & 31) | (wide((v >> 5) & 31) << 8) | (wide(v & 31) << 16);
    }
    case 24:
    case 32: {
        // Bytes are stored blue, green, red; the fourth byte of a 32-bit pixel is ignored.
        const BYTE* p = row + static_cast<size_t>(x) * (m_header.biBitCount / 8);
        return p[2] | (p[1] << 8) | (p[0] << 16);
    }
    default: return entry(0);
    }
}

// Everything is checked and built in local variables and moved into the members at the end, so a
// return of 0 from a failed check or short read leaves the old picture intact. The file position
// may still have moved.
int CDIB::Read(CFile& file)
{
    try
    {
        // The bitmap may begin in the middle of a file, as within an archive, so its offsets are
        // taken relative to this position.
        const ULONGLONG start = file.GetPosition();
        const ULONGLONG length = file.GetLength();
        BYTE fileHeader[kBmpFileHeaderSize];
        if (!ReadAll(file, fileHeader, sizeof fileHeader))
            return 0;
        const sBmpFileHeader fh = Rux::bmp::ParseFileHeader(fileHeader);
        if (fh.bfType != kBmpFileType)
            return 0;
        BYTE sizeField[4];
        if (!ReadAll(file, sizeField, 4))
            return 0;
        const DWORD headerSize = Rux::bmp::Le32(sizeField);
        BITMAPINFOHEADER h{};
        bool core = false;
        if (headerSize == 40)
        {
            BYTE raw[40];
            // The size field has already been consumed from the file; it is put back in front so
            // that the parser finds its fields at their usual offsets.
            std::memcpy(raw, sizeField, 4);
            if (!ReadAll(file, raw + 4, 36))
                return 0;
            h = Rux::bmp::ParseInfoHeader(raw);
        }
        else if (headerSize == kBmpCoreHeaderSize)
        {
            BYTE raw[8];
            if (!ReadAll(file, raw, 8))
                return 0;
            // h is rewritten as a 40-byte header, so this flag is what remembers that table
            // entries take 3 bytes instead of 4.
            core = true;
            h = BITMAPINFOHEADER{40,
                                 static_cast<int16_t>(Rux::bmp::Le16(raw)),
                                 static_cast<int16_t>(Rux::bmp::Le16(raw + 2)),
                                 Rux::bmp::Le16(raw + 4),
                                 Rux::bmp::Le16(raw + 6),
                                 BI_RGB,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0};
        }
        else
            return 0;

        // The header is checked before anything is allocated from it.
        const WORD bits = h.biBitCount;
        // The lowest LONG is excluded because its magnitude does not fit back into biHeight when a
        // top-down picture is turned over.
        if (h.biCompression != BI_RGB || h.biPlanes != 1 || h.biWidth <= 0 || h.biHeight == 0 ||
            h.biHeight == std::numeric_limits<LONG>::min() ||
            (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
            return 0;
        // A table may not exceed what the pixel depth can index: 17 colours in a 4-bit file are
        // refused.
        const int n = DibColorCount(h);
        if (n < 0 || (bits <= 8 && n > (1 << bits)))
            return 0;
        const bool topDown = h.biHeight < 0;
        const uint64_t width = static_cast<uint64_t>(h.biWidth);
        const uint64_t height =
            topDown ? static_cast<uint64_t>(-static_cast<int64_t>(h.biHeight)) : static_cast<uint64_t>(h.biHeight);
        const uint64_t stride = Rux::bmp::Stride(bits, width);
        // Cannot wrap: the stride is below 2^33 and the height below 2^31, so the product fits 64
        // bits.
        const uint64_t pixelBytes = stride * height;
        // First offset at which pixels may start: 14 + 40 + 1024 = 1078 for a full 8-bit table, or
        // 14 + 12 + 48 = 74 for a 4-bit core file.
        const uint64_t tableEnd = kBmpFileHeaderSize + headerSize + static_cast<uint64_t>(n) * (core ? 3 : 4);
        // The order of the tests matters: the offset is known to lie within the file before the
        // subtraction, which would otherwise wrap to a huge value.
        if (pixelBytes > kMaxPixelBytes || fh.bfOffBits < tableEnd || start + fh.bfOffBits > length ||
            length - start - fh.bfOffBits < pixelBytes)
            return 0;

        std::vector<RGBQUAD> table(static_cast<size_t>(n));
        // The table directly follows the header, so it is read before the seek to the pixels; a
        // gap between the two is allowed.
        for (auto& e : table)
        {
            BYTE raw[4] = {0, 0, 0, 0};
            if (!ReadAll(file, raw, core ? 3 : 4))
                return 0;
            e = RGBQUAD{raw[0], raw[1], raw[2], 0};
        }
        file.Seek(static_cast<LONGLONG>(start + fh.bfOffBits), CFile::begin);
        std::vector<BYTE> pixels(static_cast<size_t>(pixelBytes));
        if (!ReadAll(file, pixels.data(), pixels.size()))
            return 0;

        // Held bottom row first, whatever the file's order.
        if (topDown)
        {
            std::vector<BYTE> row(stride);
            // Swaps rows from both ends towards the middle: with 3 rows, 0 and 2 change places and
            // 1 stays. A single row needs no swap.
            for (uint64_t i = 0, j = height - 1; i < j; ++i, --j)
            {
                std::memcpy(row.data(), &pixels[i * stride], stride);
                std::memcpy(&pixels[i * stride], &pixels[j * stride], stride);
                std::memcpy(&pixels[j * stride], row.data(), stride);
            }
            h.biHeight = static_cast<LONG>(height);
        }
        // 1- and 4-bit rows are widened to one index a byte, so that every
        // pixel operation sees 8-bit rows.
        if (bits < 8)
        {
            // Widening can multiply the size by up to about eight, so the limit is checked again
            // before the larger block is allocated.
            const uint64_t wideStride = Rux::bmp::Stride(8, width);
            if (wideStride * height > kMaxPixelBytes)
                return 0;
            std::vector<BYTE> wide(static_cast<size_t>(wideStride * height), 0);
            for (uint64_t r = 0; r < height; ++r)
            {
                const BYTE* src = &pixels[r * stride];
                BYTE* dst = &wide[r * wideStride];
                // The leftmost pixel sits in the highest bits: byte 0xA0 gives 1, 0, 1, 0 and four
                // zeros at 1 bit, and 0x3C gives 3 then 12 at 4 bits.
                for (uint64_t x = 0; x < width; ++x)
                    dst[x] = bits == 1 ? static_cast<BYTE>((src[x / 8] >> (7 - x % 8)) & 1)
                                       : static_cast<BYTE>(x % 2 ? src[x / 2] & 15 : src[x / 2] >> 4);
            }
            pixels = std::move(wide);
            h.biBitCount = 8;
            // The table keeps its short length, so the count must now be explicit; with 0 an 8-bit
            // header would mean 256 entries when the picture is written and read again.
            h.biClrUsed = static_cast<DWORD>(n);
        }
        // The value from the file no longer need match the pixels; 0 is permitted for uncompressed
        // bitmaps.
        h.biSizeImage = 0;

        m_header = h;
        m_hasInfo = true;
        m_table = std::move(table);
        TakePixels(std::move(pixels));
        return 1;
    }
    catch (const CException&)
    {
        return 0;
    }
}

int CDIB::Write(CFile& file) const
{
    if (!m_hasInfo)
        return 0;
    const size_t n = m_table.size();
    const uint64_t size = static_cast<uint64_t>(GetStride()) * static_cast<uint64_t>(GetHeight());
    // Refuses a header that describes more pixels than the block holds, and a total that would not
    // fit the 32-bit file size field. The 54 is the two headers, 14 + 40.
    if (size > m_bitsSize || size + 4 * n + 54 > 0xFFFFFFFFu)
        return 0;
    try
    {
        BYTE head[54];
        Rux::bmp::FormatFileHeader(head, static_cast<DWORD>(size + 4 * n + 54), static_cast<DWORD>(4 * n + 54));
        BITMAPINFOHEADER h = m_header;
        // AttachBits copies the caller's header unchanged, so the size is set here to match the 40
        // bytes written.
        h.biSize = 40;
        Rux::bmp::FormatInfoHeader(head + 14, h);
        WriteAll(file, head, sizeof head);
        // An RGBQUAD is four bytes in file order, so the table goes out as it lies in memory.
        WriteAll(file, m_table.data(), 4 * n);
        WriteAll(file, m_bits, static_cast<size_t>(size));
        return 1;
    }
    catch (const CException&)
    {
        return 0;
    }
}

int CDIB::Load(const char* path)
{
    CString chosen(path);
    // The prompt is asked only when the path is empty; cancelling it returns 0 without a message.
    if (chosen.IsEmpty() && !AskPath(true, kOfnHideReadOnly | kOfnFileMustExist, chosen))
        return 0;
    CFile file;
    if (!file.Open(chosen, CFile::modeRead | CFile::shareDenyWrite))
    {
        AfxMessageBox("Failed to open file", MB_OK);
        return 0;
    }
    const int result = Read(file);
    file.Abort();
    if (!result)
        AfxMessageBox("Failed to load file", MB_OK);
    return result;
}

int CDIB::Save(const char* path) const
{
    CString chosen(path);
    if (chosen.IsEmpty() && !AskPath(false, kOfnHideReadOnly | kOfnOverwritePrompt, chosen))
        return 0;
    // The whole file is made in memory and then put in place in one step, so
    // a failed save leaves the old picture.
    CMemFile memory(1u << 16);
    if (!Write(memory))
    {
        AfxMessageBox("Failed to save file", MB_OK);
        return 0;
    }
    // Taken before Detach, which takes the buffer away from the memory file and leaves this
    // function to free it.
    const size_t size = static_cast<size_t>(memory.GetLength());
    BYTE* bytes = memory.Detach();
    std::error_code error;
    const bool saved =
        Rux::WriteFileAtomically(chosen.str(), std::string_view(reinterpret_cast<const char*>(bytes), size), &error);
    free(bytes);
    if (!saved)
    {
        // Separates a target that could not be opened or created from a failure while writing, so
        // that the message fits the cause.
        const bool notOpened = error == std::errc::permission_denied || error == std::errc::no_such_file_or_directory ||
                               error == std::errc::read_only_file_system || error == std::errc::is_a_directory;
        AfxMessageBox(notOpened ? "Failed to open file" : "Failed to save file", MB_OK);
        return 0;
    }
    return 1;
}

void CDIB::Serialize(CArchive& ar)
{
    // The archive buffers its file; flushing first lets Read and Write use the file directly at
    // the right position.
    ar.Flush();
    CFile* file = ar.GetFile();
    if (!file)
        return;
    if (ar.IsStoring())
        Write(*file);
    else
        Read(*file);
}

int CDIB::RemapToPalette(const CPalette* palette)
{
    if (!palette || !palette->IsCreated())
        return 0;
    const int n = ColorCount();
    if (n == 0)
        return 1;
    // Translates old indices to palette indices. Pixels with an index beyond the table have no
    // colour to match and go to 0.
    BYTE map[256];
    for (int i = 0; i < 256; ++i)
        map[i] = 0;
    for (int i = 0; i < n && i < 256; ++i)
    {
        const UINT nearest = palette->GetNearestPaletteIndex(m_table[i].rgbRed | (m_table[i].rgbGreen << 8) |
                                                             (m_table[i].rgbBlue << 16));
        // A palette can hold up to 1024 entries after ResizePalette, but a pixel is one byte,
        // hence the cap at 255.
        map[i] = static_cast<BYTE>(std::min<UINT>(nearest, 255));
    }
    // Only index rows are remapped; a true-colour picture's counted table is
    // brought to the palette below.
    if (m_header.biBitCount == 8 && m_bits)
    {
        // Covers whole rows with their padding, bounded by the block's real size. With attached
        // bits this changes the caller's pixels.
        const size_t size = std::min<size_t>(m_bitsSize, GetStride() * static_cast<size_t>(GetHeight()));
        for (size_t i = 0; i < size; ++i)
            m_bits[i] = map[m_bits[i]];
    }
    // Starts out black, so when the palette has fewer than n entries the rest of the table becomes
    // black. The table may be replaced only now, since the map was built from its old colours.
    std::vector<PALETTEENTRY> entries(static_cast<size_t>(n), PALETTEENTRY{0, 0, 0, 0});
    palette->GetPaletteEntries(0, static_cast<UINT>(n), entries.data());
    for (int i = 0; i < n; ++i)
        m_table[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    m_header.biClrUsed = static_cast<DWORD>(n);
    return 1;
}

void CDIB::CopyBlock(CDIB* destination, int dx, int dy, int width, int height, int sx, int sy, int transparent) const
{
    if (!destination || width <= 0 || height <= 0 || !m_bits || !destination->m_bits || m_header.biBitCount != 8 ||
        destination->m_header.biBitCount != 8)
        return;
    // The block must lie inside both pictures.
    auto inside = [](int x, int y, int w, int h, const CDIB& d) {
        // Adds in 64 bits, because x + w near the top of the int range would overflow.
        return x >= 0 && y >= 0 && static_cast<int64_t>(x) + w <= d.GetWidth() &&
               static_cast<int64_t>(y) + h <= d.GetHeight();
    };
    // A block that sticks out of either picture is not clipped; nothing is copied.
    if (!inside(sx, sy, width, height, *this) || !inside(dx, dy, width, height, *destination))
        return;
    const size_t srcStride = GetStride(), dstStride = destination->GetStride();
    // Points at the block's lowest row, since rows are stored from the bottom: for a picture 100
    // high, sy 10 and height 20 give stored row 70, which is y 29.
    const BYTE* src = m_bits + static_cast<size_t>(GetHeight() - sy - height) * srcStride + sx;
    BYTE* dst = destination->m_bits + static_cast<size_t>(destination->GetHeight() - dy - height) * dstStride + dx;
    for (int r = 0; r < height; ++r, src += srcStride, dst += dstStride)
    {
        // A negative value, the default, means no transparent index, so the row is copied whole.
        if (transparent < 0)
            std::memmove(dst, src, static_cast<size_t>(width));
        else
            for (int x = 0; x < width; ++x)
                if (src[x] != transparent)
                    dst[x] = src[x];
    }
}

int CDIB::AttachBits(const BITMAPINFO* info, BYTE* bits)
{
    if (!info)
        return 0;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int n = DibColorCount(h);
    if (n < 0)
        return 0;
    m_header = h;
    m_hasInfo = true;
    // Reads n entries from behind the header, so the caller's structure must really be followed by
    // that many.
    m_table.assign(info->bmiColors, info->bmiColors + n);
    m_ownBits.clear();
    m_bits = bits;
    // Marks the block as the caller's; it has to outlive this picture or the next call that
    // replaces the pixels.
    m_ownsBits = false;
    // Negated in 64 bits, since the lowest LONG has no positive counterpart in 32.
    const int64_t height = h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
    // Derived from the header, as the caller passes no size: 8 bits, width 5 and height -3 give 8
    // * 3 = 24 bytes. A negative width counts as 0.
    m_bitsSize =
        bits ? static_cast<size_t>(Rux::bmp::Stride(h.biBitCount, static_cast<uint64_t>(std::max(0, h.biWidth))) *
                                   static_cast<uint64_t>(height))
             : 0;
    return 1;
}
