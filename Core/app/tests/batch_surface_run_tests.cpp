// A batch run into a dynamic surface, through the harness program: the play
// command of a batch whose main grid is a surface that already holds the
// batch's processed-data file asks whether to overwrite it. Yes leaves a new
// surface in the database's coordinate system with no files and plays; No
// and a surface another program writes leave the files as they were and
// nothing plays.
#include <gtest/gtest.h>

#include <json/json.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Core/app/DocumentMessages.h"
#include "Core/app/tests/doc_fixture.h"
#include "Core/app/tests/json_file.h"
#include "libraries/grids/grid5/Grid5.h"
#include "libraries/kvt2/surface/Surface.h"

namespace
{
using doc_test::ReadJson;
using Rux::App::DocText::FormatText;

std::string Program()
{
    return std::string(RUX_BINARY_DIR) + "/rux-ctl";
}

std::string Quoted(const std::string& s)
{
    return "'" + s + "'";
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Another program writing the surface: holds the file's exclusive lock.
struct ForeignWriter
{
    explicit ForeignWriter(const std::string& path) : fd(::open(path.c_str(), O_RDWR))
    {
        held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~ForeignWriter()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int fd;
    bool held = false;
};
} // namespace

TEST(BatchSurfaceRun, OverwriteQuestionBeforeTheBatchPlays)
{
    if (access(Program().c_str(), X_OK) != 0)
        GTEST_SKIP() << "rux-ctl not built";
    doctest_fixture::ScratchDir dir;
    // The harness keeps its registry and the coordinate-system catalogue in
    // the scratch folder.
    const std::string env =
        "XDG_CONFIG_HOME=" + Quoted(dir.File("config")) + " XDG_DATA_HOME=" + Quoted(dir.File("data")) + " ";
    // Two recordings of one survey, a minute apart, in ED50 / UTM zone 31N
    // (an older template, given its coordinate system as WKT on opening); the
    // project's folders are those beside the databases.
    const std::string tpl = dir.File("tpl.db");
    std::string make = env + Quoted(Program()) + " make-template --out " + Quoted(tpl) +
                       " --build 17 --geodetic ed50-utm31 && " + env + Quoted(Program()) +
                       " doc-info --mode None --yes-to-all --database " + Quoted(tpl) + " > /dev/null";
    for (const auto& [name, start] : {std::pair<const char*, int>{"Line 1", 36000}, {"Line 2", 36060}})
    {
        make += " && " + std::string(RUX_PYTHON3) + " " +
                Quoted(std::string(RUX_SOURCE_ROOT) + "/Core/worker/tests/make_recording.py") + " " + Quoted(tpl) +
                " " + Quoted(dir.File(std::string(name) + ".db")) + " --epochs 40 --step-ms 250 --seconds " +
                std::to_string(start);
    }
    ASSERT_EQ(std::system(make.c_str()), 0);
    const std::string first = dir.File("Line 1.db"), second = dir.File("Line 2.db");
    ASSERT_EQ(std::system((env + Quoted(Program()) + " doc-info --mode Replay --database " + Quoted(first) + " > " +
                           Quoted(dir.File("info.json")))
                              .c_str()),
              0);
    const std::string wkt = ReadJson(dir.File("info.json"))["crsWkt"].asString();
    ASSERT_NE(wkt.find("ED50"), std::string::npos) << wkt;

    const std::string kvt = dir.File("DtmData/Line 1.kvt");
    const std::string folder = dir.File("GridData/area");
    const std::string surface = folder + "/area.surface", configuration = folder + "/area.xml";
    struct Case
    {
        const char* name;
        const char* answer;
        bool held;
        bool played;
        std::string box;
    } cases[] = {
        {"yes", "Yes", false, true, Rux::App::DocText::kOverwriteSurface},
        {"no", "No", false, false, Rux::App::DocText::kOverwriteSurface},
        {"in use", "Yes", true, false, FormatText(Rux::App::DocText::kSurfaceInUse, surface)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A surface made from an earlier run of the batch: it holds the first
        // database's processed-data file.
        std::filesystem::remove_all(dir.File("GridData"));
        std::filesystem::create_directories(folder);
        std::filesystem::create_directories(dir.File("DtmData"));
        std::ofstream(kvt, std::ios::binary) << "kvt";
        Rux::KVT2::Surface::surface_configuration old;
        old.name = "area";
        old.layer_name = "Depth";
        old.cell_size = 0.5;
        old.coordinate_system = "LOCAL_CS[\"earlier\"]";
        old.files = {{kvt, ""}};
        ASSERT_TRUE(Rux::KVT2::Surface::create_surface_files(folder, old));
        const std::string xmlBefore = FileText(configuration), gridBefore = FileText(surface);
        std::optional<ForeignWriter> writer;
        if (c.held)
        {
            writer.emplace(surface);
            ASSERT_TRUE(writer->held);
        }

        const std::string trace = dir.File("trace.jsonl"), out = dir.File("out.json");
        // A run that plays is given time to cycle on a machine busy with other tests.
        const std::string run = env + Quoted(Program()) + " run --mode Replay --batch --database " + Quoted(first) +
                                " --database " + Quoted(second) + " --surface " + Quoted(surface) + " --answer " +
                                c.answer + " --play --speed 0 --seconds " + (c.played ? "8" : "3") + " --trace " +
                                Quoted(trace) + " > " + Quoted(out);
        ASSERT_EQ(std::system(run.c_str()), 0);
        const Json::Value summary = ReadJson(out);
        EXPECT_EQ(summary["played"].asBool(), c.played);
        ASSERT_EQ(summary["boxes"].size(), 1u) << summary.toStyledString();
        EXPECT_EQ(summary["boxes"][0].asString(), c.box);
        if (!c.played)
        {
            EXPECT_EQ(FileText(configuration), xmlBefore);
            EXPECT_EQ(FileText(surface), gridBefore);
            continue;
        }
        // The batch went on to replay its first database.
        EXPECT_GT(summary["heartbeatCycles"].asInt(), 0) << summary.toStyledString();
        Rux::KVT2::Surface::lightweight_surface_configuration made;
        ASSERT_TRUE(Rux::KVT2::Surface::read_surface_configuration(made, configuration));
        EXPECT_EQ(made.name, "area");
        EXPECT_EQ(made.layer_name, "Depth");
        EXPECT_EQ(made.cell_size, 0.5);
        EXPECT_TRUE(made.files.empty());
        EXPECT_TRUE(made.usable_files.empty());
        Rux::Grid5::grid grid;
        ASSERT_TRUE(grid.open(surface, true));
        // The grid keeps the catalogue's text of the database's system: the
        // same datum, projection and shift.
        for (const char* part : {"SPHEROID[\"International 1924\",6378388,297", "PARAMETER[\"central_meridian\",3",
                                 "PARAMETER[\"scale_factor\",0.9996", "PARAMETER[\"false_easting\",500000",
                                 "PARAMETER[\"dx\",-89.5", "PARAMETER[\"ppm\",1.2"})
        {
            EXPECT_NE(wkt.find(part), std::string::npos) << part;
            EXPECT_NE(grid.coordinate_system().find(part), std::string::npos) << part;
        }
        EXPECT_EQ(grid.cell_size(), 0.5);
        EXPECT_TRUE(grid.no_partitions());
        EXPECT_TRUE(std::filesystem::exists(kvt)); // the processed data stay
    }
}
