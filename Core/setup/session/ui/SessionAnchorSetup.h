#pragma once
// The Anchors group's " Anchor Setup" page: one column per anchor of the
// document's live anchor setup, with its name, state, tug and winch, the
// action buttons (Pick Up, Drop, Rack, Hook Up, Deploy), its drop and planned
// location, buoys, radii and catenary line objects. Every edit and action
// writes the live setup under the document mutex and asks the worker to
// pass it on at once; Cancel does not undo it, as the flashing notice says.
// Below the grid the document's anchor messages are refreshed every second.
#include "Core/setup/session/ui/SetupPage.h"

#include <vector>

class QGridCtrl;
class QPushButton;
class QTimer;
class QTreeWidget;
class CSurveyLine;
namespace Rux
{
class QLabel;
}

namespace Rux::SessionSetup
{
class IAnchorDocument;

class CSessionAnchorSetup : public CSetupPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 2822;
    enum : int
    {
        IDC_GRID = 1384,
        IDC_ADD = 1385,
        IDC_REMOVE = 1386,
        IDC_NOTICE = 1387,
        IDC_MESSAGES = 1502,
        IDC_TITLE = 1503,
    };
    enum : unsigned
    {
        kCmdSaveDropped = 32925,
        kCmdRemoveAll = 32958,
        kCmdShowAdditional = 32954,
        kCmdClearMessages = 33187,
    };
    static constexpr int kTimerPeriod = 1000;

    CSessionAnchorSetup(CSetupPageHost& dialog, QWidget* parent);

    void OnInitDialog() override;
    void OnContentResized() override;

    void BuildGrid();
    void ShowValues();
    void OnEndLabelEdit(int row, int col);
    void OnGridClick(int row, int col);
    void OnAdd();
    void OnRemove();
    void OnContextCommand(unsigned command);
    void OnClearMessageLists();
    // Stores the focus column's dropped anchor in the chosen line database.
    void OnSaveDroppedLocation();
    // The message list's refresh (the timer's tick).
    void OnTimer();
    void UpdateRemoveButton();

    QGridCtrl& Grid() const { return *m_grid; }
    QTreeWidget& Messages() const { return *m_list; }
    Rux::QLabel& Notice() const { return *m_notice; }
    QPushButton& RemoveButton() const { return *m_remove; }
    QTimer& Timer() const { return *m_timer; }
    // Set while the message list has the focus: its items stay as they are.
    bool m_bFreeze = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    IAnchorDocument* Doc() const;
    void Alert();
    void StopAlert();
    int AnchorCount() const;
    QString MessageCaption() const;

    QGridCtrl* m_grid = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    Rux::QLabel* m_title = nullptr;
    Rux::QLabel* m_notice = nullptr;
    QTreeWidget* m_list = nullptr;
    QTimer* m_timer = nullptr;
    int m_nShownMessages = -1;
    // Row 30's point lines in option order (item data = index + 1).
    std::vector<CSurveyLine*> m_pointLines;
};
} // namespace Rux::SessionSetup
