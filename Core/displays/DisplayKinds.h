#pragma once
// Display kinds: the 30 kinds of module display, each run by one display
// program of the installation. The kind decides the program, the caption the
// operator sees, the icon, the names of the display's files and how its window
// is placed. The program names are installation configuration but, once
// chosen, part of the file formats (set files, file names, window ids).
//
// dm::CAvailableDisplays is the catalogue of installed kinds: a kind is
// available when its program is in the program folder and the document offers
// it. The catalogue keeps one small image per installed kind.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/CString.h"

constexpr int kDisplayKindCount = 30;

// The caption of a kind; empty for anything outside 1..30.
CString GetDisplayKindCaption(int kind);
// The program name of a kind; with the extension, ".exe" is appended (the
// name vessels' files carry), so an unknown kind gives ".exe" alone.
CString GetDisplayKindProgram(int kind, bool withExtension);
// The kind whose program name equals, ignoring case, the text before its
// first "."; 0 when none does.
int GetDisplayKindFromProgram(const CString& text);
// Edge-placed kinds (5, 6, 16): they keep their own window size.
bool IsComputationDisplayKind(int kind);
// Kinds with layout files of their own (26..30).
bool IsExternalDisplayKind(int kind);

namespace dm
{
using DisplayPrograms = std::array<std::string, kDisplayKindCount>;
// The installation's program names, indexed by kind - 1.
const DisplayPrograms& DefaultDisplayPrograms();
// Empty when the names may serve as program names: not empty, no ".", no path
// separator, no blank at either end, and no two equal ignoring case. Otherwise
// the reason.
std::string CheckDisplayPrograms(const DisplayPrograms& names);
// Installs the names; false (and nothing changed) when they fail the check.
bool SetDisplayPrograms(const DisplayPrograms& names);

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
