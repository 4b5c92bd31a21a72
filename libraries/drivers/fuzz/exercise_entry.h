#pragma once
// Calls every query of a catalogue entry, so the fuzzers reach each reading
// of the stored text.
#include "libraries/drivers/DriversIOEntry.h"

inline void ExerciseEntry(const DriversIO::Entry& e)
{
    std::vector<std::string> values;
    e.GetPossibleSlotValues(values, 0);
    e.GetPossibleSlotValues(values, 1);
    (void)(e.GetId() + e.GetDriverType() + e.GetDeprecationStatus() + e.GetNumberOfSlots() + e.GetWinsocketSwitch() +
           e.CanOutputData() + e.IsSuppressedInController() + e.GetRotationSequenceFlag() + e.GetRollConvention() +
           e.GetPitchConvention() + e.GetHeaveConvention() + e.IsWaterColumnDataSupported() +
           e.IsSnippetDataSupported() + e.IsBeamAndTiltCmoEnabled() + e.IsStabilizationOptionEnabled() +
           e.IsManualSvpDisallowed() + e.HasNoUserInterface() + e.AreRawSamplesSupported() +
           e.IsQualityFlagAvailable() + e.IsBrightnessFlagAvailable() + e.IsColinearityFlagAvailable() +
           e.HasAdditionalSoundings() + e.IsBeamMergingSupported() + e.GetHead() + e.GetMaximumNumberOfBeams() +
           e.IsSoundVelocityCorrectionAllowed() + e.GetNumberOfAvailablePorts() + e.GetSidescanType() +
           e.GetUsblType() + e.IsWindowsClockSyncAllowed() + e.GetTimeTagSupport() + e.GetSearchGateMode() +
           e.GetDeviceControl() + e.ShowUdpLatencyInput() + e.IsDriverTypeKnown() + e.IsLaserScanningDriver() +
           e.HasDeviceControl() + e.HasCustomDriverSpecificSettings());
    (void)e.GetExecutable();
    (void)e.GetExecutableBaseName();
    (void)e.GetExecutableArgv();
    (void)e.GetDescription();
    (void)e.GetDriverSpecificPresets();
    try {
        (void)e.GetCustomDriverSpecificSettingsDialogId();
    } catch (const std::runtime_error&) {
    }
    (void)e.GetIpAddress();
    (void)e.GetPortNumber();
    (void)e.GetBaudRate();
    (void)e.GetMaximumUpdateRate();
    (void)e.GetEndpoint();
    (void)e.GetChannelConfiguration();
    (void)e.GetSdRollOffset();
    (void)e.GetSdHeaveVariable();
    (void)e.GetSupportedDepthUnits();
    (void)e.ShowDraftCorrectionUi();
    (void)e.GetHeaveCorrected();
    (void)e.IsSoundVelocityInData();
    (void)e.GetSdType();
}
