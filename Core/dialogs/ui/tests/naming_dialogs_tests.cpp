/*
 * Drives two dialogs that turn a pattern with tokens into a name, one for an event database file
 * and one for a dynamic surface. The tests fill the dialog's members or the fixture's setup first,
 * call OnInitDialog, change the edits, and then finish with OnOK or reject and read the result
 * code and the members. Message boxes go through the fixture's boxes: answers holds the replies
 * queued in advance and texts records what was asked, so loops clear texts before each case. The
 * surface tests also need a scratch folder, where existing surfaces are found, and the registry,
 * which carries the format and cell size to the next opening.
 */
#include <QCheckBox>
#include <QTest>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "Core/dialogs/ui/DiaEditCreateDynamicSurface.h"
#include "Core/dialogs/ui/DiaNewEventDb.h"
#include "Core/dialogs/ui/tests/dialogs_fixture.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/ui/NumSpinCtrl.h"

using namespace dialogs_test;

namespace
{
// The fixed time makes the date tokens expand to the same text on every run: %Y%m%d gives
// 20240701.
struct NewEventDb : DialogFixture
{
    // 2024-07-01 13:05 UTC.
    const CRUXTime kTime = CRUXTime(2024, 7, 1, 13, 5, 0.0);
};

// Supplies both tokens of the default surface name: #V comes from the vessel, #J from the
// project's job number.
struct DynamicSurface : DialogFixture
{
    CProjectSettings project;
    void SetUp() override
    {
        DialogFixture::SetUp();
        Vessel("Seahorse");
        project.SetJobNumber("24-117");
        // The setup holds only a pointer, so the project is a fixture member and stays valid
        // through the whole test body.
        setup.project = &project;
    }
};
} // namespace

// The extension is settled in the shown pattern itself: a missing one is added, .txt is replaced
// and .EVTDB is accepted as it is. Characters that a file name cannot hold become spaces only in
// the new name, so a/b:c stays in the format edit while the preview reads "a b c.evtdb".
TEST_F(NewEventDb, PreviewMakesAnEvtdbNameFromThePattern)
{
    Vessel("Seahorse");
    struct Case
    {
        const char* pattern;
        const char* shownFormat;
        const char* newName;
    } cases[] = {
        {"Survey_%Y", "Survey_%Y.evtdb", "Survey_2024.evtdb"},
        {"Run.txt", "Run.evtdb", "Run.evtdb"},
        {"Run.EVTDB", "Run.EVTDB", "Run.EVTDB"},
        {"a/b:c", "a/b:c.evtdb", "a b c.evtdb"},
        {"%Y%m%d_#V", "%Y%m%d_#V.evtdb", "20240701_Seahorse.evtdb"},
        {"x?y*z|w.evtdb", "x?y*z|w.evtdb", "x y z w.evtdb"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pattern);
        CDiaNewEventDb dialog(setup);
        dialog.Source().SetFixedTime(kTime);
        // Folder and specifier travel in one string. The setText below replaces the x, and OnTest
        // expands whatever the edit then holds.
        dialog.m_strPatternPath = "/data/events/x";
        dialog.OnInitDialog();
        dialog.FormatEdit()->setText(c.pattern);
        dialog.OnTest();
        EXPECT_EQ(dialog.FormatEdit()->text().toStdString(), c.shownFormat);
        EXPECT_EQ(dialog.NewNameEdit()->text().toStdString(), c.newName);
        EXPECT_FALSE(dialog.TestButton()->isEnabled()) << "Test waits for an edit";
    }

    // The folder stays the caller's; OK hands back folder and specifier.
    CDiaNewEventDb dialog(setup);
    dialog.Source().SetFixedTime(kTime);
    dialog.m_strPatternPath = "/data/events/Survey_%Y";
    dialog.m_strCurrentFileName = "Old.evtdb";
    dialog.OnInitDialog();
    EXPECT_FALSE(dialog.TokenList()->toPlainText().isEmpty());
    // Selecting everything lets the first key replace the old specifier; otherwise the typed text
    // would be mixed with Survey_%Y.
    dialog.FormatEdit()->selectAll();
    QTest::keyClicks(dialog.FormatEdit(), "Run_#V");
    EXPECT_TRUE(dialog.TestButton()->isEnabled());
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The specifier goes back unexpanded, with #V still in it, and gets its extension although
    // OnTest was not called.
    EXPECT_EQ(dialog.m_strPatternPath, "/data/events/Run_#V.evtdb");
    EXPECT_TRUE(boxes->texts.empty());
}

TEST_F(NewEventDb, EmptyNamesAndOverlongPatterns)
{
    // No: both fields stay empty and OK refuses without a further question.
    {
        // The question comes up inside OnInitDialog, so its answer has to be queued before that
        // call.
        boxes->answers = {IDNO};
        CDiaNewEventDb dialog(setup);
        dialog.m_strPatternPath = "/data/.evtdb";
        dialog.OnInitDialog();
        ASSERT_EQ(boxes->texts.size(), 1u);
        EXPECT_NE(boxes->texts[0].find("The new file name will be empty"), std::string::npos);
        EXPECT_TRUE(dialog.FormatEdit()->text().isEmpty());
        EXPECT_TRUE(dialog.NewNameEdit()->text().isEmpty());
        dialog.OnOK();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(boxes->texts.size(), 1u);
    }
    // Yes: the default specifier.
    {
        boxes->texts.clear();
        boxes->answers = {IDYES};
        CDiaNewEventDb dialog(setup);
        // A bare extension without a folder also counts as an empty name.
        dialog.m_strPatternPath = ".evtdb";
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.FormatEdit()->text().toStdString(), CDiaNewEventDb::kDefaultFormat);
    }
    // Every token empty: the name is only the extension and OK stays.
    {
        boxes->texts.clear();
        CDiaNewEventDb dialog(setup);
        dialog.m_strPatternPath = "#M";
        dialog.OnInitDialog();
        dialog.OnOK();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
    // A pattern that does not fit 259 characters is refused, not cut.
    struct Case
    {
        size_t folder, name;
        bool accepted;
    } cases[] = {{200, 52, true}, {200, 53, false}, {0, 253, true}, {0, 254, false}};
    // The limit counts folder, slash, name and the added ".evtdb": 200 + 1 + 52 + 6 = 259 passes
    // and one more letter makes 260. Without a folder there is no slash, so 253 + 6 = 259 is the
    // longest.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        boxes->texts.clear();
        CDiaNewEventDb dialog(setup);
        // The leading slash is part of the folder's length, hence one letter fewer.
        const std::string folder = c.folder ? "/" + std::string(c.folder - 1, 'f') : "";
        dialog.m_strPatternPath = (folder.empty() ? "" : folder + "/") + std::string(c.name, 'n');
        dialog.OnInitDialog();
        dialog.OnOK();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(boxes->texts.size(), c.accepted ? 0u : 1u);
        if (c.accepted)
        {
            EXPECT_EQ(dialog.m_strPatternPath.size(), 259u);
        }
    }
}

// A click reaches the name source and m_bUtc at once, without waiting for OK. Mode 1 goes with a
// checked box, mode 0 with an unchecked one.
TEST_F(NewEventDb, UtcBoxSetsTheTimeModeOfThePreview)
{
    CDiaNewEventDb dialog(setup);
    dialog.m_strPatternPath = "%H";
    dialog.m_bUtc = 1;
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.Source().GetTimeMode(), 1);
    dialog.UtcCheck()->click();
    EXPECT_EQ(dialog.Source().GetTimeMode(), 0);
    EXPECT_EQ(dialog.m_bUtc, 0);
    dialog.UtcCheck()->click();
    EXPECT_EQ(dialog.Source().GetTimeMode(), 1);
    dialog.OnOK();
    EXPECT_EQ(dialog.m_bUtc, 1);
}

// The format is remembered exactly as typed, while the returned name is cleaned: "  A/B:C #v "
// previews as "  A/B:C Seahorse " and comes back as "A_B_C Seahorse", trimmed and with slash and
// colon made underscores. The token also works in lower case.
TEST_F(DynamicSurface, DefaultsExpandAndAreRememberedOnOk)
{
    const ScratchFolders folders(root.string());
    CDiaEditCreateDynamicSurface dialog(setup, folders);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.FormatEdit()->text().toStdString(), "Dynamic Surface - #J - #V");
    EXPECT_EQ(dialog.NameEdit()->text().toStdString(), "Dynamic Surface - 24-117 - Seahorse");
    EXPECT_EQ(dialog.Spin()->Buddy()->text(), "1.00");
    EXPECT_FALSE(dialog.FormatEdit()->toolTip().isEmpty());

    dialog.FormatEdit()->setText("  A/B:C #v ");
    EXPECT_EQ(dialog.NameEdit()->text().toStdString(), "  A/B:C Seahorse ") << "the name follows the typing";
    dialog.Spin()->Buddy()->setText("2.5");
    dialog.OnOK();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_strName, "A_B_C Seahorse");
    EXPECT_EQ(dialog.m_dBinSize, 2.5);

    // Opens the dialog's own section independently, so the values read here can only have come
    // through the stored settings.
    CRUXRegistry registry(CDiaEditCreateDynamicSurface::kRegistrySection, 2, 1);
    CString format;
    double cell = 0;
    ASSERT_TRUE(registry.ReadString("Name Format", format));
    ASSERT_TRUE(registry.ReadDouble("Cell Size", cell));
    EXPECT_EQ(format.str(), "  A/B:C #v ");
    EXPECT_EQ(cell, 2.5);

    // The next opening starts from them; Cancel writes nothing.
    CDiaEditCreateDynamicSurface again(setup, folders);
    again.OnInitDialog();
    EXPECT_EQ(again.Spin()->Buddy()->text(), "2.50");
    again.FormatEdit()->setText("Other");
    again.reject();
    CString stored;
    registry.ReadString("Name Format", stored);
    EXPECT_EQ(stored.str(), "  A/B:C #v ");
}

// Both bounds are inclusive: 0.1 and 50 pass, 0.09 and 50.01 do not, and text without a number
// gets the same message. Names are judged after trimming, so " .. " is refused like a plain pair
// of dots.
TEST_F(DynamicSurface, BinSizeBoundsAndRefusedNames)
{
    const ScratchFolders folders(root.string());
    struct Case
    {
        const char* format;
        const char* binSize;
        bool accepted;
        const char* message;
    } cases[] = {
        {"A", "0.1", true, nullptr},
        {"A", "50", true, nullptr},
        {"A", "0.09", false, "Please enter a value between 0.10 and 50.00."},
        {"A", "50.01", false, "Please enter a value between 0.10 and 50.00."},
        {"A", "wide", false, "Please enter a value between 0.10 and 50.00."},
        {"   ", "1", false, "cannot be used as a file name"},
        {".", "1", false, "cannot be used as a file name"},
        {" .. ", "1", false, "cannot be used as a file name"},
        {"/", "1", true, nullptr}, // becomes "_"
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.format) + " " + c.binSize);
        boxes->texts.clear();
        CDiaEditCreateDynamicSurface dialog(setup, folders);
        dialog.OnInitDialog();
        dialog.FormatEdit()->setText(c.format);
        dialog.Spin()->Buddy()->setText(c.binSize);
        dialog.OnOK();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        if (c.message)
        {
            ASSERT_EQ(boxes->texts.size(), 1u);
            EXPECT_NE(boxes->texts[0].find(c.message), std::string::npos) << boxes->texts[0];
        }
        else
            EXPECT_TRUE(boxes->texts.empty());
    }

    // An existing surface of that name is overwritten only on Yes.
    fs::create_directories(root / "GridData" / "Harbour");
    // A directory under GridData in the scratch root is enough to count as an existing surface.
    // The answer is queued before OnOK, which asks the question.
    for (int answer : {IDNO, IDYES})
    {
        boxes->texts.clear();
        boxes->answers = {answer};
        CDiaEditCreateDynamicSurface dialog(setup, folders);
        dialog.OnInitDialog();
        dialog.FormatEdit()->setText("Harbour");
        dialog.OnOK();
        ASSERT_EQ(boxes->texts.size(), 1u);
        EXPECT_EQ(boxes->texts[0], "File Harbour already exists. Do you want to overwrite this file?");
        EXPECT_EQ(dialog.result() == QDialog::Accepted, answer == IDYES);
    }
}
