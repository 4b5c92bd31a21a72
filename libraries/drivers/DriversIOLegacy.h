/*
 * Declares the entry and reader for the line catalogue, giving it the same interface as the JSON
 * one. Numbers and texts are taken from the line once, in the constructor; the capabilities stay
 * packed in the flag string and are decoded by the inline getters. Several getters read the same
 * position, so the meaning of a character depends on which getter is asked. Settings that the line
 * has no field for answer an empty optional.
 */
#pragma once
// The line catalogue "drivers.io": one comma-separated line per driver
// (id, description, executable, flag string, slots, type code, possible slot
// values in brackets, driver-specific settings, presets); "//" starts a comment
// line. Single-character hexadecimal flags at fixed positions of the flag
// string carry the capabilities. Text is Windows-1252; a byte 0xB8 in a
// description stands for a comma, which the format cannot hold otherwise.
#include "libraries/drivers/DriversIOEntry.h"

namespace DriversIO
{

// Owns copies of all its fields, so it does not depend on the file or the reader once made.
class EntryLegacy : public Entry
{
public:
    // The line as read from the file (Windows-1252 bytes).
    explicit EntryLegacy(const std::string& line);

    int GetId() const override { return id_; }
    int GetDriverType() const override { return type_; }
    // A flag string shorter than 23 characters answers 0 here, as Flag() does for absent
    // positions.
    int GetDeprecationStatus() const override { return Flag(22); }
    std::string GetExecutable() const override { return executable_; }
    std::string GetDescription() const override { return description_; }
    int GetNumberOfSlots() const override { return slots_; }
    int GetWinsocketSwitch() const override { return Flag(1); }
    bool GetPossibleSlotValues(std::vector<std::string>& values, int maxLength) const override;
    // Shares position 2 with the next getter: 2 means output and 1 means suppressed, so an entry
    // cannot report both.
    bool CanOutputData() const override { return Flag(2) == 2; }
    bool IsSuppressedInController() const override { return Flag(2) == 1; }
    // Position 10 packs four conventions as bits, from the lowest: rotation, roll, pitch, heave.
    // An 'a' is 10, binary 1010, and gives rotation 0, roll 1, pitch 0 and heave 1.
    int GetRotationSequenceFlag() const override { return Flag(10) & 1; }
    int GetRotationSequence() const override { return Flag(10) & 1; }
    int GetRollConvention() const override { return (Flag(10) >> 1) & 1; }
    int GetPitchConvention() const override { return (Flag(10) >> 2) & 1; }
    int GetHeaveConvention() const override { return (Flag(10) >> 3) & 1; }
    bool IsWaterColumnDataSupported() const override { return Flag(18) != 0; }
    bool IsSnippetDataSupported() const override { return Flag(19) == 1; }
    // Tests the lowest bit only, so 2 at this position answers false.
    bool IsBeamAndTiltCmoEnabled() const override { return (Flag(20) & 1) != 0; }
    // True for 0 and therefore also for a missing flag; any other digit turns the option off.
    bool IsStabilizationOptionEnabled() const override { return Flag(16) == 0; }
    bool IsManualSvpDisallowed() const override { return Flag(17) == 1; }
    bool HasNoUserInterface() const override { return Flag(0) == 1; }
    bool AreRawSamplesSupported() const override { return Flag(9) != 0; }
    // Position 5 holds three bits: 4 for quality, 1 for brightness and 2 for colinearity. A '5'
    // reports quality and brightness but not colinearity.
    bool IsQualityFlagAvailable() const override { return (Flag(5) & 4) != 0; }
    bool IsBrightnessFlagAvailable() const override { return (Flag(5) & 1) != 0; }
    bool IsColinearityFlagAvailable() const override { return (Flag(5) & 2) != 0; }
    bool HasAdditionalSoundings() const override { return Flag(21) != 0; }
    bool IsBeamMergingSupported() const override { return Flag(6) != 0; }
    int GetHead() const override { return Flag(8); }
    // Beams and ports below come from the same characters 11 to 15, so both getters return the
    // same number.
    int GetMaximumNumberOfBeams() const override { return Chars11To15(); }
    // Reads the same digit as GetSearchGateMode(): any value above 0 allows the correction, while
    // the mode is the digit itself.
    bool IsSoundVelocityCorrectionAllowed() const override { return Flag(4) > 0; }
    int GetNumberOfAvailablePorts() const override { return Chars11To15(); }
    // Defined apart because it takes decimal digits only, unlike GetUsblType() on the same
    // position.
    int GetSidescanType() const override;
    int GetUsblType() const override { return Flag(3); }
    // Uses the digit of the quality, brightness and colinearity flags: allowed only when none of
    // its bits is set, which includes a missing digit.
    bool IsWindowsClockSyncAllowed() const override { return Flag(5) == 0; }
    // The digit is passed on whole, not reduced to single bits.
    int GetTimeTagSupport() const override { return Flag(25); }
    int GetSearchGateMode() const override { return Flag(4); }
    std::string GetDriverSpecificSettings() const override { return settings_; }
    std::string GetDriverSpecificPresets() const override { return presets_; }
    int GetDeviceControl() const override { return Flag(7); }
    bool ShowUdpLatencyInput() const override { return Flag(24) > 0; }
    // The line format has no field for this and the following settings; the empty optional tells
    // callers that nothing was configured.
    std::optional<std::string> GetIpAddress() const override { return {}; }
    std::optional<int> GetPortNumber() const override { return {}; }
    std::optional<int> GetBaudRate() const override { return {}; }
    std::optional<double> GetMaximumUpdateRate() const override { return {}; }
    std::optional<std::string> GetEndpoint() const override { return {}; }
    std::optional<std::vector<ChannelConfiguration>> GetChannelConfiguration() const override { return {}; }
    std::optional<double> GetSdRollOffset() const override { return {}; }
    std::optional<double> GetSdPitchOffset() const override { return {}; }
    std::optional<double> GetSdHeadingOffset() const override { return {}; }
    std::optional<double> GetSdHeading() const override { return {}; }
    std::optional<double> GetSdRollStabilisation() const override { return {}; }
    std::optional<double> GetSdPitchStabilisation() const override { return {}; }
    std::optional<double> GetSdHeaveCompensation() const override { return {}; }
    std::optional<double> GetSdHeaveOffset() const override { return {}; }
    std::optional<double> GetSdRollPitch() const override { return {}; }
    std::optional<double> GetSdHeaveFixed() const override { return {}; }
    std::optional<int> GetSdHeaveVariable() const override { return {}; }
    std::optional<double> GetSdHorizontal() const override { return {}; }
    std::optional<double> GetSdVertical() const override { return {}; }
    std::optional<std::set<int>> GetSupportedDepthUnits() const override { return {}; }
    std::optional<bool> ShowDraftCorrectionUi() const override { return {}; }
    std::optional<int> GetHeaveCorrected() const override { return {}; }
    std::optional<bool> IsSoundVelocityInData() const override { return {}; }
    std::optional<double> GetSdAngle() const override { return {}; }
    std::optional<double> GetSdRange() const override { return {}; }
    // Empty here, whereas the JSON entry falls back to 1, so callers must be ready for both.
    std::optional<int> GetSdType() const override { return {}; }
    std::vector<std::string> GetExecutableArgv() const override;

    // The flag value (0-15) at a position of the flag string; 0 when absent.
    int Flag(std::size_t position) const;
    // The bytes as given to the constructor, still in Windows-1252, unlike the converted texts of
    // the other getters.
    const std::string& GetLine() const { return line_; }

private:
    int Chars11To15() const;

    // Kept whole beside the split fields so that GetLine() can return it.
    std::string line_;
    int id_ = 0, type_ = 0, slots_ = 0;
    // All but flags_ are UTF-8; slotValues_ still contains its brackets and is split on request.
    std::string description_, executable_, flags_, slotValues_, settings_, presets_;
};

// Accepts only a file named exactly "drivers.io".
class FileReaderLegacy : public FileReader
{
public:
    // Another name or a file that cannot be opened gives an empty list. Entries keep the order of
    // the lines, and repeated ids are not merged.
    std::vector<std::unique_ptr<Entry>> Read(const std::string& path) override;
};

} // namespace DriversIO
