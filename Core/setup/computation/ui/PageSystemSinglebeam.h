#pragma once
// The single-beam echosounder's "Settings" page: when its soundings are
// flagged (depth, quality where the driver has one, heave rate, height and
// inside or outside two polygon lines of the session) and the accuracy check
// against a survey standard's total propagated error. It edits the system's
// echosounder/DTM definition in the hosting dialog's working copy at the end
// of every cell edit, over the processing rules the echosounder settings
// page uses, and reaches its host only as an IPageHost: the computation
// setup's page host and the echosounder settings dialog both host it.
#include <QWidget>

#include <functional>

#include "Core/setup/computation/ui/AdjustmentProperty.h"
#include "Core/setup/echosounder/ProcessingPage.h"

class CGridCtrl;
class IPageHost;
class QScrollArea;

namespace Rux::ComputationSetup
{

class CPageSystemSinglebeam : public QWidget, public IComputationPage
{
    Q_OBJECT
public:
    using Rules = Echosounder::CEchoSounderSettingsPage;
    enum
    {
        IDD = 2859,
        IDC_SCROLL = 1536,
        IDC_BLOCK = 2600,
        IDC_FLAG_GROUP = 2604,
        IDC_ACCURACY = 2606,
    };
    // The first column's width when the page is laid out, and after a grid
    // was filled again following an edit.
    static constexpr int kLabelWidth = 170;
    static constexpr int kLabelWidthAfterEdit = 150;

    CPageSystemSinglebeam(IPageHost* host, QWidget* parent = nullptr);

    void SetDefinitionLists(const TreeLists& lists) { m_lists = lists; }
    // The edited system and its definitions (neither owned); `context` gives
    // at each activation what the page reads of its host: the driver's
    // capabilities, the polygon section limit, the session's lines, the
    // project's folders and decimals.
    void SetSystem(const sSysDef* system, CEsDtmDefList* definitions,
                   std::function<Echosounder::sProcessingContext()> context);

    bool OnInitDialog();
    // The context anew, both grids rebuilt and filled, then laid out.
    void OnSetActive();
    void RefreshAll();
    void NotifyModified();

    int PageKind() const override { return kPageSystemSinglebeam; }
    QString PageTitle() const override { return QStringLiteral("Settings"); }
    void OnContentResized() override;

    Rules& GetRules() { return m_rules; }
    CGridCtrl& BlockingGrid() const { return *m_grids[Rules::FlagData]; }
    CGridCtrl& AccuracyGrid() const { return *m_grids[Rules::Accuracy]; }
    QScrollArea* ScrollArea() const { return m_scroll; }
    // The row that shows a row kind of the rules, -1 when none.
    int RowOf(Rules::eGrid grid, int kind) const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Label();
    void Render(Rules::eGrid grid, int firstColumnWidth);
    void OnEndEdit(Rules::eGrid grid, int row, int col);
    void OnSelection(Rules::eGrid grid);

    IPageHost* m_host = nullptr;
    TreeLists m_lists;
    std::function<Echosounder::sProcessingContext()> m_context;
    Rules m_rules;
    CGridCtrl* m_grids[Rules::GridCount] = {};
    QScrollArea* m_scroll = nullptr;
    bool m_initialised = false;
    bool m_rendering = false;
};

} // namespace Rux::ComputationSetup
