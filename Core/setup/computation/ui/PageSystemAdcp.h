#pragma once
// The ADCP system's "Settings" page: which cells of a current profiler are
// rejected, by depth range, raw-data quality flag and speed range. It edits
// the dialog's working ADCP settings record of one speed observation.
#include <QWidget>

#include "Core/setup/computation/AdcpFilterRows.h"
#include "Core/setup/computation/ui/AdjustmentProperty.h"

class QGridCtrl;

namespace Rux::ComputationSetup
{

class CPageSystemAdcp : public QWidget, public IComputationPage
{
    Q_OBJECT
public:
    explicit CPageSystemAdcp(QWidget* parent = nullptr);

    void SetSettings(int observationId, Adcp::AdcpSettingsMap* settings);
    void OnSetActive();

    int PageKind() const override { return kPageSystemAdcp; }
    QString PageTitle() const override { return QStringLiteral("Settings"); }
    void OnContentResized() override;

    QGridCtrl& Grid() { return *m_grid; }
    void OnBeginEdit(int row, int col);
    void OnEndEdit();

private:
    Adcp::sAdcpSettingsRecord* Record() const;
    void BuildGrid();
    void ShowValues();

    int m_observationId = -1;
    Adcp::AdcpSettingsMap* m_settings = nullptr;
    QGridCtrl* m_grid = nullptr;
};

} // namespace Rux::ComputationSetup
