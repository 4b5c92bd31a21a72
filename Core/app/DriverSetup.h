#pragma once
// The document's drivers: the driver catalogue and the checks of the
// template's systems against it before the worker starts their drivers, the
// output settings of the output-capable drivers with their taskbar flags, the
// DTM socket outputs the multibeam module sends to, and the generic logger
// (its system and the files its templates write).
//
// The template's lists stay the document's and are handed in; what the part
// needs beyond them (asking the worker, bringing the output definitions in
// line, the quality entry and the operator's level) comes through
// IDriverSetupHost. Every change the worker reads is made under the document
// mutex and passed on with its request bit.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/app/DocumentPort.h"
#include "Core/app/DtmSocketOutput.h"
#include "Core/app/OutputDriverSettings.h"
#include "Core/worker/DocumentMutex.h"
#include "Core/worker/DriverList.h"
#include "Core/worker/WorkerResults.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/OutputDefs.h"
#include "libraries/database/PpsPulseSystems.h"
#include "libraries/database/SysDefList.h"
#include "libraries/drivers/DriversIO.h"

namespace Rux::App
{
struct CControllerDocTestAccess;

// What the driver part needs of the rest of the document.
class IDriverSetupHost
{
public:
    virtual ~IDriverSetupHost() = default;
    // Changed output settings: the output definitions and the node output map
    // follow them (the caller holds the document mutex).
    virtual void RefreshOutputs() = 0;
    // The quality-report entry of a kind (the setup the survey starts with).
    virtual void WriteQualityReportEntry(int entry) = 0;
    // "Advanced User Support": from 1 a driver problem lets the run go on.
    virtual int AdvancedUserSupport() const = 0;
};

class CDriverSetup : public OutputDriverSettingsApplier
{
public:
    static constexpr int kGenericLoggerDriver = 150133;
    static constexpr int kOutputSystemType = 15;
    static constexpr const char* kGenericLoggerName = "ASCII Logger";

    // The lists are the document's template; results is what the worker last
    // pushed (its redundancy state goes into the dialog's copies).
    CDriverSetup(IDriverSetupHost& host, IDocumentPort& port, CDocumentMutex& mutex, CHdrList& header,
                 CSysDefList& systems, CObsDefList& observations, const CNodeDefList& nodes, COutputDefList& outputs,
                 const sWorkerResults& results);

    // The output drivers are copies of the worker's output-capable entries;
    // the taskbar map points into the worker's own entries, whose flags are
    // written only under the document mutex.
    using TaskbarMap = std::map<std::string, Worker::sDriverEntry*>;
    void SetDriverEntries(std::vector<std::unique_ptr<Worker::sDriverEntry>> outputDrivers, TaskbarMap taskbar);
    const std::vector<std::unique_ptr<Worker::sDriverEntry>>& OutputDrivers() const { return m_outputDrivers; }
    const TaskbarMap& Taskbar() const { return m_taskbarMap; }
    // What the driver settings dialog starts from, taken under the mutex:
    // false (and nothing copied) when the mutex was refused.
    struct sDriverSettingsCopies
    {
        std::vector<std::unique_ptr<Worker::sDriverEntry>> drivers;
        COutputDefList outputs;
        CNodeDefList nodes;
        bool redundancyActive = false;
        bool master = false;
    };
    bool CopyDriverSettings(sDriverSettingsCopies& copies);
    // The rows of the dialog go into the system records, the output drivers
    // and the output definitions; the worker is asked to pass them on.
    void Apply(const std::vector<sOutputSetting>& settings) override;
    // One driver's taskbar flag (the dialog then applies its rows, which
    // asks the worker), and every flag the opposite of the first entry's
    // (Ctrl+Shift+H), which asks the worker itself.
    bool SetTaskbarFlag(Worker::sDriverEntry* entry, bool show);
    bool ToggleTaskbar();
    // The DTM socket outputs the multibeam module sends to; OK in their
    // dialog takes them over and asks the worker to pass them on.
    const sDtmSocketOutputSetup& DtmSocketOutput() const { return m_dtmSocketOutput; }
    void SetDtmSocketOutput(const sDtmSocketOutputSetup& setup) { m_dtmSocketOutput = setup; }
    bool ApplyDtmSocketOutput(const sDtmSocketOutputSetup& setup);

    // The driver catalogue; the application loads it at start-up.
    bool LoadDriverCatalogue();
    const CDriversIO& Drivers() const { return m_drivers; }
    // The catalogue's answers for the PPS upgrade of a template's header
    // list; null while no catalogue is loaded.
    const sPpsDriverQueries* PpsDriverQueries() const { return m_driversLoaded ? &m_ppsQueries : nullptr; }
    // An output system the catalogue keeps out of the controller's outputs
    // (none without a catalogue).
    bool IsSuppressedInController(const sSysDef& system) const;
    // The checks of the systems' drivers before the worker starts them; each
    // ends at the first problem, which is shown, and returns whether the run
    // may go on.
    bool CheckSystemDrivers();
    bool CheckReplayDrivers();
    // How a serial port is tried: the fix check uses the probe (tests replace
    // it); the driver check tries the port itself.
    static bool IsComPortAvailable(int port);
    std::function<bool(int)>& ComPortProbe() { return m_comPortProbe; }
    // The driver checks' texts: a resource text replaced by another, or
    // removed (id 0 is the empty text); true when the text changed.
    static bool ReplaceResourceText(CString& text, int oldTextId, int newTextId);
    static bool RemoveResourceText(CString& text, int id);

    // The generic logger: found by the system check, added online when the
    // application asks for it (true when the highest system id in the header
    // list was raised, so the database must be saved).
    bool IsGenericLoggerPresent() const { return m_genericLoggerPresent.load(); }
    bool AddGenericLoggerSystem();
    // The output files of the generic logger: "folder/file name" of every
    // enabled log-file template of the project, in file-name order. Read once
    // at start-up, after the driver check found a generic-logger system.
    void LoadLoggerOutputTemplates();
    bool HasEnabledLoggerTemplate() const { return !m_loggerOutputTemplates.empty(); }
    const std::vector<std::string>& LoggerOutputTemplates() const { return m_loggerOutputTemplates; }
    // The session setup rebuilds the list when its OK saves the layouts.
    std::vector<std::string>& LoggerOutputTemplates() { return m_loggerOutputTemplates; }

    // Online: raw-data, water-column and snippet observations whose driver has
    // no driver-specific settings are left out of this run.
    void DropObservationsWithoutDriverSettings();
    // Whether the observation is left out of this run; what the template
    // stores of it (filters, computation entries) is saved unchanged.
    bool ObservationDroppedForRun(int observationId) const;
    bool HasDroppedObservations() const { return !m_droppedObservationIds.empty(); }
    // A new template: nothing is left out yet.
    void ForgetDroppedObservations() { m_droppedObservationIds.clear(); }

private:
    friend struct CControllerDocTestAccess;

    bool ReportDriverProblem(CString text);
    bool UnknownDriverMessage(const sSysDef& system, CString& text) const;
    // The check of a system's driver configuration file; true with the
    // message when it is missing or of a newer format.
    bool DriverConfigurationProblem(const sSysDef& system, CString& text) const;

    IDriverSetupHost& m_host;
    IDocumentPort& m_port;
    CDocumentMutex& m_docMutex;
    CHdrList& m_header;
    CSysDefList& m_systems;
    CObsDefList& m_observations;
    const CNodeDefList& m_nodes;
    COutputDefList& m_outputs;
    const sWorkerResults& m_workerResults;

    CDriversIO m_drivers;
    bool m_driversLoaded = false;
    // Set when the catalogue's load failed and said why: the checks then
    // add no message of their own for each system's driver.
    bool m_catalogueFailureTold = false;
    sPpsDriverQueries m_ppsQueries;
    std::vector<std::unique_ptr<Worker::sDriverEntry>> m_outputDrivers;
    TaskbarMap m_taskbarMap;
    sDtmSocketOutputSetup m_dtmSocketOutput{};
    std::function<bool(int)> m_comPortProbe = IsComPortAvailable;
    // Configuration: "Continue on Missing Com Ports ".
    bool m_continueOnMissingComPorts = false;
    std::atomic<bool> m_genericLoggerPresent{false};
    std::vector<std::string> m_loggerOutputTemplates;
    std::vector<int> m_droppedObservationIds;
};
} // namespace Rux::App
