/*
 * Maps the display kinds 1 to 30 to captions and program names and back. Captions are fixed, while
 * the program names sit in a replaceable table that starts as a copy of the shipped names.
 * SetDisplayPrograms runs CheckDisplayPrograms first and then swaps the whole table atomically;
 * the lookups in both directions read it through CurrentProgramTable. The checks on the names are
 * what keep the way back from a program name to its kind unambiguous.
 */
#include "libraries/ipc/DisplayPrograms.h"

#include <atomic>
#include <cctype>
#include <memory>

namespace
{
// Position is the kind number minus 1, in the same order as kShippedPrograms: the fifth entry,
// "Bundle Display", belongs to kind 5 and to "RuxBundleDsp". An entry moved in one table alone
// would pair a caption with another kind's program.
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
    // Initialised at the first call and a separate copy, so DefaultDisplayPrograms still returns
    // the shipped names after SetDisplayPrograms has replaced this table.
    static std::shared_ptr<const dm::DisplayPrograms> table =
        std::make_shared<const dm::DisplayPrograms>(kShippedPrograms);
    return table;
}

std::shared_ptr<const dm::DisplayPrograms> CurrentProgramTable()
{
    // The slot is a plain shared_ptr, so a read that may meet a replacement has to go through
    // atomic_load, the partner of the atomic_store in SetDisplayPrograms.
    return std::atomic_load(&ProgramTableSlot());
}

// Takes b with a length because callers pass part of a longer text, not ended by a zero. The casts
// to unsigned char are needed because tolower is undefined for negative char values.
bool EqualNoCaseKinds(const std::string& a, const char* b, size_t bLength)
{
    if (a.size() != bLength)
        return false;
    for (size_t i = 0; i < bLength; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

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
    // "RuxNavDsp.exe" has its first point at 9, so the 9 characters "RuxNavDsp" are compared and
    // give kind 12. The bare ".exe" that GetDisplayKindProgram returns for an unknown kind has
    // length 0 and gives 0 again.
    const std::string& s = text.str();
    const size_t dot = s.find('.');
    const size_t length = dot == std::string::npos ? s.size() : dot;
    if (length == 0)
        return 0;
    // One reference is held for the whole loop, so all comparisons see the same table even if it
    // is replaced meanwhile.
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
    // As unsigned, a negative kind becomes a huge number and fails the upper bound: -1 turns into
    // 4294967295.
    const unsigned k = static_cast<unsigned>(kind);
    return k >= 26u && k <= 30u;
}

CString FormatDisplayLayoutFileName(const CString& title, int kind, const CString& thirdPart)
{
    return "Layout." + GetDisplayKindProgram(kind, false) + "." + title + "." + thirdPart + ".xml";
}

namespace dm
{
const DisplayPrograms& DefaultDisplayPrograms()
{
    return kShippedPrograms;
}

std::string CheckDisplayPrograms(const DisplayPrograms& names)
{
    // Each name is compared only with those before it, which covers every pair once. Equal names
    // at positions 0 and 2 are reported as "program of kind 3 equals the program of kind 1".
    // Without this rule GetDisplayKindFromProgram would return the lower kind for both, and a name
    // with a point would never match, since that look-up cuts its text at the first one.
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
} // namespace dm
