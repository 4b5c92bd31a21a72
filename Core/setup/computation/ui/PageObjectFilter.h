#pragma once
// The "Position Filter" page of the computation setup: the position filter
// of one object in one computation, in six grids (general, extended,
// aiding observations, their parameters, reset and thresholds) whose rows
// follow the filter model. Every accepted edit is normalised and written
// into the dialog's working filter list at once; when the page is left after
// a change, linked objects and pipe bundles take what they share with it.
#include <QWidget>
#include <array>
#include <vector>

#include "Core/setup/computation/ui/AdjustmentProperty.h"
#include "libraries/database/FilterDefs.h"

class QGridCtrl;

namespace Rux::ComputationSetup
{

// What the filter and results pages share: the working record of one
// (computation, object) pair, kept in step with its entry of the list.
class CFilterPageBase : public QWidget, public IComputationPage
{
    Q_OBJECT
public:
    explicit CFilterPageBase(QWidget* parent) : QWidget(parent) {}

    void SetDefinitionLists(const TreeLists& lists, const PageSettings& settings);
    virtual void SetFilterDefinition(int computationId, const sFiltDef& def, CFiltDefList* filters);
    const sFiltDef& Definition() const { return m_def; }
    bool IsModified() const { return m_modified; }

    bool OnKillActive() override;

    QGridCtrl& GridAt(int grid) { return *m_grids[size_t(grid)]; }
    const std::vector<int>& Rows(int grid) const { return m_rows[size_t(grid)]; }
    // The grid row showing a row value, -1 when it is not shown.
    int RowOf(int grid, int value) const;
    // End of an in-place edit in a grid at (row, col).
    virtual void OnEndEdit(int grid, int row, int col) = 0;

protected:
    // Adds the next grid to box (its layout), wired to OnEndEdit; a click in
    // one grid removes the focus cell of the page's other grids.
    QGridCtrl* AddGrid(QWidget* box);
    // After a grid is built: it is given the height of all its rows, so
    // that the page's layout shows every row of a settings table rather
    // than a few of them in a scroll box.
    static void ShowAllRows(QGridCtrl& grid);
    // After an accepted edit: the record normalised and written into its
    // list entry, the page marked modified.
    void StoreEdit();
    // The working copy and the list entry: the page's edits win while it is
    // modified, else the entry (another page may have changed it).
    void Synchronize();
    void NotifyModified();
    void Propagate();
    sObjDef* Object() const;

    TreeLists m_lists;
    PageSettings m_settings;
    sFiltDef m_def{};
    CFiltDefList* m_filters = nullptr;
    int m_computationId = -1;
    std::vector<sObjDef*> m_pipeBundleGroup;
    bool m_modified = false;
    std::vector<QGridCtrl*> m_grids;
    std::vector<std::vector<int>> m_rows; // per grid: row values, [0] the header
};

class CPageObjectFilter : public CFilterPageBase
{
    Q_OBJECT
public:
    enum Grid
    {
        kGeneral,
        kExtended,
        kObservations,
        kObservationParameters,
        kReset,
        kThresholds,
        kGridCount
    };

    explicit CPageObjectFilter(QWidget* parent = nullptr);

    int PageKind() const override { return kPageObjectFilter; }
    QString PageTitle() const override { return QStringLiteral("Position Filter"); }
    void OnSetActive();
    void OnPageActivated() override { OnSetActive(); }
    void OnContentResized() override;

    void OnEndEdit(int grid, int row, int col) override;

private:
    void Rebuild(std::initializer_list<int> grids);
    void Build(int grid);
    void ShowGeneral();
    void ShowExtended();
    void ShowObservations();
    void ShowObservationParameters();
    void ShowReset();
    void ShowThresholds();
    void StoreGeneral(int row, int col);
    void StoreExtended(int row, int col);
    void StoreObservations(int row, int col);
    void StoreObservationParameters(int row);
    void StoreReset(int row);
    void StoreThresholds(int row, int col);
};

} // namespace Rux::ComputationSetup
