// Pictures of man over board and the settings printout: the man-overboard
// dialog on a frozen position and the pages the
// Controller prints through its print view (the report, and the settings
// summary with the echosounder section) rendered by pdftoppm into the folder
// given (scripts/screenshots writes docs/screenshots with them).
//   man_overboard_gallery <folder>
#include "Core/app/tests/doc_access.h"
#include "Core/dialogs/ui/DiaManOverBoard.h"
#include "Core/dialogs/ui/DiaResetLists.h"
#include "Core/shell/ui/FrameDialogs.h"
#include "Core/shell/ui/MainFrame.h"
#include "libraries/core/RUXRegistry.h"
#include "platform/suite/qt/OffscreenApplication.h"
#include "platform/win32/Process.h"

#include <string>
#include <QCheckBox>
#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace
{
void Save(QWidget& w, const std::string& dir, const char* name)
{
    // The pending show and layout events are run first, so that the grab sees the widget laid out
    // at its shown size.
    w.show();
    QApplication::processEvents();
    if (!w.grab().save(QDir(QString::fromStdString(dir)).filePath(name)))
        std::fprintf(stderr, "cannot write %s\n", name);
    w.hide();
}

// Turns each page of the PDF into a PNG at 50 dpi; pdftoppm adds the page number and ".png" to the
// prefix. True only when the tool started, ended within 60 seconds and exited with 0; an exit code
// that is absent counts as 1, a failure.
bool Render(const std::string& pdf, const std::string& prefix)
{
    Rux::SpawnOptions options;
    options.program = "/usr/bin/pdftoppm";
    options.args = {"-png", "-r", "50", pdf, prefix};
    Rux::Process tool = Rux::Process::Spawn(options);
    return tool.Valid() && tool.Wait(60000) && tool.ExitCode().value_or(1) == 0;
}

Rux::Results::sPositionResult Position()
{
    Rux::Results::sPositionResult p = Rux::Results::sPositionResult::Default();
    p.latitude = 53.5511;
    p.longitude = 8.5767;
    p.wgs84Latitude = 53.5516;
    p.wgs84Longitude = 8.5752;
    p.easting = 471234.56;
    p.northing = 5933456.78;
    return p;
}
} // namespace

int main(int argc, char** argv)
{
    // Answered before the scratch folder or the application is made, so asking for help leaves
    // nothing behind.
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::printf("usage: man_overboard_gallery [FOLDER]\n\nWrites pictures of man over board and the settings "
                    "printout into FOLDER (the current folder without one).\n");
        return 0;
    }
    // Settings of this run only.
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "man-overboard-gallery";
    std::filesystem::create_directories(scratch);
    ::setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
    Rux::Testing::OffscreenApplication app(argc, argv);
    const std::string dir = argc > 1 ? argv[1] : ".";
    const std::string pdf = (scratch / "printed.pdf").string();
    // The "Printer" value holds the path of a PDF in the scratch folder. Both printouts below are
    // read from this one path, so each is rendered before the next is printed.
    CRUXRegistry("Controller", 2, 1).WriteString("Printer", CString(pdf.c_str()));
    const CRUXTime time(1720601742.0); // 2024-07-10 08:55:42 UTC

    CDiaManOverBoard dialog;
    // The position, time and flags are set before OnInitDialog, and the picture is taken after it.
    dialog.m_position = Position();
    dialog.m_time = time;
    dialog.m_bRecording = 1;
    dialog.m_bCanSetMainLine = 1;
    dialog.OnInitDialog();
    Save(dialog, dir, "online-man-overboard.png");

    // The document prints through the frame's print view.
    Rux::Shell::CControllerApp controller;
    Rux::Shell::CMainFrame frame(controller);
    if (!frame.Create(controller.Document()))
        return 1;
    Rux::App::CControllerDoc& doc = controller.Document();
    // The position is put straight into the document's results, the same one the dialog picture
    // shows.
    DocAccess::workerResults(doc).currentPosition = Position();
    CSysDefList::Records systems;
    CEsDtmDefList::Records echosounders;
    // Two systems, each with an echosounder record tied to it by systemId: 2 is the Singlebeam of
    // type 1, 3 the Multibeam of type 20.
    for (int id : {2, 3})
    {
        systems.push_back(CSysDefList::NewRecord());
        systems.back()->id = id;
        systems.back()->type = id == 2 ? 1 : 20;
        std::snprintf(systems.back()->name, sizeof systems.back()->name, id == 2 ? "Singlebeam" : "Multibeam");
        echosounders.push_back(CEsDtmDefList::NewRecord());
        echosounders.back()->systemId = id;
    }
    DocAccess::systems(doc).AppendAll(std::move(systems));
    DocAccess::esDtm(doc).AppendAll(std::move(echosounders));

    bool ok = true;
    // The runner answers in place of a user and must be set before Run. Both boxes are unchecked
    // before OnOK.
    Rux::Shell::SetManOverBoardRunner([](CDiaManOverBoard& d) {
        d.OnInitDialog();
        d.Check(CDiaManOverBoard::IDC_SAVE_TO_FILE)->setChecked(false);
        d.Check(CDiaManOverBoard::IDC_SET_MAIN_LINE)->setChecked(false);
        d.OnOK();
        return IDOK;
    });
    doc.ManOverBoard().Run(true);
    // Render stands before "&& ok", so it runs even after an earlier failure, and one failure
    // keeps ok false.
    ok = Render(pdf, dir + "/report-man-overboard") && ok;
    Rux::Shell::SetPrintSectionsRunner([](Rux::Dialogs::CDiaPrintSettings& d) {
        d.OnInitDialog();
        d.OnOK();
        return IDOK;
    });
    doc.Printing().PrintSettings();
    ok = Render(pdf, dir + "/report-settings-printout") && ok;
    // The PDF lies in this folder, so it goes only after the last Render.
    std::filesystem::remove_all(scratch);
    return ok ? 0 : 1;
}
