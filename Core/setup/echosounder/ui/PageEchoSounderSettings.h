#pragma once
// The echosounder settings page: the seven grids of a system's processing
// settings (refraction; flag data, accuracy, tests and excluded beams;
// despike; data reduction) over the page rules of ProcessingPage.h. The
// page edits the host's working copy of the definitions in place and tells
// the host of every change with change flag 1; applying is the host's
// business. Each activation reads the session's lines and the project's
// decimals anew, so edits made elsewhere in the host show.
#include "Core/setup/echosounder/ProcessingPage.h"
#include "libraries/ui/PageHost.h"

#include <QWidget>

#include <array>
#include <functional>

class CGridCtrl;
class QGroupBox;
class QScrollArea;

namespace Rux::Echosounder::ui
{
class CPageEchoSounderSettings : public QWidget
{
    Q_OBJECT
public:
    enum
    {
        IDD = 2556,
        IDC_BLOCK = 2600,
        IDC_DESPIKE = 2601,
        IDC_REDUCE = 2602,
        IDC_BEAM = 2603,
        IDC_FLAG_GROUP = 2604,
        IDC_DESPIKE_GROUP = 2605,
        IDC_ACCURACY = 2606,
        IDC_REDUCTION_GROUP = 2607,
        IDC_REFRACTION_GROUP = 2608,
        IDC_REFRACTION = 2609,
        IDC_TEST = 2610,
    };

    explicit CPageEchoSounderSettings(QWidget* parent = nullptr);

    // Set by the owner before OnInitDialog; none is owned.
    IPageHost* host = nullptr;
    // What the page reads at each activation besides the definition.
    std::function<sProcessingContext()> context;
    void SetEchoSounder(const sSysDef* system, CEsDtmDefList* definitions);

    bool OnInitDialog();
    // Activation: the context anew, then every grid rebuilt and filled.
    void OnSetActive();
    void RefreshAll();

    CEchoSounderSettingsPage& Rules() { return m_rules; }
    CGridCtrl* GridCtrl(CEchoSounderSettingsPage::eGrid grid) const { return m_grids[grid]; }
    QScrollArea* ScrollArea() const { return m_scroll; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Render(CEchoSounderSettingsPage::eGrid grid);
    void FitColumns(CEchoSounderSettingsPage::eGrid grid);
    void ReadBack(CEchoSounderSettingsPage::eGrid grid);
    void OnEndEdit(CEchoSounderSettingsPage::eGrid grid, int row, int col);
    void OnSelection(CEchoSounderSettingsPage::eGrid grid);

    CEchoSounderSettingsPage m_rules;
    std::array<CGridCtrl*, CEchoSounderSettingsPage::GridCount> m_grids{};
    QScrollArea* m_scroll = nullptr;
    bool m_initialised = false;
    bool m_rendering = false;
};
} // namespace Rux::Echosounder::ui
