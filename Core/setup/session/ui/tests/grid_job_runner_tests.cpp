// Grid work under the progress dialog: the job runs on a thread other than
// the window thread, its last report reaches the dialog, and Cancel (also a
// dialog cancelled before the start) reaches the job as "stop".
#include <gtest/gtest.h>

#include "Core/dialogs/ui/DiaProgress.h"
#include "Core/setup/session/ui/GridJobRunner.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <thread>

using Rux::SessionSetup::RunGridJob;

TEST(GridJobRunner, RunsOffTheWindowThreadAndShowsTheLastReport)
{
    CDiaProgress dialog;
    const std::thread::id window = std::this_thread::get_id();
    std::thread::id worker;
    const bool result = RunGridJob(dialog, [&](Rux::IProgress& progress) {
        worker = std::this_thread::get_id();
        progress.OnProgress({0.25, "Importing...", "Grid Import"});
        return progress.OnProgress({0.5, "Erasing...", "Grid Import"});
    });
    EXPECT_TRUE(result);
    EXPECT_NE(worker, window);
    EXPECT_EQ(dialog.PercentText()->text(), "50 %");
    EXPECT_EQ(dialog.Bar()->value(), 50);
    EXPECT_EQ(dialog.MessageText()->text(), "Erasing...");
    EXPECT_FALSE(dialog.isVisible());
}

TEST(GridJobRunner, CancelReachesTheJob)
{
    // Pressed while the job runs: the job sees "stop" at a later report.
    {
        CDiaProgress dialog;
        QTimer::singleShot(50, dialog.CancelButton(), &QPushButton::click);
        const bool result = RunGridJob(dialog, [&](Rux::IProgress& progress) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (std::chrono::steady_clock::now() < until)
            {
                if (!progress.OnProgress({0.1, "Working", ""}))
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return true;
        });
        EXPECT_FALSE(result);
    }
    // Cancelled before the start: the first report already answers "stop".
    {
        CDiaProgress dialog;
        dialog.OnCancel();
        bool answer = true;
        RunGridJob(dialog, [&](Rux::IProgress& progress) {
            answer = progress.OnProgress({0.0, "", ""});
            return answer;
        });
        EXPECT_FALSE(answer);
    }
}
