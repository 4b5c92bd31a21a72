// The editor's combo boxes, the node dialogs, the add-items dialog and the
// Decoding properties page.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include "Utilities/Wendrel/ComboBoxes.h"
#include "Utilities/Wendrel/DiaAddRemoveItems.h"
#include "Utilities/Wendrel/InputSheetSetup.h"
#include "Utilities/Wendrel/NodeDialogs.h"
#include "Utilities/Wendrel/PropDecoding.h"
#include "Utilities/Wendrel/PropItems.h"
#include "Utilities/Wendrel/tests/wendrel_fixture.h"
#include "libraries/drivers/GenericItem.h"
#include "libraries/ui/DialogControls.h"

using namespace wendrel_test;

namespace
{
// Adds nothing to WendrelFolders, which supplies the temporary files (Write, Path) and the
// recorded message texts the tests below read.
class ControlsTest : public WendrelFolders
{};

// Reads the combo's own items through count(), so an item the filter or HideItem leaves out must
// be gone from the combo itself, not just undrawn in its list.
std::vector<std::string> Visible(const QComboBox& combo)
{
    std::vector<std::string> texts;
    for (int i = 0; i < combo.count(); ++i)
        texts.push_back(combo.itemText(i).toStdString());
    return texts;
}
} // namespace

// One combo carries its state from block to block, so the order of the steps matters: typing,
// Backspace, a text without a match, the closed list, then the calls by index.
TEST_F(ControlsTest, FilterComboFiltersAndCompletes)
{
    CComboBoxExt combo;
    combo.AddString("Alpha", "tip a");
    combo.AddString("Beta", "tip b", false);
    combo.AddString("Alphabet");
    combo.show();
    // Without a current item the edit is empty: the placeholder can show, and the keys typed next
    // are the whole text instead of being added to an item's text.
    combo.setCurrentIndex(-1);
    QLineEdit* edit = combo.lineEdit();
    EXPECT_EQ(edit->placeholderText(), "[Type here to search]");

    // Typed as a user types: the completion follows each key.
    auto type = [&](const char* text) {
        for (const char* c = text; *c; ++c)
        {
            // Events are processed after each key, so that work the combo may have queued is done
            // before the next key arrives.
            QTest::keyClick(edit, *c);
            QApplication::processEvents();
        }
    };
    type("al");
    EXPECT_EQ(Visible(combo), (std::vector<std::string>{"Alpha", "Alphabet"}));
    EXPECT_EQ(edit->text(), "Alpha");
    // Only the completed part is selected: "al" became "Al" plus a selected "pha", so a further
    // key replaces the guess and Backspace deletes just that.
    EXPECT_EQ(edit->selectedText(), "pha");
    EXPECT_TRUE(combo.IsCompleted());

    // Backspace removes the completion and is not completed again.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QApplication::processEvents();
    EXPECT_EQ(edit->text(), "Al"); // the letters typed, as the completion spelt them
    EXPECT_FALSE(combo.IsCompleted());
    EXPECT_EQ(Visible(combo), (std::vector<std::string>{"Alpha", "Alphabet"}));

    // Text no item contains: every item comes back.
    edit->clear();
    type("zz");
    EXPECT_EQ(Visible(combo), (std::vector<std::string>{"Alpha", "Beta", "Alphabet"}));
    EXPECT_EQ(edit->text(), "zz");

    combo.OnCloseUp();
    EXPECT_FALSE(combo.IsFiltering());
    EXPECT_EQ(combo.count(), 3);

    // A search starts after the index given: -1 covers the whole list, while starting at 0 passes
    // over "Alpha" and does not wrap round to it, hence -1 on the next line. This search ignores
    // case, and it finds Beta's tip although that tip was added disabled.
    EXPECT_EQ(combo.FindTipContaining(-1, "TIP B"), 1);
    EXPECT_EQ(combo.FindTipExact(0, "tip a"), -1);
    EXPECT_FALSE(combo.GetItemTipEnabled(1));
    // SetItemId answers 0 for success, not the index. An index past the end, such as 5 with three
    // items, gives the id -1.
    EXPECT_EQ(combo.SetItemId(2, 7), 0);
    EXPECT_EQ(combo.FindItemById(7), 2);
    EXPECT_EQ(combo.GetItemId(5), -1);
    combo.HideItem(0);
    EXPECT_EQ(Visible(combo), (std::vector<std::string>{"Beta", "Alphabet"}));
    // ShowItem puts the item back at its old place, so below index 1 is Beta again and index 0
    // Alpha.
    EXPECT_EQ(combo.ShowItem(0), 0);
    combo.EnableTips(true, true);
    combo.setCurrentIndex(1);
    EXPECT_TRUE(combo.toolTip().isEmpty()); // the item's tip is disabled
    combo.setCurrentIndex(0);
    EXPECT_EQ(combo.toolTip(), "tip a");
}

TEST_F(ControlsTest, NodeListImport)
{
    // The lists use semicolon, comma or tab, but Format() writes semicolons for all of them. A
    // line gives a node only with an identifier and a usable namespace: "Zero;0", "Word;x",
    // "Alone" and "Empty;;n" are dropped, while "Heading;3" passes without a name.
    struct Case
    {
        const char* text;
        std::vector<std::string> formatted;
    } cases[] = {
        {"Depth;2;Water depth\r\nHeading;3\r\nZero;0\r\nWord;x\r\nAlone\r\nEmpty;;n\r\n",
         {"Depth;2;Water depth", "Heading;3"}},
        {",\nDepth,2,Water depth\nTide,3\n", {"Depth;2;Water depth", "Tide;3"}},
        {"\t\nA\t4\n", {"A;4"}},
        {"", {}},
        {";", {}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> got;
        for (const OpcNodeRef& n : ParseNodeList(c.text))
        {
            got.push_back(n.Format());
            // The list has no column for the identifier type, so each node read gets 1.
            EXPECT_EQ(n.identifierType, 1);
        }
        EXPECT_EQ(got, c.formatted) << c.text;
    }
    // Importing a file twice doubles its nodes.
    Write("nodes.txt", "Depth;2\r\nTide;2\r\n");
    DiaManageNodes dialog;
    dialog.OnInitDialog();
    dialog.ImportListFile(Path("nodes.txt"));
    dialog.ImportListFile(Path("nodes.txt"));
    dialog.ImportListFile(Path("missing.txt"));
    // Two nodes from each of two imports make four: unlike Add, an import does not look for keys
    // already there. The missing file adds nothing and clears nothing.
    EXPECT_EQ(dialog.m_nodes.size(), 4u);
    // A node without a name is shown by its key, in parentheses.
    EXPECT_EQ(dialog.List()->topLevelItem(0)->text(0), "(Depth;2)");
}

TEST_F(ControlsTest, ManageNodesAddEditRemove)
{
    DiaManageNodes dialog;
    // The values are name, identifier type, identifier and namespace. The key is made of the last
    // two, here "D;2" and "T;2".
    dialog.m_nodes = {{"Depth", 1, "D", 2}, {"", 1, "T", 2}};
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.List()->topLevelItem(1)->text(0), "(T;2)");

    // Adding a node whose key exists selects the existing row and adds nothing.
    dialog.m_runAddNode = [](CDiaAddNode& add) {
        add.m_identifierEdit->setText("T");
        add.m_namespaceEdit->setText("2");
        add.accept();
        return add.result();
    };
    dialog.OnBnClickedAdd();
    EXPECT_EQ(dialog.m_nodes.size(), 2u);
    // Row 1 holds "T;2", the key that was typed again.
    EXPECT_EQ(dialog.m_selected, 1);

    // Add Node refuses OK without a namespace.
    dialog.m_runAddNode = [](CDiaAddNode& add) {
        add.m_identifierEdit->setText("N");
        add.m_namespaceEdit->setText("");
        EXPECT_FALSE(add.m_ok->isEnabled());
        // Calling accept() directly goes past the disabled button, so the dialog's own check has
        // to refuse as well.
        add.accept();
        EXPECT_NE(add.result(), QDialog::Accepted);
        add.m_namespaceEdit->setText("5");
        add.accept();
        return add.result();
    };
    dialog.OnBnClickedAdd();
    ASSERT_EQ(dialog.m_nodes.size(), 3u);
    EXPECT_EQ(dialog.m_nodes[2].GetKey(), "N;5");
    EXPECT_EQ(dialog.m_nodes[2].identifierType, 1);

    dialog.List()->setCurrentItem(dialog.List()->topLevelItem(0));
    dialog.OnBnClickedRemove();
    ASSERT_EQ(dialog.m_nodes.size(), 2u);
    EXPECT_EQ(dialog.m_nodes[0].identifier, "T");
}

TEST_F(ControlsTest, AddItemsOffersWhatTheSystemMayStillTake)
{
    // For system 12, type 41 is no longer offered once present, but system 10 still offers type 10
    // after it was added twice. Types 0 and 1 count across systems: held by system 5, they are not
    // offered to system 99 either.
    struct Case
    {
        int system;
        std::vector<std::pair<int, int>> present; // system, item type
        std::vector<int> offered;
    } cases[] = {
        {12, {{12, 41}}, {47, 45, 46, 43, 44, 42, 40, 49, 50, 48, 54, 51, 52, 53, 0, 1}},
        {10, {{10, 10}, {10, 15}, {10, 10}}, {10, 15, 0, 1}},
        {99, {}, {0, 1}},
        {99, {{5, 0}, {5, 1}}, {}},
        {31, {{31, 13}}, {14, 17, 19, 18, 15, 0, 1}},
    };
    for (const Case& c : cases)
    {
        CGenericItemList items;
        for (const auto& [system, field] : c.present)
            items.AddNewItem(system, field);
        EXPECT_EQ(CDiaAddRemoveItems::OfferedTypes(c.system, items), c.offered) << c.system;
    }
    CGenericItemList items;
    CDiaAddRemoveItems dialog(22, items);
    ASSERT_EQ(dialog.List()->count(), 4); // Tide Value, Quality Indicator, System Time, System Date
    // Selected in reverse on purpose, to tell list order from click order below.
    dialog.List()->item(1)->setSelected(true);
    dialog.List()->item(0)->setSelected(true);
    dialog.accept();
    ASSERT_EQ(items.GetCount(), 2u);
    EXPECT_EQ(items.GetAt(0)->field, 12); // list order, not the order of clicking
    EXPECT_EQ(items.GetAt(1)->field, 15);
}

TEST_F(ControlsTest, DecodingPropertiesPageNumbersNewObservations)
{
    // Opening the page with no items creates the observations of the chosen systems. Start
    // characters take position 1, so "$" moves Tide Value to 2. Numbering runs on across systems:
    // 12 fills 1 to 3 and 5 continues at 4.
    struct Case
    {
        std::vector<int> systems;
        const char* startChars;
        std::vector<std::pair<std::string, int>> positions;
    } cases[] = {
        {{22}, "$", {{"Tide Value", 2}}},
        {{22}, "", {{"Tide Value", 1}}},
        {{12, 5}, "", {{"Latitude", 1}, {"Longitude", 2}, {"Height", 3}, {"Gyro Value", 4}}},
    };
    for (const Case& c : cases)
    {
        CInputSheetSetup sheet;
        sheet.Definition().systemIds = c.systems;
        sheet.Definition().startChars = c.startChars;
        sheet.Items()->OnSetActive();
        std::vector<std::pair<std::string, int>> got;
        for (std::size_t i = 0; i < sheet.Definition().items->GetCount(); ++i)
            got.emplace_back(sheet.Definition().items->GetAt(i)->obsName, sheet.Definition().items->GetAt(i)->position);
        EXPECT_EQ(got, c.positions);
    }
}

TEST_F(ControlsTest, DecodingPropertiesPageEditsItemsAndNodes)
{
    CInputSheetSetup sheet;
    CInputDefinition& d = sheet.Definition();
    d.executable = kOpcUa;
    d.systemIds = {23};
    d.startChars = "OPC";
    d.nodes = {{"Depth", 3, "Vessel.Depth", 2}, {"Draft", 3, "Vessel.Draft", 2}};
    d.items->AddNewItem(23, 10);
    d.items->AddNewItem(23, 10);
    // An item keeps its node as identifier, namespace and name, whereas the list above starts with
    // the name. The identifier type is not part of this text.
    d.items->GetAt(1)->node = "Vessel.Draft;2;Draft";
    d.items->GetAt(1)->obsName = "Draft";
    CPropItems* page = sheet.Items();
    page->OnSetActive();
    // SelectItem counts from 1 and GetAt from 0, so this is the item checked below as GetAt(0).
    page->SelectItem(1);
    ASSERT_NE(page->SelectedItem(), nullptr);
    // The node another observation uses is not offered.
    std::vector<std::string> offered;
    for (int i = 0; i < page->NodeCombo()->count(); ++i)
        offered.push_back(page->NodeCombo()->itemText(i).toStdString());
    EXPECT_EQ(offered, (std::vector<std::string>{"<Manage>", "Depth"}));
    // Choosing a named node for an observation still called "Value" names it.
    page->NodeCombo()->setCurrentIndex(1);
    // The handler is called directly after the index is set. It must change both the item's name
    // and its node.
    page->OnCbnSelchangeOpcNode();
    EXPECT_EQ(d.items->GetAt(0)->obsName, "Depth");
    EXPECT_EQ(d.items->GetAt(0)->node, "Vessel.Depth;2;Depth");

    // Position 1 is refused while start characters are set.
    page->SelectItem(1);
    page->PositionEdit()->setValue(1);
    page->OnEnKillfocusPosition();
    // rfind with start 0 matches only at the beginning, so this checks how the message starts and
    // leaves the rest open.
    EXPECT_EQ(messages.back().rfind("Position is not valid.", 0), 0u);
    EXPECT_EQ(d.items->GetAt(0)->position, 2);

    // "<Manage>" cancelled keeps the node.
    page->m_runManageNodes = [](DiaManageNodes&) { return int(QDialog::Rejected); };
    page->NodeCombo()->setCurrentIndex(0);
    page->OnCbnSelchangeOpcNode();
    // Storing the page after the cancel shows that "<Manage>" does not end up in the item as its
    // node.
    page->StoreItem();
    EXPECT_EQ(d.items->GetAt(0)->node, "Vessel.Depth;2;Depth");

    // Remove asks, then takes the item away.
    page->OnBnClickedRemove();
    EXPECT_EQ(messages.back(), "Remove Depth from the list");
    ASSERT_EQ(d.items->GetCount(), 1u);
    EXPECT_EQ(d.items->GetAt(0)->obsName, "Draft");
}

TEST_F(ControlsTest, DecodingParametersPageShowsAndTakesBackTheCodes)
{
    // The first values go into the definition, and those ending in "After" are expected once the
    // page has been opened and left without an edit.
    struct Case
    {
        const char* executable;
        const char* startChars;
        int terminator, separator, encoding;
        const char* startAfter;
        int terminatorAfter, separatorAfter, encodingAfter;
        bool checksumShown;
    } cases[] = {
        // A new OPC UA definition gets the OPC framing; its checksum group is hidden.
        {kOpcUa, "", 10, 0, 1, "OPC", 33, 59, 1, false},
        // One with start characters keeps its own terminator and separator.
        {kOpcUa, "$", 13, 44, 1, "$", 13, 44, 1, false},
        // Codes the lists do not offer show "None", and "Decimal" shows no
        // encoding: while the lists are left as shown, the codes are kept.
        {kSerial, "", 7, 0, 2, "", 7, 0, 2, true},
    };
    for (const Case& c : cases)
    {
        CInputSheetSetup sheet;
        sheet.SetOpenedFile("Read.ini");
        CInputDefinition& d = sheet.Definition();
        d.executable = c.executable;
        d.startChars = c.startChars;
        d.terminationChar = c.terminator;
        d.separationChar = c.separator;
        d.checksumEncoding = c.encoding;
        sheet.Decoding()->OnSetActive();
        // isHidden() tells whether the control itself was hidden. The sheet is never shown here,
        // so isVisible() would be false for any control.
        EXPECT_EQ(!GetDlgItem(sheet.Decoding(), 1007)->isHidden(), c.checksumShown) << c.executable;
        // Leaving the page copies its controls back into the definition; d refers to that same
        // definition, so the checks below see the result.
        sheet.Decoding()->OnKillActive();
        EXPECT_EQ(d.startChars, c.startAfter) << c.executable;
        EXPECT_EQ(d.terminationChar, c.terminatorAfter) << c.executable;
        EXPECT_EQ(d.separationChar, c.separatorAfter) << c.executable;
        // A separator code of 0 still counts as separated, as the serial case shows; only a
        // negative code would not.
        EXPECT_EQ(d.separated, c.separatorAfter >= 0);
        EXPECT_EQ(d.checksumEncoding, c.encodingAfter) << c.executable;
    }
}
