#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include <json/json.h>

#include "Core/app/tests/doc_fixture.h"
#include "Core/app/tests/rux_ctl_run.h"
#include "Core/app/tests/doc_template.h"
#include "Core/app/tests/json_file.h"
#include "libraries/database/HdrBlob.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/RUXDatabase.h"
#include "libraries/geo2/db/tests/crs_reference_rows.h"
#include "libraries/geo2/operations/coordinate_transform.h"
#include "libraries/geo2/wkt/wkt_reader.h"
#include "libraries/geodesy/datum/DatumTrafo.h"

namespace
{
using doc_test::ReadJson;
// rux-ctl with its registry in the test's folder; its output into a file.
int RunHarness(const std::vector<std::string>& args, const std::string& outPath, const std::string& configHome)
{
    return doc_test::RunRuxCtl(args, outPath, {{"XDG_CONFIG_HOME", configHome}});
}

} // namespace

// The harness's usage on request goes to its standard output with status 0;
// a command it does not know gets the usage on the error output and 2.
TEST(Harness, HelpIsNotAnError)
{
    if (access(doc_test::RuxCtlPath().c_str(), X_OK) != 0)
        GTEST_SKIP() << "rux-ctl not built";
    doctest_fixture::ScratchDir dir;
    const std::string out = dir.File("usage.txt");
    for (const char* help : {"--help", "-h"})
    {
        ASSERT_EQ(RunHarness({help}, out, dir.File("config")), 0) << help;
        std::ifstream in(out);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.rfind("usage: rux-ctl doc-info", 0), 0u) << text;
    }
    EXPECT_EQ(RunHarness({"--halp"}, out, dir.File("config")), 2);
}

// The harness writes the generated template and shows the document's state
// after an open in each mode.
TEST(Harness, DocInfoShowsTheDocumentState)
{
    if (access(doc_test::RuxCtlPath().c_str(), X_OK) != 0)
        GTEST_SKIP() << "rux-ctl not built";
    doctest_fixture::ScratchDir dir;
    const std::string db = dir.File("survey line.db"); // a blank stays one argument
    const std::string out = dir.File("out.json");
    const std::string config = dir.File("config");
    ASSERT_EQ(RunHarness({"make-template", "--out", db}, out, config), 0);

    struct Case
    {
        const char* mode;
        int runMode;
        size_t systems;
    } cases[] = {{"Online", 2, 5}, {"Replay", 1, 4}, {"None", 0, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(RunHarness({"doc-info", "--mode", c.mode, "--database", db, "--auto-add-logger"}, out, config), 0);
        const Json::Value v = ReadJson(out);
        EXPECT_TRUE(v["opened"].asBool());
        EXPECT_EQ(v["runMode"].asInt(), c.runMode);
        EXPECT_EQ(v["title"].asString(), "survey line.db - Controller");
        EXPECT_FALSE(v["readOnly"].asBool());
        EXPECT_EQ(v["systems"].size(), c.systems);
        EXPECT_EQ(v["systems"][0]["name"].asString(), "GNSS");
        EXPECT_EQ(v["objects"][0].asString(), "Vessel");
        EXPECT_EQ(v["timeouts"]["init"].asInt(), 8000);
        // Without a computation settings block the fix definition is the
        // default (by time, every 10 s); every observation has its filter.
        EXPECT_EQ(v["fixDefinition"]["mode"].asInt(), 1);
        EXPECT_EQ(v["fixDefinition"]["interval"].asDouble(), 10.0);
        EXPECT_EQ(v["observationFilters"].asInt(), v["observations"].asInt());
        EXPECT_TRUE(v["eventTemplates"]["built"].asBool());
        EXPECT_EQ(v["eventTemplates"]["entries"].size(), 0u);
        // No echosounder: no velocity profiles are loaded.
        EXPECT_EQ(v["soundVelocity"]["profiles"].asInt(), 0);
        EXPECT_EQ(v["soundVelocity"]["selected"].asInt(), -1);
        EXPECT_EQ(v["displaySets"]["retrieveMode"].asInt(), 1);
        EXPECT_EQ(v["operations"]["showSessionFlag"].asInt(), 973);
        // The template has no computations: one is built for the vessel's
        // GNSS receiver with its 32 satellite pseudo-ranges.
        EXPECT_TRUE(v["computationsAutoBuilt"].asBool());
        ASSERT_EQ(v["computations"].size(), 1u);
        EXPECT_EQ(v["computations"][0]["name"].asString(), "GNSS");
        EXPECT_EQ(v["computations"][0]["activeObservations"].size(), 32u);
        // Its lists: a position filter for the vessel, and the online logger
        // (an output system) gets an output definition on the vessel.
        ASSERT_EQ(v["positionFilters"].size(), 1u);
        EXPECT_EQ(v["positionFilters"][0]["computation"].asInt(), 1);
        EXPECT_EQ(v["positionFilters"][0]["object"].asInt(), 1);
        EXPECT_EQ(v["outputDefinitions"].size(), c.runMode == 2 ? 1u : 0u);
    }
    // The recording names: online they come from the line and the storage
    // name is kept in the registry; a later replay takes it from there and
    // makes only the DTM name.
    const std::string folder = dir.path.string();
    struct Names
    {
        const char* mode;
        const char* storage;
        const char* dtm;
    } names[] = {
        {"Online", "/Database/L1 - 0001.db", "/DtmData/L1 - 0001.pts"},
        {"Replay", "/Database/L1 - 0001.db", "/DtmData/L1 - 0001.pts"},
    };
    for (const Names& n : names)
    {
        SCOPED_TRACE(n.mode);
        ASSERT_EQ(RunHarness({"doc-info", "--mode", n.mode, "--database", db, "--recording-names", "--line", "L1",
                              "--dtm-type", "1"},
                             out, config),
                  0);
        const Json::Value v = ReadJson(out);
        EXPECT_EQ(v["storageDatabase"].asString(), *n.storage ? folder + n.storage : std::string());
        EXPECT_EQ(v["dtmFile"].asString(), folder + n.dtm);
    }
    EXPECT_EQ(RunHarness({"doc-info", "--mode", "Sideways", "--database", db}, out, config), 2);
    EXPECT_EQ(RunHarness({"doc-info", "--mode", "Online", "--database", dir.File("none.db")}, out, config), 1);
    EXPECT_FALSE(ReadJson(out)["opened"].asBool());

    // A project settings file that is cut, or damaged where a string's length
    // claims 2^63 wide characters, or a FIFO in its place, is refused as
    // unreadable (status 1), naming the file and why on the error output.
    const struct
    {
        const char* what;
        std::string bytes;
    } projects[] = {
        {"cut after its schema byte", std::string("\x0B", 1)},
        {"a string longer than the file",
         std::string("\x0B\xFF\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 11) + std::string(7, '\0') + "\x80"},
        {"a FIFO", {}},
    };
    for (const auto& p : projects)
    {
        SCOPED_TRACE(p.what);
        const std::string project = dir.File("damaged.rps");
        std::remove(project.c_str());
        if (p.what == std::string("a FIFO"))
            ASSERT_EQ(::mkfifo(project.c_str(), 0600), 0);
        else
            std::ofstream(project, std::ios::binary) << p.bytes;
        const std::string errors = dir.File("errors.txt");
        EXPECT_EQ(doc_test::RunRuxCtl(
                      {"doc-info", "--mode", "Online", "--database", db, "--project-settings", project, "--start-up"},
                      out, {{"XDG_CONFIG_HOME", config}}, errors),
                  1);
        std::ifstream in(errors);
        const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(said.find("the project settings file " + project + " cannot be read"), std::string::npos) << said;
    }
}

// doc-info on a dredger's database: the document builds both dredge-head
// pairs from the header list, each with the cells its model records hold.
TEST(Harness, DocInfoReportsTheDredgeHeadPairsWithTheirCells)
{
    if (access(doc_test::RuxCtlPath().c_str(), X_OK) != 0)
        GTEST_SKIP() << "rux-ctl not built";
    doctest_fixture::ScratchDir dir;
    const std::string db = dir.File("dredger.db");
    const std::string out = dir.File("out.json");
    std::vector<doctest_template::sTemplateDredgeHead> heads(2);
    heads[0] = {4, 11, "Drag head PS", {}};
    heads[0].model.Generate(0, 4.0, 2.0, -1.0, 5, 3, 0); // a V head, 5 x 3
    heads[0].model.Description = "Port head";
    heads[1] = {5, 12, "Drag head SB", {}};
    heads[1].model.Generate(2, 3.0, 3.0, -0.5, 7, 7, 0); // an ellipsoid head
    heads[1].model.Description = "Starboard head";
    doctest_template::sTemplateOptions options;
    options.extra = [&](CHdrList& header, CSysDefList& systems, CDbSettingsBlocks&) {
        doctest_template::AddTemplateDredging(header, systems, 4, heads);
    };
    ASSERT_TRUE(doctest_template::WriteTemplate(db, options));

    ASSERT_EQ(RunHarness({"doc-info", "--mode", "None", "--database", db}, out, dir.File("config")), 0);
    const Json::Value v = ReadJson(out);
    EXPECT_TRUE(v["dredgingPresent"].asBool());
    ASSERT_EQ(v["dredgeHeadPairs"].size(), 2u);
    for (Json::ArrayIndex i = 0; i < 2; ++i)
    {
        const Json::Value& h = v["dredgeHeadPairs"][i];
        const Rux::Dredging::CDredgeHeadModel& model = heads[i].model;
        SCOPED_TRACE(heads[i].name);
        EXPECT_EQ(h["object"].asInt(), heads[i].objectNumber);
        EXPECT_EQ(h["description"].asString(), model.Description.str());
        EXPECT_EQ(h["rows"].asInt(), model.Matrix.GetRowCount());
        EXPECT_EQ(h["columns"].asInt(), model.Matrix.GetColumnCount());
        EXPECT_EQ(h["usedCells"].asInt(), model.Matrix.GetUsedCellCount());
        EXPECT_GT(h["usedCells"].asInt(), 1);
        // Cell values travel as floats through the database.
        EXPECT_NEAR(h["volume"].asDouble(), model.GetVolume(100.0), 1e-4 * std::abs(model.GetVolume(100.0)));
    }
}

// An older template opened with every upgrade question answered yes is saved with its
// coordinate system as WKT (record 272), converting as PROJ does; one without geodetic records,
// whose system cannot be written, opens and gets the empty record as before; a current
// template gets none.
TEST(Harness, UpgradedTemplateIsSavedWithItsSystemAsWkt)
{
    if (access(doc_test::RuxCtlPath().c_str(), X_OK) != 0)
        GTEST_SKIP() << "rux-ctl not built";
    doctest_fixture::ScratchDir dir;
    const std::string out = dir.File("out.json");
    const std::string config = dir.File("config");
    const struct
    {
        const char* name; // also the file's name
        std::vector<std::string> templateArgs;
        int records;
        bool withText;
    } cases[] = {
        {"build 17 with ED50 and UTM 31N", {"--build", "17", "--geodetic", "ed50-utm31"}, 1, true},
        {"build 17 without geodetic records", {"--build", "17"}, 1, false},
        {"current build", {}, 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string db = dir.File(std::string(c.name) + ".db");
        std::vector<std::string> make{"make-template", "--out", db};
        make.insert(make.end(), c.templateArgs.begin(), c.templateArgs.end());
        ASSERT_EQ(RunHarness(make, out, config), 0);
        ASSERT_EQ(RunHarness({"doc-info", "--mode", "None", "--database", db, "--yes-to-all"}, out, config), 0);
        const Json::Value v = ReadJson(out);
        EXPECT_TRUE(v["opened"].asBool());
        EXPECT_EQ(v["crsWktRecords"].asInt(), c.records);
        const std::string wkt = v["crsWkt"].asString();
        EXPECT_EQ(!wkt.empty(), c.withText);

        // What the document holds is what was saved.
        CRUXDatabase file;
        CHdrList header;
        unsigned build = 0;
        ASSERT_TRUE(file.Open(db.c_str(), true, false, 0));
        ASSERT_TRUE(file.ReadHeader(0, &header, nullptr, nullptr, nullptr, nullptr, &build, nullptr, 0));
        std::string saved;
        int blobId = -1;
        header.GetCrsWkt(saved, blobId);
        EXPECT_EQ(saved, wkt);
        EXPECT_EQ(header.CountRecords(kWktRecordId), c.records);
        if (!c.withText)
            continue;
        Rux::geo2::coordinate_manager manager;
        Rux::geo2::wkt::wkt_reader reader;
        ASSERT_TRUE(reader.read(wkt, manager, true)) << reader.error_text();
        Rux::geo2::coordinate_transform t;
        ASSERT_EQ(t.use_manager(manager), 0);
        ASSERT_TRUE(t.set_up_wgs84_to_grid());
        for (const CrsReferenceRow& row : kCrsReferenceRows)
        {
            if (std::string(row.crs) != "ed50_utm31_helmert")
                continue;
            const Rux::geo2::vertex3d p = t.apply({row.lon, row.lat, row.h});
            EXPECT_NEAR(p.x, row.x, 0.001);
            EXPECT_NEAR(p.y, row.y, 0.001);
            EXPECT_NEAR(p.z, row.z, 0.001);
        }
    }
}

// doc-info on a template with ED50 / UTM 31N and a Helmert shift to WGS 84:
// the engine's datums and projection, and the geodetic parameter record the
// document built, byte for byte what the builder makes of the file's header.
TEST(Harness, DocInfoReportsTheDatumEngineAndItsRecord)
{
    if (access(doc_test::RuxCtlPath().c_str(), X_OK) != 0)
        GTEST_SKIP() << "rux-ctl not built";
    doctest_fixture::ScratchDir dir;
    const std::string db = dir.File("ed50.db"), out = dir.File("out.json"), config = dir.File("config");
    ASSERT_EQ(RunHarness({"make-template", "--out", db, "--geodetic", "ed50-utm31"}, out, config), 0);
    ASSERT_EQ(RunHarness({"doc-info", "--mode", "None", "--database", db}, out, config), 0);
    const Json::Value v = ReadJson(out);
    ASSERT_TRUE(v["opened"].asBool());
    const Json::Value& datum = v["datum"];
    EXPECT_EQ(datum["state"].asInt(), 2);
    ASSERT_EQ(datum["datums"].size(), 2u);
    EXPECT_EQ(datum["datums"][0].asString(), "ED50");
    EXPECT_EQ(datum["datums"][1].asString(), "WGS 84");
    EXPECT_EQ(datum["projectionType"].asInt(), 1);
    EXPECT_EQ(datum["projection"].asString(), "UTM zone 31N");

    CRUXDatabase file;
    CHdrList header;
    CSysDefList systems;
    ASSERT_TRUE(file.Open(db.c_str(), true, false, 0));
    ASSERT_TRUE(file.ReadHeader(0, &header, nullptr, &systems, nullptr, nullptr, nullptr, nullptr, 0));
    sDatumTrafoDef built;
    ASSERT_TRUE(BuildDatumTrafoDef(&built, &header, &systems, 1));
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&built);
    for (size_t i = 0; i < sizeof built; ++i)
        hex += {kHex[bytes[i] >> 4], kHex[bytes[i] & 15]};
    ClearDatumTrafoDef(&built);
    EXPECT_EQ(datum["record"].asString(), hex);
}
