#include "Core/app/DocumentMessages.h"
#include "Core/app/tests/doc_access.h"
#include "Core/app/tests/doc_template.h"
#include "Core/session/ProjectSettings.h"
#include "Core/shell/ControllerApp.h"
#include "Core/shell/StandInModules.h"
#include "Core/shell/tests/shell_test_environment.h"
#include "libraries/cad/sd_file.h"
#include "libraries/cad/ylm_file.h"
#include "libraries/core/QLog.h"
#include "libraries/geo2/crsdb/coordinate_system_database.h"
#include "libraries/geo2/epsg/catalogues.h"
#include "libraries/geo2/init/geo2_init.h"
#include "libraries/geo2/operations/geoid_registry.h"
#include "libraries/geo2/shift/loader.h"
#include "libraries/ylm/pro_loader.h"
#include "libraries/ylm/ylm_loader.h"
#include "libraries/geodesy/datum/DatumTrafo.h"
#include "libraries/geodesy/datum/GeodeticLibrary.h"
#include "libraries/geodesy/datum/tests/datum_test_lists.h"
#include "libraries/geodesy/datum/tests/ntv2_reference_rows.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/database/BatchList.h"
#include "libraries/database/HdrRecordLayouts.h"
#include "libraries/database/tests/db_builder.h"
#include "libraries/util/ProgramEnvironment.h"
#include "libraries/ipc/IpcEvent.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/NamedObjects.h"
#include "platform/win32/Process.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace
{
namespace fs = std::filesystem;

// The windows as the start-up sees them, recording what it was asked.
class RecordingAppWindow : public Rux::Shell::IAppWindow
{
public:
    bool Create(Rux::App::CControllerDoc&) override
    {
        steps.push_back("create");
        return createResult;
    }
    void ShowMinimized() override { steps.push_back("minimised"); }
    void ActivateFrame() override { steps.push_back("activated"); }
    void FillChoosers(const std::string&, const std::string&) override { steps.push_back("choosers"); }
    Rux::Worker::IMainFrame* WorkerFrame() override { return nullptr; }
    void WorkerEnding() override { steps.push_back("worker ending"); }
    bool createResult = true;
    std::vector<std::string> steps;
};

// Collects the texts of the message boxes.
class AppBoxCapture
{
public:
    AppBoxCapture()
    {
        Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>(
            [this](const Rux::MessageBoxRequest& r) { texts.push_back(r.text); }));
    }
    ~AppBoxCapture() { Rux::SetMessageBoxService(nullptr); }
    std::vector<std::string> texts;
};

// An installation whose driver catalogue knows the template's GNSS driver and
// the generic logger the document adds.
class AppDriverInstall
{
public:
    AppDriverInstall()
    {
        root = shell_test::PrivateHome::Dir() + "/install";
        fs::create_directories(root + "/Drivers");
        fs::copy(fs::path(RUX_SHELL_SOURCE_ROOT) / "libraries/drivers/tests/testdata/install/Drivers/Schema",
                 root + "/Drivers/Schema", fs::copy_options::recursive | fs::copy_options::skip_existing);
        std::ofstream(root + "/Gnss.exe") << "";
        std::ofstream(root + "/Logger.exe") << "";
        std::ofstream(root + "/Drivers/drivers.io.json") << R"({"version": 2, "drivers": [
  {"id": 100001, "description": "GNSS receiver", "executable": "Gnss.exe", "driver_type": "serial",
   "driver_specific_settings": "<settings/>"},
  {"id": 150133, "description": "Logger", "executable": "Logger.exe"}
]})";
        fs::create_directories(shell_test::PrivateHome::Dir() + "/machine");
        ::setenv("RUX_INSTALL_DIR", root.c_str(), 1);
        ::setenv("RUX_MACHINE_DATA", (shell_test::PrivateHome::Dir() + "/machine").c_str(), 1);
    }
    std::string root;
};

std::string AppTemplate(const std::string& name)
{
    const std::string path = shell_test::PrivateHome::Dir() + "/" + name;
    if (!fs::exists(path))
    {
        EXPECT_TRUE(doctest_template::WriteTemplate(path));
    }
    return path;
}

// A project settings file the program can start on.
std::string AppProjectSettings()
{
    const std::string path = shell_test::PrivateHome::Dir() + "/project/Project.rps";
    if (!fs::exists(path))
    {
        fs::create_directories(fs::path(path).parent_path());
        CProjectSettings project;
        EXPECT_EQ(project.SaveProjectFile(CString(path.c_str()), false), 1);
    }
    return path;
}

std::string AppProjectArgument()
{
    return "--project-settings=" + AppProjectSettings();
}

void ClearStartEnvironment()
{
    ::unsetenv("Mode");
    ::unsetenv("Database");
    ::unsetenv("Project Settings");
}

// A worker body that only waits for the exit event.
Rux::Shell::WorkerProc WaitingWorker(std::atomic<int>& started, std::atomic<int>& ended)
{
    return [&started, &ended](Rux::App::CControllerDoc&, const Rux::Shell::sWorkerLaunch&) {
        ++started;
        CIpcEvent exitEvent(CString(Rux::Shell::ExitEventName().c_str()));
        while (Rux::Win32::WaitForSingleObject(exitEvent.GetHandle(), 50) != WAIT_OBJECT_0)
        {}
        ++ended;
    };
}
} // namespace

// The start-up's refusals end the program before any worker exists, each
// with its message (or none where the run simply does not happen).
TEST(ControllerApp, StartRefusalsEndBeforeTheWorker)
{
    AppDriverInstall install;
    const std::string database = AppTemplate("refusals.db");
    // A recording of a newer format than this program replays.
    const std::string newer = shell_test::PrivateHome::Dir() + "/newer.db";
    {
        dbtest::Bytes hdr;
        dbtest::PutRecord33(hdr, 151, dbtest::VersionPayload(700, 19));
        const dbtest::Bytes image = dbtest::DbBuilder().Add(33, hdr).Image();
        std::ofstream(newer, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    }
    // Project settings that are not a project's: random bytes, and no file.
    const std::string noise = shell_test::PrivateHome::Dir() + "/noise.rps";
    {
        std::ofstream out(noise, std::ios::binary);
        for (int i = 0; i < 300; ++i)
            out.put(char((i * 73 + 11) & 0xff));
    }
    // ... a project file damaged where its first string's length claims 2^63
    // wide characters (19 bytes) ...
    const std::string damaged = shell_test::PrivateHome::Dir() + "/damaged.rps";
    std::ofstream(damaged, std::ios::binary)
        << std::string("\x0B\xFF\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 11) + std::string(7, '\0') + "\x80";
    const std::string missing = shell_test::PrivateHome::Dir() + "/no such project/Project.rps";
    auto unreadable = [](const std::string& path) {
        char text[512];
        std::snprintf(text, sizeof text, Rux::Shell::AppText::kProjectSettingsUnreadable, path.c_str());
        return std::string(text);
    };
    const std::string noiseMessage = unreadable(noise), missingMessage = unreadable(missing),
                      damagedMessage = unreadable(damaged);
    const std::string lowerCaseMode = Rux::Shell::UnsupportedModeText("online"),
                      upperCaseMode = Rux::Shell::UnsupportedModeText("ONLINE"),
                      replayMode = Rux::Shell::UnsupportedModeText("Replay");
    // A partial set of start arguments is not used; the refusal says what it lacks.
    const std::string partialMessage =
        std::string(Rux::Shell::AppText::kNoDatabase) +
        "\n\nThe command line lacks --project-settings=: without all three of --mode=, --database= and "
        "--project-settings= it is not used, and the environment's \"Mode\", \"Database\" and \"Project Settings\" "
        "name no database.";
    const std::string onlyDatabaseMessage =
        std::string(Rux::Shell::AppText::kNoDatabase) +
        "\n\nThe command line lacks --mode= and --project-settings=: without all three of --mode=, --database= and "
        "--project-settings= it is not used, and the environment's \"Mode\", \"Database\" and \"Project Settings\" "
        "name no database.";
    char newerMessage[256];
    std::snprintf(newerMessage, sizeof newerMessage, Rux::Shell::AppText::kBatchNewerFormat, "newer.db");
    struct Case
    {
        const char* name;
        std::vector<std::string> argv;
        const char* environmentMode; // null: no start environment at all
        const char* message;         // null: ends without a message
        // Batch runs: the databases of the batch list; none: no list at all.
        std::vector<std::string> batch = {};
    };
    const std::vector<Case> cases = {
        {"no database anywhere", {"Controller"}, nullptr, Rux::Shell::AppText::kNoDatabase},
        {"two of three named arguments",
         {"Controller", "--mode=Online", "--database=" + database},
         nullptr,
         partialMessage.c_str()},
        {"one of three named arguments",
         {"Controller", "--database=" + database},
         nullptr,
         onlyDatabaseMessage.c_str()},
        {"lower-case mode",
         {"Controller", "--mode=online", "--database=" + database, "--project-settings=/p/x.rps"},
         nullptr,
         lowerCaseMode.c_str()},
        {"mode from the environment, case-sensitive", {"Controller"}, "ONLINE", upperCaseMode.c_str()},
        {"project settings of random bytes",
         {"Controller", "--mode=Online", "--database=" + database, "--project-settings=" + noise},
         nullptr,
         noiseMessage.c_str()},
        {"project settings with a string longer than the file",
         {"Controller", "--mode=Process", "--database=" + database, "--project-settings=" + damaged},
         nullptr,
         damagedMessage.c_str()},
        {"project settings file missing",
         {"Controller", "--mode=Online", "--database=" + database, "--project-settings=" + missing},
         nullptr,
         missingMessage.c_str()},
        {"mode checked before the project",
         {"Controller", "--mode=Replay", "--database=" + database, "--project-settings=" + missing},
         nullptr,
         replayMode.c_str()},
        {"batch list of one database", {"Controller"}, "Batch", nullptr, {database}},
        {"batch list with a newer format", {"Controller"}, "Batch", newerMessage, {database, newer, database}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearStartEnvironment();
        if (c.environmentMode)
        {
            ::setenv("Mode", c.environmentMode, 1);
            ::setenv("Database", database.c_str(), 1);
        }
        const std::string batchPath = Rux::db::GetDefaultBatchPath().GetString();
        fs::remove(batchPath);
        if (!c.batch.empty())
        {
            std::ofstream list(batchPath);
            list << "Batch\n";
            for (const std::string& db : c.batch)
                list << db << "\n";
        }
        AppBoxCapture boxes;
        std::atomic<int> started{0}, ended{0};
        RecordingAppWindow window;
        Rux::Shell::CControllerApp app;
        app.m_workerProc = WaitingWorker(started, ended);
        EXPECT_FALSE(app.InitInstance(c.argv, &window));
        EXPECT_FALSE(app.WorkerStarted());
        app.ExitInstance();
        EXPECT_EQ(started, 0);
        if (c.message)
        {
            ASSERT_EQ(boxes.texts.size(), 1u);
            EXPECT_EQ(boxes.texts[0], c.message);
        }
        else
            EXPECT_TRUE(boxes.texts.empty());
    }
    ClearStartEnvironment();
}

// A database the program cannot open ends the start with a message that
// says which file and why, never silently.
TEST(ControllerApp, ABadDatabaseSaysWhy)
{
    AppDriverInstall install;
    const std::string good = AppTemplate("good.db");
    std::ifstream in(good, std::ios::binary);
    const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(image.size(), 4096u);
    const std::string dir = shell_test::PrivateHome::Dir() + "/bad databases";
    fs::create_directories(dir);
    auto write = [&dir](const std::string& name, const std::string& bytes) {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return path;
    };
    std::string flipped = image;
    for (size_t i = 0; i < 8; ++i)
        flipped[i] = char(~flipped[i]);
    const std::string folder = dir + "/Folder.db";
    fs::create_directories(folder);
    // A shore station whose number leaves no node id of its type.
    doctest_template::sTemplateOptions stationOptions;
    stationOptions.extra = [](CHdrList& header, CSysDefList&, CDbSettingsBlocks&) {
        sHdrDgpsSourceRecord station{};
        station.number = INT32_MAX;
        std::vector<BYTE> bytes(sizeof station);
        std::memcpy(bytes.data(), &station, sizeof station);
        doctest_template::PutTemplateRecord(header, HdrId::DgpsSource_iH65nn, bytes);
    };
    const std::string station = dir + "/Station.db";
    ASSERT_TRUE(doctest_template::WriteTemplate(station, stationOptions));
    // An object whose number leaves no number for its computed observations.
    doctest_template::sTemplateOptions objectOptions;
    objectOptions.extra = [](CHdrList& header, CSysDefList&, CDbSettingsBlocks&) {
        sHdrObjectHead object{};
        object.objectNumber = INT32_MAX;
        std::strncpy(object.name, "Far", sizeof object.name - 1);
        std::vector<BYTE> bytes(80, 0);
        std::memcpy(bytes.data(), &object, sizeof object);
        doctest_template::PutTemplateRecord(header, HdrId::Object_iH021n, bytes);
        // Its node at the origin, from which the computed observations start.
        sHdrVariableNodeRecord origin{};
        origin.number = 9000;
        origin.objectNumber = INT32_MAX;
        std::strncpy(origin.name, "Far origin", sizeof origin.name - 1);
        std::vector<BYTE> node(sizeof origin);
        std::memcpy(node.data(), &origin, sizeof origin);
        doctest_template::PutTemplateRecord(header, HdrId::VariableNode_iH51n0, node);
    };
    const std::string object = dir + "/Object.db";
    ASSERT_TRUE(doctest_template::WriteTemplate(object, objectOptions));
    const struct
    {
        std::string path;
        const char* reason;
    } cases[] = {
        {dir + "/Missing.db", Rux::App::DocText::kOpenMissing},
        {write("Empty.db", ""), Rux::App::DocText::kOpenEmpty},
        {write("Cut100.db", image.substr(0, 100)), Rux::App::DocText::kOpenDamaged},
        {write("Cut4096.db", image.substr(0, 4096)), Rux::App::DocText::kOpenDamaged},
        {write("Flipped.db", flipped), Rux::App::DocText::kOpenDamaged},
        {write("Notes.db", "These are the notes of the survey, not a database.\n"), Rux::App::DocText::kOpenDamaged},
        {folder, Rux::App::DocText::kOpenFolder},
        {station, Rux::App::DocText::kOpenDamaged},
        {object, Rux::App::DocText::kOpenDamaged},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        ClearStartEnvironment();
        AppBoxCapture boxes;
        RecordingAppWindow window;
        Rux::Shell::CControllerApp app;
        std::atomic<int> started{0}, ended{0};
        app.m_workerProc = WaitingWorker(started, ended);
        EXPECT_FALSE(
            app.InitInstance({"Controller", "--mode=Online", "--database=" + c.path, AppProjectArgument()}, &window));
        app.ExitInstance();
        EXPECT_EQ(started, 0);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], Rux::App::DocText::FormatText(Rux::App::DocText::kOpenFailed, {c.path, c.reason}));
    }
    ClearStartEnvironment();
}

// An installation without its driver catalogue is told as such, with the
// installation folder, and not as a mistake in a file that is not there; it
// is the start's one message.
TEST(ControllerApp, AMissingDriverCatalogueIsNamedAsMissing)
{
    AppDriverInstall install;
    const std::string database = AppTemplate("catalogue.db");
    const std::string empty = shell_test::PrivateHome::Dir() + "/empty install";
    // An installation all the same (one without anything of its own is told
    // as missing: ControllerProgram.AMissingInstallationIsToldOnce).
    // Its EPSG dataset a whole database file without tables: an empty or
    // cut one is told at the start on its own (ControllerKeptFiles).
    fs::create_directories(empty + "/Setup");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((empty + "/Setup/EPSGGeodeticDataset.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t(a);", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    ::setenv("RUX_INSTALL_DIR", empty.c_str(), 1);
    ClearStartEnvironment();
    AppBoxCapture boxes;
    RecordingAppWindow window;
    Rux::Shell::CControllerApp app;
    std::atomic<int> started{0}, ended{0};
    app.m_workerProc = WaitingWorker(started, ended);
    app.InitInstance({"Controller", "--mode=Online", "--database=" + database, AppProjectArgument()}, &window);
    app.EndWorkerThread();
    app.ExitInstance();
    ::setenv("RUX_INSTALL_DIR", install.root.c_str(), 1);
    ASSERT_FALSE(boxes.texts.empty());
    const std::string& text = boxes.texts[0];
    EXPECT_EQ(text.rfind("The driver catalogue DRIVERS.IO.json is missing from the installation " + empty, 0), 0u)
        << text;
    EXPECT_EQ(text.find("syntax mistake"), std::string::npos) << text;
    // ... and with the settings that name an installation.
    EXPECT_NE(text.find("Set RUX_INSTALL_DIR to the installation folder"), std::string::npos) << text;
    EXPECT_NE(text.find("RUX_MACHINE_DATA"), std::string::npos) << text;
    // One message: the systems' driver checks that follow add none of their own.
    std::string all;
    for (const std::string& t : boxes.texts)
        all += t + "\n----\n";
    EXPECT_EQ(boxes.texts.size(), 1u) << all;
    EXPECT_EQ(all.find("Drivers.io"), std::string::npos) << all;
    ClearStartEnvironment();
}

// Clock synchronisation may set the system clock only when the program's
// settings give it a largest step; the worker is told that step in seconds.
TEST(ControllerApp, TheWorkerTakesTheLargestClockStepFromTheSettings)
{
    AppDriverInstall install;
    const std::string database = AppTemplate("clock.db");
    const struct
    {
        int storedMs; // < 0: not stored
        double seconds;
    } cases[] = {{-1, 0.0}, {0, 0.0}, {-250, 0.0}, {250, 0.25}};
    for (const auto& c : cases)
    {
        CRUXRegistry program(GetProgramName().GetString(), 2, 1);
        program.DeleteValue(Rux::Shell::CControllerApp::kMaxClockStepSetting);
        if (c.storedMs != -1)
            program.WriteInt(Rux::Shell::CControllerApp::kMaxClockStepSetting, c.storedMs);
        ClearStartEnvironment();
        std::promise<double> step;
        RecordingAppWindow window;
        Rux::Shell::CControllerApp app;
        app.m_workerProc = [&step](Rux::App::CControllerDoc&, const Rux::Shell::sWorkerLaunch& launch) {
            step.set_value(launch.timings.timeSyncMaxClockStep);
        };
        ASSERT_TRUE(
            app.InitInstance({"Controller", "--mode=Online", "--database=" + database, AppProjectArgument()}, &window));
        EXPECT_EQ(step.get_future().get(), c.seconds) << c.storedMs;
        app.EndWorkerThread();
        app.ExitInstance();
    }
    ClearStartEnvironment();
}

// Online start: the windows first, the database, the frame's activation (its
// settings and the session), the choosers, then the worker; the end sets the exit event and joins the worker before the
// application lets go of the rest.
TEST(ControllerApp, OnlineStartAndShutdownOrder)
{
    // A settings store of the test's own: a storage database another start
    // of the process left there would be this start's.
    const shell_test::ScopedSettingsStore store(shell_test::PrivateHome::Dir() + "/online-start-store");
    AppDriverInstall install;
    ClearStartEnvironment();
    const std::string database = AppTemplate("online.db");
    // The user worked on another project before: the one the program is
    // started on becomes the current one.
    CRUXRegistry(0, 0).WriteString(CProjectSettings::kRegistryFileValue, CString("/elsewhere/Other.rps"));
    std::atomic<int> started{0}, ended{0};
    RecordingAppWindow window;
    Rux::Shell::CControllerApp app;
    app.m_workerProc = WaitingWorker(started, ended);
    ASSERT_TRUE(
        app.InitInstance({"Controller", "--mode=Online", "--database=" + database, AppProjectArgument()}, &window));
    EXPECT_EQ(window.steps, (std::vector<std::string>{"create", "minimised", "activated", "choosers"}));
    CString current;
    EXPECT_TRUE(CRUXRegistry(0, 0).ReadString(CProjectSettings::kRegistryFileValue, current));
    EXPECT_EQ(std::string(current.GetString()), AppProjectSettings());
    EXPECT_EQ(std::string(CProjectSettings::Instance().GetProjectFolder().GetString()),
              fs::path(AppProjectSettings()).parent_path().string());
    EXPECT_EQ(app.Document().RunState().GetRunMode(), Rux::App::RunModeOnline);
    EXPECT_EQ(app.Document().Storage().GetStoragePath(), database);
    EXPECT_EQ(app.Mode(), Rux::Shell::eStartMode::Online);
    EXPECT_TRUE(app.WorkerStarted());
    // The geodetic library is up before the worker: its geoid evaluators are there on first use.
    EXPECT_TRUE(Rux::geo2::geo2_is_initialized());
    // It holds a count of it: a user that takes and gives back its own count leaves it running.
    ASSERT_TRUE(AcquireGeodeticLibrary());
    ReleaseGeodeticLibrary();
    EXPECT_TRUE(Rux::geo2::geo2_is_initialized());
    // The model catalogues were loaded by the start-up.
    EXPECT_TRUE(Rux::geo2::default_geoid_wkt_store()->loaded());
    EXPECT_TRUE(Rux::geo2::default_shift_wkt_store()->loaded());
    EXPECT_TRUE(Rux::geo2::wkt::default_predefined_store()->loaded());
    const auto& geoids = Rux::geo2::geoid_evaluator_registry::instance();
    for (const char* method : {"bilinear", "spline", "tin"})
        EXPECT_NE(geoids.find_prototype(method), nullptr) << method;
    // TIN models in geometry block files and in line-database projects have their loaders.
    EXPECT_NE(
        dynamic_cast<const Rux::geo2::ylm::ylm_loader*>(Rux::geo2::loader_registry::instance().find_tin_loader("ylm")),
        nullptr);
    EXPECT_NE(
        dynamic_cast<const Rux::geo2::pro::pro_loader*>(Rux::geo2::loader_registry::instance().find_tin_loader("pro")),
        nullptr);
    // Geometry files draw through the canvas's render service.
    {
        // Painting needs the GUI application object, as the program's windows do.
        int argc = 1;
        char name[] = "controller";
        char* argv[] = {name, nullptr};
        std::unique_ptr<QGuiApplication> gui;
        if (!QCoreApplication::instance())
            gui = std::make_unique<QGuiApplication>(argc, argv);
        CYlmFile drawing;
        const int32_t layer = drawing.AddLayer("lines", Rux::color{1, 0, 0, 1});
        const double x[] = {0, 100, 100}, y[] = {0, 0, 50}, z[] = {0, 0, 0};
        drawing.AddPolyline(layer, x, y, z, 3, "edge", Rux::color{1, 0, 0, 1});
        QImage image(60, 40, QImage::Format_ARGB32);
        image.fill(0);
        QPainter painter(&image);
        const Rux::color white{1, 1, 1, 1};
        EXPECT_TRUE(drawing.Render({&painter, 10, 0, 50, 40, &white, 0}));
        painter.end();
        EXPECT_EQ(image.pixel(12, 2), qRgba(255, 255, 255, 255));
        EXPECT_EQ(qAlpha(image.pixel(5, 20)), 0); // outside the rectangle
    }
    // A georeference read from a geometry block file is filed in the coordinate-system catalogue,
    // whose user list goes to the user's data folder.
    {
        const std::string site = R"(PROJCS["Site grid",GEOGCS["Site",DATUM["Site_datum",)"
                                 R"(SPHEROID["Bessel 1841",6377397.155,299.1528128]],PRIMEM["Greenwich",0],)"
                                 R"(UNIT["degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],)"
                                 R"(PARAMETER["central_meridian",9],UNIT["metre",1]])";
        const std::string path = (fs::path(AppProjectSettings()).parent_path() / "georef.sd").string();
        {
            Rux::sd_file out(true);
            ASSERT_EQ(out.open(path, "wb+"), 0);
            out.write_header();
            out.begin_record(Rux::sd_id::georef, 2);
            Rux::sd_georef georef;
            georef.wkt = site;
            ASSERT_EQ(georef.write(&out), 0);
            out.finish_record();
            out.begin_record(Rux::sd_id::end_of_file, 1);
            out.finish_record();
        }
        Rux::sd_file in(true);
        ASSERT_EQ(in.open(path, "rb"), 0);
        ASSERT_EQ(in.read_header(false, false), 0);
        ASSERT_EQ(in.next_record(), Rux::sd_id::georef);
        Rux::sd_georef read;
        ASSERT_EQ(Rux::sd_georef::read(read, &in, true), 0);
        // The file's reader keeps the catalogue's text (under its canonical name), which the
        // saved user list holds as a user-defined system.
        EXPECT_NE(read.wkt, site);
        EXPECT_NE(read.wkt.find("Site datum"), std::string::npos) << read.wkt;
        auto& catalogue = Rux::geo2::coordinate_system_database::instance();
        std::ifstream user_list(catalogue.user_path(), std::ios::binary);
        const std::string saved{std::istreambuf_iterator<char>(user_list), {}};
        EXPECT_NE(saved.find("<dir=\"User-Defined Coordinate Systems\">\n  " + read.wkt + "\n"), std::string::npos)
            << saved;
        EXPECT_EQ(catalogue.user_path().rfind(std::getenv("XDG_DATA_HOME"), 0), 0u) << catalogue.user_path();
    }
    for (int i = 0; i < 200 && started == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ended, 0);
    app.EndWorkerThread();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(window.steps.back(), "worker ending");
    app.EndWorkerThread(); // a second end does nothing
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_FALSE(Rux::geo2::geo2_is_initialized());
    // ... and emptied by the shut-down; the objects stay.
    EXPECT_FALSE(Rux::geo2::default_geoid_wkt_store()->loaded());
    EXPECT_FALSE(Rux::geo2::default_shift_wkt_store()->loaded());
    EXPECT_FALSE(Rux::geo2::wkt::default_predefined_store()->loaded());
    EXPECT_EQ(Rux::geo2::loader_registry::instance().find_tin_loader("ylm"), nullptr);
    EXPECT_EQ(Rux::geo2::loader_registry::instance().find_tin_loader("pro"), nullptr);
    EXPECT_EQ(app.m_shutdownSteps, (std::vector<std::string>{"exit event", "worker joined", "exit instance"}));
    ClearStartEnvironment();
}

// The geodetic services are there before the start-up database opens: a
// datum shift that names a grid of the installation's shift catalogue by its
// id gets its grid, and the document's positions are shifted through it
// (compared with PROJ's cct through the same grid).
TEST(ControllerApp, TheStartDatabaseShiftsThroughACatalogueGrid)
{
    const fs::path grid = "/usr/share/proj/ntf_r93.gsb";
    if (!fs::exists(grid))
        GTEST_SKIP() << "proj-data is not installed";
    AppDriverInstall install;
    ClearStartEnvironment();
    // The installation's shift catalogue: model 700, NTF to RGF93 by NTv2.
    fs::create_directories(install.root + "/Shift");
    fs::copy_file(grid, install.root + "/Shift/ntf_r93.gsb", fs::copy_options::overwrite_existing);
    std::ofstream(install.root + "/Shift/ntv2.wkt")
        << R"(TRANSFORM["NTF to RGF93",)"
           R"w(GEOGCS["NTF",DATUM["Nouvelle_Triangulation_Francaise",SPHEROID["Clarke 1880 (IGN)",6378249.2,293.466021293627]]],)w"
           R"(GEOGCS["RGF93",DATUM["Reseau_Geodesique_Francais_1993",SPHEROID["GRS 1980",6378137,298.257222101]]],)"
           R"(PARAM_MT["m",PARAMETER["latitude_longitude_difference_file","ntf_r93.gsb"],AUTHORITY["EPSG","9615"]],)"
           R"(AUTHORITY["RUX","700"]])";
    // A survey without a GNSS receiver: the survey has no WGS 84 datum to need.
    doctest_template::sTemplateOptions options;
    options.withGnssObservations = false;
    options.extra = [](CHdrList& header, CSysDefList& systems, CDbSettingsBlocks&) {
        systems.RemoveAll();
        DatumTestLists::Add(header, 13,
                            DatumTestLists::Datum(1, "NTF", "Clarke 1880 (IGN)", 6378249.2, 293.466021293627));
        DatumTestLists::Add(header, 13, DatumTestLists::Datum(2, "RGF93", "GRS 1980", 6378137.0, 298.257222101));
        sHdrDatumShiftRecord shift{};
        shift.sourceDatum = 1;
        shift.targetDatum = 2;
        shift.shiftCode = 700; // the catalogue's id
        shift.shiftMethod = 12;
        shift.scale = 0.0;
        DatumTestLists::Add(header, 206, shift);
        DatumTestLists::AddUtm31(header);
    };
    const std::string database = shell_test::PrivateHome::Dir() + "/ntf.db";
    ASSERT_TRUE(doctest_template::WriteTemplate(database, options));
    RecordingAppWindow window;
    std::atomic<int> started{0}, ended{0};
    Rux::Shell::CControllerApp app;
    app.m_workerProc = WaitingWorker(started, ended);
    ASSERT_TRUE(
        app.InitInstance({"Controller", "--mode=Online", "--database=" + database, AppProjectArgument()}, &window));
    CDatumTrafo& engine = app.LegacyDatum().Engine();
    ASSERT_EQ(engine.GetDefinitionState(), 2);
    for (const Ntv2ReferenceRow& row : kNtv2ReferenceRows)
    {
        SCOPED_TRACE(row.longitude);
        double p[3] = {row.latitude, row.longitude, 0.0};
        engine.Convert(p, 0, 0, 0, engine.SecondarySlot(), 0); // geographic, NTF to RGF93, degrees
        ASSERT_TRUE(engine.LastConverted());
        EXPECT_NEAR(p[0], row.newLatitude, 1e-8);
        EXPECT_NEAR(p[1], row.newLongitude, 1e-8);
    }
    app.EndWorkerThread();
    EXPECT_EQ(app.ExitInstance(), 0);
    ClearStartEnvironment();
}

// Modules that never answer hold the start of the chain; the program may
// still be ended then, through the normal shut-down, and nothing it started
// outlives it.
TEST(ControllerApp, EndingDuringAStartThatHangs)
{
    AppDriverInstall install;
    ClearStartEnvironment();
    const std::string database = AppTemplate("hanging.db");
    RecordingAppWindow window;
    Rux::Shell::CControllerApp app;
    const fs::path standIn(RUX_STAND_IN_MODULE);
    ASSERT_TRUE(Rux::Shell::StandInWorkerLaunch(standIn.parent_path().string(), app.m_launch));
    // The first module of the chain never answers its start; the drivers
    // before it do.
    app.m_launch.config.programs[Rux::Worker::eModuleRole::PreProcessor] += " --mute";
    const int exitTimeoutMs = DocAccess::timeouts(app.Document()).exit;
    ASSERT_TRUE(
        app.InitInstance({"Controller", "--mode=Online", "--database=" + database, AppProjectArgument()}, &window));
    // The end is asked for once the worker has started the mute module, well
    // within the first answer's time-out: after it the worker takes the mute
    // module for a crash, and that end is another test's.
    auto muteModuleRuns = [] {
        for (pid_t pid : Rux::ListProcessIds())
        {
            if (Rux::ParentProcessIdOf(pid) != ::getpid())
                continue;
            std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
            const std::string text((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
            if (text.find("--mute") != std::string::npos)
                return true;
        }
        return false;
    };
    const auto startLimit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!muteModuleRuns() && std::chrono::steady_clock::now() < startLimit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(muteModuleRuns());
    EXPECT_FALSE(DocAccess::started(app.Document()));
    const auto begin = std::chrono::steady_clock::now();
    app.EndWorkerThread();
    const auto took = std::chrono::steady_clock::now() - begin;
    // Within twice the exit-command time-out, the most the program waits
    // for its worker.
    EXPECT_LT(took, std::chrono::milliseconds(2 * exitTimeoutMs))
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    EXPECT_FALSE(app.WorkerRunning());
    for (pid_t pid : Rux::ListProcessIds())
    {
        if (Rux::ParentProcessIdOf(pid) == ::getpid())
        {
            EXPECT_NE(Rux::ProcessExecutableName(pid), standIn.filename().string()) << "stand-in " << pid << " remains";
        }
    }
    app.ExitInstance();
    ClearStartEnvironment();
}

// A second instance waits, without a window, until the first one ends, and
// then starts; it also starts when the first one died holding the guard.
TEST(ControllerApp, SecondInstanceWaitsForTheFirst)
{
    // What the program prints on its terminal.
    std::mutex consoleMutex;
    std::vector<std::string> console;
    const int flags = QLog::SetFlags(QLog::GetFlags() | QLog::FlagConsole);
    const int level = QLog::SetLevel(2); // the program's level: information too
    QLog::Sinks sinks;
    sinks.console = [&](const std::string& line) {
        std::lock_guard<std::mutex> lock(consoleMutex);
        console.push_back(line);
    };
    const QLog::Sinks previousSinks = QLog::SetSinks(sinks);
    auto saysItWaits = [&]() {
        std::lock_guard<std::mutex> lock(consoleMutex);
        return std::count_if(console.begin(), console.end(), [](const std::string& line) {
            return line.find(Rux::Shell::AppText::kWaitingForFirstInstance) != std::string::npos;
        });
    };
    Rux::Shell::CControllerApp first;
    ASSERT_TRUE(first.LockInstance());
    EXPECT_EQ(saysItWaits(), 0) << "the first one has nobody to wait for";
    std::promise<bool> secondLocked;
    auto result = secondLocked.get_future();
    std::thread second([&secondLocked]() {
        Rux::Shell::CControllerApp app;
        const bool locked = app.LockInstance();
        secondLocked.set_value(locked);
        app.ExitInstance();
    });
    EXPECT_EQ(result.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);
    EXPECT_EQ(saysItWaits(), 1) << "the second one says that it waits";
    first.ExitInstance();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(result.get());
    second.join();
    QLog::SetSinks(previousSinks);
    QLog::SetFlags(flags);
    QLog::SetLevel(level);
}

TEST(ControllerApp, SecondInstanceStartsWhenTheFirstDied)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        Rux::Shell::CControllerApp app;
        ::_exit(app.LockInstance() ? 0 : 3); // dies holding the guard
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    Rux::Shell::CControllerApp app;
    std::future<bool> locked = std::async(std::launch::async, [&app]() { return app.LockInstance(); });
    ASSERT_EQ(locked.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(locked.get());
    app.ExitInstance();
}

// An exception nobody catches, on any thread, ends the program with a
// non-zero status and leaves a crash report.
TEST(ControllerAppDeathTest, UncaughtExceptionEndsWithCrashReport)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    // A forking death test, so that the child writes where the parent looks.
    const std::string dataHome = shell_test::PrivateHome::Dir() + "/crash-data";
    EXPECT_EXIT(
        {
            ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
            Rux::Shell::InstallCrashReporting();
            std::thread([]() { throw std::runtime_error("unexpected"); }).join();
        },
        [](int status) { return !(WIFEXITED(status) && WEXITSTATUS(status) == 0); }, "");
    bool report = false;
    if (fs::exists(dataHome))
        for (const auto& entry : fs::recursive_directory_iterator(dataHome))
            report =
                report || (entry.is_regular_file() && entry.path().string().find("CrashDumps") != std::string::npos);
    EXPECT_TRUE(report);
}

// Online, once the driver check found the generic logger, the start-up reads
// the project's log-file templates: the enabled one's output file is kept.
TEST(ControllerApp, OnlineStartCollectsTheLoggersOutputFiles)
{
    AppDriverInstall install;
    ClearStartEnvironment();
    doctest_template::sTemplateOptions options;
    options.withLogger = true;
    const std::string database = shell_test::PrivateHome::Dir() + "/logger.db";
    ASSERT_TRUE(doctest_template::WriteTemplate(database, options));
    CProjectSettings probe;
    ASSERT_EQ(probe.LoadProjectFile(CString(AppProjectSettings().c_str())), 1);
    const fs::path templates = probe.GetFolder(kProjectFolderLogFileLayouts, false).GetString();
    const fs::path output = shell_test::PrivateHome::Dir() + "/logs";
    fs::create_directories(templates);
    fs::create_directories(output);
    for (const auto& [name, enabled] : {std::pair{"on.xml", 1}, std::pair{"off.xml", -1}})
        std::ofstream(templates / name) << "<Template><Layout><Header Mode=\"Log File\"><Output Enabled=\"" << enabled
                                        << "\" Folder=\"" << output.string() << "\" Filename=\"" << name
                                        << ".txt\"/></Header></Layout></Template>";
    std::atomic<int> started{0}, ended{0};
    RecordingAppWindow window;
    Rux::Shell::CControllerApp app;
    app.m_workerProc = WaitingWorker(started, ended);
    ASSERT_TRUE(
        app.InitInstance({"Controller", "--mode=Online", "--database=" + database, AppProjectArgument()}, &window));
    EXPECT_TRUE(DocAccess::genericLoggerPresent(app.Document()).load());
    EXPECT_EQ(DocAccess::loggerOutputTemplates(app.Document()),
              std::vector<std::string>{(output / "on.xml.txt").string()});
    app.EndWorkerThread();
    app.ExitInstance();
    fs::remove_all(templates);
    ClearStartEnvironment();
}
