// The headless harness runs the worker over stand-ins: the replay of a
// generated recorded database at speed 2 to the end of its data, read back
// from the trace.
#include <gtest/gtest.h>

#include <json/json.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <signal.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
std::vector<Json::Value> ReadTraceLines(const std::string& path)
{
    std::vector<Json::Value> lines;
    std::ifstream in(path);
    std::string text;
    Json::CharReaderBuilder builder;
    while (std::getline(in, text))
    {
        Json::Value v;
        std::string errors;
        std::istringstream s(text);
        if (Json::parseFromStream(builder, s, &v, &errors))
            lines.push_back(v);
    }
    return lines;
}

std::string Joined(const std::vector<int>& states)
{
    std::string t;
    for (int s : states)
        t += (t.empty() ? "" : " ") + std::to_string(s);
    return t;
}

TEST(HeadlessRun, ReplayAtSpeedTwoToItsEnd)
{
    const std::string program = std::string(RUX_BINARY_DIR) + "/rux-ctl";
    if (access(program.c_str(), X_OK) != 0)
        GTEST_SKIP() << "rux-ctl not built";
    char tmpl[] = "/tmp/rux-headless-XXXXXX";
    const std::string dir = ::mkdtemp(tmpl);
    const std::string trace = dir + "/t.jsonl";
    // A recording of 80 heartbeats a quarter second apart (19.75 recorded
    // seconds, about 10 at speed 2), written by a script of its own into a
    // template the harness makes.
    const std::string make = "'" + program + "' make-template --out '" + dir + "/tpl.db' && " + RUX_PYTHON3 + " '" +
                             RUX_WORKER_TESTS_DIR + "/make_recording.py' '" + dir + "/tpl.db' '" + dir +
                             "/rec.db' --epochs 80 --step-ms 250";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const std::string command = "'" + program + "' run --mode Replay --database '" + dir +
                                "/rec.db' --play --speed 2 --until-eof --trace '" + trace + "' > '" + dir +
                                "/out.json'";
    ASSERT_EQ(std::system(command.c_str()), 0);

    const auto lines = ReadTraceLines(trace);
    ASSERT_FALSE(lines.empty());
    const Json::Value& summary = lines.back()["summary"];
    ASSERT_TRUE(summary.isObject());
    EXPECT_TRUE(summary["endOfData"].asBool());
    EXPECT_NEAR(summary["achievedSpeed"].asDouble(), 2.0, 0.2);
    EXPECT_GE(summary["heartbeatCycles"].asInt(), 15);
    // The batch entry spans the recording; the replay went through it.
    EXPECT_DOUBLE_EQ(summary["batchSeconds"].asDouble(), 19.75);
    EXPECT_GT(summary["replayProgress"].asDouble(), 90.0);
    EXPECT_LE(summary["replayProgress"].asDouble(), 100.0);

    // Every cycle follows its sequence (replay, no multibeam module).
    const std::map<int, std::string> expected = {
        {34, "34 35 3 4 9 10 13 14 38 39 40 41 27 28 23 33 0"},
        {36, "36 37 7 8 17 18 40 41 27 28 23 33 0"},
    };
    std::vector<int> cycle;
    int cycles = 0;
    for (const auto& l : lines)
    {
        if (!l.isMember("state"))
            continue;
        const int s = l["state"].asInt();
        if (cycle.empty() && s != 34 && s != 36)
        {
            EXPECT_NE(s, 19) << "no fix cycle in this replay";
            EXPECT_NE(s, 21) << "no multibeam cycle in this replay";
            continue;
        }
        cycle.push_back(s);
        if (s == 0)
        {
            EXPECT_EQ(Joined(cycle), expected.at(cycle.front()));
            cycle.clear();
            ++cycles;
        }
    }
    EXPECT_GE(cycles, 15);

    // The exit order of a replay chain, everyone answering; none left over.
    std::vector<std::string> exited;
    std::vector<pid_t> pids;
    for (const auto& l : lines)
    {
        if (l.isMember("pid"))
            pids.push_back(pid_t(l["pid"].asUInt()));
        if (l["command"].asString() == "CMD_EXIT")
        {
            exited.push_back(l["module"].asString());
            EXPECT_TRUE(l["answered"].asBool()) << l["module"].asString();
        }
    }
    // The log-editor display first, as every display.
    EXPECT_EQ(exited,
              (std::vector<std::string>{"Display", "ResultOut", "DbIn", "HeightAiding", "PreProcessor", "Adjustment",
                                        "PositionFilter", "PositionSkewer", "Proxy", "PostProcessor"}));
    for (pid_t pid : pids)
        EXPECT_NE(::kill(pid, 0), 0) << "process " << pid << " still runs";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// A recording of an ED50 / UTM 31N survey: the modules that convert positions
// read the document's geodetic parameter record (the bytes doc-info reports,
// built from the header records at the open) in their type-28 blocks.
TEST(HeadlessRun, ModulesReadTheDocumentsGeodeticRecord)
{
    const std::string program = std::string(RUX_BINARY_DIR) + "/rux-ctl";
    if (access(program.c_str(), X_OK) != 0)
        GTEST_SKIP() << "rux-ctl not built";
    char tmpl[] = "/tmp/rux-headless-XXXXXX";
    const std::string dir = ::mkdtemp(tmpl);
    const std::string trace = dir + "/t.jsonl";
    const std::string make = "'" + program + "' make-template --geodetic ed50-utm31 --out '" + dir + "/tpl.db' && " +
                             RUX_PYTHON3 + " '" + RUX_WORKER_TESTS_DIR + "/make_recording.py' '" + dir + "/tpl.db' '" +
                             dir + "/rec.db' --epochs 8 --step-ms 250";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const std::string info =
        "'" + program + "' doc-info --mode Replay --database '" + dir + "/rec.db' > '" + dir + "/info.json'";
    ASSERT_EQ(std::system(info.c_str()), 0);
    Json::Value state;
    {
        std::ifstream in(dir + "/info.json");
        Json::CharReaderBuilder builder;
        std::string errors;
        ASSERT_TRUE(Json::parseFromStream(builder, in, &state, &errors)) << errors;
    }
    const std::string record = state["datum"]["record"].asString();
    ASSERT_EQ(record.size(), 2u * 3080u);
    ASSERT_EQ(state["datum"]["state"].asInt(), 2);
    ASSERT_NE(record.find_first_not_of('0'), std::string::npos);

    const std::string command = "'" + program + "' run --mode Replay --database '" + dir +
                                "/rec.db' --seconds 2 --trace '" + trace + "' > '" + dir + "/out.json'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::set<std::string> readers;
    for (const auto& l : ReadTraceLines(trace))
    {
        if (!l.isMember("geodetic"))
            continue;
        readers.insert(l["module"].asString());
        EXPECT_EQ(l["geodetic"].asString(), record) << l["module"].asString() << " " << l["read"].asString();
    }
    for (const char* role : {"PreProcessor", "DbIn", "ResultOut", "Adjustment", "PositionFilter", "PositionSkewer"})
        EXPECT_EQ(readers.count(role), 1u) << role;
    EXPECT_FALSE(std::filesystem::exists(trace + ".modules"));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
} // namespace
