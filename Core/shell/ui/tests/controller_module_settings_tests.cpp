// What the running program gives its modules, read back from the shared
// memory the modules read by a decoder of its own (module_settings_decode.py,
// written from the byte layouts of the modules' interface), against the
// document's data: the program is started online and in replay on the
// demonstration project with the data every module's settings carry
// (--module-data: a multibeam with height definitions, an ADCP with its cell
// filters, an output system on a driver that follows the redundancy switch,
// water-column storage on, freeze windows on, and a computation whose
// prediction age is left automatic).
#include "Core/app/tests/doc_access.h"
#include "Core/shell/tests/shell_test_environment.h"
#include "Core/shell/ui/tests/controller_run.h"
#include "Core/shell/ui/tests/program_wait.h"
#include "Core/shell/ui/tests/module_settings_decoder.h"
#include "libraries/database/FilterDefs.h"
#include "libraries/database/OutputDefs.h"
#include "platform/win32/IpcFolder.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <thread>

using controller_run::ControllerRun;
using module_settings_decoder::Decode;
using module_settings_decoder::Ints;
using module_settings_decoder::OfRole;

namespace
{
constexpr int kEchosounder = 3;
constexpr int kAdcp = 5;
constexpr int kOutputSystem = kAdcp + 1;

// What the document holds, from a copy of the database the program opened.
struct sDocumentData
{
    std::vector<std::pair<int, int>> heights;                           // system, enabled
    std::map<int, std::pair<uint16_t, std::pair<double, double>>> adcp; // observation: flags, speed, depth max
    std::pair<int, int> output{0, 0};                                   // computation, node of the output system
    std::vector<int> echosounderSystems;
    float predictionAge = 0.0f; // what the computation's filters give
    float storedPredictionAge = -1.0f;
};

sDocumentData ReadDocument(const std::string& database, const std::string& root)
{
    const std::string copy = root + "/document-copy.db";
    std::filesystem::copy_file(database, copy, std::filesystem::copy_options::overwrite_existing);
    ::setenv("RUX_INSTALL_DIR", (root + "/install").c_str(), 1);
    sDocumentData d;
    {
        Rux::App::CControllerDoc doc;
        EXPECT_TRUE(doc.OnOpenDocument(copy, Rux::App::sOpenOptions{Rux::App::RunModeNone, false, false}));
        for (const sHeightDef* h : DocAccess::heights(doc))
            d.heights.emplace_back(h->systemId, h->enabled);
        for (const auto& [id, r] : DocAccess::adcpSettings(doc))
            d.adcp[id] = {r.filter_flags(), {r.speed_max(), r.depth_max()}};
        if (const COutputDef* o = DocAccess::outputs(doc).FindBySystem(kOutputSystem))
            d.output = {o->m_nAdjustmentId, o->m_nNodeId};
        for (const sEsDtmDef* e : DocAccess::esDtm(doc))
            d.echosounderSystems.push_back(e->systemId);
        // The age the filters of the computation's object predict for, 5 s
        // at most, where the stored age is automatic.
        const CAdjustDef* c = DocAccess::computations(doc).GetAt(0);
        EXPECT_NE(c, nullptr);
        if (c)
        {
            d.storedPredictionAge = c->Record().predictionAge;
            d.predictionAge = 5.0f;
            for (const sFiltDef* f : DocAccess::positionFilters(doc))
                if (f->computationId == c->GetId())
                    d.predictionAge = std::min(d.predictionAge, float(f->startPredictionAge));
        }
        doc.OnCloseDocument();
    }
    ::unsetenv("RUX_INSTALL_DIR");
    return d;
}

// The program has sent its first settings: the multibeam module's sender
// published the ADCP settings, and the pre-processor has its run state.
bool SettingsSent(const Json::Value& decoded)
{
    return decoded.isObject() && decoded["adcp"].isObject() && decoded["adcp"]["settings"].size() > 0 &&
           !OfRole(decoded, "pre-processor").empty() && !OfRole(decoded, "multibeam").empty();
}

// Every driver's buffer has been refreshed after the layout it was started
// with: the refresh writes its output binding, its redundancy flag and the
// echosounder definitions the comparisons below read.
bool DriversRefreshed(const Json::Value& decoded)
{
    const std::vector<Json::Value> drivers = OfRole(decoded, "driver");
    return !drivers.empty() &&
           std::all_of(drivers.begin(), drivers.end(), [](const Json::Value& b) { return b["refreshed"].asBool(); });
}

// The files of the program's named objects (its modules' prefixes).
std::vector<std::string> ObjectsOf(pid_t controller)
{
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%08X_", unsigned(controller));
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(Rux::Win32::IpcFolder()))
        if (e.path().filename().string().find(prefix) != std::string::npos)
            out.push_back(e.path().filename().string());
    return out;
}
} // namespace

TEST(ControllerModuleSettings, ModulesReceiveTheDocumentsData)
{
    for (const bool online : {true, false})
    {
        SCOPED_TRACE(online ? "online" : "replay");
        const std::string root =
            shell_test::PrivateHome::Dir() + (online ? "/module-data-online" : "/module-data-replay");
        ControllerRun run(root, {"--multibeam", std::to_string(kEchosounder), "--module-data", std::to_string(kAdcp)});
        const sDocumentData doc = ReadDocument(online ? run.Database() : run.Recording(), root);
        // The project holds what is to be seen: otherwise the comparisons
        // below would prove nothing.
        ASSERT_EQ(doc.heights.size(), 2u);
        ASSERT_EQ(doc.adcp.size(), 1u);
        ASSERT_EQ(doc.storedPredictionAge, 0.0f);
        ASSERT_GT(doc.predictionAge, 0.0f);
        ASSERT_EQ(doc.echosounderSystems, (std::vector<int>{kEchosounder, kAdcp}));

        Rux::Process controller = run.Start(online ? run.OnlineArgs() : run.ReplayArgs());
        std::set<pid_t> children;
        ASSERT_TRUE(ControllerRun::WaitForFirstModule(controller, children));
        // The settings are sent one module after the other: what is compared
        // below is read once it is all written (online the drivers' refresh
        // comes last) and two readings in a row agree.
        auto complete = [online](const Json::Value& d) { return SettingsSent(d) && (!online || DriversRefreshed(d)); };
        Json::Value decoded, previous;
        std::string text;
        program_wait::Limit end(std::chrono::seconds(60));
        while (controller.IsRunning() && !end.Spent())
        {
            previous = decoded;
            decoded = Decode(controller.Pid(), text);
            if (complete(decoded) && decoded == previous)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        ASSERT_TRUE(complete(decoded) && decoded == previous)
            << (decoded.isNull() ? "decoder: " + text : decoded.toStyledString());

        // The run state block: stopped (online 0, replay 3), freeze windows on.
        for (const Json::Value& b : OfRole(decoded, "pre-processor"))
            EXPECT_EQ(Ints(b["run_state"]), (std::vector<int>{online ? 0 : 3, 1})) << b["buffer"].asString();
        // The multibeam module's height definitions.
        for (const Json::Value& b : OfRole(decoded, "multibeam"))
        {
            std::vector<std::pair<int, int>> heights;
            for (const Json::Value& h : b["heights"])
                heights.emplace_back(h[0].asInt(), h[1].asInt());
            EXPECT_EQ(heights, doc.heights);
        }
        // The ADCP cell filters.
        std::map<int, std::pair<uint16_t, std::pair<double, double>>> adcp;
        for (const Json::Value& s : decoded["adcp"]["settings"])
            adcp[s["observation"].asInt()] = {uint16_t(s["flags"].asUInt()),
                                              {s["speed_max"].asDouble(), s["depth_max"].asDouble()}};
        EXPECT_EQ(adcp, doc.adcp);
        // Every computation record: the age the filters give.
        int computations = 0;
        for (const Json::Value& b : decoded["buffers"])
            for (const Json::Value& age : b["prediction_ages"])
            {
                ++computations;
                EXPECT_FLOAT_EQ(age.asFloat(), doc.predictionAge) << b["buffer"].asString();
            }
        EXPECT_GE(computations, 5);

        if (online)
        {
            const auto raw = OfRole(decoded, "raw-database output");
            ASSERT_EQ(raw.size(), 1u);
            EXPECT_EQ(raw[0]["water_column"].asInt(), 1);
            // The drivers of devices: each has its large-device-command flag
            // and the echosounder definitions; the height-aiding driver (no
            // first system in use) has neither flag.
            bool outputDriver = false;
            int devices = 0;
            for (const Json::Value& b : OfRole(decoded, "driver"))
            {
                SCOPED_TRACE(b["buffer"].asString());
                EXPECT_EQ(Ints(b["echosounder_systems"]), doc.echosounderSystems);
                if (b["first_system"].isNull())
                {
                    EXPECT_EQ(b["large_device_command"].size(), 0u);
                    continue;
                }
                ++devices;
                EXPECT_EQ(b["large_device_command"].size(), 1u);
                const int first = b["first_system"].asInt();
                if (first == kAdcp || first == kOutputSystem)
                {
                    outputDriver = true;
                    EXPECT_EQ(Ints(b["output_values"]), (std::vector<int>{doc.output.first, doc.output.second}));
                    // Output mode 0 follows the switch: primary without a
                    // redundancy observation.
                    EXPECT_EQ(Ints(b["redundancy"]), std::vector<int>{1});
                }
                else
                {
                    EXPECT_EQ(b["output_values"].size(), 0u);
                    EXPECT_EQ(b["redundancy"].size(), 0u);
                }
            }
            EXPECT_TRUE(outputDriver);
            EXPECT_GE(devices, 3); // GNSS, echosounder, logger
        }
        const pid_t pid = controller.Pid();
        EXPECT_EQ(ControllerRun::Close(controller), std::optional<uint32_t>(0u));
        // Nothing of the run is left in the named-object folder once its
        // modules, which end with it, are gone.
        program_wait::Limit gone(std::chrono::seconds(10));
        while (!ObjectsOf(pid).empty() && !gone.Spent())
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(ObjectsOf(pid), std::vector<std::string>{});
    }
}
