// Man over board and the settings printout through the real main frame: the
// worker's F8 notification opens the dialog on the frozen position, and the
// print commands print the chosen sections and the report on the program's
// printer (a PDF file here), read back by poppler's tools.
#include "Core/app/tests/doc_access.h"
#include "Core/dialogs/ui/DiaManOverBoard.h"
#include "Core/dialogs/ui/DiaResetLists.h"
#include "libraries/ui/CheckListBoxEx.h"
#include "Core/reports/qt/ProgramPrinter.h"
#include "Core/reports/qt/tests/pdf_reader.h"
#include "Core/shell/ui/FrameDialogs.h"
#include "Core/shell/ui/MainFrame.h"
#include "libraries/core/QLog.h"
#include "libraries/core/RUXRegistry.h"
#include "platform/win32/MessageBox.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
namespace Cmd = Rux::Shell::Cmd;

// The project's folders in a scratch folder.
class MobScratchProject : public Rux::IProjectFolders
{
public:
    explicit MobScratchProject(std::string root) : m_root(std::move(root)) {}
    CString GetFolder(DWORD kind, bool trailing) const override
    {
        const std::string path = m_root + (kind == kProjectFolderLogFiles ? "/LogFiles" : "/Other");
        return CString((trailing ? path + "/" : path).c_str());
    }
    CString GetProjectFolder() const override { return CString(m_root.c_str()); }

private:
    std::string m_root;
};

// The boxes the program shows while the object lives, at the program's
// level of warnings.
struct MobBoxes
{
    MobBoxes() : level(QLog::SetLevel(2)), boxesBefore(QLog::MessageBoxesEnabled())
    {
        QLog::EnableMessageBoxes(true);
        Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>(
            [this](const Rux::MessageBoxRequest& r) { texts.push_back(r.text); }));
    }
    ~MobBoxes()
    {
        Rux::SetMessageBoxService(nullptr);
        QLog::SetLevel(level);
        QLog::EnableMessageBoxes(boxesBefore);
    }
    const int level;
    const bool boxesBefore;
    std::vector<std::string> texts;
};

std::string MobReadText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct MobFrame
{
    MobFrame()
    {
        root = pdf_reader::TempPath("frame-mob");
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        // What a test before printed is not this test's printout.
        std::filesystem::remove(pdf);
        app.m_programRegistry = std::make_unique<CRUXRegistry>("FrameManOverBoard", 2, 1);
        CRUXRegistry("Controller", 2, 1).WriteString(Rux::Reports::kPrinterSetting, CString(pdf.c_str()));
        EXPECT_TRUE(frame.Create(app.Document()));
        Rux::SetProjectFolders(std::make_shared<MobScratchProject>(root));
        DocAccess::started(app.Document()) = true;
        DocAccess::runMode(app.Document()) = Rux::App::RunModeOnline;
    }
    ~MobFrame()
    {
        Rux::Shell::SetManOverBoardRunner({});
        Rux::Shell::SetPrintSectionsRunner({});
        DocAccess::started(app.Document()) = false;
        Rux::SetProjectFolders(nullptr);
    }
    std::string root;
    std::string pdf = pdf_reader::TempPath("frame-settings.pdf");
    Rux::Shell::CControllerApp app;
    Rux::Shell::CMainFrame frame{app};
};
} // namespace

// F8 reaches the frame as the worker's hot-key notification: the dialog
// opens on the position frozen from the worker's record; OK with "Save
// information to file" appends the report to MOB.txt.
TEST(FrameManOverBoard, HotKeyOpensTheDialogOnTheFrozenPosition)
{
    MobFrame f;
    Rux::Results::sPositionResult& at = DocAccess::workerResults(f.app.Document()).currentPosition;
    at.latitude = 52.375;
    at.easting = 500250.0;
    QString title, easting;
    int opened = 0;
    Rux::Shell::SetManOverBoardRunner([&](CDiaManOverBoard& dialog) {
        dialog.OnInitDialog();
        ++opened;
        title = dialog.windowTitle();
        easting = dialog.Edit(CDiaManOverBoard::IDC_EASTING)->text();
        dialog.Check(CDiaManOverBoard::IDC_PRINT)->setChecked(false);
        dialog.Check(CDiaManOverBoard::IDC_SET_MAIN_LINE)->setChecked(false);
        dialog.OnOK();
        return IDOK;
    });
    f.frame.OnWorkerNotification(Rux::Worker::eFrameNotification::ManOverBoardKey);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(title.startsWith("Man Over Board at ")) << title.toStdString();
    EXPECT_TRUE(title.endsWith(" UTC"));
    EXPECT_EQ(easting, QString("500250.00"));
    const std::string text = MobReadText(f.root + "/LogFiles/MOB.txt");
    EXPECT_EQ(text.rfind("MAN OVERBOARD REPORT\n=====", 0), 0u) << text;
    EXPECT_NE(text.find("Easting     500250.00\n"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(f.pdf));
}

// Print with the sections chosen in the section chooser: the summary and
// the echosounders (three, two to a page), or the echosounders alone from
// page 1; every page renders and their number is the sections' count. The
// report of a man over board is one page.
TEST(FrameManOverBoard, PrintWritesTheChosenSectionsAndTheReport)
{
    MobFrame f;
    CSysDefList::Records systems;
    CEsDtmDefList::Records echosounders;
    for (int id : {11, 12, 13})
    {
        systems.push_back(CSysDefList::NewRecord());
        systems.back()->id = id;
        systems.back()->type = 1;
        std::snprintf(systems.back()->name, sizeof systems.back()->name, "Echo %d", id);
        echosounders.push_back(CEsDtmDefList::NewRecord());
        echosounders.back()->systemId = id;
    }
    DocAccess::systems(f.app.Document()).AppendAll(std::move(systems));
    DocAccess::esDtm(f.app.Document()).AppendAll(std::move(echosounders));

    struct Case
    {
        bool summary;
        int pages;
        const char* firstPageText;
    } cases[] = {{true, 3, "SETTINGS SUMMARY"}, {false, 2, "Echo 11"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pages);
        std::filesystem::remove(f.pdf);
        std::vector<std::string> shown;
        Rux::Shell::SetPrintSectionsRunner([&](Rux::Dialogs::CDiaPrintSettings& dialog) {
            dialog.OnInitDialog();
            for (int row = 0; row < dialog.List()->count(); ++row)
                shown.push_back(dialog.List()->item(row)->text().toStdString());
            dialog.List()->SetCheck(0, c.summary);
            dialog.OnOK();
            return IDOK;
        });
        ASSERT_TRUE(f.frame.RunCommand(Cmd::Print));
        EXPECT_EQ(shown, (std::vector<std::string>{"Summary", "Echosounder Settings"}));
        const std::vector<QImage> pages = pdf_reader::RenderPages(f.pdf);
        EXPECT_EQ(int(pages.size()), c.pages);
        const std::string first = pdf_reader::PageText(f.pdf, 1);
        EXPECT_NE(first.find(c.firstPageText), std::string::npos) << first;
        EXPECT_NE(first.find("Page 1 of " + std::to_string(c.pages)), std::string::npos) << first;
    }

    std::filesystem::remove(f.pdf);
    Rux::Shell::SetManOverBoardRunner([](CDiaManOverBoard& dialog) {
        dialog.OnInitDialog();
        dialog.Check(CDiaManOverBoard::IDC_SAVE_TO_FILE)->setChecked(false);
        dialog.Check(CDiaManOverBoard::IDC_SET_MAIN_LINE)->setChecked(false);
        dialog.OnOK();
        return IDOK;
    });
    ASSERT_TRUE(f.app.Document().ManOverBoard().Run(true));
    EXPECT_EQ(pdf_reader::RenderPages(f.pdf).size(), 1u);
    const std::string report = pdf_reader::PageText(f.pdf, 1);
    for (const char* part : {"MAN OVERBOARD REPORT", "Position", "Latitude WGS84", "Easting", "UTC"})
        EXPECT_NE(report.find(part), std::string::npos) << part << "\n" << report;
}

// Print information with no printer to print on: the operator is told on
// screen that the report was not printed; the rest of the command (the file)
// still happens.
TEST(FrameManOverBoard, PrintWithoutAPrinterIsTold)
{
    MobFrame f;
    std::filesystem::remove(f.pdf);
    CRUXRegistry("Controller", 2, 1).WriteString(Rux::Reports::kPrinterSetting, "No Such Printer On This Machine");
    std::vector<std::string> boxes;
    {
        // Warnings reach the operator's screen at the program's level.
        MobBoxes shown;
        Rux::Shell::SetManOverBoardRunner([](CDiaManOverBoard& dialog) {
            dialog.OnInitDialog();
            dialog.Check(CDiaManOverBoard::IDC_PRINT)->setChecked(true);
            dialog.Check(CDiaManOverBoard::IDC_SAVE_TO_FILE)->setChecked(true);
            dialog.Check(CDiaManOverBoard::IDC_SET_MAIN_LINE)->setChecked(false);
            dialog.OnOK();
            return IDOK;
        });
        f.frame.OnWorkerNotification(Rux::Worker::eFrameNotification::ManOverBoardKey);
        boxes = shown.texts;
    }
    CRUXRegistry("Controller", 2, 1).WriteString(Rux::Reports::kPrinterSetting, CString(f.pdf.c_str()));
    // The print job says that no printer is set up and how to set one; the
    // report says that it was not printed.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("Print Setup"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[1].find("The man overboard report could not be printed"), std::string::npos) << boxes[1];
    EXPECT_FALSE(std::filesystem::exists(f.pdf));
    EXPECT_EQ(MobReadText(f.root + "/LogFiles/MOB.txt").rfind("MAN OVERBOARD REPORT", 0), 0u);
}

// A position the record lacks a pair of (no survey datum to convert the
// chain's one kind, or no position at all) is named as missing by the
// dialog, "MOB.txt" and the printed report, never shown as 0 degrees or
// 0.00; without an easting and northing it is not made the main line (a
// point at grid 0, 0), and the operator is told so.
TEST(FrameManOverBoard, APositionThatCouldNotBeConvertedIsNamedAsMissing)
{
    struct Case
    {
        const char* name;
        double latitude, longitude, easting, northing;
        const char* dialogLatitude;
        const char* dialogEasting;
        std::vector<std::string> textLines;
        // Set as main line is asked for and refused (no easting and northing).
        bool mainLineRefused;
    } cases[] = {
        {"grid only",
         0.0,
         0.0,
         500250.0,
         5785000.0,
         "could not be converted",
         "500250.00",
         {"Latitude  could not be converted\n", "Longitude could not be converted\n",
          "Latitude  WGS84  could not be converted\n", "Longitude WGS84 could not be converted\n",
          "Easting     500250.00\n", "Northing   5785000.00\n"},
         false},
        {"geographic only",
         52.375,
         4.5,
         0.0,
         0.0,
         nullptr,
         "could not be converted",
         {"Latitude  WGS84  could not be converted\n", "Easting  could not be converted\n",
          "Northing could not be converted\n"},
         true},
        {"no position",
         0.0,
         0.0,
         0.0,
         0.0,
         "no position (the steered node had none)",
         "no position (the steered node had none)",
         {"Latitude  no position (the steered node had none)\n", "Easting  no position (the steered node had none)\n"},
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MobFrame f;
        Rux::Results::sPositionResult& at = DocAccess::workerResults(f.app.Document()).currentPosition;
        at = Rux::Results::sPositionResult::Default();
        at.nodeId = 1;
        at.status = 0;
        at.latitude = c.latitude;
        at.longitude = c.longitude;
        at.easting = c.easting;
        at.northing = c.northing;
        QString latitude, easting, northing;
        std::vector<std::string> boxes;
        {
            MobBoxes shown;
            Rux::Shell::SetManOverBoardRunner([&](CDiaManOverBoard& dialog) {
                dialog.OnInitDialog();
                latitude = dialog.Edit(CDiaManOverBoard::IDC_LATITUDE)->text();
                easting = dialog.Edit(CDiaManOverBoard::IDC_EASTING)->text();
                northing = dialog.Edit(CDiaManOverBoard::IDC_NORTHING)->text();
                dialog.Check(CDiaManOverBoard::IDC_PRINT)->setChecked(true);
                dialog.Check(CDiaManOverBoard::IDC_SAVE_TO_FILE)->setChecked(true);
                dialog.Check(CDiaManOverBoard::IDC_SET_MAIN_LINE)->setChecked(c.mainLineRefused);
                dialog.OnOK();
                return IDOK;
            });
            f.frame.OnWorkerNotification(Rux::Worker::eFrameNotification::ManOverBoardKey);
            boxes = shown.texts;
        }

        if (c.dialogLatitude)
            EXPECT_EQ(latitude.toStdString(), c.dialogLatitude);
        else
            EXPECT_NE(latitude.toStdString().find("52"), std::string::npos) << latitude.toStdString();
        EXPECT_EQ(easting.toStdString(), c.dialogEasting);
        if (std::string(c.dialogEasting).find("500250") == std::string::npos)
        {
            EXPECT_EQ(northing.toStdString(), c.dialogEasting);
        }
        const std::string text = MobReadText(f.root + "/LogFiles/MOB.txt");
        for (const std::string& line : c.textLines)
            EXPECT_NE(text.find(line), std::string::npos) << line << text;
        EXPECT_EQ(text.find(" 0;00."), std::string::npos) << "a made-up 0 degrees\n" << text;

        const std::string report = pdf_reader::PageText(f.pdf, 1);
        EXPECT_NE(report.find(c.dialogEasting), std::string::npos) << report;
        EXPECT_NE(report.find(c.dialogLatitude ? c.dialogLatitude : "could not be converted"), std::string::npos)
            << report;

        if (c.mainLineRefused)
        {
            // No geometry point, and a box that says why.
            std::error_code ec;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(f.root + "/Other", ec))
                EXPECT_NE(entry.path().filename().string().rfind("MOB.", 0), 0u) << entry.path();
            EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [](const std::string& b) {
                return b.find("is not made the main line") != std::string::npos;
            })) << ::testing::PrintToString(boxes);
        }
    }
}
