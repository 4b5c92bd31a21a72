/*
 * Builds up an XML survey report section by section and names the report and calibration files.
 * The Write methods that take pointers check them first and then call EnterSection, which has
 * OpenReport find or create the root, the Project, the metadata element and the fixed sections.
 * m_kinds must hold an echosounder kind by then, or nothing is written into a section. AddElem,
 * IntoElem and OutOfElem move one shared position in the document, so a helper has to leave it
 * where its caller expects it. The calibration merge works on the document's text instead.
 */
#include "Core/reports/WsaVrx.h"

#include "Core/session/ProjectSettings.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/core/QLog.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/FilterDefs.h"
#include "libraries/database/HdrLookups.h"
#include "libraries/database/HdrRecordIds.h"
#include "libraries/database/HdrRecordLayouts.h"
#include "libraries/database/HisList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/ipc/SquatModel.h"
#include "libraries/ipc/TideSettingsContainer.h"
#include "libraries/util/DateTimeText.h"
#include "libraries/util/Paths.h"
#include "platform/suite/ResourceStrings.h"
#include "platform/mfc/Encoding.h"
#include "platform/win32/FileStream.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>

namespace Rux::Vrx
{
// A buffer shorter than the record is refused and leaves the record untouched; surplus bytes
// behind it are ignored. The fields are copied byte for byte, so the record's layout in memory has
// to match the one in the file.
bool ReadWsvHeader(const std::string& bytes, WsvHeaderRecord& record)
{
    if (bytes.size() < sizeof record)
        return false;
    std::memcpy(&record, bytes.data(), sizeof record);
    return true;
}

// Reads no more than the record's size from the start of the file. gcount reveals a short read: a
// file that is one byte too small gives false and leaves the record as it was.
bool ReadWsvHeaderFile(const std::string& path, WsvHeaderRecord& record)
{
    Rux::InFile in(path, std::ios::binary);
    if (!in)
        return false;
    std::string bytes(sizeof record, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.gcount() != static_cast<std::streamsize>(bytes.size()))
        return false;
    return ReadWsvHeader(bytes, record);
}

// strnlen stops at the first zero or at the field's size, so a field filled to its last byte needs
// no terminating zero. The conversion can lengthen a text: the single byte DF becomes the two
// bytes C3 9F.
CString HeaderText(const char* field, std::size_t size)
{
    // Single-byte texts of the survey set-up, bounded by their field.
    return CString(Rux::cp1252_to_utf8(std::string(field, strnlen(field, size))));
}
} // namespace Rux::Vrx

namespace
{
using Rux::Vrx::kSystemMultibeam;
using Rux::Vrx::kSystemMultiTransducer;
using Rux::Vrx::kSystemSinglebeam;

// The order here is the order in the report. OpenReport searches forward from one name to the next
// and inserts a missing section behind its predecessors, so a new name belongs at the place where
// its section is to stand. EnterSection finds a section only under the name spelled here.
const char* const kSections[] = {
    "COMMENT",
    "LINE",
    "GEODESY",
    "INSTALLATION_PARAMETERS",
    "CALIBRATION_CHECK",
    "MEASUREMENT_PARAMETERS",
    "SVP",
    "ECHOSOUNDER_SETTINGS",
    "PLAUSIBILITY_CHECK",
};

// Cuts every Database element whose text lacks the name out of a block.
std::string KeepDatabase(std::string block, const std::string& name)
{
    // The position of the next search. After a removal it stays put, because the rest of the block
    // moves up into the gap; after an element that is kept it moves to that element's end.
    std::size_t from = 0;
    for (;;)
    {
        const std::size_t start = block.find("<Database", from);
        if (start == std::string::npos)
            return block;
        // The nine characters just found may be the start of a longer name. Only a blank, a line
        // break, a slash or a closing bracket ends the name here, so an element called
        // DatabaseList is passed over.
        const char after = start + 9 < block.size() ? block[start + 9] : '\0';
        if (after != ' ' && after != '>' && after != '/' && after != '\t' && after != '\r' && after != '\n')
        {
            from = start + 9;
            continue;
        }
        const std::size_t tagEnd = block.find('>', start);
        // An unfinished tag, like a missing closing tag further down, ends the work with the block
        // as it stands. MergeCalibrationBytes tests the whole block for well-formedness
        // afterwards.
        if (tagEnd == std::string::npos)
            return block;
        // One past the element's last character: right behind the tag when it closes itself,
        // otherwise behind the closing tag, which is 11 characters long.
        std::size_t end;
        if (block[tagEnd - 1] == '/')
            end = tagEnd + 1;
        else
        {
            const std::size_t close = block.find("</Database>", tagEnd);
            if (close == std::string::npos)
                return block;
            end = close + 11;
        }
        // The name is looked for in the whole element, attributes and content together, and upper
        // and lower case count as different.
        if (block.substr(start, end - start).find(name) == std::string::npos)
            block.erase(start, end - start);
        else
            from = end;
    }
}
} // namespace

CWSAVRX::CWSAVRX(const CProjectSettings& settings) : CWSAVRX(settings, CWSVTable())
{}

// Project name, operator and decimals are taken from the settings once, here; a later change of
// the settings does not reach this object. The table is moved in, so a caller can supply lists it
// has filled itself.
CWSAVRX::CWSAVRX(const CProjectSettings& settings, CWSVTable table) : m_table(std::move(table))
{
    m_projectName = Rux::Vrx::LastPathPart(settings.GetProjectFolder());
    m_operator = settings.GetUser();
    m_releaseVersion = Rux::Vrx::ReleaseVersion();
    m_decimals = settings.GetDecimals();
    m_strNumberFormat = Rux::Vrx::NumberFormat(m_decimals);
}

// The storage kind decides the middle part of the file name: a recording "0012.db" of kind 10
// gives "0012.mbes.xml" in the export folder. A kind outside the cases gives an empty path, which
// the caller has to test for.
CString CWSAVRX::ReportPath(const CProjectSettings& settings, const CString& recordingPath, int storageKind)
{
    const char* type = nullptr;
    switch (storageKind)
    {
    case 10: type = "mbes"; break;
    case 5:
    case 7:
    case 12:
    case 13:
    case 14: type = "kvt"; break;
    case 1:
    case 3:
    case 9:
    case 11: type = "pts"; break;
    case 6: type = "fau"; break;
    default: return CString();
    }
    CString name = Rux::Vrx::LastPathPart(recordingPath);
    const int dot = name.ReverseFind('.');
    // Only the last extension is cut, so "a.b.db" becomes "a.b". A dot in first place is left
    // alone, since cutting there would leave no name.
    if (dot > 0)
        name = name.Left(dot);
    CString path;
    path.Format("%s%s.%s.xml", settings.GetFolder(kProjectFolderExportVrx, true).GetString(), name.GetString(), type);
    return path;
}

CString CWSAVRX::CalibrationPath(const CProjectSettings& settings, const char* kind, const CString& systemName,
                                 int systemId)
{
    // The system name is first turned into a valid file name. The id behind it keeps the files of
    // two systems with the same name apart, as in "kind.name.7.xml".
    CString path;
    path.Format("%s%s.%s.%d.xml", settings.GetFolder(kProjectFolderExportVrx, true).GetString(), kind,
                MakeValidFileName(systemName, true, ' ').GetString(), systemId);
    return path;
}

// Collects the kinds as bits in m_kinds, from the records that have the storage option set. It has
// to run before the first section is written, since OpenReport chooses the metadata element by
// these bits. A null list leaves no bit set.
void CWSAVRX::SetEchosounderKinds(const CEsDtmDefList* echosounders, const CSysDefList* systems)
{
    m_kinds = 0;
    if (!echosounders || !systems)
        return;
    for (const sEsDtmDef* record : *echosounders)
    {
        if (!(record->options & kEsDtmOptionDtmStorage))
            continue;
        for (const sSysDef* system : *systems)
        {
            if (system->id != record->systemId)
                continue;
            if (system->type == kSystemSinglebeam)
                m_kinds |= kSinglebeam;
            else if (system->type == kSystemMultibeam)
                m_kinds |= kMultibeam;
            else if (system->type == kSystemMultiTransducer)
                m_kinds |= kMultiTransducer;
            // The system with the record's id has been found, whatever its type, so the rest of
            // the systems need not be searched.
            break;
        }
    }
}

// Finds or creates the frame of the report and ends inside the metadata element, in front of its
// first section. It can be called again for each section, because existing elements are reused. On
// a false result the root and the Project may already have been added.
bool CWSAVRX::OpenReport(const char* root)
{
    ResetPos();
    if (!FindElem(root))
    {
        ResetPos();
        if (!AddElem(root))
            return false;
    }
    IntoElem();
    ResetMainPos();
    const bool found = FindElem("Project");
    if (!found)
    {
        ResetMainPos();
        AddElem("Project");
    }
    // A Project that already bears this name keeps its attributes. The identifier and the vessel
    // must therefore be set before the first section is written; values set afterwards do not
    // reach the element unless the project name differs.
    if (!found || GetAttrib("Name") != m_projectName)
    {
        SetAttrib("Name", m_projectName.GetString());
        SetAttrib("Identifier", m_identifier.GetString());
        SetAttrib("Vessel", m_vessel.GetString());
        SetAttrib("Operator", m_operator.GetString());
        SetAttrib("DORVuVersion", m_releaseVersion.GetString());
    }
    // One report has one metadata element, so the kinds are ranked: multibeam before
    // multi-transducer before singlebeam. With both the multibeam and the singlebeam bit set,
    // MBES_METADATA is chosen; with no bit set there is nothing to write into.
    const char* meta = (m_kinds & kMultibeam)         ? "MBES_METADATA"
                       : (m_kinds & kMultiTransducer) ? "MTXS_METADATA"
                       : (m_kinds & kSinglebeam)      ? "SBES_METADATA"
                                                      : nullptr;
    if (!meta)
        return false;
    // The search runs forward from the Project. If it fails, the position is put back on the
    // Project, so that the new metadata element directly follows it.
    if (!FindElem(meta))
    {
        ResetMainPos();
        FindElem("Project");
        if (!AddElem(meta))
            return false;
    }
    IntoElem();
    ResetMainPos();
    for (std::size_t i = 0; i < std::size(kSections); ++i)
    {
        // The search continues behind the section found or added last, so one pass over the table
        // is enough when the sections stand in their order.
        if (FindElem(kSections[i]))
            continue;
        // Back to the previous section, and the new one right after it.
        ResetMainPos();
        // Steps through the sections before the missing one. For the third name, GEODESY, it finds
        // COMMENT and then LINE, and the new element is added behind LINE.
        for (std::size_t k = 0; k < i; ++k)
            FindElem(kSections[k]);
        if (!AddElem(kSections[i]))
            return false;
    }
    ResetMainPos();
    return true;
}

// On success the position is inside the section with no child selected, ready for AddElem. It runs
// OpenReport on each call, so a section method does not depend on where the previous one left the
// position.
bool CWSAVRX::EnterSection(const char* name)
{
    if (!OpenReport())
        return false;
    if (!FindElem(name))
        return false;
    IntoElem();
    ResetMainPos();
    return true;
}

void CWSAVRX::ReadPreviewSetting()
{
    // The controller's own settings storage (product 2, component 1).
    CRUXRegistry section("WSAVRX", 2, 1);
    int value = 0;
    // A missing value is written with the current default, so that the setting exists in the
    // registry and can be found and changed there.
    if (section.ReadInt("AutoPreviewInBrowser", value))
        m_preview = value;
    else
        section.WriteInt("AutoPreviewInBrowser", m_preview);
}

void CWSAVRX::PreviewIfAsked()
{
    if (m_preview)
        ShowInBrowser(false);
}

// Parse stores no entry without a second text, so an empty answer here means that the code is not
// in the list, for instance because no table file could be read.
CString CWSAVRX::CodeText(const CWSVTable::List& list, int32_t code) const
{
    const CString text = CWSVTable::Value2(list, code);
    return text.IsEmpty() ? CString(kUnknown) : text;
}

// The range test has to precede the cast, because converting a double that does not fit an int32_t
// is undefined behaviour. NaN and the infinities are caught by isfinite. A frequency of 200.7 is
// looked up as code 200.
CString CWSAVRX::FrequencyText(double frequency) const
{
    // Truncated toward zero; a value no code can hold is unknown.
    if (!std::isfinite(frequency) || frequency <= -2147483648.0 || frequency >= 2147483648.0)
        return kUnknown;
    return CodeText(m_table.m_schwingerFrequenz, static_cast<int32_t>(frequency));
}

// Without a header the report is not even opened. The numbers are written as they are, while the
// status and method codes go through the table and appear as text, or as the unknown text when the
// table lacks them.
void CWSAVRX::WriteHeader(const WsvHeaderRecord* h)
{
    if (!h || !EnterSection("COMMENT"))
        return;
    AddElem("Header");
    // The literal is split because a hexadecimal escape takes in as many hex digits as follow it:
    // the "e" of the next part would otherwise be read as part of the escape.
    SetAttribInt("Wasserstra\xC3\x9F"
                 "ennummer",
                 h->waterway);
    SetAttribInt("Dienststellenkennung", h->office);
    SetAttrib("Auftragsname", Rux::Vrx::HeaderText(h->orderName, sizeof h->orderName).GetString());
    SetAttrib("Teilrevier", Rux::Vrx::HeaderText(h->subDistrict, sizeof h->subDistrict).GetString());
    SetAttrib("Lagestatus", CodeText(m_table.m_lageStatus, h->positionStatus).GetString());
    SetAttrib("Hoehenstatus", CodeText(m_table.m_hoehenStatus, h->heightStatus).GetString());
    SetAttrib("Schwingerfrequenz", FrequencyText(h->frequency).GetString());
    SetAttrib("Ortungsverfahren", CodeText(m_table.m_ortungsVerfahren, h->positioningMethod).GetString());
    SetAttrib("Beschickungsverfahren", CodeText(m_table.m_beschickungsVerfahren, h->reductionMethod).GetString());
}

// The attributes all go on the UTC element added first, since SetAttrib works on the current
// element and nothing below changes it.
void CWSAVRX::WriteLine(const VrxLineRecord* l)
{
    if (!l || !EnterSection("LINE"))
        return;
    AddElem("UTC");
    SetAttrib("StartTime", Rux::Vrx::IsoTime(l->start).GetString());
    SetAttrib("EndTime", Rux::Vrx::IsoTime(l->end).GetString());
    SetAttribInt("StartFix", l->startFix);
    SetAttribInt("EndFix", l->endFix);
    SetAttrib("Duration", FormatTimeSpan(l->start, l->end, 0).c_str());
    SetAttrib("SurveyLine", l->surveyLine.GetString());
    SetAttrib("TemplateDb", l->templateDb.GetString());
    SetAttrib("StorageDb", l->storageDb.GetString());
    SetAttrib("DtmFile", l->dtmFile.GetString());
    SetAttrib("SoundingGrid", l->soundingGrid.GetString());
    // Kilometre points get at least three decimals: a project with 2 decimals writes them with 3,
    // one with 5 keeps 5. The project's own format is put back before the coordinates, and must
    // be, because the member is shared with the other methods.
    m_strNumberFormat = Rux::Vrx::NumberFormat(m_decimals < 4 ? 3 : m_decimals);
    SetAttribDouble("Min_KP", l->minKp);
    SetAttribDouble("Max_KP", l->maxKp);
    m_strNumberFormat = Rux::Vrx::NumberFormat(m_decimals);
    SetAttribDouble("Min_Easting", l->minEasting);
    SetAttribDouble("Min_Northing", l->minNorthing);
    SetAttribDouble("Max_Easting", l->maxEasting);
    SetAttribDouble("Max_Northing", l->maxNorthing);
}

// A summary with a count of zero still gives a Profile element, holding nothing but the Count.
// Time, extremes, position and file are left out then, as there is no profile they could describe.
void CWSAVRX::WriteSvpProfile(const VrxSvpSummary* s)
{
    if (!s || !EnterSection("SVP"))
        return;
    AddElem("Profile");
    if (s->count > 0)
        SetAttrib("Time", Rux::Vrx::IsoTime(s->profileTime).GetString());
    SetAttribInt("Count", s->count);
    if (s->count > 0)
    {
        SetAttribDouble("Min", s->minimum);
        SetAttribDouble("Max", s->maximum);
        SetAttribDouble("Mean", s->mean);
        SetAttribDouble("MaxDepth", s->maxDepth);
        SetAttribDouble("Easting", s->easting);
        SetAttribDouble("Northing", s->northing);
        SetAttrib("File", s->file.GetString());
    }
}

namespace
{
constexpr int kSystemMotionSensor = 3;
constexpr int kSystemGyroCompass = 5;
constexpr int kSystemSurfaceNavigation = 10;
constexpr int kSystemSatelliteNavigation = 11;
constexpr int kSystemPositionNavigation = 12;
constexpr int kSystemUsbl = 2;
constexpr int kObsHeading = 11;
constexpr int kObsSatellite = 20;
// The observations whose standard deviations are a transducer's roll, pitch
// and heading accuracy.
constexpr int kObsRollSd = 10;
constexpr int kObsPitchSd = 13;
constexpr int kObsHeadingSd = 16;
// An age limit that stands for none.
constexpr float kNoAge = -999.0f;

// The array's size is deduced from the field, so the length limit cannot drift from the record's
// declaration. The result is a temporary: a pointer taken from it with c_str is valid only to the
// end of the statement.
template <std::size_t N> std::string Name(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

// Where a system is mounted: the node of its first observation that has
// one, and that node's object.
const sNodeDef* NodeOfSystem(int systemId, const CObsDefList& observations, const CNodeDefList& nodes)
{
    for (const sObsDef* obs : observations)
    {
        if (obs->systemId != systemId)
            continue;
        // An observation whose node cannot be found does not end the search; the next observation
        // of the same system is tried. The order of the observation list therefore decides which
        // node stands for the system.
        if (const sNodeDef* node = nodes.FindById(obs->fromNode))
            return node;
    }
    return nullptr;
}

// Gives 0 when no node is found. Callers compare the result with an object's id, so such a system
// is passed over for an object with any other id.
int ObjectOfSystem(int systemId, const CObsDefList& observations, const CNodeDefList& nodes)
{
    const sNodeDef* node = NodeOfSystem(systemId, observations, nodes);
    return node ? node->objectId : 0;
}

// The a-priori standard deviation of the system's observation of a type, as
// an attribute; none without such an observation.
void SetObservationSd(CQMarkup& m, const char* attribute, int systemId, int type, const CObsDefList& observations)
{
    for (const sObsDef* obs : observations)
        if (obs->systemId == systemId && obs->type == type)
        {
            m.SetAttribDouble(attribute, obs->stdDev);
            return;
        }
}

// Leaves the new System as the current element without entering it, so the caller can go on adding
// attributes to it and calls IntoElem itself when it has children to add.
void AddSystemElement(CQMarkup& m, const sSysDef& system)
{
    m.AddElem("System");
    m.SetAttrib("Type", GetSystemTypeName(system.type).GetString());
    m.SetAttrib("Name", Name(system.name).c_str());
}
} // namespace

void CWSAVRX::WriteMeasurementParameters(const VrxTimeFix* time, const CAdjDefList* computations,
                                         const CSysDefList* systems, const CObsDefList* observations,
                                         const CObjDefList* objects, const CNodeDefList* nodes,
                                         const CFiltDefList* filters, const Rux::Tides::CTideSettingsContainer* tides)
{
    // EnterSection stands last in the condition, because it changes the document: with any
    // argument missing the report stays as it was.
    if (!time || !computations || !systems || !observations || !objects || !nodes || !filters || !tides ||
        !EnterSection("MEASUREMENT_PARAMETERS"))
        return;
    // Moves to the section's last child, so that the new elements follow what earlier calls have
    // written.
    while (FindElem())
    {}
    AddElem("UTC");
    SetAttrib("Time", Rux::Vrx::IsoTime(time->utc).GetString());
    SetAttribInt("Fix", time->fix);
    WriteComputationSetup(*computations, *systems, *observations, *objects, *nodes, *filters, *tides);
}

void CWSAVRX::WriteInstallationParameters(const CEsDtmDefList* echosounders, const CHdrList* header,
                                          const CSysDefList* systems, const CObsDefList* observations,
                                          const CObjDefList* objects, const CNodeDefList* nodes,
                                          const CHisList* history)
{
    if (!echosounders || !header || !systems || !observations || !objects || !nodes || !history ||
        !EnterSection("INSTALLATION_PARAMETERS"))
        return;
    while (FindElem())
    {}
    // Only the first history entry with action 2 supplies the time. Without such an entry the UTC
    // element is missing and the system setup is written all the same.
    for (int i = 0; i < history->GetSize(); ++i)
    {
        const sHisEntry* entry = history->GetEntry(i);
        if (entry && entry->action == 2)
        {
            AddElem("UTC");
            SetAttrib("Time", Rux::Vrx::IsoTime(entry->start).GetString());
            break;
        }
    }
    WriteSystemSetup(*header, *systems, *observations, *objects, *nodes, *echosounders);
}

// Nests three levels: the setup, a Computation, and in it the objects that the computation refers
// to. Each IntoElem is matched by an OutOfElem, which makes the parent current again so that the
// next AddElem creates its sibling.
void CWSAVRX::WriteComputationSetup(const CAdjDefList& computations, const CSysDefList& systems,
                                    const CObsDefList& observations, const CObjDefList& objects,
                                    const CNodeDefList& nodes, const CFiltDefList& filters,
                                    const Rux::Tides::CTideSettingsContainer& tides)
{
    AddElem("COMPUTATION_SETUP");
    IntoElem();
    for (int index = 0; index < computations.GetCount(); ++index)
    {
        const CAdjustDef* computation = computations.GetAt(index);
        if (!computation)
            continue;
        const sAdjustDef& c = computation->Record();
        AddElem("Computation");
        SetAttrib("Name", computation->GetName().GetString());
        // A negative priority marks a computation that is switched off. It is listed with its name
        // and Enabled set to No, and since its element has not been entered yet, the loop can go
        // on without an OutOfElem.
        if (c.priority < 0)
        {
            SetAttrib("Enabled", "No");
            continue;
        }
        SetAttrib("Enabled", "Yes");
        // Stored from 0 and written from 1, so the stored priority 0 appears as 1.
        SetAttribInt("Priority", c.priority + 1);
        const sSysDef* trigger = systems.FindById(c.triggerSystem);
        SetAttrib("TriggeringSystem", trigger ? Name(trigger->name).c_str() : "Unknown");
        // Values below 3 are written as 2, so 0 and 1 also appear as 2; 3 and above appear
        // unchanged.
        SetAttribInt("IterationThreshold", c.iterationThreshold < 3 ? 2 : c.iterationThreshold);
        SetAttrib("DataSnooping", c.options & 1 ? "Enabled" : "Disabled");
        IntoElem();
        for (const sObjDef* object : objects)
        {
            if (!computation->ReferencesObject(object->id, &nodes))
                continue;
            AddElem("Object");
            SetAttrib("Name", Name(object->name).c_str());
            IntoElem();
            // Takes the first filter that belongs to both this computation and this object.
            // Without one, the object has neither a PositionFilter nor a PositionResults element.
            for (const sFiltDef* filter : filters)
                if (filter->computationId == c.id && filter->objectId == object->id)
                {
                    WritePositionFilter(*filter, observations);
                    WritePositionResults(*filter, observations);
                    break;
                }
            WritePositionSystems(*computation, *object, systems, observations, nodes);
            // The heading and attitude sources in slot order.
            const std::pair<const char*, const int32_t*> lists[] = {{"Rotation", object->headingObs},
                                                                    {"Attitude", object->attitudeObs}};
            for (const auto& [element, slots] : lists)
            {
                // Compares pointers, not texts. That holds because element refers to the very pair
                // stored in the array, so for the first pair both sides are the same pointer.
                const bool rotation = element == lists[0].first;
                AddElem(element);
                IntoElem();
                for (int slot = 0; slot < 10; ++slot)
                {
                    // One number serves several purposes: 0 is an empty slot, 1000001 and above is
                    // an observation's id, a smaller positive number is an object's id, and
                    // negative numbers choose fixed texts. A -1 gives an element in the Rotation
                    // list only.
                    const int32_t ref = slots[slot];
                    if (ref == 0 || (ref == -1 && !rotation))
                        continue;
                    AddElem("System");
                    const sObsDef* obs = ref >= 1000001 ? observations.FindById(ref) : nullptr;
                    if (ref >= 1000001)
                    {
                        // An observation that is gone keeps its place only.
                        if (obs)
                        {
                            const sSysDef* system = systems.FindById(obs->systemId);
                            SetAttrib("Type", system ? GetSystemTypeName(system->type).GetString()
                                                     : GetObservationTypeName(obs->type, FALSE, 0).GetString());
                            SetAttrib("Name", system ? Name(system->name).c_str() : Name(obs->name).c_str());
                        }
                    }
                    else if (ref > 0)
                    {
                        const sObjDef* other = objects.FindById(ref);
                        SetAttrib("Type", CRuxResourceStrings::GetString(rotation ? 20192 : 20193).c_str());
                        SetAttrib("Name", other ? Name(other->name).c_str() : "");
                    }
                    else if (ref == -1)
                        SetAttrib("Type", CRuxResourceStrings::GetString(20074).c_str());
                    else if (ref == -2)
                        SetAttrib("Type", CRuxResourceStrings::GetString(rotation ? 20077 : 20078).c_str());
                    else if (ref == -3)
                        SetAttrib("Type", CRuxResourceStrings::GetString(rotation ? 20195 : 20196).c_str());
                    // The priority is the place of the slot, not a running count: with the first
                    // and third slots filled, the priorities are 1 and 3.
                    SetAttribInt("Priority", slot + 1);
                    if (obs)
                    {
                        // The computation's own age limit goes first, and the default of the
                        // observation type applies when the computation has no entry for it. The
                        // value that stands for no limit is left out of the report.
                        const sAdjObsEntry* entry = computation->FindEntry(obs->id);
                        const float age = entry ? entry->maxAge : GetObsTypeDefaultTimeout(obs->type);
                        if (age != kNoAge)
                            SetAttribDouble("Age", age);
                    }
                }
                OutOfElem();
            }
            WriteHeightAiding(*computation, *object, systems, observations, nodes, tides);
            OutOfElem();
        }
        OutOfElem();
    }
    OutOfElem();
}

// Writes the height sources, the tide strategies, the draft and the squat as children of one
// HeightAiding element. WriteTideStrategies relies on that element being entered and returns at
// the same level, so Draft and Squat become siblings of the Tide elements.
void CWSAVRX::WriteHeightAiding(const CAdjustDef& computation, const sObjDef& object, const CSysDefList& systems,
                                const CObsDefList& observations, const CNodeDefList& nodes,
                                const Rux::Tides::CTideSettingsContainer& tides)
{
    // The object's height sources in slot order (the ten words at 132 of the
    // object record): only an observation names its system.
    AddElem("HeightAiding");
    IntoElem();
    for (int slot = 0; slot < 10; ++slot)
    {
        const int32_t ref = object.heaveObs[slot];
        if (ref == 0)
            continue;
        AddElem("System");
        // References below 1000001, and observations that no longer exist, both end up as null
        // here. They still get a System element, with an empty Type and the slot's priority but no
        // name or age.
        const sObsDef* obs = ref >= 1000001 ? observations.FindById(ref) : nullptr;
        if (obs)
        {
            const sSysDef* system = systems.FindById(obs->systemId);
            SetAttrib("Type", system ? GetSystemTypeName(system->type).GetString()
                                     : GetObservationTypeName(obs->type, FALSE, 0).GetString());
            SetAttrib("Name", system ? Name(system->name).c_str() : Name(obs->name).c_str());
        }
        else
            SetAttrib("Type", "");
        SetAttribInt("Priority", slot + 1);
        if (obs)
        {
            const sAdjObsEntry* entry = computation.FindEntry(obs->id);
            const float age = entry ? entry->maxAge : GetObsTypeDefaultTimeout(obs->type);
            if (age != kNoAge)
                SetAttribDouble("Age", age);
        }
    }

    WriteTideStrategies(object, systems, observations, nodes, tides);

    // Draft: the mode (word at 256), the manual value (240), the filter
    // length (260) and the draft sensors' observations (268).
    AddElem("Draft");
    // The attributes depend on the mode: only the manual one has a Value, and only the sensor mode
    // has a Filter_Length and children. Any other mode leaves a Draft element without attributes.
    switch (object.vesselFlag)
    {
    case -1: SetAttrib("Method", "Disabled"); break;
    case 0:
        SetAttrib("Method", "Manual");
        SetAttribDouble("Value", object.valueG);
        break;
    case 1: {
        SetAttrib("Method", "Sensor");
        SetAttribInt("Filter_Length", object.settingH);
        IntoElem();
        // Slots with 0 and observations that cannot be found are left out, unlike the height
        // sources above, which keep an element for their slot.
        for (int32_t sensor : object.settingJ)
        {
            const sObsDef* obs = sensor != 0 ? observations.FindById(sensor) : nullptr;
            if (!obs)
                continue;
            const sSysDef* system = systems.FindById(obs->systemId);
            AddElem("System");
            SetAttrib("Name", system ? Name(system->name).c_str() : "");
            SetAttrib("Observation", Name(obs->name).c_str());
        }
        OutOfElem();
        break;
    }
    default: break;
    }

    // Squat: the model (212) with its speed (216) and depth (220) sources.
    AddElem("Squat");
    const int32_t model = object.squatModel;
    if (model == -1)
        SetAttrib("Method", "Disabled");
    else if (model == 0)
        SetAttrib("Method", "Unknown");
    else if (model >= 1 && model <= 4)
    {
        SetAttrib("Method", GetSquatModelName(model));
        const sObsDef* speed = object.settingF1 != 0 ? observations.FindById(object.settingF1) : nullptr;
        // A speed source of 0 means speed over ground and is written as SOG. A source whose
        // observation is gone gives an empty text, so the two cases can be told apart in the
        // report.
        SetAttrib("Observation", object.settingF1 == 0 ? "SOG" : speed ? Name(speed->name).c_str() : "");
        if (const sObsDef* depth = object.settingF2 != 0 ? observations.FindById(object.settingF2) : nullptr)
            SetAttrib("Depth", Name(depth->name).c_str());
    }
    OutOfElem();
}

namespace
{
constexpr int kSystemDifferentialCorrections = 13;
constexpr int kObsUsblX = 43;
constexpr int kObsUsblZ = 45;
constexpr int kObsHeightAiding = 40;
constexpr int kDopHorizontal = 2; // the only dilution an entry limits

// The a-priori deviation a computation weighs an observation with: its own
// value, or the definition's where the entry says so.
float AprioriSd(const sAdjObsEntry& entry)
{
    // Only the low four bits of the mode are compared, so 0x14 counts as 4 just as 0x04 does.
    // Without an observation to ask, the entry's own value is used even in that mode.
    return (entry.sdMode & 0xF) == 4 && entry.obs ? entry.obs->stdDev : entry.aprioriSd;
}

// The computation's first entry of the system's observations of a type
// (any type where the test says so).
template <class Test> const sAdjObsEntry* FirstEntryOf(const CAdjustDef& computation, int systemId, Test test)
{
    // Entries without an observation are stepped over, so a caller may use the observation of a
    // returned entry without testing it again. The result is null when no entry matches.
    for (const sAdjObsEntry* e : computation.Entries())
        if (e && e->obs && e->obs->systemId == systemId && test(e->obs->type))
            return e;
    return nullptr;
}

// Accepts null, so callers can pass the outcome of a node lookup directly.
bool OnObject(const sNodeDef* node, const sObjDef& object)
{
    return node && node->objectId == object.id;
}
} // namespace

// Adds its Tide elements to the element the caller has entered. Branches with gauges enter the
// Tide element and leave it again, so the level on return is the level on entry.
void CWSAVRX::WriteTideStrategies(const sObjDef& object, const CSysDefList& systems, const CObsDefList& observations,
                                  const CNodeDefList& nodes, const Rux::Tides::CTideSettingsContainer& tides)
{
    using namespace Rux::Tides;
    int priority = 0;
    for (int32_t id : object.tidePriority)
    {
        // Empty slots and ids without a strategy are skipped before the counter is raised. With
        // valid ids in the first and third slots, the priorities are therefore 1 and 2, whereas
        // the height sources keep their slot numbers.
        const CTideStrategyBase* strategy = id > 0 ? tides.find_strategy_by_id(uint32_t(id)) : nullptr;
        if (!strategy)
            continue;
        AddElem("Tide");
        SetAttribInt("Priority", ++priority);
        SetAttrib("Strategy", strategy->get_name().c_str());
        SetAttrib("Method", GetTideStrategyTypeName(strategy->get_type()).GetString());
        // The type decides which class the strategy is cast to. static_cast checks nothing at run
        // time, so a case must name exactly the class that reports this type.
        switch (strategy->get_type())
        {
        case kTideStrategyClosest: {
            const auto& closest = static_cast<const CTideStrategyClosest&>(*strategy);
            // Set before IntoElem, because attributes go on the current element; after it, Tide
            // would be the parent and not the target.
            SetAttribInt("Nr_Gauges", closest.get_gauge_count());
            IntoElem();
            for (uint32_t sourceId : closest.get_source_ids())
            {
                const CTideSourceBase* source = tides.find_source_by_id(sourceId);
                if (!source || source->get_type() != kTideSourceObservation)
                    continue;
                // The gauge's name comes from the system behind the observation, its node from the
                // observation itself. If the observation is gone, the Gauge element is still
                // written, with both texts empty.
                const sObsDef* obs = observations.FindById(
                    int(static_cast<const CTideSourceObservation*>(source)->get_observation_id()));
                const sSysDef* system = obs ? systems.FindById(obs->systemId) : nullptr;
                AddElem("Gauge");
                SetAttrib("Name", system ? Name(system->name).c_str() : "");
                SetAttrib("Node", obs ? Name(obs->name).c_str() : "");
            }
            OutOfElem();
            break;
        }
        case kTideStrategyComputed: {
            const auto& computed = static_cast<const CTideStrategyComputed&>(*strategy);
            SetAttribInt("Mode", computed.get_tide_object());
            SetAttribInt("Type", computed.get_filter_type());
            SetAttribDouble("Filter_Length", computed.get_filter_length());
            break;
        }
        case kTideStrategyFile: {
            IntoElem();
            for (uint32_t sourceId : static_cast<const CTideStrategyFile&>(*strategy).get_source_ids())
            {
                const CTideSourceBase* source = tides.find_source_by_id(sourceId);
                if (!source || source->get_type() != kTideSourceFile)
                    continue;
                const auto* file = static_cast<const CTideSourceFile*>(source);
                const sNodeDef* node = nodes.FindById(int(file->get_node_id()));
                AddElem("Gauge");
                // Only the last part of the path is reported, so the report does not show where
                // the file was stored.
                SetAttrib("File", std::filesystem::path(file->get_file_path()).filename().string().c_str());
                SetAttrib("Node", node ? Name(node->name).c_str() : "");
            }
            OutOfElem();
            break;
        }
        default: break;
        }
    }
}

// Chooses by system type how a system is described, and leaves out systems the computation does
// not use for this object. The systems appear in the order of the system list.
void CWSAVRX::WritePositionSystems(const CAdjustDef& computation, const sObjDef& object, const CSysDefList& systems,
                                   const CObsDefList& observations, const CNodeDefList& nodes)
{
    AddElem("Position");
    IntoElem();
    // Satellite systems of the object the computation uses: each gives the
    // differential corrections one element.
    int satelliteSystems = 0;
    // Counted in a pass of its own, because a corrections system may stand in the list before the
    // satellite systems. With two satellite systems it is written twice, with none not at all.
    for (const sSysDef* system : systems)
        if (system->type == kSystemSatelliteNavigation && computation.UsesSystem(system->id, object.id, FALSE))
            ++satelliteSystems;
    for (const sSysDef* system : systems)
    {
        if (!computation.UsesSystem(system->id, object.id, FALSE))
            continue;
        // Tested before the type ranges below, so a system that passes this test is described by
        // its targets whatever its type number.
        if (is_usbl_or_layback_system(system))
            WriteUsblTargets(computation, object, *system, observations, nodes);
        else if (system->type >= kSystemSurfaceNavigation && system->type <= kSystemPositionNavigation)
            WriteGnssBlock(computation, *system, observations);
        else if (system->type == kSystemDifferentialCorrections)
            for (int i = 0; i < satelliteSystems; ++i)
                AddSystemElement(*this, *system);
    }
    OutOfElem();
}

// Relies on the order of the observation list: an X observation has to come before the Z
// observation that completes it. Deviations on the System element are written before it is
// entered, those of a target on the Target element itself.
void CWSAVRX::WriteUsblTargets(const CAdjustDef& computation, const sObjDef& object, const sSysDef& system,
                               const CObsDefList& observations, const CNodeDefList& nodes)
{
    AddSystemElement(*this, system);
    // The deviations of the system's own observations (types 60 and 97).
    for (const sObsDef* obs : observations)
        if (obs->systemId == system.id && (obs->type == 60 || obs->type == 97))
            if (const sAdjObsEntry* entry = computation.FindEntry(obs->id); entry && AprioriSd(*entry) > 0)
                SetAttribDouble("A-Priori_Sd", AprioriSd(*entry));
    IntoElem();
    // An X observation on the object names the target; the Z observation
    // after it closes it with its deviation and whether the depth is used.
    struct Pending
    {
        std::string node, slot;
        const sAdjObsEntry* entry = nullptr;
    };
    // Holds the X observation that still waits for its Z. A further accepted X replaces it, and a
    // Z that arrives while nothing is waiting is ignored.
    std::optional<Pending> target;
    for (const sObsDef* obs : observations)
    {
        if (obs->systemId != system.id)
            continue;
        const sAdjObsEntry* entry = computation.FindEntry(obs->id);
        if (obs->type == kObsUsblX)
        {
            // An X observation that the computation does not know or has switched off opens no
            // target.
            if (!entry || !computation.IsObservationActive(obs))
                continue;
            // The nodes set in the computation's entry take precedence over those of the
            // observation definition. Of the two ends, the one on this object names the target,
            // and the "to" node is tried first.
            const sNodeDef* to = entry->toNode ? entry->toNode : nodes.FindById(obs->toNode);
            const sNodeDef* from = entry->fromNode ? entry->fromNode : nodes.FindById(obs->fromNode);
            const sNodeDef* node = OnObject(to, object) ? to : OnObject(from, object) ? from : nullptr;
            if (node)
                target = Pending{Name(node->name), Name(obs->label1), entry};
        }
        else if (obs->type == kObsUsblZ && target)
        {
            AddElem("Target");
            SetAttrib("Node", target->node.c_str());
            SetAttrib("Slot", target->slot.c_str());
            if (entry && AprioriSd(*entry) > 0)
                SetAttribDouble("A-Priori_Sd", AprioriSd(*entry));
            // The age limit comes from the stored X entry, while the deviation above belongs to
            // the Z entry; the two are different entries of the computation.
            if (target->entry->maxAge != kNoAge)
                SetAttribDouble("Age", target->entry->maxAge);
            SetAttrib("Use_Z", computation.IsObservationActive(obs) ? "Yes" : "No");
            // Emptied after use, so that a second Z cannot write the same target again.
            target.reset();
        }
    }
    OutOfElem();
}

// Describes a system in one of two forms. If the computation has a satellite observation of it,
// weighting, elevation mask and excluded satellites are written and the method returns; otherwise
// the deviations of its positions and heights follow, then the quality limits.
void CWSAVRX::WriteGnssBlock(const CAdjustDef& computation, const sSysDef& system, const CObsDefList& observations)
{
    AddSystemElement(*this, system);
    const int heightState = computation.GetHeightMode(system.id);
    SetAttrib("Height_Status", CRuxResourceStrings::GetString(heightState == 1   ? 20086
                                                              : heightState == 0 ? 20083
                                                                                 : 20082)
                                   .c_str());
    // Looked up before the two forms part, because both of them report the deviation of the height
    // aiding.
    const sAdjObsEntry* aiding =
        FirstEntryOf(computation, system.id, [](int type) { return type == kObsHeightAiding; });
    if (const sAdjObsEntry* satellite =
            FirstEntryOf(computation, system.id, [](int type) { return type == kObsSatellite; }))
    {
        SetAttrib("Distance_Weighting", satellite->flags & 0x1 ? "Enabled" : "Disabled");
        SetAttrib("Elevation_Weighting", satellite->flags & 0x2 ? "Enabled" : "Disabled");
        if (satellite->elevationMask > 0)
            SetAttribDouble("Elevation_Mask", satellite->elevationMask);
        else
            SetAttrib("Elevation_Mask", "Disabled");
        if (AprioriSd(*satellite) > 0)
            SetAttribDouble("Pseudo_Range_A-Priori_Sd", AprioriSd(*satellite));
        if (aiding && AprioriSd(*aiding) > 0)
            SetAttribDouble("Height_Aiding_A-Priori_Sd", AprioriSd(*aiding));
        // The satellites of the system the computation leaves out, by number.
        std::string disabled;
        // Builds a list without blanks: if satellites 5 and 12 are inactive, the text is "5,12".
        // With no inactive satellite the attribute is left out.
        for (const sObsDef* obs : observations)
            if (obs->systemId == system.id && obs->type == kObsSatellite && !computation.IsObservationActive(obs))
                disabled += (disabled.empty() ? "" : ",") + std::to_string(obs->number);
        if (!disabled.empty())
            SetAttrib("Disabled_Satellites", disabled.c_str());
        return;
    }
    const sAdjObsEntry* position = FirstEntryOf(computation, system.id, IsPositionObsType);
    const sAdjObsEntry* height = FirstEntryOf(computation, system.id, IsHeightObsType);
    if (position && AprioriSd(*position) > 0)
        SetAttribDouble("Position_A-Priori_Sd", AprioriSd(*position));
    if (height && AprioriSd(*height) > 0)
        SetAttribDouble("Height_A-Priori_Sd", AprioriSd(*height));
    if (aiding && AprioriSd(*aiding) > 0)
        SetAttribDouble("Height_Aiding_A-Priori_Sd", AprioriSd(*aiding));
    if (position && position->maxAge != -1.0f)
        SetAttribDouble("Age", position->maxAge);
    // The limits are stored with the position entry, so without one the element ends here and has
    // not been entered.
    if (!position)
        return;
    // The quality limits under which the computation takes the positions,
    // each where it is checked.
    const EntryThresholds limits = ThresholdsOf(*position);
    IntoElem();
    // Each limit has a switch of its own, and its element exists only when that switch is on. An
    // absent element thus means that the limit is not applied, not that its value is zero.
    if (position->flags & kOptSolutionMode)
    {
        AddElem("SolutionMode");
        SetAttribInt("Min", limits.solutionMin);
        SetAttribInt("Max", limits.solutionMax);
    }
    if (IsRmsThresholdOn(*position))
    {
        AddElem("PositionRMS");
        SetAttribDouble("Max", limits.rmsThreshold);
    }
    if (position->flags & kOptHdop)
    {
        AddElem("PositionDOP");
        SetAttribDouble("Max", limits.maxHdop);
        SetAttrib("Type", GetDopName(kDopHorizontal).GetString());
    }
    if (position->flags & kOptSatellites)
    {
        AddElem("SatelliteCount");
        // The limit is held as a floating-point number and written as a whole one, so it is
        // rounded to the nearest integer and not cut off: 4.6 would become 5.
        SetAttribInt("Min", int(std::lround(limits.minSatellites)));
    }
    OutOfElem();
}

// Writes the method, the two object options, and for the moving models the speed and course inputs
// as well. The options are children of PositionFilter, and their attributes go on the child that
// the helper below has just added.
void CWSAVRX::WritePositionFilter(const sFiltDef& f, const CObsDefList& observations)
{
    const int type = f.dynamicModel;
    // Models 2 to 5 are the ones with a filter strength and with speed and course inputs; for any
    // other number both parts are left out.
    const bool moving = type >= 2 && type <= 5;
    AddElem("PositionFilter");
    SetAttrib("Method", GetDynamicModelName(type).GetString());
    if (moving)
        SetAttrib("Setting", GetFilterStrengthName(f.positionNoise).GetString());
    IntoElem();
    // Adds one option with its Enabled state and returns that state, so that the caller knows
    // whether details should follow. The noise is written only for an option that is on, and a
    // null pointer suppresses it even then.
    auto option = [&](const char* element, uint32_t bit, const double* noise) {
        const bool on = f.options & bit;
        AddElem(element);
        SetAttrib("Enabled", on ? "Yes" : "No");
        if (on && noise)
            SetAttribDouble("Noise_Sd", *noise);
        return on;
    };
    option("Use_Object_Height", kFiltHeightOption, &f.heightErrorSd);
    option("Use_Object_Heading", kFiltUseObjectHeading, &f.headingNoiseSd);
    if (moving)
    {
        // Speed and course: their noise for the models that weigh them, and
        // where the value comes from (typed in, or an observation).
        struct Input
        {
            const char* element;
            uint32_t bit;
            double noise;
            int32_t source;
            UINT manualText;
            double manual;
        };
        const Input inputs[] = {
            {"Use_Speed_Observation", kFiltAddSpeed, f.speedNoiseSd, f.speedObs, 20068, f.speedSd},
            {"Use_Course_Observation", kFiltAddCourse, f.courseNoiseSd, f.courseObs, 20069, f.courseSd},
        };
        for (const Input& in : inputs)
        {
            // Models 4 and 5 report the noise of the input, models 2 and 3 pass null for it. An
            // input that is switched off gets no source either, so its element carries only
            // Enabled.
            if (!option(in.element, in.bit, type >= 4 ? &in.noise : nullptr))
                continue;
            // A source of -2 is a value typed in, which is written beside its label. A positive
            // source is an observation's id; 0 and -1 add nothing.
            if (in.source == -2)
            {
                SetAttrib("Observation", CRuxResourceStrings::GetString(in.manualText).c_str());
                SetAttribDouble("Value", in.manual);
            }
            else if (in.source > 0)
            {
                const sObsDef* obs = observations.FindById(in.source);
                SetAttrib("Observation", obs ? Name(obs->name).c_str() : "");
            }
        }
    }
    OutOfElem();
}

// Lists what the computation derives from the filtered positions, one child per quantity. A source
// number of -2, -1 or 0 selects a fixed method text; any other number is taken as an observation's
// id.
void CWSAVRX::WritePositionResults(const sFiltDef& f, const CObsDefList& observations)
{
    AddElem("PositionResults");
    IntoElem();
    struct Result
    {
        const char* element;
        int32_t source;
        UINT manualText;
        double manual;
        bool counted; // computed from positions: with its count and threshold
    };
    // The members courseSd and speedSd deliver typed-in values here: they are written as Value,
    // just as WritePositionFilter does with them for its inputs. Only COG and SOG report the
    // number of positions and the threshold.
    const Result results[] = {
        {"COG", f.cogObs, 20069, f.courseSd, true},
        {"SOG", f.sogObs, 20068, f.speedSd, true},
        {"VSP", f.thirdObs, 20096, f.vertSpeedSd, false},
    };
    for (const Result& r : results)
    {
        AddElem(r.element);
        if (r.source == -2)
        {
            SetAttrib("Method", CRuxResourceStrings::GetString(r.manualText).c_str());
            SetAttribDouble("Value", r.manual);
        }
        else if (r.source == -1)
            SetAttrib("Method", CRuxResourceStrings::GetString(19999).c_str());
        else if (r.source == 0)
        {
            SetAttrib("Method", CRuxResourceStrings::GetString(20072).c_str());
            if (r.counted)
            {
                SetAttribInt("Position_Count", f.positionCount);
                SetAttribDouble("Position_Threshold", f.positionThreshold);
            }
        }
        else
        {
            const sObsDef* obs = observations.FindById(r.source);
            SetAttrib("Observation", obs ? Name(obs->name).c_str() : "");
        }
    }
    AddElem("ROT");
    // One number holds both the method and the count: -2 is a typed-in rate, -1 and 0 select the
    // same texts as above, and any other value is written as the count itself. A 5 thus gives
    // RateOfTurn_Count 5.
    if (f.rotCount == -2)
    {
        SetAttrib("Method", CRuxResourceStrings::GetString(20141).c_str());
        SetAttribDouble("Value", f.rotValue);
    }
    else if (f.rotCount == -1)
        SetAttrib("Method", CRuxResourceStrings::GetString(19999).c_str());
    else if (f.rotCount == 0)
        SetAttrib("Method", CRuxResourceStrings::GetString(20072).c_str());
    else
        SetAttribInt("RateOfTurn_Count", f.rotCount);
    const bool prediction = f.predictionFlags & kFiltPrediction;
    AddElem("Prediction");
    SetAttrib("Enabled", prediction ? "Yes" : "No");
    // The same member, startPredictionAge, has two meanings. With prediction on it is the age at
    // which prediction starts; with prediction off it is the age at which a position is rejected.
    if (prediction)
    {
        SetAttribDouble("Start_Age", f.startPredictionAge);
        SetAttribDouble("Stop_Age", f.stopPredictionAge);
        SetAttribDouble("Interval", f.predictionInterval);
    }
    else
        SetAttribDouble("Reject_Age", f.startPredictionAge);
    // The line the positions are snapped to: none, the main line, an
    // additional main line (2 to 10), a node's track or the route's KP.
    AddElem("Snap_To_Line");
    // Numbers below -2 match neither branch and leave the element without attributes. In the
    // choice of the method, 1 is tested before the range from 2 upwards.
    const int32_t line = f.priorityNodeNew;
    if (line == 0)
        SetAttrib("Enabled", "No");
    else if (line >= 1 || line == -1 || line == -2)
    {
        SetAttrib("Enabled", "Yes");
        SetAttrib("Method", line == 1    ? "Mainline"
                            : line >= 2  ? "Additional Mainline"
                            : line == -1 ? "NodeTrack"
                                         : "CalculateKP");
    }
    OutOfElem();
}

// Goes through the objects and sorts the systems mounted on each into groups by type. Position,
// Rotation and Attitude are written even when empty, USBL and Echosounder only when a system
// belongs in them. A system counts as mounted on the object of the node that NodeOfSystem finds.
void CWSAVRX::WriteSystemSetup(const CHdrList& header, const CSysDefList& systems, const CObsDefList& observations,
                               const CObjDefList& objects, const CNodeDefList& nodes, const CEsDtmDefList& echosounders)
{
    AddElem("SYSTEM_SETUP");
    IntoElem();
    for (const sObjDef* object : objects)
    {
        AddElem("Object");
        SetAttrib("Name", Name(object->name).c_str());
        IntoElem();
        AddElem("Position");
        IntoElem();
        for (const sSysDef* system : systems)
        {
            if (system->type < kSystemSurfaceNavigation || system->type > kSystemPositionNavigation ||
                ObjectOfSystem(system->id, observations, nodes) != object->id)
                continue;
            AddSystemElement(*this, *system);
            // A satellite system's antenna is the node of its first satellite
            // observation; a positioning system's record keeps the number of
            // its antenna's node as its second key.
            const sNodeDef* antenna = nullptr;
            if (system->type == kSystemSatelliteNavigation)
            {
                for (const sObsDef* obs : observations)
                    if (obs->systemId == system->id && obs->type == kObsSatellite)
                    {
                        antenna = nodes.FindById(obs->fromNode);
                        break;
                    }
            }
            else if (system->type == kSystemPositionNavigation)
            {
                int recId = 0;
                if (const void* record = FindGnssPositionRecord(header, system, &recId))
                {
                    // The record comes back untyped in one of two layouts, and recId tells which.
                    // The cast has to follow recId, because the node number may lie at a different
                    // place in each layout.
                    const int32_t number = recId == HdrId::GnssPosition_iH6282
                                               ? static_cast<const sHdrGnssPosition258Record*>(record)->key2
                                               : static_cast<const sHdrGnssPosition205Record*>(record)->key2;
                    // The number is looked up only among the nodes of this object; a node
                    // elsewhere with the same number is not taken.
                    for (const sNodeDef* n : nodes)
                        if (n->number == number && n->objectId == object->id)
                        {
                            antenna = n;
                            break;
                        }
                }
            }
            // The System element then stays without children. A surface navigation system ends
            // here as well, since neither branch above looks for its antenna.
            if (!antenna)
                continue;
            // AddNodeOffset returns inside the Antenna element. The first OutOfElem leads back to
            // Antenna and the second to System, so the next system becomes its sibling.
            IntoElem();
            AddNodeOffset("Antenna", antenna);
            OutOfElem();
            OutOfElem();
        }
        OutOfElem();
        AddElem("Rotation");
        IntoElem();
        for (const sSysDef* system : systems)
        {
            if (system->type != kSystemGyroCompass || ObjectOfSystem(system->id, observations, nodes) != object->id)
                continue;
            AddSystemElement(*this, *system);
            for (const sObsDef* obs : observations)
                if (obs->systemId == system->id && obs->type == kObsHeading)
                {
                    // The two corrections of the first heading observation are reported as one
                    // sum: 1.5 and -0.5 give 1.0.
                    SetAttribDouble("C-O", obs->correction1 + obs->correction2);
                    break;
                }
        }
        OutOfElem();
        AddElem("Attitude");
        IntoElem();
        for (const sSysDef* system : systems)
        {
            if (system->type != kSystemMotionSensor || ObjectOfSystem(system->id, observations, nodes) != object->id)
                continue;
            AddSystemElement(*this, *system);
            const auto* sensor =
                static_cast<const sHdrPrhSensorRecord*>(FindPrhRecord(header, system, nullptr, nullptr));
            if (!sensor)
                continue;
            // The sensor's node by its number; without one, the object's origin.
            const sNodeDef* node = nullptr;
            // A positive number in the sensor record is matched against the node's number,
            // otherwise the object's reference node is matched by its id. If neither is found,
            // AddNodeOffset writes an empty name and zero offsets.
            for (const sNodeDef* n : nodes)
                if (sensor->node > 0 ? n->number == sensor->node : n->id == object->referenceNode)
                {
                    node = n;
                    break;
                }
            // The three angles below go on the Offset element, which AddNodeOffset leaves current.
            // They must be set before the first OutOfElem, which makes Node current instead.
            IntoElem();
            AddNodeOffset("Node", node);
            // The mounting corrections are kept as pitch, roll, heave.
            SetAttribDouble("Roll", sensor->correction[1]);
            SetAttribDouble("Pitch", sensor->correction[0]);
            SetAttribDouble("Heave", sensor->correction[2]);
            OutOfElem();
            OutOfElem();
        }
        OutOfElem();
        // USBL systems with the node of their transducer. The mounting angles
        // and the sound velocities of the USBL records are not read here.
        // A group is made and entered at its first system.
        const auto enterGroup = [this](bool& entered, const char* name) {
            // The flag belongs to the caller and is changed through the reference: the first call
            // adds and enters the group, later calls do nothing. After its loop the caller leaves
            // the group only if the flag is set.
            if (entered)
                return;
            AddElem(name);
            IntoElem();
            entered = true;
        };
        bool usbl = false;
        for (const sSysDef* system : systems)
        {
            if (system->type != kSystemUsbl || ObjectOfSystem(system->id, observations, nodes) != object->id)
                continue;
            enterGroup(usbl, "USBL");
            AddSystemElement(*this, *system);
            IntoElem();
            AddNodeOffset("Node", NodeOfSystem(system->id, observations, nodes));
            OutOfElem();
            OutOfElem();
        }
        // Leaving without having entered would climb out of the Object element and put what
        // follows at the wrong level.
        if (usbl)
            OutOfElem();
        // The echosounders that store soundings, with their transducer's node
        // and the standard deviations of the system's roll, pitch and heading
        // observations. The mounting angles, beam openings, draft and velocity
        // settings of the echosounder records are not read here.
        bool sounders = false;
        // Goes through the echosounder records and not the systems, so the order of the records
        // decides and one System element is written per stored record.
        for (const sEsDtmDef* record : echosounders)
        {
            if (!(record->options & kEsDtmOptionDtmStorage))
                continue;
            const sSysDef* system = systems.FindById(record->systemId);
            if (!system || ObjectOfSystem(system->id, observations, nodes) != object->id)
                continue;
            enterGroup(sounders, "Echosounder");
            AddSystemElement(*this, *system);
            const bool transducer = system->type == kSystemSinglebeam || system->type == kSystemMultibeam;
            // A system of another type is listed by type and name only; its element has not been
            // entered, so nothing has to be left.
            if (!transducer && system->type != kSystemMultiTransducer)
                continue;
            IntoElem();
            // Either way the current element is then an Offset, which takes the deviations below.
            // For a single transducer it lies inside a Transducer element, for several it stands
            // directly in System, which is why the second case needs one OutOfElem fewer.
            if (transducer)
                AddNodeOffset("Transducer", NodeOfSystem(system->id, observations, nodes));
            else
                AddElem("Offset");
            SetObservationSd(*this, "Sd_Roll", system->id, kObsRollSd, observations);
            SetObservationSd(*this, "Sd_Pitch", system->id, kObsPitchSd, observations);
            if (system->type == kSystemMultibeam)
                SetObservationSd(*this, "Sd_Heading", system->id, kObsHeadingSd, observations);
            if (transducer)
                OutOfElem();
            OutOfElem();
        }
        if (sounders)
            OutOfElem();
        OutOfElem();
    }
    OutOfElem();
}

// Adds two levels but enters only the first, so a caller has to leave it with one OutOfElem. A
// null node gives an empty name and an offset of zero on each axis; the elements exist in any
// case.
void CWSAVRX::AddNodeOffset(const char* element, const sNodeDef* node)
{
    // Entered, with its Offset as the current element, for the angles that
    // follow; left by the caller.
    AddElem(element);
    SetAttrib("Name", node ? Name(node->name).c_str() : "");
    IntoElem();
    AddElem("Offset");
    SetAttribDouble("X", node ? node->x : 0.0);
    SetAttribDouble("Y", node ? node->y : 0.0);
    SetAttribDouble("Z", node ? node->z : 0.0);
}

void CWSAVRX::WriteGeodesy(const CHdrList* header, const sDatumTrafoDef* datum, const WsvHeaderRecord* wsvHeader)
{
    if (!header || !datum || !EnterSection("GEODESY"))
        return;
    // Appended whatever the section holds: each line's report adds its own.
    while (FindElem())
    {}
    Rux::Vrx::WriteGeodesyChildren(*this, *header, *datum, m_decimals, Rux::Vrx::GeodesyForm::kCalibration);
    // The two status texts need the header record. Without it the section still receives the
    // geodesy children written above.
    if (!wsvHeader)
        return;
    AddElem("Lagestatus");
    SetAttrib("Description", CodeText(m_table.m_lageStatus, wsvHeader->positionStatus).GetString());
    AddElem("Hoehentatus");
    SetAttrib("Description", CodeText(m_table.m_hoehenStatus, wsvHeader->heightStatus).GetString());
}

void CWSAVRX::WriteEchosounderSettings(const VrxTimeFix* time, const CEsDtmDefList* echosounders,
                                       const CSysDefList* systems)
{
    if (!time || !echosounders || !systems || !EnterSection("ECHOSOUNDER_SETTINGS"))
        return;
    // The record's time and fix go along, which ties the filter settings to the moment they
    // describe.
    Rux::Vrx::WriteEchosounderFilters(*this, *echosounders, *systems, time->utc, &time->fix);
}

// Returns false both for a missing file and for one that cannot be merged, but only the second is
// logged. The error_code overloads keep file system trouble from throwing.
bool CWSAVRX::MergeCalibrationFile(const CString& path, const CString& databaseName)
{
    std::error_code ec;
    const std::filesystem::path file(path.GetString());
    if (!std::filesystem::exists(file, ec))
        return false;
    const auto size = std::filesystem::file_size(file, ec);
    std::string bytes;
    // The size is tested before reading, so an oversized file is not loaded into memory. The bytes
    // stay empty then, no calibration element is found in them, and the merge fails and is logged.
    if (!ec && size <= kMaxCalibrationBytes)
    {
        Rux::InFile in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (!MergeCalibrationBytes(bytes, databaseName))
    {
        QLog::LogText(QLog::Warning, std::string("Calibration file not merged: ") + path.GetString());
        return false;
    }
    return true;
}

// Copies the last calibration of the given file into the report's CALIBRATION_CHECK section by
// joining texts. That section must exist already, as OpenReport creates it; otherwise the result
// is false and the report is unchanged.
bool CWSAVRX::MergeCalibrationBytes(const std::string& bytes, const CString& databaseName)
{
    CQMarkup input;
    if (bytes.size() > kMaxCalibrationBytes || !Rux::Vrx::LoadBytes(input, bytes))
        return false;
    const std::string& text = input.GetDocText();
    // Searching from the end picks the last calibration in the file. The blank in the search text
    // demands attributes on the element and keeps out longer names that begin alike.
    const std::size_t start = text.rfind("<Calibration ");
    if (start == std::string::npos)
        return false;
    const std::size_t close = text.find("</Calibration>", start);
    if (close == std::string::npos)
        return false;
    // The closing tag is 14 characters long, so close + 14 is the end of the element and
    // subtracting start gives the block's length.
    std::string block = text.substr(start, close + 14 - start);
    if (!databaseName.IsEmpty())
        block = KeepDatabase(block, databaseName.str());
    std::erase_if(block, [](char c) { return c == '\r' || c == '\n'; });
    // Only a block that is one whole element is copied: the report must stay
    // readable whatever the file held.
    CMarkup check;
    // The last FindElem has to fail: if it succeeds, a second element follows the first one and
    // the block is refused. A block from which KeepDatabase has removed elements is tested in that
    // reduced form.
    if (!check.SetDoc(block) || !check.IsWellFormed() || !check.FindElem("Calibration") || check.FindElem())
    {
        QLog::LogText(QLog::Warning, "Calibration block skipped, it is not one whole element");
        return false;
    }
    const std::string report = GetDocText();
    std::string merged;
    const std::size_t empty = report.find("<CALIBRATION_CHECK/>");
    const std::size_t end = report.find("</CALIBRATION_CHECK>");
    // A section without children is written as a single self-closing tag of 20 characters, which
    // is replaced by an opening tag, the block and a closing tag. Once the section has content,
    // the block goes right before the closing tag, so calibrations stay in the order in which they
    // were merged.
    if (empty != std::string::npos)
        merged = report.substr(0, empty) + "<CALIBRATION_CHECK>" + block + "</CALIBRATION_CHECK>" +
                 report.substr(empty + 20);
    else if (end != std::string::npos)
        merged = report.substr(0, end) + block + report.substr(end);
    else
        return false;
    // If the joined text does not parse, the saved text is loaded again, so a failed merge costs
    // nothing that was in the report before.
    if (!SetDoc(merged))
    {
        SetDoc(report);
        return false;
    }
    return true;
}
