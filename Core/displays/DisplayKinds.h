#pragma once
// The catalogue of installed display kinds (the kinds and their programs are
// in libraries/ipc/DisplayPrograms.h). The kind decides the program, the
// caption the operator sees, the icon, the names of the display's files and
// how its window is placed.
//
// dm::CAvailableDisplays is the catalogue of installed kinds: a kind is
// available when its program is in the program folder and the document offers
// it. The catalogue keeps one small image per installed kind.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "libraries/ipc/DisplayPrograms.h"
#include "platform/mfc/CString.h"

namespace dm
{
// A small image list of fixed image size, 32-bit pixels (0xAARRGGBB).
class CKindImageList
{
public:
    CKindImageList(int width = 16, int height = 16) : m_width(width), m_height(height) {}
    int GetImageSize() const { return m_width; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    // Adds an image of the list's size; its index, -1 when the size differs.
    int Add(std::vector<uint32_t> pixels);
    const std::vector<uint32_t>& Image(int index) const { return m_images.at(static_cast<size_t>(index)); }

private:
    int m_width;
    int m_height;
    std::vector<std::vector<uint32_t>> m_images;
};

// Where the catalogue gets a kind's icon from: the executables here carry
// none, so the program passes what it has (its resource images); by default
// each installed kind gets a plain image of its own colour.
class IDisplayIconSource
{
public:
    virtual ~IDisplayIconSource() = default;
    // The icon of the executable at the path for the kind, width x height
    // pixels; false when there is none (the kind then gets no entry).
    virtual bool GetIcon(int kind, const CString& executablePath, int width, int height,
                         std::vector<uint32_t>& pixels) = 0;
};
// The default source: a plain square for every executable that exists.
IDisplayIconSource& PlainDisplayIcons();

class CAvailableDisplays
{
public:
    struct Entry
    {
        int32_t kind = 0;
        bool offered = false;
        int32_t imageIndex = -1;
    };

    virtual ~CAvailableDisplays() = default;

    // Rebuilds from the program folder (with or without a trailing separator).
    // offered is indexed by kind; index 0 is ignored.
    void Build(const CKindImageList& templateList, const std::array<bool, kDisplayKindCount + 1>& offered,
               const CString& programFolder, IDisplayIconSource* icons = nullptr);
    bool IsAvailable(int kind) const;
    int GetImageIndex(int kind) const;
    const CKindImageList* GetImageList() const { return m_images.get(); }
    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    const Entry* FindEntry(int kind) const;

    std::vector<Entry> m_entries;
    std::unique_ptr<CKindImageList> m_images;
};
} // namespace dm
