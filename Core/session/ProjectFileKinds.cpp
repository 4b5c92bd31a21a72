// The folder and file-kind tables of the project: one row per kind bit.
#include "Core/session/ProjectSettings.h"

namespace
{

// Extension of a geometry-file kind.
const char* GeometryFileExtension(int kind)
{
    switch (kind)
    {
    case 1: return "ylmline";
    case 2: return "ylmback";
    case 4: return "ylmdes";
    case 8: return "ylmanno";
    case 16: return "ylmvom";
    case 32: return "yldhom";
    case 64: return "ylmarea";
    case 128: return "ylmcont";
    default: return "ylm";
    }
}

struct KindRow
{
    DWORD kind;
    const char* subFolder;
    const char* name;
    const char* pattern;
    const char* extension;
    bool allFiles;
};

const KindRow kRows[] = {
    {0x1, "/Database", "RUX Databases", "*.db", "db", false},
    {0x2, "/DxfToBmr", "BMR Files", "*.bmr", "bmr", true},
    {0x4, "/GridData", "Sounding Grid Files", "*.grd", "grd", false},
    {0x8, "/LineData", "Line Data Files", nullptr, nullptr, false},
    {0x10, "/Tide", "Tide Files", "*.pxb; *.pxn", "pxb", false},
    {0x20, "/Mapping", "Project Files", "*.pro", "pro", false},
    {0x40, "/Support", "Support Files", "*.lsf; *.shp; *.par; *.asc; *.tarvo", "", true},
    {0x80, "/Graphics", "All Graphic Files", "*.*", "", false},
    {0x100, "/DtmData", "DTM Files", "*.kvt; *.pts; *.txt", "", true},
    {0x200, "/Export", "Export Files", "*.txt", "txt", true},
    {0x400, "/Import", "All Import Files", "*.*", "", false},
    {0x800, "/LogFiles", "Log Files", "*.log", "log", true},
    {0x1000, "/Results", "Results Files", "*.res", "res", false},
    {0x2000, "/TEMP", "All Files", "*.*", "", false},
    {0x4000, "/Database", "RUX Databases", "*.db", "db", false},
    {0x8000, "/DxfToBmr", "DXF Files", "*.dxf", "dxf", true},
    {0x10000, "/Export/PRO", "Export Pro Files", "*.pro", "pro", true},
    {0x20000, "/Export/Donar", "Export Donar Files", "*.dia", "dia", true},
    {0x40000, "/Export/VRX", "Export XML Files", "*.xml", "xml", true},
    {0x80000, "/Geoid", "Geoid Files", nullptr, nullptr, false},
    {0x100000, "/Settings", "Settings", "*.xml", "xml", true},
    {0x200000, "/Settings/Display", "Display Settings", "*.xml", "xml", true},
    {0x400000, "/Settings/LogFile", "Generic Layout Files", "*.xml", "xml", false},
    {0x800000, "/Settings/Export", "Generic Layout Files", "*.xml", "xml", false},
    {0x1000000, "/Annotations", "Annotation Files", nullptr, nullptr, false},
    {0x2000000, "/Recordings", "Recordings", "*.*", "", false},
    {0x4000000, "/Settings/VesselTypes", "Vessel Types", "*.*", "", false},
    {0x8000000, "/Tide/TideDefinition", "Tide Definition Files", "*.pxb", "pxb", false},
    {0x10000000, "/Tide/TideData", "Tide Data Files", "*.pxn", "pxn", false},
    {0x20000000, "/Annotations/Icons", "Icon Files", "*.png", "png", false},
    {0x40000000, "/WEZ", "ENC Overlay Files", "*.wez; *.000", "wez", false},
};

// The project settings file itself stands for every value that is not a kind.
const KindRow kDefaultRow = {0, "", "Project Settings", "*.jlc", "", false};

const KindRow& Row(DWORD kind)
{
    for (const KindRow& row : kRows)
        if (row.kind == kind)
            return row;
    return kDefaultRow;
}

// Patterns and extensions that name geometry-file kinds.
CString Pattern(DWORD kind)
{
    CString pattern;
    switch (kind)
    {
    case 0x8:
        pattern.Format("*.%s; *.%s; *.%s; *.%s; *.%s; *.pro", GeometryFileExtension(1), GeometryFileExtension(64),
                       GeometryFileExtension(2), GeometryFileExtension(128), GeometryFileExtension(4));
        return pattern;
    case 0x80000: pattern.Format("*.%s; *.bin", GeometryFileExtension(16)); return pattern;
    case 0x1000000: pattern.Format("*.%s", GeometryFileExtension(8)); return pattern;
    default: return Row(kind).pattern;
    }
}

} // namespace

CString CProjectSettings::GetSubFolder(DWORD kind) const
{
    return Row(kind).subFolder;
}

DWORD CProjectSettings::GetAlternateExcludedMask() const
{
    // A kind stays in the project when it cannot move or its bit is set in the folder mask.
    return GetFolderMask() | ~kRelocatableFolderMask;
}

CString CProjectSettings::GetFolder(DWORD kind, bool trailingSeparator) const
{
    CString sub = GetSubFolder(kind);
    CString projectFolder, supportFolder;
    uint32_t mask;
    {
        std::shared_lock lock(m_lock);
        projectFolder = m_projectFolder;
        supportFolder = m_stored.supportFolder;
        mask = m_stored.folderMask;
    }
    CString result;
    if (sub.IsEmpty())
        result = projectFolder;
    else
    {
        const bool inProject =
            (kind & ~kRelocatableFolderMask) != 0 || supportFolder.IsEmpty() || (mask & kind) == kind;
        CString base = inProject ? projectFolder : supportFolder;
        // A support folder typed with its separator must not double it.
        while (!base.IsEmpty() && (base.Right(1) == "/" || base.Right(1) == "\\"))
            base.Truncate(base.GetLength() - 1);
        result = base + sub;
    }
    if (trailingSeparator)
        result += "/";
    return result;
}

CString CProjectSettings::GetFileKindName(DWORD kind) const
{
    return Row(kind).name;
}

CString CProjectSettings::GetDefaultExtension(DWORD kind) const
{
    switch (kind)
    {
    case 0x8: return GeometryFileExtension(1);
    case 0x80000: return GeometryFileExtension(16);
    case 0x1000000: return GeometryFileExtension(8);
    default: return Row(kind).extension;
    }
}

CString CProjectSettings::BuildFileFilter(DWORD kind) const
{
    CString pattern = Pattern(kind);
    CString filter;
    filter.Format("%s (%s)|%s|", Row(kind).name, pattern.GetString(), pattern.GetString());
    if (Row(kind).allFiles)
        filter += "All Files (*.*)|*.*|";
    return filter;
}

CString CProjectSettings::GetFileDialogFilter(DWORD kind, bool nulSeparated) const
{
    CString filter = BuildFileFilter(kind);
    if (!nulSeparated)
        return filter;
    std::string text = filter.str();
    for (char& c : text)
        if (c == '|')
            c = '\0';
    text.push_back('\0');
    return CString(text);
}

CString CProjectSettings::GetNumberFormat(int decimals) const
{
    if (decimals == -1)
        decimals = GetDecimals();
    CString format;
    format.Format("%%.%dlf", decimals);
    return format;
}

CString CProjectSettings::GetNumberFormatWithUnit(int decimals) const
{
    return GetNumberFormat(decimals) + " [%s]";
}

CString CProjectSettings::GetDirectionReferenceName(int reference) const
{
    switch (reference)
    {
    case 0: return "True";
    case 1: return "Grid";
    case 2: return "Crd";
    default: return "N/A";
    }
}
