// Toolbar definitions and the toolbar window, offscreen.
#include "libraries/ui/ToolbarDefinition.h"
#include "libraries/ui/ToolbarThemeIcons.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMainWindow>
#include <QPalette>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
namespace cz = Rux::UI::Customizable;
// Checks the path from a stored layout to a visible toolbar: definitions turn command ids into
// buttons, fetch the images from the resource library, and save and rebuild when a layout is
// edited. The helpers compare a toolbar's image lists with images fetched directly from that
// library. Later tests cover the toolbar window itself, the customiser that edits a layout, and
// the theme pictures that replace drawn images on standard commands. Most tests start from the
// same three commands and a definitions class that records saves and callbacks.
constexpr std::uint32_t kTbSep = cz::kToolbarSeparator;

// Three icons of the resource library for three commands.
struct ToolbarFixture
{
    // Definitions are given a pointer to this set, so the fixture is declared before them in each
    // test and outlives them.
    cz::CCommandSetBase commands;
    int iconA = 0, iconB = 0, iconC = 0;
    ToolbarFixture()
    {
        // The icons are taken by position from whatever is registered, so no test depends on
        // particular ids. With fewer than three icons, at() throws and the test fails at once.
        const auto& icons = CRuxResourceBitmaps::GetRegisteredIcons();
        iconA = icons.at(0);
        iconB = icons.at(1);
        iconC = icons.at(2);
        commands.AddCommand(32800, "Open", iconA, cz::CCommandSetBase::Button, 0);
        commands.AddCommand(3200, "Save", iconB, cz::CCommandSetBase::Button, 0);
        commands.AddCommand(33010, "Pick", iconC, cz::CCommandSetBase::DropDownWithArrow, 0);
    }
};

// Definitions that remember what was saved.
class RecordingDefinitions : public cz::CToolbarDefinitionRuxResource
{
public:
    using CToolbarDefinitionRuxResource::CToolbarDefinitionRuxResource;
    // The last layout saved for each toolbar id. Reading it with [] adds an empty entry for an
    // unknown id, so a test that expects no save must use count().
    std::map<int, cz::ToolbarLayout> saved;
    int created = 0, rebuilding = 0;
    // Keeps the layout in memory and reports success, so ApplyToolbar can go on without any
    // storage.
    bool SaveToolbar(int id, const cz::ToolbarLayout& layout) override
    {
        saved[id] = layout;
        return true;
    }
    void OnToolbarCreated(int, cz::CDynamicToolBar*) override { ++created; }
    void OnToolbarRebuilding(cz::CDynamicToolBar*) override { ++rebuilding; }
};

// The resource library's own image of one icon.
std::vector<std::uint32_t> ResourceImage(int icon, int size, int mode, int palette)
{
    // The list holds this one icon, so its picture is image 0. The pixels are copied out before
    // the list is freed, and each create is paired with a free, which leaves the count of open
    // lists as it was.
    CImageList* list = CRuxResourceBitmaps::CreateImageList({icon}, size, mode, palette);
    std::vector<std::uint32_t> px = list->GetImage(0);
    CRuxResourceBitmaps::FreeImageList(list);
    return px;
}

// The icons each command button shows, in toolbar order, checked against the
// resource library for the given size and palette in all three modes.
void ExpectToolbarImages(const cz::CDynamicToolBar& toolbar, const std::vector<int>& icons, int size, int palette)
{
    // Modes 0, 1 and 2 are the three image lists a toolbar keeps, and each must hold the same
    // commands in the same order.
    for (int mode = 0; mode < 3; ++mode)
    {
        const CImageList* list = toolbar.GetImageList(mode);
        ASSERT_NE(list, nullptr) << mode;
        // One image for each command and none for separators. A mismatch leaves this helper before
        // the loop could index past the end of the icons; the calling test itself goes on.
        ASSERT_EQ(list->GetImageCount(), int(icons.size())) << mode;
        int commandIndex = 0;
        for (int b = 0; b < toolbar.GetButtonCount(); ++b)
        {
            // Separators take a button position but no image, so the two counts drift apart. In
            // the layout Open, separator, Save the buttons 0 and 2 use the images 0 and 1.
            if (toolbar.GetButtonStyle(b) == cz::CDynamicToolBar::StyleSeparator)
                continue;
            const int image = toolbar.GetButtonImage(b);
            EXPECT_EQ(image, commandIndex);
            EXPECT_EQ(list->GetImage(image), ResourceImage(icons.at(std::size_t(commandIndex)), size, mode, palette))
                << "mode " << mode << " button " << b;
            ++commandIndex;
        }
    }
}

TEST(ToolbarDefinition, BuildsButtonsAndImagesInLayoutOrder)
{
    ToolbarFixture fx;
    // Taken before anything is built and compared as a difference, so lists held open elsewhere do
    // not matter.
    const int openLists = CRuxResourceBitmaps::GetOpenImageListCount();
    RecordingDefinitions defs(&fx.commands, "Toolbars");
    // The trailing 0 ends the list and is not a command: these four values make three buttons.
    const std::uint32_t defaults[] = {32800, kTbSep, 3200, 0};
    defs.DefineToolbar(128, defaults);
    QWidget parent;
    // Declared after the parent, so the toolbar is destroyed first and Qt takes it out of the
    // parent's children before the parent goes.
    std::unique_ptr<cz::CDynamicToolBar> toolbar(defs.BuildToolbar(&parent, 128, ButtonSize16, nullptr, 0));
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->GetControlId(), 128);
    EXPECT_EQ(toolbar->GetOwner(), &parent);
    EXPECT_FALSE(toolbar->isVisibleTo(&parent)) << "the caller shows it";
    ASSERT_EQ(toolbar->GetButtonCount(), 3);
    EXPECT_EQ(toolbar->GetButtonCommand(0), 32800u);
    EXPECT_EQ(toolbar->GetButtonStyle(1), cz::CDynamicToolBar::StyleSeparator);
    EXPECT_EQ(toolbar->GetButtonCommand(2), 3200u);
    EXPECT_EQ(toolbar->GetButtonAction(2)->toolTip(), "Save");
    ExpectToolbarImages(*toolbar, {fx.iconA, fx.iconB}, ButtonSize16, 0);
    // The smallest size class is not square: its images are 16 wide and 15 high.
    EXPECT_EQ(toolbar->iconSize(), QSize(16, 15));
    EXPECT_EQ(defs.created, 1);
    EXPECT_EQ(CRuxResourceBitmaps::GetOpenImageListCount(), openLists) << "the definitions free their lists";

    // Id 135 was never defined, so there is no toolbar, and the creation callback must not run
    // either.
    EXPECT_EQ(defs.BuildToolbar(&parent, 135, ButtonSize16, nullptr, 0), nullptr);
    EXPECT_EQ(defs.created, 1);
}

TEST(ToolbarDefinition, CreateToolbarsInIdOrderAndDropDownArrows)
{
    ToolbarFixture fx;
    RecordingDefinitions defs(&fx.commands, "Toolbars");
    // Starts with a stale entry to show that the vector is emptied even when there is nothing to
    // create.
    std::vector<cz::CDynamicToolBar*> toolbars{nullptr};
    QWidget parent;
    EXPECT_FALSE(defs.CreateToolbars(&parent, ButtonSize24, toolbars, 0));
    EXPECT_TRUE(toolbars.empty());
    const std::uint32_t second[] = {33010, 0};
    const std::uint32_t first[] = {3200, 0};
    // Defined in the order 136, 128 on purpose: the result must follow the ids and not the order
    // of definition.
    defs.DefineToolbar(136, second);
    defs.DefineToolbar(128, first);
    ASSERT_TRUE(defs.CreateToolbars(&parent, ButtonSize24, toolbars, 0));
    ASSERT_EQ(toolbars.size(), 2u);
    EXPECT_EQ(toolbars[0]->GetControlId(), 128);
    EXPECT_EQ(toolbars[1]->GetControlId(), 136);
    EXPECT_FALSE(toolbars[0]->HasDropDownArrows());
    EXPECT_TRUE(toolbars[1]->HasDropDownArrows());
    EXPECT_EQ(toolbars[1]->GetButtonStyle(0), cz::CDynamicToolBar::StyleDropDown);
    EXPECT_EQ(toolbars[1]->GetImageWidth(), 24);
    // Deleted while the parent still lives. Qt removes a deleted widget from its parent, so it is
    // not deleted a second time.
    for (auto* t : toolbars)
        delete t;
}

TEST(ToolbarDefinition, ApplyRebuildsInPlaceKeepingSizeClassWithPaletteZero)
{
    ToolbarFixture fx;
    struct Case
    {
        int size, width;
    };
    const Case cases[] = {{ButtonSize32, 32}, {ButtonSize24, 24}, {ButtonSize16, 16}, {ButtonSize64, 64}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        RecordingDefinitions defs(&fx.commands, "Toolbars");
        const std::uint32_t defaults[] = {32800, kTbSep, 3200, 0};
        defs.DefineToolbar(135, defaults);
        QWidget parent;
        // Built with palette 2 on purpose: the rebuild below is expected to go back to palette 0,
        // and starting from 0 would hide that.
        std::unique_ptr<cz::CDynamicToolBar> toolbar(defs.BuildToolbar(&parent, 135, c.size, nullptr, 2));
        ASSERT_EQ(toolbar->GetImageWidth(), c.width);

        // Reorders the commands, moves the separator and brings in a command that the defaults
        // lack, so images kept from the old layout would not match.
        const cz::ToolbarLayout edited{3200, 33010, kTbSep, 32800};
        // The same toolbar object is refilled, so the pointer held here stays valid after the
        // call.
        ASSERT_TRUE(defs.ApplyToolbar(135, edited, toolbar.get()));
        EXPECT_EQ(defs.rebuilding, 1);
        EXPECT_EQ(defs.saved[135], edited);
        cz::ToolbarLayout current;
        defs.GetToolbar(135, current);
        EXPECT_EQ(current, edited);
        ASSERT_EQ(toolbar->GetButtonCount(), 4);
        std::vector<std::uint32_t> commands;
        toolbar->GetButtonCommands(commands);
        // GetButtonCommands leaves the separator out: four buttons give three commands.
        EXPECT_EQ(commands, (std::vector<std::uint32_t>{3200, 33010, 32800}));
        EXPECT_EQ(toolbar->GetImageWidth(), c.width);
        // The size class survives the rebuild but the palette does not, hence c.size together with
        // 0.
        ExpectToolbarImages(*toolbar, {fx.iconB, fx.iconC, fx.iconA}, c.size, 0);
    }
}

TEST(ToolbarDefinition, ApplyWithoutToolbarOrUndefinedId)
{
    ToolbarFixture fx;
    RecordingDefinitions defs(&fx.commands, "Toolbars");
    const std::uint32_t defaults[] = {32800, 0};
    defs.DefineToolbar(128, defaults);
    // With no toolbar to rebuild, the new layout is still saved, so a toolbar that is not on
    // screen can be edited.
    EXPECT_TRUE(defs.ApplyToolbar(128, {3200}, nullptr));
    EXPECT_EQ(defs.saved[128], (cz::ToolbarLayout{3200}));
    // An id without a definition is refused before anything is saved.
    EXPECT_FALSE(defs.ApplyToolbar(137, {3200}, nullptr));
    EXPECT_EQ(defs.saved.count(137), 0u);
}

TEST(ToolbarDefinition, RefreshImagesSwapsPalette)
{
    ToolbarFixture fx;
    RecordingDefinitions defs(&fx.commands, "Toolbars");
    const std::uint32_t defaults[] = {3200, kTbSep, 32800, 0};
    defs.DefineToolbar(128, defaults);
    QWidget parent;
    std::unique_ptr<cz::CDynamicToolBar> toolbar(defs.BuildToolbar(&parent, 128, ButtonSize48, nullptr, 0));
    EXPECT_FALSE(defs.RefreshImages(nullptr, 3));
    // Only the images change here. The buttons stay in place, so the expected icons follow the
    // defined order, Save and then Open.
    ASSERT_TRUE(defs.RefreshImages(toolbar.get(), 3));
    ExpectToolbarImages(*toolbar, {fx.iconB, fx.iconA}, ButtonSize48, 3);
    EXPECT_NE(toolbar->GetImageList(0)->GetImage(0), ResourceImage(fx.iconB, ButtonSize48, 0, 0))
        << "palettes 0 and 3 must differ for this test to mean anything";
}

TEST(ToolbarDefinition, ImageListForToolbarsFollowsLayouts)
{
    ToolbarFixture fx;
    RecordingDefinitions defs(&fx.commands, "Toolbars");
    const std::uint32_t a[] = {32800, kTbSep, 3200, 0};
    const std::uint32_t b[] = {33010, 0};
    defs.DefineToolbar(128, a);
    defs.DefineToolbar(136, b);
    // The 0 ends the ids. The undefined 999 is passed over without an error, and the order of this
    // array, not of the ids, decides the order of the images.
    const int ids[] = {136, 128, 999, 0};
    std::vector<std::uint32_t> commands{7};
    CImageList* list = defs.CreateImageListForToolbars(ids, commands);
    ASSERT_NE(list, nullptr);
    // Commands are appended after what the vector already held, and the separator is left out. As
    // the 7 has no image, image 0 belongs to commands[1] here; the indexes match only when the
    // vector starts empty.
    EXPECT_EQ(commands, (std::vector<std::uint32_t>{7, 33010, 32800, 3200}));
    ASSERT_EQ(list->GetImageCount(), 3);
    EXPECT_EQ(list->GetWidth(), 16);
    EXPECT_EQ(list->GetImage(0), ResourceImage(fx.iconC, 0, 0, 0));
    EXPECT_EQ(list->GetImage(2), ResourceImage(fx.iconB, 0, 0, 0));
    // The list belongs to the caller and goes back through the definitions that made it.
    defs.FreeImageList(list);
}

TEST(DynamicToolBar, ImageListsAreCopiedAndReplaced)
{
    cz::CDynamicToolBar toolbar;
    EXPECT_EQ(toolbar.GetImageWidth(), 0);
    CImageList first, second;
    first.Create(16, 15);
    first.Add(std::vector<std::uint32_t>(16 * 15, 0xFF112233u));
    second.Create(24, 24);
    second.Add(std::vector<std::uint32_t>(24 * 24, 0xFF445566u));
    second.Add(std::vector<std::uint32_t>(24 * 24, 0xFF778899u));
    toolbar.SetImageLists(&first, &first, &first);
    // A second call replaces the first set instead of adding to it, so the width goes from 16 to
    // 24.
    toolbar.SetImageLists(&second, &second, &second);
    // Emptying the source afterwards tells a copy from a kept pointer: the toolbar must still have
    // both images.
    second.RemoveAll();
    EXPECT_EQ(toolbar.GetImageWidth(), 24);
    ASSERT_EQ(toolbar.GetImageList(2)->GetImageCount(), 2) << "copies, not the caller's lists";

    CImageList source;
    source.Create(24, 24);
    source.Add(std::vector<std::uint32_t>(24 * 24, 1));
    source.Add(std::vector<std::uint32_t>(24 * 24, 2));
    // The index selects the image in the source and in the toolbar alike: image 1 takes the
    // source's pixel value 2, while image 0 keeps 0xFF445566.
    toolbar.ReplaceImage(source, source, source, 1);
    EXPECT_EQ(toolbar.GetImageList(1)->GetImage(1)[0], 2u);
    EXPECT_EQ(toolbar.GetImageList(1)->GetImage(0)[0], 0xFF445566u);
    toolbar.ReplaceImage(source, source, source, 5); // no such image: nothing changes
    EXPECT_EQ(toolbar.GetImageList(0)->GetImageCount(), 2);
}

TEST(DynamicToolBar, CustomizeMenuCarriesToolbarId)
{
    cz::CDynamicToolBar toolbar;
    toolbar.Create(nullptr, 135);
    toolbar.resize(200, 30);
    toolbar.show();
    QSignalSpy spy(&toolbar, &cz::CDynamicToolBar::customizeRequested);

    // Without a customise message no menu is offered.
    QContextMenuEvent none(QContextMenuEvent::Mouse, QPoint(5, 5), toolbar.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&toolbar, &none);
    // Accepted even without a menu, so Qt does not pass the event on to a parent widget, which
    // might open a menu of its own.
    EXPECT_TRUE(none.isAccepted());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    toolbar.SetCustomizeMessage(1025);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), toolbar.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&toolbar, &event);
    // sendEvent has returned while the menu is still open, so the menu is shown without waiting
    // for a choice. A blocking menu would hang the test above.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    QAction* item = menu->actions().front();
    EXPECT_EQ(item->text(), "Customize this toolbar");
    EXPECT_EQ(menu->defaultAction(), item);
    EXPECT_TRUE(item->font().bold());
    item->trigger();
    menu->close();
    ASSERT_EQ(spy.count(), 1);
    // The signal carries the customise message first and the toolbar id second, which lets one
    // receiver serve several toolbars.
    EXPECT_EQ(spy.at(0).at(0).toUInt(), 1025u);
    EXPECT_EQ(spy.at(0).at(1).toInt(), 135);
}

TEST(DynamicToolBar, LockingDocksAndHidingFloatingToolbarTellsOwner)
{
    QMainWindow frame;
    // The frame is the Qt parent and deletes the toolbar, so the test must not.
    auto* toolbar = new cz::CDynamicToolBar(&frame);
    toolbar->Create(&frame, 136);
    toolbar->SetHideMessage(1030);
    frame.addToolBar(toolbar);
    frame.resize(400, 300);
    frame.show();
    QSignalSpy hides(toolbar, &cz::CDynamicToolBar::hideRequested);

    EXPECT_FALSE(toolbar->LockDocking(true, nullptr));
    // Unlocking succeeds only after a lock, so this call must change nothing.
    EXPECT_FALSE(toolbar->LockDocking(false, &frame)) << "never locked";
    toolbar->hide(); // docked: nothing to tell
    EXPECT_EQ(hides.count(), 0);
    toolbar->show();

    // Giving the toolbar window flags of its own makes it a top-level window, which is what
    // isFloating reports. Qt hides a widget when its flags change, so it has to be shown again.
    toolbar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    toolbar->show();
    ASSERT_TRUE(toolbar->isFloating());
    toolbar->hide();
    ASSERT_EQ(hides.count(), 1);
    EXPECT_EQ(hides.at(0).at(0).toUInt(), 1030u);
    EXPECT_EQ(hides.at(0).at(1).toInt(), 136);
    // Shown again so that the lock below meets a visible, floating toolbar and has to dock it.
    toolbar->show();

    ASSERT_TRUE(toolbar->LockDocking(true, &frame));
    EXPECT_FALSE(toolbar->isFloating());
    EXPECT_FALSE(toolbar->isMovable());
    EXPECT_EQ(frame.toolBarArea(toolbar), Qt::TopToolBarArea);
    // Locking a locked toolbar reports false, so a caller can tell whether the state changed.
    EXPECT_FALSE(toolbar->LockDocking(true, &frame));
    EXPECT_TRUE(toolbar->LockDocking(false, &frame));
    EXPECT_TRUE(toolbar->isMovable());

    // Closing its window does not destroy it.
    QPointer<cz::CDynamicToolBar> alive(toolbar);
    // close() returns false because the toolbar refuses to close. The guarded pointer turns null
    // by itself if the object is destroyed, so it can be tested without touching freed memory.
    EXPECT_FALSE(toolbar->close());
    QCoreApplication::processEvents();
    EXPECT_FALSE(alive.isNull());
}
} // namespace

// The program's own dialog base carries Qt's class name in the program's
// namespace; the customiser must stay a plain Qt dialog wherever its header
// is read after that one.
#include "libraries/ui/RuxDialog.h"
#include "platform/suite/qt/ToolbarCustomizer.h"

#include <QListWidget>
#include <QPushButton>

#include <type_traits>

namespace
{
TEST(ToolbarCustomizer, SameClassBesideTheProgramsDialogBase)
{
    // The leading :: names Qt's own class. Without it, the name could be taken for the dialog base
    // in the Rux namespace, depending on what is visible.
    EXPECT_TRUE((std::is_base_of_v<::QDialog, cz::CToolbarCustomizer>));
    EXPECT_FALSE((std::is_base_of_v<Rux::QDialog, cz::CToolbarCustomizer>));
    // What this unit sees of the object is what the customiser built.
    cz::CToolbarCustomizer customizer;
    // findChildren walks the live object tree and does not rely on how this unit reads the class.
    // If the accessors below return the same two lists, header and object agree on the layout of
    // the members.
    const QList<QListWidget*> lists = customizer.findChildren<QListWidget*>();
    ASSERT_EQ(lists.size(), 2);
    EXPECT_EQ(customizer.AvailableList(), lists[0]);
    EXPECT_EQ(customizer.LayoutList(), lists[1]);
    EXPECT_EQ(customizer.ResetButton()->text(), QString("R&eset"));
}

// The whole round: "Customize this toolbar" names the toolbar, the frame
// feeds the customiser, and the accepted layout rebuilds the toolbar.
TEST(ToolbarDefinition, CustomiseRoundTripThroughCustomizer)
{
    ToolbarFixture fx;
    RecordingDefinitions defs(&fx.commands, "Toolbars");
    const std::uint32_t defaults[] = {32800, kTbSep, 3200, 0};
    defs.DefineToolbar(135, defaults);
    QMainWindow frame;
    // A plain pointer, because the frame owns the toolbar once it is added.
    auto* toolbar = defs.BuildToolbar(&frame, 135, ButtonSize24, nullptr, 0);
    toolbar->SetCustomizeMessage(1025);
    frame.addToolBar(toolbar);
    toolbar->show();
    frame.show();

    int requested = 0;
    QObject::connect(toolbar, &cz::CDynamicToolBar::customizeRequested, &frame,
                     [&requested](unsigned, int id) { requested = id; });
    // Made without a parent, so the test owns the menu. Triggering its default action stands in
    // for the user's click and sets the requested id before the call returns.
    std::unique_ptr<QMenu> menu(toolbar->CreateCustomizeMenu(nullptr));
    ASSERT_NE(menu, nullptr);
    menu->defaultAction()->trigger();
    ASSERT_EQ(requested, 135);

    cz::ToolbarLayout current, byDefault;
    ASSERT_TRUE(defs.GetToolbar(requested, current));
    ASSERT_TRUE(defs.GetDefaultToolbar(requested, byDefault));
    std::vector<std::uint32_t> offered;
    fx.commands.GetCustomizableCommands(offered);
    std::vector<std::int32_t> types;
    std::vector<std::string> texts;
    // Texts and types are both fetched for the offered commands, so the three vectors run in
    // parallel and an index means the same command in each.
    fx.commands.GetTooltipTexts(offered, texts);
    fx.commands.GetCommandTypes(offered, types);
    cz::CToolbarCustomizer customizer;
    customizer.SetCommands(offered, {}, texts, types);
    customizer.SetToolbar(requested, "Setup", current, byDefault);
    customizer.show();
    // The operator adds the drop-down command at the end and takes off the separator.
    customizer.LayoutList()->setCurrentRow(2);
    // The layout starts as 32800, separator, 3200. With row 2 selected, the added command lands
    // behind it: 32800, separator, 3200, 33010. Removing row 1 then leaves 32800, 3200, 33010. The
    // add comes first because a removal would shift the rows.
    customizer.AvailableList()->setCurrentRow(0);
    QTest::mouseClick(customizer.AddButton(), Qt::LeftButton);
    customizer.LayoutList()->setCurrentRow(1);
    QTest::mouseClick(customizer.RemoveButton(), Qt::LeftButton);
    customizer.accept();
    std::vector<std::pair<int, std::vector<std::uint32_t>>> edited;
    // Read after accept(). Each entry pairs a toolbar id with its new layout, which is the form
    // ApplyToolbar takes.
    ASSERT_TRUE(customizer.GetCustomizedToolbars(edited));
    ASSERT_TRUE(defs.ApplyToolbar(edited.front().first, edited.front().second, toolbar));

    std::vector<std::uint32_t> shown;
    toolbar->GetButtonCommands(shown);
    EXPECT_EQ(shown, (std::vector<std::uint32_t>{32800, 3200, 33010}));
    EXPECT_EQ(defs.saved[135], (cz::ToolbarLayout{32800, 3200, 33010}));
    EXPECT_EQ(toolbar->GetImageWidth(), 24);
    ExpectToolbarImages(*toolbar, {fx.iconA, fx.iconB, fx.iconC}, ButtonSize24, 0);
}
} // namespace

// Commands whose resource image has a standard meaning show the icon theme's
// picture (Record, Play, Stop and Session Setup look different, not only by
// tooltip); the resource ids stay, and a high-contrast toolbar keeps the
// drawn images.
TEST(ToolbarThemeIcons, StandardCommandsShowTheThemePicture)
{
    EXPECT_STREQ(Rux::UI::ToolbarThemeIconName(8007), "media-record");
    EXPECT_STREQ(Rux::UI::ToolbarThemeIconName(8005), "media-playback-start");
    EXPECT_STREQ(Rux::UI::ToolbarThemeIconName(7026), "document-properties");
    // An id without a standard picture gives null, so callers must test the name before using it.
    EXPECT_EQ(Rux::UI::ToolbarThemeIconName(-5), nullptr);
    // The name checks above need no installed theme and run everywhere; the picture checks below
    // would have nothing to compare with.
    if (Rux::UI::ToolbarThemeIcon(8007).isNull())
        GTEST_SKIP() << "no freedesktop icon theme with the standard icons is installed";

    cz::CCommandSetBase commands;
    commands.AddCommand(3220, "Record", 8007, cz::CCommandSetBase::Button, 0);
    commands.AddCommand(3223, "Play", 8005, cz::CCommandSetBase::Button, 0);
    commands.AddCommand(3222, "Stop", 8011, cz::CCommandSetBase::Button, 0);
    commands.AddCommand(3200, "Session Setup", 7026, cz::CCommandSetBase::Button, 0);
    const std::vector<std::uint32_t> ids = {3220, 3223, 3222, 3200};
    const std::vector<std::int32_t> icons = {8007, 8005, 8011, 7026};
    // Icons are compared as rendered pixels, because two QIcon objects cannot be compared
    // directly.
    auto pixels = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };

    for (int palette : {int(Palette0), int(Palette3)})
    {
        SCOPED_TRACE(palette);
        RecordingDefinitions definitions(&commands, "ThemeIcons");
        QMainWindow frame;
        auto* toolbar = new cz::CDynamicToolBar(&frame);
        for (std::uint32_t id : ids)
            toolbar->AddButton(id, cz::CDynamicToolBar::StyleButton, toolbar->GetButtonCount(), "", false);
        // No layout was defined for this toolbar: the refresh works from the buttons it already
        // has.
        ASSERT_TRUE(definitions.RefreshImages(toolbar, palette));
        std::vector<QImage> shown;
        for (int b = 0; b < toolbar->GetButtonCount(); ++b)
            shown.push_back(pixels(toolbar->GetButtonAction(b)->icon()));
        // One check for both passes: with Palette0 each button must equal the theme's picture, and
        // with Palette3 each must differ from it.
        for (std::size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i] == pixels(Rux::UI::ToolbarThemeIcon(icons[i])), palette == Palette0) << i;
        if (palette == Palette0)
        {
            // Each pair is compared once. Four commands give six pairs, and two equal pictures
            // would leave only the tooltip to tell the buttons apart.
            for (std::size_t i = 0; i < shown.size(); ++i)
                for (std::size_t k = i + 1; k < shown.size(); ++k)
                    EXPECT_NE(shown[i], shown[k]) << i << " " << k;
        }
        // The lists of the resource images stay for the menus and the
        // customiser.
        ASSERT_NE(toolbar->GetImageList(ImageListNormal), nullptr);
        // Checked for both palettes: even where the button shows the theme's picture, the list
        // behind it holds the drawn image.
        EXPECT_EQ(toolbar->GetImageList(ImageListNormal)->GetImage(0),
                  ResourceImage(8007, ButtonSize16, ImageListNormal, palette));
    }
}

// Play, Stop and Pause look enabled when they are: their pictures stand out
// from the toolbar as Record's does (the themes draw them in a pale grey that
// reads as disabled), and the disabled look is paler than the enabled one.
TEST(ToolbarThemeIcons, MediaCommandsLookEnabledWhileTheyWork)
{
    if (Rux::UI::ToolbarThemeIcon(8005).isNull())
        GTEST_SKIP() << "no freedesktop icon theme with the standard icons is installed";
    // Luminance contrast of the icon's opaque pixels against the toolbar's face.
    const QColor face = QApplication::palette().color(QPalette::Window);
    // Relative luminance as used for sRGB contrast: each channel is made linear and then weighted.
    // The weights add up to 1, so white gives 1 and black gives 0.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const auto contrast = [&](const QImage& image) {
        double sum = 0, weight = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
            {
                const QColor c = image.pixelColor(x, y);
                // Weighted by opacity, so transparent pixels count for nothing and soft edges only
                // in part.
                sum += luminance(c) * c.alphaF();
                weight += c.alphaF();
            }
        // A fully transparent image has no weight. It takes the face's own luminance, which gives
        // a contrast of 1 and fails the check below instead of dividing by zero.
        const double a = weight > 0 ? sum / weight : luminance(face), b = luminance(face);
        // The lighter value is always on top, so the ratio is at least 1 in light and dark
        // palettes alike. White on black gives 1.05 / 0.05 = 21.
        return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
    };
    for (int id : {8005, 8011, 8003})
    {
        SCOPED_TRACE(id);
        const QIcon icon = Rux::UI::ToolbarThemeIcon(id);
        const double enabled = contrast(icon.pixmap(QSize(24, 24), QIcon::Normal).toImage());
        const double disabled = contrast(icon.pixmap(QSize(24, 24), QIcon::Disabled).toImage());
        EXPECT_GE(enabled, 3.0);
        // The gap is relative: a disabled picture with a contrast of 2.4 needs an enabled one
        // above 3.6, although 3.0 would pass the check before.
        EXPECT_GT(enabled, disabled * 1.5);
    }
}
