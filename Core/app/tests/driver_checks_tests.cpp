/*
 * Checks how the driver setup judges a survey's systems against the driver catalogue, and what
 * opening a document derives from that catalogue. Most tests first build a small installation on
 * disk and point the environment at it, then load the catalogue, add systems and run one check.
 * Some use a fake host and others a whole document, which shows that the parts are connected.
 * Results are read from the message boxes, the quality entries and the changed records. The last
 * test applies dialog rows and needs no installation.
 */
#include <gtest/gtest.h>
#include "Core/app/tests/doc_access.h"
#include "Core/worker/WorkerRequest.h"

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "Core/app/ControllerDoc.h"
#include "Core/app/tests/doc_fixture.h"
#include "Core/app/tests/doc_template.h"
#include "Core/app/tests/fake_driver_setup_host.h"
#include "libraries/drivers/DriverInstallation.h"

using Rux::App::CControllerDoc;
using Rux::Worker::WorkerRequest;

namespace
{
// An installation with a small catalogue: programs present for Gnss.exe and
// Logger.exe only.
class DriverCheckInstall
{
public:
    // Writes all files first, then redirects the two environment variables and reloads last, so
    // the reload finds a complete installation.
    DriverCheckInstall()
    {
        namespace fs = std::filesystem;
        const fs::path install = dir.path / "install";
        fs::create_directories(install / "Drivers");
        fs::copy(fs::path(RUX_SOURCE_ROOT) / "libraries/drivers/tests/testdata/install/Drivers/Schema",
                 install / "Drivers/Schema", fs::copy_options::recursive);
        // An empty file will do, because the checks ask whether the program is there and not what
        // it contains.
        std::ofstream(install / "Gnss.exe") << "";
        std::ofstream(install / "Logger.exe") << "";
        catalogue = (install / "Drivers/drivers.io.json").string();
        // The entries differ in what the tests rely on: 100001 has specific settings and 100002
        // has none, 100005 and 100006 name a program that is not there, and 180001 is the pulse
        // variant of 180000. Numbers 999999 and 240010 are left out on purpose.
        std::ofstream(catalogue) << R"({"version": 2, "drivers": [
  {"id": 100001, "description": "GNSS receiver", "executable": "Gnss.exe", "driver_type": "serial",
   "driver_specific_settings": "<settings/>"},
  {"id": 100002, "description": "Old GNSS", "executable": "Gnss.exe", "deprecation_status": "deprecated"},
  {"id": 100005, "description": "Old and gone", "executable": "Gone.exe", "deprecation_status": "deprecated"},
  {"id": 100006, "description": "Gone", "executable": "Gone.exe"},
  {"id": 220001, "description": "Tide gauge", "executable": "Gnss.exe", "deprecation_status": "unsupported"},
  {"id": 150133, "description": "Logger", "executable": "Logger.exe"},
  {"id": 180000, "description": "Time sync", "executable": "Gnss.exe", "time_from_message_supported": true},
  {"id": 180001, "description": "Time sync with pulse", "executable": "Gnss.exe",
   "time_from_message_supported": true},
  {"id": 430001, "description": "PPS pulse", "executable": "Gnss.exe"},
  {"id": 100010, "description": "Serial input", "executable": "GenericSerialInput.exe"},
  {"id": 100011, "description": "UDP input", "executable": "GenericUdpInput.exe"},
  {"id": 100012, "description": "OPC UA input", "executable": "GenericOpcUaInput.exe"},
  {"id": 280001, "description": "Events", "executable": "Events.exe"}
]})";
        // With these four in place, Gone.exe is the one executable of the catalogue without a
        // file.
        for (const char* program :
             {"GenericSerialInput.exe", "GenericUdpInput.exe", "GenericOpcUaInput.exe", "Events.exe"})
            std::ofstream(install / program) << "";
        fs::create_directories(install / "Drivers/Definitions/Input");
        // The revisions decide the configuration cases: 3 is accepted for the serial and OPC UA
        // inputs, 4 is too new for the UDP input and 2 is accepted for an eventing system.
        std::ofstream(install / "Drivers/Definitions/Input/serial.ini") << "[General]\nRevision=3\n";
        std::ofstream(install / "Drivers/Definitions/Input/newer.ini") << "[General]\nRevision=4\n";
        std::ofstream(install / "Drivers/Definitions/Input/events.ini") << "[General]\nRevision=2\n";
        // Eventing systems find their XML files here, but their INI files among the input
        // definitions above.
        fs::create_directories(install / "XML/Eventing");
        std::ofstream(install / "XML/Eventing/events.xml") << "<events/>";
        fs::create_directories(dir.path / "machine");
        Point("RUX_INSTALL_DIR", install.string());
        Point("RUX_MACHINE_DATA", (dir.path / "machine").string());
        DriversIO::Installation::Reload();
    }
    // Puts the environment back and reloads, so that later tests in the same process do not keep
    // using this scratch installation. A variable that was not set before is removed, which is not
    // the same as setting it to an empty text.
    ~DriverCheckInstall()
    {
        for (const auto& [name, value] : saved)
        {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        DriversIO::Installation::Reload();
    }
    // Remembers the present value before replacing it. Use it once per name: the values are
    // restored in the order they were saved, so the last one saved for a name would win.
    void Point(const std::string& name, const std::string& value)
    {
        const char* old = getenv(name.c_str());
        // The old text is copied before setenv runs, since the pointer from getenv may not outlive
        // a change of the variable.
        saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name.c_str(), value.c_str(), 1);
    }
    doctest_fixture::ScratchDir dir;
    std::string catalogue;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};
} // namespace

// The check walks the systems and ends at the first problem; an advanced user
// may go on with the changed text; a deprecated driver only warns.
TEST(DriverChecks, SystemDriversTable)
{
    // Lives outside the loop, so the cases share one installation, while boxes, systems and host
    // are new for each case.
    DriverCheckInstall install;
    struct Case
    {
        const char* name;
        std::vector<int> drivers;
        int advanced;
        bool passes;
        const char* message; // the last box's text starts with this, "" for none
        bool logger;
    } cases[] = {
        {"all known", {100001, 150133}, 0, true, "", true},
        {"unknown driver", {100001, 999999, 150133}, 0, false, "Unable to find record for driver number 999999", false},
        {"obsolete link driver", {240010}, 0, false, "The manual object link driver is obsolete", false},
        {"deprecated warns and goes on", {100002, 150133}, 0, true, "The setup contains a deprecated driver", true},
        {"deprecated with its program missing only warns", {100005}, 0, true, "The setup contains a deprecated", false},
        {"unsupported", {220001}, 0, false, "Driver:\n 'Tide gauge' (driver number 220001)", false},
        {"program missing", {100006}, 0, false, "Unable to find driver file 'Gone' in Dorvu folder", false},
        {"program missing, advanced user", {100006, 150133}, 1, true, "Unable to find driver file", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        doctest_fixture::BoxScope boxes;
        doctest_fakes::DriverSetupFixture f;
        // The catalogue has to be loaded before the check, as the driver numbers are looked up in
        // it.
        ASSERT_TRUE(f.drivers.LoadDriverCatalogue());
        f.host.advancedUserSupport = c.advanced;
        doctest_template::AddTemplateSystem(f.systems, 1, 0, 0, "Undefined"); // skipped
        // Number 1 is taken by the undefined system, so the drivers of the case follow from 2 in
        // the order of the walk.
        int id = 2;
        for (int driver : c.drivers)
            doctest_template::AddTemplateSystem(f.systems, id++, 11, driver, "Sys");
        EXPECT_EQ(f.drivers.CheckSystemDrivers(), c.passes);
        const auto shown = boxes.boxes->Shown();
        if (*c.message == 0)
        {
            EXPECT_TRUE(shown.empty());
        }
        else
        {
            ASSERT_FALSE(shown.empty());
            // A search from the end that may only match at position 0 is a test for the beginning
            // of the text. The last box counts, because a warning may come before it.
            EXPECT_EQ(shown.back().text.rfind(c.message, 0), 0u) << shown.back().text;
            const bool terminating = shown.back().text.find("Terminating application.") != std::string::npos;
            const bool mayContinue =
                shown.back().text.find("As 'advanced user' you may continue...") != std::string::npos;
            // An advanced user must be offered to go on and must not be told that the application
            // ends. For other users the ending of the text is not compared.
            if (c.advanced)
            {
                EXPECT_TRUE(mayContinue && !terminating);
            }
        }
        // The logger is noticed during the walk, so a check that ends early misses it. With
        // 100001, 999999, 150133 the walk stops at 999999 and never reaches logger 150133. The
        // same happens to the advanced user with 100006 in front, although that check passes.
        EXPECT_EQ(f.drivers.IsGenericLoggerPresent(), c.logger);
    }
}

// The generic input drivers and the eventing systems need their
// configuration file, of a format they read; the check ends at the first
// that has none. A passing check leaves the quality entry of the setup.
TEST(DriverChecks, ConfigurationFilesOfGenericAndEventingDrivers)
{
    DriverCheckInstall install;
    // The type matters as well as the driver: the rows of type 28 are the eventing systems, and
    // the last row shows that an empty file name is no problem for a driver that needs no file.
    struct Case
    {
        const char* name;
        int type, driver;
        const char* file;
        bool passes;
        const char* message; // the box's text starts with this, "" for none
    } cases[] = {
        {"serial input", 11, 100010, "serial.ini", true, ""},
        {"file name in another case", 11, 100010, "SERIAL.INI", true, ""},
        {"serial input without its file", 11, 100010, "missing.ini", false,
         "Unable to find driver configuration file 'missing.ini' in '"},
        {"UDP input of a newer format", 11, 100011, "newer.ini", false,
         "The driver configuration file 'newer.ini' is not compatible.\nPlease use the Wendrel to update the file."},
        {"OPC UA input", 11, 100012, "serial.ini", true, ""},
        {"OPC UA input without a file", 11, 100012, "", false, "Unable to find driver configuration file '' in '"},
        {"a name outside the definition folders", 11, 100010, "../serial.ini", false,
         "Unable to find driver configuration file '../serial.ini' in '"},
        {"eventing system, XML", 28, 280001, "events.xml", true, ""},
        {"eventing system, INI", 28, 280001, "events.ini", true, ""},
        {"eventing system without its XML", 28, 280001, "gone.xml", false,
         "Unable to find driver configuration file 'gone.xml' in '"},
        {"other drivers need no file", 11, 100001, "", true, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        doctest_fixture::BoxScope boxes;
        doctest_fakes::DriverSetupFixture f;
        ASSERT_TRUE(f.drivers.LoadDriverCatalogue());
        doctest_template::AddTemplateSystem(f.systems, 2, c.type, c.driver, "Sys");
        // The configuration file's name is taken from this field of the system. The names used
        // here are far shorter than 260, so the copy is terminated and the rest filled with zeros.
        std::strncpy(f.systems.FindById(2)->path1, c.file, 260);
        EXPECT_EQ(f.drivers.CheckSystemDrivers(), c.passes);
        const auto shown = boxes.boxes->Shown();
        if (*c.message == 0)
            EXPECT_TRUE(shown.empty());
        else
        {
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown.back().text.rfind(c.message, 0), 0u) << shown.back().text;
        }
        // One entry of kind 0 for a check that went through, and none at all when it ended at a
        // problem.
        EXPECT_EQ(f.host.qualityEntries, c.passes ? std::vector<int>{0} : std::vector<int>{});
    }
}

// Replay asks less of a driver than a live run. Number 100006 lacks its program and 220001 is
// unsupported, and both fail the full check but pass here. Numbers 999999 and 240010 are not in
// the catalogue and fail with one box each.
TEST(DriverChecks, ReplayDriversNeedOnlyKnownDrivers)
{
    DriverCheckInstall install;
    struct Case
    {
        int driver;
        bool passes;
    } cases[] = {{100006, true}, {220001, true}, {999999, false}, {240010, false}};
    for (const Case& c : cases)
    {
        doctest_fixture::BoxScope boxes;
        doctest_fakes::DriverSetupFixture f;
        ASSERT_TRUE(f.drivers.LoadDriverCatalogue());
        doctest_template::AddTemplateSystem(f.systems, 1, 11, c.driver, "Sys");
        EXPECT_EQ(f.drivers.CheckReplayDrivers(), c.passes) << c.driver;
        EXPECT_EQ(boxes.boxes->Shown().size(), c.passes ? 0u : 1u);
    }
}

// Observations of certain types make sense only when their system's driver has specific settings
// in the catalogue. The others are taken out of the list for the run but remembered by id until
// they are forgotten.
TEST(DriverChecks, RawObservationsNeedDriverSettings)
{
    DriverCheckInstall install;
    doctest_fakes::DriverSetupFixture f;
    doctest_template::AddTemplateSystem(f.systems, 1, 20, 100001, "With settings");
    doctest_template::AddTemplateSystem(f.systems, 2, 20, 100002, "Without");
    // Observation 1 stays because driver 100001 has settings, and 5 stays because type 1 does not
    // need them. Observations 2, 3 and 4 belong to a driver without settings and 6 to a system
    // that does not exist, so those four go.
    const struct
    {
        int id, system, type;
    } obs[] = {{1, 1, 63}, {2, 2, 63}, {3, 2, 96}, {4, 2, 98}, {5, 2, 1}, {6, 9, 98}};
    for (const auto& o : obs)
    {
        auto r = CObsDefList::NewRecord();
        r->id = o.id;
        r->systemId = o.system;
        r->type = o.type;
        // The list takes over the record.
        f.observations.AddTail(r.release());
    }
    f.drivers.DropObservationsWithoutDriverSettings(); // no catalogue yet: nothing is dropped
    EXPECT_EQ(f.observations.GetCount(), 6);
    doctest_fixture::BoxScope boxes;
    ASSERT_TRUE(f.drivers.LoadDriverCatalogue());
    f.drivers.DropObservationsWithoutDriverSettings();
    std::vector<int> ids;
    for (const sObsDef* o : f.observations)
        ids.push_back(o->id);
    // The survivors keep their order in the list.
    EXPECT_EQ(ids, (std::vector<int>{1, 5}));
    for (int id : {2, 3, 4, 6})
        EXPECT_TRUE(f.drivers.ObservationDroppedForRun(id)) << id;
    EXPECT_FALSE(f.drivers.ObservationDroppedForRun(1));
    // After this, nothing is left of the earlier drop, so the next run starts with no ids held
    // back.
    f.drivers.ForgetDroppedObservations();
    EXPECT_FALSE(f.drivers.HasDroppedObservations());
}

// The PPS upgrade runs when the program opens a template: a time system
// whose driver takes a pulse gets its pulse system and its PPS records, with
// the catalogue's time-tag word. Without the catalogue nothing is added.
TEST(DriverChecks, OpenAddsThePpsPulseSystemFromTheCatalogue)
{
    DriverCheckInstall install;
    for (bool catalogue : {true, false})
    {
        SCOPED_TRACE(catalogue ? "catalogue loaded" : "no catalogue");
        doctest_fixture::BoxScope boxes;
        doctest_fixture::ScratchDir dir;
        const std::string path = dir.File("pps.db");
        doctest_template::sTemplateOptions options;
        // The time system is written into the template itself, so the open finds it in the
        // database like that of any other survey.
        options.extra = [](CHdrList&, CSysDefList& systems, CDbSettingsBlocks&) {
            doctest_template::AddTemplateSystem(systems, 3, 18, 180001, "Time");
        };
        ASSERT_TRUE(doctest_template::WriteTemplate(path, options));
        CControllerDoc doc;
        if (catalogue)
        {
            // Must come before the open, because the upgrade happens while the document is being
            // opened.
            ASSERT_TRUE(doc.DriverSetup().LoadDriverCatalogue());
        }
        ASSERT_TRUE(doc.OnOpenDocument(path, Rux::App::sOpenOptions{Rux::App::RunModeReplay, false, false}));
        // Stays null when no system of type 43 exists, which is the expected result without a
        // catalogue.
        const sSysDef* pulse = nullptr;
        for (const sSysDef* s : DocAccess::systems(doc))
            if (s->type == 43)
                pulse = s;
        if (!catalogue)
        {
            EXPECT_EQ(pulse, nullptr);
            EXPECT_EQ(DocAccess::header(doc).CountRecords(249), 0);
            continue;
        }
        ASSERT_NE(pulse, nullptr);
        // The number of the catalogue's PPS pulse entry, so the new system's driver agrees with
        // the catalogue and not with anything in the template.
        EXPECT_EQ(pulse->driverCode, 430001);
        EXPECT_STREQ(pulse->name, "PPS Pulse System");
        ASSERT_EQ(DocAccess::header(doc).CountRecords(249), 1);
        ASSERT_EQ(DocAccess::header(doc).CountRecords(251), 1);
        const auto* timetag = static_cast<const int32_t*>(DocAccess::header(doc).FindRecord(249, 1));
        ASSERT_NE(timetag, nullptr);
        // The second word names the time system, which is 3, and the third the pulse system that
        // was added for it. This ties the two together.
        EXPECT_EQ(timetag[1], 3);
        EXPECT_EQ(timetag[2], pulse->id);
        EXPECT_EQ(timetag[3], 2); // time from the message
        // The time system itself changes from 180001, the variant with pulse, to 180000, because
        // the pulse now has a system of its own.
        EXPECT_EQ(DocAccess::systems(doc).FindById(3)->driverCode, 180000);
    }
}

// The catalogue decides the echosounder definitions' beam-merging value at
// open: 300 for a system whose driver supports beam merging, 0 otherwise.
TEST(DriverChecks, BeamMergingFollowsTheCatalogue)
{
    DriverCheckInstall install;
    // Replaces the catalogue written by the installation. It has to happen before the catalogue is
    // loaded below, or the two multibeam drivers would be unknown.
    std::ofstream(install.catalogue) << R"({"version": 2, "drivers": [
  {"id": 100001, "description": "GNSS receiver", "executable": "Gnss.exe", "driver_type": "serial"},
  {"id": 110003, "description": "Merging multibeam", "executable": "Gnss.exe", "beam_merging_supported": true},
  {"id": 110004, "description": "Plain multibeam", "executable": "Gnss.exe"},
  {"id": 150133, "description": "Logger", "executable": "Logger.exe"}
]})";
    doctest_fixture::BoxScope boxes;
    const std::string path = install.dir.File("mb.db");
    ASSERT_TRUE(doctest_template::WriteTemplate(path));
    CControllerDoc doc;
    ASSERT_TRUE(doc.DriverSetup().LoadDriverCatalogue());
    ASSERT_TRUE(doc.OnOpenDocument(path, {}));
    // Both systems are added after the open, so the echosounder definitions have to be built once
    // more by hand to include them.
    doctest_template::AddTemplateSystem(DocAccess::systems(doc), 9, 20, 110003, "Merging");
    doctest_template::AddTemplateSystem(DocAccess::systems(doc), 10, 20, 110004, "Plain");
    doc.EchosounderLists().BuildEchosounderSettings();
    // Exactly two, so the loop below sees system 9 and system 10 and would not pass by finding
    // nothing.
    ASSERT_EQ(DocAccess::esDtm(doc).GetCount(), 2);
    for (const sEsDtmDef* d : DocAccess::esDtm(doc))
    {
        // The value sits at byte 16 of a raw block and is copied out to avoid a misaligned read.
        // System 9 must give 300 and system 10 must give 0.
        int32_t merging = -1;
        std::memcpy(&merging, d->bytes + 16, sizeof merging);
        EXPECT_EQ(merging, d->systemId == 9 ? 300 : 0) << "system " << d->systemId;
    }
}

// Through the document the part takes the operator's level from it and leaves
// the setup's quality entry with the document's tools.
TEST(DriverChecks, TheDocumentsPartUsesTheDocumentsLevelAndTools)
{
    DriverCheckInstall install;
    class Entries : public Rux::App::IDocumentTools
    {
    public:
        void WriteQualityReportEntry(int kind) override { kinds.push_back(kind); }
        std::vector<int> kinds;
    };
    doctest_fixture::BoxScope boxes;
    // Declared before the document, so the tools outlive the pointer the document keeps to them.
    Entries entries;
    CControllerDoc doc;
    doc.Services().SetTools(&entries);
    ASSERT_TRUE(doc.DriverSetup().LoadDriverCatalogue());
    // Set after the catalogue was loaded, so the check must ask the document for the level when it
    // runs and cannot rely on an earlier copy.
    DocAccess::advancedUserSupport(doc) = 1;
    doctest_template::AddTemplateSystem(DocAccess::systems(doc), 2, 11, 100006, "Sys"); // its program is missing
    EXPECT_TRUE(doc.DriverSetup().CheckSystemDrivers());                                // the advanced user goes on
    EXPECT_TRUE(entries.kinds.empty()); // but the check ended at the problem
    // Clears the system with the missing program, which frees number 2 for one whose driver is
    // complete.
    DocAccess::systems(doc).RemoveAll();
    doctest_template::AddTemplateSystem(DocAccess::systems(doc), 2, 11, 100001, "Sys");
    EXPECT_TRUE(doc.DriverSetup().CheckSystemDrivers());
    EXPECT_EQ(entries.kinds, std::vector<int>{0});
    // Takes the pointer back before the local tools go out of scope.
    doc.Services().SetTools(nullptr);
}

// The dialog's rows go into the system record, the output driver's copy of
// it and the output definition's node; the output definitions are brought in
// line and the worker asked once. A row of an unknown system changes nothing.
TEST(DriverSetup, ApplyTakesTheRowsOverAndAsksTheWorker)
{
    doctest_fakes::DriverSetupFixture f;
    doctest_template::AddTemplateSystem(f.systems, 4, Rux::App::CDriverSetup::kOutputSystemType, 150133, "Out");
    // Starts as enabled, so that the disabled state found later can only come from the row.
    f.systems.FindById(4)->settingD = Rux::App::kOutputEnabled;
    auto entry = std::make_unique<Rux::Worker::sDriverEntry>();
    // The driver entry holds its own copy of the system record. Changing the record in the list
    // alone would leave the output driver with the old state.
    entry->systems.push_back(*f.systems.FindById(4));
    std::vector<std::unique_ptr<Rux::Worker::sDriverEntry>> outputs;
    outputs.push_back(std::move(entry));
    f.drivers.SetDriverEntries(std::move(outputs), {});
    COutputDef output;
    output.m_nSystemId = 4;
    f.outputs.Add(output);

    // A row gives the system, its output state and its node. The second row names system 99, which
    // does not exist, and must be passed over without spoiling the first.
    f.drivers.Apply({{4, Rux::App::kOutputDisabled, 7}, {99, Rux::App::kOutputDisabled, 8}});
    EXPECT_EQ(f.systems.FindById(4)->settingD, Rux::App::kOutputDisabled);
    EXPECT_EQ(f.drivers.OutputDrivers()[0]->systems[0].settingD, Rux::App::kOutputDisabled);
    EXPECT_EQ(f.outputs.FindBySystem(4)->m_nNodeId, 7);
    EXPECT_EQ(f.host.outputRefreshes, 1);
    // Two rows lead to one refresh and one request, so the worker is asked per call and not per
    // row.
    EXPECT_EQ(f.host.requests, std::vector<WorkerRequest>{WorkerRequest::OutputDefinitions});

    // The taskbar toggle with no taskbar entries does nothing and asks nothing.
    EXPECT_FALSE(f.drivers.ToggleTaskbar());
    EXPECT_EQ(f.host.requests.size(), 1u);
}
