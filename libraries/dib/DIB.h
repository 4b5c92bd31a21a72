#pragma once
// A picture held as a device-independent bitmap for display: the 40-byte
// information header, its colour table and the pixel rows, bottom row first.
// It reads and writes BMP files, answers pixel colours, remaps itself to a
// logical palette and copies blocks between bitmaps with a transparent index.
// The pixel operations work on 8-bit rows; files of 1 and 4 bits are widened
// to 8 bits when read, and 16-, 24- and 32-bit files are held as they are
// for drawing. CDIBPal is the logical palette made from a bitmap's colour
// table.
//
// The drawing members (DrawAt, StretchTo, ToImage, FromImage and
// MakeDeviceBitmap) and CDIBPal::DrawSwatches paint with Qt and are defined
// in libraries/dib/qt: a caller that draws links that library.
#include <functional>
#include <memory>
#include <vector>

#include "libraries/dib/BmpLayout.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WindowPlacement.h"

class CFile;
class CArchive;
class QPainter;
class QImage;

struct PALETTEENTRY
{
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};
static_assert(sizeof(PALETTEENTRY) == 4);

constexpr BYTE PC_NOCOLLAPSE = 0x04;

// A logical palette. Palettes matter only on 8-bit displays, which this
// program does not drive: the nearest colour is found by RGB distance.
class CPalette
{
public:
    virtual ~CPalette() = default;
    bool CreatePalette(const std::vector<PALETTEENTRY>& entries);
    void DeleteObject()
    {
        m_entries.clear();
        m_created = false;
    }
    bool IsCreated() const { return m_created; }
    int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
    // Copies up to count entries from start; returns the number copied.
    UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* out) const;
    UINT SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* in);
    bool ResizePalette(UINT count);
    // The entry closest to the colour by squared RGB distance; the first of
    // equals. CLR_INVALID-like 0xFFFFFFFF without entries.
    UINT GetNearestPaletteIndex(COLORREF colour) const;

protected:
    std::vector<PALETTEENTRY> m_entries;
    bool m_created = false;
};

// The system palette of the display the program draws on: its number of
// static colours and its entries. A display without a palette has no static
// colours (-1) and no entries.
struct sSystemPalette
{
    int staticColors = -1;
    std::vector<PALETTEENTRY> entries;
};
// What the program's displays report: true-colour, no palette.
const sSystemPalette& DisplaySystemPalette();

// The number of colour-table entries a header carries. True-colour headers
// without a counted table carry none.
int DibColorCount(const BITMAPINFOHEADER& header);

class CDIB
{
public:
    CDIB();
    CDIB(const CDIB& other);
    CDIB& operator=(const CDIB& other);
    virtual ~CDIB();

    // Loading reads and storing writes the BMP layout at the archive's file
    // position.
    virtual void Serialize(CArchive& ar);
    // An 8-bit image of index 0, its colour table from the system palette.
    virtual int Create(int width, int height);
    int CreateWithPalette(int width, int height, const sSystemPalette& system);
    virtual int GetWidth() const;
    virtual int GetHeight() const;
    virtual COLORREF GetPixelColor(int x, int y) const;
    virtual void GetBounds(RECT& rect) const;
    virtual int Read(CFile& file);
    virtual int Load(const char* path);
    virtual int Write(CFile& file) const;
    virtual int Save(const char* path) const;
    virtual int RemapToPalette(const CPalette* palette);
    virtual void CopyBlock(CDIB* destination, int dx, int dy, int width, int height, int sx, int sy,
                           int transparent = -1) const;

    // Drawn with the painter (libraries/dib/qt).
    void DrawAt(QPainter& painter, int x, int y) const;
    // Halftone stretch of the whole image onto the rectangle.
    void StretchTo(QPainter& painter, int x, int y, int width, int height) const;
    // The picture as a Qt image (RGB32); null without image.
    QImage ToImage() const;
    // The picture as a bitmap for the screen, with its width and height;
    // 0 and (0, 0) without pixels.
    int MakeDeviceBitmap(int& width, int& height, QImage& bitmap) const;
    // From a Qt image: an 8-bit picture whose table holds its colours.
    int FromImage(const QImage& image);

    const BITMAPINFOHEADER* GetHeader() const { return m_hasInfo ? &m_header : nullptr; }
    RGBQUAD* GetColorTable() { return m_table.empty() ? nullptr : m_table.data(); }
    const RGBQUAD* GetColorTable() const { return m_table.empty() ? nullptr : m_table.data(); }
    int ColorCount() const { return m_hasInfo ? static_cast<int>(m_table.size()) : 0; }
    BYTE* PixelAddress(int x, int y);
    const BYTE* PixelAddress(int x, int y) const;
    BYTE PixelIndex(int x, int y) const;
    const BYTE* GetBits() const { return m_bits; }
    size_t GetBitsSize() const { return m_bitsSize; }
    size_t GetInfoSize() const { return m_hasInfo ? 40 + 4 * m_table.size() : 0; }
    size_t GetStride() const;
    bool OwnsBits() const { return m_ownsBits; }
    // Uses the caller's pixel block (not owned, kept alive by the caller);
    // the header and its table are copied.
    int AttachBits(const BITMAPINFO* info, BYTE* bits);

    // Asks for a path when Load or Save gets none: (open, filter, flags,
    // path out) -> chosen. Without one the dialog counts as cancelled.
    using PathPrompt = std::function<bool(bool open, const char* filter, DWORD flags, CString& path)>;
    static void SetPathPrompt(PathPrompt prompt);

private:
    void Reset();
    void TakePixels(std::vector<BYTE> pixels);

    bool m_hasInfo = false;
    BITMAPINFOHEADER m_header{};
    std::vector<RGBQUAD> m_table;
    std::vector<BYTE> m_ownBits;
    BYTE* m_bits = nullptr;
    bool m_ownsBits = true;
    size_t m_bitsSize = 0;
};

// A logical palette made from a bitmap's colour table.
class CDIBPal : public CPalette
{
public:
    ~CDIBPal() override = default;
    bool CreateFromDib(const CDIB& dib);
    int EntryCount() const { return GetEntryCount(); }
    // 16 swatches a row over the rectangle (libraries/dib/qt).
    void DrawSwatches(QPainter& painter, const RECT& rect, bool background) const;
    // Reserving the static colours of an 8-bit display; no display here has
    // a palette, so nothing is reserved.
    bool ReserveStaticColors();
};
