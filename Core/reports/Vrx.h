#pragma once
// The quality-management day files: one XML file per UTC day, vessel and
// report kind in the project's "Export/VRX" folder, read by the waterways
// client by machine. CVRX names the day file, finds or adds the section of
// the current project and seals every save with a Checksum element computed
// over the file's ISO-8859-1 bytes. CNB4 (maintenance check: the draft log)
// and CNB5 (acquisition: recording, replay and profile times) write one
// section each per event.
//
// A report object lives for one event: construct, set vessel and identifier,
// LoadDayFile, one section writer, SaveDayFile. The file is the only state.
// A day file that exists but does not parse, or holds another report, is
// never overwritten: the save is refused with a log line, so a delivery is
// never silently truncated.
#include <cstddef>
#include <cstdint>
#include <string>

#include "libraries/util/QMarkup.h"
#include "platform/win32/SystemTime.h"

class CProjectSettings;
class CEsDtmDefList;
class CHdrList;
class CSysDefList;
struct sDatumTrafoDef;
struct sEsDtmDef;

// The draft record of the maintenance check: a UTC time and the draft.
struct VrxDraftRecord
{
    SYSTEMTIME time;
    double draft;
};
static_assert(sizeof(VrxDraftRecord) == 24);

// Recording and replay times; the motion sensor fields are written by the
// replay report only (the node name is not written at all).
struct VrxAcquisitionRecord
{
    CString soundingGrid;
    CString surveyLine;
    SYSTEMTIME start{};
    SYSTEMTIME end{};
    CString motionSensor;
    CString motionSensorNode;
    double offsetX = 0, offsetY = 0, offsetZ = 0;
    double coPitch = 0, coRoll = 0, coHeave = 0;
};

// A sound-velocity profile's summary; the statistics are zero when the
// profile has no samples.
struct VrxSvpSummary
{
    SYSTEMTIME written{};
    SYSTEMTIME profileTime{};
    CString file;
    double easting = 0, northing = 0;
    int32_t count = 0;
    double minimum = 0, maximum = 0, mean = 0;
    double maxDepth = 0;
    double averageSalinity = 0, minimumSalinity = 0, maximumSalinity = 0;
    double averageConductivity = 0, minimumConductivity = 0, maximumConductivity = 0;
    double averageTemperature = 0, minimumTemperature = 0, maximumTemperature = 0;
    double maximumPressure = 0, minimumPressure = 0, averagePressure = 0;
};

class CVRX : public CQMarkup
{
public:
    static constexpr const char* kMaintenanceTemplate = "%4d%02d%02d_%s_MC.XML";
    static constexpr const char* kAcquisitionTemplate = "%4d%02d%02d_%s_AQ.XML";
    // Day files beyond this size are not read (a day holds a few thousand events).
    static constexpr std::size_t kMaxDayFileBytes = 64u << 20;

    struct Checksum
    {
        CString xorText;
        CString mod256Text;
    };

    // Takes what it needs of the project settings at construction.
    explicit CVRX(const CProjectSettings& settings, const char* fileName = nullptr);
    ~CVRX() override = default;

    // The day file of that UTC time (now when null) for a name template.
    CString DayFilePath(const char* nameTemplate, const SYSTEMTIME* utc) const;
    // Loads the day file; false when it is missing or cannot be read (the
    // document is then empty). The path is kept for the save.
    bool LoadDayFile(const char* nameTemplate, const SYSTEMTIME* utc);
    // Positions the document inside the current project's Project element.
    bool OpenProjectSection(const char* root);
    // Seals the document with its checksum and saves it to the path of the
    // load (or of that time when nothing was loaded). False when refused or
    // failed; the old file is then left as it was.
    bool SaveDayFile(const char* nameTemplate, const SYSTEMTIME* utc);

    // XOR and MOD256 over the bytes taken as signed 8-bit values.
    static Checksum ComputeChecksum(const std::string& bytes);

    // True when the loaded day file existed but could not be read, or holds
    // another report's root element.
    bool IsUnreadable() const { return m_unreadable; }

    CString m_projectName;
    CString m_activityCode;
    CString m_operator;
    CString m_vessel;
    CString m_identifier;
    CString m_releaseVersion;

protected:
    int m_decimals = 2;
    // Finds the section among the current project's children from the first
    // one, or adds it after the last; enters it with no child current.
    void EnterSection(const char* name);

private:
    CString m_folder; // the Export/VRX folder with its separator
    CString m_loadedPath;
    bool m_unreadable = false;
};

// Maintenance check: the vessel draft log.
class CNB4 : public CVRX
{
public:
    explicit CNB4(const CProjectSettings& settings) : CVRX(settings) {}

    // The Value of the last non-empty Draft inside any tbl_Draft of the file.
    bool ReadLastDraft(VrxDraftRecord& record);
    void WriteDraft(const VrxDraftRecord& record);
};

// Acquisition report: recording and replay times and sound-velocity profiles.
class CNB5 : public CVRX
{
public:
    explicit CNB5(const CProjectSettings& settings) : CVRX(settings) {}

    // GEODESY, once per project: a second recording of the day leaves the
    // first one's set-up as it was.
    void WriteGeodesy(const CHdrList* header, const sDatumTrafoDef* datum);
    void WriteAcquisitionTimes(const VrxAcquisitionRecord* record);
    void WriteReplayTimes(const VrxAcquisitionRecord* record);
    void WriteSvpProfile(const VrxSvpSummary* summary);

private:
    void AddTimes(const VrxAcquisitionRecord& record);
};

// Acquisition report with the online echosounder filters of every system
// whose soundings go to the DTM. The two lists are the document's; the report
// holds them for its one event and owns neither.
class CNB5_E15 : public CNB5
{
public:
    CNB5_E15(const CProjectSettings& settings, const CEsDtmDefList* echosounders, const CSysDefList* systems)
        : CNB5(settings), m_echosounders(echosounders), m_systems(systems)
    {}
    ~CNB5_E15() override
    {
        m_echosounders = nullptr;
        m_systems = nullptr;
    }

    // One Echosounder per system with DTM storage, its filter block stamped
    // with that time; nothing when either list is missing.
    void WriteOnlineFilters(const SYSTEMTIME& utc);

private:
    const CEsDtmDefList* m_echosounders;
    const CSysDefList* m_systems;
};

namespace Rux::Vrx
{
// The echosounder system types the reports tell apart.
constexpr int kSystemSinglebeam = 1;
constexpr int kSystemMultibeam = 20;
constexpr int kSystemMultiTransducer = 26;

// Where the echosounder record keeps the accuracy limits the TPE filter uses
// and the quality window (bytes of the stored record).
constexpr std::size_t kErrorLimitTypeOffset = 408;
constexpr std::size_t kSurveyStandardOffset = 412;
constexpr std::size_t kSurveyOrderOffset = 416;
constexpr std::size_t kQualityMinOffset = 440;
constexpr std::size_t kQualityMaxOffset = 444;

// The filter settings of one echosounder as children of the current element:
// UTC (Time, and Fix when given), Refraction, Exclude_Data and, for swath
// systems, Despike_Data and Reduce_Data. The acquisition report and the
// calibration report write the same block.
void WriteFilterBlock(CQMarkup& markup, const sEsDtmDef& record, int systemType, const SYSTEMTIME& utc,
                      const int32_t* fix = nullptr);
// One Echosounder element with its filter block per record with DTM storage.
void WriteEchosounderFilters(CQMarkup& markup, const CEsDtmDefList& echosounders, const CSysDefList& systems,
                             const SYSTEMTIME& utc, const int32_t* fix);

// The geodetic set-up as children of the current element: survey unit,
// GNSS and survey ellipsoids and datums, the transformation between them
// when they differ, and the projection. The full form (acquisition) adds
// the vertical datum, the mean water level with its offset and the WKT; the
// short form (calibration) the mean water level's name and correction only.
enum class GeodesyForm
{
    kAcquisition,
    kCalibration,
};
void WriteGeodesyChildren(CQMarkup& markup, const CHdrList& header, const sDatumTrafoDef& datum, int decimals,
                          GeodesyForm form);

// Depth-first walk over every element of a markup document; the visitor gets
// the document positioned on the element and its depth. Deeper levels than
// kMaxDepth are not entered (outside files may nest without end).
constexpr int kMaxDepth = 256;
template <class Visit> void WalkElements(CMarkup& markup, Visit&& visit, int depth = 0)
{
    while (markup.FindElem())
    {
        visit(markup, depth);
        if (depth < kMaxDepth && markup.IntoElem())
        {
            WalkElements(markup, visit, depth + 1);
            markup.OutOfElem();
        }
    }
}

// The text after the last separator of a path.
CString LastPathPart(const CString& path);
// The program's release version.
CString ReleaseVersion();
// A UTC time as the files write it: ISO 8601 with milliseconds and "+00:00".
CString IsoTime(const SYSTEMTIME& t);
// The project's number format: "%.<n>lf".
CString NumberFormat(int decimals);
// Files from outside are not read beyond this size.
constexpr std::size_t kMaxFileBytes = 64u << 20;
// The bytes of a file as the document (all or nothing); false when they
// cannot be decoded or are not well-formed.
bool LoadBytes(CQMarkup& markup, const std::string& bytes);
// A file of an outside folder read whole into a markup document, bounded in
// size; false when missing, too large or not well-formed.
bool LoadBounded(CQMarkup& markup, const CString& path, std::size_t maxBytes, bool& existed);
} // namespace Rux::Vrx
