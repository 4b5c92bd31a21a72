// The driver settings and DTM socket output dialogs, driven offscreen as the
// operator would: cell edits, page switches and buttons.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <cstring>
#include <memory>

#include "Core/dialogs/ui/DiaDtmSocketSetup.h"
#include "Core/dialogs/ui/DiaOutputDriverSettings.h"
#include "Core/dialogs/ui/tests/dialogs_fixture.h"
#include "Core/session/ProjectSettings.h"
#include "libraries/core/ProjectFolders.h"
#include "platform/kits/grid/GridCtrl.h"

using namespace dialogs_test;
using Rux::App::sDtmSocketOutputSetup;
using Rux::App::sOutputSetting;
using Rux::Worker::sDriverEntry;

namespace
{
// Keeps a copy of the rows from every `Apply`, so the size of `applied` is the number of calls and
// earlier hand-overs can still be compared after later edits.
class RecordingApplier : public Rux::App::OutputDriverSettingsApplier
{
public:
    void Apply(const std::vector<sOutputSetting>& settings) override { applied.push_back(settings); }
    std::vector<std::vector<sOutputSetting>> applied;
};

// Starts from a zeroed record, so copying at most one character less than the name field leaves it
// terminated.
sSysDef System(int id, const char* name, int setting, int port = 0)
{
    sSysDef s{};
    s.id = id;
    s.driverCode = 1;
    std::strncpy(s.name, name, sizeof s.name - 1);
    s.settingD = setting;
    // The port is written as raw bytes at offset 24 of the record, where the peer text is expected
    // to find it. The offset is tied to the layout of `sSysDef`: if fields move, this line would
    // silently overwrite something else.
    std::memcpy(reinterpret_cast<uint8_t*>(&s) + 24, &port, sizeof port);
    return s;
}

// The three builders belong together through their ids: systems 1 to 4 occur in both the drivers
// and the outputs, and the outputs' nodes 20001 and 20002 are the ones `Nodes` names.
struct DriverDialog : DialogFixture
{
    // A driver serving three output systems and one serving a fourth; the
    // third system's output definition has no node.
    std::vector<std::unique_ptr<sDriverEntry>> Drivers()
    {
        std::vector<std::unique_ptr<sDriverEntry>> drivers;
        auto a = std::make_unique<sDriverEntry>();
        // The third argument is the setting: 0 is "Redundancy based", 1 "Enabled" and 2
        // "Disabled". These three start enabled on port 3, and the logger below starts disabled.
        a->systems = {System(1, "GNSS A", 1, 3), System(2, "GNSS B", 1, 3), System(3, "GNSS C", 1, 3)};
        a->outputSystems = {1, 2, 3};
        drivers.push_back(std::move(a));
        auto b = std::make_unique<sDriverEntry>();
        b->systems = {System(4, "Logger", 2, 7)};
        b->outputSystems = {4};
        drivers.push_back(std::move(b));
        return drivers;
    }
    COutputDefList Outputs()
    {
        COutputDefList outputs;
        // Systems 1 and 2 share a node, and system 3 gets node 0, meaning none.
        for (auto [system, node] : {std::pair{1, 20001}, std::pair{2, 20001}, std::pair{3, 0}, std::pair{4, 20002}})
        {
            COutputDef d;
            d.m_nSystemId = system;
            d.m_nNodeId = node;
            outputs.Add(d);
        }
        return outputs;
    }
    CNodeDefList Nodes()
    {
        CNodeDefList nodes;
        for (auto [id, name] : {std::pair{20001, "Antenna"}, std::pair{20002, "Stern"}})
        {
            auto n = CNodeDefList::NewRecord();
            n->id = id;
            std::strncpy(n->name, name, sizeof n->name - 1);
            // `release` gives up the pointer here, so the record isn't deleted when `n` goes out
            // of scope.
            nodes.AddTail(n.release());
        }
        return nodes;
    }
    std::string Cell(CDiaOutputDriverSettings& d, int row, int col)
    {
        return d.OutputGrid()->GetItemText(row, col).toStdString();
    }
};
} // namespace

// A setting chosen for one system applies to every output system of its
// driver; Apply is offered exactly while the rows differ from those applied.
TEST_F(DriverDialog, SettingPropagatesToSharingSystemsAndApplyFollowsChanges)
{
    RecordingApplier applier;
    // The page is a static member that outlives each dialog; without the reset this test would
    // open on whatever page an earlier one left.
    CDiaOutputDriverSettings::s_page = 0;
    CDiaOutputDriverSettings dialog(Drivers(), Outputs(), Nodes(), true, false, {}, &applier);
    dialog.m_bOutputPageAvailable = true;
    // Reports every peer as type 1, which is written as "COM" and the port, hence "COM3" for port
    // 3.
    dialog.m_peerLookup = [](int, int& type, int& socketSwitch) {
        type = 1;
        socketSwitch = 0;
        return true;
    };
    dialog.OnInitDialog();
    ASSERT_EQ(dialog.OutputGrid()->GetRowCount(), 5);
    EXPECT_EQ(Cell(dialog, 1, 1), "COM3");
    EXPECT_EQ(Cell(dialog, 1, 3), "Antenna");
    // No node: a grey, read-only cell.
    const CGridCellBase* noNode = dialog.OutputGrid()->GetCell(3, 3);
    // System 3 has no node to change, so its cell must refuse edits.
    EXPECT_TRUE(noNode->GetState() & GVIS_READONLY);
    EXPECT_EQ(Cell(dialog, 3, 3), "");
    EXPECT_FALSE(dialog.Button(CDiaOutputDriverSettings::IDC_APPLY)->isEnabled());

    // Row 2 is changed, yet rows 1 to 3 must follow, because one driver serves all three and can't
    // run with different settings.
    dialog.ChooseOutputCell(2, 2, "Disabled");
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(Cell(dialog, row, 2), "Disabled") << row;
    EXPECT_EQ(Cell(dialog, 4, 2), "Disabled"); // the logger was disabled already
    EXPECT_TRUE(dialog.Button(CDiaOutputDriverSettings::IDC_APPLY)->isEnabled());

    // Going back to "Enabled", this time through row 1, restores all three rows. Apply switches
    // off again, so it depends on comparing the rows with the applied ones, not on whether
    // anything was edited.
    dialog.ChooseOutputCell(1, 2, "Enabled");
    EXPECT_FALSE(dialog.Button(CDiaOutputDriverSettings::IDC_APPLY)->isEnabled());
    EXPECT_TRUE(applier.applied.empty());

    // The node change stays in row 4, while the setting chosen in row 3 spreads to rows 1 and 2.
    dialog.ChooseOutputCell(4, 3, "Antenna");
    dialog.ChooseOutputCell(3, 2, "Redundancy based");
    dialog.OnApply();
    ASSERT_EQ(applier.applied.size(), 1u);
    // Each entry is system id, setting and node id. The logger keeps its setting 2 and takes node
    // 20001; system 3 keeps node 0.
    const std::vector<sOutputSetting> expected = {{1, 0, 20001}, {2, 0, 20001}, {3, 0, 0}, {4, 2, 20001}};
    EXPECT_EQ(applier.applied[0], expected);
    // The rows just applied are now the ones compared against, so nothing is left to apply.
    EXPECT_FALSE(dialog.Button(CDiaOutputDriverSettings::IDC_APPLY)->isEnabled());
    // OK after Apply hands the same rows over once more.
    dialog.OnOK();
    ASSERT_EQ(applier.applied.size(), 2u);
    EXPECT_EQ(applier.applied[1], expected);
}

// The setting colours follow the project's user-interface style, read when
// the dialog opens: only style 1 colours the settings.
TEST_F(DriverDialog, SettingColoursFollowTheProjectsStyle)
{
    // Colours carry red in the lowest byte, then green, then blue: enabled is a light green (210,
    // 255, 210) and disabled a light red (255, 210, 210).
    const GridColour enabled = 210 | (255 << 8) | (210 << 16), disabled = 255 | (210 << 8) | (210 << 16);
    for (const int style : {0, 1, 2, 3})
    {
        SCOPED_TRACE(style);
        auto project = std::make_shared<CProjectSettings>();
        project->SetColourScheme(style);
        // Has to happen before the dialog opens, as the style is read then.
        Rux::SetProjectFolders(project);
        RecordingApplier applier;
        CDiaOutputDriverSettings::s_page = 0;
        CDiaOutputDriverSettings dialog(Drivers(), Outputs(), Nodes(), false, false, {}, &applier);
        dialog.m_bOutputPageAvailable = true;
        dialog.OnInitDialog();
        const GridColour first = dialog.OutputGrid()->GetCell(1, 2)->GetBackClr();
        const GridColour logger = dialog.OutputGrid()->GetCell(4, 2)->GetBackClr();
        // Comparing two truth values checks both directions: style 1 must give the colour, and
        // styles 0, 2 and 3 must not.
        EXPECT_EQ(first == enabled, style == 1);
        EXPECT_EQ(logger == disabled, style == 1);
    }
    // The project folders are global, so they are cleared for the tests that follow.
    Rux::SetProjectFolders(nullptr);
}

// Without output drivers only the taskbar page can show; a toggle is
// written at once and survives Cancel.
TEST_F(DriverDialog, TaskbarPageOnlyAndTogglesApplyAtOnce)
{
    RecordingApplier applier;
    // The map below holds plain pointers to these entries, so they must outlive the dialog.
    sDriverEntry gnss, crane;
    gnss.systems = {System(1, "GNSS", 1)};
    gnss.commandLine = "/opt/drv/serial.exe 1";
    crane.systems = {System(2, "Crane", 1)};
    crane.commandLine = "/opt/drv/CRANE_POS.exe";
    crane.showInTaskbar = false;
    const CDiaOutputDriverSettings::TaskbarMap taskbar = {{"serial.exe GNSS", &gnss}, {"CRANE_POS.exe Crane", &crane}};
    std::vector<std::pair<sDriverEntry*, bool>> written;
    CDiaOutputDriverSettings::s_page = 0;
    CDiaOutputDriverSettings dialog({}, COutputDefList(), CNodeDefList(), false, false, taskbar, &applier);
    dialog.m_bTaskbarPageAvailable = true;
    // Notes the call and also updates the entry, so the test can check both which driver was
    // written and what the grid shows afterwards.
    dialog.m_taskbarWriter = [&](sDriverEntry* entry, bool show) {
        written.emplace_back(entry, show);
        entry->showInTaskbar = show;
    };
    dialog.OnInitDialog();
    // The dialog was opened with page 0 remembered, but with no output page available it has to
    // switch to page 1 and store that.
    EXPECT_EQ(CDiaOutputDriverSettings::s_page, 1);
    EXPECT_FALSE(dialog.Button(CDiaOutputDriverSettings::IDC_OUTPUT_PAGE)->isEnabled());
    EXPECT_TRUE(dialog.Button(CDiaOutputDriverSettings::IDC_TASKBAR_PAGE)->isChecked());
    // `isVisibleTo` tells whether a widget would show if the dialog did, so the page can be
    // checked without showing the dialog.
    EXPECT_FALSE(dialog.OutputGrid()->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.TaskbarGrid()->isVisibleTo(&dialog));
    // Rows by display name: the crane first; its program has icon 1.
    EXPECT_EQ(dialog.TaskbarGrid()->GetItemText(1, 1).toStdString(), "Crane");
    EXPECT_EQ(dialog.TaskbarGrid()->GetItemText(1, 2).toStdString(), "no");
    EXPECT_EQ(CDiaOutputDriverSettings::DriverIconNumber(crane.commandLine), 1);

    dialog.ToggleTaskbarCell(1);
    ASSERT_EQ(written.size(), 1u);
    // The written entry must be the crane itself: the row number has to lead back to the right
    // driver, even though GNSS was listed first.
    EXPECT_EQ(written[0].first, &crane);
    EXPECT_TRUE(crane.showInTaskbar);
    EXPECT_EQ(dialog.TaskbarGrid()->GetItemText(1, 2).toStdString(), "yes");
    EXPECT_EQ(applier.applied.size(), 1u); // the document is asked to tell the drivers
    // Rejecting the dialog must not undo the toggle, as it was written when it was made.
    dialog.reject();
    EXPECT_TRUE(crane.showInTaskbar);
}

// The height-aiding and the manual input drivers' rows carry their own
// names, whatever the case or folder of their programs; the others their
// first system's.
TEST_F(DriverDialog, TaskbarRowsOfTheNamedPrograms)
{
    RecordingApplier applier;
    sDriverEntry height, manual, gnss;
    height.systems = {System(1, "Heave", 1)};
    height.commandLine = "/opt/drv/HEIGHTAIDING.exe";
    manual.systems = {System(2, "Keyed", 1)};
    // A backslash path with an argument after the program name, so finding the name has to cope
    // with both kinds of folder separator and with trailing arguments.
    manual.commandLine = "C:\\Drivers\\ManualInput.exe 2";
    gnss.systems = {System(3, "GNSS", 1)};
    gnss.commandLine = "/opt/drv/serial.exe 1";
    // The keys "a", "b" and "c" fix the row order expected below; sorted by the shown names, GNSS
    // would come first.
    const CDiaOutputDriverSettings::TaskbarMap taskbar = {{"a", &height}, {"b", &manual}, {"c", &gnss}};
    CDiaOutputDriverSettings dialog({}, COutputDefList(), CNodeDefList(), false, false, taskbar, &applier);
    dialog.m_bTaskbarPageAvailable = true;
    // One name is given without its extension and in lower case, the other complete. Both must
    // match their driver's program.
    dialog.m_taskbarNames = {"heightaiding", "ManualInput.exe"};
    dialog.OnInitDialog();
    std::vector<std::string> names;
    for (int row = 1; row < dialog.TaskbarGrid()->GetRowCount(); ++row)
        names.push_back(dialog.TaskbarGrid()->GetItemText(row, 1).toStdString());
    // The space at the end of "Manual Input Driver " is part of the expected text.
    EXPECT_EQ(names, (std::vector<std::string>{"Height Aiding QC Display", "Manual Input Driver ", "GNSS"}));
    dialog.reject();
}

// Checks the text functions directly, without opening a dialog.
TEST(DriverDialogTexts, PeerAndSettingTexts)
{
    sSysDef s = System(1, "x", 1, 4001);
    const uint8_t ip[4] = {10, 0, 0, 5};
    // The four address bytes are placed at offset 8 in reading order, 10 first. Like the port in
    // `System`, this depends on the record's layout.
    std::memcpy(reinterpret_cast<uint8_t*>(&s) + 8, ip, 4);
    const struct
    {
        // Type 1 gives the COM port and ignores the address. For type 2 the socket switch decides:
        // 1 shows address and port, 3 the port alone, 2 nothing. Type 3 has no text.
        int type, socketSwitch;
        const char* text;
    } cases[] = {{1, 0, "COM4001"}, {2, 1, "IP: 10.0.0.5 Port: 4001"}, {2, 3, "Port: 4001"}, {2, 2, ""}, {3, 1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(CDiaOutputDriverSettings::FormatDriverPeer(s, c.type, c.socketSwitch).toStdString(), c.text);
    EXPECT_EQ(CDiaOutputDriverSettings::GetSettingText(0).toStdString(), "Redundancy based");
    // A setting outside the known ones gets a text instead of failing.
    EXPECT_EQ(CDiaOutputDriverSettings::GetSettingText(7).toStdString(), "Unknown");
}

namespace
{
// Offers two systems that both have an echosounder entry: 5 of type 20 and 6 of type 25. The
// second is the side-scan sonar, which the dialog must leave out of its choices in spite of that
// entry.
struct SocketDialog : DialogFixture
{
    CEsDtmDefList echosounders;
    CSysDefList systems;
    void SetUp() override
    {
        DialogFixture::SetUp();
        for (auto [id, type, name] : {std::tuple{5, 20, "Multibeam"}, std::tuple{6, 25, "Sidescan"}})
        {
            auto s = CSysDefList::NewRecord();
            s->id = id;
            s->type = type;
            std::strncpy(s->name, name, sizeof s->name - 1);
            systems.AddTail(s.release());
            auto d = CEsDtmDefList::NewRecord();
            d->systemId = id;
            echosounders.AddTail(d.release());
        }
    }
    std::string Cell(CDiaDtmSocketSetup& d, int row, int col) { return d.Grid()->GetItemText(row, col).toStdString(); }
    // Selects whole rows and refreshes the controls itself, since the state of Remove depends on
    // the selection.
    void Select(CDiaDtmSocketSetup& d, int first, int last)
    {
        d.Grid()->SetSelectedRange(first, 0, last, d.Grid()->GetColumnCount() - 1);
        d.UpdateControls();
    }
};
} // namespace

// What the operator types is parsed and clamped as the socket needs it;
// an address or port that cannot be used is refused with a message.
TEST_F(SocketDialog, AddressPortAndPacketClamps)
{
    sDtmSocketOutputSetup setup{};
    CDiaDtmSocketSetup dialog(setup, echosounders, systems);
    dialog.OnInitDialog();
    dialog.EnableCheck()->setChecked(true);
    dialog.OnAdd();
    ASSERT_EQ(dialog.Grid()->GetRowCount(), 2);
    // A new entry's defaults.
    EXPECT_EQ(Cell(dialog, 1, CDiaDtmSocketSetup::kActiveColumn), "On (Always)");
    EXPECT_EQ(Cell(dialog, 1, CDiaDtmSocketSetup::kAddressColumn), "127.0.0.1");
    EXPECT_EQ(Cell(dialog, 1, CDiaDtmSocketSetup::kPortColumn), "2012");
    EXPECT_EQ(Cell(dialog, 1, CDiaDtmSocketSetup::kPacketColumn), "8192");
    EXPECT_EQ(Cell(dialog, 1, CDiaDtmSocketSetup::kFormatColumn), "RUX ASCII");
    EXPECT_EQ(Cell(dialog, 1, CDiaDtmSocketSetup::kSystemColumn), "[All Systems]");

    // The cases run in order on the same row, so a refused entry must show what the last accepted
    // one left. In "300.1.2" the 300 is cut to 255 and the missing fourth part becomes 0. A packet
    // size of 500 is raised to 1024, whereas the ports 70000 and 0 are refused rather than
    // clamped.
    const struct
    {
        int col;
        const char* typed;
        bool accepted;
        const char* shown;
    } cases[] = {
        {CDiaDtmSocketSetup::kAddressColumn, "300.1.2", true, "255.1.2.0"},
        {CDiaDtmSocketSetup::kAddressColumn, "10.1", true, "10.1.0.0"},
        {CDiaDtmSocketSetup::kAddressColumn, "host.local", false, "10.1.0.0"},
        {CDiaDtmSocketSetup::kAddressColumn, "1.2.3.4.5", false, "10.1.0.0"},
        {CDiaDtmSocketSetup::kPacketColumn, "500", true, "1024"},
        {CDiaDtmSocketSetup::kPacketColumn, "65000", true, "65000"},
        {CDiaDtmSocketSetup::kPortColumn, "4001", true, "4001"},
        {CDiaDtmSocketSetup::kPortColumn, "70000", false, "4001"},
        {CDiaDtmSocketSetup::kPortColumn, "0", false, "4001"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // Counted afresh for each case: a refusal must bring exactly one message and an accepted
        // value none.
        const size_t boxes0 = boxes->texts.size();
        EXPECT_EQ(dialog.TypeCell(1, c.col, c.typed), c.accepted);
        EXPECT_EQ(Cell(dialog, 1, c.col), c.shown);
        EXPECT_EQ(boxes->texts.size(), boxes0 + (c.accepted ? 0 : 1));
    }
    // The name is typed, but the entry stores the system's id, 5 for Multibeam.
    dialog.TypeCell(1, CDiaDtmSocketSetup::kSystemColumn, "Multibeam");
    EXPECT_EQ(dialog.Setup().outputs[0].systemId, 5);
    dialog.OnOK();
    EXPECT_EQ(dialog.Setup().enabled, 1);
    EXPECT_EQ(dialog.Setup().outputs[0].ipAddress, 0x0A010000u);
}

// Add copies the selected entry, up to ten; Remove takes the selected rows
// and moves the later ones up; without entries OK hands back "off".
TEST_F(SocketDialog, AddCopiesRemoveMovesUpAndEnabling)
{
    sDtmSocketOutputSetup setup{};
    setup.enabled = 1;
    CDiaDtmSocketSetup dialog(setup, echosounders, systems);
    dialog.OnInitDialog();
    EXPECT_TRUE(dialog.Button(CDiaDtmSocketSetup::IDC_ADD)->isEnabled());
    EXPECT_FALSE(dialog.Button(CDiaDtmSocketSetup::IDC_REMOVE)->isEnabled());
    // Makes six entries with the ports 5000 to 5005, so each can be recognised after rows move.
    for (int i = 0; i < 6; ++i)
    {
        dialog.OnAdd();
        dialog.TypeCell(i + 1, CDiaDtmSocketSetup::kPortColumn, QString::number(5000 + i));
    }
    // Row 2 is entry 1 with port 5001. The copy goes to the end, as entry 6, not next to its
    // source.
    Select(dialog, 2, 2);
    dialog.OnAdd(); // a copy of row 2
    EXPECT_EQ(dialog.Setup().outputs[6].port, 5001);
    // Rows 2 to 4 hold the ports 5001, 5002 and 5003. Answering No must leave all seven entries.
    Select(dialog, 2, 4);
    boxes->answers = {IDNO};
    dialog.OnRemove();
    EXPECT_EQ(boxes->texts.back(), "Remove 3 Entries?");
    EXPECT_EQ(Rux::App::UsedDtmSocketOutputs(dialog.Setup()), 7);
    boxes->answers = {IDYES};
    dialog.OnRemove();
    // 5000 stays first, 5004 and 5005 close the gap, and the last 5001 is the copy made above.
    const int ports[] = {5000, 5004, 5005, 5001};
    ASSERT_EQ(Rux::App::UsedDtmSocketOutputs(dialog.Setup()), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dialog.Setup().outputs[i].port, ports[i]) << i;
    // The freed places must be cleared as well, or entries that were moved up would appear a
    // second time.
    for (int i = 4; i < 10; ++i)
        EXPECT_EQ(dialog.Setup().outputs[i].mode, 0) << i;

    // Ten is the number of places in the setup, and Add must switch off once all are taken.
    while (Rux::App::UsedDtmSocketOutputs(dialog.Setup()) < 10)
        dialog.OnAdd();
    EXPECT_FALSE(dialog.Button(CDiaDtmSocketSetup::IDC_ADD)->isEnabled());
    dialog.EnableCheck()->setChecked(false);
    EXPECT_FALSE(dialog.Grid()->isEnabled());
    EXPECT_FALSE(dialog.Button(CDiaDtmSocketSetup::IDC_ADD)->isEnabled());

    // Checked but empty: handed back off.
    CDiaDtmSocketSetup empty(sDtmSocketOutputSetup{}, echosounders, systems);
    // The setup given to this dialog is a temporary, so the dialog has to work on a copy of its
    // own.
    empty.OnInitDialog();
    empty.EnableCheck()->setChecked(true);
    empty.OnOK();
    EXPECT_EQ(empty.Setup().enabled, 0);
}

// An entry whose system is gone, or is a side-scan sonar, shows
// "[unknown system]" in red and keeps its id.
TEST_F(SocketDialog, UnknownSystemIsShownAndKept)
{
    sDtmSocketOutputSetup setup{};
    for (int i : {0, 1})
    {
        setup.outputs[i] = Rux::App::DefaultDtmSocketOutput();
        // Id 99 belongs to no system. Id 6 exists but is the side-scan sonar, so both rows must
        // end up with the same text.
        setup.outputs[i].systemId = i == 0 ? 99 : 6;
    }
    CDiaDtmSocketSetup dialog(setup, echosounders, systems);
    dialog.OnInitDialog();
    for (int row : {1, 2})
    {
        EXPECT_EQ(Cell(dialog, row, CDiaDtmSocketSetup::kSystemColumn), "[unknown system]") << row;
        EXPECT_EQ(dialog.Grid()->GetCell(row, CDiaDtmSocketSetup::kSystemColumn)->GetTextClr(), 0x0000FFu);
    }
    const auto* combo =
        static_cast<const CGridCellCombo*>(dialog.Grid()->GetCell(1, CDiaDtmSocketSetup::kSystemColumn));
    // "[unknown system]" is shown in the cell but isn't offered as a choice, and neither is
    // Sidescan.
    EXPECT_EQ(combo->GetOptions(), (QStringList{"[All Systems]", "Multibeam"}));
    dialog.OnOK();
    // OK without an edit must not replace the unknown id, say with that of "[All Systems]".
    EXPECT_EQ(dialog.Setup().outputs[0].systemId, 99);
}
