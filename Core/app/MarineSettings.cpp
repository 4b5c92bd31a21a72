// The marine settings of the project's session: see MarineSettings.h.
#include "Core/app/MarineSettings.h"

#include "Core/app/SessionSetupRun.h"
#include "Core/app/StartFiles.h"

#include "Core/session/SeabedChecks.h"
#include "libraries/core/QLog.h"
#include "libraries/drivers/EventIniImport.h"
#include "libraries/drivers/RUXIniFile.h"
#include "libraries/ipc/MonitorSettings.h"
#include "libraries/util/Paths.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <vector>

namespace Rux::App
{
namespace
{
// Holds the marine part of the session: event templates, dredging materials, the hoist settings
// file and the seabed monitors. Event entries are rebuilt from the observation list and later
// compared, byte by byte, with those a setup run hands back. Materials pass through the StartFiles
// checks on reading and before writing, and a file that already holds the list is left alone.
// TakeSessionSetup brings these together: it frees the hoist file, takes over materials and
// dredging setup, saves, protects the hoist file again and reports whether the eventing changed.
constexpr int kMarineEventingObsType = 75;
constexpr const char* kMaterialsFileWhat = "The dredging materials file";

std::string MarineTextOf(const char* text, size_t size)
{
    // The field may be filled to its end without a terminator, so the length is capped by its
    // size: four bytes "ABCD" give all four characters.
    return std::string(text, strnlen(text, size));
}

std::string MarineExtensionOf(const std::string& file)
{
    const size_t dot = file.find_last_of('.');
    const size_t slash = file.find_last_of("/\\");
    // A dot counts only after the last slash: "a.b/file" has no extension, while "dir/pump.ini"
    // gives "ini".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return file.substr(dot + 1);
}

// The bytes that stand for one entry: its own values and the three
// archives the event output modules receive.
std::vector<uint8_t> EventEntryImage(const sEventTemplateEntry* entry)
{
    std::vector<uint8_t> image;
    // A null entry gives an empty image: two nulls compare equal, and a null differs from any real
    // entry, which has at least its three numbers.
    if (!entry)
        return image;
    auto put = [&](const void* data, size_t size) {
        const auto* b = static_cast<const uint8_t*>(data);
        image.insert(image.end(), b, b + size);
    };
    const int32_t values[3] = {entry->observationId, entry->systemId, entry->userInterface ? 1 : 0};
    put(values, sizeof values);
    // The terminators are included to keep the texts apart: without them "AB" and "C" would give
    // the same bytes as "A" and "BC".
    put(entry->systemName.data(), entry->systemName.size() + 1);
    put(entry->file.data(), entry->file.size() + 1);
    for (const std::vector<uint8_t>& part : EventEntryArchives(*entry))
    {
        // Each archive is preceded by its length, so bytes moved from one archive to the next
        // still show as a difference.
        const uint32_t size = uint32_t(part.size());
        put(&size, sizeof size);
        put(part.data(), part.size());
    }
    return image;
}

bool EventingDiffers(const sSessionSetupRun& run, const sEventTemplates& entries,
                     const Rux::Event::sEventingSettings& settings)
{
    // The whole record is compared, changeCounter included, so a run that carries another counter
    // counts as a change by itself.
    if (std::memcmp(&run.eventingSettings, &settings, sizeof settings) != 0)
        return true;
    if (run.eventing.entries.size() != entries.entries.size())
        return true;
    // Entries are compared by position: the same entries in another order are a difference.
    for (size_t i = 0; i < entries.entries.size(); ++i)
        if (EventEntryImage(run.eventing.entries[i].get()) != EventEntryImage(entries.entries[i].get()))
            return true;
    return false;
}
} // namespace

CMarineSettings::CMarineSettings(IMarineSettingsHost& host, const CSysDefList& systems, const CObsDefList& observations,
                                 CComputationLists& computationLists, const CStorageChecks& storage,
                                 const CSession& session, IDocumentOpenServices* const& openServices)
    : m_host(host), m_systems(systems), m_observations(observations), m_computationLists(computationLists),
      m_storage(storage), m_session(session), m_openServices(openServices)
{}

void CMarineSettings::RefreshStorageObservations()
{
    std::vector<int32_t> ids;
    for (const sObsDef* obs : m_observations)
        ids.push_back(obs->id);
    // Works from the ids present now, so it has to be called again when the XTF setup is replaced,
    // as TakeSessionSetupXtf does.
    m_xtfSetup.ClearMissingObservations(ids);
}

void CMarineSettings::LoadEventTemplates()
{
    m_eventTemplates.Clear();
    for (const sObsDef* obs : m_observations)
    {
        if (obs->type != kMarineEventingObsType)
            continue;
        const sSysDef* system = m_systems.FindById(obs->systemId);
        if (system == nullptr)
            continue;
        auto entry = std::make_unique<sEventTemplateEntry>();
        const std::string program = m_host.DriverProgram(system->driverCode);
        // With no program name set, every entry gets userInterface true. Otherwise only the
        // drivers that run the named program, compared without regard to case, get false.
        entry->userInterface =
            m_eventingNoUiProgram.empty() || strcasecmp(program.c_str(), m_eventingNoUiProgram.c_str()) != 0;
        entry->systemName = MarineTextOf(system->name, sizeof system->name);
        entry->systemId = system->id;
        entry->file = MarineTextOf(system->path1, sizeof system->path1);
        entry->observationId = obs->id;
        const std::string extension = MarineExtensionOf(entry->file);
        // Stays false for a failed read and for any extension other than ini or xml; the entry is
        // then dropped below. Case does not matter, so "Events.INI" is read as ini.
        bool read = false;
        if (strcasecmp(extension.c_str(), "ini") == 0)
        {
            // The file is looked up among the driver definition folders; a
            // name that is not a plain file name gives no path.
            CRUXIniFile ini(entry->file, true);
            std::error_code ec;
            if (!ini.GetPath().empty() && std::filesystem::is_regular_file(ini.GetPath(), ec))
            {
                const int result =
                    Rux::Event::IniFileImport(entry->templates, entry->templateClasses).Import(ini.GetPath());
                // Missing icons do not make the import a failure: the templates are still used.
                read =
                    result == Rux::Event::IniFileImport::Imported || result == Rux::Event::IniFileImport::IconsMissing;
                if (read)
                    ini.ReadEventDefinitions(entry->classes, entry->events);
            }
        }
        else if (strcasecmp(extension.c_str(), "xml") == 0)
        {
            read = m_openServices->ReadEventTemplateXml(entry->file, *entry);
        }
        if (!read)
            continue;
        // The three collections are tied to their observation once the file is read and before the
        // fire definitions are matched to the templates.
        entry->templates.ObservationId = obs->id;
        entry->templateClasses.ObservationId = obs->id;
        entry->fireDefs.ObservationId = obs->id;
        // Every template gets a fire definition (disabled until the operator
        // sets it); a driver with its own user interface fires its events itself.
        Rux::Event::SyncEventFireDefinitions(entry->templates, entry->fireDefs, 0, entry->userInterface);
        m_eventTemplates.entries.push_back(std::move(entry));
    }
    // Set even when no entry was found, so an empty result can be told from one not yet loaded.
    // Three entries give count 3 and selected 0; none gives 0 and -1.
    m_eventTemplates.built = true;
    m_eventTemplates.count = int(m_eventTemplates.entries.size());
    m_eventTemplates.selected = m_eventTemplates.count > 0 ? 0 : -1;
}

std::string CMarineSettings::MaterialsPath() const
{
    const std::shared_ptr<Rux::IProjectFolders> folders = m_host.ProjectFolders();
    return (std::filesystem::path(folders->GetFolder(kProjectFolderSupport, false).str()) / "DredgingMaterials.xml")
        .string();
}

// True only when the file was read. Without dredging the list is left as it was; without a file to
// read it ends up holding just the material being dumped.
bool CMarineSettings::LoadMaterials()
{
    if (!m_host.DredgingPresent())
        return false;
    // A file that is there but is not read whole is told now and kept: the
    // list the program runs with is then not the project's.
    const std::string path = MaterialsPath();
    bool read = false;
    if (StartFiles().ExamineBeforeRead(kMaterialsFileWhat, path))
    {
        Rux::Dredging::CMaterialCollectionXml file(&m_materials);
        read = file.Read(path.c_str());
        // Whole or damaged is decided by the damage text, not by the result of Read. SaveMaterials
        // asks StartFiles again before it writes to this path.
        StartFiles().NoteRead(kMaterialsFileWhat, path,
                              file.Damage().empty() ? CStartFiles::eRead::Whole : CStartFiles::eRead::Damaged,
                              file.Damage());
    }
    else
    {
        // Clears what an earlier load left, which must not pass for this project's list.
        m_materials.clear();
    }
    // The material being dumped is always in the list, as the setup holds it.
    m_materials.AddOrReplace(m_dredgingSetup.Dumping.Material);
    return read;
}

bool CMarineSettings::FileHoldsTheMaterials(const std::string& path) const
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    // Read into a list of its own, so the comparison leaves m_materials untouched.
    Rux::Dredging::CMaterialCollection onDisk;
    Rux::Dredging::CMaterialCollectionXml file(&onDisk);
    (void)file.Read(path.c_str());
    if (!file.Damage().empty())
        return false;
    // As a load gives it: with the material being dumped.
    onDisk.AddOrReplace(m_dredgingSetup.Dumping.Material);
    // With equal sizes, finding each of our descriptions on disk is enough: the file cannot then
    // hold an extra one.
    if (onDisk.size() != m_materials.size())
        return false;
    // The file keeps every value but the code, which the setup record carries.
    for (const auto& [description, material] : m_materials)
    {
        const auto found = onDisk.find(description);
        if (found == onDisk.end())
            return false;
        Rux::Dredging::CMaterial kept = found->second;
        // Takes the code out of the comparison: materials with codes 0 and 7 but otherwise equal
        // values count as the same.
        kept.Code = material.Code;
        if (!(kept == material))
            return false;
    }
    return true;
}

// Tries three things in order: whether the file may be written, whether it already holds the list,
// and then the write itself. A refusal fills m_keptMaterials and clears m_unsavedMaterials; a
// failed write does the reverse.
bool CMarineSettings::SaveMaterials()
{
    if (!m_host.DredgingPresent())
        return false;
    const std::filesystem::path path = MaterialsPath();
    if (std::string why; !StartFiles().MayWrite(path.string(), why))
    {
        // Not a failure to tell as lost: the operator heard of the file
        // when it was read, and it stays as it is.
        m_unsavedMaterials.clear();
        m_keptMaterials = path.string() + ": " + why;
        QLog::Log(QLog::Warning, "The dredging materials are not saved to %s", m_keptMaterials.c_str());
        return false;
    }
    // The list the file holds as it stands needs no write: a file that
    // cannot be written (read-only, immutable) then loses nothing, and is
    // not told as lost.
    if (FileHoldsTheMaterials(path.string()))
    {
        m_unsavedMaterials.clear();
        return true;
    }
    // A project made without its Support folder gets it here: the list
    // would otherwise be lost with nothing said.
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    m_keptMaterials.clear();
    // The write is not tried when the folder could not be made, and ec then supplies the reason in
    // the message below.
    if (!ec && Rux::Dredging::CMaterialCollectionXml(&m_materials).Write(path.string().c_str()))
    {
        StartFiles().NoteWritten(path.string());
        m_unsavedMaterials.clear();
        return true;
    }
    m_unsavedMaterials =
        path.string() + " (" +
        (ec ? "its folder cannot be made: " + ec.message() : std::string("the file cannot be written")) + ")";
    QLog::Log(QLog::Error, "The dredging materials could not be saved to %s", m_unsavedMaterials.c_str());
    return false;
}

// Making the file writable does not depend on Enabled, but protecting it does. TakeSessionSetup
// replaces the setup between its two calls, so the first frees the old setup's file and the second
// protects the new one's.
void CMarineSettings::SetHoistSettingsWritable(bool writable)
{
    const Rux::Dredging::CDredgingEMHoistProviderSettings& source = m_dredgingSetup.EMHoist.GetProvider(1);
    if (source.FileName.IsEmpty())
        return;
    if (writable)
        SetReadOnly(source.FileName, false);
    else if (source.Enabled != 0)
        SetReadOnly(source.FileName, true);
}

bool CMarineSettings::CheckMonitorSettings()
{
    Rux::Monitor::CMonitorSettingsCollection& monitors = m_computationLists.m_monitorSettings;
    const int mainKind = m_storage.GridKind(0);
    // Only grid kinds 1 and 3 give a sounding file here; for other kinds the check gets an empty
    // name.
    const std::string storageGrid = mainKind == 1 || mainKind == 3 ? m_storage.GetSoundingFile(0) : std::string();
    std::vector<uint32_t> invalid;
    bool reported = false;
    for (size_t i = 0; i < monitors.size(); ++i)
    {
        auto* seabed = dynamic_cast<Rux::Monitor::CSeabedCollisionSettings*>(monitors.at(static_cast<uint32_t>(i)));
        if (!seabed)
            continue;
        int result = Rux::Session::CheckSeabedStorageGrid(storageGrid, *seabed);
        // Taking the larger value relies on the result codes rising from unchanged through changed
        // to invalid. A monitor already found invalid skips the terrain check.
        if (result != Rux::Session::kSeabedInvalid)
            result = std::max(result, Rux::Session::CheckSeabedTerrain(m_session, *seabed));
        const std::string name = seabed->get_name();
        if (result == Rux::Session::kSeabedChanged)
            QLog::LogEx(QLog::MaskMessageBox, QLog::Warning,
                        "Monitor '%s' was modified due to configuration changes.\nPlease check your monitor settings.",
                        name.c_str());
        else if (result == Rux::Session::kSeabedInvalid)
        {
            QLog::LogEx(QLog::MaskMessageBox, QLog::Warning,
                        "Monitor '%s' was invalid and has been removed.\nPlease check your monitor settings.",
                        name.c_str());
            invalid.push_back(seabed->get_id());
        }
        reported = reported || result != Rux::Session::kSeabedUnchanged;
    }
    // Removed after the loop, which goes by index: taking out monitor 2 inside it would move
    // monitor 3 into its place and the next step would pass it over.
    for (uint32_t id : invalid)
        monitors.remove(id);
    return reported;
}

void CMarineSettings::TakeSessionSetupXtf(const sSessionSetupRun& run)
{
    // The setup goes in first, because the refresh clears observations that no longer exist from
    // the setup then held.
    SetXtfSetup(run.xtfSetup);
    RefreshStorageObservations();
}

// The result speaks of the eventing alone: on false the materials and the dredging setup have
// still been taken over.
bool CMarineSettings::TakeSessionSetup(const sSessionSetupRun& run)
{
    SetHoistSettingsWritable(true);
    SetMaterials(run.materials);
    SetDredgingSetup(run.dredgingSetup);
    // Comes after both setters, since the check of the file uses the new list and the dumping
    // material of the new setup. A failure does not stop the rest; it stays in m_unsavedMaterials.
    SaveMaterials();
    SetHoistSettingsWritable(false);
    if (!EventingDiffers(run, m_eventTemplates, m_eventingSettings))
        return false;
    // The counter goes on from the present settings, not from the run's copy, so each accepted
    // change moves it by one. After 65535 it wraps to 0.
    const uint16_t counter = m_eventingSettings.changeCounter;
    CopyEventEntries(run.eventing, m_eventTemplates);
    Rux::Event::sEventingSettings settings = run.eventingSettings;
    settings.changeCounter = uint16_t(counter + 1);
    SetEventingSettings(settings);
    return true;
}
} // namespace Rux::App
