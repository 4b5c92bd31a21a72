#pragma once
// The sound-velocity profile page: the selected profile of the owner's
// working copy of the profile list, with its identity and time, its position
// and its samples in three grids, and the chart of depth against the chosen
// quantity beside the samples, with a tip naming the sample under the
// cursor. Every edit lands in the working copy at once and the page tells
// its owner, which decides when to apply it.
#include <memory>

#include <QWidget>

#include "libraries/svp/ui/SvpPagePresenter.h"

class QComboBox;
class QLabel;
class QGridCtrl;
class CTipWindow;

namespace Rux::Svp::ui
{
// The host of the page (the echosounder settings dialog).
class ISvpPageOwner
{
public:
    virtual ~ISvpPageOwner() = default;
    // The working copy of the profile list changed.
    virtual void SvpPageChanged() = 0;
};

class CPropertyPageSvp : public QWidget
{
    Q_OBJECT
public:
    static constexpr int IDD = 9211;
    static constexpr int IDC_INFO_GRID = 9249;
    static constexpr int IDC_POSITION_GRID = 9250;
    static constexpr int IDC_DATA_GRID = 9252;
    static constexpr int IDC_QUANTITY = 9221;
    static constexpr int IDC_MIN = 9214;
    static constexpr int IDC_MAX = 9215;
    static constexpr int IDC_MEAN_LABEL = 9216;
    static constexpr int IDC_MEAN = 9217;
    static constexpr int IDC_CHART = 9254;
    static constexpr int ID_DELETE_ROW = 9280;
    static constexpr int ID_INSERT_ROW = 9281;

    explicit CPropertyPageSvp(ISvpPageOwner* owner, QWidget* parent = nullptr);
    ~CPropertyPageSvp() override;

    // Set by the owner before OnInitDialog.
    void SetProfiles(CVelocityProfileWrapper* profiles, int* quantity);
    void SetTransform(const IPositionTransform* transform) { m_presenter->SetTransform(transform); }
    void SetDecimals(int decimals) { m_presenter->SetDecimals(decimals); }
    bool OnInitDialog();
    void Relayout();

    // Rebuilding and filling the grids from the working copy.
    void BuildInfoRows();
    void BuildPositionRows();
    void BuildDataGrid();
    void FillDataGrid();
    // End-of-edit handlers of the three grids.
    void OnEndEditInfo(int row, int col);
    void OnEndEditPosition(int row, int col);
    void OnEndEditData(int row, int col);
    void OnCommand(int id);
    void OnQuantityChosen(int quantity);
    // The hover over the chart area at (x, y) of the page; returns the tip's middle line.
    QString HoverAt(int x, int y);

    CSvpPagePresenter& Presenter() { return *m_presenter; }
    QGridCtrl* InfoGrid() const { return m_info; }
    QGridCtrl* PositionGrid() const { return m_position; }
    QGridCtrl* DataGrid() const { return m_data; }
    QWidget* ChartArea() const { return m_chart; }
    CTipWindow* Tip() const { return m_tip; }

signals:
    // In place of the owner's private message after every edit.
    void profileChanged();
    // Shown to the operator: "Invalid Time".
    void invalidTime();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    friend class CSvpChartArea;
    void PaintChart(QPainter& dc);
    void FillStatistics();
    // All three grids built and filled anew (a change of the system colours).
    void Rebuild();

    ISvpPageOwner* m_owner = nullptr;
    std::unique_ptr<CSvpPagePresenter> m_presenter;
    QGridCtrl* m_info = nullptr;
    QGridCtrl* m_position = nullptr;
    QGridCtrl* m_data = nullptr;
    QComboBox* m_quantityCombo = nullptr;
    QLabel* m_min = nullptr;
    QLabel* m_max = nullptr;
    QLabel* m_meanLabel = nullptr;
    QLabel* m_mean = nullptr;
    QWidget* m_chart = nullptr;
    CTipWindow* m_tip = nullptr;
    int m_quantityFallback = kColumnVelocity;
    // The chart mapping of the last paint, for the hover.
    int m_originY = 0;
    int m_extentY = 1;
    double m_scale = 100.0;
    bool m_initialised = false;
};
} // namespace Rux::Svp::ui
