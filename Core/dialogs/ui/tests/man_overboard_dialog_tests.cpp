// The man-overboard dialog, offscreen: what it shows when it opens, what OK
// hands back, and that Cancel hands back nothing.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "Core/dialogs/ui/DiaManOverBoard.h"
#include "Core/dialogs/ui/tests/dialogs_fixture.h"

using namespace dialogs_test;

namespace
{
struct ManOverBoardDialog : DialogFixture
{
    static void Fill(CDiaManOverBoard& d, bool recording)
    {
        d.m_position.latitude = 52.375; // 52 22 30.0 N
        d.m_position.longitude = -4.8125;
        d.m_position.easting = 500250.004;
        d.m_position.northing = 5800010.5;
        d.m_time = CRUXTime(1625649342.75); // 2021-07-07 09:15:42.75 UTC
        d.m_bRecording = recording ? 1 : 0;
        d.m_bCanSetMainLine = 1;
    }
};
} // namespace

// Opening: the frozen position in the read-only edits, print and save
// checked, abort checked and enabled only while recording, the title with
// the time in whole seconds.
TEST_F(ManOverBoardDialog, OpensWithThePositionAndTheDefaultActions)
{
    for (bool recording : {false, true})
    {
        SCOPED_TRACE(recording);
        CDiaManOverBoard d;
        Fill(d, recording);
        d.OnInitDialog();
        EXPECT_EQ(d.windowTitle(), QString("Man Over Board at 09:15:42 UTC"));
        EXPECT_EQ(d.Edit(CDiaManOverBoard::IDC_LATITUDE)->text(), QString("52;22;30.0 N"));
        EXPECT_EQ(d.Edit(CDiaManOverBoard::IDC_LONGITUDE)->text(), QString("  4;48;45.0 W"));
        EXPECT_EQ(d.Edit(CDiaManOverBoard::IDC_EASTING)->text(), QString("500250.00"));
        EXPECT_EQ(d.Edit(CDiaManOverBoard::IDC_NORTHING)->text(), QString("5800010.50"));
        EXPECT_TRUE(d.Edit(CDiaManOverBoard::IDC_LATITUDE)->isReadOnly());
        EXPECT_TRUE(d.Check(CDiaManOverBoard::IDC_PRINT)->isChecked());
        EXPECT_TRUE(d.Check(CDiaManOverBoard::IDC_SAVE_TO_FILE)->isChecked());
        EXPECT_TRUE(d.Check(CDiaManOverBoard::IDC_SET_MAIN_LINE)->isChecked());
        EXPECT_EQ(d.Check(CDiaManOverBoard::IDC_ABORT_RECORDING)->isChecked(), recording);
        EXPECT_EQ(d.Check(CDiaManOverBoard::IDC_ABORT_RECORDING)->isEnabled(), recording);
    }
}

// OK hands back the four check states as the operator left them; Cancel
// leaves the results at none.
TEST_F(ManOverBoardDialog, OkHandsBackTheChecksCancelNothing)
{
    CDiaManOverBoard d;
    Fill(d, true);
    d.OnInitDialog();
    d.Check(CDiaManOverBoard::IDC_PRINT)->setChecked(false);
    d.Check(CDiaManOverBoard::IDC_SET_MAIN_LINE)->setChecked(false);
    d.OnOK();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.m_bAbortRecording, 1);
    EXPECT_EQ(d.m_bSetAsMainLine, 0);
    EXPECT_EQ(d.m_bSaveToFile, 1);
    EXPECT_EQ(d.m_bPrint, 0);

    CDiaManOverBoard cancelled;
    Fill(cancelled, true);
    cancelled.OnInitDialog();
    cancelled.reject();
    EXPECT_EQ(cancelled.m_bAbortRecording + cancelled.m_bSetAsMainLine + cancelled.m_bSaveToFile + cancelled.m_bPrint,
              0);
}
