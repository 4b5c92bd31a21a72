// The event edit sheet: adding and editing events from the Event Setup
// dialog, the General page's checks, the Action page, the Type page with the
// property dialog's item checks, and the View page's rows.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <filesystem>

#include "Utilities/Wendrel/ComboBoxes.h"
#include "Utilities/Wendrel/DiaEventSetup.h"
#include "Utilities/Wendrel/PropType.h"
#include "Utilities/Wendrel/PropView.h"
#include "Utilities/Wendrel/SheetEventEdit.h"
#include "Utilities/Wendrel/tests/event_fixture.h"
#include "libraries/ui/CheckListBoxEx.h"
#include "libraries/ui/QGridCtrl.h"

using namespace wendrel_test;
namespace fs = std::filesystem;
using Rux::Event::TemplateProperty;

namespace
{
// Gives each test an icon folder with two pictures, a file that is no picture and a CAD block
// file, and builds sheets on them.
class EventSheetTest : public EventSetupTest
{
protected:
    void SetUp() override
    {
        EventSetupTest::SetUp();
        MakeDir("icons");
        buoy = WriteIcon("icons/buoy.ico", Qt::yellow);
        WriteIcon("icons/anchor.ico", Qt::blue);
        // Text under an icon name: it is listed like an icon but cannot be read as a picture, so
        // the sheet drops it.
        Write("icons/broken.ico", "not a picture");
        Write("icons/pipe.pro", "block bytes");
        // Once broken.ico is dropped, anchor.ico has index 0 and buoy.ico index 1 in the icon
        // combo.
        iconFiles = {Path("icons/anchor.ico"), Path("icons/broken.ico"), buoy};
        blockFiles = {Path("icons/pipe.pro")};
    }

    static TemplateProperty Property(int32_t type, const char* description)
    {
        TemplateProperty p;
        p.Type = type;
        p.Description = description;
        return p;
    }

    // A sheet on `t`, initialised as exec() would, on its first page.
    std::unique_ptr<CSheetEventEdit> Sheet(const Template& t, int page = 0)
    {
        // The sheet is built from the fixture's members, so a test that needs other files or
        // events changes them before calling this.
        auto sheet = std::make_unique<CSheetEventEdit>(page, iconFiles, blockFiles, events);
        // The template and the classes must be in place before OnInitDialog, which fills the pages
        // from them.
        sheet->eventTemplate = t;
        sheet->classes = OneClass();
        sheet->OnInitDialog();
        return sheet;
    }

    std::string buoy;
    std::vector<std::string> iconFiles;
    std::vector<std::string> blockFiles;
    // The other events of the definition, from which the Type page takes its start events. Empty
    // unless a test fills it.
    Rux::Event::TemplateCollection events;
};

// The entries of a combo in their shown order, so a comparison checks the order too.
std::vector<std::string> Texts(QComboBox* combo)
{
    std::vector<std::string> texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.push_back(combo->itemText(i).toStdString());
    return texts;
}
} // namespace

// Add an event with a symbol, then make it an end event with a property, then
// change it and cancel: the list and the events stay as they were.
TEST_F(EventSheetTest, AddEditAndCancelFromTheEventSetup)
{
    // Carries one event through three sheets opened from the same setup dialog. Each sheet starts
    // on the page where the last one was closed, so the later parts depend on the earlier ones.
    CDiaEventSetup setup;
    setup.iconFolder = Path("icons");
    setup.classes = OneClass();
    setup.events.Templates = {Event(1, Rux::Event::TypeStart, {}, "Start pipe"), Event(2, 0, {}, "Fix")};
    setup.OnInitDialog();
    // The unreadable icon still counts at this point, because no sheet has tried to load it yet.
    ASSERT_EQ(setup.IconFiles().size(), 3u);

    WhenDialogRuns<CSheetEventEdit>([](CSheetEventEdit& sheet) {
        // The new event has no description yet and gets the next id after 1 and 2.
        EXPECT_EQ(sheet.windowTitle().toStdString(), "Event Properties - undef [ID:3]");
        EXPECT_EQ(sheet.GetActiveIndex(), CSheetEventEdit::PageGeneral);
        sheet.General()->CodeEdit()->setText("BP");
        sheet.General()->AbbreviationEdit()->setText("Buoy");
        sheet.General()->DescriptionEdit()->setText("Buoy passed");
        sheet.SetActivePage(CSheetEventEdit::PageView);
        // The file without a picture left the list of the whole sheet.
        EXPECT_EQ(sheet.View()->IconCombo()->count(), 2);
        EXPECT_EQ(sheet.IconFiles().size(), 2u);
        // Index 1 is buoy.ico, because broken.ico no longer takes a place between the two
        // pictures.
        sheet.View()->IconCombo()->setCurrentIndex(1);
        EXPECT_EQ(sheet.View()->IconName()->text().toStdString(), "buoy.ico");
        sheet.accept();
    });
    setup.OnBnClickedAdd();
    ASSERT_EQ(setup.events.Templates.size(), 3u);
    // This refers into the vector and is read only before the next change to the events.
    const Template& added = setup.events.Templates[2];
    EXPECT_EQ(added.ID.EventID, 3);
    EXPECT_STREQ(added.ID.Description.GetString(), "Buoy passed");
    EXPECT_STREQ(added.ID.Abbreviation.GetString(), "Buoy");
    // No class was chosen in the sheet; the event took the one class there is.
    EXPECT_EQ(added.ID.ClassID, 1);
    EXPECT_STREQ(added.Icon.SymbolName.GetString(), "buoy.ico");
    EXPECT_EQ(added.Icon.SymbolBinaryData.GetSize(), int(fs::file_size(buoy)));
    // The setup dialog takes over the sheet's shortened list, so the file without a picture is
    // gone there too.
    EXPECT_EQ(setup.IconFiles().size(), 2u);
    EXPECT_EQ(setup.List()->rowCount(), 3);
    EXPECT_EQ(setup.SheetStartPage(), CSheetEventEdit::PageView);

    // Edit works on the selected row, here the event just added.
    setup.Select(2);
    WhenDialogRuns<CSheetEventEdit>([](CSheetEventEdit& sheet) {
        EXPECT_EQ(sheet.GetActiveIndex(), CSheetEventEdit::PageView);
        sheet.SetActivePage(CSheetEventEdit::PageType);
        CPropType* type = sheet.Type();
        type->LinkageRadio(2)->click();
        // A failing assertion leaves this lambda alone; the sheet is then still open and is
        // rejected by WhenDialogRuns.
        ASSERT_EQ(type->StartEventList()->GetCount(), 1);
        EXPECT_EQ(type->StartEventList()->item(0)->text().toStdString(), "Start pipe");
        type->StartEventList()->SetCheck(0, true);
        // Queued before the Add call, since the property dialog blocks inside it. At this moment
        // three dialogs are nested.
        WhenDialogRuns<CDiaEventProperty>([](CDiaEventProperty& dlg) {
            EXPECT_EQ(dlg.windowTitle().toStdString(), "Add Event Property");
            // Looks the type up by its value, since the entries on offer depend on the properties
            // the event already has.
            dlg.TypeCombo()->setCurrentIndex(dlg.TypeCombo()->findData(Rux::Event::PropertyCustomInteger));
            dlg.DescriptionEdit()->setText("Depth");
            dlg.UseItemsCheck()->setChecked(true);
            // Blank lines are dropped and blanks around an entry are cut, so this text is stored
            // as "1" and "2".
            dlg.ItemsEdit()->setPlainText("1\r\n\r\n 2 \r\n");
            dlg.accept();
        });
        type->OnBnClickedAdd();
        EXPECT_EQ(type->Grid()->GetRowCount(), 1);
        sheet.accept();
    });
    setup.OnBnClickedEdit();
    const Template& edited = setup.events.Templates[2];
    EXPECT_TRUE(edited.IsEnd());
    // The link is entered on the end event alone, yet it is stored on both sides: event 3 names 1,
    // and event 1 now names 3.
    EXPECT_EQ(edited.Links.EventIDs, std::vector<int32_t>{1});
    EXPECT_EQ(setup.events.Templates[0].Links.EventIDs, std::vector<int32_t>{3});
    ASSERT_EQ(edited.Properties.GetCount(), 1);
    EXPECT_STREQ(edited.Properties.GetAt(0).Description.GetString(), "Depth");
    EXPECT_EQ(edited.Properties.GetAt(0).PredefinedItems, (std::vector<CString>{"1", "2"}));
    EXPECT_EQ(Column(setup.List(), 2), (std::vector<std::string>{"3", "--", "1"}));
    EXPECT_EQ(setup.SheetStartPage(), CSheetEventEdit::PageType);

    // A copy, so that it does not change along with the events it is compared with.
    const Rux::Event::TemplateCollection before = setup.events;
    const std::vector<std::string> listBefore = Column(setup.List(), 6);
    WhenDialogRuns<CSheetEventEdit>([](CSheetEventEdit& sheet) {
        // The sheet opens on the Type page, so the General page is chosen first. Leaving it again
        // writes the new description into the sheet's own template, and cancelling drops that
        // template without touching the setup dialog's events.
        sheet.SetActivePage(CSheetEventEdit::PageGeneral);
        sheet.General()->DescriptionEdit()->setText("Changed");
        sheet.SetActivePage(CSheetEventEdit::PageAction);
        EXPECT_STREQ(sheet.eventTemplate.ID.Description.GetString(), "Changed");
        sheet.reject();
    });
    setup.OnBnClickedEdit();
    EXPECT_EQ(setup.events, before);
    EXPECT_EQ(Column(setup.List(), 6), listBefore);
    // The page is remembered after a cancel as well.
    EXPECT_EQ(setup.SheetStartPage(), CSheetEventEdit::PageAction);
}

// Add needs a class for the new event, so without one it leads to the class dialog first.
TEST_F(EventSheetTest, AddWithoutClassesOffersToDefineThem)
{
    CDiaEventSetup setup;
    setup.iconFolder = Path("icons");
    setup.OnInitDialog();
    // The headless answer to Yes/No/Cancel is Yes: the class dialog runs.
    bool classDialog = false;
    // QDialog matches whatever modal dialog comes up, and the object name tells which one it was.
    // The lambda leaves it open, so WhenDialogRuns cancels it, no class is defined and no event is
    // added.
    WhenDialogRuns<QDialog>([&](QDialog& dlg) { classDialog = dlg.objectName() == "CDiaClassEdit"; });
    setup.OnBnClickedAdd();
    EXPECT_TRUE(classDialog);
    EXPECT_EQ(messages,
              std::vector<std::string>{"There are no event classes defined. Do you want to define them now?"});
    EXPECT_TRUE(setup.events.Templates.empty());
}

// Each General check fails the page with its message; leaving the page still
// changes it, and OK then keeps the sheet open on the page to correct.
TEST_F(EventSheetTest, GeneralPageChecks)
{
    // Each case leaves out one required entry and fills the others, so the message can be tied to
    // that entry.
    struct Case
    {
        const char* what;
        bool noClass;
        const char* code;
        const char* abbreviation;
        const char* description;
        const char* message;
    } const cases[] = {
        {"no class", true, "C", "A", "D", "Please select an event class"},
        {"no code", false, "", "A", "D", "Please enter an event code"},
        {"no abbreviation", false, "C", "", "D", "Please enter an event abbreviation"},
        {"no description", false, "C", "A", "", "Please enter an event description"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        messages.clear();
        Template t = Event(4, 0, {}, "Old");
        auto sheet = Sheet(t);
        CPropId* page = sheet->General();
        // Index -1 clears the selection of the combo.
        if (c.noClass)
            page->ClassCombo()->setCurrentIndex(-1);
        page->CodeEdit()->setText(c.code);
        page->AbbreviationEdit()->setText(c.abbreviation);
        page->DescriptionEdit()->setText(c.description);
        sheet->SetActivePage(CSheetEventEdit::PageAction);
        EXPECT_EQ(sheet->GetActiveIndex(), CSheetEventEdit::PageAction);
        // The active page is Action by now; OK checks the General page again and returns to it.
        sheet->accept();
        EXPECT_EQ(sheet->GetActiveIndex(), CSheetEventEdit::PageGeneral);
        EXPECT_NE(sheet->result(), QDialog::Accepted);
        // The message comes twice, once on leaving the page and once on OK.
        EXPECT_EQ(messages, (std::vector<std::string>{c.message, c.message}));
        // A failed check writes nothing, so the template still has the description it started
        // with.
        EXPECT_STREQ(sheet->eventTemplate.ID.Description.GetString(), "Old");
    }
    // Seven characters at most in the abbreviation.
    auto sheet = Sheet(Event(4, 0, {}));
    // Setting the text cuts it at the edit's maximum length: ten characters go in and seven
    // remain.
    sheet->General()->AbbreviationEdit()->setText("ABCDEFGHIJ");
    EXPECT_EQ(sheet->General()->AbbreviationEdit()->text().toStdString(), "ABCDEFG");
}

// An event whose class is gone takes the first class; an action the combo
// does not offer stays until the Action page is shown, which makes it 0.
TEST_F(EventSheetTest, MissingClassAndUnofferedAction)
{
    // Class 9 does not exist in the one-class collection. Code and abbreviation are filled in so
    // that the General checks pass.
    Template t = Event(4, 0, {}, "Event");
    t.ID.ClassID = 9;
    t.Action = 9;
    t.ID.Code = "C";
    t.ID.Abbreviation = "A";
    auto sheet = Sheet(t);
    EXPECT_EQ(sheet->General()->ClassCombo()->currentText().toStdString(), "Pipe");
    // The Action page was not opened in this sheet, so its combo cannot replace the action, and 9
    // is kept.
    sheet->accept();
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_EQ(sheet->eventTemplate.ID.ClassID, 1);
    EXPECT_EQ(sheet->eventTemplate.Action, 9);

    // The sheet worked on a copy, so t still has action 9 for the second sheet.
    t.ASCIILoggingAction = 2;
    sheet = Sheet(t, CSheetEventEdit::PageAction);
    EXPECT_EQ(sheet->Action()->ActionCombo()->currentText().toStdString(), "Not Used");
    EXPECT_EQ(sheet->Action()->LoggingGroup()->checkedId(), 2);
    sheet->Action()->ActionCombo()->setCurrentIndex(1);
    sheet->accept();
    // The combo position is not the stored value: entry 1, "Select main line and start recording",
    // is stored as 15.
    EXPECT_EQ(sheet->eventTemplate.Action, 15);
    // The logging choice passes through the page unchanged while the action is replaced.
    EXPECT_EQ(sheet->eventTemplate.ASCIILoggingAction, 2);
    EXPECT_EQ(Texts(sheet->Action()->ActionCombo()),
              (std::vector<std::string>{"Not Used", "Select main line and start recording", "Start recording",
                                        "Pause recording", "End recording", "Split database manually", "Fix manually",
                                        "Man over board"}));
}

// The property dialog's OK on a table of entries: the first failing check
// gives its message and keeps the property unchanged.
TEST_F(EventSheetTest, PropertyDialogChecksItems)
{
    // What is entered in the dialog and what must come out: either a message, or the stored items
    // and limits.
    struct Case
    {
        const char* what;
        int32_t type;
        const char* description;
        bool useItems;
        // One entry per line. In the accepted cases blank lines vanish and entries are trimmed, so
        // "3", two blank lines and " 5 " become "3" and "5".
        const char* items;
        bool validate;
        const char* minimum;
        // The limits may be entered the wrong way round: minimum 10 and maximum 2 are used as 2 to
        // 10, so 3 passes and 11 is refused.
        const char* maximum;
        // With a comma as decimal point "2,5" is a valid float, so the first case fails only at
        // its third item, "x". An integer property refuses a fraction even when the decimal point
        // fits.
        const char* decimalPoint;
        const char* message; // empty: accepted
        std::vector<CString> stored;
        // Expected limits after OK. A text property has none, so entered limits of 1 and 5 end as
        // 0 and 0.
        double low, high;
    } const cases[] = {
        {"comma decimal",
         Rux::Event::PropertyCustomFloat,
         "F",
         true,
         "1\n2,5\nx",
         false,
         "0",
         "0",
         ",",
         "Item 3 \"x\" is not a valid number, please correct this.",
         {},
         0,
         0},
        {"point in an integer",
         Rux::Event::PropertyCustomInteger,
         "I",
         true,
         "1\n2.5",
         false,
         "0",
         "0",
         ".",
         "Item 2 \"2.5\" is not a valid number, please correct this.",
         {},
         0,
         0},
        {"outside the limits",
         Rux::Event::PropertyCustomInteger,
         "I",
         true,
         "3\n11",
         true,
         "10",
         "2",
         ".",
         "Item 2 \"11\" exceeds the preset validation limits (2.00 - 10.00), please correct this.",
         {},
         0,
         0},
        {"limits swapped, blanks dropped",
         Rux::Event::PropertyCustomInteger,
         "I",
         true,
         "3\n\n   \n 5 ",
         true,
         "10",
         "2",
         ".",
         "",
         {"3", "5"},
         2,
         10},
        {"float inside",
         Rux::Event::PropertyTargetLength,
         "L",
         true,
         "2,5\n-1",
         true,
         "-1",
         "3",
         ",",
         "",
         {"2,5", "-1"},
         -1,
         3},
        {"only blanks",
         Rux::Event::PropertyCustomText,
         "T",
         true,
         "  \n\n",
         false,
         "0",
         "0",
         ".",
         "The predefined items are empty, please enter one or more items or disable the \"Use Items\" option",
         {},
         0,
         0},
        {"no description",
         Rux::Event::PropertyCustomText,
         "",
         false,
         "",
         false,
         "0",
         "0",
         ".",
         "Empty description is not allowed",
         {},
         0,
         0},
        {"text drops its limits", Rux::Event::PropertyCustomText, "T", false, "x", true, "1", "5", ".", "", {}, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        messages.clear();
        // No properties exist yet, so no type is used up and each case finds its own in the combo.
        Rux::Event::TemplatePropertyCollection none;
        CDiaEventProperty dlg(nullptr, none);
        dlg.OnInitDialog();
        dlg.decimalPoint = c.decimalPoint;
        dlg.TypeCombo()->setCurrentIndex(dlg.TypeCombo()->findData(c.type));
        dlg.DescriptionEdit()->setText(c.description);
        dlg.UseItemsCheck()->setChecked(c.useItems);
        dlg.ItemsEdit()->setPlainText(c.items);
        dlg.ValidateCheck()->setChecked(c.validate);
        dlg.MinimumEdit()->setText(c.minimum);
        dlg.MaximumEdit()->setText(c.maximum);
        // Brings the dependent controls in line with the type and the boxes set above before OK is
        // tried.
        dlg.UpdateControls();
        dlg.accept();
        if (*c.message)
        {
            EXPECT_EQ(messages, std::vector<std::string>{c.message});
            EXPECT_NE(dlg.result(), QDialog::Accepted);
            // The dialog's property still has its initial description, so a refused OK has copied
            // nothing from the controls.
            EXPECT_STREQ(dlg.property.Description.GetString(), "<new>");
            continue;
        }
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.property.Type, c.type);
        // With "Use Items" off nothing is stored, even if the items box holds text, as in the last
        // case.
        EXPECT_EQ(dlg.property.PredefinedItems, c.stored);
        EXPECT_EQ(dlg.property.ValidationLimitMin, c.low);
        EXPECT_EQ(dlg.property.ValidationLimitMax, c.high);
        // The validation flag is kept for number types and dropped for text.
        EXPECT_EQ(dlg.property.Validation, c.validate && c.type != Rux::Event::PropertyCustomText);
    }
}

// Which types the dialog offers, the controls a type enables, and the page's
// refusals to clone.
TEST_F(EventSheetTest, PropertyTypesOfferedAndCloneLimits)
{
    // Comment and Width are types that an event may have once; custom types may be repeated up to
    // a limit.
    Rux::Event::TemplatePropertyCollection props;
    props.Add(Property(Rux::Event::PropertyComment, "Comment"));
    props.Add(Property(Rux::Event::PropertyTargetWidth, "Width"));
    {
        // Both dialogs in this block are given props, one also a pointer to an entry, and are gone
        // before props grows below.
        CDiaEventProperty add(nullptr, props);
        add.OnInitDialog();
        // Comment and Target Width are missing from the choice because props already has them.
        EXPECT_EQ(Texts(add.TypeCombo()),
                  (std::vector<std::string>{"<Custom Text>", "<Custom Integer>", "<Custom Float>", "Target Length",
                                            "Target Height", "Target Location Name"}));
        // The dialog starts on a text type, for which there are no limits to check.
        EXPECT_FALSE(add.ValidateCheck()->isEnabled());
        add.UseItemsCheck()->setChecked(false);
        add.AllowCustomCheck()->setChecked(true);
        // Allowing other values makes sense beside a list of items, so with "Use Items" off this
        // call clears the box and disables the item text.
        add.UpdateControls();
        EXPECT_FALSE(add.AllowCustomCheck()->isChecked());
        EXPECT_FALSE(add.ItemsEdit()->isEnabled());
        // When an existing property is edited, its own type stays on offer although props contains
        // it.
        CDiaEventProperty edit(&props.GetAt(0), props);
        edit.OnInitDialog();
        EXPECT_EQ(edit.windowTitle().toStdString(), "Edit Event Property");
        EXPECT_EQ(edit.TypeCombo()->currentText().toStdString(), "Comment");
    }
    // Uses up the custom properties; the loop after it adds the remaining types that may occur
    // once, so no type is left.
    for (int i = 0; i < kMaxCustomProperties; ++i)
        props.Add(Property(Rux::Event::PropertyCustomText, "C"));
    for (int32_t type : {101, 103, 104})
        props.Add(Property(type, "F"));
    // Entry 2 is the first custom property. With the limit reached, the combo offers nothing even
    // for it, and OK is refused.
    CDiaEventProperty full(&props.GetAt(2), props);
    full.OnInitDialog();
    EXPECT_EQ(Texts(full.TypeCombo()), std::vector<std::string>{"<none available>"});
    EXPECT_FALSE(full.TypeCombo()->isEnabled());
    messages.clear();
    full.accept();
    EXPECT_EQ(messages, std::vector<std::string>{
                            "No more properties available! Currently a maximum of 20 custom properties can be added."});

    Template t = Event(4, 0, {});
    t.Properties = props;
    auto sheet = Sheet(t, CSheetEventEdit::PageType);
    CPropType* page = sheet->Type();
    // This grid has no header row, so row n shows property n.
    ASSERT_EQ(page->Grid()->GetRowCount(), props.GetCount());
    messages.clear();
    // Row 1 is Width, refused because its type may occur once. Row 2 is a custom text, refused
    // because the limit for custom properties is reached.
    page->Grid()->SetSelectedRange(1, 0, 1, 1);
    page->OnBnClickedClone();
    page->Grid()->SetSelectedRange(2, 0, 2, 1);
    page->OnBnClickedClone();
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Property types: Comment, Width, Length, Height, Location can be defined only once, "
                            "unable to clone",
                            "Only 20 custom properties are currently allowed, unable to clone"}));
    EXPECT_EQ(sheet->eventTemplate.Properties, props);
    // Moving up swaps with the row above and keeps the selection on the moved one.
    page->OnBnClickedMoveUp();
    EXPECT_STREQ(sheet->eventTemplate.Properties.GetAt(1).Description.GetString(), "C");
    EXPECT_STREQ(sheet->eventTemplate.Properties.GetAt(2).Description.GetString(), "Width");
    // Starting values that no selected row can have, so a call that fills in nothing is noticed.
    int top = -1, left = -1, bottom = -1, right = -1;
    page->Grid()->GetSelectedRange(top, left, bottom, right);
    EXPECT_EQ(top, 1);
    // Acts on the row that was just moved, which shows that the selection followed it.
    page->OnBnClickedRemove();
    EXPECT_EQ(messages.back(), "Remove Item C?");
    EXPECT_EQ(sheet->eventTemplate.Properties.GetCount(), props.GetCount() - 1);
}

// An end event lists the start events of its class that are free or already
// its own; applying without a checked one is reported and leaves no links.
TEST_F(EventSheetTest, TypePageLinkage)
{
    // For end event 4 of class 1, event 1 is free and event 3 is already linked to it. Event 2
    // belongs to event 7, event 5 is not a start event, and event 6 gets another class below.
    events.Templates = {Event(1, Rux::Event::TypeStart, {}, "Free start"),
                        Event(2, Rux::Event::TypeStart, {7}, "Taken start"),
                        Event(3, Rux::Event::TypeStart, {4}, "Own start"), Event(5, 0, {}, "Plain")};
    events.Templates.push_back(Event(6, Rux::Event::TypeStart, {}, "Other class"));
    events.Templates.back().ID.ClassID = 2;
    Template t = Event(4, Rux::Event::TypeEnd, {3});
    auto sheet = Sheet(t, CSheetEventEdit::PageType);
    CPropType* page = sheet->Type();
    // Linkage 2 stands for an end event and 1 for a start event, as the stored types below show.
    EXPECT_EQ(page->Linkage(), 2);
    CCheckListBoxEx* list = page->StartEventList();
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->item(0)->text().toStdString(), "Free start");
    // The free start event is offered unchecked; the one already linked comes up checked.
    EXPECT_FALSE(list->GetCheck(0));
    EXPECT_TRUE(list->GetCheck(1));
    list->SetCheck(1, false);
    messages.clear();
    // The missing link is reported but does not hold the page back: the call returns true, the
    // event stays an end event and its links are emptied.
    EXPECT_TRUE(page->OnApply());
    EXPECT_EQ(messages, std::vector<std::string>{"The link to the start event is not set. "});
    EXPECT_TRUE(sheet->eventTemplate.Links.EventIDs.empty());
    EXPECT_EQ(sheet->eventTemplate.Type.SupportedTypes, Rux::Event::TypeEnd);
    // A start event keeps its links.
    sheet->eventTemplate.Links.EventIDs = {8};
    page->LinkageRadio(1)->click();
    // The sheet is never shown here, so isVisible would be false in any case. isVisibleTo tells
    // whether the list itself has been hidden on the page.
    EXPECT_FALSE(list->isVisibleTo(page));
    page->OnApply();
    EXPECT_EQ(sheet->eventTemplate.Links.EventIDs, std::vector<int32_t>{8});
    EXPECT_EQ(sheet->eventTemplate.Type.SupportedTypes, Rux::Event::TypeStart);
}

// The View page's rows follow the draw options, every finished cell edit
// rebuilds them, and the grid's values go back into the options.
TEST_F(EventSheetTest, ViewPageRowsFollowTheChoices)
{
    using R = CPropView::eRow;
    Template t = Event(4, 0, {});
    t.Properties.Add(Property(Rux::Event::PropertyComment, "Comment"));
    // The first property that gets a row of its own; Comment is covered by the fixed comment row.
    t.Properties.Add(Property(Rux::Event::PropertyCustomText, "Diver"));
    t.DrawOptions.AnchorPoint = 6; // from an older definition
    // Names a file that is not in the icon folder.
    t.Icon.SymbolName = "gone.ico";
    auto sheet = Sheet(t, CSheetEventEdit::PageView);
    CPropView* view = sheet->View();
    QGridCtrl* grid = view->Grid();
    EXPECT_EQ(view->Rows(), (std::vector<R>{R::RowSymbolType, R::RowAlignment, R::RowShowDescription, R::RowShowComment,
                                            R::RowShowDate, R::RowShowCustom}));
    // Anchor point 6 is not among the choices, so the row falls back to "Top Left", which is
    // stored as 1 at the end.
    EXPECT_EQ(grid->GetItemText(1, 1).toStdString(), "Top Left");
    EXPECT_EQ(grid->GetItemText(5, 1).toStdString(), "Diver");
    // The icon not in the folder: the first one is chosen.
    EXPECT_EQ(view->IconName()->text().toStdString(), "anchor.ico");

    grid->SetItemText(0, 1, "Pro File Cad Block");
    // Setting the text does not rebuild the rows; the end of the edit does. The CAD block rows
    // come in at 2 to 4, and the show rows move down by three.
    view->OnEndEdit(0, 1);
    EXPECT_EQ(view->Rows(),
              (std::vector<R>{R::RowSymbolType, R::RowAlignment, R::RowCadBlock, R::RowOrientation, R::RowScalingMode,
                              R::RowShowDescription, R::RowShowComment, R::RowShowDate, R::RowShowCustom}));
    EXPECT_EQ(grid->GetItemText(2, 1).toStdString(), "pipe.pro");
    // Row 4 is the scaling mode. "Fixed Height" adds the height row right below it, which makes
    // ten rows.
    grid->SetItemText(4, 1, "Fixed Height");
    view->OnEndEdit(4, 1);
    // The choice is in the draw options already, before the sheet is accepted.
    EXPECT_EQ(sheet->eventTemplate.DrawOptions.Symbol.SymbolType, Rux::Event::CSymbol::BlockFile);
    ASSERT_EQ(view->Rows().size(), 10u);
    EXPECT_EQ(view->Rows()[5], R::RowBlockHeight);
    EXPECT_EQ(grid->GetItemText(5, 1).toStdString(), "5.0 [mm]");
    // Text typed and text shown afterwards. 0.2 is raised to 1.0, a text that is no number ends at
    // 1.0 too, and 7.26 is rounded to one decimal.
    const std::pair<const char*, const char*> heights[] = {
        {"0.2", "1.0 [mm]"}, {"text", "1.0 [mm]"}, {"7.26", "7.3 [mm]"}};
    for (const auto& [typed, shown] : heights)
    {
        grid->SetItemText(5, 1, typed);
        view->OnEndEdit(5, 1);
        EXPECT_EQ(grid->GetItemText(5, 1).toStdString(), shown) << typed;
    }
    // Show bits: description on, time on, the custom property shown.
    dynamic_cast<CGridCellCheck*>(grid->GetCell(8, 1))->SetCheck(true);
    // Rows 8 and 9 are the date and the "Diver" property after the rows added above. One finished
    // edit follows both checks, and both must show up in the options at the end.
    dynamic_cast<CGridCellCheck*>(grid->GetCell(9, 1))->SetCheck(true);
    view->OnEndEdit(8, 1);

    // A custom property added on the Type page adds a row, keeping the choices.
    sheet->eventTemplate.Properties.Add(Property(Rux::Event::PropertyCustomFloat, "Depth"));
    // The property was put into the template behind the page's back. Leaving the View page and
    // coming back makes it rebuild its rows from the template.
    sheet->SetActivePage(CSheetEventEdit::PageType);
    sheet->SetActivePage(CSheetEventEdit::PageView);
    ASSERT_EQ(view->Rows().size(), 11u);
    EXPECT_EQ(grid->GetItemText(10, 1).toStdString(), "Depth");
    EXPECT_EQ(grid->GetItemText(0, 1).toStdString(), "Pro File Cad Block");

    sheet->accept();
    ASSERT_EQ(sheet->result(), QDialog::Accepted);
    const Rux::Event::CDrawOptions& d = sheet->eventTemplate.DrawOptions;
    // Type 2 is the CAD block choice made in the first row.
    EXPECT_EQ(d.Type, 2);
    EXPECT_EQ(d.AnchorPoint, 1);
    EXPECT_EQ(d.ScalingMode, 2);
    // The rounded value is stored, not the 7.26 that was typed.
    EXPECT_DOUBLE_EQ(d.FixedHeight, 7.3);
    // Three bits for three shown rows: the description, which was on from the start, the date and
    // the first custom property. The later property "Depth" was not checked and adds no bit.
    EXPECT_EQ(d.ShowOptions, 0x1u | 0x2u | 0x1000u);
    EXPECT_STREQ(d.Symbol.SymbolName.GetString(), "pipe.pro");
    // The fallback icon replaces the missing gone.ico once the sheet is accepted.
    EXPECT_STREQ(sheet->eventTemplate.Icon.SymbolName.GetString(), "anchor.ico");
}

// Without CAD block files the block row is left out instead of offering an
// empty choice; the other block rows stay.
TEST_F(EventSheetTest, ViewPageWithoutBlockFiles)
{
    // Must come before Sheet, which hands the list to the new sheet.
    blockFiles.clear();
    Template t = Event(4, 0, {});
    // The same type value that choosing the CAD block stores, so the block rows are shown from the
    // start.
    t.DrawOptions.Type = 2;
    t.DrawOptions.Symbol.SymbolName = "kept.pro";
    auto sheet = Sheet(t, CSheetEventEdit::PageView);
    using R = CPropView::eRow;
    EXPECT_EQ(sheet->View()->Rows(),
              (std::vector<R>{R::RowSymbolType, R::RowAlignment, R::RowOrientation, R::RowScalingMode,
                              R::RowShowDescription, R::RowShowComment, R::RowShowDate}));
    // There is no block row to read a name from, so writing the grid back must leave the stored
    // name alone and not empty it.
    sheet->View()->ApplyGrid();
    EXPECT_STREQ(sheet->eventTemplate.DrawOptions.Symbol.SymbolName.GetString(), "kept.pro");
}
