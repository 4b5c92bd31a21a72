#include "Core/displays/DisplayKinds.h"

#include <atomic>
#include <cctype>
#include <unistd.h>

#include "libraries/util/Paths.h"

namespace
{
const char* const kKindCaptions[kDisplayKindCount] = {
    "Alert Display",          "Alpha Numerical Display",
    "Analog Display",         "Bulls Eye Display",
    "Bundle Display",         "Computation Status Display",
    "Echosounder Display",    "Generic Display",
    "Gun QC Display",         "Helmsman Display",
    "Horizon Display",        "Navigation Display",
    "Node QC Display",        "Observation Physics Display",
    "Observation QC Display", "Positioning System Display",
    "Profile Display",        "Raw Multibeam Display",
    "Scatterplot Display",    "Sidescan Image Display",
    "Skyplot Display",        "Swath System Display",
    "Timeplot Display",       "3D Error Ellipse Display",
    "3D Grid Display",        "SubBottom Display",
    "3D Point Cloud Display", "ADCP Display",
    "LogEditor Display",      "Driver Opc UA Server",
};

// The programs this installation ships. A vessel's set files carry these
// names, so they never change once released.
const dm::DisplayPrograms kShippedPrograms = {
    "RuxAlertDsp",   "RuxAlphaDsp",      "RuxAnalogDsp",     "RuxBullsEyeDsp",  "RuxBundleDsp",    "RuxCompStatusDsp",
    "RuxEchoDsp",    "RuxGenericDsp",    "RuxGunQcDsp",      "RuxHelmsmanDsp",  "RuxHorizonDsp",   "RuxNavDsp",
    "RuxNodeQcDsp",  "RuxObsPhysicsDsp", "RuxObsQcDsp",      "RuxPosSystemDsp", "RuxProfileDsp",   "RuxRawMbDsp",
    "RuxScatterDsp", "RuxSidescanDsp",   "RuxSkyplotDsp",    "RuxSwathDsp",     "RuxTimeplotDsp",  "RuxErrEllipseDsp",
    "RuxGrid3dDsp",  "RuxSubBottomDsp",  "RuxPointCloudDsp", "RuxAdcpDsp",      "RuxLogEditorDsp", "RuxOpcUaServer",
};

// Read on the worker's every pass, replaced (rarely) at start-up: readers take
// a counted reference, so a replacement never pulls the table from under them.
std::shared_ptr<const dm::DisplayPrograms>& ProgramTableSlot()
{
    static std::shared_ptr<const dm::DisplayPrograms> table =
        std::make_shared<const dm::DisplayPrograms>(kShippedPrograms);
    return table;
}

std::shared_ptr<const dm::DisplayPrograms> CurrentProgramTable()
{
    return std::atomic_load(&ProgramTableSlot());
}

bool EqualNoCaseKinds(const std::string& a, const char* b, size_t bLength)
{
    if (a.size() != bLength)
        return false;
    for (size_t i = 0; i < bLength; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

class PlainIconSource final : public dm::IDisplayIconSource
{
public:
    bool GetIcon(int kind, const CString& executablePath, int width, int height, std::vector<uint32_t>& pixels) override
    {
        if (::access(executablePath.GetString(), X_OK) != 0 || IsDirectory(executablePath))
            return false;
        // One colour per kind, spread over the hue circle so neighbours differ.
        const uint32_t r = static_cast<uint32_t>((kind * 97) % 256);
        const uint32_t g = static_cast<uint32_t>((kind * 59 + 80) % 256);
        const uint32_t b = static_cast<uint32_t>((kind * 151 + 40) % 256);
        pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF000000u | (r << 16) | (g << 8) | b);
        return true;
    }
};
} // namespace

CString GetDisplayKindCaption(int kind)
{
    if (kind < 1 || kind > kDisplayKindCount)
        return CString();
    return CString(kKindCaptions[kind - 1]);
}

CString GetDisplayKindProgram(int kind, bool withExtension)
{
    CString name;
    if (kind >= 1 && kind <= kDisplayKindCount)
        name = CString((*CurrentProgramTable())[static_cast<size_t>(kind - 1)]);
    if (withExtension)
        name += ".exe";
    return name;
}

int GetDisplayKindFromProgram(const CString& text)
{
    const std::string& s = text.str();
    const size_t dot = s.find('.');
    const size_t length = dot == std::string::npos ? s.size() : dot;
    if (length == 0)
        return 0;
    const auto table = CurrentProgramTable();
    for (int kind = 1; kind <= kDisplayKindCount; ++kind)
        if (EqualNoCaseKinds((*table)[static_cast<size_t>(kind - 1)], s.data(), length))
            return kind;
    return 0;
}

bool IsComputationDisplayKind(int kind)
{
    return kind == 5 || kind == 6 || kind == 16;
}

bool IsExternalDisplayKind(int kind)
{
    const unsigned k = static_cast<unsigned>(kind);
    return k >= 26u && k <= 30u;
}

namespace dm
{
const DisplayPrograms& DefaultDisplayPrograms()
{
    return kShippedPrograms;
}

std::string CheckDisplayPrograms(const DisplayPrograms& names)
{
    for (size_t i = 0; i < names.size(); ++i)
    {
        const std::string& n = names[i];
        const std::string which = "program of kind " + std::to_string(i + 1);
        if (n.empty())
            return which + " is empty";
        if (n.find_first_of("./\\") != std::string::npos)
            return which + " contains a point or a path separator";
        if (n.front() == ' ' || n.back() == ' ')
            return which + " starts or ends with a blank";
        for (size_t j = 0; j < i; ++j)
            if (EqualNoCaseKinds(names[j], n.data(), n.size()))
                return which + " equals the program of kind " + std::to_string(j + 1);
    }
    return {};
}

bool SetDisplayPrograms(const DisplayPrograms& names)
{
    if (!CheckDisplayPrograms(names).empty())
        return false;
    std::atomic_store(&ProgramTableSlot(), std::make_shared<const DisplayPrograms>(names));
    return true;
}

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
    m_images = std::make_unique<CKindImageList>(templateList.Width(), templateList.Height());
    IDisplayIconSource& source = icons ? *icons : PlainDisplayIcons();
    CString folder = programFolder;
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
