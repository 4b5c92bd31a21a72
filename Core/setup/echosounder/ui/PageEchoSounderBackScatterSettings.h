#pragma once
// The backscatter page of a multibeam echosounder: the angle-varied-gain
// filter that normalises the system's backscatter, switched on and off in
// the option word of its echosounder/DTM definition. The page edits the
// host's working copy of the definitions in place at the end of each edit
// and tells the host with change flag 1; whether the edit is kept is the
// host's business.
//
// Only the switch is shown: the filter's history usage, normalisation angles
// and angle resolution have no place in the stored definition, so their rows
// are left out.
#include "Core/setup/echosounder/ProcessingPage.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/ui/PageHost.h"

#include <QWidget>

#include <cstdint>
#include <vector>

class CGridCtrl;
class QGroupBox;

namespace Rux::Echosounder::ui
{
// The option-word bit of the angle-varied-gain filter.
inline constexpr int32_t kOptionAngleVariedGainFilter = 1 << 18;

class PageEchoSounderBackScatterSettings : public QWidget
{
    Q_OBJECT
public:
    enum
    {
        IDD = 170,
        IDC_NORMALIZATION = 1526,
        IDC_GRID = 1528,
    };
    // The rows the grid can show, in display order.
    enum AVGFilterRows
    {
        RowFilter = 0,
    };
    static constexpr int kLabelColumnWidth = 150;

    explicit PageEchoSounderBackScatterSettings(QWidget* parent = nullptr);

    // Set by the owner before OnInitDialog; none is owned.
    const sSysDef* system = nullptr;
    CEsDtmDefList* definitions = nullptr;
    IPageHost* host = nullptr;

    bool OnInitDialog();
    // Activation: the grid built and filled from the definition.
    void OnSetActive();
    // The group box and the grid fitted to the page.
    void OnContentResized();

    CGridCtrl* Grid() const { return m_grid; }
    QGroupBox* Group() const { return m_group; }
    const std::vector<int>& Rows() const { return m_rows; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    sEsDtmDef* Definition() const;
    void BuildGrid();
    void Render();
    void OnBeginEdit();
    void OnEndEdit(int row, int col);

    QGroupBox* m_group = nullptr;
    CGridCtrl* m_grid = nullptr;
    std::vector<int> m_rows;
    sProcessingGrid m_model;
    bool m_initialised = false;
    bool m_rendering = false;
};
} // namespace Rux::Echosounder::ui
