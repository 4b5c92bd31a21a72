#pragma once
// One driver of the I/O driver catalogue: which program runs a driver id, how
// it talks to its device and what it can do. Two file formats describe the same
// facts (the line catalogue and the JSON catalogue); callers see only this
// interface. An entry never changes after it is made, so the worker may read it
// without a lock.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace DriversIO
{

// Driver type codes.
constexpr int kDriverTypeOther = 0;
constexpr int kDriverTypeSerial = 1;
constexpr int kDriverTypeNetwork = 2;
constexpr int kDriverTypeNotValid = 3;

struct ChannelConfiguration
{
    int orientation = 0;
    int slotId = 0;
    int beams = 1;
    int frequency = 100;
    double horizontalBeamWidth = 1.0;
    double verticalBeamWidth = 40.0;
    double verticalTiltAngle = 10.0;
    bool operator==(const ChannelConfiguration&) const = default;
};

class Entry
{
public:
    virtual ~Entry() = default;

    virtual int GetId() const = 0;
    virtual int GetDriverType() const = 0;
    virtual int GetDeprecationStatus() const = 0;
    virtual std::string GetExecutable() const = 0;
    virtual std::string GetDescription() const = 0;
    virtual int GetNumberOfSlots() const = 0;
    virtual int GetWinsocketSwitch() const = 0;
    // Appends the possible slot values (each cut to maxLength when above 0).
    virtual bool GetPossibleSlotValues(std::vector<std::string>& values, int maxLength) const = 0;
    virtual bool CanOutputData() const = 0;
    virtual bool IsSuppressedInController() const = 0;
    virtual int GetRotationSequenceFlag() const = 0;
    virtual int GetRotationSequence() const = 0;
    virtual int GetRollConvention() const = 0;
    virtual int GetPitchConvention() const = 0;
    virtual int GetHeaveConvention() const = 0;
    virtual bool IsWaterColumnDataSupported() const = 0;
    virtual bool IsSnippetDataSupported() const = 0;
    virtual bool IsBeamAndTiltCmoEnabled() const = 0;
    virtual bool IsStabilizationOptionEnabled() const = 0;
    virtual bool IsManualSvpDisallowed() const = 0;
    virtual bool HasNoUserInterface() const = 0;
    virtual bool AreRawSamplesSupported() const = 0;
    virtual bool IsQualityFlagAvailable() const = 0;
    virtual bool IsBrightnessFlagAvailable() const = 0;
    virtual bool IsColinearityFlagAvailable() const = 0;
    virtual bool HasAdditionalSoundings() const = 0;
    virtual bool IsBeamMergingSupported() const = 0;
    virtual int GetHead() const = 0;
    virtual int GetMaximumNumberOfBeams() const = 0;
    virtual bool IsSoundVelocityCorrectionAllowed() const = 0;
    virtual int GetNumberOfAvailablePorts() const = 0;
    virtual int GetSidescanType() const = 0;
    virtual int GetUsblType() const = 0;
    virtual bool IsWindowsClockSyncAllowed() const = 0;
    virtual int GetTimeTagSupport() const = 0;
    virtual int GetSearchGateMode() const = 0;
    virtual std::string GetDriverSpecificSettings() const = 0;
    virtual std::string GetDriverSpecificPresets() const = 0;
    virtual int GetDeviceControl() const = 0;
    virtual bool ShowUdpLatencyInput() const = 0;
    virtual std::optional<std::string> GetIpAddress() const = 0;
    virtual std::optional<int> GetPortNumber() const = 0;
    virtual std::optional<int> GetBaudRate() const = 0;
    virtual std::optional<double> GetMaximumUpdateRate() const = 0;
    virtual std::optional<std::string> GetEndpoint() const = 0;
    virtual std::optional<std::vector<ChannelConfiguration>> GetChannelConfiguration() const = 0;
    virtual std::optional<double> GetSdRollOffset() const = 0;
    virtual std::optional<double> GetSdPitchOffset() const = 0;
    virtual std::optional<double> GetSdHeadingOffset() const = 0;
    virtual std::optional<double> GetSdHeading() const = 0;
    virtual std::optional<double> GetSdRollStabilisation() const = 0;
    virtual std::optional<double> GetSdPitchStabilisation() const = 0;
    virtual std::optional<double> GetSdHeaveCompensation() const = 0;
    virtual std::optional<double> GetSdHeaveOffset() const = 0;
    virtual std::optional<double> GetSdRollPitch() const = 0;
    virtual std::optional<double> GetSdHeaveFixed() const = 0;
    virtual std::optional<int> GetSdHeaveVariable() const = 0;
    virtual std::optional<double> GetSdHorizontal() const = 0;
    virtual std::optional<double> GetSdVertical() const = 0;
    virtual std::optional<std::set<int>> GetSupportedDepthUnits() const = 0;
    virtual std::optional<bool> ShowDraftCorrectionUi() const = 0;
    virtual std::optional<int> GetHeaveCorrected() const = 0;
    virtual std::optional<bool> IsSoundVelocityInData() const = 0;
    virtual std::optional<double> GetSdAngle() const = 0;
    virtual std::optional<double> GetSdRange() const = 0;
    virtual std::optional<int> GetSdType() const = 0;
    // The program and its arguments as separate words, for starting the driver
    // without a shell: the catalogue's executable text split at blanks, except
    // that arguments the JSON catalogue lists one by one stay whole. The first
    // word is the program (empty when the JSON catalogue names none).
    virtual std::vector<std::string> GetExecutableArgv() const = 0;

    bool IsDriverTypeKnown() const;
    bool IsDriverType0() const { return GetDriverType() == 0; }
    bool IsDriverType1() const { return GetDriverType() == 1; }
    bool IsDriverType2() const { return GetDriverType() == 2; }
    std::string GetExecutableBaseName() const;
    bool IsPlaceholderDriver() const;
    int GetSystemType() const { return GetId() / 10000; }
    bool IsLaserScanningDriver() const;
    bool HasCustomDriverSpecificSettings() const;
    // Raises std::runtime_error unless the settings are "CUSTOM=<dialog id>".
    std::string GetCustomDriverSpecificSettingsDialogId() const;
    bool HasDeviceControl() const;
};

// Reads the entries of one catalogue file; a file of another format's name gives none.
class FileReader
{
public:
    virtual std::vector<std::unique_ptr<Entry>> Read(const std::string& path) = 0;
    virtual ~FileReader() = default;
    // Number of files (schemas) that could not be read during the last Read and were skipped.
    virtual int SkippedFiles() const { return 0; }
};

// Field n of a comma-separated line: the first comma is searched from the
// second character on, the field is trimmed of spaces, missing fields are empty.
std::string GetCsvField(const std::string& text, int n);
// Leading decimal integer as the C library's atoi reads it, clamped to int.
int ParseLeadingInt(const std::string& text);

} // namespace DriversIO
