// The driver part: the output setting and node of each output system, the
// drivers' taskbar flags and the DTM socket outputs (each change made under
// the document mutex and passed to the worker with its request bit); the
// catalogue and the checks of the systems' drivers; the generic logger.
#include "Core/app/DriverSetup.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "Core/app/DocumentMessages.h"
#include "Core/app/QualityEntries.h"
#include "libraries/ascii/output/Tabolu.h"
#include "libraries/core/QLog.h"
#include "libraries/database/HdrRecordIds.h"
#include "libraries/drivers/DriverInstallation.h"
#include "libraries/drivers/EventStorageXml.h"
#include "libraries/drivers/QSerialPort.h"
#include "libraries/drivers/RUXIniFile.h"
#include "libraries/util/DataFolders.h"
#include "platform/win32/FileOpen.h"

namespace Rux::App
{
namespace
{
static_assert(offsetof(sSysDef, settingD) == 692); // the output setting
// The header list's last-used-ids record.
constexpr int kHighestSystemIdRecord = 159;
} // namespace

CDriverSetup::CDriverSetup(IDriverSetupHost& host, IDocumentPort& port, CDocumentMutex& mutex, CHdrList& header,
                           CSysDefList& systems, CObsDefList& observations, const CNodeDefList& nodes,
                           COutputDefList& outputs, const sWorkerResults& results)
    : m_host(host), m_port(port), m_docMutex(mutex), m_header(header), m_systems(systems), m_observations(observations),
      m_nodes(nodes), m_outputs(outputs), m_workerResults(results)
{
    m_ppsQueries.ppsKind = [](int driverCode) { return CDriversIO::GetPpsPulseKind(driverCode); };
    m_ppsQueries.baseDriverId = [](int driverCode) { return CDriversIO::GetTimeSyncBaseDriverId(driverCode); };
    // The catalogue's time-tag word of the driver; 0 for an unknown one.
    m_ppsQueries.timeTagSetting = [this](int driverCode) { return m_drivers.GetTimeTagSupport(driverCode); };
}

void CDriverSetup::SetDriverEntries(std::vector<std::unique_ptr<Worker::sDriverEntry>> outputDrivers,
                                    TaskbarMap taskbar)
{
    m_outputDrivers = std::move(outputDrivers);
    m_taskbarMap = std::move(taskbar);
}

bool CDriverSetup::CopyDriverSettings(sDriverSettingsCopies& copies)
{
    CDocumentLock lock(m_docMutex, true, CLockSite::current("CDriverSetup::OnOutputdriverSettings", __LINE__));
    if (!lock)
        return false;
    copies.drivers = Worker::CopyOutputDrivers(m_outputDrivers);
    copies.outputs.Copy(m_outputs);
    copies.nodes.Assign(&m_nodes);
    copies.redundancyActive = m_workerResults.redundancy.active;
    copies.master = m_workerResults.redundancy.value == 1.0;
    return true;
}

void CDriverSetup::Apply(const std::vector<sOutputSetting>& settings)
{
    {
        CDocumentLock lock(m_docMutex, true, CLockSite::current("OutputDriverSettingsApplier::Apply", __LINE__));
        if (!lock)
            return;
        for (const sOutputSetting& row : settings)
        {
            if (sSysDef* system = m_systems.FindById(row.systemId))
                system->settingD = row.outputSetting;
            for (auto& entry : m_outputDrivers)
                if (sSysDef* found = Worker::FindSystem(*entry, row.systemId))
                {
                    found->settingD = row.outputSetting;
                    break;
                }
            if (COutputDef* output = m_outputs.FindBySystem(row.systemId))
                output->m_nNodeId = row.outputNode;
        }
        m_host.RefreshOutputs();
    }
    m_port.RequestWorker(WorkerRequest::OutputDefinitions);
}

bool CDriverSetup::SetTaskbarFlag(Worker::sDriverEntry* entry, bool show)
{
    {
        CDocumentLock lock(m_docMutex, true,
                           CLockSite::current("CDiaOutputDriverSettings::ApplyTaskbarEdits", __LINE__));
        if (!lock || !entry)
            return false;
        entry->showInTaskbar = show;
    }
    // The dialog then hands its rows to Apply, which asks the worker.
    return true;
}

bool CDriverSetup::ToggleTaskbar()
{
    {
        CDocumentLock lock(m_docMutex, true, CLockSite::current("CDriverSetup::OnShowHideDrivers", __LINE__));
        if (!lock || m_taskbarMap.empty())
            return false;
        const bool show = !m_taskbarMap.begin()->second->showInTaskbar;
        for (auto& [name, entry] : m_taskbarMap)
            entry->showInTaskbar = show;
    }
    m_port.RequestWorker(WorkerRequest::OutputDefinitions);
    return true;
}

bool CDriverSetup::ApplyDtmSocketOutput(const sDtmSocketOutputSetup& setup)
{
    {
        CDocumentLock lock(m_docMutex, true, CLockSite::current("CDriverSetup::OnDtmSocketSetup", __LINE__));
        if (!lock)
            return false;
        m_dtmSocketOutput = setup;
    }
    m_port.RequestWorker(WorkerRequest::Echosounders);
    return true;
}

bool CDriverSetup::IsSuppressedInController(const sSysDef& system) const
{
    return m_driversLoaded && m_drivers.IsSuppressedInController(system.driverCode);
}

void CDriverSetup::LoadLoggerOutputTemplates()
{
    m_loggerOutputTemplates.clear();
    std::vector<std::unique_ptr<CTaboluHeader>> headers;
    {
        CTaboluXml reader;
        reader.ListTemplates(kTargetLogFile, headers);
    }
    for (const auto& header : headers)
    {
        if (!(header->m_output.m_flags & CQOutput::kEnabled))
            continue;
        m_loggerOutputTemplates.push_back(header->m_output.GetOutputPath().str());
    }
}

namespace
{
// "<path> is not a regular file (a FIFO)" for the first catalogue name in the
// folders (one a line) where something other than a regular file stands.
std::string CatalogueNotAFile(const std::string& folders)
{
    size_t start = 0;
    while (start < folders.size())
    {
        size_t end = folders.find('\n', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        start = end + 1;
        std::error_code ec;
        for (std::filesystem::directory_iterator it(folder, ec), last; !ec && it != last; it.increment(ec))
        {
            const std::string name = it->path().filename().string();
            if (strcasecmp(name.c_str(), "DRIVERS.IO.json") != 0 && strcasecmp(name.c_str(), "DRIVERS.IO") != 0)
                continue;
            const std::string path = it->path().string();
            if (const Rux::FileKind kind = Rux::KindOfFile(path);
                kind != Rux::FileKind::Regular && kind != Rux::FileKind::Missing)
                return Rux::FileOpenError{0, kind}.Text(path);
        }
    }
    return {};
}
} // namespace

bool CDriverSetup::LoadDriverCatalogue()
{
    m_driversLoaded = m_drivers.Load();
    m_catalogueFailureTold = !m_driversLoaded;
    if (m_driversLoaded)
        return true;
    // A catalogue that is not there is a setup problem, not a syntax mistake:
    // the operator is told where it was looked for.
    std::vector<std::string> found;
    FindDriverFiles(0, found, false);
    if (found.empty())
    {
        std::string install, where = "\n";
        GetRootFolder(kDataRootInstallation, install);
        for (int kind : GetDriverFileSpec(0).first)
        {
            std::string folder;
            GetFolderPath(kind, folder, false, false);
            if (!folder.empty() && where.find("\n" + folder + "\n") == std::string::npos)
                where += folder + "\n";
        }
        where.pop_back();
        // A catalogue that is there but is no file to read is told as what it is.
        if (const std::string standing = CatalogueNotAFile(where); !standing.empty())
            QLog::LogEx(QLog::MaskMessageBox, QLog::Fatal, "The driver catalogue %s: it cannot be read.",
                        standing.c_str());
        else
            QLog::LogEx(QLog::MaskMessageBox, QLog::Fatal, "%s",
                        DocText::FormatText(DocText::kDriverCatalogueMissing,
                                            {install.empty() ? std::string("(not found)") : install, where})
                            .c_str());
    }
    else
        QLog::LogEx(QLog::MaskMessageBox, QLog::Fatal, "%s",
                    "Encountered error while opening DRIVERS.IO.json file\n\nPossible cause: syntax mistake\n\n"
                    "Please contact RUX");
    return false;
}

namespace
{
constexpr int kObsoleteObjectLinkDriver = 240010;

bool SkippedByDriverChecks(int type)
{
    // Undefined, offset, computed attitude and computed height systems run no driver.
    return type == 0 || type == 16 || type == 41 || type == 46;
}

std::string SystemNameOf(const sSysDef& s)
{
    return std::string(s.name, strnlen(s.name, sizeof s.name));
}

std::string SystemPath1Of(const sSysDef& s)
{
    return std::string(s.path1, strnlen(s.path1, sizeof s.path1));
}

constexpr int kEventingSystemType = 28;
} // namespace

bool CDriverSetup::UnknownDriverMessage(const sSysDef& system, CString& text) const
{
    if (system.driverCode == kObsoleteObjectLinkDriver)
    {
        text = "The manual object link driver is obsolete and no longer supported. The improved alternative is to "
               "define a link between both objects in the Database Setup program. Please revise your database.\n"
               "More information can be found in the knowledge base under \"Object Linking\".\nTerminating "
               "application.";
        return true;
    }
    if (m_drivers.Find(system.driverCode))
        return false;
    // No driver is found without the catalogue, and its load has said why:
    // one message, not a second one naming a file that is not there.
    if (m_catalogueFailureTold)
    {
        text.Empty();
        return true;
    }
    text.Format("Unable to find record for driver number %d in 'Drivers.io' file.\nDriver for system '%s' could not "
                "be started.\nTerminating application.",
                int(system.driverCode), SystemNameOf(system).c_str());
    return true;
}

bool CDriverSetup::ReportDriverProblem(CString text)
{
    const bool advanced = m_host.AdvancedUserSupport() >= 1;
    if (advanced)
        ReplaceResourceText(text, 5057, 5058);
    if (!text.IsEmpty())
        QLog::LogEx(QLog::MaskMessageBox, QLog::Fatal, "%s", text.GetString());
    return advanced;
}

bool CDriverSetup::CheckReplayDrivers()
{
    for (const sSysDef* system : m_systems)
    {
        if (SkippedByDriverChecks(system->type))
            continue;
        CString text;
        if (UnknownDriverMessage(*system, text))
            return ReportDriverProblem(text);
    }
    return true;
}

bool CDriverSetup::CheckSystemDrivers()
{
    for (sSysDef* system : m_systems)
    {
        if (SkippedByDriverChecks(system->type))
            continue;
        CString text;
        if (UnknownDriverMessage(*system, text))
            return ReportDriverProblem(text);
        const int id = system->driverCode;
        const std::string name = SystemNameOf(*system);
        const std::string description = m_drivers.GetDescription(id);
        // The deprecation bits with bit 4 for a missing program: a deprecated
        // driver whose program is missing still gets only its warning.
        const int deprecation = m_drivers.Find(id)->GetDeprecationStatus();
        const int status = m_drivers.GetDriverStatus(id) == 4 ? deprecation | 4 : deprecation;
        if (status & 1)
        {
            QLog::LogEx(QLog::MaskMessageBox, QLog::Warning,
                        "The setup contains a deprecated driver:\n '%s' (driver number %d) for system '%s'.\nSupport "
                        "for this driver will be discontinued in one of the upcoming versions.\nPlease choose an "
                        "alternative driver in Setup.",
                        description.c_str(), id, name.c_str());
        }
        else if (status & 2)
        {
            text.Format("Driver:\n '%s' (driver number %d) for system '%s'.\nIs no longer supported.\n\nPlease "
                        "choose an alternative driver in Setup.",
                        description.c_str(), id, name.c_str());
            return ReportDriverProblem(text);
        }
        else if (status & 4)
        {
            text.Format("Unable to find driver file '%s' in Dorvu folder.\nDriver for system '%s' could not be "
                        "started.\nTerminating application.",
                        m_drivers.GetExecutableBaseName(id).c_str(), name.c_str());
            return ReportDriverProblem(text);
        }
        if (DriverConfigurationProblem(*system, text))
            return ReportDriverProblem(text);
        if (id == kGenericLoggerDriver)
            m_genericLoggerPresent = true;
        int port1 = 0, port2 = 0;
        if (!m_drivers.GetSerialPorts(*system, 255, port1, port2))
            continue;
        const int missing = port1 > 0 && !IsComPortAvailable(port1)    ? port1
                            : port2 >= 1 && !IsComPortAvailable(port2) ? port2
                                                                       : 0;
        if (missing)
        {
            text.Format("Serial port 'COM%d' could not be opened.\nDriver for system '%s' could not be "
                        "started.\nTerminating application.",
                        missing, name.c_str());
            if (m_continueOnMissingComPorts)
                RemoveResourceText(text, 5057);
            QLog::LogEx(QLog::MaskMessageBox, QLog::Fatal, "%s", text.GetString());
            return m_continueOnMissingComPorts;
        }
    }
    // Every system passed: the setup the survey starts with is a quality entry.
    m_host.WriteQualityReportEntry(kQualityEntryObjects);
    return true;
}

bool CDriverSetup::DriverConfigurationProblem(const sSysDef& system, CString& text) const
{
    // The generic input drivers and the eventing drivers read their
    // configuration file at start; a system whose file is missing or too new
    // for them would run without its definitions.
    // The catalogue's executable text up to its first blank, trimmed.
    std::string program = m_drivers.GetExecutable(system.driverCode);
    const size_t first = program.find_first_not_of(" \t");
    program = first == std::string::npos ? std::string() : program.substr(first);
    program = program.substr(0, program.find_first_of(" \t"));
    const bool generic = sDriverExecutables::FromInstallation().InputKind(program) != 0;
    if (!generic && system.type != kEventingSystemType)
        return false;
    const std::string file = SystemPath1Of(system);
    const std::string name = SystemNameOf(system);
    std::string extension = std::filesystem::path(file).extension().string();
    std::string folder, path;
    int revision = 0;
    if (strcasecmp(extension.c_str(), ".xml") == 0)
    {
        GetFolderPath(kDataFolderInstalledEventing, folder, false, false);
        if (!Rux::Event::FindDefinitionFile(file, path, false))
            path.clear();
    }
    else
    {
        // Only a plain file name of the definition folders is looked up.
        const CRUXIniFile ini(file, true);
        path = ini.GetPath();
        folder = std::filesystem::path(path).parent_path().string();
        std::error_code ec;
        if (path.empty() || !std::filesystem::is_regular_file(path, ec))
            path.clear();
        else
            revision = ini.ReadRevision();
        if (folder.empty())
            GetFolderPath(kDataFolderMachineInputDefinitions, folder, false, false);
    }
    if (path.empty())
    {
        text.Format("Unable to find driver configuration file '%s' in '%s' folder.\nDriver for system '%s' could not "
                    "be started.\nTerminating application.",
                    file.c_str(), folder.c_str(), name.c_str());
        return true;
    }
    if (revision > CRUXIniFile::kCurrentRevision)
    {
        text.Format("The driver configuration file '%s' is not compatible.\nPlease use the Wendrel to update the file.",
                    file.c_str());
        return true;
    }
    return false;
}

bool CDriverSetup::ObservationDroppedForRun(int observationId) const
{
    return std::find(m_droppedObservationIds.begin(), m_droppedObservationIds.end(), observationId) !=
           m_droppedObservationIds.end();
}

void CDriverSetup::DropObservationsWithoutDriverSettings()
{
    // Only with a catalogue to ask; the observations are rebuilt from the
    // header list at every open, so the template keeps them.
    if (!m_driversLoaded)
        return;
    CObsDefList::Records keep;
    for (const sObsDef* obs : m_observations)
    {
        if (obs->type == 63 || obs->type == 96 || obs->type == 98)
        {
            const sSysDef* system = nullptr;
            for (const sSysDef* s : m_systems)
                if (s->id == obs->systemId)
                    system = s;
            if (!system || m_drivers.GetDriverSpecificSettings(system->driverCode).empty())
            {
                m_droppedObservationIds.push_back(obs->id);
                continue;
            }
        }
        keep.push_back(CObsDefList::NewCopy(*obs));
    }
    m_observations.RemoveAll();
    m_observations.AppendAll(std::move(keep));
}

bool CDriverSetup::AddGenericLoggerSystem()
{
    for (const sSysDef* s : m_systems)
        if (s->driverCode == kGenericLoggerDriver)
            return false;
    int highest = 0;
    for (const sSysDef* s : m_systems)
        highest = std::max(highest, int(s->id));
    auto logger = CSysDefList::NewRecord();
    logger->recordSize = int32_t(sizeof(sSysDef));
    logger->version = 2;
    logger->type = kOutputSystemType;
    logger->driverCode = kGenericLoggerDriver;
    logger->id = highest + 1;
    std::strncpy(logger->name, kGenericLoggerName, sizeof(logger->name) - 1);
    const int id = logger->id;
    m_systems.AddTail(logger.release());

    bool raised = false;
    auto* highestRecord = static_cast<BYTE*>(m_header.FindRecord(kHighestSystemIdRecord, 1));
    const sHdrEntry* entry = m_header.FindEntry(kHighestSystemIdRecord, 1);
    // Word 3 of the last-used-ids record is the last system id handed out.
    if (highestRecord && entry && entry->Size >= 16)
    {
        int32_t value = 0;
        std::memcpy(&value, highestRecord + 12, 4);
        if (value < id)
        {
            value = id;
            std::memcpy(highestRecord + 12, &value, 4);
            raised = true;
        }
    }
    return raised;
}

bool CDriverSetup::IsComPortAvailable(int port)
{
    // The terminal the port number maps to is opened and closed again without
    // touching its line settings, which a driver may rely on. A port that
    // another process of the suite locks, or that a program holds in
    // exclusive mode (the open then fails), is not available.
    const std::string device = port > 0 ? ComPortDevice(static_cast<unsigned>(port)) : std::string();
    if (device.empty())
        return false;
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool available = isatty(fd) && flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return available;
}

bool CDriverSetup::ReplaceResourceText(CString& text, int oldTextId, int newTextId)
{
    const std::string from = DocText::ById(oldTextId);
    if (from.empty())
        return false;
    return text.Replace(from.c_str(), DocText::ById(newTextId)) > 0;
}

bool CDriverSetup::RemoveResourceText(CString& text, int id)
{
    return ReplaceResourceText(text, id, 0);
}

} // namespace Rux::App
