// The grid control itself: painting only when redraw is on and only the
// cells in view, no widget per cell, fixed bands that stay while the rest
// scrolls, hit testing and class replacement.
#include "platform/kits/grid/GridCtrl.h"

#include <QApplication>
#include <QDialog>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Counts the cells painted.
class CountingCell : public CGridCell
{
public:
    static inline int drawn = 0;
    static std::unique_ptr<CGridCellBase> Create() { return std::make_unique<CountingCell>(); }
    void Draw(QPainter& p, const QRect& r, CGridCtrl& g, int row, int col) override
    {
        ++drawn;
        CGridCell::Draw(p, r, g, row, col);
    }
};

struct KitGrid
{
    CGridCtrl grid{1000, 4, 1, 1};
    KitGrid()
    {
        grid.resize(400, 300);
        for (int r = 0; r < grid.GetRowCount(); ++r)
            for (int c = 0; c < grid.GetColumnCount(); ++c)
            {
                grid.SetCellType(r, c, &CountingCell::Create);
                grid.SetItemText(r, c, QString("%1/%2").arg(r).arg(c));
            }
        grid.show();
        (void)QTest::qWaitForWindowExposed(&grid);
    }
    int Repaint()
    {
        CountingCell::drawn = 0;
        grid.viewport()->repaint();
        return CountingCell::drawn;
    }
};

} // namespace

TEST(GridKit, PaintsOnlyTheCellsInViewAndNothingWithRedrawOff)
{
    KitGrid k;
    int visibleRows = k.grid.viewport()->height() / k.grid.GetRowHeight(1) + 2;
    int painted = k.Repaint();
    EXPECT_GT(painted, 0);
    EXPECT_LE(painted, visibleRows * k.grid.GetColumnCount());
    k.grid.SetRedraw(false);
    EXPECT_EQ(k.Repaint(), 0);
    k.grid.SetItemText(5, 2, "changed");
    EXPECT_EQ(k.Repaint(), 0);
    k.grid.SetRedraw(true);
    EXPECT_GT(k.Repaint(), 0);
    // Thousands of cells, a handful of widgets (viewport and scroll bars).
    EXPECT_LT(k.grid.findChildren<QWidget*>().size(), 12);
}

TEST(GridKit, FixedBandsStayWhileTheRestScrolls)
{
    KitGrid k;
    QRect fixedBefore = k.grid.GetCellRect(0, 2);
    QRect headerBefore = k.grid.GetCellRect(10, 0);
    QRect cellBefore = k.grid.GetCellRect(10, 2);
    k.grid.verticalScrollBar()->setValue(100);
    EXPECT_EQ(k.grid.GetCellRect(0, 2), fixedBefore);
    EXPECT_EQ(k.grid.GetCellRect(10, 2).top(), cellBefore.top() - 100);
    EXPECT_EQ(k.grid.GetCellRect(10, 0).top(), headerBefore.top() - 100);
    int row = -1, col = -1;
    ASSERT_TRUE(k.grid.CellFromPoint(k.grid.GetCellRect(0, 2).center(), row, col));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(col, 2);
    QRect under = k.grid.GetCellRect(20, 3);
    ASSERT_TRUE(k.grid.CellFromPoint(under.center(), row, col));
    EXPECT_EQ(row, 20);
    EXPECT_EQ(col, 3);
    // Keyboard paging keeps the focus cell in view.
    k.grid.SetFocusCell(1, 1);
    QTest::keyClick(&k.grid, Qt::Key_PageDown);
    EXPECT_GT(k.grid.GetFocusRow(), 5);
    QRect focus = k.grid.GetCellRect(k.grid.GetFocusRow(), 1);
    EXPECT_TRUE(k.grid.viewport()->rect().contains(focus.center()));
}

TEST(GridKit, ClassReplacementKeepsCommonAttributesAndSizesHold)
{
    CGridCtrl g(3, 3);
    auto* c = g.GetCell(1, 1);
    c->SetText("t");
    c->SetBackClr(0x123456);
    c->SetImage(4);
    c->SetState(GVIS_READONLY);
    ASSERT_TRUE(g.SetCellType(1, 1, &CGridCellCheck::Create));
    auto* chk = dynamic_cast<CGridCellCheck*>(g.GetCell(1, 1));
    ASSERT_NE(chk, nullptr);
    EXPECT_EQ(chk->GetText(), "t");
    EXPECT_EQ(chk->GetBackClr(), 0x123456u);
    EXPECT_EQ(chk->GetImage(), 4);
    EXPECT_TRUE(chk->IsReadOnly());
    EXPECT_FALSE(g.SetCellType(5, 5, &CGridCell::Create));
    EXPECT_EQ(g.GetCell(3, 0), nullptr);
    EXPECT_FALSE(g.SetFixedRowCount(-1));
    EXPECT_TRUE(g.SetFixedRowCount(2));
    EXPECT_TRUE(g.GetCell(1, 2)->IsFixed());
    EXPECT_FALSE(g.SetRowCount(1)); // fewer rows than fixed rows
    EXPECT_TRUE(g.SetRowCount(5));
    EXPECT_EQ(g.GetItemText(1, 1), "t");
    {
        CGridCellCombo combo;
        EXPECT_FALSE(combo.SetOptions({"a", "b"}, {1}));
        EXPECT_TRUE(combo.GetOptions().isEmpty());
    }
}

// A page that sized its columns before it was laid out, or to the width it
// had before, still shows every value whole once its changes are done; a
// hidden column stays hidden, and columns that filled the view follow it.
TEST(GridKit, ColumnsWidenToTheirValuesAndFollowTheViewTheyFilled)
{
    CGridCtrl g(3, 3, 1, 0);
    g.resize(400, 120);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    g.SetItemText(0, 0, "Item");
    g.SetItemText(1, 0, "Computation Value");
    g.SetItemText(2, 1, "10.0 [deg]");
    g.SetItemText(0, 2, "Hidden");
    const int view = g.viewport()->width();
    g.SetColumnWidth(0, 30);
    g.SetColumnWidth(1, 20);
    g.SetColumnWidth(2, 0);
    EXPECT_EQ(g.GetColumnWidth(0), 30) << "not while the page is still at work";
    QApplication::processEvents();
    EXPECT_EQ(g.GetColumnWidth(0), g.GetColumnContentWidth(0));
    EXPECT_EQ(g.GetColumnWidth(1), g.GetColumnContentWidth(1));
    EXPECT_GT(g.GetColumnWidth(0), 30);
    EXPECT_EQ(g.GetColumnWidth(2), 0);

    // Columns stretched over the view: a wider value takes the room of the
    // last one, and a resize moves the last one's edge with the view's.
    g.SetColumnWidth(0, 200);
    g.SetColumnWidth(1, view - 200);
    QApplication::processEvents();
    g.SetItemText(1, 0, "A label much wider than two hundred pixels of text");
    QApplication::processEvents();
    EXPECT_GT(g.GetColumnWidth(0), 200);
    EXPECT_EQ(g.GetColumnWidth(0) + g.GetColumnWidth(1), view);
    const int second = g.GetColumnWidth(1);
    g.resize(500, 120);
    QApplication::processEvents();
    EXPECT_EQ(g.GetColumnWidth(1), second + g.viewport()->width() - view);
    EXPECT_EQ(g.GetColumnWidth(0) + g.GetColumnWidth(1), g.viewport()->width());

    // Switched off, the grid keeps what it is given.
    g.SetAutoFitColumns(false);
    g.SetColumnWidth(0, 30);
    QApplication::processEvents();
    EXPECT_EQ(g.GetColumnWidth(0), 30);
}

// A column sized to its content leaves each text the room it needs to the
// fraction of a pixel: the width it is drawn in cuts none of them.
TEST(GridKit, ColumnsSizedToTheirTextsCutNone)
{
    CGridCtrl g(1, 1, 0, 0);
    g.resize(400, 100);
    g.GetCell(0, 0)->SetFormat(DT_LEFT | DT_END_ELLIPSIS);
    for (const char* text : {"ASCII Logger", "Position Output", "Output setting", "Output node", "Redundancy based",
                             "10.0 [deg]", "Computation Value", "iI1l.,;:"})
    {
        SCOPED_TRACE(text);
        g.SetItemText(0, 0, text);
        g.SetColumnWidth(0, 1);
        ASSERT_TRUE(g.AutoSizeColumn(0));
        const int room = g.GetColumnWidth(0) - 2 * g.GetCell(0, 0)->GetMargin();
        EXPECT_EQ(QFontMetrics(g.font()).elidedText(text, Qt::ElideRight, room).toStdString(), text) << room;
    }
}

namespace
{
// The texts a cell draws, as the paint engine receives them.
class DrawnTexts : public QPaintDevice
{
public:
    QStringList texts;
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m)
        {
        case PdmWidth:
        case PdmHeight: return 400;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return QApplication::primaryScreen()->logicalDotsPerInch();
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 1;
        }
    }

private:
    struct Engine : QPaintEngine
    {
        QStringList* texts = nullptr;
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts->append(item.text()); }
        Type type() const override { return QPaintEngine::User; }
    };
    mutable Engine m_engine;

public:
    DrawnTexts() { m_engine.texts = &texts; }
};
} // namespace

// Auto-fit counts all a cell draws beside its text: a drop-down cell's
// arrow takes room of its own, so the fitted column shows each choice
// whole (the cell elides what its room cannot hold).
TEST(GridKit, ColumnsFittedToDropDownCellsShowTheirChoicesWhole)
{
    CGridCtrl g(2, 1, 0, 0);
    g.resize(400, 100);
    ASSERT_TRUE(g.SetCellType(1, 0, &CGridCellCombo::Create));
    auto* combo = static_cast<CGridCellCombo*>(g.GetCell(1, 0));
    combo->SetShowArrow(true);
    struct Case
    {
        int row;
        const char* text;
    } const cases[] = {{0, "Disabled"}, {1, "Disabled"},         {1, "Computation Value"},
                       {1, "Enabled"},  {1, "No dynamic model"}, {1, "iI1l.,;:"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.row ? "drop-down " : "plain ") + c.text);
        g.SetItemText(0, 0, c.row == 0 ? c.text : "");
        g.SetItemText(1, 0, c.row == 1 ? c.text : "");
        g.GetCell(c.row, 0)->SetFormat(DT_LEFT | DT_END_ELLIPSIS);
        g.SetColumnWidth(0, 1);
        ASSERT_TRUE(g.AutoSizeColumn(0));
        DrawnTexts drawn;
        {
            QPainter p(&drawn);
            p.setFont(g.font());
            g.PaintCell(p, c.row, 0, QRect(0, 0, g.GetColumnWidth(0), g.GetRowHeight(c.row)));
        }
        EXPECT_EQ(drawn.texts.join("|").toStdString(), c.text) << g.GetColumnWidth(0);
    }
}

// Return in a dialog's grid is the dialog's when it has a default button
// (Return presses it, as in its other controls); elsewhere it edits the
// focus cell. F2 always edits.
TEST(GridKit, ReturnPressesTheDialogsDefaultButton)
{
    struct Case
    {
        const char* where;
        bool dialog;
        bool defaultButton;
        Qt::Key key;
        bool pressed;
        bool editing;
    } const cases[] = {
        {"dialog with a default button", true, true, Qt::Key_Return, true, false},
        {"dialog with a default button, keypad", true, true, Qt::Key_Enter, true, false},
        {"dialog with a default button, F2", true, true, Qt::Key_F2, false, true},
        {"dialog without one", true, false, Qt::Key_Return, false, true},
        {"no dialog", false, false, Qt::Key_Return, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.where);
        std::unique_ptr<QWidget> top(c.dialog ? new QDialog : new QWidget);
        auto* grid = new CGridCtrl(3, 2, 1, 1, top.get());
        grid->setGeometry(0, 0, 200, 100);
        auto* ok = new QPushButton("OK", top.get());
        ok->setGeometry(0, 110, 60, 24);
        ok->setAutoDefault(false);
        ok->setDefault(c.defaultButton);
        int pressed = 0;
        QObject::connect(ok, &QPushButton::clicked, [&pressed] { ++pressed; });
        top->resize(220, 150);
        top->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(top.get()));
        grid->setFocus();
        grid->SetFocusCell(1, 1);
        QTest::keyClick(grid, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(pressed, c.pressed ? 1 : 0);
        EXPECT_EQ(grid->IsEditing(), c.editing);
        // Return in an open editor ends the edit and presses nothing.
        if (grid->IsEditing())
        {
            QTest::keyClick(grid->GetEditor(), Qt::Key_Return);
            EXPECT_FALSE(grid->IsEditing());
            EXPECT_EQ(pressed, 0);
        }
    }
}

// A title tip shows the whole text of a cell too narrow for it, in the
// grid's own tip colours, and only there: a cell whose text fits shows none,
// and another widget's tooltip keeps the system's colours.
TEST(GridKit, TitleTipsShowClippedTextInTheGridsColours)
{
    CGridCtrl g(2, 2);
    g.SetAutoFitColumns(false); // the column clips its text on purpose
    g.resize(300, 120);
    g.SetColumnWidth(1, 40);
    g.SetItemText(1, 0, "fits");
    g.SetItemText(1, 1, "a text much wider than its forty pixels");
    g.EnableTitleTips(true);
    g.SetTipColours(0x000000u, 0xFFCC66u); // black on a light blue (0x00BBGGRR)
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));

    const auto hover = [&g](int row, int col) {
        const QPoint at = g.GetCellRect(row, col).center();
        QHelpEvent help(QEvent::ToolTip, at, g.viewport()->mapToGlobal(at));
        QApplication::sendEvent(g.viewport(), &help);
    };
    hover(1, 0);
    EXPECT_FALSE(QToolTip::isVisible());
    hover(1, 1);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "a text much wider than its forty pixels");
    QWidget* tip = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("QTipLabel"))
            tip = w;
    ASSERT_NE(tip, nullptr);
    const QImage shown = tip->grab().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() - 3, shown.height() / 2), QColor(0x66, 0xCC, 0xFF));
    QToolTip::hideText();

    // The colours belong to this grid: a plain widget's tip is unchanged.
    QWidget other;
    other.resize(50, 50);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    QToolTip::showText(other.mapToGlobal(QPoint(5, 5)), "plain", &other);
    ASSERT_TRUE(QToolTip::isVisible());
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("QTipLabel"))
            tip = w;
    const QImage plain = tip->grab().toImage();
    EXPECT_NE(plain.pixelColor(plain.width() - 3, plain.height() / 2), QColor(0x66, 0xCC, 0xFF));
    QToolTip::hideText();
}
