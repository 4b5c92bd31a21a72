// Writes pictures of the session setup dialog into a folder: the Planning
// group open on its " Settings" page, the line information window on a
// route of the session, and the planning pages and the line history over
// the twelve planned lines of the tests' fixture. Run by scripts/screenshots.
#include "Core/session/History.h"
#include "Core/session/Session.h"
#include "Core/setup/session/tests/planning_fixture.h"
#include "Core/setup/session/ui/DiaSessionHistory.h"
#include "Core/setup/session/ui/DiaSessionSetup.h"
#include "Core/setup/session/ui/SessionLineDatabases.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/setup/session/ui/SessionInfo.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/suite/UnitLibrary.h"
#include "platform/suite/qt/OffscreenApplication.h"
#include "platform/win32/Registry.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

using namespace Rux::SessionSetup;

namespace
{
void Save(QWidget& w, const QString& dir, const char* name)
{
    w.show();
    QApplication::processEvents();
    if (!w.grab().save(QDir(dir).filePath(name)))
        std::fprintf(stderr, "cannot write %s\n", name);
}
} // namespace

int main(int argc, char** argv)
{
    Rux::Testing::OffscreenApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QTemporaryDir scratch;
    Rux::Registry::SetRootFile(HKEY_CURRENT_USER, scratch.filePath("registry.db").toStdString());
    SetUnit(UNIT_METERS);

    CSession session;
    CSurveyLine route(sLineInfo{"/survey/LineData/Harbour.pro", "Route A", 2, 5, 12});
    route.AppendVertex(500000, 6000000, 0, 0, 0, 0);
    route.AppendVertex(500000, 6000400, 0, 400, 0, 0);
    route.AppendVertex(500300, 6000800, 0, 900, 0, 0);
    route.SetFlags(0x5);
    session.AddLineCopy(route, false);
    SessionHistory::CHistory history;
    SessionHistory::CStats stats = history.GetStats();
    stats.SpeedMode = 1;
    stats.Values[SessionHistory::CStats::SetSpeed] = 2.5;
    history.SetStats(stats);
    sPlanningPageSettings planning;
    planning.nPlanningFlags |= kPlanningHistoryMayBeOff;

    CDiaSessionSetup dialog(2, 1);
    dialog.m_nRunMode = 2;
    dialog.m_nShowSessionFlags = 973 | 0x200 | 0x40;
    dialog.m_pSession = &session;
    dialog.m_pHistory = &history;
    dialog.m_pPlanningPageSettings = &planning;
    dialog.m_bFullSearch = false;
    dialog.m_nInitialGroup = 0;
    dialog.m_nInitialPage = 8;
    dialog.resize(900, 600);
    dialog.OnInitDialog();
    Save(dialog, dir, "session-setup-planning-settings.png");

    dialog.ShowLineInfo(true);
    if (CSessionInfo* info = dialog.InfoWindow())
    {
        info->resize(760, 260);
        info->ShowLine(0);
        Save(*info, dir, "session-setup-line-information.png");
    }
    dialog.ShowLineInfo(false);

    // The planning pages over the fixture's lines and history.
    CSession planned;
    Testing::BuildPlanningSession(planned);
    SessionHistory::CHistory plannedHistory;
    Testing::BuildPlanningHistory(planned, plannedHistory);
    dialog.m_pSession = &planned;
    dialog.m_pHistory = &plannedHistory;
    const std::pair<int, const char*> pages[] = {{1, "session-setup-planning-overview.png"},
                                                 {6, "session-setup-line-databases.png"},
                                                 {7, "session-setup-line-planning.png"},
                                                 {5, "session-setup-additional-mainlines.png"}};
    for (const auto& [page, name] : pages)
    {
        dialog.Property().ShowPage(0, page, 0, true);
        if (auto* databases = qobject_cast<CSessionLineDatabases*>(dialog.Property().GetContent()))
        {
            // The line planning file with its check boxes.
            QGridCtrl& files = databases->FileList();
            const int row = files.GetItemText(1, 2) == "Survey.ylmline" ? 1 : 2;
            files.SetSelectedRange(row, 1, row, files.GetColumnCount() - 1);
            databases->OnFileListSelChanged();
        }
        Save(dialog, dir, name);
    }
    CDiaSessionHistory::TestRun() = [&](CDiaSessionHistory& shown) {
        shown.resize(900, 320);
        Save(shown, dir, "session-setup-line-history.png");
    };
    CDiaSessionHistory lineHistory(dialog, nullptr);
    for (int i = 0; i < 3; ++i)
        lineHistory.m_aLines.push_back({i, true});
    lineHistory.m_bShowAll = true;
    lineHistory.RunModal();
    CDiaSessionHistory::TestRun() = nullptr;
    dialog.OnCancel();
    return 0;
}
