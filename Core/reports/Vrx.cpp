/*
 * Builds the daily XML reports: a day file is loaded or an empty document begun, a section writer
 * adds its elements, and the save seals the text with a checksum and writes it. The writers share
 * one cursor, the current position of the markup document: OpenProjectSection puts it inside the
 * project, EnterSection inside a section, and AddElem then appends there. For that reason the
 * IntoElem and OutOfElem calls must stay balanced. The flag m_unreadable, set by a failed load or
 * a foreign root element, travels to SaveDayFile and makes it refuse. The free functions for
 * filters and geodesy add children wherever the caller left the cursor, so they work for any
 * report that has positioned it.
 */
#include "Core/reports/Vrx.h"

#include "Core/session/ProjectSettings.h"
#include "libraries/core/QLog.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/HdrList.h"
#include "libraries/geodesy/datum/DatumNames.h"
#include "libraries/geodesy/datum/DatumTrafo.h"
#include "libraries/database/SysDefList.h"
#include "libraries/drivers/SurveyStandard.h"
#include "libraries/geometry/TotalPropagatedError.h"
#include "platform/suite/ResourceStrings.h"
#include "platform/suite/UnitLibrary.h"
#include "libraries/core/VersionInfo.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/util/DateTimeText.h"
#include "libraries/util/Paths.h"
#include "platform/win32/FileStream.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace Rux::Vrx
{
CString LastPathPart(const CString& path)
{
    std::string s = path.str();
    // Trailing separators go first, otherwise a folder such as "Jobs/Harbour/" would give an empty
    // name instead of "Harbour". A path made of separators alone ends up empty.
    while (!s.empty() && (s.back() == '/' || s.back() == '\\'))
        s.pop_back();
    const std::size_t sep = s.find_last_of("/\\");
    // Without a separator the whole text is the last part.
    return CString(sep == std::string::npos ? s : s.substr(sep + 1));
}

CString ReleaseVersion()
{
    CFileVersion version;
    return version.GetProductVersion();
}

CString IsoTime(const SYSTEMTIME& t)
{
    return CString(FormatIso8601(t, 0, 0));
}

CString NumberFormat(int decimals)
{
    CString format;
    // The doubled percent sign comes out as a single one, so decimals = 2 gives "%.2lf", itself a
    // format for later use.
    format.Format("%%.%dlf", decimals);
    return format;
}

bool LoadBytes(CQMarkup& markup, const std::string& bytes)
{
    std::string text;
    // The tests run from cheap to costly and stop at the first failure: size before decoding,
    // decoding before parsing, parsing before the check for well-formedness.
    if (bytes.size() > kMaxFileBytes || !CQMarkup::DecodeFile(bytes, text) || !markup.SetDoc(text) ||
        !markup.IsWellFormed())
        return false;
    // Leaves the cursor inside the root element, so a following FindElem meets the root's
    // children. Code that needs the root itself must call ResetPos first, as OpenProjectSection
    // and ReadLastDraft do.
    markup.ResetPos();
    markup.FindElem();
    markup.IntoElem();
    return true;
}

bool LoadBounded(CQMarkup& markup, const CString& path, std::size_t maxBytes, bool& existed)
{
    std::error_code ec;
    const std::filesystem::path file(path.GetString());
    // Reported before any later step can fail, because LoadDayFile treats a missing file as a new
    // day but an existing one that fails to load as a reason to refuse the save.
    existed = std::filesystem::exists(file, ec);
    markup.m_strFileName = path;
    if (!existed)
        return false;
    const auto size = std::filesystem::file_size(file, ec);
    // The size is checked before the buffer is allocated, so an oversized file costs no memory.
    if (ec || size > maxBytes)
        return false;
    Rux::InFile in(file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // The read must deliver exactly the size measured above; a file that became shorter in between
    // counts as unreadable rather than being parsed in part.
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        return false;
    return LoadBytes(markup, bytes);
}
} // namespace Rux::Vrx

namespace
{
SYSTEMTIME NowUtc()
{
    SYSTEMTIME t{};
    GetSystemTime(&t);
    return t;
}

} // namespace

CVRX::CVRX(const CProjectSettings& settings, const char* fileName)
{
    // The folder's last part serves both as project name and as activity code, and the activity
    // code is the key by which OpenProjectSection recognises the project. Renaming the folder
    // therefore starts a new Project element in the same day file.
    m_projectName = Rux::Vrx::LastPathPart(settings.GetProjectFolder());
    m_activityCode = m_projectName;
    m_operator = settings.GetUser();
    m_releaseVersion = Rux::Vrx::ReleaseVersion();
    m_folder = settings.GetFolder(kProjectFolderExportVrx, true);
    m_decimals = settings.GetDecimals();
    // SetAttribDouble takes its precision from this member, so it has to be set before a writer
    // runs. WriteGeodesyChildren changes it for a while and then sets it again from the same
    // decimals.
    m_strNumberFormat = Rux::Vrx::NumberFormat(m_decimals);
    if (fileName)
        LoadFile(fileName);
}

// Builds the path from the export folder, the UTC date and the vessel. The vessel is part of the
// name, so changing m_vessel between two calls yields a different file.
CString CVRX::DayFilePath(const char* nameTemplate, const SYSTEMTIME* utc) const
{
    const SYSTEMTIME t = utc ? *utc : NowUtc();
    // Characters that a file name cannot hold would send the file elsewhere
    // or nowhere; a vessel named without them keeps its name as it stands.
    const CString vessel = MakeValidFileName(m_vessel, true, ' ');
    CString name;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // A template must take three integers and then one string, in this order, as nothing checks it
    // at compile time. With kMaintenanceTemplate, month 3, day 7 and vessel "Alfa" end the name in
    // "0307_Alfa_MC.XML".
    name.Format(nameTemplate, int(t.wYear), int(t.wMonth), int(t.wDay), vessel.GetString());
#pragma GCC diagnostic pop
    return m_folder + name;
}

bool CVRX::LoadDayFile(const char* nameTemplate, const SYSTEMTIME* utc)
{
    // The path is kept before the load is tried, so SaveDayFile writes to the same file even when
    // there was nothing to load.
    m_loadedPath = DayFilePath(nameTemplate, utc);
    m_unreadable = false;
    bool existed = false;
    if (Rux::Vrx::LoadBounded(*this, m_loadedPath, kMaxDayFileBytes, existed))
        return true;
    // A missing file is the normal start of a day and leaves the flag false. A file that is there
    // but did not load sets it, which blocks the save and keeps the content on disk.
    m_unreadable = existed;
    if (existed)
        QLog::LogText(QLog::Error, std::string("Quality-management day file cannot be read, it is left as it is: ") +
                                       m_loadedPath.GetString());
    // The document is started afresh, so nothing of a rejected file stays in it, and the file name
    // is put back afterwards.
    const CString path = m_loadedPath;
    InitDocument();
    m_strFileName = path;
    return false;
}

// Finds or adds the root element and then the Project whose Activitycode matches, and leaves the
// cursor inside that Project before its first child. It returns false when the root or the Project
// cannot be added.
bool CVRX::OpenProjectSection(const char* root)
{
    // A load leaves the cursor inside the root, where the root itself would not be found.
    ResetPos();
    if (!FindElem(root))
    {
        ResetPos();
        if (!AddElem(root))
        {
            // The file holds another report under this name: the entry would
            // be lost in the save, so the file is left as it is instead.
            m_unreadable = true;
            return false;
        }
    }
    IntoElem();
    bool found = false;
    while (FindElem("Project"))
    {
        // A Project without its Activitycode belongs to no project: look on.
        ResetChildPos();
        // ResetChildPos above makes this search start at the first child of the Project now
        // current. Projects are told apart by this code and not by their Name attribute, so one
        // day file can hold several.
        if (FindChildElem("Activitycode") && GetChildData() == m_activityCode)
        {
            found = true;
            break;
        }
    }
    if (!found)
    {
        // With no current element AddElem appends at the end, so a new Project follows those
        // already in the file.
        ResetMainPos();
        if (!AddElem("Project"))
            return false;
        SetAttrib("Name", m_projectName.GetString());
        SetAttrib("Identifier", m_identifier.GetString());
        SetAttrib("Vessel", m_vessel.GetString());
        SetAttrib("Operator", m_operator.GetString());
        AddChildElem("DORVu_Version", m_releaseVersion.GetString());
        AddChildElem("Activitycode", m_activityCode.GetString());
    }
    // IntoElem turns a current child, here the Activitycode just found or added, into the main
    // position. The reset after it is needed so that the next FindElem starts at the first child
    // and does not miss sections standing before that one.
    IntoElem();
    ResetMainPos();
    return true;
}

// Works on the children of the element the cursor is in, so OpenProjectSection has to come first.
// The closing reset leaves no current child, and the next AddElem therefore appends after the
// section's older entries.
void CVRX::EnterSection(const char* name)
{
    ResetMainPos();
    if (!FindElem(name))
    {
        ResetMainPos();
        AddElem(name);
    }
    IntoElem();
    ResetMainPos();
}

// The order matters: refuse if the load failed, take out the old checksum, test the document,
// compute the new checksum, add it, write. A refusal or failure is logged and returned as false.
bool CVRX::SaveDayFile(const char* nameTemplate, const SYSTEMTIME* utc)
{
    // The file of the load, also when the save falls after midnight: the
    // loaded day's content belongs to that day.
    const CString path = m_loadedPath.IsEmpty() ? DayFilePath(nameTemplate, utc) : m_loadedPath;
    // The document in memory then lacks what the file on disk holds, so writing it would replace
    // the day's earlier entries.
    if (m_unreadable)
    {
        QLog::LogText(QLog::Error, std::string("Quality-management entry not written, the day file cannot be read: ") +
                                       path.GetString());
        return false;
    }
    // The error code only keeps this call from throwing. If the folder cannot be made, SaveFile
    // below fails and reports it.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(m_folder.GetString()), ec);
    // Repeats until no Checksum is left, so a file that somehow holds several ends with exactly
    // one.
    while (RemoveElement("Checksum"))
    {}
    // The old Checksum is cut from the text as the client cuts it; a
    // "<Checksum" that stood inside a declaration, comment or text would
    // leave a broken document, and that is never saved.
    if (!IsWellFormed())
    {
        QLog::LogText(
            QLog::Error,
            std::string("Quality-management entry not written, the day file's checksum cannot be taken out: ") +
                path.GetString());
        return false;
    }
    // Computed over the encoded text while it has no Checksum element. Adding the element first
    // would make the sum cover itself, and a reader could not reproduce it.
    const Checksum sum = ComputeChecksum(EncodeForFile());
    AddElem("Checksum");
    SetAttrib("XOR", sum.xorText.GetString());
    SetAttrib("MOD256", sum.mod256Text.GetString());
    if (!SaveFile(path.GetString()))
    {
        QLog::LogText(QLog::Error, std::string("Quality-management day file not written: ") + path.GetString());
        return false;
    }
    return true;
}

// The results are hexadecimal text of 32-bit values, so they may be longer than two digits. The
// client compares this form, and masking to one byte would change it.
CVRX::Checksum CVRX::ComputeChecksum(const std::string& bytes)
{
    int32_t x = 0;
    int32_t sum = 0;
    for (const char c : bytes)
    {
        // Bytes from 0x80 up count as negative. For the bytes 41 and FC (65 and -4) the XOR is
        // FFFFFFBD and the sum 61, written as 3D. For FC alone both texts are FFFFFFFC, because
        // the remainder of a negative sum stays negative.
        const int32_t v = static_cast<int8_t>(c);
        x ^= v;
        sum += v;
    }
    Checksum result;
    result.xorText.Format("%02X", static_cast<unsigned>(x));
    result.mod256Text.Format("%02X", static_cast<unsigned>(sum % 256));
    return result;
}

// Sets the draft alone and leaves record.time as it was. When no value is found the record is not
// touched and the result is false.
bool CNB4::ReadLastDraft(VrxDraftRecord& record)
{
    bool found = false;
    CString last;
    // One flag per depth on the path to the current element, telling whether that element is a
    // tbl_Draft or lies inside one.
    std::vector<bool> inDraft;
    ResetPos();
    Rux::Vrx::WalkElements(*this, [&](CMarkup& m, int depth) {
        // Cuts off flags left from a deeper branch and makes room for this depth. With a tbl_Draft
        // at depth 2, slot 2 is true and a Draft at depth 3 sees it as its parent; the next
        // element at depth 2 overwrites the slot.
        inDraft.resize(static_cast<std::size_t>(depth) + 1);
        const bool parentDraft = depth > 0 && inDraft[static_cast<std::size_t>(depth) - 1];
        const CString tag = m.GetTagName();
        inDraft[static_cast<std::size_t>(depth)] = parentDraft || tag == "tbl_Draft";
        if (parentDraft && tag == "Draft")
        {
            const CString value = m.GetAttrib("Value");
            // An empty Value is passed over, so an earlier draft that has one still counts.
            if (!value.IsEmpty())
            {
                last = value;
                found = true;
            }
        }
    });
    // Converted once, after the walk. strtod reads the leading number and gives 0 for text that
    // does not begin with one.
    if (found)
        record.draft = std::strtod(last.GetString(), nullptr);
    return found;
}

// Appends one entry at the end of the section, which is why ReadLastDraft takes the last value as
// the latest. If the root belongs to another report, OpenProjectSection has set m_unreadable and
// SaveDayFile writes nothing.
void CNB4::WriteDraft(const VrxDraftRecord& record)
{
    OpenProjectSection("tbl_MaintenanceCheck");
    EnterSection("tbl_Draft");
    AddElem("Draft");
    SetAttrib("Time", Rux::Vrx::IsoTime(record.time).GetString());
    SetAttribDouble("Value", record.draft);
    OutOfElem();
}

// Expects the cursor inside a section and leaves the new UTC element current. WriteReplayTimes
// relies on that to put a child into it.
void CNB5::AddTimes(const VrxAcquisitionRecord& record)
{
    AddElem("UTC");
    SetAttrib("StartTime", Rux::Vrx::IsoTime(record.start).GetString());
    SetAttrib("EndTime", Rux::Vrx::IsoTime(record.end).GetString());
    SetAttrib("Duration", FormatTimeSpan(record.start, record.end, 0).c_str());
    SetAttrib("SurveyLine", record.surveyLine.GetString());
    SetAttrib("SoundingGrid", record.soundingGrid.GetString());
}

void CNB5::WriteAcquisitionTimes(const VrxAcquisitionRecord* record)
{
    if (!record)
        return;
    OpenProjectSection("tbl_Acquisition");
    EnterSection("tbl_AcquisitionTimes");
    AddTimes(*record);
    OutOfElem();
}

void CNB5::WriteReplayTimes(const VrxAcquisitionRecord* record)
{
    if (!record)
        return;
    OpenProjectSection("tbl_Acquisition");
    EnterSection("tbl_ReplayTimes");
    AddTimes(*record);
    // Enters the UTC element added by AddTimes, so MotionSensor becomes its child and not its
    // neighbour.
    IntoElem();
    AddElem("MotionSensor");
    SetAttrib("Name", record->motionSensor.GetString());
    SetAttribDouble("Offset_X", record->offsetX);
    SetAttribDouble("Offset_Y", record->offsetY);
    SetAttribDouble("Offset_Z", record->offsetZ);
    SetAttribDouble("C-O_Pitch", record->coPitch);
    SetAttribDouble("C-O_Roll", record->coRoll);
    SetAttribDouble("C-O_Heave", record->coHeave);
    // Two levels were entered, the UTC element and the section, so two have to be left.
    OutOfElem();
    OutOfElem();
}

// Without samples the profile carries just Time and a Count of 0, so a reader can tell a missing
// statistic from a measured zero.
void CNB5::WriteSvpProfile(const VrxSvpSummary* s)
{
    if (!s)
        return;
    OpenProjectSection("tbl_Acquisition");
    EnterSection("tbl_SVP");
    AddElem("Profile");
    // Time keeps its first place; with samples it carries the profile's time.
    SetAttrib("Time", Rux::Vrx::IsoTime(s->count > 0 ? s->profileTime : s->written).GetString());
    if (s->count > 0)
    {
        SetAttrib("File", s->file.GetString());
        SetAttribDouble("Easting", s->easting);
        SetAttribDouble("Northing", s->northing);
    }
    SetAttribInt("Count", s->count);
    if (s->count > 0)
    {
        // The order of this table is the order in which the attributes are set.
        const std::pair<const char*, double> values[] = {
            {"Min", s->minimum},
            {"Max", s->maximum},
            {"Mean", s->mean},
            {"MaxDepth", s->maxDepth},
            {"AverageSalinity", s->averageSalinity},
            {"MinimumSalinity", s->minimumSalinity},
            {"MaximumSalinity", s->maximumSalinity},
            {"AverageConductivity", s->averageConductivity},
            {"MinimumConductivity", s->minimumConductivity},
            {"MaximumConductivity", s->maximumConductivity},
            {"AverageTemperature", s->averageTemperature},
            {"MinimumTemperature", s->minimumTemperature},
            {"MaximumTemperature", s->maximumTemperature},
            {"MaximumPressure", s->maximumPressure},
            {"MinimumPressure", s->minimumPressure},
            {"AveragePressure", s->averagePressure},
        };
        for (const auto& [name, value] : values)
            SetAttribDouble(name, value);
    }
    OutOfElem();
}

namespace
{
using Rux::Vrx::kSystemMultibeam;
using Rux::Vrx::kSystemMultiTransducer;
using Rux::Vrx::kSystemSinglebeam;

// Reads a field straight from the stored bytes. The copy avoids an unaligned or wrongly typed
// access; T must be trivially copyable, and offset plus its size must stay inside the record,
// which is not checked here.
template <class T> T RecordField(const sEsDtmDef& record, std::size_t offset)
{
    T value;
    std::memcpy(&value, record.bytes + offset, sizeof value);
    return value;
}

const char* Bool(bool value)
{
    return value ? "true" : "false";
}

// A resource text, empty for an id of 0 (a value that has no text).
std::string ResourceText(UINT id)
{
    return id ? CRuxResourceStrings::GetString(id) : std::string();
}

// Maps the stored method to a resource id. A method not listed gives 0, which ResourceText turns
// into an empty attribute.
UINT DespikeMethodText(int32_t method)
{
    switch (method)
    {
    case 1: return 20021;
    case 3: return 20022;
    case 5: return 20025;
    case 6: return 20027;
    default: return 0;
    }
}

// The bottom types are stored as their factors; only the exact factor names one.
UINT BottomTypeText(double factor)
{
    const std::pair<double, UINT> types[] = {{0.52, 20045}, {0.84, 20046}, {1.28, 20047}, {1.96, 20048}, {2.57, 20049}};
    // The comparison is exact on purpose: 0.52 gives 20045, while 0.521 matches nothing and leaves
    // the bottom type empty.
    for (const auto& [value, id] : types)
        if (factor == value)
            return id;
    return 0;
}

UINT DespikeDirectionText(int32_t direction)
{
    // The ids must stay consecutive in the resources: directions 0, 1 and 2 give 20042, 20043 and
    // 20044.
    return direction >= 0 && direction <= 2 ? UINT(20042 + direction) : 0;
}

UINT ReductionMethodText(int32_t method)
{
    // The ids run against the method numbers here, so they cannot be derived by adding an offset.
    return method == 1 ? 20041 : method == 2 ? 20040 : 0;
}

// A switched window: Enabled, and its limits when it is on.
void AddWindow(CQMarkup& m, const char* name, bool enabled, const char* minName, double minimum, const char* maxName,
               double maximum)
{
    m.AddElem(name);
    m.SetAttrib("Enabled", Bool(enabled));
    if (!enabled)
        return;
    // A null minName marks a window with an upper limit alone, as Heave_Above uses it.
    if (minName)
        m.SetAttribDouble(minName, minimum);
    m.SetAttribDouble(maxName, maximum);
}

void AddTpe(CQMarkup& m, const sEsDtmDef& r)
{
    const int32_t type = RecordField<int32_t>(r, Rux::Vrx::kErrorLimitTypeOffset);
    m.AddElem("TPE_Exceeds");
    m.SetAttrib("Enabled", Bool(type != 0));
    // Type 0 means the test is off; Mode and Survey_Standard are then left out.
    if (type == 0)
        return;
    m.SetAttrib("Mode", GetErrorLimitTypeName(type).c_str());
    m.SetAttrib("Survey_Standard", GetSurveyOrderName(RecordField<int32_t>(r, Rux::Vrx::kSurveyOrderOffset),
                                                      RecordField<int32_t>(r, Rux::Vrx::kSurveyStandardOffset))
                                       .GetString());
}
} // namespace

namespace Rux::Vrx
{
// The system type decides which parts appear: singlebeam gets the common limits, swath systems
// also get the range, sector, quality, beam, despike and reduction parts. Any other type, 0
// included, gets UTC and an empty Exclude_Data.
void WriteFilterBlock(CQMarkup& m, const sEsDtmDef& r, int systemType, const SYSTEMTIME& utc, const int32_t* fix)
{
    const int32_t options = r.options;
    const bool single = systemType == kSystemSinglebeam;
    const bool swath = systemType == kSystemMultibeam || systemType == kSystemMultiTransducer;

    m.AddElem("UTC");
    m.SetAttrib("Time", IsoTime(utc).GetString());
    if (fix)
        m.SetAttribInt("Fix", *fix);
    if (single || swath)
    {
        m.AddElem("Refraction");
        m.SetAttrib("Use_SVP", Bool(options & kEsDtmOptionRefraction));
    }

    // Added for any system type, as the filters that follow are its children.
    m.AddElem("Exclude_Data");
    m.IntoElem();
    if (single || swath)
        AddWindow(m, "Depth_Outside", options & kEsDtmOptionDepthBlocking, "Min", r.minDepth, "Max", r.maxDepth);
    if (swath)
    {
        AddWindow(m, "Range_Outside", options & kEsDtmOptionRangeBlocking, "Min", r.minRange, "Max", r.maxRange);
        AddWindow(m, "Sector_Outside", options & kEsDtmOptionSectorBlocking, "Min", r.minAngle, "Max", r.maxAngle);
    }
    if (single || swath)
        AddWindow(m, "Heave_Above", options & kEsDtmOptionHeaveBlocking, nullptr, 0, "Max", r.maxHeave);
    if (swath)
    {
        const bool quality = options & kEsDtmOption7;
        m.AddElem("Quality_Outside");
        m.SetAttrib("Enabled", Bool(quality));
        if (quality)
        {
            // The quality limits are read by byte offset from the record, and just when the
            // quality option is on.
            m.SetAttribInt("Min", RecordField<int32_t>(r, kQualityMinOffset));
            m.SetAttribInt("Max", RecordField<int32_t>(r, kQualityMaxOffset));
        }
    }
    if (single || swath)
        AddTpe(m, r);
    if (swath)
    {
        m.AddElem("Brightness_Test");
        m.SetAttrib("Enabled", Bool(r.tests & kEsDtmTestBrightness));
        m.AddElem("Colinearity_Test");
        m.SetAttrib("Enabled", Bool(r.tests & kEsDtmTestColinearity));
        const bool beams = options & kEsDtmOptionExcludedBeams;
        m.AddElem("Beams_Excluded");
        m.SetAttrib("Enabled", Bool(beams));
        // The field may be filled to its last byte without a terminator, hence the bounded length.
        if (beams)
            m.SetAttrib("Beams",
                        std::string(r.excludedBeams, strnlen(r.excludedBeams, sizeof r.excludedBeams)).c_str());
    }
    // Back to the caller's level, so Despike_Data and Reduce_Data stand beside Exclude_Data and
    // not inside it.
    m.OutOfElem();

    if (!swath)
        return;
    m.AddElem("Despike_Data");
    m.SetAttrib("Enabled", Bool(r.despikeMethod != 0));
    if (r.despikeMethod != 0)
    {
        m.SetAttrib("Method", ResourceText(DespikeMethodText(r.despikeMethod)).c_str());
        // One stored parameter has a different meaning per method: a spike limit for 1, a slope
        // angle for 3, a bottom type factor for 5. Other methods report their Method attribute
        // without it.
        if (r.despikeMethod == 1)
            m.SetAttribDouble("Max_Spike", r.despikeParameter);
        else if (r.despikeMethod == 3)
            m.SetAttribDouble("Max_Slope_Angle", r.despikeParameter);
        else if (r.despikeMethod == 5)
        {
            m.SetAttrib("Bottom_Type", ResourceText(BottomTypeText(r.despikeParameter)).c_str());
            m.SetAttrib("Despike_Direction", ResourceText(DespikeDirectionText(r.despikeDirection)).c_str());
        }
    }
    m.AddElem("Reduce_Data");
    m.SetAttrib("Enabled", Bool(r.reductionMethod != 0));
    if (r.reductionMethod != 0)
    {
        m.SetAttrib("Method", ResourceText(ReductionMethodText(r.reductionMethod)).c_str());
        if (r.reductionMethod == 1)
        {
            m.SetAttribDouble("Min_Object_Height", r.minObjectSize);
            m.SetAttribDouble("Link_Distance", r.linkDistance);
        }
    }
}

void WriteEchosounderFilters(CQMarkup& m, const CEsDtmDefList& echosounders, const CSysDefList& systems,
                             const SYSTEMTIME& utc, const int32_t* fix)
{
    for (const sEsDtmDef* record : echosounders)
    {
        // Systems whose soundings are not stored in the DTM are left out of the report.
        if (!(record->options & kEsDtmOptionDtmStorage))
            continue;
        const sSysDef* system = systems.FindById(record->systemId);
        m.AddElem("Echosounder");
        // A record whose system is gone still reports its filters, unnamed.
        m.SetAttrib("System",
                    system ? std::string(system->name, strnlen(system->name, sizeof system->name)).c_str() : "");
        // Entered and left once per record, so the next Echosounder becomes a neighbour of this
        // one.
        m.IntoElem();
        WriteFilterBlock(m, *record, system ? system->type : 0, utc, fix);
        m.OutOfElem();
    }
}
} // namespace Rux::Vrx

void CNB5_E15::WriteOnlineFilters(const SYSTEMTIME& utc)
{
    // Tested before the document is touched, so a missing list leaves no empty section behind.
    if (!m_echosounders || !m_systems)
        return;
    OpenProjectSection("tbl_Acquisition");
    EnterSection("tbl_OnlineFilters");
    Rux::Vrx::WriteEchosounderFilters(*this, *m_echosounders, *m_systems, utc, nullptr);
    OutOfElem();
}

namespace
{
// A text field up to its terminator, without the blanks around it.
std::string Trimmed(const char* field, std::size_t size)
{
    std::string s(field, strnlen(field, size));
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    // For "  NAP " the first character kept is at 2 and the last at 4, so three characters from 2
    // are taken.
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Formats with a precision of its own, independent of the project's decimals, for values that
// would lose meaning when rounded to them.
CString Fixed(const char* format, double value)
{
    CString text;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    text.Format(format, value);
#pragma GCC diagnostic pop
    return text;
}

// The GNSS datum slot (0-based): the WGS 84 slot, the survey datum's when
// there is none.
int GnssSlot(const sDatumTrafoDef& d)
{
    // A slot outside the table falls back to 0, the survey datum. WriteGeodesyChildren then sees
    // equal slots and writes no transformation.
    return d.wgs84Slot >= 0 && d.wgs84Slot < kDatumSlots ? d.wgs84Slot : 0;
}

void AddEllipsoid(CQMarkup& m, const char* element, const sDatumTrafoDef& d, int slot)
{
    m.AddElem(element);
    m.SetAttrib("Name", CDatumTrafo::GetSpheroidName(&d, slot).c_str());
    // An unused slot reports its name without dimensions.
    if (!IsDatumSlotValid(&d, slot))
        return;
    const sHdrEllipsoidRecord& e = d.datums[slot];
    // The axis is stored in the ellipsoid's own unit; a factor that is not positive counts as
    // metres.
    const double unit = e.metresPerUnit > 0 ? e.metresPerUnit : 1.0;
    const double a = e.semiMajorAxis * unit;
    // A sphere is stored with an inverse flattening of 0 or 1e14 - 1.
    const double f =
        e.inverseFlattening > 0 && e.inverseFlattening < 99999999999999.0 ? 1.0 / e.inverseFlattening : 0.0;
    // The semi-minor axis follows from a * (1 - f): a = 6378137 with an inverse flattening of
    // 298.257223563 gives about 6356752.314245. A sphere has f = 0, so both axes are equal and the
    // inverse flattening is written as 0, which avoids a division by zero.
    m.SetAttrib("Semi_Major_Axis", Fixed("%.6lf", a).GetString());
    m.SetAttrib("Semi_Minor_Axis", Fixed("%.6lf", a * (1.0 - f)).GetString());
    m.SetAttrib("Inverse_Flattening", Fixed("%.9lf", f != 0 ? 1.0 / f : 0.0).GetString());
}

// The shift between the GNSS slot and the survey datum, stored in either direction.
const sHdrDatumShiftRecord* ShiftOf(const sDatumTrafoDef& d, int gnss)
{
    // Shift records number the datums from 1 while slots count from 0, so slot 2 is looked up as
    // datum 3, paired with survey datum 1. The first match wins.
    for (const sHdrDatumShiftRecord& s : d.shifts)
        if ((s.sourceDatum == gnss + 1 && s.targetDatum == 1) || (s.sourceDatum == 1 && s.targetDatum == gnss + 1))
            return &s;
    return nullptr;
}

// A vertical model: its name, its correction ("None" without one) and, in
// the full form, its offset in metres.
void AddVerticalModel(CQMarkup& m, const char* element, const sDatumDef& v, double metresPerUnit, bool offset)
{
    m.AddElem(element);
    // A negative geoid model means none is chosen, and its name is then written empty.
    m.SetAttrib("Name", v.geoid_model < 0 ? "" : Trimmed(v.geoid_name, sizeof v.geoid_name).c_str());
    m.SetAttrib("Correction", v.level_model == 0 || v.level_model == 1000
                                  ? "None"
                                  : Trimmed(v.level_name, sizeof v.level_name).c_str());
    if (offset)
        m.SetAttribDouble("Offset", v.fixed_offset * metresPerUnit);
}
} // namespace

namespace Rux::Vrx
{
void WriteGeodesyChildren(CQMarkup& m, const CHdrList& header, const sDatumTrafoDef& d, int decimals, GeodesyForm form)
{
    const int gnss = GnssSlot(d);
    m.AddElem("SurveyUnit");
    m.SetAttrib("Name", GetUnitName());
    AddEllipsoid(m, "GNSSEllipsoid", d, gnss);
    m.AddElem("GNSSDatum");
    m.SetAttrib("Name", CDatumTrafo::GetDatumName(&d, gnss).c_str());
    AddEllipsoid(m, "SurveyEllipsoid", d, 0);
    m.AddElem("SurveyDatum");
    m.SetAttrib("Name", CDatumTrafo::GetDatumName(&d, 0).c_str());

    // Converts stored lengths to metres; a factor that is not positive counts as 1.
    const double metresPerUnit = d.unitFactor > 0 ? d.unitFactor : 1.0;
    if (gnss != 0)
    {
        m.AddElem("DatumTransformation");
        m.SetAttrib("From",
                    (CDatumTrafo::GetSpheroidName(&d, gnss) + " to " + CDatumTrafo::GetSpheroidName(&d, 0)).c_str());
        // When no shift is stored, the zeroed record stands in, so the element keeps its full set
        // of attributes with zero values.
        const sHdrDatumShiftRecord* s = ShiftOf(d, gnss);
        const sHdrDatumShiftRecord none{};
        const sHdrDatumShiftRecord& shift = s ? *s : none;
        m.SetAttrib("RotationMode", shift.flags & kHdrCoordinateFrameFlag ? "Coordinate Frame" : "Position Vector");
        // Shifts need at least four decimals whatever the project uses: with 2 decimals the format
        // becomes "%.4lf" here and goes back to "%.2lf" after this block.
        m.m_strNumberFormat = NumberFormat(decimals < 4 ? 4 : decimals);
        m.SetAttribDouble("dX", shift.translation[0] * metresPerUnit);
        m.SetAttribDouble("dY", shift.translation[1] * metresPerUnit);
        m.SetAttribDouble("dZ", shift.translation[2] * metresPerUnit);
        // Rotations are stored in arc seconds or in microradians.
        const double toSeconds = shift.rotationUnit == 1 ? 57.29577951308232 * 3600.0 / 1e6 : 1.0;
        // Written in arc seconds: 10 microradians times 0.206265 give 2.062648, while values
        // already in arc seconds pass unchanged.
        m.SetAttrib("Rx", Fixed("%.6lf", shift.rotation[0] * toSeconds).GetString());
        m.SetAttrib("Ry", Fixed("%.6lf", shift.rotation[1] * toSeconds).GetString());
        m.SetAttrib("Rz", Fixed("%.6lf", shift.rotation[2] * toSeconds).GetString());
        m.SetAttrib("ScaleCorrection", Fixed("%.6lf", shift.scale).GetString());
    }
    m.m_strNumberFormat = NumberFormat(decimals);

    m.AddElem("Projection");
    m.SetAttrib("Name", CDatumTrafo::GetProjectionName(&d).c_str());
    // The zone is written for these two projection types, and just when the header holds the
    // record.
    if (d.projectionType == 1 || d.projectionType == 2)
        if (const void* zone = header.FindRecord(17, 1))
        {
            int32_t value;
            std::memcpy(&value, zone, sizeof value);
            m.SetAttribInt("UTM_Zone", value);
        }

    if (form == GeodesyForm::kCalibration)
    {
        AddVerticalModel(m, "MeanWaterLevelModel", d.verticalModels[1], metresPerUnit, false);
        // The short form ends here, before the vertical datum, the offsets and the WKT.
        return;
    }
    AddVerticalModel(m, "VerticalDatum", d.verticalModels[0], metresPerUnit, true);
    AddVerticalModel(m, "MeanWaterLevelModel", d.verticalModels[1], metresPerUnit, true);
    std::string wkt;
    int blob = -1;
    header.GetCrsWkt(wkt, blob);
    m.AddElem("WKT");
    m.SetAttrib("String", wkt.c_str());
}
} // namespace Rux::Vrx

// Here the result of OpenProjectSection is tested, since searching for GEODESY makes sense only
// inside the project.
void CNB5::WriteGeodesy(const CHdrList* header, const sDatumTrafoDef* datum)
{
    if (!header || !datum || !OpenProjectSection("tbl_Acquisition"))
        return;
    // Searches from the project's first child, where OpenProjectSection left the cursor. An
    // existing GEODESY is kept even if the set-up has changed since.
    if (FindElem("GEODESY"))
        return;
    ResetMainPos();
    AddElem("GEODESY");
    IntoElem();
    Rux::Vrx::WriteGeodesyChildren(*this, *header, *datum, m_decimals, Rux::Vrx::GeodesyForm::kAcquisition);
    OutOfElem();
}
