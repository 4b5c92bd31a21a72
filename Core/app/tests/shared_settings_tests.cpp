// The settings buffers several modules share: their block layout as the
// independent decoder reads it, the collections read back as a module reads
// them, and the eventing entries' observation ids.
#include "Core/app/tests/chain_fixture.h"
#include "Core/app/tests/doc_access.h"
#include "Core/app/tests/demo_survey.h"

#include "libraries/ipc/IpcObjectBuffer.h"
#include "libraries/ipc/TideStrategy.h"
#include "libraries/ipc/MonitorSettings.h"
#include "libraries/ipc/TideSettingsContainer.h"
#include "platform/win32/IpcFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

namespace
{
// Runs the layout script once for a whole list of buffers and returns what it printed. Each pair
// becomes one argument, so {"Tide", "TIDE_SETTINGS_BUFFER"} turns into 'Tide=' followed by the map
// path of TIDE_SETTINGS_BUFFER_MNGT. The arguments are put in single quotes here without escaping,
// so neither label nor path may hold a single quote.
std::string DecodeSharedLayouts(const std::vector<std::pair<std::string, std::string>>& buffers)
{
    std::string command = std::string(RUX_PYTHON3) + " " + RUX_WORKER_TESTS_DIR + "/settings_layout.py";
    for (const auto& [label, name] : buffers)
        command += " '" + label + "=" + Rux::Win32::ObjectPath("map", name + "_MNGT") + "'";
    return chain_fixture::CommandOutput(command);
}

// Picks the sections "shared/<label>" out of the golden file and joins them in the order of the
// labels, not that of the file, with the bare label as heading. A section that is not found, or a
// file that does not open, leaves the heading alone, so the comparison shows which label has no
// text.
std::string SharedGolden(const std::vector<std::string>& labels)
{
    std::ifstream in(std::string(RUX_APP_TESTS_DIR) + "/testdata/settings_layouts.golden");
    std::map<std::string, std::string> sections;
    std::string line, current;
    while (std::getline(in, line))
    {
        // A line that starts without a space opens a section. Indented lines belong to the section
        // above them, and so do empty ones, which are kept as content.
        if (!line.empty() && line[0] != ' ')
            current = line;
        else
            sections[current] += line + "\n";
    }
    std::string out;
    for (const std::string& l : labels)
        out += l + "\n" + sections["shared/" + l];
    return out;
}

// Gives the document one eventing entry whose system and observation ids are the same number: 41
// makes the entry "Events 41". The document owns the entry afterwards.
void AddEventTemplate(Rux::App::CControllerDoc& doc, int systemId)
{
    auto entry = std::make_unique<Rux::App::sEventTemplateEntry>();
    entry->systemId = systemId;
    entry->observationId = systemId;
    entry->systemName = "Events " + std::to_string(systemId);
    DocAccess::eventTemplates(doc).entries.push_back(std::move(entry));
}
} // namespace

TEST(SharedSettingsBuffers, LayoutsContentsAndMonitorCommand)
{
    chain_fixture::Chain chain(Rux::App::RunModeOnline);
    DocAccess::multibeamVariant(chain.doc) = 1;
    AddEventTemplate(chain.doc, 41);
    AddEventTemplate(chain.doc, 42);
    auto tideStrategy = Rux::Tides::CreateTideStrategy(1);
    tideStrategy->set_id(3);
    tideStrategy->set_name("Gauge");
    DocAccess::tides(chain.doc).get_strategies().add(std::move(tideStrategy));
    auto& worker = *chain.worker;
    // An arbitrary value that is recognised again in the parameter block below. Like the templates
    // and the tide strategy it has to be in the document before StartModules, because the buffers
    // are compared straight after the start.
    DocAccess::eventingSettings(chain.doc).changeCounter = 7;
    ASSERT_TRUE(worker.StartModules());

    // Two eventing entries take blocks 2 to 9; monitor, tide and ADCP one
    // serialised block each.
    const std::vector<std::string> labels = {"Eventing", "Monitor", "Tide", "Adcp"};
    // Both texts follow the order of their list, so the pairs here and the labels above must be
    // kept in the same order.
    EXPECT_EQ(DecodeSharedLayouts({{"Eventing", "QEvtSettings"},
                                   {"Monitor", "MONITOR_SETTINGS_BUFFER"},
                                   {"Tide", "TIDE_SETTINGS_BUFFER"},
                                   {"Adcp", "ADCP_SETTINGS_BUFFER"}}),
              SharedGolden(labels));

    {
        // Between Lock and Unlock there are EXPECT checks only: a failed ASSERT would return from
        // the test with the buffer still locked.
        CIpcBuffer eventing(CString("QEvtSettings"), 0);
        ASSERT_TRUE(eventing.Lock());
        // One parameter block and two entries of four blocks each: 1 + 2 * 4 = 9.
        EXPECT_EQ(eventing.GetBuffer().GetBlockCount(), 9u);
        // ReadRecord is handed a bare pointer and no size, so the array has to be large enough for
        // the whole record.
        std::array<uint8_t, 544> parameters{};
        EXPECT_EQ(eventing.ReadRecord(1, 1, parameters.data()), 1);
        EXPECT_EQ(parameters[264], 7); // the change counter
        for (int i = 0; i < 2; ++i)
        {
            int32_t id = 0;
            // The id stands in the first block of an entry: block 2 for i = 0 and block 6 for i =
            // 1, holding 41 and 42.
            EXPECT_EQ(eventing.ReadRecord(2 + 4 * i, 1, &id), 1);
            EXPECT_EQ(id, 41 + i);
        }
        eventing.Unlock();
    }

    // The document's tide settings were written when the height-aiding
    // driver started.
    CIpcObjectBuffer tide(CIpcObjectBuffer::kTideSettings);
    ASSERT_TRUE(tide.OpenReader());
    Rux::Tides::CTideSettingsContainer tides;
    bool changed = false;
    ASSERT_TRUE(tide.Read(tides, &changed));
    EXPECT_TRUE(changed);
    ASSERT_EQ(tides.get_strategies().size(), 1u);
    EXPECT_EQ(tides, DocAccess::tides(chain.doc));

    // Monitor settings: written, then CMD_SETTINGS to the post-processor.
    auto monitor = Rux::Monitor::CreateMonitorSettings(Rux::Monitor::kDynamicMoonPoolMonitor);
    ASSERT_TRUE(monitor);
    // The collection takes the pointer over, so the null check has to come before this line.
    DocAccess::monitorSettings(chain.doc).add(std::move(monitor));
    worker.Senders().SendMonitorSettings();
    CIpcObjectBuffer monitors(CIpcObjectBuffer::kMonitorSettings);
    ASSERT_TRUE(monitors.OpenReader());
    Rux::Monitor::CMonitorSettingsCollection read;
    ASSERT_TRUE(monitors.Read(read, &changed));
    EXPECT_TRUE(read == DocAccess::monitorSettings(chain.doc));
    EXPECT_EQ(read.size(), 1u);
    const auto lines = chain_fixture::ReadTranscript(chain.transcript);
    // Compares the whole list, so a second role receiving the command fails the test as well as
    // none.
    EXPECT_EQ(chain_fixture::RolesReceiving(lines, "CMD_SETTINGS"), std::vector<std::string>{"PostProcessor"});

    // While the user interface holds the document nothing is rewritten.
    {
        // The lock stays with this thread until the other one is joined, so the whole update call
        // runs against a document held elsewhere. Starting from -1, the 0 can only come from the
        // call itself.
        Rux::App::CDocumentLock held(chain.doc.Mutex(), false);
        ASSERT_TRUE(held.Owns());
        int refused = -1;
        std::thread other([&] { refused = worker.SharedSettings().UpdateEventingSettingsBuffer(); });
        other.join();
        EXPECT_EQ(refused, 0);
    }
    worker.Shutdown(2000);
}

// A seabed-collision monitor the operator stored with the demonstration
// survey is read back at open and is what the post-processor's monitor
// buffer carries.
TEST(SharedSettingsBuffers, SeabedMonitorStoredInTheDemoSurveyReachesTheMonitorBuffer)
{
    ::setenv("RUX_INSTALL_DIR", (std::string(RUX_BINARY_DIR) + "/share/rux").c_str(), 1);
    // Clears the variable on every way out, a failed ASSERT included, so that it does not reach
    // later tests in the same process. Being declared before the chain and the documents, it is
    // destroyed after them, and the variable is there for their whole life.
    struct Unset
    {
        ~Unset() { ::unsetenv("RUX_INSTALL_DIR"); }
    } unset;
    chain_fixture::Chain chain(Rux::App::RunModeOnline);
    const std::string database = chain.Dir() + "/Demo.db";
    ASSERT_TRUE(demo_survey::WriteDemoSurvey(database));
    {
        // A document of its own, closed and destroyed before the reopening, so that the monitor
        // found later can only have come from the database file.
        Rux::App::CControllerDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(database, Rux::App::sOpenOptions{Rux::App::RunModeNone, false, false}));
        auto monitor = Rux::Monitor::CreateMonitorSettings(Rux::Monitor::kSeabedCollisionMonitor);
        // The cast is not checked and relies on the kind asked for in the line above. The
        // reference is used only until the pointer is moved into the collection.
        auto& seabed = static_cast<Rux::Monitor::CSeabedCollisionSettings&>(*monitor);
        seabed.set_node_id(20001);
        seabed.set_maximum_time(12.5);
        DocAccess::monitorSettings(doc).add(std::move(monitor));
        // The list is stored first and the database saved after it; the reopened document has to
        // find the monitor there.
        doc.ComputationLists().Store();
        ASSERT_TRUE(doc.SaveDatabase(database));
        doc.OnCloseDocument();
    }
    Rux::App::CControllerDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(database, Rux::App::sOpenOptions{Rux::App::RunModeNone, false, false}));
    ASSERT_EQ(reopened.ComputationLists().MonitorSettings().size(), 1u);
    // Taken over while the reopened document is still open, since the source collection belongs to
    // it.
    DocAccess::monitorSettings(chain.doc).assign(reopened.ComputationLists().MonitorSettings());
    reopened.OnCloseDocument();

    auto& worker = *chain.worker;
    ASSERT_TRUE(worker.StartModules());
    worker.Senders().SendMonitorSettings();
    CIpcObjectBuffer buffer(CIpcObjectBuffer::kMonitorSettings);
    ASSERT_TRUE(buffer.OpenReader());
    Rux::Monitor::CMonitorSettingsCollection read;
    bool changed = false;
    ASSERT_TRUE(buffer.Read(read, &changed));
    ASSERT_EQ(read.size(), 1u);
    // Checks that the concrete type survived the database and the buffer: any other kind of
    // monitor gives null here, and the test stops before using it.
    const auto* seabed = dynamic_cast<const Rux::Monitor::CSeabedCollisionSettings*>(read.at(0));
    ASSERT_NE(seabed, nullptr);
    EXPECT_EQ(seabed->get_node_id(), 20001);
    EXPECT_DOUBLE_EQ(seabed->get_maximum_time(), 12.5);
    worker.Shutdown(2000);
}
