// The add, rename, clone and import dialogs: default titles and the title
// rules, checked on OK with scripted message boxes.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "Core/displays/ui/DiaAddDisplay.h"
#include "Core/displays/ui/DiaDisplayTitle.h"
#include "Core/displays/ui/tests/dialog_support.h"

namespace
{
using dialog_test::DialogFixture;

using namespace dialog_test::kinds;

// The set lives in memory only, and its titles are chosen to collide: two take up the default
// titles for the navigation kind, one serves as a plain duplicate, and Helm belongs to another
// kind. Helm is also the only running display.
struct TitleDialogs : DialogFixture
{
    dm::CAvailableDisplays kinds;
    dm::CSet set{"Survey", "", true};
    void SetUp() override
    {
        DialogFixture::SetUp();
        dialog_test::BuildCatalogue(kinds, {kAlert, kHelm, kNav});
        set.AddDisplay(dm::CDisplay(kNav, "Untitled", false, true));
        set.AddDisplay(dm::CDisplay(kNav, "untitled1", false, true));
        set.AddDisplay(dm::CDisplay(kNav, "Bridge", false, true));
        set.AddDisplay(dm::CDisplay(kHelm, "Helm", true, true));
    }
    // QLineEdit does not emit textEdited for setText, and the dialog uses that signal to tell
    // typed titles from its own proposals.
    static void Type(QLineEdit* edit, const char* text)
    {
        edit->selectAll();
        edit->del();
        edit->insert(text); // as typed: counts as the operator's edit
        emit edit->textEdited(edit->text());
    }
};
} // namespace

TEST_F(TitleDialogs, AddDisplayProposesUniqueTitlesPerKind)
{
    CDiaAddDisplay dlg(set, kNav, &kinds, 1, nullptr);
    dlg.OnInitDialog();
    // Kinds sorted by caption, the preselected one chosen.
    ASSERT_EQ(dlg.KindCombo()->count(), 3);
    EXPECT_EQ(dlg.KindCombo()->itemText(0).toStdString(), "Alert Display");
    EXPECT_EQ(dlg.KindCombo()->itemText(2).toStdString(), "Navigation Display");
    // The combo item carries the kind as its data, so the choice does not depend on the sort
    // position.
    EXPECT_EQ(dlg.KindCombo()->currentData().toInt(), kNav);
    // "Untitled" is taken, and "untitled1" blocks "Untitled1" because case is ignored, so the
    // first free number is 2.
    EXPECT_EQ(dlg.TitleEdit()->text().toStdString(), "Untitled2");
    EXPECT_TRUE(dlg.LaunchCheck()->isChecked());

    // Before typing, another kind proposes its own default; after, the typed title stays.
    dlg.KindCombo()->setCurrentIndex(0);
    // QComboBox emits activated only for the user's choice, not for setCurrentIndex, so the test
    // sends it itself.
    emit dlg.KindCombo()->activated(0);
    // The set has no alert display, so the default needs no number for this kind.
    EXPECT_EQ(dlg.TitleEdit()->text().toStdString(), "Untitled");
    Type(dlg.TitleEdit(), "Mine");
    dlg.KindCombo()->setCurrentIndex(2);
    emit dlg.KindCombo()->activated(2);
    EXPECT_EQ(dlg.TitleEdit()->text().toStdString(), "Mine");

    // Unknown preselected kind: the first item.
    CDiaAddDisplay other(set, 29, &kinds, 0, nullptr);
    other.OnInitDialog();
    EXPECT_EQ(other.KindCombo()->currentIndex(), 0);
    // The fourth constructor argument decides the launch box: 0 here, 1 for the dialog above.
    EXPECT_FALSE(other.LaunchCheck()->isChecked());
}

TEST_F(TitleDialogs, AddDisplayTitleRules)
{
    // "BRIDGE" collides with "Bridge" because titles are compared without case. "Helm" passes for
    // the navigation kind, since only displays of the same kind count.
    struct Case
    {
        const char* title;
        int kind;
        const char* warning; // empty: accepted
    } cases[] = {
        {"", kNav, "Enter a display title."},
        {"a:b", kNav, "Display name 'a:b\" contains illegal characters. A valid name would be 'a_b'."},
        {"BRIDGE", kNav, "Display name 'BRIDGE' already exists for this type. Please select another name."},
        {"Helm", kNav, ""}, // the title of a display of another kind
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        boxes->texts.clear();
        CDiaAddDisplay dlg(set, c.kind, &kinds, 1, nullptr);
        dlg.OnInitDialog();
        // Set after OnInitDialog, which fills in the proposed title and would otherwise replace
        // it.
        dlg.TitleEdit()->setText(c.title);
        dlg.OnOK();
        if (*c.warning)
        {
            ASSERT_EQ(boxes->texts, std::vector<std::string>{c.warning});
            EXPECT_EQ(boxes->styles.back() & MB_ICONMASK, MB_ICONWARNING);
            // The dialog is not accepted, so the operator can correct the title and press OK
            // again.
            EXPECT_NE(dlg.result(), QDialog::Accepted);
            EXPECT_EQ(dlg.TitleEdit()->text().toStdString(), c.title); // not corrected by itself
        }
        else
        {
            EXPECT_TRUE(boxes->texts.empty());
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            // After acceptance the caller reads the choice from these members.
            EXPECT_EQ(dlg.m_kind, c.kind);
            EXPECT_EQ(dlg.m_title, CString(c.title));
        }
    }
}

// The rename and clone dialogs share one base and one table, and they differ from the add dialog:
// an illegal character is replaced without a message, and the unchanged title is accepted.
TEST_F(TitleDialogs, RenameAndCloneTitleRules)
{
    const dm::CDisplay bridge = *set.FindDisplay("Bridge", kNav);
    auto existsFor = [](const char* t) {
        return "Display name '" + std::string(t) + "' already exists for this type. Please select another name.";
    };
    // The checks run on the corrected title. "a?b" becomes "a_b", which is free, while "BRIDGE" is
    // not the exact old title and therefore meets the display itself as a duplicate.
    struct Case
    {
        const char* typed;
        std::string warning;
        const char* accepted;
    } cases[] = {
        {"Bridge", "", "Bridge"},            // unchanged: accepted, for a clone too
        {"BRIDGE", existsFor("BRIDGE"), ""}, // only the case changed: the display itself counts
        {"untitled", existsFor("untitled"), ""},
        {"a?b", "", "a_b"}, // corrected without a word
        {"", "Enter a display title", ""},
        {"Helm", "", "Helm"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        for (int clone = 0; clone < 2; ++clone)
        {
            boxes->texts.clear();
            std::unique_ptr<CDiaDisplayTitleBase> dlg;
            if (clone)
                dlg = std::make_unique<CDiaCloneDisplay>(set, bridge, nullptr);
            else
                dlg = std::make_unique<CDiaEditTitle>(set, bridge, nullptr);
            dlg->OnInitDialog();
            // The rename starts from the current title, the clone from one derived from it.
            EXPECT_EQ(dlg->TitleEdit()->text().toStdString(), clone ? "Cloned From Bridge" : "Bridge");
            dlg->TitleEdit()->setText(c.typed);
            dlg->OnOK();
            if (c.warning.empty())
            {
                EXPECT_TRUE(boxes->texts.empty());
                EXPECT_EQ(dlg->result(), QDialog::Accepted);
                // m_title holds the corrected form, not what was typed.
                EXPECT_EQ(dlg->m_title, CString(c.accepted));
            }
            else
            {
                EXPECT_EQ(boxes->texts, std::vector<std::string>{c.warning});
                EXPECT_NE(dlg->result(), QDialog::Accepted);
            }
        }
    }
    // The clone's launch box starts with the source's active flag.
    const dm::CDisplay helm = *set.FindDisplay("Helm", kHelm);
    CDiaCloneDisplay running(set, helm, nullptr);
    running.OnInitDialog();
    EXPECT_TRUE(running.LaunchCheck()->isChecked());
    // OnInitDialog is not called for this one: the launch box is already set by the constructor.
    CDiaCloneDisplay idle(set, bridge, nullptr);
    EXPECT_FALSE(idle.LaunchCheck()->isChecked());
}

// Goes from nothing to import, through a set without usable displays, to a title clash and a
// successful import.
TEST_F(TitleDialogs, ImportOffersOtherSetsAndTheirInstalledDisplays)
{
    // Only the active set in the folder: nothing to import from.
    MakeSet("Survey", {{kNav, "Bridge", true}});
    {
        // Has its own scope so that this dialog is gone before the other sets are created.
        CDiaCloneFromSet dlg(set, &kinds, displays.c_str(), nullptr);
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.SetCombo()->currentText().toStdString(), "No Sets Found");
        EXPECT_FALSE(dlg.SetCombo()->isEnabled());
        EXPECT_FALSE(dlg.DisplayCombo()->isEnabled());
        EXPECT_FALSE(dlg.OkButton()->isEnabled());
        // With no display to import there is no kind to check against, so the default title stays
        // without a number, although the active set has an "Untitled".
        EXPECT_EQ(dlg.TitleEdit()->text().toStdString(), "Untitled");
        dlg.OnOK(); // nothing selected: no message, stays open
        EXPECT_TRUE(boxes->texts.empty());
        EXPECT_NE(dlg.result(), QDialog::Accepted);
    }
    // "Zulu" holds only kinds that are not installed; "Harbour" two installed displays.
    MakeSet("Zulu", {{5, "Bundle", false}});
    MakeSet("Harbour", {{kNav, "Quay", false}, {kAlert, "Alarms", false}, {5, "Bundle", false}});
    CDiaCloneFromSet dlg(set, &kinds, displays.c_str(), nullptr);
    dlg.OnInitDialog();
    // Survey is in the folder too but is the active set, so it is not offered. Harbour comes
    // before Zulu, though it was created later.
    ASSERT_EQ(dlg.SetCombo()->count(), 2);
    EXPECT_EQ(dlg.SetCombo()->itemText(0).toStdString(), "Harbour");
    // Harbour has three displays; the one of kind 5 is not in the catalogue and is left out.
    ASSERT_EQ(dlg.DisplayCombo()->count(), 2);
    EXPECT_EQ(dlg.DisplayCombo()->itemText(0).toStdString(), "Alarms"); // by title
    EXPECT_TRUE(dlg.OkButton()->isEnabled());

    dlg.SetCombo()->setCurrentIndex(1);
    // Called directly, as the index was changed from code; it refills the display combo for the
    // chosen set.
    dlg.OnSetChanged();
    EXPECT_EQ(dlg.DisplayCombo()->currentText().toStdString(), "No displays found");
    // OK follows the display combo: a set alone is not enough to import from.
    EXPECT_FALSE(dlg.OkButton()->isEnabled());

    dlg.SetCombo()->setCurrentIndex(0);
    dlg.OnSetChanged();
    dlg.DisplayCombo()->setCurrentIndex(1); // Quay, a navigation display
    dlg.TitleEdit()->setText("Bridge");     // taken for that kind in the active set
    dlg.OnOK();
    // The title is checked against the active set, not the one imported from. "Bridge" is a
    // navigation display there, so one warning comes up and the dialog stays open.
    EXPECT_EQ(boxes->texts.size(), 1u);
    // "Quay" exists in Harbour but not in the active set, so the original title can be kept.
    dlg.TitleEdit()->setText("Quay");
    dlg.OnOK();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    CString source, title;
    int kind = 0;
    // Returns the name of the source set together with the new title and the kind of the chosen
    // display.
    dlg.GetResult(source, title, kind);
    EXPECT_EQ(source, CString("Harbour"));
    EXPECT_EQ(title, CString("Quay"));
    EXPECT_EQ(kind, kNav);
    // Nobody ticked the launch box, so an imported display stays stopped by default.
    EXPECT_EQ(dlg.m_launchImmediately, 0);
}
