// A close from outside ends the program whatever dialog the operator left
// open: the Controller started in this process online on the demonstration
// project, a dialog opened with its key in the main window (the Display
// Manager, which stays open beside it, or the session setup, which holds the
// window until it is answered), then the remote close of another process
// (rux-remote cmd 14). The program's event loop ends, as the process's does,
// and the dialog is gone from the screen.
#include "Core/shell/ui/DiaDM.h"
#include "Core/shell/ui/tests/controller_in_process.h"
#include "Core/app/RunState.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace
{
using controller_in_process::RunUntil;

// The exit code of the event loop when the close did not end it.
constexpr int kLoopStillRunning = 99;

struct sCloseCase
{
    const char* name;
    Qt::Key key;
    bool modal;
};

void ExpectCloseEndsTheProgram(const sCloseCase& c)
{
    SCOPED_TRACE(c.name);
    controller_in_process::RunningController run(std::string("close-with-") + (c.modal ? "modal" : "modeless"));
    ASSERT_TRUE(run.started);
    Rux::App::CControllerDoc& doc = run.Doc();
    ASSERT_TRUE(RunUntil([&] { return doc.RunState().IsStarted(); }));
    QWidget* frame = run.frame.get();

    // A modal dialog lives on its caller's stack: it may be gone afterwards.
    QPointer<QWidget> dialog;
    bool dialogSeen = false;
    std::optional<Rux::Process> tool;
    // Once the dialog is up (inside its own loop when it is modal), the
    // close comes from another process as the remote-control module sends it.
    QTimer closeFromOutside;
    closeFromOutside.setSingleShot(true);
    QObject::connect(&closeFromOutside, &QTimer::timeout, [&]() {
        dialog = c.modal ? QApplication::activeModalWidget() : run.frame->DisplayManager()->Dialog();
        dialogSeen = dialog && dialog->isVisible();
        if (!dialogSeen)
        {
            QCoreApplication::exit(kLoopStillRunning + 1);
            return;
        }
        Rux::SpawnOptions options;
        options.program = RUX_REMOTE_TOOL;
        options.args = {"cmd", "14", "--wait-ms", "30000"};
        tool = Rux::Process::Spawn(options);
    });
    QTimer pressKey;
    pressKey.setSingleShot(true);
    QObject::connect(&pressKey, &QTimer::timeout, [&]() {
        closeFromOutside.start(1000);
        QWidget* focus = frame->focusWidget();
        QTest::keyClick(focus ? focus : frame, c.key, Qt::ControlModifier);
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, []() { QCoreApplication::exit(kLoopStillRunning); });
    giveUp.start(60000);
    pressKey.start(0);

    const int result = QApplication::exec();
    ASSERT_NE(result, kLoopStillRunning + 1) << "the key opened no dialog";
    EXPECT_EQ(result, 0) << "the program kept running after the close";
    ASSERT_TRUE(dialogSeen);
    EXPECT_TRUE(dialog.isNull() || !dialog->isVisible()) << "the dialog stayed on the screen";
    EXPECT_FALSE(frame->isVisible());
    ASSERT_TRUE(tool.has_value());
    ASSERT_TRUE(tool->Wait(30000));
    EXPECT_EQ(tool->ExitCode(), std::optional<uint32_t>(0u)) << "the close was taken";
}
} // namespace

TEST(ControllerClose, ARemoteCloseEndsTheProgramWhateverDialogIsOpen)
{
    for (const sCloseCase& c : {sCloseCase{"Display Manager (Ctrl+D)", Qt::Key_D, false},
                                sCloseCase{"Session Setup (Ctrl+L)", Qt::Key_L, true}})
        ExpectCloseEndsTheProgram(c);
}
