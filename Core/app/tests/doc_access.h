#pragma once
// The tests' way into a controller document's state. The program reaches the
// document only through its operations; a test arranges the state it needs
// and looks at what an operation left behind through these, one per member
// (DocAccess::systems(doc) is doc's m_systems).
#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentParts.h"

namespace Rux::App
{
struct CControllerDocTestAccess
{
#define RUX_DOC_MEMBER(name)                                                                                           \
    static auto& name(CControllerDoc& doc)                                                                             \
    {                                                                                                                  \
        return doc.m_parts->name;                                                                                      \
    }                                                                                                                  \
    static const auto& name(const CControllerDoc& doc)                                                                 \
    {                                                                                                                  \
        return doc.m_parts->name;                                                                                      \
    }
    // A list of the document's template.
#define RUX_DOC_TEMPLATE(name)                                                                                         \
    static auto& name(CControllerDoc& doc)                                                                             \
    {                                                                                                                  \
        return doc.m_parts->surveyTemplate.name;                                                                       \
    }                                                                                                                  \
    static const auto& name(const CControllerDoc& doc)                                                                 \
    {                                                                                                                  \
        return doc.m_parts->surveyTemplate.name;                                                                       \
    }
    // A member the document hands out itself.
#define RUX_DOC_VIA(name, accessor)                                                                                    \
    static auto& name(CControllerDoc& doc)                                                                             \
    {                                                                                                                  \
        return doc.accessor();                                                                                         \
    }                                                                                                                  \
    static const auto& name(const CControllerDoc& doc)                                                                 \
    {                                                                                                                  \
        return doc.accessor();                                                                                         \
    }
    // A list that hangs off the computations.
#define RUX_DOC_LIST(name)                                                                                             \
    static auto& name(CControllerDoc& doc)                                                                             \
    {                                                                                                                  \
        return doc.ComputationLists().m_##name;                                                                        \
    }                                                                                                                  \
    static const auto& name(const CControllerDoc& doc)                                                                 \
    {                                                                                                                  \
        return doc.ComputationLists().m_##name;                                                                        \
    }
    // A member of the document's display sets.
#define RUX_DOC_DISPLAYS(name)                                                                                         \
    static auto& name(CControllerDoc& doc)                                                                             \
    {                                                                                                                  \
        return doc.Displays().m_##name;                                                                                \
    }                                                                                                                  \
    static const auto& name(const CControllerDoc& doc)                                                                 \
    {                                                                                                                  \
        return doc.Displays().m_##name;                                                                                \
    }
    // A member of the document's driver part.
#define RUX_DOC_DRIVERS(name)                                                                                          \
    static auto& name(CControllerDoc& doc)                                                                             \
    {                                                                                                                  \
        return doc.DriverSetup().m_##name;                                                                             \
    }                                                                                                                  \
    static const auto& name(const CControllerDoc& doc)                                                                 \
    {                                                                                                                  \
        return doc.DriverSetup().m_##name;                                                                             \
    }
    // A member of one of the document's parts.
#define RUX_DOC_PART(name, part)                                                                                       \
    static auto& name(CControllerDoc& doc)                                                                             \
    {                                                                                                                  \
        return doc.part.name;                                                                                          \
    }                                                                                                                  \
    static const auto& name(const CControllerDoc& doc)                                                                 \
    {                                                                                                                  \
        return doc.part.name;                                                                                          \
    }
    // A member of the lines the program steers by.
#define RUX_DOC_LINES(name)                                                                                            \
    static auto& name(CControllerDoc& doc)                                                                             \
    {                                                                                                                  \
        return doc.Lines().m_##name;                                                                                   \
    }                                                                                                                  \
    static const auto& name(const CControllerDoc& doc)                                                                 \
    {                                                                                                                  \
        return doc.Lines().m_##name;                                                                                   \
    }
    // A member of the sound-velocity profiles.
#define RUX_DOC_PROFILES(name)                                                                                         \
    static auto& name(CControllerDoc& doc)                                                                             \
    {                                                                                                                  \
        return doc.m_parts->profiles.m_##name;                                                                         \
    }                                                                                                                  \
    static const auto& name(const CControllerDoc& doc)                                                                 \
    {                                                                                                                  \
        return doc.m_parts->profiles.m_##name;                                                                         \
    }
    // A member of the echosounder lists, on the document's part or on a part of a test's own.
#define RUX_DOC_ECHO(name)                                                                                             \
    static auto& name(CEchosounderLists& part)                                                                         \
    {                                                                                                                  \
        return part.m_##name;                                                                                          \
    }                                                                                                                  \
    static const auto& name(const CEchosounderLists& part)                                                             \
    {                                                                                                                  \
        return part.m_##name;                                                                                          \
    }                                                                                                                  \
    static auto& name(CControllerDoc& doc)                                                                             \
    {                                                                                                                  \
        return name(doc.m_parts->echosounderLists);                                                                    \
    }                                                                                                                  \
    static const auto& name(const CControllerDoc& doc)                                                                 \
    {                                                                                                                  \
        return name(doc.m_parts->echosounderLists);                                                                    \
    }
    // A member of the session's marine settings.
#define RUX_DOC_MARINE(name)                                                                                           \
    static auto& name(CControllerDoc& doc)                                                                             \
    {                                                                                                                  \
        return doc.Marine().m_##name;                                                                                  \
    }                                                                                                                  \
    static const auto& name(const CControllerDoc& doc)                                                                 \
    {                                                                                                                  \
        return doc.Marine().m_##name;                                                                                  \
    }
    // A member of the run state.
#define RUX_DOC_RUN(name)                                                                                              \
    static auto& name(CControllerDoc& doc)                                                                             \
    {                                                                                                                  \
        return doc.RunState().m_##name;                                                                                \
    }                                                                                                                  \
    static const auto& name(const CControllerDoc& doc)                                                                 \
    {                                                                                                                  \
        return doc.RunState().m_##name;                                                                                \
    }
    // A member of the document's settings.
#define RUX_DOC_SETTINGS(name)                                                                                         \
    static auto& name(CControllerDoc& doc)                                                                             \
    {                                                                                                                  \
        return doc.Settings().m_##name;                                                                                \
    }                                                                                                                  \
    static const auto& name(const CControllerDoc& doc)                                                                 \
    {                                                                                                                  \
        return doc.Settings().m_##name;                                                                                \
    }
    // A member of the recording control, from the document or the part alone.
#define RUX_DOC_RECORDING(name)                                                                                        \
    static auto& name(CControllerDoc& doc)                                                                             \
    {                                                                                                                  \
        return doc.Recording().m_##name;                                                                               \
    }                                                                                                                  \
    static const auto& name(const CControllerDoc& doc)                                                                 \
    {                                                                                                                  \
        return doc.Recording().m_##name;                                                                               \
    }                                                                                                                  \
    static auto& name(CSessionRecording& part)                                                                         \
    {                                                                                                                  \
        return part.m_##name;                                                                                          \
    }                                                                                                                  \
    static const auto& name(const CSessionRecording& part)                                                             \
    {                                                                                                                  \
        return part.m_##name;                                                                                          \
    }
    // One of the program services the document calls.
#define RUX_DOC_SERVICES(name)                                                                                         \
    static auto& name(CControllerDoc& doc)                                                                             \
    {                                                                                                                  \
        return doc.m_parts->services.m_##name;                                                                         \
    }                                                                                                                  \
    static const auto& name(const CControllerDoc& doc)                                                                 \
    {                                                                                                                  \
        return doc.m_parts->services.m_##name;                                                                         \
    }
    // The line-offset reset dialog's last choices, kept for the program's run.
    static sLineOffsetResetChoice& lineOffsetChoice()
    {
        return CLineCommands::s_lineOffsetChoice;
    }
    // Run state.
    RUX_DOC_RUN(started)
    RUX_DOC_RUN(askBeforeClose)
    RUX_DOC_RUN(autoExit)
    RUX_DOC_RUN(autoStart)
    RUX_DOC_DRIVERS(genericLoggerPresent)
    RUX_DOC_DRIVERS(loggerOutputTemplates)
    RUX_DOC_RUN(crashedProcess)
    RUX_DOC_RUN(requests)
    RUX_DOC_RUN(lastRecordingRequest)
    RUX_DOC_PART(batchRun, Sessions().Batch())
    RUX_DOC_PART(batchIndex, Sessions().Batch())
    RUX_DOC_PART(batchCount, Sessions().Batch())
    RUX_DOC_PART(batchFirst, Sessions().Batch())
    RUX_DOC_PART(batchList, Sessions().Batch())
    RUX_DOC_RUN(replayProgress)
    RUX_DOC_RUN(replaySpeed)
    RUX_DOC_RUN(replayRemaining)
    RUX_DOC_RECORDING(currentFix)
    RUX_DOC_PART(closeAfterBatch, Sessions().Batch())
    RUX_DOC_PART(batchOpenPauseMs, Sessions().Batch())
    RUX_DOC_RECORDING(backupBusy)
    // Settings of the operator and the frame.
    RUX_DOC_SETTINGS(useGlobalKeys)
    RUX_DOC_SETTINGS(timeouts)
    RUX_DOC_SETTINGS(registry)
    RUX_DOC_SETTINGS(beepFrequency)
    RUX_DOC_SETTINGS(beepLength)
    RUX_DOC_PROFILES(soundVelocity)
    RUX_DOC_DISPLAYS(state)
    static auto& displaySets(CControllerDoc& doc)
    {
        return state(doc);
    }
    static const auto& displaySets(const CControllerDoc& doc)
    {
        return state(doc);
    }
    RUX_DOC_SETTINGS(operations)
    // The session and what the worker and the frame exchange.
    RUX_DOC_LINES(lineRecords)
    RUX_DOC_LINES(vesselHeading)
    RUX_DOC_LINES(steeredObject)
    RUX_DOC_LINES(steeredNode)
    RUX_DOC_LINES(steeredPosition)
    RUX_DOC_RUN(notificationArgument)
    // Recording names and storage.
    RUX_DOC_RECORDING(recordingFs)
    RUX_DOC_RECORDING(naming)
    RUX_DOC_RECORDING(nameSource)
    RUX_DOC_RECORDING(lineNameFromSession)
    RUX_DOC_RECORDING(recordingCounter)
    RUX_DOC_RUN(runMode)
    RUX_DOC_RUN(recording)
    static auto& storagePath(CControllerDoc& doc)
    {
        return doc.m_parts->storage.StoragePath();
    }
    static const auto& storagePath(const CControllerDoc& doc)
    {
        return doc.m_parts->storage.GetStoragePath();
    }
    RUX_DOC_RECORDING(dtmPath)
    RUX_DOC_VIA(session, Session)
    RUX_DOC_VIA(sessionHistory, SessionHistory)
    RUX_DOC_VIA(workerResults, Exchange().Results)
    static auto& resultReaderSettings(CControllerDoc& doc)
    {
        return doc.m_parts->exchange.m_readerSettings;
    }
    static const auto& resultReaderSettings(const CControllerDoc& doc)
    {
        return doc.m_parts->exchange.m_readerSettings;
    }
    RUX_DOC_VIA(workerRequests, Exchange().Requests)
    // The quality reports' kept records (null before the first entry).
    static auto& quality(CControllerDoc& doc)
    {
        return doc.Quality().m_state;
    }
    static auto& printView(CControllerDoc& doc)
    {
        return doc.Printing().m_printView;
    }
    RUX_DOC_RECORDING(dtmStorageType)
    RUX_DOC_RECORDING(dtmNamingMode)
    RUX_DOC_RECORDING(recordingPart)
    RUX_DOC_RECORDING(recordingFlag)
    RUX_DOC_RECORDING(recordingGuid)
    // The storage checks' batch databases (grids: SetGridKind, SetSoundingFile).
    static auto& batchEntries(CControllerDoc& doc)
    {
        return doc.Storage().BatchEntries();
    }
    static const auto& batchEntries(const CControllerDoc& doc)
    {
        return doc.Storage().BatchEntries();
    }
    static const auto& storageSoundingFiles(const CControllerDoc& doc)
    {
        return doc.Storage().SoundingFiles();
    }
    RUX_DOC_ECHO(echosounderControls)
    RUX_DOC_MARINE(xtfSetup)
    RUX_DOC_MARINE(eventingSettings)
    RUX_DOC_MARINE(eventTemplates)
    RUX_DOC_RECORDING(split)
    RUX_DOC_RECORDING(historyActive)
    static bool& keepHistoryFile(CControllerDoc& doc)
    {
        return doc.Recording().m_recordingHistory.m_keepHistoryFile;
    }
    // The menu commands' power-off command and processing program.
    static auto& shutDownCommand(CControllerDoc& doc)
    {
        return doc.Commands().m_shutDownCommand;
    }
    static auto& pelgraLocation(CControllerDoc& doc)
    {
        return doc.Commands().m_pelgraLocation;
    }
    // The template and the lists built from it.
    RUX_DOC_TEMPLATE(header)
    RUX_DOC_TEMPLATE(history)
    RUX_DOC_TEMPLATE(systems)
    RUX_DOC_TEMPLATE(objects)
    RUX_DOC_TEMPLATE(observations)
    RUX_DOC_TEMPLATE(nodes)
    RUX_DOC_TEMPLATE(settingsBlocks)
    RUX_DOC_TEMPLATE(computations)
    RUX_DOC_LIST(positionFilters)
    RUX_DOC_LIST(nodeOutputMap)
    RUX_DOC_LIST(tides)
    RUX_DOC_LIST(adcpSettings)
    RUX_DOC_LIST(monitorSettings)
    RUX_DOC_LIST(outputs)
    RUX_DOC_LIST(observationFilters)
    RUX_DOC_LIST(heights)
    RUX_DOC_ECHO(snippetSettings)
    RUX_DOC_MEMBER(monitorMap)
    RUX_DOC_ECHO(esList)
    RUX_DOC_ECHO(batchEsDtm)
    RUX_DOC_ECHO(batchSnippets)
    RUX_DOC_ECHO(esDtm)
    RUX_DOC_ECHO(echosounders)
    RUX_DOC_ECHO(multibeamVariant)
    RUX_DOC_ECHO(snippetSettingsCount)
    RUX_DOC_DRIVERS(droppedObservationIds)
    RUX_DOC_DRIVERS(drivers)
    // Configuration, program parts and bookkeeping.
    RUX_DOC_DRIVERS(comPortProbe)
    RUX_DOC_ECHO(multibeamProgram)
    RUX_DOC_ECHO(oldMultibeamProgram)
    RUX_DOC_ECHO(beamMergingSupported)
    RUX_DOC_DRIVERS(driversLoaded)
    RUX_DOC_SETTINGS(advancedUserSupport)
    RUX_DOC_DRIVERS(continueOnMissingComPorts)
    RUX_DOC_LINES(routeOffsetOn)
    RUX_DOC_LINES(routeOffsetDistance)
    RUX_DOC_LINES(lineDatabaseMissing)
    RUX_DOC_SERVICES(subsystems)
    RUX_DOC_SETTINGS(fullSpeedReplay)
    RUX_DOC_SERVICES(tools)
    RUX_DOC_ECHO(echosounderSettingsOpen)
    RUX_DOC_SETTINGS(autoSaveSettings)
    RUX_DOC_LINES(doNotAutoCheckSessionFileChange)
    // The computation setup's configuration.
    static auto& defaultApproximateLatitude(CControllerDoc& doc)
    {
        return doc.ComputationSetup().m_defaultApproximateLatitude;
    }
    static auto& defaultApproximateLongitude(CControllerDoc& doc)
    {
        return doc.ComputationSetup().m_defaultApproximateLongitude;
    }
    RUX_DOC_DISPLAYS(displayOptionsDialog)
    RUX_DOC_DISPLAYS(fillDisplaySetCombo)
    RUX_DOC_DISPLAYS(closeDisplayManager)
    RUX_DOC_DISPLAYS(mainWindowPresent)
    RUX_DOC_SERVICES(openServices)
    RUX_DOC_SETTINGS(projectSettingsPath)
    RUX_DOC_MARINE(eventingNoUiProgram)
    static auto& templateBuild(CControllerDoc& doc)
    {
        return doc.Database().m_templateBuild;
    }
    RUX_DOC_MEMBER(templateRunMode)
    // The calibration tool set's installed tools.
    static auto& calibrationTools(CControllerDoc& doc)
    {
        return doc.Calibration().m_calibrationTools;
    }
    RUX_DOC_PROFILES(svpFolderSpy)
    RUX_DOC_PROFILES(svpWatchedFolder)
    // Anchor handling, on the document's part or on a part of a test's own.
#define RUX_ANCHOR_MEMBER(name)                                                                                        \
    static auto& name(CAnchorHandling& part)                                                                           \
    {                                                                                                                  \
        return part.m_##name;                                                                                          \
    }                                                                                                                  \
    static auto& name(CControllerDoc& doc)                                                                             \
    {                                                                                                                  \
        return name(doc.AnchorHandling());                                                                             \
    }
    RUX_ANCHOR_MEMBER(anchors)
    RUX_ANCHOR_MEMBER(localAnchor)
    RUX_ANCHOR_MEMBER(redrawAnchorWindow)
    RUX_ANCHOR_MEMBER(storeAnchorEvent)
    RUX_ANCHOR_MEMBER(utcNow)
#undef RUX_ANCHOR_MEMBER
    RUX_DOC_LINES(lastLineFile)
    RUX_DOC_LINES(lastLineRecord)
    RUX_DOC_LINES(lineOffset)
    static auto& echosounderDialog(CControllerDoc& doc)
    {
        return doc.Devices().m_echosounderDialog;
    }
    static auto& controlInterface(CControllerDoc& doc)
    {
        return doc.Devices().m_controlInterface;
    }
    // Dredging.
    RUX_DOC_MARINE(dredgingSetup)
    RUX_DOC_MARINE(materials)
#undef RUX_DOC_MEMBER
#undef RUX_DOC_TEMPLATE
#undef RUX_DOC_VIA
#undef RUX_DOC_LIST
#undef RUX_DOC_DISPLAYS
#undef RUX_DOC_RECORDING
#undef RUX_DOC_DRIVERS
#undef RUX_DOC_LINES
#undef RUX_DOC_MARINE
#undef RUX_DOC_PROFILES
#undef RUX_DOC_ECHO
#undef RUX_DOC_RUN
#undef RUX_DOC_SETTINGS
#undef RUX_DOC_SERVICES
};
} // namespace Rux::App

using DocAccess = Rux::App::CControllerDocTestAccess;
