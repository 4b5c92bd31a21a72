#pragma once
// The marine settings of the project's session: how raw sonar data are
// stored in XTF files, the general eventing values with the event templates
// read from the eventing systems' definition files, the dredging setup with
// the project's material list, and the dredge-head pairs imported from other
// survey databases. The main frame loads and saves the first three with the
// project's session; the worker's run plan hands them to the modules.
//
// It also keeps the settings in line with the template they refer to: the
// XTF setup loses observations the database no longer defines, and the
// seabed-collision monitors follow the main grid and the session's terrains.
#include <memory>
#include <string>

#include "Core/app/ComputationLists.h"
#include "Core/app/DocumentOpenState.h"
#include "Core/app/StorageChecks.h"
#include "Core/session/Session.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/drivers/FireDefinition.h"
#include "libraries/drivers/XtfStorageSetup.h"
#include "libraries/marine/DredgingMaterial.h"
#include "libraries/marine/DredgingSetup.h"

namespace Rux::App
{
struct sSessionSetupRun;
// What the marine settings need of the rest of the document.
class IMarineSettingsHost
{
public:
    virtual ~IMarineSettingsHost() = default;
    // The project's folders; the material list lies in its support folder.
    virtual std::shared_ptr<Rux::IProjectFolders> ProjectFolders() const = 0;
    // The survey has a dredging system: only then is there a material list.
    virtual bool DredgingPresent() const = 0;
    // The program that runs a driver, by the driver catalogue (no folder, no
    // extension; empty when the catalogue does not know the driver).
    virtual std::string DriverProgram(int driverCode) const = 0;
};

class CMarineSettings
{
public:
    // openServices: the document's open steps into other subsystems, which
    // read an XML event definition; the pointer is the document's own, so a
    // program that installs other services later is followed.
    CMarineSettings(IMarineSettingsHost& host, const CSysDefList& systems, const CObsDefList& observations,
                    CComputationLists& computationLists, const CStorageChecks& storage, const CSession& session,
                    IDocumentOpenServices* const& openServices);
    CMarineSettings(const CMarineSettings&) = delete;
    CMarineSettings& operator=(const CMarineSettings&) = delete;

    // How raw sonar data are stored in XTF files, handed to the raw-database
    // output module.
    const Rux::Xtf::CStorageSetup& XtfSetup() const { return m_xtfSetup; }
    void SetXtfSetup(const Rux::Xtf::CStorageSetup& setup) { m_xtfSetup = setup; }
    // Drops from the XTF storage setup every observation that the survey
    // database no longer defines.
    void RefreshStorageObservations();
    // The session setup's XTF storage page after OK; the setup as applied
    // refers only to observations that exist.
    void TakeSessionSetupXtf(const sSessionSetupRun& run);
    // The session setup's dredging and eventing pages after OK: the
    // materials are saved, and a changed eventing counts one change more.
    // True when the eventing changed (its output modules must hear of it).
    bool TakeSessionSetup(const sSessionSetupRun& run);

    // The session's general eventing values, handed to the event output
    // modules with the event templates.
    const Rux::Event::sEventingSettings& EventingSettings() const { return m_eventingSettings; }
    void SetEventingSettings(const Rux::Event::sEventingSettings& settings) { m_eventingSettings = settings; }
    const sEventTemplates& EventTemplates() const { return m_eventTemplates; }
    sEventTemplates& EventTemplates() { return m_eventTemplates; }
    // One entry per eventing observation whose system's definition file (INI
    // among the driver definitions, or XML) could be read, each with a fire
    // definition per template; the first entry is selected.
    void LoadEventTemplates();

    // Dredging: the setup the modules receive and the project's material
    // list with its file.
    Rux::Dredging::CDredgingSetup& DredgingSetup() { return m_dredgingSetup; }
    const Rux::Dredging::CDredgingSetup& DredgingSetup() const { return m_dredgingSetup; }
    void SetDredgingSetup(const Rux::Dredging::CDredgingSetup& setup) { m_dredgingSetup = setup; }
    const Rux::Dredging::CMaterialCollection& Materials() const { return m_materials; }
    void SetMaterials(const Rux::Dredging::CMaterialCollection& materials) { m_materials = materials; }
    std::string MaterialsPath() const;
    // Without a dredging system there is no list: both return false. The
    // save makes the project's Support folder when it is missing; a list it
    // cannot write is logged and its file kept as unsaved (until a later save
    // writes it), so that the close can tell the operator. A file that holds
    // the list as it stands is not written again.
    bool LoadMaterials();
    bool SaveMaterials();
    // The materials file the last save could not write, with the reason;
    // empty when it was written (or there was nothing to save).
    const std::string& UnsavedMaterials() const { return m_unsavedMaterials; }
    // The materials file a save left as it is on purpose, with the reason
    // (it could not be read whole at the start, or the project folder is
    // gone); empty when the last save wrote it or did not look at it.
    const std::string& KeptMaterials() const { return m_keptMaterials; }
    // The emergency hoist's line data file is kept read-only while the
    // program runs, when its source is in use.
    void SetHoistSettingsWritable(bool writable);

    // The pairs imported from other survey databases, whose paths the
    // project's settings remember.
    Rux::Dredging::CDredgeHeadPairCollection& ImportedDredgeHeadPairs() { return m_importedDredgeHeadPairs; }
    const Rux::Dredging::CDredgeHeadPairCollection& ImportedDredgeHeadPairs() const
    {
        return m_importedDredgeHeadPairs;
    }

    // Brings the seabed-collision monitors in line with the main grid and the
    // terrains; removes those that cannot work (the operator is told). True
    // when any monitor was changed or removed.
    bool CheckMonitorSettings();

private:
    // The file is there and a load of it gives the very list held (the code aside).
    bool FileHoldsTheMaterials(const std::string& path) const;
    friend struct CControllerDocTestAccess;

    IMarineSettingsHost& m_host;
    const CSysDefList& m_systems;
    const CObsDefList& m_observations;
    CComputationLists& m_computationLists;
    const CStorageChecks& m_storage;
    const CSession& m_session;
    IDocumentOpenServices* const& m_openServices;
    std::string m_unsavedMaterials;
    std::string m_keptMaterials;

    Rux::Xtf::CStorageSetup m_xtfSetup;
    Rux::Event::sEventingSettings m_eventingSettings = Rux::Event::DefaultEventingSettings();
    sEventTemplates m_eventTemplates;
    // Configuration: the program of the eventing driver that runs without a
    // user interface of its own.
    std::string m_eventingNoUiProgram;
    Rux::Dredging::CDredgingSetup m_dredgingSetup;
    Rux::Dredging::CMaterialCollection m_materials;
    Rux::Dredging::CDredgeHeadPairCollection m_importedDredgeHeadPairs;
};
} // namespace Rux::App
