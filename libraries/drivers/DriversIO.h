#pragma once
// The I/O driver catalogue: every input and output driver the system can start,
// merged from the catalogue files of the installation and of the machine's data
// folder into one table keyed by driver id. The first entry of an id wins, and
// the files are taken so that the JSON catalogue wins over the line catalogue
// of the same folder and the data folder wins over the installation.
//
// The table is built once by Load, before any worker thread exists, and only
// read afterwards (without a lock). The generic driver map, which the choice
// lists rebuild, belongs to the user-interface thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "libraries/drivers/DriversIOEntry.h"

struct sSysDef;

namespace DriversIO
{

// Where the choice lists put their items: a text with the item's data.
class ListSink
{
public:
    virtual ~ListSink() = default;
    virtual void ResetContent() = 0;
    virtual void AddString(const std::string& text, int data) = 0;
};

// A list sink that keeps its items, for callers without a list control.
class VectorListSink : public ListSink
{
public:
    void ResetContent() override { items.clear(); }
    void AddString(const std::string& text, int data) override { items.emplace_back(text, data); }
    std::vector<std::pair<std::string, int>> items;
};

using EntryFilter = std::function<bool(const Entry&)>;

} // namespace DriversIO

class CDriversIO
{
public:
    CDriversIO();
    ~CDriversIO();
    CDriversIO(const CDriversIO&) = delete;
    CDriversIO& operator=(const CDriversIO&) = delete;

    // Builds the table from every catalogue file; false when none was found or
    // one could not be read (the others still load).
    bool Load();
    // Reads one file with every reader and inserts the ids not yet held.
    bool LoadFile(const std::string& path);

    // The entry of an id, or none.
    const DriversIO::Entry* Find(int id) const;
    const DriversIO::Entry* GetEntry(int id) const { return Find(id); }
    const std::map<int, std::unique_ptr<DriversIO::Entry>>& GetEntries() const { return entries_; }

    bool IsDriverType0(int id) const;
    bool IsDriverType1(int id) const;
    bool IsDriverType2(int id) const;
    bool IsDriverTypeKnown(int id) const;
    int GetDriverType(int id) const;
    int GetNumberOfSlots(int id) const;
    bool GetPossibleSlotValues(int id, std::vector<std::string>& values, int maxLength) const;
    std::string GetDescription(int id) const;
    std::string GetExecutable(int id) const;
    std::string GetExecutableBaseName(int id) const;
    std::string GetDriverSpecificSettings(int id) const;
    std::string GetDriverSpecificPresets(int id) const;
    std::string GetCustomDriverSpecificSettingsDialogId(int id) const;
    bool HasCustomDriverSpecificSettings(int id) const;
    bool IsPlaceholderDriver(int id) const;
    bool IsLaserScanningDriver(int id) const;
    bool HasDeviceControl(int id) const;
    int GetHead(int id) const;
    int GetMaximumNumberOfBeams(int id) const;
    int GetNumberOfAvailablePorts(int id) const;
    int GetSidescanType(int id) const;
    int GetUsblType(int id) const;
    int GetTimeTagSupport(int id) const;
    int GetSearchGateMode(int id) const;
    int GetWinsocketSwitch(int id) const;
    int GetDeviceControl(int id) const;
    int GetRotationSequenceFlag(int id) const;
    int GetRotationSequence(int id) const;
    int GetRollConvention(int id) const;
    int GetPitchConvention(int id) const;
    int GetHeaveConvention(int id) const;
    bool IsQualityFlagAvailable(int id) const;
    bool IsBrightnessFlagAvailable(int id) const;
    bool IsColinearityFlagAvailable(int id) const;
    bool HasAdditionalSoundings(int id) const;
    bool IsBeamMergingSupported(int id) const;
    bool IsWaterColumnDataSupported(int id) const;
    bool IsSnippetDataSupported(int id) const;
    bool IsBeamAndTiltCmoEnabled(int id) const;
    bool IsStabilizationOptionEnabled(int id) const;
    bool IsManualSvpDisallowed(int id) const;
    bool HasNoUserInterface(int id) const;
    bool ShowUdpLatencyInput(int id) const;
    bool IsSoundVelocityCorrectionAllowed(int id) const;
    bool AreRawSamplesSupported(int id) const;
    bool IsWindowsClockSyncAllowed(int id) const;
    bool IsSuppressedInController(int id) const;
    std::optional<std::string> GetIpAddress(int id) const;
    std::optional<int> GetPortNumber(int id) const;
    std::optional<int> GetBaudRate(int id) const;
    std::optional<double> GetMaximumUpdateRate(int id) const;
    std::optional<std::string> GetEndpoint(int id) const;
    std::optional<std::vector<DriversIO::ChannelConfiguration>> GetChannelConfiguration(int id) const;
    std::optional<double> GetSdRollOffset(int id) const;
    std::optional<double> GetSdPitchOffset(int id) const;
    std::optional<double> GetSdHeadingOffset(int id) const;
    std::optional<double> GetSdHeading(int id) const;
    std::optional<double> GetSdRollStabilisation(int id) const;
    std::optional<double> GetSdPitchStabilisation(int id) const;
    std::optional<double> GetSdHeaveCompensation(int id) const;
    std::optional<double> GetSdHeaveOffset(int id) const;
    std::optional<double> GetSdRollPitch(int id) const;
    std::optional<double> GetSdHeaveFixed(int id) const;
    std::optional<int> GetSdHeaveVariable(int id) const;
    std::optional<double> GetSdHorizontal(int id) const;
    std::optional<double> GetSdVertical(int id) const;
    std::optional<std::set<int>> GetSupportedDepthUnits(int id) const;
    std::optional<bool> ShowDraftCorrectionUi(int id) const;
    std::optional<int> GetHeaveCorrected(int id) const;
    std::optional<bool> IsSoundVelocityInData(int id) const;
    std::optional<double> GetSdAngle(int id) const;
    std::optional<double> GetSdRange(int id) const;
    std::optional<int> GetSdType(int id) const;

    bool CanOutputData(int id) const;
    // 4 when the id is unknown or its program is missing; else the deprecation status.
    int GetDriverStatus(int id) const;
    bool GetSerialPorts(const sSysDef& system, int maxPort, int& port1, int& port2) const;
    bool GetSecondSerialPort(const sSysDef& system, int maxPort, int& port2) const;
    std::vector<int> GetSimilarDrivers(int id) const;
    // The program to start for a driver (resolved in the installation) and its
    // arguments; false for an unknown id or a program that is not installed.
    bool GetLaunchCommand(int id, std::string& program, std::vector<std::string>& arguments) const;

    static bool GetDriverKindFromExecutable(const std::string& exe, int& kind);
    static bool IsEventingDriverId(int id) { return id >= 280000 && id <= 289999; }
    static int GetPpsPulseKind(int id);
    static int GetTimeSyncBaseDriverId(int id);

    void FillDriverCombo(int systemType, DriversIO::ListSink& combo, const DriversIO::EntryFilter& filter = {});
    void FillDriverComboFromIds(int systemType, const std::vector<int>& ids, DriversIO::ListSink& combo,
                                const DriversIO::EntryFilter& filter = {});
    void AddGenericDriverItems(int systemType, DriversIO::ListSink& combo, int driverId, const std::string& executable,
                               int kind);
    void FillEventDefinitionCombo(DriversIO::ListSink& combo) const;

    std::string GetGenericDriverFile(int listId) const;
    int FindGenericDriverId(const std::string& fileName) const;
    void GetGenericDriverIds(const std::string& fileName, std::vector<int>& ids) const;

    static std::string GetCsvField(const std::string& text, int n) { return DriversIO::GetCsvField(text, n); }
    static bool CsvListContains(int value, const std::string& text);

private:
    int FindSecondPort(const DriversIO::Entry& entry, int maxPort) const;

    std::map<int, std::unique_ptr<DriversIO::Entry>> entries_;
    std::vector<std::unique_ptr<DriversIO::FileReader>> readers_;
    // Ordered by list id, so that lookups by file name answer the same id every time.
    std::map<int, std::string> genericDrivers_;
};
