// Which systems share one driver process.
#include "Core/worker/DriverList.h"
#include "Core/worker/tests/worker_fixture.h"

#include <gtest/gtest.h>

namespace
{
// Serial drivers 1 and 2 (port = the system's interface5 field), network
// drivers 3 and 4 (same program but for case), shared drivers 5 and 6.
class TableCatalogue : public Rux::Worker::IDriverCatalogue
{
public:
    int DriverType(int id) const override
    {
        switch (id)
        {
        case 1:
        case 2: return 1;
        case 3:
        case 4: return 2;
        case 5:
        case 6:
        case 150133: return 0;
        default: return 7;
        }
    }
    std::string Command(int id) const override
    {
        switch (id)
        {
        case 1: return "serial_a.exe";
        case 2: return "serial_b.exe";
        case 3: return "Net.exe -x";
        case 4: return "net.exe -X";
        case 5:
        case 6: return "shared.exe -m";
        case 150133: return "logger.exe";
        default: return "other.exe";
        }
    }
    bool HasUserInterface(int) const override { return false; }
    int DeviceControl(int id) const override { return id == 5 ? 2 : 0; }
    bool CanOutputData(int) const override { return false; }
    int SocketKind(int) const override { return 0; }
    void SerialPorts(const sSysDef& s, int& port1, int& port2) const override
    {
        port1 = s.interface5;
        port2 = 0;
    }
};

sSysDef* AddDriverSystem(CSysDefList& list, int id, int driver, int port = 0, const char* parameter = "")
{
    worker_fixture::AddSystem(list, id, 1, driver, ("S" + std::to_string(id)).c_str());
    sSysDef* s = list.GetAt(list.GetCount() - 1);
    s->interface5 = port;
    std::strncpy(s->path1, parameter, sizeof s->path1 - 1);
    return s;
}

std::vector<std::vector<int>> Grouping(const std::vector<std::unique_ptr<Rux::Worker::sDriverEntry>>& entries)
{
    std::vector<std::vector<int>> out;
    for (const auto& e : entries)
    {
        out.emplace_back();
        for (const sSysDef& s : e->systems)
            out.back().push_back(s.id);
    }
    return out;
}
} // namespace

TEST(DriverList, SystemsShareDriversByPortAddressOrProgram)
{
    worker_fixture::LogCapture log;
    TableCatalogue catalogue;
    CSysDefList systems;
    AddDriverSystem(systems, 1, 1, 3); // COM3
    AddDriverSystem(systems, 2, 1, 3); // COM3, same driver: shared
    AddDriverSystem(systems, 3, 2, 3); // COM3, other driver: conflict, left out
    sSysDef* a = AddDriverSystem(systems, 4, 3, 4001);
    sSysDef* b = AddDriverSystem(systems, 5, 4, 4001);
    for (sSysDef* s : {a, b})
    {
        const uint8_t ip[4] = {10, 0, 0, 5};
        std::memcpy(reinterpret_cast<uint8_t*>(s) + 8, ip, 4);
    }
    AddDriverSystem(systems, 6, 5, 0, "alpha");
    AddDriverSystem(systems, 7, 6, 0, "ALPHA"); // same program and instance, same text but for case
    AddDriverSystem(systems, 8, 5, 0, "beta");  // another parameter text: its own process
    AddDriverSystem(systems, 9, 0);             // no driver
    AddDriverSystem(systems, 10, 99);           // unknown driver type
    AddDriverSystem(systems, 11, 150133);       // always an output system

    const auto entries = Rux::Worker::BuildDriverList(systems, catalogue, true);
    EXPECT_EQ(Grouping(entries), (std::vector<std::vector<int>>{{1, 2}, {4, 5}, {6, 7}, {8}, {11}}));
    EXPECT_EQ(log.CountContaining("generate a conflict on port COM3"), 1u);
    EXPECT_EQ(log.CountContaining("Unknown driver type for driver number 99"), 1u);
    EXPECT_TRUE(entries[2]->deviceControl);
    EXPECT_FALSE(entries[0]->deviceControl);
    EXPECT_EQ(entries[4]->outputSystems, std::set<int>{11});

    // The device map: each system's process mates, and each driver number's
    // systems over all its processes (driver 5 runs two).
    const std::map<int, std::vector<int>> expected = {
        {1, {1, 2}}, {2, {1, 2}},   {4, {4, 5}}, {5, {4, 5}}, {6, {6, 7}},   {7, {6, 7}}, {8, {8}},
        {11, {11}},  {-11, {1, 2}}, {-13, {4}},  {-14, {5}},  {-15, {6, 8}}, {-16, {7}},  {-150143, {11}},
    };
    EXPECT_EQ(Rux::Worker::MapDriverSystems(entries), expected);

    // Without reporting nothing is logged.
    const size_t logged = log.Texts(QLog::Fatal).size();
    auto withExtra = Rux::Worker::BuildDriverList(systems, catalogue, false);
    EXPECT_EQ(log.Texts(QLog::Fatal).size(), logged);

    // A process that lists another's system again (the height-aiding driver
    // does) changes neither that system's process nor its driver's list.
    auto extra = std::make_unique<Rux::Worker::sDriverEntry>();
    extra->systems.push_back(*systems.GetAt(1)); // system 2
    withExtra.push_back(std::move(extra));
    EXPECT_EQ(Rux::Worker::MapDriverSystems(withExtra), expected);
}

// The output drivers the driver settings dialog works on: only entries with
// an output system are copied, without their process, and the systems that
// share a driver are found from any one of them.
TEST(DriverList, OutputCopiesAndSharingSystems)
{
    std::vector<std::unique_ptr<Rux::Worker::sDriverEntry>> entries;
    auto add = [&](std::initializer_list<int> ids, std::set<int> outputs) {
        auto e = std::make_unique<Rux::Worker::sDriverEntry>();
        for (int id : ids)
        {
            sSysDef s{};
            s.id = id;
            e->systems.push_back(s);
        }
        e->outputSystems = std::move(outputs);
        e->commandLine = "drv" + std::to_string(*ids.begin());
        entries.push_back(std::move(e));
    };
    add({7, 3, 5}, {7, 3, 5}); // one driver serving three output systems
    add({10}, {});             // input only
    add({20, 21}, {21});

    const auto copies = Rux::Worker::CopyOutputDrivers(entries);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0]->commandLine, "drv7");
    EXPECT_EQ(copies[1]->outputSystems, std::set<int>{21});
    EXPECT_EQ(copies[0]->process, nullptr);
    EXPECT_EQ(copies[0]->reader, nullptr);

    std::vector<sSysDef> outputs;
    Rux::Worker::GetOutputSystems(*copies[0], outputs);
    ASSERT_EQ(outputs.size(), 3u);
    EXPECT_EQ(outputs[0].id, 3); // ascending id, not service order
    EXPECT_EQ(outputs[2].id, 7);
    EXPECT_EQ(Rux::Worker::FindSystem(*copies[1], 99), nullptr);

    const struct
    {
        int system;
        std::set<int> sharing;
    } cases[] = {{5, {3, 5, 7}}, {10, {10}}, {21, {20, 21}}, {99, {}}};
    for (const auto& c : cases)
    {
        std::set<int> ids{-1};
        Rux::Worker::GetSharingSystems(entries, c.system, ids, true);
        EXPECT_EQ(ids, c.sharing) << c.system;
    }
    std::set<int> kept{42};
    Rux::Worker::GetSharingSystems(entries, 20, kept, false);
    EXPECT_EQ(kept, (std::set<int>{20, 21, 42}));

    std::map<int, int> map{{1, 1}};
    Rux::Worker::MapSharingSystems(entries, 3, map, false);
    EXPECT_EQ(map, (std::map<int, int>{{1, 1}, {3, 3}, {5, 3}, {7, 3}}));
    Rux::Worker::MapSharingSystems(entries, 99, map, true);
    EXPECT_TRUE(map.empty());
}
