#pragma once
// The quick blocking page: for each blocking window of the system's
// echosounder definition that is switched on, its limits and four step
// buttons. A press moves one limit by one step and reaches the running
// survey at once through the host; presses that follow within the apply
// period go together at the next tick. The step sizes and bounds are the
// operator's quick-blocking parameters, read when the page opens and kept
// when it closes.
#include "Core/setup/echosounder/QuickBlocking.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/ui/PageHost.h"

#include <QWidget>

#include <functional>

class CGridCtrl;
class QDialog;
class QLabel;
class QPushButton;
class QTimer;

namespace Rux::Echosounder::ui
{
class CPageEchoSounderQuickBlocking : public QWidget
{
    Q_OBJECT
public:
    enum
    {
        IDD = 2840,
        IDC_GRID = 2600,
        IDC_IMMEDIATE = 1433,
        IDC_SETUP = 1414,
        IDC_HINT = 1434,
    };
    static constexpr int kApplyPeriodMs = 500;

    explicit CPageEchoSounderQuickBlocking(QWidget* parent = nullptr);
    ~CPageEchoSounderQuickBlocking() override;

    // Set by the owner before OnInitDialog; none is owned.
    const sSysDef* system = nullptr;
    CEsDtmDefList* definitions = nullptr;
    IPageHost* host = nullptr;
    // Modal dialogs run through this (tests answer without exec()).
    std::function<int(::QDialog&)> runModal;

    // Reads the parameters and the row height from the settings store.
    bool OnInitDialog();
    void Refresh();
    // A click on a grid cell; only the enabled step buttons act.
    void OnClick(int row, int col);
    // A tick of the apply period.
    void OnApplyTimer();
    void OnSetup();

    const CBlockParamMap& Parameters() const { return m_parameters; }
    int RowHeight() const { return m_rowHeight; }
    CGridCtrl* Grid() const { return m_grid; }
    QLabel* Hint() const { return m_hint; }
    QTimer* ApplyTimer() const { return m_timer; }
    // The item value of a grid cell (step buttons 1, 2, 4, 8; the kind in column 1; 0 otherwise).
    int ItemValue(int row, int col) const;
    bool ButtonEnabled(int row, int col) const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    sEsDtmDef* Definition() const;
    void BuildGrid();
    void UpdateButtons();
    void ScheduleApply();
    void Apply();
    void OnResize();
    void SaveSettings();

    CGridCtrl* m_grid = nullptr;
    QLabel* m_immediate = nullptr;
    QLabel* m_hint = nullptr;
    QPushButton* m_setup = nullptr;
    QTimer* m_timer = nullptr;
    CBlockParamMap m_parameters;
    int m_rowHeight = CBlockParamMap::kDefaultRowHeight;
    int m_decimals = 2;
    std::vector<sQuickBlockingRow> m_rows;
    CApplyCoalescer m_apply;
    bool m_initialised = false;
};
} // namespace Rux::Echosounder::ui
