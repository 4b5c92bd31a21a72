// Writes pictures of the online and setup dialogs into a folder, each filled
// as an operator would meet it. Run by scripts/screenshots.
#include <string>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "Core/dialogs/SessionSetupSource.h"
#include "Core/dialogs/ui/DiaAutoSurveyArea.h"
#include "Core/dialogs/ui/DiaDtmSocketSetup.h"
#include "Core/dialogs/ui/DiaOutputDriverSettings.h"
#include "Core/dialogs/ui/DiaEditCreateDynamicSurface.h"
#include "Core/dialogs/ui/DiaImportDredgeHead.h"
#include "Core/dialogs/ui/DiaJobnumberHistory.h"
#include "Core/dialogs/ui/DiaNewEventDb.h"
#include "Core/dialogs/ui/DiaNewMaterial.h"
#include "Core/dialogs/ui/DiaProgress.h"
#include "Core/dialogs/ui/DiaResetLineOffset.h"
#include "Core/dialogs/ui/DiaResetLists.h"
#include "Core/dialogs/ui/DiaTideSource.h"
#include "Core/session/ProjectSettings.h"
#include "Core/session/Session.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/SysDefList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "platform/suite/qt/OffscreenApplication.h"
#include "platform/win32/Registry.h"

namespace
{
// Pending events are processed before the grab so that the shown widget is laid out and painted.
// The suffix of the name selects the image format. A failed write is only reported on stderr, and
// the run goes on with the next picture.
void Save(QWidget& w, const QString& dir, const char* name)
{
    w.show();
    QApplication::processEvents();
    if (!w.grab().save(QDir(dir).filePath(name)))
        std::fprintf(stderr, "cannot write %s\n", name);
    w.hide();
}

// A small fixed survey that stands in for the running program. The getters hand out references to
// the members, so the object must outlive the dialogs that are built on it.
class Setup : public Rux::FormatSpecifier::ISessionSetupValues
{
public:
    Setup()
    {
        sObjDef vessel{};
        vessel.id = 1;
        std::strcpy(vessel.name, "Seahorse");
        // The list keeps pointers, so it is given a heap copy and not the local, which ends with
        // the constructor.
        objects.AddTail(new sObjDef(vessel));
        project.SetJobNumber("24-117");
        project.SetUser("Surveyor");
    }
    const CSession& SetupSession() const override { return session; }
    const CNodeDefList& SetupNodes() const override { return nodes; }
    const CObjDefList& SetupObjects() const override { return objects; }
    const CProjectSettings* SetupProjectSettings() const override { return &project; }
    const Rux::App::CControllerDoc* SetupDocument() const override { return nullptr; }
    std::string SelectedMaterialName() const override { return "Sand"; }
    std::string EditedStorageDatabasePath() const override { return {}; }

    CSession session;
    CNodeDefList nodes;
    CObjDefList objects;
    CProjectSettings project;
};

// Answers every folder request with the same root, whatever id is asked for, so that all paths
// lead into the scratch folder. Only the trailing slash varies: root "/tmp/x" gives "/tmp/x/" when
// it is wanted.
class Folders : public Rux::IProjectFolders
{
public:
    explicit Folders(std::string root) : m_root(std::move(root)) {}
    CString GetFolder(DWORD, bool trailing) const override
    {
        return CString((trailing ? m_root + "/" : m_root).c_str());
    }
    CString GetProjectFolder() const override { return CString(m_root.c_str()); }

private:
    std::string m_root;
};

sAreaRef Area(const char* line, int id)
{
    sAreaRef a;
    a.File = "Harbour.lines";
    a.Line = line;
    a.Id = id;
    // Gives the corners (0,0), (1,0), (0,1) and (1,1), in that order.
    for (int i = 0; i < 4; ++i)
        a.Outline.Add(i % 2, i / 2);
    return a;
}
// The driver settings on both pages and the DTM socket outputs, as a survey
// with a GNSS driver serving two output systems and a multibeam shows them.
void SaveDriverDialogs(const QString& dir)
{
    // Starts from a zeroed record so that fields not set here are 0 and the copied name is
    // followed by zeros. The name must fit the fixed field, as strcpy does not check.
    auto system = [](int id, const char* name, int setting) {
        sSysDef s{};
        s.id = id;
        std::strcpy(s.name, name);
        s.settingD = setting;
        // Copied to byte offset 24 of the record, so this line depends on the layout of sSysDef:
        // moving fields there means changing the offset here.
        const int32_t port = 3;
        std::memcpy(reinterpret_cast<uint8_t*>(&s) + 24, &port, sizeof port);
        return s;
    };
    std::vector<std::unique_ptr<Rux::Worker::sDriverEntry>> drivers;
    drivers.push_back(std::make_unique<Rux::Worker::sDriverEntry>());
    drivers.back()->systems = {system(1, "DGPS primary", 1), system(2, "DGPS secondary", 0)};
    drivers.back()->outputSystems = {1, 2};
    COutputDefList outputs;
    COutputDef output;
    // Ties system 1 to node 20001. Both ids must match the records built around it, the first
    // system of the driver and the antenna node below.
    output.m_nSystemId = 1;
    output.m_nNodeId = 20001;
    outputs.Add(output);
    CNodeDefList nodes;
    sNodeDef antenna{};
    antenna.id = 20001;
    std::strcpy(antenna.name, "Antenna");
    nodes.AddTail(new sNodeDef(antenna));
    // The taskbar map holds the addresses of these two entries, so they must outlive the dialogs
    // that receive the map.
    static Rux::Worker::sDriverEntry gnss, crane;
    gnss.systems = {system(1, "DGPS primary", 1)};
    gnss.commandLine = "SerialInputDriver.exe";
    crane.systems = {system(3, "Crane", 1)};
    crane.commandLine = "CRANE_POS.exe";
    crane.showInTaskbar = false;
    // Each key is the entry's command line, a space and the name of its system.
    const CDiaOutputDriverSettings::TaskbarMap taskbar = {{"SerialInputDriver.exe DGPS primary", &gnss},
                                                          {"CRANE_POS.exe Crane", &crane}};
    for (int page : {0, 1})
    {
        // The entries are held by unique_ptr and the dialog takes the vector over, so each pass
        // needs its own copy. The original stays whole for the second page.
        std::vector<std::unique_ptr<Rux::Worker::sDriverEntry>> copy = Rux::Worker::CopyOutputDrivers(drivers);
        CDiaOutputDriverSettings settings(std::move(copy), outputs, nodes, true, true, taskbar, nullptr);
        settings.m_bOutputPageAvailable = true;
        settings.m_bTaskbarPageAvailable = true;
        // Answers every lookup with success and the same values, so the picture needs no real
        // peer.
        settings.m_peerLookup = [](int, int& type, int& socketSwitch) {
            type = 1;
            socketSwitch = 0;
            return true;
        };
        // The page is a static member shared by all instances, so it is set anew in each pass
        // before the dialog is initialised.
        CDiaOutputDriverSettings::s_page = page;
        settings.OnInitDialog();
        Save(settings, dir, page == 0 ? "online-driver-output-settings.png" : "online-driver-taskbar-settings.png");
    }

    CEsDtmDefList echosounders;
    CSysDefList systems;
    // Id 5 links three records: this system, the echosounder definition below and the second
    // socket output. Changing one means changing all three.
    sSysDef multibeam = system(5, "Multibeam", 1);
    multibeam.type = 20;
    systems.AddTail(new sSysDef(multibeam));
    sEsDtmDef def{};
    def.systemId = 5;
    echosounders.AddTail(new sEsDtmDef(def));
    Rux::App::sDtmSocketOutputSetup setup{};
    setup.enabled = 1;
    // Both outputs start from the defaults; only the second is then altered, so the picture shows
    // a default output beside a configured one.
    setup.outputs[0] = Rux::App::DefaultDtmSocketOutput();
    setup.outputs[1] = Rux::App::DefaultDtmSocketOutput();
    setup.outputs[1].ipAddress = 0xC0A8010Au;
    setup.outputs[1].port = 4001;
    setup.outputs[1].format = 3;
    setup.outputs[1].mode = 3;
    setup.outputs[1].systemId = 5;
    CDiaDtmSocketSetup sockets(setup, echosounders, systems);
    sockets.OnInitDialog();
    Save(sockets, dir, "online-dtm-socket-output.png");
}
} // namespace

// Each dialog follows the same steps: build its data, set its public fields, call OnInitDialog and
// save the picture. None is run with exec, so nothing waits for input. The fields must be set
// first because OnInitDialog fills the controls from them.
int main(int argc, char** argv)
{
    // Answered before the application object exists, so the help text needs no Qt start-up. It is
    // recognised only as the sole argument.
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::printf("usage: online_dialogs_gallery [FOLDER]\n\nWrites pictures of the online and setup dialogs into "
                    "FOLDER (the current folder without one).\n");
        return 0;
    }
    // Qt needs an application object before the first widget is created.
    Rux::Testing::OffscreenApplication app(argc, argv);
    // The folder is not created here; if it is missing, each save fails with a message.
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QTemporaryDir scratch;
    // Sends the user's registry branch to a file in the scratch folder before any dialog is built,
    // so stored settings of the machine neither show in the pictures nor get changed. The scratch
    // folder is declared before the dialogs and so is removed after they are destroyed.
    Rux::Registry::SetRootFile(HKEY_CURRENT_USER, scratch.filePath("registry.db").toStdString());
    Setup setup;
    const Folders folders(scratch.path().toStdString());

    CDiaProgress progress;
    // This dialog is filled by a progress report instead of OnInitDialog.
    progress.show();
    progress.OnProgress({0.42, "Exporting Points File...", "Exporting Points File..."});
    Save(progress, dir, "online-progress.png");

    CDiaNewEventDb eventDb(setup);
    eventDb.m_strPatternPath = "/data/Harbour/Events/%Y%m%d_#P_#V_#U_#M.evtdb";
    eventDb.m_strCurrentFileName = "20240701_Harbour_Seahorse_Surveyor_Sand.evtdb";
    // A fixed clock keeps text that depends on the time the same in every run. It is set a day
    // after the date in the current file name.
    eventDb.Source().SetFixedTime(CRUXTime(2024, 7, 2, 6, 0, 0.0));
    eventDb.OnInitDialog();
    Save(eventDb, dir, "online-new-event-database.png");

    CDiaEditCreateDynamicSurface surface(setup, folders);
    surface.OnInitDialog();
    Save(surface, dir, "online-new-dynamic-surface.png");

    CDiaJobnumberHistory jobs;
    jobs.m_jobNumbers = {"24-117", "24-090", "23-511"};
    jobs.OnInitDialog();
    Save(jobs, dir, "online-job-numbers.png");

    Rux::Dredging::CMaterial clay("Clay");
    clay.SolidDensity = 2.6;
    // The dialog is given the address of clay, which is therefore declared before it and destroyed
    // after it.
    CDiaNewMaterial material(nullptr, &clay);
    material.OnInitDialog();
    Save(material, dir, "online-dredging-material.png");

    DiaTideSourceClipping clipping("m");
    // Turned on so that the check box reads "Enabled" and both edits are open, with the limits
    // shown as -2.50 and 3.00.
    clipping.m_bEnabled = 1;
    clipping.m_dMinimum = -2.5;
    clipping.m_dMaximum = 3.0;
    clipping.OnInitDialog();
    Save(clipping, dir, "online-tide-clipping.png");

    DiaTideSourceFiltering filtering;
    // The gate type has to be chosen for the width edit to be enabled; the width appears as 0.25.
    filtering.m_nFilterType = DiaTideSourceFiltering::kGateFilter;
    filtering.m_dGateWidth = 0.25;
    filtering.OnInitDialog();
    Save(filtering, dir, "online-tide-filtering.png");

    CDiaAutoSurveyArea areas;
    areas.m_ruleSet.flags = Rux::Dialogs::sAreaRuleSet::kAdvanced;
    areas.m_ruleSet.areas = {Area("Basin", 2), Area("Harbour entrance", 3)};
    sAreaRule start, stop;
    start.Where = Area("Basin", 2);
    stop.What = 3;
    stop.When = 1;
    stop.Else = 0;
    // Id 9 is not among the areas 2 and 3 given above, so this rule shows how the dialog presents
    // a reference to an area that is not there.
    stop.Where = Area("Gone", 9);
    areas.m_ruleSet.rules = {start, stop};
    areas.m_bActivate = 1;
    areas.OnInitDialog();
    Save(areas, dir, "online-area-rules.png");

    Rux::Dredging::CDredgeHeadPairCollection pairs;
    for (const char* name : {"Standard cutter", "Trailing suction head"})
    {
        Rux::Dredging::CDredgeHeadPair pair;
        pair.Model().Description = name;
        // Marks both pairs as coming from the template source instead of a file.
        pair.Location = CDiaImportDredgeHead::kTemplateSource;
        pairs.Pairs.push_back(pair);
    }
    CDiaImportDredgeHead heads(pairs, nullptr, &folders);
    heads.OnInitDialog();
    Save(heads, dir, "online-dredge-head-import.png");

    // The Reset menu's dialogs on a small survey.
    CAdjDefList computations;
    // One computation for each state from 0 to 2: the first two appear checked, and "ROV USBL"
    // with state 2 appears unchecked.
    for (auto [id, name, state] :
         {std::tuple{1, "Seahorse DGPS", 0}, std::tuple{2, "Seahorse RTK", 1}, std::tuple{3, "ROV USBL", 2}})
    {
        auto* c = new CAdjustDef(id, CString(name));
        c->Record().status = state;
        computations.AddTail(c);
    }
    // Stays empty, because the map is written only by Collect, which runs from OnOK.
    std::map<int, int> resetMap;
    Rux::Dialogs::CDiaResetAdjustments resetComputations;
    resetComputations.m_pAdjustments = &computations;
    resetComputations.m_pResetMap = &resetMap;
    resetComputations.OnInitDialog();
    Save(resetComputations, dir, "online-reset-computations.png");

    // A list of its own, separate from the single vessel in setup; all three objects appear
    // checked.
    CObjDefList objects;
    for (auto [id, name] : {std::pair{1, "Seahorse"}, std::pair{2, "ROV"}, std::pair{3, "Tow fish"}})
    {
        sObjDef o{};
        o.id = id;
        std::strcpy(o.name, name);
        objects.AddTail(new sObjDef(o));
    }
    std::vector<int> resetObjects;
    Rux::Dialogs::CDiaResetKalmanFilters resetFilters;
    resetFilters.m_pObjects = &objects;
    resetFilters.m_pResetIds = &resetObjects;
    resetFilters.OnInitDialog();
    Save(resetFilters, dir, "online-reset-position-filters.png");

    CSysDefList systems;
    // Type 16 is one of the excluded types, so "Offset system" gets no row and the picture shows
    // four of the five systems.
    for (auto [id, type, name] :
         {std::tuple{1, 11, "DGPS receiver"}, std::tuple{2, 3, "Gyro compass"}, std::tuple{3, 16, "Offset system"},
          std::tuple{4, 8, "Motion sensor"}, std::tuple{5, 4, "Echosounder"}})
    {
        auto sys = CSysDefList::NewRecord();
        sys->id = id;
        sys->type = type;
        std::strcpy(sys->name, name);
        // Ownership of the record passes to the list, and sys is empty afterwards.
        systems.Adopt(std::move(sys));
    }
    // Also serves as the preselection: "DGPS receiver" and "Echosounder" start checked, the gyro
    // compass and the motion sensor do not.
    std::vector<int> resetSystems{1, 5};
    Rux::Dialogs::CDiaResetSystemIO resetIo;
    resetIo.m_pSystems = &systems;
    resetIo.m_pResetIds = &resetSystems;
    resetIo.OnInitDialog();
    Save(resetIo, dir, "online-reset-system-io.png");

    const std::vector<std::string> reports{"Summary", "Echosounder Settings"};
    // Matched to the reports by position, so "Summary" starts checked and "Echosounder Settings"
    // unchecked.
    std::vector<int> printStates{1, 0};
    Rux::Dialogs::CDiaPrintSettings print;
    print.m_pNames = &reports;
    print.m_pStates = &printStates;
    print.OnInitDialog();
    Save(print, dir, "online-print-settings.png");

    CDiaResetLineOffset lineOffset;
    lineOffset.m_bSearchAllSections = false;
    lineOffset.m_nPosition = 1;
    lineOffset.OnInitDialog();
    Save(lineOffset, dir, "online-reset-line-offset.png");

    SaveDriverDialogs(dir);
    // The exit code is 0 even when a picture could not be written; only stderr tells.
    return 0;
}
