// Writes pictures of the grid controls into a folder: every cell kind, a
// row grid and an open colour list. Run by scripts/screenshots.
#include "libraries/ui/ColorCells.h"
#include "libraries/ui/GridCellMaskedEdit.h"
#include "libraries/ui/RowGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QAbstractItemView>
#include <QDir>
#include <QPainter>
#include <QStyleFactory>

#include <cstdio>

namespace {

void Save(QWidget& w, const QString& dir, const char* name)
{
    QApplication::processEvents();
    if (!w.grab().save(QDir(dir).filePath(name)))
        std::fprintf(stderr, "cannot write %s\n", name);
}

void CellKinds(const QString& dir)
{
    QGridCtrl g;
    g.resize(520, 330);
    g.InitGrid(12, 2, 1, 0, nullptr, false);
    QStringList opts{"Off", "On", "Auto"};
    std::vector<std::uint32_t> data{0, 1, 2};
    SYSTEMTIME st{};
    st.wYear = 2024;
    st.wMonth = 3;
    st.wDay = 7;
    st.wHour = 14;
    st.wMinute = 5;
    struct Row {
        const char* name;
        std::uint32_t flags;
        const char* text;
    };
    const Row rows[] = {
        {"Label", GCD_LABEL, "Label text"},        {"Edit", GCD_EDIT, "12.50"},
        {"Check", GCD_CHECK, "Enabled"},           {"Combo", GCD_COMBO, "On"},
        {"Date", GCD_DATE, ""},                    {"Time", GCD_TIME, ""},
        {"Browse", GCD_BROWSE, ""},                {"Edit + browse", GCD_EDIT | GCD_BROWSE, "/data/line1.xml"},
        {"Spin", GCD_EDIT | GCD_SPIN, "5"},        {"Button", GCD_BUTTON_TEXT, "&Open"},
        {"Grey info", GCD_GREY | GCD_INFO, "read only"},
    };
    sQGridCellDef h;
    h.flags = GCD_HEADER_INFO;
    h.text = "Kind";
    g.SetCellDef(h);
    h.col = 1;
    h.text = "Cell";
    g.SetCellDef(h);
    int r = 1;
    for (const auto& row : rows) {
        sQGridCellDef n;
        n.row = r;
        n.flags = GCD_INFO;
        n.text = row.name;
        g.SetCellDef(n);
        sQGridCellDef v;
        v.row = r;
        v.col = 1;
        v.flags = row.flags;
        v.text = row.text;
        v.options = &opts;
        v.itemData = &data;
        v.time = &st;
        CGridCellBase* c = g.SetCellDef(v);
        if (auto* chk = dynamic_cast<CGridCellCheck*>(c))
            chk->SetCheck(true);
        ++r;
    }
    g.SetColumnWidth(0, 140);
    g.SetColumnWidth(1, 340);
    g.show();
    Save(g, dir, "cell-kinds.png");

    QGridCtrl m;
    m.resize(520, 160);
    m.InitGrid(5, 2, 0, 0, nullptr, false);
    const char* names[] = {"Latitude", "Longitude", "Date", "Time", "S-52 colour"};
    for (int i = 0; i < 5; ++i) {
        sQGridCellDef n;
        n.row = i;
        n.flags = GCD_INFO;
        n.text = names[i];
        m.SetCellDef(n);
    }
    for (int i = 0; i < 4; ++i) {
        sQGridCellDef v;
        v.row = i;
        v.col = 1;
        v.flags = GCD_MASKED;
        m.SetCellDef(v);
    }
    static_cast<CGridCellMaskedEdit*>(m.GetCell(0, 1))->SetMask(sAngleValue{52, 22, 30.5f, 'N'}, false, 5);
    static_cast<CGridCellMaskedEdit*>(m.GetCell(1, 1))->SetMask(sAngleValue{4, 53, 12.25f, 'E'}, false, 7);
    static_cast<CGridCellMaskedEdit*>(m.GetCell(2, 1))->SetDate(2024, 3, 7);
    static_cast<CGridCellMaskedEdit*>(m.GetCell(3, 1))->SetTime(14, 5);
    m.SetCellType(4, 1, &CGridCellComboColorS52::Create);
    static_cast<CGridCellComboColor*>(m.GetCell(4, 1))->SetColor(19);
    m.SetColumnWidth(0, 140);
    m.SetColumnWidth(1, 340);
    m.show();
    Save(m, dir, "masked-and-colour-cells.png");
}

void RowGridPicture(const QString& dir)
{
    CGridRowContainer rows;
    auto power = std::make_unique<QGridRowEnum>();
    power->m_strId = "1";
    power->m_strName = "Transmit power";
    power->AddOption("Low", 0);
    power->AddOption("High", 1);
    power->m_nValue = 1;
    rows.Add(std::move(power));
    auto gain = std::make_unique<QGridRowInt>();
    gain->m_strId = "2";
    gain->m_strName = "Gain (dB)";
    gain->m_nValue = 12;
    rows.Add(std::move(gain));
    auto draft = std::make_unique<QGridRowDouble>();
    draft->m_strId = "3";
    draft->m_strName = "Draft (m)";
    draft->m_dValue = 2.35;
    rows.Add(std::move(draft));
    auto serial = std::make_unique<QGridRowString>();
    serial->m_strId = "4";
    serial->m_strName = "Serial number";
    serial->m_strValue = "SN-20419";
    serial->m_bReadOnly = true;
    rows.Add(std::move(serial));
    QGridCtrl g;
    g.resize(360, 120);
    g.show();
    FillRowGrid(g, rows);
    Save(g, dir, "row-grid.png");
}

void OpenColourList(const QString& dir)
{
    QGridCtrl g;
    g.resize(320, 360);
    g.InitGrid(3, 2, 0, 0, nullptr, false);
    sQGridCellDef n;
    n.flags = GCD_INFO;
    n.text = "Line colour";
    g.SetCellDef(n);
    g.SetCellType(0, 1, &CGridCellComboColorS52::Create);
    auto* cell = static_cast<CGridCellComboColor*>(g.GetCell(0, 1));
    cell->AddExtraItem(0, "<Use own color>", -1);
    cell->MeasureDropWidth(g.fontMetrics());
    cell->SetColor(6);
    g.SetColumnWidth(0, 110);
    g.SetColumnWidth(1, 190);
    g.show();
    g.EditCell(0, 1);
    auto* list = qobject_cast<QComboBox*>(g.GetEditor());
    QApplication::processEvents();
    if (list && list->view()) {
        QWidget* popup = list->view()->window();
        QPixmap grid = g.grab();
        QPixmap drop = popup->grab();
        QPixmap out(std::max(grid.width(), g.GetCellRect(0, 1).left() + drop.width()),
                    std::max(grid.height(), g.GetCellRect(0, 1).bottom() + drop.height()));
        out.fill(Qt::white);
        QPainter p(&out);
        p.drawPixmap(0, 0, grid);
        p.drawPixmap(g.GetCellRect(0, 1).left(), g.GetCellRect(0, 1).bottom(), drop);
        p.end();
        out.save(QDir(dir).filePath("colour-list-open.png"));
    }
    g.EndEditing(0);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    CellKinds(dir);
    RowGridPicture(dir);
    OpenColourList(dir);
    return 0;
}
