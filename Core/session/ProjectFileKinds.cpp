// The folder and file-kind tables of the project: one row per kind bit.
#include "Core/session/ProjectSettings.h"
#include "libraries/cad/file_kinds.h"

namespace
{

// A null pattern and extension mark a kind whose file extensions come from the geometry library.
// Such a row needs its own case in Pattern and in GetDefaultExtension, because the row's null
// would otherwise be turned into a CString.
struct KindRow
{
    DWORD kind;
    const char* subFolder;
    const char* name;
    // Goes into the dialog filter as it stands; several patterns are parted by "; ".
    const char* pattern;
    // An empty text means that the kind has no single default extension.
    const char* extension;
    // Adds an "All Files" choice behind the kind's own one in the dialog filter.
    bool allFiles;
};

// Sub-folders start with a slash and end without one, which GetFolder counts on when it joins them
// to a base. Two kinds may share a folder and still differ in their filter, as the two "/DxfToBmr"
// rows do.
const KindRow kRows[] = {
    {kProjectFolderDatabase, "/Database", "RUX Databases", "*.db", "db", false},
    {kProjectFolderDxfToBmr, "/DxfToBmr", "BMR Files", "*.bmr", "bmr", true},
    {kProjectFolderGridData, "/GridData", "Sounding Grid Files", "*.grd", "grd", false},
    {kProjectFolderLineData, "/LineData", "Line Data Files", nullptr, nullptr, false},
    {kProjectFolderTide, "/Tide", "Tide Files", "*.pxb; *.pxn", "pxb", false},
    {kProjectFolderMapping, "/Mapping", "Project Files", "*.pro", "pro", false},
    {kProjectFolderSupport, "/Support", "Support Files", "*.lsf; *.shp; *.par; *.asc; *.tarvo", "", true},
    {kProjectFolderGraphics, "/Graphics", "All Graphic Files", "*.*", "", false},
    {kProjectFolderDtmData, "/DtmData", "DTM Files", "*.kvt; *.pts; *.txt", "", true},
    {kProjectFolderExport, "/Export", "Export Files", "*.txt", "txt", true},
    {kProjectFolderImport, "/Import", "All Import Files", "*.*", "", false},
    {kProjectFolderLogFiles, "/LogFiles", "Log Files", "*.log", "log", true},
    {kProjectFolderResults, "/Results", "Results Files", "*.res", "res", false},
    {kProjectFolderTemp, "/TEMP", "All Files", "*.*", "", false},
    {kProjectFolderDatabaseFiles, "/Database", "RUX Databases", "*.db", "db", false},
    {kProjectFolderDxfFiles, "/DxfToBmr", "DXF Files", "*.dxf", "dxf", true},
    {kProjectFolderExportPro, "/Export/PRO", "Export Pro Files", "*.pro", "pro", true},
    {kProjectFolderExportDonar, "/Export/Donar", "Export Donar Files", "*.dia", "dia", true},
    {kProjectFolderExportVrx, "/Export/VRX", "Export XML Files", "*.xml", "xml", true},
    {kProjectFolderGeoid, "/Geoid", "Geoid Files", nullptr, nullptr, false},
    {kProjectFolderSettings, "/Settings", "Settings", "*.xml", "xml", true},
    {kProjectFolderDisplaySettings, "/Settings/Display", "Display Settings", "*.xml", "xml", true},
    {kProjectFolderLogFileLayouts, "/Settings/LogFile", "Generic Layout Files", "*.xml", "xml", false},
    {kProjectFolderExportLayouts, "/Settings/Export", "Generic Layout Files", "*.xml", "xml", false},
    {kProjectFolderAnnotations, "/Annotations", "Annotation Files", nullptr, nullptr, false},
    {kProjectFolderRecordings, "/Recordings", "Recordings", "*.*", "", false},
    {kProjectFolderVesselTypes, "/Settings/VesselTypes", "Vessel Types", "*.*", "", false},
    {kProjectFolderTideDefinition, "/Tide/TideDefinition", "Tide Definition Files", "*.pxb", "pxb", false},
    {kProjectFolderTideData, "/Tide/TideData", "Tide Data Files", "*.pxn", "pxn", false},
    {kProjectFolderAnnotationIcons, "/Annotations/Icons", "Icon Files", "*.png", "png", false},
    {kProjectFolderEncOverlay, "/WEZ", "ENC Overlay Files", "*.wez; *.000", "wez", false},
};

// The project settings file itself stands for every value that is not a kind.
const KindRow kDefaultRow = {0, "", "Project Settings", "*.jlc", "", false};

// Compares the whole value, not single bits: two kinds combined with | match no row and get the
// default row, as 0 does. The result refers to static data and stays valid.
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
    // Five extensions come from the library, and "*.pro" is added as a fixed sixth pattern.
    case kProjectFolderLineData:
        pattern.Format("*.%s; *.%s; *.%s; *.%s; *.%s; *.pro", Rux::ylm::file_extension(1), Rux::ylm::file_extension(64),
                       Rux::ylm::file_extension(2), Rux::ylm::file_extension(128), Rux::ylm::file_extension(4));
        return pattern;
    case kProjectFolderGeoid: pattern.Format("*.%s; *.bin", Rux::ylm::file_extension(16)); return pattern;
    case kProjectFolderAnnotations: pattern.Format("*.%s", Rux::ylm::file_extension(8)); return pattern;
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

// Builds the path from the kind's sub-folder and one of two bases, the project folder or the
// support folder. A value without a row has an empty sub-folder and gives the project folder
// itself.
CString CProjectSettings::GetFolder(DWORD kind, bool trailingSeparator) const
{
    CString sub = GetSubFolder(kind);
    CString projectFolder, supportFolder;
    uint32_t mask;
    {
        // All three values are copied under one lock, so they belong to the same settings even
        // when a reload comes in between.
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
        // The support folder is used only when the kind is relocatable, a support folder is set
        // and the kind's bit is clear in the mask. With support folder "/srv/sup/" and the tide
        // bit clear, a relocatable tide kind gives "/srv/sup/Tide"; with the bit set it lies under
        // the project folder.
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
    // These cases return the extension that Pattern lists first for line data, geoid and
    // annotation files.
    switch (kind)
    {
    case 0x8: return Rux::ylm::file_extension(1);
    case 0x80000: return Rux::ylm::file_extension(16);
    case 0x1000000: return Rux::ylm::file_extension(8);
    default: return Row(kind).extension;
    }
}

// Each choice is a label and a pattern, both closed by '|'. The log file kind gives "Log Files
// (*.log)|*.log|All Files (*.*)|*.*|".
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
    // The Win32 dialogs expect NUL after each part and one more NUL at the end of the list. The
    // last '|' supplies the first of the two closing NULs, and the push_back below the second. The
    // work is done in a std::string because its length counts embedded NULs.
    std::string text = filter.str();
    for (char& c : text)
        if (c == '|')
            c = '\0';
    text.push_back('\0');
    return CString(text);
}

CString CProjectSettings::GetNumberFormat(int decimals) const
{
    // -1 stands for the number of decimals set in the project.
    if (decimals == -1)
        decimals = GetDecimals();
    CString format;
    // The doubled percent sign yields a single one, so 3 decimals give the printf format "%.3lf".
    format.Format("%%.%dlf", decimals);
    return format;
}

CString CProjectSettings::GetNumberFormatWithUnit(int decimals) const
{
    // The finished format, such as "%.2lf [%s]", takes the number first and the unit text second.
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
