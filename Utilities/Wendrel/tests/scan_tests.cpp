// The OPC Configuration page's node scan against the OPC UA input-driver
// stand-in, and the scan file reader.
#include <QLineEdit>
#include <QSignalSpy>
#include <QTreeWidget>

#include <filesystem>

#include "Utilities/Wendrel/InputSheetSetup.h"
#include "Utilities/Wendrel/PropOpc.h"
#include "Utilities/Wendrel/tests/wendrel_fixture.h"

using namespace wendrel_test;
namespace fs = std::filesystem;

namespace
{
// Drives the OPC page of a real input sheet with a helper program in place of the driver, and
// feeds the scan file reader text directly. A page test names the executable in the definition,
// activates the page, sets an endpoint and clicks scan; results come back through the signal, the
// tree, the recorded message boxes and the definition's nodes. The fixture's folders and
// environment must be in place before a sheet is made, and its message list grows until a test
// clears it. The reader tests need no sheet or process.
class ScanTest : public WendrelFolders
{};

// Order and duplicates survive, so comparing two key lists also checks the order of the nodes. A
// key joins identifier and namespace index, as in "Vessel.Draft;2".
std::vector<std::string> Keys(const std::vector<OpcNodeRef>& nodes)
{
    std::vector<std::string> keys;
    for (const OpcNodeRef& n : nodes)
        keys.push_back(n.GetKey());
    return keys;
}
} // namespace

TEST_F(ScanTest, ScansAgainstTheStandIn)
{
    struct Case
    {
        const char* endpoint;
        // Text rather than a number, because it is passed on through an environment variable.
        const char* delayMs;
        int timeoutMs;
        std::vector<std::string> messages;
        std::string selected; // tree entry chosen after the scan
        std::vector<std::string> nodes;
    } cases[] = {
        // The first child that is not the server folder is chosen; its
        // variables (a variable below a variable too) become the node list.
        {"opc.tcp://localhost:4840",
         "0",
         60000,
         {},
         "Vessel",
         {"Vessel.Gyro.Heading;2", "Vessel.Gyro.RateOfTurn;2", "Vessel.Tide.Level;2", "Vessel.Tide.Level.Quality;2",
          "Vessel.Draft;2"}},
        {"opc.tcp://nowhere:4840", "0", 60000, {"Could not connect to server opc.tcp://nowhere:4840"}, "", {}},
        {"opc.tcp://localhost:4840/empty", "0", 60000, {"Scan resulted in an empty node"}, "Loading nodes...", {}},
        {"opc.tcp://localhost:4840", "20000", 300, {"The scan did not finish within 1 s."}, "", {}},
    };
    // The last case sets a 300 ms limit against a 20 s delay, and its message says 1 s, so a limit
    // below one second is not reported as 0 s.
    for (const Case& c : cases)
    {
        SetEnv("RUX_OPCUA_SCAN_DELAY_MS", c.delayMs);
        // The cases share the fixture's list; without this, a case would also be compared with the
        // messages of those before it.
        messages.clear();
        CInputSheetSetup sheet;
        sheet.Definition().executable = kOpcUa;
        CPropOpc* page = sheet.Opc();
        page->OnSetActive();
        page->SetScanTimeout(c.timeoutMs);
        page->EndpointEdit()->setText(c.endpoint);
        QSignalSpy finished(page, &CPropOpc::scanFinished);
        page->OnBnClickedScan();
        // wait() below counts only signals that arrive while it runs, so the scan must still be
        // going when the click returns.
        ASSERT_TRUE(page->IsScanning()) << c.endpoint;
        const std::string scanFile = page->ScanFilePath();
        // rfind with position 0 can match only at the start, which makes this a prefix test: the
        // file must lie in the test's own runtime folder.
        EXPECT_EQ(scanFile.rfind(Path("runtime/rux-wendrel/"), 0), 0u) << scanFile;
        EXPECT_FALSE(page->isComplete());
        // The wait outlasts the longest delay, so a time limit that failed to act would show up as
        // a wrong message.
        ASSERT_TRUE(finished.wait(30000)) << c.endpoint;
        EXPECT_FALSE(page->IsScanning());
        EXPECT_TRUE(page->isComplete());
        EXPECT_FALSE(fs::exists(scanFile)) << "the scan file is removed after every scan";
        EXPECT_EQ(messages, c.messages) << c.endpoint;
        QTreeWidgetItem* current = page->Tree()->currentItem();
        // The placeholder entry need not be the current one, so it is read from the top of the
        // tree.
        if (c.selected == "Loading nodes...")
            current = page->Tree()->topLevelItem(0);
        // No current entry counts as empty text, which is what the cases without a tree expect.
        EXPECT_EQ(current ? current->text(0).toStdString() : std::string(), c.selected) << c.endpoint;
        // The node list is compared only once the page has been left.
        page->OnKillActive();
        EXPECT_EQ(Keys(sheet.Definition().nodes), c.nodes) << c.endpoint;
    }
}

TEST_F(ScanTest, ClosingTheSheetEndsTheScanAndItsProcessGroup)
{
    SetEnv("RUX_OPCUA_SCAN_DELAY_MS", "30000");
    // Declared outside the block, so that the file can be looked for after the sheet is destroyed.
    std::string scanFile;
    {
        CInputSheetSetup sheet;
        sheet.Definition().executable = kOpcUa;
        sheet.Opc()->OnSetActive();
        sheet.Opc()->EndpointEdit()->setText("opc.tcp://localhost:4840");
        sheet.Opc()->OnBnClickedScan();
        ASSERT_TRUE(sheet.Opc()->IsScanning());
        scanFile = sheet.Opc()->ScanFilePath();
        sheet.reject();
        EXPECT_FALSE(sheet.Opc()->IsScanning());
    }
    EXPECT_FALSE(fs::exists(scanFile));
}

TEST_F(ScanTest, ProgramThatCannotStartAndEmptyEndpoint)
{
    Write("install/Drivers/Executables.ini", "[Generic]\r\nOpcUaInput=Missing.exe\r\n");
    // SetUp has already loaded the former Executables.ini, so the rewritten one has to be loaded
    // again.
    DriversIO::Installation::Reload();
    CInputSheetSetup sheet;
    sheet.Definition().executable = "Missing.exe";
    sheet.Opc()->OnSetActive();
    // Clicked before an endpoint is entered: this must give the first message alone, without an
    // attempt to start the program.
    sheet.Opc()->OnBnClickedScan();
    sheet.Opc()->EndpointEdit()->setText("opc.tcp://localhost:4840");
    sheet.Opc()->OnBnClickedScan();
    EXPECT_FALSE(sheet.Opc()->IsScanning());
    EXPECT_EQ(messages, (std::vector<std::string>{"No endpoint is entered.", "Could not start scanning process"}));
}

TEST_F(ScanTest, ScanFilesThatGiveNoTree)
{
    // Balanced JSON, 20001 containers deep (10000 object and array pairs around one empty object),
    // so it is the depth and not broken syntax that must be refused.
    const std::string deep = [] {
        std::string s;
        for (int i = 0; i < 10000; ++i)
            s += "{\"Childs\":[";
        s += "{}";
        for (int i = 0; i < 10000; ++i)
            s += "]}";
        return s;
    }();
    // Valid but empty JSON is told apart from unreadable JSON, and a scan error's own message is
    // passed on. The later entries are well-formed with a wrong type or range, such as an Id given
    // as text or a negative namespace index.
    const std::pair<std::string, std::string> cases[] = {
        {"{\"BrowseName\":", "failed to read opc nodes"},
        {deep, "failed to read opc nodes"},
        {"{}", "No nodes found"},
        {"[]", "No nodes found"},
        {"{\"ScanError\":{\"Message\":\"Bad certificate\"}}", "Bad certificate"},
        {"{\"BrowseName\":\"x\",\"Id\":\"1\"}", "failed to read opc nodes"},
        {"{\"BrowseName\":7}", "failed to read opc nodes"},
        {"{\"Id\":1,\"Childs\":{}}", "failed to read opc nodes"},
        {"{\"Id\":1,\"Node\":{\"NamespaceIndex\":-1}}", "failed to read opc nodes"},
    };
    for (const auto& [text, message] : cases)
    {
        OpcNode root;
        std::string shown;
        EXPECT_FALSE(OpcNode::ParseScan(text, root, shown)) << text.substr(0, 60);
        EXPECT_EQ(shown, message) << text.substr(0, 60);
        // A refused text must leave nothing half read: {"Id":1,"Childs":{}} has a usable Id, yet
        // the root's id is still -1.
        EXPECT_EQ(root.id, -1);
        EXPECT_TRUE(root.children.empty());
    }
    OpcNode root;
    std::string shown;
    ASSERT_TRUE(OpcNode::ParseScan(
        R"({"BrowseName":"R","Id":1,"ParentId":-1,"Childs":[{"BrowseName":"V","Id":2,"ParentId":1,"NodeClass":2,)"
        R"("Node":{"Type":0,"Identifier":12.5,"NamespaceIndex":3}},{"Id":3,"Node":{"Identifier":true}}]})",
        root, shown));
    ASSERT_EQ(root.children.size(), 2u);
    // The numeric identifier 12.5 and namespace index 3 become the key "12.5;3"; the name checked
    // next comes from the enclosing entry's BrowseName.
    EXPECT_EQ(root.children[0].node.GetKey(), "12.5;3");
    EXPECT_EQ(root.children[0].node.name, "V");
    EXPECT_EQ(root.children[1].node.identifier, "true");
    // The second child gives no NodeClass, which reads as 0 and is no error.
    EXPECT_EQ(root.children[1].nodeClass, 0);
}
