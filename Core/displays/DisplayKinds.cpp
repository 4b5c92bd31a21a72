/*
 * Builds the catalogue of display kinds found in a program folder and answers lookups by kind.
 * Build asks an icon source for a picture of each kind; a refusal leaves the kind out, so the
 * source also decides what counts as installed. Lookups read the entries of the last Build and
 * find nothing before the first one.
 */
#include "Core/displays/DisplayKinds.h"

#include <unistd.h>

#include "libraries/util/Paths.h"

namespace
{
class PlainIconSource final : public dm::IDisplayIconSource
{
public:
    bool GetIcon(int kind, const CString& executablePath, int width, int height, std::vector<uint32_t>& pixels) override
    {
        // A directory can pass the X_OK test too, since there the bit means search permission, so
        // directories are ruled out separately.
        if (::access(executablePath.GetString(), X_OK) != 0 || IsDirectory(executablePath))
            return false;
        // One colour per kind, spread over the hue circle so neighbours differ.
        const uint32_t r = static_cast<uint32_t>((kind * 97) % 256);
        const uint32_t g = static_cast<uint32_t>((kind * 59 + 80) % 256);
        const uint32_t b = static_cast<uint32_t>((kind * 151 + 40) % 256);
        // Kind 1 gives 97, 139 and 191, that is 0xFF618BBF, fully opaque.
        pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF000000u | (r << 16) | (g << 8) | b);
        return true;
    }
};
} // namespace

namespace dm
{
int CKindImageList::Add(std::vector<uint32_t> pixels)
{
    if (pixels.size() != static_cast<size_t>(m_width) * static_cast<size_t>(m_height))
        return -1;
    m_images.push_back(std::move(pixels));
    return static_cast<int>(m_images.size()) - 1;
}

IDisplayIconSource& PlainDisplayIcons()
{
    static PlainIconSource source;
    return source;
}

void CAvailableDisplays::Build(const CKindImageList& templateList,
                               const std::array<bool, kDisplayKindCount + 1>& offered, const CString& programFolder,
                               IDisplayIconSource* icons)
{
    m_entries.clear();
    // Only the size comes from the template list, not its images. Replacing the list frees the old
    // one, so pointers from an earlier GetImageList die here.
    m_images = std::make_unique<CKindImageList>(templateList.Width(), templateList.Height());
    IDisplayIconSource& source = icons ? *icons : PlainDisplayIcons();
    CString folder = programFolder;
    // An empty folder stays empty; a separator added to it would point the path at the root.
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '/' && folder[folder.GetLength() - 1] != '\\')
        folder += "/";
    for (int kind = 1; kind <= kDisplayKindCount; ++kind)
    {
        // Executables carry no suffix here; the ".exe" of the file formats
        // is dropped where a path is formed.
        const CString path = folder + GetDisplayKindProgram(kind, false);
        std::vector<uint32_t> pixels;
        if (!source.GetIcon(kind, path, m_images->Width(), m_images->Height(), pixels))
            continue;
        Entry e;
        e.kind = kind;
        // A kind that is installed but not offered still gets an entry: IsAvailable says false
        // while GetImageIndex finds its image.
        e.offered = offered[static_cast<size_t>(kind)];
        e.imageIndex = m_images->Add(std::move(pixels));
        m_entries.push_back(e);
    }
}

const CAvailableDisplays::Entry* CAvailableDisplays::FindEntry(int kind) const
{
    for (const Entry& e : m_entries)
        if (e.kind == kind)
            return &e;
    return nullptr;
}

bool CAvailableDisplays::IsAvailable(int kind) const
{
    const Entry* e = FindEntry(kind);
    return e && e->offered;
}

int CAvailableDisplays::GetImageIndex(int kind) const
{
    const Entry* e = FindEntry(kind);
    return e ? e->imageIndex : -1;
}
} // namespace dm
