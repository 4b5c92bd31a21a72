#pragma once
// A session setup dialog over a scripted document: message boxes answer
// from a script and are recorded, the document's checks and names are
// fixed answers, and the bar's popups choose a command given in advance.
#include "Core/session/History.h"
#include "Core/session/Session.h"
#include "Core/setup/session/ui/DiaSessionSetup.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/GridBtnCell.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/win32/MessageBox.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Rux::SessionSetup::Testing
{
// A file dialog that answers with a set path, or is cancelled while the
// path is empty; it counts its runs and keeps what the last one was set up with.
class ScriptedFileDialog : public Rux::IFileDialogService
{
public:
    int RunFileDialog(CRUXFileDialog& dialog) override
    {
        ++runs;
        presets = dialog.GetPresets();
        flags = dialog.GetFlags();
        if (path.empty())
            return IDCANCEL;
        dialog.SetResult({CString(path.c_str())});
        return IDOK;
    }
    bool BrowseForFolder(CString&, const CString&, QWidget*, bool) override { return false; }
    std::string path;
    int runs = 0;
    sFileDialogPresets presets;
    DWORD flags = 0;
};

// Presses and releases a button of a button cell, then the grid's click.
inline void ClickButton(QGridCtrl& g, int row, int col, int button)
{
    auto* b = dynamic_cast<CGridBtnCellBase*>(g.GetCell(row, col));
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->ClickBtn(button, 0, &g));
    b->ClickBtn(button, 1, &g);
    g.NotifyClick(row, col);
}

class ScriptedBoxes : public Rux::IMessageBoxService
{
public:
    int Show(const MessageBoxRequest& request) override
    {
        texts.push_back(request.text);
        if (answers.empty())
            return DefaultMessageBoxAnswer(request.style);
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<int> answers;
    std::vector<std::string> texts;
};

class FakeDocument : public ISessionSetupDocument
{
public:
    bool CheckSoundingGridFile(const std::string&, int) override { return gridReady; }
    bool CheckDtmFile(const std::string& path) override { return !path.empty(); }
    std::string BuildStorageDatabaseName(const CSession&, int fileNumber) override
    {
        return "/p/Database/Survey - " + std::to_string(fileNumber) + ".db";
    }
    std::string BuildDtmStorageName(const std::string&, const std::string& storage, int, int, const CSession&) override
    {
        return storage + ".pts";
    }
    bool PrepareBatchOutputNames(int, int, int, const std::string&, bool, const std::string&) override { return true; }
    CSurveyLineTransformation* LineTransformation() override { return nullptr; }
    int AdvancedUserLevel() const override { return 0; }
    void SetShowSessionFlag(unsigned flags) override { showSessionFlag = flags; }
    void BroadcastProjectSettingsChanged() override { ++broadcasts; }

    bool gridReady = true;
    unsigned showSessionFlag = 0;
    int broadcasts = 0;
};

struct DialogFixture
{
    explicit DialogFixture(int runMode = 2, unsigned flags = 973 | 0x200 | 0x40)
    {
        dialog = std::make_unique<CDiaSessionSetup>(2, 1);
        boxes = std::make_shared<ScriptedBoxes>();
        dialog->m_boxes = boxes;
        dialog->Values().runMode = runMode;
        dialog->Bar().showSessionFlags = flags;
        dialog->Links().doc = &doc;
        dialog->Links().session = &session;
        dialog->Links().history = &history;
        dialog->Links().planningPageSettings = &planning;
        dialog->Storage().databasePath = "/p/Database/Survey - 0001.db";
        dialog->m_trackPopup = [this](QMenu&) { return popupCommand; };
    }
    FakeDocument doc;
    CSession session;
    SessionHistory::CHistory history;
    sPlanningPageSettings planning;
    std::shared_ptr<ScriptedBoxes> boxes;
    std::unique_ptr<CDiaSessionSetup> dialog;
    unsigned popupCommand = 0;
};
} // namespace Rux::SessionSetup::Testing
