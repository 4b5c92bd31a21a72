#pragma once
// The calibration and metadata report of the waterways administration: one
// XML file per recording file in the project's "Export/VRX" folder with the
// project, the line, the profile, the order header of "wsvheader.bin" and the
// calibration results of the sensors merged from their own files. Element
// names are partly German; the code lists of CWSVTable give the status texts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Core/reports/Vrx.h"
#include "Core/reports/WSVTable.h"

class CSysDefList;
class CEsDtmDefList;
class CAdjDefList;
class CObsDefList;
class CObjDefList;
class CNodeDefList;
class CFiltDefList;
struct sFiltDef;
struct sObjDef;
struct sSysDef;
struct sNodeDef;
class CAdjustDef;
class CHisList;
namespace Rux::Tides
{
class CTideSettingsContainer;
}

// "wsvheader.bin" in the project's support folder: the first 476 bytes are
// the order header written by the survey set-up.
#pragma pack(push, 4)
struct WsvHeaderRecord
{
    char magic[16]; // "MBES-Binary-File"
    uint8_t reserved16[4];
    int32_t waterway;
    int32_t office;
    uint8_t reserved28[120];
    char orderName[84];
    char subDistrict[132];
    int32_t positionStatus;
    int32_t heightStatus;
    double frequency;
    int32_t positioningMethod;
    int32_t reductionMethod;
    uint8_t reserved388[88];
};
#pragma pack(pop)
static_assert(sizeof(WsvHeaderRecord) == 476);
static_assert(offsetof(WsvHeaderRecord, waterway) == 20);
static_assert(offsetof(WsvHeaderRecord, office) == 24);
static_assert(offsetof(WsvHeaderRecord, orderName) == 148);
static_assert(offsetof(WsvHeaderRecord, subDistrict) == 232);
static_assert(offsetof(WsvHeaderRecord, positionStatus) == 364);
static_assert(offsetof(WsvHeaderRecord, heightStatus) == 368);
static_assert(offsetof(WsvHeaderRecord, frequency) == 372);
static_assert(offsetof(WsvHeaderRecord, positioningMethod) == 380);
static_assert(offsetof(WsvHeaderRecord, reductionMethod) == 384);

namespace Rux::Vrx
{
constexpr const char* kWsvHeaderFile = "wsvheader.bin";
// The record of a file's bytes; false when there are fewer than 476.
bool ReadWsvHeader(const std::string& bytes, WsvHeaderRecord& record);
bool ReadWsvHeaderFile(const std::string& path, WsvHeaderRecord& record);
// A text field of the record, up to its terminator or the field's end.
CString HeaderText(const char* field, std::size_t size);
} // namespace Rux::Vrx

// The line of one recording file.
struct VrxLineRecord
{
    CString surveyLine;
    CString templateDb;
    CString storageDb;
    CString dtmFile;
    CString soundingGrid;
    SYSTEMTIME start{};
    SYSTEMTIME end{};
    int32_t startFix = 0;
    int32_t endFix = 0;
    double minKp = 0, maxKp = 0;
    double minEasting = 0, minNorthing = 0, maxEasting = 0, maxNorthing = 0;
};

// A UTC time and the fix number recorded at it.
struct VrxTimeFix
{
    SYSTEMTIME utc{};
    int32_t fix = 0;
};

class CWSAVRX : public CQMarkup
{
public:
    enum : uint32_t
    {
        kSinglebeam = 1,
        kMultibeam = 2,
        kMultiTransducer = 4,
    };
    static constexpr const char* kUnknown = "Unbekant";
    // Calibration files beyond this size are not merged.
    static constexpr std::size_t kMaxCalibrationBytes = 8u << 20;

    explicit CWSAVRX(const CProjectSettings& settings);
    CWSAVRX(const CProjectSettings& settings, CWSVTable table);
    ~CWSAVRX() override = default;

    // "<folder>/<recording file name>.<type word>.xml"; empty for storage
    // kinds that have no report.
    static CString ReportPath(const CProjectSettings& settings, const CString& recordingPath, int storageKind);
    // "<folder>/<kind>.<system name>.<id>.xml" of a calibration file.
    static CString CalibrationPath(const CProjectSettings& settings, const char* kind, const CString& systemName,
                                   int systemId);

    void SetEchosounderKinds(const CEsDtmDefList* echosounders, const CSysDefList* systems);
    // Root, Project, the metadata element and its nine sections.
    bool OpenReport(const char* root = "root");
    void WriteHeader(const WsvHeaderRecord* header);
    void WriteLine(const VrxLineRecord* line);
    void WriteSvpProfile(const VrxSvpSummary* summary);
    // The geodetic set-up (short form) appended to GEODESY, and with an order
    // header the position and height status texts.
    void WriteGeodesy(const CHdrList* header, const sDatumTrafoDef* datum, const WsvHeaderRecord* wsvHeader);
    // The filter block of every echosounder with DTM storage, its UTC element
    // carrying the time and the fix of the given record.
    void WriteEchosounderSettings(const VrxTimeFix* time, const CEsDtmDefList* echosounders,
                                  const CSysDefList* systems);
    // MEASUREMENT_PARAMETERS: the time and fix, then COMPUTATION_SETUP; every
    // list is needed.
    void WriteMeasurementParameters(const VrxTimeFix* time, const CAdjDefList* computations, const CSysDefList* systems,
                                    const CObsDefList* observations, const CObjDefList* objects,
                                    const CNodeDefList* nodes, const CFiltDefList* filters,
                                    const Rux::Tides::CTideSettingsContainer* tides);
    // INSTALLATION_PARAMETERS: the time of the database's first history entry
    // of kind 2 (none without one), then SYSTEM_SETUP; every list is needed.
    void WriteInstallationParameters(const CEsDtmDefList* echosounders, const CHdrList* header,
                                     const CSysDefList* systems, const CObsDefList* observations,
                                     const CObjDefList* objects, const CNodeDefList* nodes, const CHisList* history);

    // Copies the last Calibration block of a calibration file into
    // CALIBRATION_CHECK; a file that is missing or does not parse is skipped.
    bool MergeCalibrationFile(const CString& path, const CString& databaseName);
    // The same over a calibration file's bytes.
    bool MergeCalibrationBytes(const std::string& bytes, const CString& databaseName);

    // "AutoPreviewInBrowser" of the user's settings section "WSAVRX" into the
    // preview flag; a missing value is created with the current flag, so that
    // the user finds it to change.
    void ReadPreviewSetting();
    // After the save: shows the report in the XML viewer when the flag is set.
    void PreviewIfAsked();

    // The second text of a code, or "Unbekant".
    CString CodeText(const CWSVTable::List& list, int32_t code) const;
    CString FrequencyText(double frequency) const;

    CWSVTable m_table;
    int32_t m_preview = 0;
    uint32_t m_kinds = 0;
    CString m_projectName, m_operator, m_vessel, m_identifier, m_releaseVersion;

private:
    void WriteComputationSetup(const CAdjDefList& computations, const CSysDefList& systems,
                               const CObsDefList& observations, const CObjDefList& objects, const CNodeDefList& nodes,
                               const CFiltDefList& filters, const Rux::Tides::CTideSettingsContainer& tides);
    // The height part of an object: its height sources, tide strategies,
    // draft and squat.
    void WriteHeightAiding(const CAdjustDef& computation, const sObjDef& object, const CSysDefList& systems,
                           const CObsDefList& observations, const CNodeDefList& nodes,
                           const Rux::Tides::CTideSettingsContainer& tides);
    // The tide strategies of an object in its priority order, with their
    // gauges, files or filter.
    void WriteTideStrategies(const sObjDef& object, const CSysDefList& systems, const CObsDefList& observations,
                             const CNodeDefList& nodes, const Rux::Tides::CTideSettingsContainer& tides);
    // The systems by which a computation positions an object: USBL and
    // layback targets, satellite and other positioning systems, and the
    // differential corrections of its satellite systems.
    void WritePositionSystems(const CAdjustDef& computation, const sObjDef& object, const CSysDefList& systems,
                              const CObsDefList& observations, const CNodeDefList& nodes);
    void WriteUsblTargets(const CAdjustDef& computation, const sObjDef& object, const sSysDef& system,
                          const CObsDefList& observations, const CNodeDefList& nodes);
    void WriteGnssBlock(const CAdjustDef& computation, const sSysDef& system, const CObsDefList& observations);
    // The position filter of a computation and object and the results it
    // gives (as children of the current element).
    void WritePositionFilter(const sFiltDef& filter, const CObsDefList& observations);
    void WritePositionResults(const sFiltDef& filter, const CObsDefList& observations);
    void WriteSystemSetup(const CHdrList& header, const CSysDefList& systems, const CObsDefList& observations,
                          const CObjDefList& objects, const CNodeDefList& nodes, const CEsDtmDefList& echosounders);
    // An element named by a node (an antenna, a sensor's or a transducer's
    // node), entered, with the node's offsets as its current Offset element.
    void AddNodeOffset(const char* element, const sNodeDef* node);
    // Enters a section of the metadata element (after OpenReport).
    bool EnterSection(const char* name);
    int m_decimals = 2;
};
