/*
 * Reads one catalogue entry through its query methods and throws the answers away, so what counts
 * is that each call returns. Numeric answers are widened into one array and added up, while text
 * and optional answers are cast to void. The one query expected to throw has its own handler, so
 * the queries after it still run. The entry is taken by const reference and no state is kept
 * between calls.
 */
#pragma once
// Calls every query of a catalogue entry, so the fuzzers reach each reading
// of the stored text.
#include "libraries/drivers/DriversIOEntry.h"

inline void ExerciseEntry(const DriversIO::Entry& e)
{
    std::vector<std::string> values;
    // The second argument is a length limit, not a slot number: the catalogue tests get "Star"
    // from "Starboard" with 4. Both calls share one vector, so the second meets what the first
    // left in it.
    e.GetPossibleSlotValues(values, 0);
    e.GetPossibleSlotValues(values, 1);
    // Wide enough that no sum of answers can overflow.
    const long long answers[] = {
        (long long)e.GetId(),
        (long long)e.GetDriverType(),
        (long long)e.GetDeprecationStatus(),
        (long long)e.GetNumberOfSlots(),
        (long long)e.GetWinsocketSwitch(),
        (long long)e.CanOutputData(),
        (long long)e.IsSuppressedInController(),
        (long long)e.GetRotationSequenceFlag(),
        (long long)e.GetRollConvention(),
        (long long)e.GetPitchConvention(),
        (long long)e.GetHeaveConvention(),
        (long long)e.IsWaterColumnDataSupported(),
        (long long)e.IsSnippetDataSupported(),
        (long long)e.IsBeamAndTiltCmoEnabled(),
        (long long)e.IsStabilizationOptionEnabled(),
        (long long)e.IsManualSvpDisallowed(),
        (long long)e.HasNoUserInterface(),
        (long long)e.AreRawSamplesSupported(),
        (long long)e.IsQualityFlagAvailable(),
        (long long)e.IsBrightnessFlagAvailable(),
        (long long)e.IsColinearityFlagAvailable(),
        (long long)e.HasAdditionalSoundings(),
        (long long)e.IsBeamMergingSupported(),
        (long long)e.GetHead(),
        (long long)e.GetMaximumNumberOfBeams(),
        (long long)e.IsSoundVelocityCorrectionAllowed(),
        (long long)e.GetNumberOfAvailablePorts(),
        (long long)e.GetSidescanType(),
        (long long)e.GetUsblType(),
        (long long)e.IsWindowsClockSyncAllowed(),
        (long long)e.GetTimeTagSupport(),
        (long long)e.GetSearchGateMode(),
        (long long)e.GetDeviceControl(),
        (long long)e.ShowUdpLatencyInput(),
        (long long)e.IsDriverTypeKnown(),
        (long long)e.IsLaserScanningDriver(),
        (long long)e.HasDeviceControl(),
        (long long)e.HasCustomDriverSpecificSettings(),
    };
    // Adding the answers up gives each of them a use.
    long long sum = 0;
    for (long long a : answers)
        sum += a;
    (void)sum;
    (void)e.GetExecutable();
    (void)e.GetExecutableBaseName();
    (void)e.GetExecutableArgv();
    (void)e.GetDescription();
    (void)e.GetDriverSpecificPresets();
    // An entry without a well-formed CUSTOM=value setting answers with std::runtime_error, which
    // is normal for arbitrary text. An exception of another type still escapes and ends the run.
    try
    {
        (void)e.GetCustomDriverSpecificSettingsDialogId();
    }
    catch (const std::runtime_error&)
    {}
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
