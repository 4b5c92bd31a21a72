/*
 * Shows one side-scan system's snippet settings in four grids and writes edits straight back into
 * those settings. A Fill method first builds a vector of row kinds, then sizes its grid from it
 * and writes labels and values. The matching OnEndEdit handler walks the same vector to know what
 * each grid row means, stores the values within limits, tells the host and fills the grid again,
 * because a changed choice can add or remove rows. The definition lists have to be set before
 * SetSystem, which searches them for the system's header record, and OnSetActive has to follow
 * before anything new is shown.
 */
#include "Core/setup/computation/ui/PageSystemSSS.h"

#include <QEvent>
#include <QGroupBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

#include "Core/setup/computation/GnssRows.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SnippetSettings.h"
#include "libraries/database/SysDefList.h"
#include "libraries/drivers/SideScanDevice.h"
#include "libraries/grids/Grid.h"
#include "libraries/ui/PageHost.h"
#include "libraries/ui/SysColor.h"
#include "platform/kits/grid/GridCell.h"

namespace Rux::ComputationSetup
{
namespace
{
// The side-scan record's word that allows the geo-referencing methods.
constexpr std::size_t kMethodWordOffset = 24;

// Builds a combo's list from pairs of text and value. The two lists run in parallel, so entry i of
// texts belongs to entry i of data. Values are stored unsigned: -1 becomes 0xFFFFFFFF and matches
// again only because the selected value is cast the same way.
GnssChoice SssChoice(std::initializer_list<std::pair<const char*, int>> options)
{
    GnssChoice c;
    for (auto [text, value] : options)
    {
        c.texts << QString::fromLatin1(text);
        c.data.push_back(static_cast<std::uint32_t>(value));
    }
    return c;
}

// Tells whether the value cell in column 1 carries the modified flag. A missing cell counts as
// unmodified, so the edit handlers skip its row.
bool SssModified(QGridCtrl& grid, int row)
{
    const CGridCellBase* cell = grid.GetCell(row, 1);
    return cell && (cell->GetState() & GVIS_MODIFIED);
}

double SssNumber(QGridCtrl& grid, int row)
{
    return ReadSignedCellNumber(grid.GetItemText(row, 1).toLocal8Bit().constData());
}

// Copies a fixed-size name field that may fill its array without a terminating zero. strnlen stops
// at the array's size: a 4-byte field holding "ABCD" gives four characters and reads nothing
// behind it.
std::string SssFieldText(const char* field, std::size_t size)
{
    return std::string(field, strnlen(field, size));
}
} // namespace

// Creates the four boxed grids and connects their signals. The end of an edit goes to the handler
// of that grid, while a click in one of them goes to the shared OnClick. The grids stay unfilled
// until OnSetActive.
CPageSystemSSS::CPageSystemSSS(IPageHost* host, QWidget* parent) : QWidget(parent), m_host(host)
{
    auto* layout = new QVBoxLayout(this);
    const char* titles[] = {"Geo Referencing", "Altitude", "Normalization", "Channels"};
    // Addresses of the member pointers, so that the loop can assign the members themselves. The
    // order has to match the titles above.
    QGridCtrl** grids[] = {&m_geo, &m_altitude, &m_normalisation, &m_channels};
    for (int i = 0; i < 4; ++i)
    {
        auto* box = new QGroupBox(QString::fromLatin1(titles[i]), this);
        auto* inner = new QVBoxLayout(box);
        *grids[i] = new QGridCtrl(box);
        inner->addWidget(*grids[i]);
        // Only the channel box, the last one, stretches. It takes the spare height of the page,
        // which is why OnContentResized leaves its grid's height alone.
        layout->addWidget(box, i == 3 ? 1 : 0);
        // The lambda captures this copy of the pointer by value, since the local array it comes
        // from is gone once the constructor returns.
        QGridCtrl* g = *grids[i];
        connect(g, &CGridCtrl::cellClicked, this, [this, g](int, int) { OnClick(g); });
    }
    connect(m_geo, &CGridCtrl::endLabelEdit, this, [this](int, int, int) { OnEndEditGeo(); });
    connect(m_altitude, &CGridCtrl::endLabelEdit, this, [this](int, int, int) { OnEndEditAltitude(); });
    connect(m_normalisation, &CGridCtrl::endLabelEdit, this, [this](int, int, int) { OnEndEditNormalisation(); });
    connect(m_channels, &CGridCtrl::endLabelEdit, this, [this](int, int, int) { OnEndEditChannels(); });
}

// Keeps plain pointers to the system and to its settings, so both have to stay valid while the
// page uses them. Without a system, a snippet array or a matching entry m_settings is null; the
// Fill methods then show no values and the edit handlers return at once. The grids are not
// refilled here.
void CPageSystemSSS::SetSystem(const sSysDef* system, CSnippetSettingsArray* snippets,
                               const std::string& soundingGridFile, int soundingGridStorage)
{
    m_system = system;
    m_settings = system && snippets ? snippets->FindById(system->id) : nullptr;
    m_gridFile = soundingGridFile;
    m_gridStorage = soundingGridStorage;
    // Cleared first so that nothing of the previous system remains when the new one has no record
    // or a shorter one.
    m_record.fill(0);
    if (system && m_lists.header)
        for (const sHdrEntry* e : m_lists.header->EntriesOf(kHdrSideScanDevice))
        {
            // A record starts with the system id in its first four bytes. It is copied out with
            // memcpy because the data need not be aligned for an int32_t.
            int32_t id = 0;
            if (e && e->Size >= 4)
                std::memcpy(&id, e->data(), sizeof id);
            if (id == system->id)
            {
                // Copies at most the 40 bytes of m_record. A shorter record leaves the rest zero,
                // so the method word can be read at its offset in either case. The first matching
                // record wins.
                std::memcpy(m_record.data(), e->data(), std::min<std::size_t>(e->Size, m_record.size()));
                break;
            }
        }
}

void CPageSystemSSS::NotifyModified()
{
    if (m_host)
        m_host->SetModified(1, true);
}

// Maps a grid to its vector of row kinds by comparing addresses, where the index in the vector is
// the grid row. A grid that is none of the first three is taken for the channel grid.
const std::vector<int>& CPageSystemSSS::RowsOf(const QGridCtrl& grid) const
{
    return &grid == m_geo             ? m_geoRows
           : &grid == m_altitude      ? m_altitudeRows
           : &grid == m_normalisation ? m_normalisationRows
                                      : m_channelRows;
}

int CPageSystemSSS::RowOf(const QGridCtrl& grid, int kind) const
{
    return RowIndex(RowsOf(grid), kind);
}

// Fills the grids from the current settings before laying them out, because the heights fitted in
// OnContentResized depend on the number of rows. Filling the geo grid can itself change settings
// and notify the host.
void CPageSystemSSS::OnSetActive()
{
    FillGeo();
    FillAltitude();
    FillNormalisation();
    FillChannels();
    OnContentResized();
}

// Geo-referencing.

void CPageSystemSSS::FillGeo()
{
    m_geoRows.clear();
    if (m_settings)
    {
        // The sounding-grid method needs a sounding grid to take layers from.
        const bool gridUsable = !m_gridFile.empty() && m_gridStorage == 1;
        // Falls back to the flat bottom when the stored method needs a grid that is absent or has
        // another storage kind. This has to happen before the rows are chosen, or a layer row
        // would appear for a method that cannot be used. The setting really changes, so the host
        // is told.
        if (m_settings->m_nSlantRangeMethod == SNIPPET_SLANT_SOUNDING_GRID && !gridUsable)
        {
            m_settings->m_nSlantRangeMethod = SNIPPET_SLANT_FLAT_BOTTOM;
            NotifyModified();
        }
        // This grid has a caption row, and kRowHeader takes index 0 for it so that vector index
        // and grid row stay equal. The loops over this grid therefore start at 1, while those of
        // the other three start at 0.
        m_geoRows = {kRowHeader, kRowMethod};
        if (m_settings->m_nSlantRangeMethod == SNIPPET_SLANT_SOUNDING_GRID)
            m_geoRows.push_back(kRowGridLayer);
    }
    // At least one row remains even without settings, because the captions are written to row 0
    // below.
    m_geo->InitGrid(std::max<int>(1, static_cast<int>(m_geoRows.size())), 2, 1, 1, nullptr, false);
    m_geo->SetCellDef({0, 0, GCD_CAPTION, QStringLiteral("Parameter")});
    m_geo->SetCellDef({0, 1, GCD_CAPTION, QStringLiteral("Setting")});
    if (!m_settings)
        return;
    int32_t word = 0;
    std::memcpy(&word, m_record.data() + kMethodWordOffset, sizeof word);
    m_methods = {};
    // The methods are offered only for the words 0 and 1; with another value the list stays empty.
    // A system without a header record passes too, as its record is all zero.
    if (word == 0 || word == 1)
    {
        m_methods = SssChoice({{"Flat Bottom Assumption", SNIPPET_SLANT_FLAT_BOTTOM}});
        if (m_gridStorage == 1 && !m_gridFile.empty())
        {
            m_methods.texts << QStringLiteral("Sounding Grid");
            m_methods.data.push_back(SNIPPET_SLANT_SOUNDING_GRID);
        }
    }
    m_layers = {};
    if (RowIndex(m_geoRows, kRowGridLayer) >= 0)
    {
        // The grid is opened just to list its layers and closes with the scope. If it cannot be
        // opened, the list stays empty. A layer's value is its index in the grid, starting at 0.
        CRUXGrid grid;
        if (grid.Open(m_gridFile, true))
            for (int i = 0; i < grid.GetLayerCount(); ++i)
            {
                std::string name;
                grid.GetLayerName(i, name);
                m_layers.texts << QString::fromLocal8Bit(name.c_str());
                m_layers.data.push_back(static_cast<std::uint32_t>(i));
            }
    }
    for (int r = 1; r < static_cast<int>(m_geoRows.size()); ++r)
        switch (m_geoRows[r])
        {
        case kRowMethod:
            SetLabel(*m_geo, r, QStringLiteral("Method"));
            SetChoice(*m_geo, r, m_methods, static_cast<std::uint32_t>(m_settings->m_nSlantRangeMethod), true);
            break;
        case kRowGridLayer: {
            SetLabel(*m_geo, r, QStringLiteral("Grid layer"));
            sSnippetGridLayer layer = m_settings->Get();
            const bool known = std::find(m_layers.data.begin(), m_layers.data.end(),
                                         static_cast<std::uint32_t>(layer.id)) != m_layers.data.end();
            // Handles a stored layer id left over from another grid. If the id is 7 and the grid
            // has layers 0 to 2, id 0 is stored instead, while the name and the two other values
            // are kept. The host is told because the settings changed.
            if (!known)
            {
                // A layer the grid does not have: its first one.
                layer.id = m_layers.data.empty() ? 0 : static_cast<int>(m_layers.data.front());
                m_settings->Set(layer.name, layer.id, layer.value2, layer.value3);
                NotifyModified();
            }
            SetChoice(*m_geo, r, m_layers, static_cast<std::uint32_t>(layer.id), true);
            break;
        }
        }
    m_geo->update();
}

// Stores the modified rows and fills the grid again. Choosing the sounding grid makes FillGeo add
// the layer row, and going back to the flat bottom removes it.
void CPageSystemSSS::OnEndEditGeo()
{
    if (!m_settings)
        return;
    for (int r = 1; r < static_cast<int>(m_geoRows.size()); ++r)
    {
        if (!SssModified(*m_geo, r))
            continue;
        const int value = ChoiceOf(*m_geo, r);
        // A method has to be above 0, but a layer may be 0, since that is the index of the first
        // layer. An unchosen combo gives -1 and changes neither.
        if (m_geoRows[r] == kRowMethod && value > 0)
            m_settings->m_nSlantRangeMethod = value;
        else if (m_geoRows[r] == kRowGridLayer && value >= 0)
        {
            const sSnippetGridLayer layer = m_settings->Get();
            m_settings->Set(layer.name, value, layer.value2, layer.value3);
        }
    }
    NotifyModified();
    FillGeo();
    OnContentResized();
}

// Altitude.

void CPageSystemSSS::FillAltitude()
{
    m_altitudeRows.clear();
    if (m_settings)
    {
        m_altitudeRows = {kRowAltitudeSource};
        // Only the rows that belong to the chosen source are added: five for bottom tracking and
        // one for each of the other two. An unknown source leaves just the source row, where
        // another can be chosen.
        switch (m_settings->m_nAltitudeSource)
        {
        case SNIPPET_ALTITUDE_BOTTOM_TRACK:
            m_altitudeRows.insert(m_altitudeRows.end(),
                                  {kRowStartRange, kRowEndRange, kRowChannel, kRowBottomTrackMethod, kRowThreshold});
            break;
        case SNIPPET_ALTITUDE_FIXED: m_altitudeRows.push_back(kRowFixedAltitude); break;
        case SNIPPET_ALTITUDE_OBSERVATION: m_altitudeRows.push_back(kRowAltitudeObservation); break;
        }
    }
    InitValueGrid(*m_altitude, static_cast<int>(m_altitudeRows.size()));
    if (!m_settings)
        return;
    // These two lists never change and are built once, at the first fill with settings. The
    // observation and channel lists depend on the system and the definitions, so they are members
    // and built anew.
    static const GnssChoice sources = SssChoice({{"Bottom Track Algorithm", SNIPPET_ALTITUDE_BOTTOM_TRACK},
                                                 {"Fixed Value", SNIPPET_ALTITUDE_FIXED},
                                                 {"External Observation", SNIPPET_ALTITUDE_OBSERVATION}});
    static const GnssChoice methods =
        SssChoice({{"Absolute Threshold", 0}, {"Relative to Mean Value", 1}, {"Relative to Peak Value", 2}});
    CSnippetSettings& s = *m_settings;
    for (int r = 0; r < static_cast<int>(m_altitudeRows.size()); ++r)
        switch (m_altitudeRows[r])
        {
        case kRowAltitudeSource:
            SetLabel(*m_altitude, r, QStringLiteral("Source"));
            SetChoice(*m_altitude, r, sources, static_cast<std::uint32_t>(s.m_nAltitudeSource), true);
            break;
        case kRowFixedAltitude:
            SetLabel(*m_altitude, r, QStringLiteral("Altitude"));
            SetValue(*m_altitude, r, QString::asprintf("%.1f", s.m_dFixedAltitude), true);
            break;
        case kRowAltitudeObservation: {
            if (!m_lists.observations)
                break;
            SetLabel(*m_altitude, r, QStringLiteral("Observation"));
            m_observations = {};
            for (const sObsDef* o : *m_lists.observations)
            {
                // Only observations of these four types are offered as an altitude. Type 54 is
                // shown under a fixed name instead of its own.
                if (o->type != 50 && o->type != 51 && o->type != 52 && o->type != 54)
                    continue;
                // Without a system list or a matching system the prefix is empty and the entry
                // reads " - " followed by the observation's name.
                const sSysDef* sys = m_lists.systems ? m_lists.systems->FindById(o->systemId) : nullptr;
                const std::string system = sys ? SssFieldText(sys->name, sizeof sys->name) : std::string();
                const std::string name = o->type == 54 ? "Nadir Beam" : SssFieldText(o->name, sizeof o->name);
                m_observations.texts << QString::fromLocal8Bit((system + " - " + name).c_str());
                m_observations.data.push_back(static_cast<std::uint32_t>(o->id));
            }
            SetChoice(*m_altitude, r, m_observations, static_cast<std::uint32_t>(s.m_nAltitudeObsId), true);
            break;
        }
        case kRowStartRange:
            SetLabel(*m_altitude, r, QStringLiteral("Start Range"));
            SetValue(*m_altitude, r, QString::asprintf("%.2f", s.m_dStartRange), true);
            break;
        case kRowEndRange:
            SetLabel(*m_altitude, r, QStringLiteral("End Range"));
            SetValue(*m_altitude, r, QString::asprintf("%.2f", s.m_dEndRange), true);
            break;
        case kRowChannel: {
            SetLabel(*m_altitude, r, QStringLiteral("Channel"));
            // "All Channels" comes first and is there even when the device cannot be loaded. The
            // other entries carry the device's own channel number, not their position i, and that
            // number is what gets stored.
            m_channelNames = SssChoice({{"All Channels", -1}});
            C6041SideScanDevice device;
            if (m_system && device.Load(-1, m_system->id, m_lists.header))
                for (int i = 0; i < static_cast<int>(device.Channels().size()); ++i)
                {
                    CString name;
                    device.GetChannelName(name, i, true);
                    m_channelNames.texts << QString::fromLocal8Bit(name.GetString());
                    m_channelNames.data.push_back(
                        static_cast<std::uint32_t>(device.Channels()[static_cast<std::size_t>(i)].channel));
                }
            SetChoice(*m_altitude, r, m_channelNames, static_cast<std::uint32_t>(s.m_nBottomTrackChannel), true);
            break;
        }
        case kRowBottomTrackMethod:
            SetLabel(*m_altitude, r, QStringLiteral("Method"));
            SetChoice(*m_altitude, r, methods, static_cast<std::uint32_t>(s.m_nBottomTrackMethod), true);
            break;
        case kRowThreshold:
            // The same stored number is an absolute threshold for method 0 and a factor for the
            // relative methods, so the label follows the method.
            SetLabel(*m_altitude, r,
                     s.m_nBottomTrackMethod == 0 ? QStringLiteral("Threshold") : QStringLiteral("Factor"));
            SetValue(*m_altitude, r, QString::asprintf("%.2f", s.m_dThreshold), true);
            break;
        }
    m_altitude->update();
}

// Reads every row shown, modified or not, so an untouched number is stored again as rounded for
// display: 12.34 in the fixed altitude shows as 12.3 and is stored as 12.3. Rows that are not
// shown keep their settings.
void CPageSystemSSS::OnEndEditAltitude()
{
    if (!m_settings)
        return;
    CSnippetSettings& s = *m_settings;
    for (int r = 0; r < static_cast<int>(m_altitudeRows.size()); ++r)
    {
        const double v = SssNumber(*m_altitude, r);
        switch (m_altitudeRows[r])
        {
        case kRowAltitudeSource:
            if (ChoiceOf(*m_altitude, r) > 0)
                s.m_nAltitudeSource = ChoiceOf(*m_altitude, r);
            break;
        case kRowAltitudeObservation:
            if (ChoiceOf(*m_altitude, r) > 0)
                s.m_nAltitudeObsId = ChoiceOf(*m_altitude, r);
            break;
        case kRowChannel:
            // "All Channels" is -1, which is also what an unchosen combo gives.
            s.m_nBottomTrackChannel = ChoiceOf(*m_altitude, r);
            break;
        case kRowBottomTrackMethod:
            if (ChoiceOf(*m_altitude, r) >= 0)
                s.m_nBottomTrackMethod = ChoiceOf(*m_altitude, r);
            break;
        // Limits apply as the values are stored: altitude and start range are at least 0, the end
        // range at least 1. Typing -5 as start range stores 0, and the refill below shows it.
        case kRowFixedAltitude: s.m_dFixedAltitude = std::max(0.0, v); break;
        case kRowStartRange: s.m_dStartRange = std::max(0.0, v); break;
        case kRowEndRange: s.m_dEndRange = std::max(1.0, v); break;
        case kRowThreshold: s.m_dThreshold = v; break;
        }
    }
    // A relative method takes a factor of 0.1 to 5.
    if (s.m_nBottomTrackMethod != 0)
        s.m_dThreshold = std::clamp(s.m_dThreshold, 0.1, 5.0);
    NotifyModified();
    FillAltitude();
    OnContentResized();
}

// Normalisation.

void CPageSystemSSS::FillNormalisation()
{
    m_normalisationRows.clear();
    if (m_settings)
    {
        m_normalisationRows = {kRowNormalisation};
        // The buffer size is shown only in dynamic mode. While it is hidden its value stays in the
        // settings.
        if (m_settings->m_nBufferMode == 1)
            m_normalisationRows.push_back(kRowBufferSize);
    }
    InitValueGrid(*m_normalisation, static_cast<int>(m_normalisationRows.size()));
    if (!m_settings)
        return;
    static const GnssChoice modes = SssChoice({{"Disabled", 0}, {"Dynamic [continuous updating]", 1}});
    for (int r = 0; r < static_cast<int>(m_normalisationRows.size()); ++r)
        if (m_normalisationRows[r] == kRowNormalisation)
        {
            SetLabel(*m_normalisation, r, QStringLiteral("Mode"));
            SetChoice(*m_normalisation, r, modes, static_cast<std::uint32_t>(m_settings->m_nBufferMode), true);
        }
        else
        {
            SetLabel(*m_normalisation, r, QStringLiteral("Buffer Size"));
            SetValue(*m_normalisation, r, QString::number(m_settings->m_nBufferSize), true);
        }
    m_normalisation->update();
}

void CPageSystemSSS::OnEndEditNormalisation()
{
    if (!m_settings)
        return;
    bool sizeRead = false;
    for (int r = 0; r < static_cast<int>(m_normalisationRows.size()); ++r)
    {
        if (!SssModified(*m_normalisation, r))
            continue;
        if (m_normalisationRows[r] == kRowNormalisation)
        {
            const int mode = ChoiceOf(*m_normalisation, r);
            if (mode == 0 || mode == 1)
                m_settings->m_nBufferMode = mode;
        }
        else
        {
            const double size = SssNumber(*m_normalisation, r);
            // Limits the size to 10 to 65535 before the conversion to int, so a huge number cannot
            // overflow it: 3 gives 10, 70000 gives 65535, and 250.7 is cut to 250.
            m_settings->m_nBufferSize = size <= 10.0 ? 10 : size > 65535.0 ? 65535 : static_cast<int>(size);
            sizeRead = true;
        }
    }
    // Gives a size that was never set a usable start. Switching to dynamic mode with a stored 0
    // sets 500, which the refill shows in the new row. A size typed in this edit is left as it is.
    if (!sizeRead && m_settings->m_nBufferSize == 0)
        m_settings->m_nBufferSize = 500;
    NotifyModified();
    FillNormalisation();
    OnContentResized();
}

// Channels.

void CPageSystemSSS::FillChannels()
{
    m_channelRows.clear();
    if (m_settings)
    {
        m_channelRows = {kRowFootprints};
        // The stored count is limited to 0 to 32, so a bad value cannot create a negative or huge
        // number of rows. Channel n gets the kind kRowChannelBase + n: channel 3 is kind 17, and
        // the edit handler subtracts the base again.
        for (int n = 0; n < std::clamp(m_settings->m_nChannelCount, 0, 32); ++n)
            m_channelRows.push_back(kRowChannelBase + n);
    }
    InitValueGrid(*m_channels, static_cast<int>(m_channelRows.size()));
    if (!m_settings)
        return;
    static const GnssChoice onOff = SssChoice({{"On", 1}, {"Off", 0}});
    for (int r = 0; r < static_cast<int>(m_channelRows.size()); ++r)
        if (m_channelRows[r] == kRowFootprints)
        {
            SetLabel(*m_channels, r, QStringLiteral("Footprint Count"));
            SetValue(*m_channels, r, QString::number(m_settings->m_nFootprintCount), true);
        }
        else
        {
            const int n = m_channelRows[r] - kRowChannelBase;
            SetLabel(*m_channels, r, QStringLiteral("Channel %1").arg(n));
            SetChoice(*m_channels, r, onOff, m_settings->IsChannelSelected(static_cast<uint32_t>(n)) ? 1 : 0, true);
        }
    m_channels->update();
}

void CPageSystemSSS::OnEndEditChannels()
{
    if (!m_settings)
        return;
    for (int r = 0; r < static_cast<int>(m_channelRows.size()); ++r)
    {
        if (!SssModified(*m_channels, r))
            continue;
        if (m_channelRows[r] == kRowFootprints)
        {
            const double count = SssNumber(*m_channels, r);
            // Limits the footprint count to 25 to 2000 and cuts off decimals: 10 gives 25, 300.9
            // gives 300.
            m_settings->m_nFootprintCount = count <= 25.0 ? 25 : count >= 2000.0 ? 2000 : static_cast<int>(count);
        }
        else
            m_settings->SetChannel(static_cast<uint32_t>(m_channelRows[r] - kRowChannelBase),
                                   ChoiceOf(*m_channels, r) == 1);
    }
    NotifyModified();
    FillChannels();
    OnContentResized();
}

// Clears the focus in the other three grids, so the page shows one active cell at a time.
void CPageSystemSSS::OnClick(QGridCtrl* grid)
{
    for (QGridCtrl* g : {m_geo, m_altitude, m_normalisation, m_channels})
        if (g != grid)
            g->ClearFocus(true);
}

// Refills the grids when the palette changes, so the cells are set up again under the new colours.
// Without a system there is nothing to redraw.
void CPageSystemSSS::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_system)
        OnSetActive();
}

void CPageSystemSSS::OnContentResized()
{
    if (parentWidget())
        FitWindowToParent(this);
    for (QGridCtrl* g : {m_geo, m_altitude, m_normalisation, m_channels})
    {
        g->SetColumnWidth(0, 150);
        // The value column takes what the 150 pixels of the label column leave, but at least 40: a
        // viewport of 400 gives 250, one of 160 gives 40.
        g->SetColumnWidth(1, std::max(40, g->viewport()->width() - 150));
        if (g != m_channels)
            FitGridHeight(*g);
    }
}

} // namespace Rux::ComputationSetup
