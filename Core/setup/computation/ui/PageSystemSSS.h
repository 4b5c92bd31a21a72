#pragma once
// The "Sidescan Sonar Parameters" page: how one side-scan sonar's samples
// are processed — geo-referenced on a flat bottom or on a sounding-grid
// layer, the altitude above the bottom (bottom tracking with its range,
// channel and threshold, a fixed value or an external observation), the
// normalisation of the intensities, the footprint count and the channels
// used. It edits the system's snippet settings in the hosting dialog's
// working copy; the computation setup and the echosounder settings dialog
// both host it and are reached only as an IPageHost.
#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "Core/setup/computation/ui/AdjustmentProperty.h"
#include "Core/setup/computation/ui/GnssPageCells.h"

class CSnippetSettings;
class CSnippetSettingsArray;
class QGridCtrl;
class IPageHost;

namespace Rux::ComputationSetup
{

class CPageSystemSSS : public QWidget, public IComputationPage
{
    Q_OBJECT
public:
    // One numbering of the rows of all four grids.
    enum Rows : int
    {
        kRowHeader = 0,
        kRowMethod = 1,
        kRowGridLayer = 2,
        kRowAltitudeSource = 3,
        kRowFixedAltitude = 4,
        kRowAltitudeObservation = 5,
        kRowStartRange = 6,
        kRowEndRange = 7,
        kRowChannel = 8,
        kRowBottomTrackMethod = 9,
        kRowThreshold = 10,
        kRowNormalisation = 11,
        kRowBufferSize = 12,
        kRowFootprints = 13,
        kRowChannelBase = 14, // + channel n
    };

    CPageSystemSSS(IPageHost* host, QWidget* parent = nullptr);

    void SetDefinitionLists(const TreeLists& lists) { m_lists = lists; }
    void SetSystem(const sSysDef* system, CSnippetSettingsArray* snippets, const std::string& soundingGridFile,
                   int soundingGridStorage);
    void OnSetActive();

    int PageKind() const override { return kPageSystemSss; }
    QString PageTitle() const override { return QStringLiteral("Sidescan Sonar Parameters"); }
    void OnContentResized() override;

    QGridCtrl& GeoGrid() { return *m_geo; }
    QGridCtrl& AltitudeGrid() { return *m_altitude; }
    QGridCtrl& NormalisationGrid() { return *m_normalisation; }
    QGridCtrl& ChannelGrid() { return *m_channels; }
    // The grid row that shows a row kind, -1 when none.
    int RowOf(const QGridCtrl& grid, int kind) const;

    void OnEndEditGeo();
    void OnEndEditAltitude();
    void OnEndEditNormalisation();
    void OnEndEditChannels();

protected:
    void changeEvent(QEvent* event) override;

private:
    void FillGeo();
    void FillAltitude();
    void FillNormalisation();
    void FillChannels();
    const std::vector<int>& RowsOf(const QGridCtrl& grid) const;
    void OnClick(QGridCtrl* grid);
    void NotifyModified();

    IPageHost* m_host = nullptr;
    TreeLists m_lists;
    const sSysDef* m_system = nullptr;
    CSnippetSettings* m_settings = nullptr;
    std::array<uint8_t, 40> m_record{}; // the system's header record 173
    std::string m_gridFile;
    int m_gridStorage = 0;
    GnssChoice m_methods, m_layers, m_observations, m_channelNames;
    std::vector<int> m_geoRows, m_altitudeRows, m_normalisationRows, m_channelRows;
    QGridCtrl* m_geo = nullptr;
    QGridCtrl* m_altitude = nullptr;
    QGridCtrl* m_normalisation = nullptr;
    QGridCtrl* m_channels = nullptr;
};

} // namespace Rux::ComputationSetup
