/*
 * Shows one sound velocity profile in three grids, a quantity list, statistics and a chart, and
 * passes the operator's edits to the presenter. SetProfiles names the data and OnInitDialog then
 * builds the grids. From there each finished edit runs the same way: the handler reads the cells,
 * gives the values to the presenter and refreshes the affected grids from it, so they show what
 * the presenter holds and not what was typed. The chart area calls back into the page to paint and
 * to show the hover tip; PaintChart leaves behind the scale that HoverAt needs.
 */
#include "libraries/svp/ui/PropertyPageSvp.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "libraries/svp/ui/VelocityProfileChartDraw.h"
#include "libraries/ui/DialogControls.h"
#include "libraries/ui/GridCellDef.h"
#include "libraries/ui/GridCellMaskedEdit.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/ui/TipWindow.h"
#include "libraries/util/LatLonText.h"
#include "libraries/util/S52Colours.h"
#include "platform/suite/UnitLibrary.h"

namespace Rux::Svp::ui
{
namespace
{
// The order gives the list entries their places and the menu commands their numbers: 9282 + k
// stands for entry k, so 9284 selects kColumnSalinity. The upper limit in OnCommand and the loop
// in contextMenuEvent rest on there being six entries.
constexpr int kQuantities[] = {kColumnVelocity,     kColumnTemperature, kColumnSalinity,
                               kColumnConductivity, kColumnDensity,     kColumnPressure};
constexpr int kChartScheme = 1;

void Cell(QGridCtrl* grid, int row, int col, std::uint32_t flags, const QString& text,
          const QStringList* options = nullptr, const std::vector<std::uint32_t>* data = nullptr)
{
    sQGridCellDef def;
    def.row = row;
    def.col = col;
    def.flags = flags;
    def.text = text;
    def.options = options;
    def.itemData = data;
    grid->SetCellDef(def);
}
} // namespace

// The chart area: paints the chart of the page's selected profile and
// reports the cursor for the hover tip.
class CSvpChartArea : public QFrame
{
public:
    explicit CSvpChartArea(CPropertyPageSvp* page) : QFrame(page), m_page(page)
    {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Without tracking, Qt sends move events only while a button is held, and the tip would
        // not follow the cursor.
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        // The base class draws the frame before the painter below is opened, since only one
        // painter may be active on a widget at a time.
        QFrame::paintEvent(e);
        QPainter dc(this);
        m_page->PaintChart(dc);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        // HoverAt compares with the chart's geometry, which is in page coordinates, so the
        // position is mapped from the area to the page.
        const QPoint at = mapToParent(e->position().toPoint());
        m_page->HoverAt(at.x(), at.y());
    }
    // The point -1, -1 lies outside the chart, which makes HoverAt hide the tip.
    void leaveEvent(QEvent*) override { m_page->HoverAt(-1, -1); }

private:
    CPropertyPageSvp* m_page;
};

// Only creates and connects the controls; the grids are filled in OnInitDialog. The presenter
// starts with no list and with m_quantityFallback as its quantity, so it has a place to keep the
// choice until SetProfiles is called.
CPropertyPageSvp::CPropertyPageSvp(ISvpPageOwner* owner, QWidget* parent)
    : QWidget(parent), m_owner(owner), m_presenter(std::make_unique<CSvpPagePresenter>(nullptr, &m_quantityFallback))
{
    setWindowTitle("Sound Velocity Profile");
    m_info = new QGridCtrl(this);
    m_position = new QGridCtrl(this);
    m_data = new QGridCtrl(this);
    m_quantityCombo = new QComboBox(this);
    m_min = new QLabel(this);
    m_max = new QLabel(this);
    m_max->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_meanLabel = new QLabel("Mean:", this);
    m_mean = new QLabel(this);
    m_mean->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_chart = new CSvpChartArea(this);
    SetDlgItemId(m_info, IDC_INFO_GRID);
    SetDlgItemId(m_position, IDC_POSITION_GRID);
    SetDlgItemId(m_data, IDC_DATA_GRID);
    SetDlgItemId(m_quantityCombo, IDC_QUANTITY);
    SetDlgItemId(m_min, IDC_MIN);
    SetDlgItemId(m_max, IDC_MAX);
    SetDlgItemId(m_meanLabel, IDC_MEAN_LABEL);
    SetDlgItemId(m_mean, IDC_MEAN);
    SetDlgItemId(m_chart, IDC_CHART);

    // Three rows each: the two upper grids keep their height, the samples and the chart take the rest.
    for (QGridCtrl* g : {m_info, m_position})
        g->setFixedHeight(3 * g->GetDefCellHeight() + 2 * g->frameWidth() + 2);
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_info, 0, 0, 1, 4);
    layout->addWidget(m_position, 1, 0, 1, 4);
    layout->addWidget(new QLabel("Depth vs. :", this), 2, 0);
    layout->addWidget(m_quantityCombo, 2, 1);
    layout->addWidget(m_min, 2, 2);
    layout->addWidget(m_max, 2, 3);
    layout->addWidget(m_data, 3, 0, 1, 2);
    layout->addWidget(m_chart, 3, 2, 2, 2);
    layout->addWidget(m_meanLabel, 4, 0);
    layout->addWidget(m_mean, 4, 1);
    layout->setRowStretch(3, 1);
    layout->setColumnStretch(2, 1);
    layout->setColumnStretch(3, 1);

    for (int q : kQuantities)
        m_quantityCombo->addItem(QString::fromStdString(QuantityNameOf(q)), q);
    // The activated signal comes only from the operator's own choice, not from setCurrentIndex, so
    // BuildDataGrid can move the selection without starting another rebuild.
    connect(m_quantityCombo, &QComboBox::activated, this,
            [this](int index) { OnQuantityChosen(m_quantityCombo->itemData(index).toInt()); });
    connect(m_info, &CGridCtrl::endLabelEdit, this, [this](int r, int c, int) { OnEndEditInfo(r, c); });
    connect(m_position, &CGridCtrl::endLabelEdit, this, [this](int r, int c, int) { OnEndEditPosition(r, c); });
    connect(m_data, &CGridCtrl::endLabelEdit, this, [this](int r, int c, int) { OnEndEditData(r, c); });
    // The owner hears of a sample edit as soon as it starts, so "Apply" is
    // offered while the operator types.
    connect(m_data, &CGridCtrl::beginLabelEdit, this, [this](int, int) {
        if (m_presenter->changed)
            m_presenter->changed();
    });
    // A cell chosen in one grid clears the selection of the other two.
    const auto only = [this](QGridCtrl* keep) {
        for (QGridCtrl* g : {m_info, m_position, m_data})
            if (g != keep)
                g->ClearFocus(true);
    };
    // The helper is captured by copy, as the local one is gone when the constructor returns.
    connect(m_info, &CGridCtrl::cellClicked, this, [only, this](int, int) { only(m_info); });
    connect(m_position, &CGridCtrl::cellClicked, this, [only, this](int, int) { only(m_position); });
    connect(m_data, &CGridCtrl::cellClicked, this, [only, this](int, int) { only(m_data); });

    m_tip = new CTipWindow;
    m_tip->Create(this);
    m_presenter->SetUnit(GetConvToMeters(), GetUnitAbbr());
    m_presenter->changed = [this]() {
        emit profileChanged();
        if (m_owner)
            m_owner->SvpPageChanged();
    };
}

CPropertyPageSvp::~CPropertyPageSvp()
{
    delete m_tip;
}

// A null quantity falls back to the page's own member, so the presenter has one to point at in
// both cases. The grids are not refreshed here; OnInitDialog or Rebuild does that.
void CPropertyPageSvp::SetProfiles(CVelocityProfileWrapper* profiles, int* quantity)
{
    m_presenter->SetList(profiles, quantity ? quantity : &m_quantityFallback);
}

bool CPropertyPageSvp::OnInitDialog()
{
    m_presenter->SetCoordinateMode(0);
    BuildInfoRows();
    BuildPositionRows();
    BuildDataGrid();
    FillDataGrid();
    Relayout();
    // Until this is set, changeEvent queues no Rebuild and HoverAt shows no tip, so both wait for
    // the first complete fill.
    m_initialised = true;
    return true;
}

// The column checks matter because a resize can arrive before OnInitDialog has given the grids
// their columns. The first column gets its width before the columns are stretched, so that the
// stretch starts from the right widths.
void CPropertyPageSvp::Relayout()
{
    for (QGridCtrl* g : {m_info, m_position})
        if (g->GetColumnCount() > 0)
        {
            g->SetColumnWidth(0, 175);
            g->ExpandColumnsToFit();
        }
    if (m_data->GetColumnCount() > 0)
    {
        m_data->AutoSizeColumn(0);
        m_data->ExpandColumnsToFit();
    }
    update();
}

void CPropertyPageSvp::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The grids learn their new sizes from their own resize events, which come after this one.
    QTimer::singleShot(0, this, [this]() { Relayout(); });
}

void CPropertyPageSvp::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The grids are built and filled anew with the colours of the new palette,
    // after the grids have taken it themselves.
    if (event->type() == QEvent::PaletteChange && m_initialised)
        QMetaObject::invokeMethod(this, &CPropertyPageSvp::Rebuild, Qt::QueuedConnection);
}

// Unlike OnInitDialog it leaves the coordinate mode alone, so a switch to grid coordinates
// survives a change of palette.
void CPropertyPageSvp::Rebuild()
{
    BuildInfoRows();
    BuildPositionRows();
    BuildDataGrid();
    FillDataGrid();
    Relayout();
}

// The cells go to fixed rows: id 0, date 1, time 2. InfoRows therefore has to give three rows or
// none, and OnEndEditInfo reads date and time back from the same places. With no rows the grid
// stays empty.
void CPropertyPageSvp::BuildInfoRows()
{
    const auto rows = m_presenter->InfoRows();
    m_info->InitGrid(int(rows.size()), 2, 0, 1, nullptr, false);
    if (rows.empty())
        return;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    m_presenter->DateTimeOf(year, month, day, hour, minute);
    Cell(m_info, 0, 0, GCD_LABEL, "Profile Id");
    if (m_presenter->ProfileIdIsChoice())
    {
        // The cell definition takes pointers to these lists, so they are static and outlive this
        // call. They are cleared first because the entries of the previous call are still in them.
        static thread_local QStringList texts;
        static thread_local std::vector<std::uint32_t> ids;
        texts.clear();
        ids.clear();
        for (const auto& c : m_presenter->ProfileChoices())
        {
            texts << QString::fromStdString(c.text);
            ids.push_back(std::uint32_t(c.id));
        }
        Cell(m_info, 0, 1, GCD_COMBO, QString(), &texts, &ids);
        // The current id is selected by its value, not by its position. std::stoi throws on text
        // that does not start with a number, so the id text has to be numeric here.
        m_info->SelectComboItemData(0, 1, std::uint32_t(std::stoi(m_presenter->ProfileIdText())));
    }
    else
    {
        Cell(m_info, 0, 1, GCD_INFO, QString::fromStdString(m_presenter->ProfileIdText()));
    }
    Cell(m_info, 1, 0, GCD_LABEL, "Date");
    Cell(m_info, 1, 1, GCD_MASKED, QString());
    if (auto* date = dynamic_cast<CGridCellMaskedEdit*>(m_info->GetCell(1, 1)))
        date->SetDate(year, month, day);
    Cell(m_info, 2, 0, GCD_LABEL, "UTC Time");
    Cell(m_info, 2, 1, GCD_MASKED, QString());
    if (auto* time = dynamic_cast<CGridCellMaskedEdit*>(m_info->GetCell(2, 1)))
        time->SetTime(hour, minute);
}

// Rows 1 and 2 hold either easting and northing or latitude and longitude, in that order, and
// OnEndEditPosition relies on it when it reads them back. The coordinate mode also serves as an
// index into modes, so it has to be 0 or 1.
void CPropertyPageSvp::BuildPositionRows()
{
    const auto rows = m_presenter->PositionRows();
    m_position->InitGrid(int(rows.size()), 2, 0, 1, nullptr, false);
    const CVelocityProfile* p = m_presenter->Selected();
    if (rows.empty() || !p)
        return;
    static const QStringList modes{"Geographic", "Grid"};
    static const std::vector<std::uint32_t> modeValues{0, 1};
    Cell(m_position, 0, 0, GCD_LABEL, "Coordinate system");
    Cell(m_position, 0, 1, GCD_COMBO, modes[m_presenter->CoordinateMode()], &modes, &modeValues);
    if (m_presenter->CoordinateMode() == 1)
    {
        std::string e, n;
        m_presenter->GridTexts(e, n);
        Cell(m_position, 1, 0, GCD_LABEL, "Easting");
        Cell(m_position, 1, 1, GCD_EDIT, QString::fromStdString(e));
        Cell(m_position, 2, 0, GCD_LABEL, "Northing");
        Cell(m_position, 2, 1, GCD_EDIT, QString::fromStdString(n));
    }
    else
    {
        Cell(m_position, 1, 0, GCD_LABEL, "Latitude");
        Cell(m_position, 2, 0, GCD_LABEL, "Longitude");
        for (int r : {1, 2})
        {
            Cell(m_position, r, 1, GCD_MASKED, QString());
            sDMS dms;
            DegreesToDms(r == 1 ? p->latitude : p->longitude, r == 1, dms, 59.999996f);
            if (auto* angle = dynamic_cast<CGridCellMaskedEdit*>(m_position->GetCell(r, 1)))
                angle->SetMask(sAngleValue{dms.degrees, dms.minutes, dms.seconds, dms.hemisphere}, false, eMaskDMS);
        }
    }
}

// One heading row, one row per sample and an empty row at the end for a new sample: 10 samples
// give 12 rows. Without a profile only the heading stays. The quantity list is brought in line
// here too, which matters when the quantity was chosen from the menu.
void CPropertyPageSvp::BuildDataGrid()
{
    const CVelocityProfile* p = m_presenter->Selected();
    const int rows = p ? int(p->samples.size()) + 2 : 1;
    m_data->InitGrid(rows, 3, 1, 1, nullptr, false);
    const int index = m_quantityCombo->findData(m_presenter->Quantity());
    m_quantityCombo->setCurrentIndex(index);
}

// Expects the size made by BuildDataGrid, so that has to run first when the number of samples has
// changed. Redrawing is off while the cells are written, and the statistics and the chart are
// refreshed at the end because they depend on the same samples.
void CPropertyPageSvp::FillDataGrid()
{
    m_data->SetRedraw(false);
    Cell(m_data, 0, 1, GCD_LABEL, "Depth");
    Cell(m_data, 0, 2, GCD_LABEL, QString::fromStdString(m_presenter->QuantityName()));
    const auto rows = m_presenter->SampleRows();
    const QColor valid = BgrColour(GetS52ColorRGB(0, 1));
    const QColor invalid = BgrColour(GetS52ColorRGB(2, 1));
    for (size_t k = 0; k < rows.size(); ++k)
    {
        const int r = int(k) + 1;
        Cell(m_data, r, 0, GCD_LABEL, QString::fromStdString(rows[k].number));
        Cell(m_data, r, 1, GCD_EDIT, QString::fromStdString(rows[k].depth));
        Cell(m_data, r, 2, GCD_EDIT, QString::fromStdString(rows[k].value));
        if (CGridCellBase* c = m_data->GetCell(r, 1))
            c->SetTextClr(GridColourFromQColor(rows[k].depthInvalid ? invalid : valid));
        if (CGridCellBase* c = m_data->GetCell(r, 2))
            c->SetTextClr(GridColourFromQColor(rows[k].valueInvalid ? invalid : valid));
    }
    // The blank row sits after the last sample: with 10 samples it is row 11.
    if (m_presenter->Selected())
    {
        const int last = int(rows.size()) + 1;
        Cell(m_data, last, 0, GCD_LABEL, QString());
        Cell(m_data, last, 1, GCD_EDIT, QString());
        Cell(m_data, last, 2, GCD_EDIT, QString());
    }
    m_data->SetRedraw(true);
    FillStatistics();
    m_chart->update();
}

void CPropertyPageSvp::FillStatistics()
{
    std::string minimum, maximum, mean;
    m_presenter->Statistics(minimum, maximum, mean);
    m_min->setText(QString::fromStdString(minimum));
    m_max->setText(QString::fromStdString(maximum));
    m_mean->setText(QString::fromStdString(mean));
    m_meanLabel->setVisible(!mean.empty());
}

void CPropertyPageSvp::OnEndEditInfo(int row, int col)
{
    if (row < 0 || col < 0)
        return;
    const auto rows = m_presenter->InfoRows();
    if (size_t(row) >= rows.size())
        return;
    if (rows[size_t(row)] == CSvpPagePresenter::kRowProfileId)
    {
        // A list cell carries the id as item data; a plain cell is parsed, and text that is no
        // number gives 0.
        const int id =
            m_presenter->ProfileIdIsChoice() ? m_info->GetComboItemData(row, 1) : m_info->GetItemText(row, 1).toInt();
        m_presenter->SelectProfile(id);
        BuildPositionRows();
        BuildDataGrid();
        FillDataGrid();
    }
    else
    {
        // Date and time are read together whichever was edited, since SetDateTime takes both.
        sDateValue date;
        sTimeValue time;
        if (auto* cell = dynamic_cast<CGridCellMaskedEdit*>(m_info->GetCell(1, 1)))
            cell->GetDateValue(date);
        if (auto* cell = dynamic_cast<CGridCellMaskedEdit*>(m_info->GetCell(2, 1)))
            cell->GetTimeValue(time);
        if (!m_presenter->SetDateTime(date.year, date.month, date.day, time.hour, time.minute))
            emit invalidTime();
    }
    // Runs after a refused time too, and puts the presenter's date and time back in the cells.
    BuildInfoRows();
    Relayout();
}

void CPropertyPageSvp::OnEndEditPosition(int row, int col)
{
    if (row < 0 || col < 0)
        return;
    if (row == 0)
    {
        const QString text = m_position->GetItemText(0, 1);
        m_presenter->SetCoordinateMode(text == "Grid" ? 1 : 0);
    }
    else if (m_presenter->CoordinateMode() == 1)
    {
        m_presenter->SetGrid(TextToDouble(m_position->GetItemText(1, 1).toStdString()),
                             TextToDouble(m_position->GetItemText(2, 1).toStdString()));
    }
    else
    {
        double degrees[2] = {0, 0};
        // Row 1 goes to degrees[0] as the latitude and row 2 to degrees[1] as the longitude. Both
        // are read even when one was edited, because SetGeographic takes the pair.
        for (int r : {1, 2})
            if (auto* cell = dynamic_cast<CGridCellMaskedEdit*>(m_position->GetCell(r, 1)))
            {
                sAngleValue v;
                cell->GetAngleValue(v, false);
                degrees[r - 1] = DmsToDegrees(v.degrees, v.minutes, v.seconds, v.hemisphere);
            }
        m_presenter->SetGeographic(degrees[0], degrees[1]);
    }
    // Needed after a change of mode, since the labels and the cell types differ between the two.
    BuildPositionRows();
    Relayout();
}

void CPropertyPageSvp::OnEndEditData(int row, int col)
{
    if (row < 0 || col < 0 || !m_presenter->Selected())
        return;
    // Every row below the heading is collected, the blank last one included, so that a sample
    // typed there reaches the presenter. With 3 samples the grid has 5 rows and texts gets 4
    // pairs; grid row r is texts[r - 1].
    std::vector<std::pair<std::string, std::string>> texts;
    for (int r = 1; r < m_data->GetRowCount(); ++r)
        texts.emplace_back(m_data->GetItemText(r, 1).toStdString(), m_data->GetItemText(r, 2).toStdString());
    if (m_presenter->ApplyDataEdits(row, texts))
        BuildDataGrid();
    FillDataGrid();
    Relayout();
    // Puts the cursor back on the edited cell after the refill.
    m_data->SetFocusCell(row, col);
    m_data->SetSelectedRange(row, col, row, col);
}

void CPropertyPageSvp::OnCommand(int id)
{
    if (id >= 9282 && id <= 9287)
    {
        OnQuantityChosen(kQuantities[id - 9282]);
        return;
    }
    if (id != ID_DELETE_ROW && id != ID_INSERT_ROW)
        return;
    // A set keeps a row once even when several of its cells are selected. Row 0 and column 0 are
    // headings and are not examined.
    std::set<int> rows;
    for (int r = 1; r < m_data->GetRowCount(); ++r)
        for (int c = 1; c < m_data->GetColumnCount(); ++c)
            if (m_data->IsCellSelected(r, c))
                rows.insert(r);
    if (id == ID_DELETE_ROW)
        m_presenter->DeleteRows(rows);
    else
        m_presenter->InsertRows(rows);
    BuildDataGrid();
    FillDataGrid();
    Relayout();
}

void CPropertyPageSvp::OnQuantityChosen(int quantity)
{
    m_presenter->SetQuantity(quantity);
    BuildDataGrid();
    FillDataGrid();
    Relayout();
}

void CPropertyPageSvp::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_presenter->Selected())
        return;
    m_tip->Hide();
    QMenu menu(this);
    // The event position is relative to the page and is mapped to the samples grid to tell which
    // of the two menus applies.
    const QPoint inData = m_data->mapFrom(this, event->pos());
    if (m_data->rect().contains(inData))
    {
        int r0 = 0, c0 = 0, r1 = 0, c1 = 0;
        m_data->GetSelectedRange(r0, c0, r1, c1);
        const QString s = r1 > r0 ? "s" : "";
        menu.addAction("Delete Row" + s, this, [this]() { OnCommand(ID_DELETE_ROW); });
        menu.addAction("Insert Row" + s, this, [this]() { OnCommand(ID_INSERT_ROW); });
    }
    else
    {
        QMenu* sub = menu.addMenu("Depth versus");
        for (int k = 0; k < 6; ++k)
        {
            QAction* a = sub->addAction(QString::fromStdString(QuantityNameOf(kQuantities[k])), this,
                                        [this, k]() { OnCommand(9282 + k); });
            a->setCheckable(true);
            a->setChecked(kQuantities[k] == m_presenter->Quantity());
        }
    }
    menu.exec(event->globalPos());
}

void CPropertyPageSvp::PaintChart(QPainter& dc)
{
    CVelocityProfile* p = m_presenter->Selected();
    if (!p || p->samples.empty())
        return;
    CVelocityProfileChartDraw chart(m_chart, p, m_presenter->Quantity(), kChartScheme);
    chart.DrawInto(dc, m_chart->rect());
    m_originY = chart.m_originY;
    m_extentY = chart.m_extentY;
    // HoverAt divides by this scale to turn chart units back into a depth.
    m_scale = chart.m_scale;
}

QString CPropertyPageSvp::HoverAt(int x, int y)
{
    const CVelocityProfile* p = m_presenter->Selected();
    if (!m_initialised || !p || p->samples.empty())
        return QString();
    const QRect area = m_chart->geometry();
    if (!area.contains(x, y))
    {
        m_tip->Hide();
        return QString();
    }
    // The mapping of the last paint, planned again when the chart has not been painted yet.
    const ChartPlan plan = PlanProfileChart(*p, m_presenter->Quantity(), false);
    m_originY = plan.originY;
    m_extentY = plan.extentY;
    const QRect inner = area.adjusted(5, 5, -5, -5);
    // The height is added to the top because inner.bottom() would be one pixel less.
    const int top = inner.top(), bottom = inner.top() + inner.height();
    // Maps the cursor linearly from the inner area to the depth axis. With an extent of 1000, an
    // origin of 0, a scale of 10, top 100 and bottom 300, y = 150 gives (1000 * 50 / 200 + 0) / 10
    // = 25. An area without height takes the origin, which avoids a division by zero. The result
    // is not clamped, as NearestSample picks a sample for it anyway.
    const double d = bottom == top ? m_originY / m_scale
                                   : (double(m_extentY) * (y - top) / double(bottom - top) + m_originY) / m_scale;
    const QString text = QString::fromStdString(m_presenter->TipText(m_presenter->NearestSample(d)));
    m_tip->ClearLines();
    m_tip->AddLine(QString(), QString());
    m_tip->AddLine(text, QString());
    m_tip->AddLine(QString(), QString());
    m_tip->ShowAt(x, y, 7);
    return text;
}
} // namespace Rux::Svp::ui
