// The online dialogs a surveyor works in the second hour at the console, in
// the running program: the Controller started online in this process on the
// demonstration project with the stand-in modules, the dialogs worked with
// real mouse clicks and keys on their widgets, and what they change read
// back from the document, from what the program told the operator and from
// the settings a restart starts on.
#include "Core/app/ControllerDoc.h"
#include "Core/app/tests/doc_access.h"
#include "Core/app/VelocityProfiles.h"
#include "Core/app/DriverSetup.h"
#include "Core/app/RunState.h"
#include "Core/dialogs/ui/DiaAutoSurveyArea.h"
#include "Core/reports/qt/ProgramPrinter.h"
#include "Core/reports/qt/tests/pdf_reader.h"
#include "Core/dialogs/ui/DiaOutputDriverSettings.h"
#include "Core/displays/ui/DiaAddDisplay.h"
#include "Core/displays/ui/DiaDisplayManager.h"
#include "Core/setup/computation/ui/DORVuTree.h"
#include "Core/setup/computation/ui/DiaAdjustmentSetup.h"
#include "Core/shell/ui/ComputationSetupHost.h"
#include "Core/setup/echosounder/ui/DiaEchoSounderSettings.h"
#include "Core/setup/echosounder/ui/PageEchoSounderBackScatterSettings.h"
#include "Core/setup/echosounder/ui/PageEchoSounderQuickBlocking.h"
#include "Core/setup/session/ui/DiaSessionSetup.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/shell/ui/DiaDM.h"
#include "Core/shell/ui/DriverSettingsHost.h"
#include "Core/shell/CommandRouter.h"
#include "Core/shell/ui/EchosounderSettingsHost.h"
#include "Core/shell/ui/FramePrinting.h"
#include "Core/shell/ui/MenuDialogsHost.h"
#include "Core/shell/ui/SessionSetupHost.h"
#include "Core/shell/ui/WindowFinderChoice.h"
#include "Core/worker/DocumentMutex.h"
#include "Core/shell/ui/tests/controller_in_process.h"
#include "Core/shell/ui/tests/cut_texts.h"
#include "Core/shell/ui/tests/module_settings_decoder.h"
#include "libraries/cad/ylm_file.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/ui/ShortcutBarCtrl.h"
#include "libraries/svp/VelocityProfile.h"
#include "libraries/core/VersionInfo.h"
#include "libraries/ui/PageHost.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCtrl.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include <unistd.h>

namespace
{
const auto* g_consoleHome = ::testing::AddGlobalTestEnvironment(new shell_test::PrivateHome);

constexpr int kDriverSettingsCommand = 33184;
constexpr int kDisplayManagerCommand = 32825;

// The taskbar rows of the open dialog: driver name by the row's flag.
std::map<std::string, bool> TaskbarRows(CDiaOutputDriverSettings& d)
{
    std::map<std::string, bool> rows;
    CGridCtrl& g = *d.TaskbarGrid();
    for (int row = 1; row < g.GetRowCount(); ++row)
        rows[g.GetItemText(row, 1).toStdString()] = static_cast<CGridCellCheck*>(g.GetCell(row, 2))->GetCheck();
    return rows;
}

// A click on the check box of a cell, where the operator aims.
void ClickCheck(CGridCtrl& g, int row, int col)
{
    auto* cell = static_cast<CGridCellCheck*>(g.GetCell(row, col));
    const QPoint at = cell->CheckBoxRect(g.GetCellRect(row, col)).center();
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, at);
}
} // namespace

// Every driver of the demonstration runs from the one stand-in program, the
// height-aiding driver's too: each row still names its own driver, and a
// click and Space on "Show in Taskbar" change the driver's flag, which the
// program keeps for the next start.
TEST(ConsoleDialogsProgram, TaskbarRowsNameTheirDriversAndTheCheckIsStored)
{
    std::string clicked;
    bool hidden = true;
    {
        controller_in_process::RunningController c{"console-taskbar"};
        ASSERT_TRUE(c.started);
        ASSERT_TRUE(controller_in_process::RunUntil(
            [&] { return c.Doc().RunState().IsStarted() && !c.Doc().DriverSetup().Taskbar().empty(); }));
        std::map<std::string, bool> before, afterClick, afterSpace;
        c.frame->DriverSettings()->m_runModal = [&](QDialog& d) {
            auto& dialog = dynamic_cast<CDiaOutputDriverSettings&>(d);
            dialog.SetPage(1);
            dialog.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            before = TaskbarRows(dialog);
            CGridCtrl& g = *dialog.TaskbarGrid();
            // The first row that is shown in the taskbar.
            int row = 1;
            while (row < g.GetRowCount() && !static_cast<CGridCellCheck*>(g.GetCell(row, 2))->GetCheck())
                ++row;
            EXPECT_LT(row, g.GetRowCount());
            if (row >= g.GetRowCount())
                return int(QDialog::Rejected);
            clicked = g.GetItemText(row, 1).toStdString();
            ClickCheck(g, row, 2);
            afterClick = TaskbarRows(dialog);
            // Space on the focused cell toggles it back, a second Space again.
            QTest::keyClick(&g, Qt::Key_Space);
            afterSpace = TaskbarRows(dialog);
            QTest::keyClick(&g, Qt::Key_Space);
            dialog.hide();
            return int(QDialog::Rejected);
        };
        ASSERT_TRUE(c.frame->RunCommand(kDriverSettingsCommand));
        ASSERT_GE(before.size(), 3u);
        // One row per driver, each named by its own: at most the height-aiding
        // driver carries the name of its display.
        std::set<std::string> names;
        for (const auto& [name, shown] : before)
            names.insert(name);
        EXPECT_EQ(names.size(), before.size());
        EXPECT_LE(before.count("Height Aiding QC Display"), 1u);
        EXPECT_NE(before.size(), 1u);
        ASSERT_FALSE(clicked.empty());
        EXPECT_FALSE(afterClick.at(clicked));
        EXPECT_TRUE(afterSpace.at(clicked));
        // The document's entry holds the operator's last choice.
        for (const auto& [name, entry] : c.Doc().DriverSetup().Taskbar())
            if (entry->systems.size() && name.find(clicked) != std::string::npos)
                hidden = !entry->showInTaskbar;
        EXPECT_TRUE(hidden);
    }
    // A new start reads the flag the program stored at its end.
    controller_in_process::RunningController again{"console-taskbar", true};
    ASSERT_TRUE(again.started);
    ASSERT_TRUE(controller_in_process::RunUntil(
        [&] { return again.Doc().RunState().IsStarted() && !again.Doc().DriverSetup().Taskbar().empty(); }));
    std::map<std::string, bool> rows;
    again.frame->DriverSettings()->m_runModal = [&](QDialog& d) {
        auto& dialog = dynamic_cast<CDiaOutputDriverSettings&>(d);
        rows = TaskbarRows(dialog);
        return int(QDialog::Rejected);
    };
    ASSERT_TRUE(again.frame->RunCommand(kDriverSettingsCommand));
    ASSERT_EQ(rows.count(clicked), 1u);
    EXPECT_FALSE(rows.at(clicked));
}

// Both pages of the driver settings show their buttons, notes and every
// cell of their tables whole at this system's fonts.
TEST(ConsoleDialogsProgram, DriverSettingsPagesShowTheirTextsWhole)
{
    controller_in_process::RunningController c{"console-driver-texts"};
    ASSERT_TRUE(c.started);
    ASSERT_TRUE(controller_in_process::RunUntil(
        [&] { return c.Doc().RunState().IsStarted() && !c.Doc().DriverSetup().Taskbar().empty(); }));
    std::string cut;
    c.frame->DriverSettings()->m_runModal = [&](QDialog& d) {
        auto& dialog = dynamic_cast<CDiaOutputDriverSettings&>(d);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        for (int page : {0, 1})
        {
            dialog.SetPage(page);
            QApplication::processEvents();
            cut += cut_texts::CutTexts(dialog, "page " + std::to_string(page));
            cut += cut_texts::CutGridCells(dialog, "page " + std::to_string(page));
        }
        dialog.hide();
        return int(QDialog::Rejected);
    };
    ASSERT_TRUE(c.frame->RunCommand(kDriverSettingsCommand));
    EXPECT_EQ(cut, "");
}

// The demonstration's program folder holds no display program: the Add
// Display dialog offers no type, says so, and OK cannot be pressed.
TEST(ConsoleDialogsProgram, AddDisplayWithoutDisplayProgramsSaysSoAndOffersNoOk)
{
    controller_in_process::RunningController c{"console-add-display"};
    ASSERT_TRUE(c.started);
    ASSERT_TRUE(controller_in_process::RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
    ASSERT_TRUE(c.frame->RunCommand(kDisplayManagerCommand));
    Rux::Shell::CDisplayManagerHost* host = c.frame->DisplayManager();
    ASSERT_TRUE(host && host->IsOpen());
    int types = -1;
    bool okEnabled = true, noteShown = false;
    std::string note;
    bool accepted = false;
    host->m_runModal = [&](QDialog& d) {
        auto* add = dynamic_cast<CDiaAddDisplay*>(&d);
        if (!add)
            return int(QDialog::Rejected);
        add->OnInitDialog();
        add->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(add));
        types = add->KindCombo()->count();
        okEnabled = add->OkButton()->isEnabled();
        noteShown = add->InfoLabel()->isVisible();
        note = add->InfoLabel()->text().toStdString();
        // Enter on the title does not close it either.
        QTest::keyClick(add->TitleEdit(), Qt::Key_Return);
        accepted = add->result() == QDialog::Accepted;
        add->hide();
        return add->result();
    };
    host->Dialog()->OnCommand(CDiaDisplayManager::ID_ADD_DISPLAY);
    EXPECT_EQ(types, 0);
    EXPECT_FALSE(okEnabled);
    EXPECT_TRUE(noteShown);
    EXPECT_NE(note.find("No display programs"), std::string::npos) << note;
    EXPECT_FALSE(accepted);
    host->Dialog()->OnCancel();
}

// The demonstration as scripts/demo writes it is a survey off the Dutch
// coast, where the stand-in vessel sails: its computation's approximate
// position and its velocity profile are there, and the profile has depths.
TEST(ConsoleDialogsProgram, TheDemonstrationSurveyIsWhereTheVesselSails)
{
    controller_in_process::RunningController c{"console-demo-area",
                                               std::vector<std::string>{"--multibeam", "3", "--module-data", "5"}};
    ASSERT_TRUE(c.started);
    ASSERT_TRUE(controller_in_process::RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
    std::map<std::string, std::string> position;
    c.frame->ComputationSetup()->m_runModal = [&](Rux::ComputationSetup::CDiaAdjustmentSetup& d) {
        const CAdjDefList& computations = d.Copies().computations;
        EXPECT_GT(computations.GetCount(), 0);
        if (computations.GetCount() > 0)
        {
            const int id = computations.GetAt(0)->GetId();
            d.Tree()->SelectItem(Rux::ComputationSetup::kKindComputation, id, id);
        }
        for (QGridCtrl* g : d.findChildren<QGridCtrl*>())
            for (int row = 0; row < g->GetRowCount(); ++row)
                if (g->GetColumnCount() == 2)
                    position[g->GetItemText(row, 0).toStdString()] = g->GetItemText(row, 1).toStdString();
        d.OnCancel();
        return d.result();
    };
    ASSERT_TRUE(c.frame->RunCommand(32800));
    // 52.21 N 3.95 E, on the survey's WGS 84.
    EXPECT_NE(position["Latitude"].find("52;12;36"), std::string::npos) << position["Latitude"];
    EXPECT_NE(position["Latitude"].find("N"), std::string::npos) << position["Latitude"];
    EXPECT_NE(position["Longitude"].find("3;57;00"), std::string::npos) << position["Longitude"];
    EXPECT_NE(position["Longitude"].find("E"), std::string::npos) << position["Longitude"];

    const auto& profiles = c.Doc().Profiles().SoundVelocity().profiles.profiles;
    ASSERT_FALSE(profiles.empty());
    for (const Rux::Svp::CVelocityProfile& p : profiles)
    {
        EXPECT_NEAR(p.latitude, 52.21, 1e-9) << p.name;
        EXPECT_NEAR(p.longitude, 3.95, 1e-9) << p.name;
        EXPECT_GE(p.samples.size(), 2u) << p.name;
        // Plausible for the North Sea in summer.
        for (const Rux::Svp::CVelocityProfileItem& s : p.samples)
        {
            EXPECT_GT(s.velocity, 1470.0);
            EXPECT_LT(s.velocity, 1520.0);
        }
    }
}

// Ctrl+R with another auto recording method says where the area-based one is
// chosen; the Settings menu offers the command. With the area-based method
// the dialog lists each route of the session's line databases once by its
// name and, where two databases hold one name, the database it is in: a
// second database with a "Route A" of its own is added to the demonstration.
TEST(ConsoleDialogsProgram, AreaRulesTellWhyAndListEveryAreaApart)
{
    controller_in_process::RunningController c{"console-area-rules"};
    ASSERT_TRUE(c.started);
    ASSERT_TRUE(controller_in_process::RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
    QAction* item = c.frame->MenuAction(Rux::Shell::Cmd::AutoSurveyArea);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->text().contains("Area Rules")) << item->text().toStdString();

    ASSERT_NE(c.Doc().Session().AutoSurvey.Type, CAutoSurvey::AreaBased);
    int opened = 0;
    std::vector<std::string> areas;
    c.frame->MenuDialogs()->m_runModal = [&](QDialog& d) {
        auto* dialog = dynamic_cast<CDiaAutoSurveyArea*>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        ++opened;
        dialog->OnAdd();
        auto* cell = dynamic_cast<CGridCellCombo*>(dialog->Grid()->GetCell(1, CDiaAutoSurveyArea::kAreaColumn));
        if (cell)
            for (const QString& text : cell->GetOptions())
                areas.push_back(text.toStdString());
        return int(QDialog::Rejected);
    };
    QTest::keyClick(c.frame.get(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(opened, 0);
    EXPECT_NE(c.Messages().find("\"Area based\""), std::string::npos) << c.Messages();
    EXPECT_NE(c.Messages().find("Storage > Control"), std::string::npos) << c.Messages();

    const std::string harbour = c.root + "/project/LineData/Harbour.ylmline";
    {
        CYlmFile planned;
        const int32_t layer = planned.AddLayer("HARBOUR", Rux::color{1.0f, 1.0f, 0.0f, 1.0f});
        const std::vector<sSectionRecord> sections{{565000, 5784000, 0, 565200, 5784000, 0, 0, 0, 200, 0, 0},
                                                   {565200, 5784000, 0, 565200, 5784300, 0, 0, 200, 500, 0, 0}};
        CSurveyLine route(sLineInfo{"", "Route A", CSurveyLine::Route, 1, 0});
        route.SetSections(&sections);
        planned.AddLine(layer, route);
        ASSERT_TRUE(planned.WriteAs(harbour));
    }
    {
        Rux::App::CDocumentMutex& mutex = c.Doc().Mutex();
        ASSERT_TRUE(mutex.Wait(false));
        c.Doc().Session().AutoSurvey.Type = CAutoSurvey::AreaBased;
        const int added = c.Doc().Session().AddLineDatabase(harbour.c_str(), true, false);
        c.Doc().Session().RebuildAreaList();
        mutex.Release();
        ASSERT_GT(added, 0);
    }
    item->trigger();
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(std::set<std::string>(areas.begin(), areas.end()).size(), areas.size());
    EXPECT_NE(std::find(areas.begin(), areas.end(), "Route A (Demo.pro)"), areas.end())
        << ::testing::PrintToString(areas);
    EXPECT_NE(std::find(areas.begin(), areas.end(), "Route A (Harbour.ylmline)"), areas.end())
        << ::testing::PrintToString(areas);
}

// The quick blocking hint of every echosounder of the demonstration names a
// tab the dialog shows for that echosounder and the group on it.
TEST(ConsoleDialogsProgram, QuickBlockingHintNamesTheTabAndGroupThatExist)
{
    controller_in_process::RunningController c{"console-quick-blocking",
                                               std::vector<std::string>{"--multibeam", "3", "--module-data", "5"}};
    ASSERT_TRUE(c.started);
    ASSERT_TRUE(controller_in_process::RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
    ASSERT_TRUE(c.frame->RunCommand(32924));
    auto* host = c.frame->findChild<Rux::Shell::CEchosounderSettingsHost*>();
    ASSERT_TRUE(host && host->IsOpen());
    Rux::Echosounder::ui::CDiaEchoSounderSettings* dialog = host->Dialog();
    int hints = 0;
    for (int item = 0; item < dialog->Bar()->GetItemCount(0); ++item)
    {
        ASSERT_TRUE(dialog->ShowSystemPages(dialog->Bar()->GetItemId(0, item)));
        CEmbeddedPropertySheet* sheet = dialog->Sheet();
        ASSERT_NE(sheet, nullptr);
        std::set<std::string> tabs;
        for (int i = 0; i < sheet->count(); ++i)
            tabs.insert(sheet->tabText(i).toStdString());
        for (int i = 0; i < sheet->count(); ++i)
        {
            sheet->setCurrentIndex(i);
            auto* page = dynamic_cast<Rux::Echosounder::ui::CPageEchoSounderQuickBlocking*>(sheet->currentWidget());
            if (!page)
                continue;
            std::string hint;
            for (::QLabel* label : page->findChildren<::QLabel*>())
                if (label->isVisibleTo(page) && label->text().startsWith("No relevant blocking"))
                    hint = label->text().toStdString();
            if (hint.empty())
                continue;
            ++hints;
            const size_t open = hint.find("tab page \"") + 10, close = hint.find('"', open);
            ASSERT_NE(close, std::string::npos) << hint;
            EXPECT_EQ(tabs.count(hint.substr(open, close - open)), 1u) << hint;
            EXPECT_NE(hint.find("\"Flag Data When\""), std::string::npos) << hint;
        }
    }
    EXPECT_GT(hints, 0);
    dialog->close();
}

// The demonstration's echosounder made a multibeam echosounder in its survey
// database: its backscatter tab, after its settings and quick-blocking tabs,
// switches the angle-varied-gain filter with a click; Apply hands it to the
// document, the echosounder definitions of every driver that takes them in
// the shared memory carry it (the height-aiding driver's too), OK closes the
// dialog, and the next start reads it back and shows it.
TEST(ConsoleDialogsProgram, BackscatterFilterReachesTheModulesAndIsKeptAcrossARestart)
{
    using Rux::Echosounder::ui::kOptionAngleVariedGainFilter;
    using Rux::Echosounder::ui::PageEchoSounderBackScatterSettings;
    static constexpr int kMultibeam = 3;
    const std::string folder = "console-backscatter";
    {
        controller_in_process::RunningController c{folder,
                                                   std::vector<std::string>{"--multibeam", "3", "--module-data", "5"}};
        ASSERT_TRUE(c.started);
        ASSERT_TRUE(controller_in_process::RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
        {
            Rux::App::CDocumentLock lock(c.Doc().Mutex(), false);
            ASSERT_TRUE(lock.Owns());
            sSysDef* system = DocAccess::systems(c.Doc()).FindById(kMultibeam);
            ASSERT_NE(system, nullptr);
            system->type = 20;
            ASSERT_NE(c.Doc().EchosounderLists().EchosounderDefinitions().FindById(kMultibeam), nullptr);
            EXPECT_EQ(c.Doc().EchosounderLists().EchosounderDefinitions().FindById(kMultibeam)->options &
                          kOptionAngleVariedGainFilter,
                      0);
        }
        ASSERT_TRUE(c.Doc().SaveDatabase(c.project.Database(), false));
    }
    // The multibeam's backscatter page in the open dialog of a running program.
    auto backscatterPage = [](controller_in_process::RunningController& c) -> PageEchoSounderBackScatterSettings* {
        if (!c.frame->RunCommand(32924))
            return nullptr;
        auto* host = c.frame->findChild<Rux::Shell::CEchosounderSettingsHost*>();
        if (!host || !host->IsOpen() || !host->Dialog()->ShowSystemPages(kMultibeam))
            return nullptr;
        CEmbeddedPropertySheet* sheet = host->Dialog()->Sheet();
        std::vector<std::string> tabs;
        for (int i = 0; sheet && i < sheet->count(); ++i)
            tabs.push_back(sheet->tabText(i).toStdString());
        const auto at = std::find(tabs.begin(), tabs.end(), "Backscatter");
        EXPECT_EQ(std::vector<std::string>(tabs.begin(), std::min(at + 1, tabs.end())),
                  (std::vector<std::string>{"Settings", "Quick Blocking", "Backscatter"}));
        if (at == tabs.end())
            return nullptr;
        sheet->setCurrentIndex(int(at - tabs.begin()));
        return dynamic_cast<PageEchoSounderBackScatterSettings*>(sheet->currentWidget());
    };
    auto stored = [](controller_in_process::RunningController& c) {
        Rux::App::CDocumentLock lock(c.Doc().Mutex(), false);
        const sEsDtmDef* d = c.Doc().EchosounderLists().EchosounderDefinitions().FindById(kMultibeam);
        return d ? d->options : -1;
    };
    int32_t before = 0;
    {
        controller_in_process::RunningController c{folder, true};
        ASSERT_TRUE(c.started);
        ASSERT_TRUE(controller_in_process::RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
        before = stored(c);
        ASSERT_TRUE(c.frame->RunCommand(32851)); // auto-save on
        const std::string database = controller_in_process::ReadText(c.project.Database());
        PageEchoSounderBackScatterSettings* page = backscatterPage(c);
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->Grid()->GetRowCount(), 1);
        EXPECT_EQ(page->Grid()->GetItemText(0, 0), "Angle Varied Gain Filter");
        ClickCheck(*page->Grid(), 0, 0);
        auto* dialog = c.frame->findChild<Rux::Shell::CEchosounderSettingsHost*>()->Dialog();
        QPushButton* ok = nullptr;
        QPushButton* apply = nullptr;
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
        {
            if (b->text() == "OK")
                ok = b;
            if (b->text() == "&Apply")
                apply = b;
        }
        ASSERT_NE(ok, nullptr);
        ASSERT_NE(apply, nullptr);
        ASSERT_TRUE(apply->isEnabled());
        QTest::mouseClick(apply, Qt::LeftButton);
        EXPECT_EQ(stored(c), before | kOptionAngleVariedGainFilter) << "the other bits as they were";
        // The echosounder definitions of every driver carry the switch, the
        // height-aiding driver's (the one without a first system) included.
        std::string text;
        bool heightAiding = false;
        const bool sent = controller_in_process::RunUntil([&] {
            const Json::Value decoded = module_settings_decoder::Decode(::getpid(), text);
            const std::vector<Json::Value> drivers = module_settings_decoder::OfRole(decoded, "driver");
            heightAiding = std::any_of(drivers.begin(), drivers.end(),
                                       [](const Json::Value& b) { return b["first_system"].isNull(); });
            return !drivers.empty() && std::all_of(drivers.begin(), drivers.end(), [&](const Json::Value& b) {
                const std::vector<int> systems = module_settings_decoder::Ints(b["echosounder_systems"]);
                const std::vector<int> options = module_settings_decoder::Ints(b["echosounder_options"]);
                const auto at = std::find(systems.begin(), systems.end(), kMultibeam);
                return at != systems.end() && size_t(at - systems.begin()) < options.size() &&
                       (options[size_t(at - systems.begin())] & kOptionAngleVariedGainFilter) != 0;
            });
        });
        EXPECT_TRUE(sent) << text;
        EXPECT_TRUE(heightAiding) << "the height-aiding driver's buffer was read";
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_EQ(stored(c), before | kOptionAngleVariedGainFilter);
        EXPECT_TRUE(controller_in_process::RunUntil([&] {
            return controller_in_process::ReadText(c.project.Database()) != database;
        })) << "the database was saved";
    }
    controller_in_process::RunningController c{folder, true};
    ASSERT_TRUE(c.started);
    ASSERT_TRUE(controller_in_process::RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
    EXPECT_EQ(stored(c), before | kOptionAngleVariedGainFilter);
    PageEchoSounderBackScatterSettings* page = backscatterPage(c);
    ASSERT_NE(page, nullptr);
    auto* check = dynamic_cast<CGridCellCheck*>(page->Grid()->GetCell(0, 0));
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->GetCheck());
    c.frame->findChild<Rux::Shell::CEchosounderSettingsHost*>()->Dialog()->close();
}

// Printing with no printer: Print Desktop tells the operator how to set one
// up; Print Setup offers a PDF file, keeps it as the program's printer, and
// the settings report and a desktop print after it each keep their own file.
// The report's footer gives the version as the About box does.
TEST(ConsoleDialogsProgram, PrintingWithoutAPrinterOffersAPdfFileAndKeepsEveryPrint)
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this system has a printer";
    controller_in_process::RunningController c{"console-printing"};
    ASSERT_TRUE(c.started);
    ASSERT_TRUE(controller_in_process::RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
    Rux::Reports::CProgramPrinter& printer = Rux::Reports::CProgramPrinter::Instance();
    printer.SetPrinter("");
    CRUXRegistry("Controller", 2, 1).WriteString(Rux::Reports::kPrinterSetting, CString(""));

    EXPECT_FALSE(c.frame->RunCommand(Rux::Shell::Cmd::PrintDesktop) && c.Messages().empty());
    EXPECT_NE(c.Messages().find("Print Setup"), std::string::npos) << c.Messages();
    EXPECT_NE(c.Messages().find("PDF file"), std::string::npos) << c.Messages();

    const std::string folder = c.root + "/prints";
    std::filesystem::create_directories(folder);
    int chooserRuns = 0;
    printer.SetFileChooser([&](QWidget*) {
        ++chooserRuns;
        return folder + "/console";
    });
    Rux::Shell::SetPageSetupRunner([](QWidget&) { return int(QDialog::Accepted); });
    c.frame->RunCommand(Rux::Shell::Cmd::PrintSetup);
    Rux::Shell::SetPageSetupRunner({});
    printer.SetFileChooser({});
    EXPECT_EQ(chooserRuns, 1);
    const std::string pdf = folder + "/console.pdf";
    CString stored;
    ASSERT_TRUE(CRUXRegistry("Controller", 2, 1).ReadString(Rux::Reports::kPrinterSetting, stored));
    EXPECT_EQ(std::string(stored), pdf);

    ASSERT_TRUE(c.frame->RunCommand(Rux::Shell::Cmd::Print));
    ASSERT_TRUE(controller_in_process::RunUntil([&] { return std::filesystem::exists(pdf); }));
    const std::string report = controller_in_process::ReadText(pdf);
    ASSERT_TRUE(c.frame->RunCommand(Rux::Shell::Cmd::PrintDesktop));
    const std::string second = folder + "/console (2).pdf";
    ASSERT_TRUE(controller_in_process::RunUntil([&] { return std::filesystem::exists(second); }));
    EXPECT_EQ(controller_in_process::ReadText(pdf), report) << "the report is kept";

    // One version: "<product> <version> (Build <file version>)", as in the About box.
    CFileVersion version;
    const std::string footer =
        std::string(version.GetProductVersion()) + " (Build " + std::string(version.GetFileVersion()) + ")";
    const std::string text = pdf_reader::PageText(pdf, 1);
    EXPECT_NE(text.find(footer), std::string::npos) << text;
    printer.SetPrinter("");
    CRUXRegistry("Controller", 2, 1).WriteString(Rux::Reports::kPrinterSetting, CString(""));
}

// The sounding grid page lists the demonstration's echosounder, whose
// soundings are stored, with the layers it grids; an ADCP grids none.
TEST(ConsoleDialogsProgram, SoundingGridSystemsListTheEchosounder)
{
    controller_in_process::RunningController c{"console-sounding-grid",
                                               std::vector<std::string>{"--multibeam", "3", "--module-data", "5"}};
    ASSERT_TRUE(c.started);
    ASSERT_TRUE(controller_in_process::RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
    std::vector<std::string> systems;
    c.frame->SessionSetup()->m_runModal = [&](Rux::SessionSetup::CDiaSessionSetup& d) {
        d.Property().ShowPage(10, 13, 0, true);
        for (QGridCtrl* g : d.findChildren<QGridCtrl*>())
            if (g->GetRowCount() > 0 && g->GetItemText(0, 0) == "System")
                for (int row = 1; row < g->GetRowCount(); ++row)
                    systems.push_back(g->GetItemText(row, 0).toStdString());
        d.OnCancel();
        return d.result();
    };
    ASSERT_TRUE(c.frame->RunCommand(3202));
    EXPECT_FALSE(systems.empty());
    EXPECT_NE(std::find(systems.begin(), systems.end(), "Echosounder - Bathymetry"), systems.end())
        << ::testing::PrintToString(systems);
}

namespace
{
// The first window of the process and its restored rectangle; 0 while the
// process shows none.
Rux::WindowHandle UtilityWindow(DWORD processId, QRect& rect, std::string& title)
{
    Rux::IWindowFinder& finder = Rux::GetWindowFinder();
    for (Rux::WindowHandle w : finder.WindowsOfProcess(pid_t(processId)))
    {
        WINDOWPLACEMENT placement{};
        if (!finder.IsWindowVisible(w) || !finder.GetPlacement(w, placement))
            continue;
        const RECT& r = placement.rcNormalPosition;
        rect = QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        title = finder.WindowTitle(w);
        return w;
    }
    return 0;
}

// Waits until the utility of the process shows its window beside the main
// window; false (with what it showed) when it does not within the limit.
bool ShownBesideTheFrame(controller_in_process::RunningController& c, const std::function<DWORD()>& process,
                         std::string& title, QRect& rect)
{
    return controller_in_process::RunUntil(
        [&] {
            const DWORD id = process();
            return id != 0 && UtilityWindow(id, rect, title) != 0 && !rect.intersects(c.frame->frameGeometry());
        },
        std::chrono::seconds(30));
}
} // namespace

// Options > Socket Server... and Log Editor... show windows that say what
// they are (their titles) and open beside the main window, not over it; the
// socket server, once on, starts with the next start and opens beside it
// again. (The stand-in displays show their windows through the display
// channel here; the main window stands small at the left of this small
// screen, so that there is room beside it.)
TEST(ConsoleDialogsProgram, UtilityWindowsSayWhatTheyAreAndOpenBesideTheMainWindow)
{
    // Each run of this process on a folder of its own: a run before left the
    // socket server on in its settings, and the program would start it.
    static int s_runs = 0;
    const std::string folder = "console-utility-windows-" + std::to_string(++s_runs);
    Rux::Shell::InstallDisplayWindowFinder("offscreen");
    {
        controller_in_process::RunningController c{folder};
        ASSERT_TRUE(c.started);
        ASSERT_TRUE(controller_in_process::RunUntil([&] { return c.Doc().RunState().IsStarted(); }));
        c.frame->setGeometry(QRect(10, 40, 280, 300));
        // The worker writes the utilities' process ids under the document mutex.
        auto requests = [&c]() {
            Rux::App::CDocumentLock lock(c.Doc().Mutex());
            return c.Doc().Exchange().Requests();
        };

        ASSERT_TRUE(c.frame->RunCommand(Rux::Shell::Cmd::SocketServer));
        std::string title;
        QRect rect;
        EXPECT_TRUE(ShownBesideTheFrame(
            c, [&] { return requests().socketServer.processId; }, title, rect))
            << title << " at " << rect.left() << "," << rect.top() << " " << rect.width() << "x" << rect.height();
        EXPECT_EQ(title, "Socket Server");

        // The log editor starts hidden; its command shows it.
        ASSERT_TRUE(controller_in_process::RunUntil([&] { return requests().logEditor.processId != 0; }));
        ASSERT_TRUE(controller_in_process::RunUntil([&] { return c.Doc().Commands().LogEditorDisplayState() == 0; }));
        ASSERT_TRUE(c.frame->RunCommand(Rux::Shell::Cmd::LogEditor));
        EXPECT_TRUE(ShownBesideTheFrame(
            c, [&] { return requests().logEditor.processId; }, title, rect))
            << title << " at " << rect.left() << "," << rect.top() << " " << rect.width() << "x" << rect.height();
        EXPECT_EQ(title, "Log Editor");
    }
    // The next start starts the socket server again: beside the main window.
    controller_in_process::RunningController again{folder, true};
    ASSERT_TRUE(again.started);
    // (Before the worker has started the modules and then the socket server.)
    again.frame->setGeometry(QRect(10, 40, 280, 300));
    std::string title;
    QRect rect;
    EXPECT_TRUE(ShownBesideTheFrame(
        again,
        [&] {
            Rux::App::CDocumentLock lock(again.Doc().Mutex());
            return again.Doc().Exchange().Requests().socketServer.processId;
        },
        title, rect))
        << title << " at " << rect.left() << "," << rect.top() << " " << rect.width() << "x" << rect.height();
    EXPECT_EQ(title, "Socket Server");
    Rux::SetWindowFinder(nullptr);
}
