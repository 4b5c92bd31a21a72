// Colour cells: the list opens on the cell's colour, a choice or Escape
// commits, special entries, RGB names by nearness, and the drawing limits.
#include "libraries/ui/ColorCells.h"
#include "libraries/ui/tests/ui_test_support.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

// Drives one S52 colour cell in a shown grid through its drop-down list, then calls naming, list
// upkeep and drawing directly on cells that stand alone, and ends with the colours of a colour
// edit. Colours are packed with red in the low byte, so 0x0000FF is red and 0x00800000 a dark
// blue. The tests share no objects, but inside a test the steps build on each other.
TEST(ColourCell, S52ListOpensOnTheValueAndCommits)
{
    ShownGrid s;
    s.grid.InitGrid(3, 2, 0, 0, nullptr, false);
    ASSERT_TRUE(s.grid.SetCellType(1, 1, &CGridCellComboColorS52::Create));
    auto* cell = static_cast<CGridCellComboColorS52*>(s.grid.GetCell(1, 1));
    cell->AddExtraItem(0, "<Use own color>", -1);
    cell->AddExtraItem(0, "x", 5); // not a special value: ignored
    EXPECT_EQ(cell->GetExtraItems().size(), 1u);
    cell->MeasureDropWidth(s.grid.fontMetrics());
    // The expected width is the wider of the two texts, plus 32 pixels, plus the style's scroll
    // bar.
    EXPECT_EQ(cell->GetCellExtent(s.grid).width(), std::max(s.grid.fontMetrics().horizontalAdvance("<Use own color>"),
                                                            s.grid.fontMetrics().horizontalAdvance("Bright Green")) +
                                                       32 + s.grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    cell->SetColor(6);

    struct Case
    {
        const char* pick; // entry chosen in the open list, or none
        Qt::Key key;
        std::int32_t value;
        const char* text;
    };
    // The cell is not reset between rows. The row without a pick must come first, because it
    // expects the 6 set above to survive opening and Escape.
    const Case cases[] = {
        {nullptr, Qt::Key_Escape, 6, "Blue"},
        {"Red", Qt::Key_Return, 2, "Red"},
        {"<Use own color>", Qt::Key_Escape, -1, "<Use own color>"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        s.grid.SetFocusCell(1, 1);
        QTest::keyClick(&s.grid, Qt::Key_F2);
        auto* list = qobject_cast<CComboBoxColor*>(s.grid.GetEditor());
        ASSERT_NE(list, nullptr);
        list->hidePopup();
        // One accepted special entry and 24 others; the ignored "x" would have made it 26.
        EXPECT_EQ(list->count(), 25);
        EXPECT_EQ(list->itemText(0), "<Use own color>");
        if (c.pick)
            list->setCurrentIndex(list->findText(c.pick));
        else
            EXPECT_EQ(list->currentText(), QString(cell->GetColorName(cell->GetColor())));
        QTest::keyClick(list, c.key);
        EXPECT_FALSE(s.grid.IsEditing());
        EXPECT_EQ(cell->GetColor(), c.value);
        EXPECT_EQ(s.grid.GetItemText(1, 1), c.text);
    }
}

TEST(ColourCell, RgbNamesByNearnessAndListUpkeep)
{
    CGridCellComboColorRGBCustom cell;
    EXPECT_TRUE(cell.m_list.empty());
    // Each line holds red, green and blue in decimal and then the name: 255 250 250 becomes
    // 0x00FAFAFF, and 0 0 128 becomes 0x00800000.
    LoadRgbText("255 250 250\t\tsnow\n  0   0 128\t\tnavy\n", cell.m_list);
    ASSERT_EQ(cell.m_list.size(), 2u);
    EXPECT_EQ(cell.GetColorName(0x00FAFAFF), "snow");
    EXPECT_EQ(cell.GetColorName(0x00FAFBFF), "snow"); // one off in green
    EXPECT_EQ(cell.GetColorName(0x00FAFCFF), "?");    // two off
    std::uint32_t c = 0;
    EXPECT_TRUE(cell.FindColorByName("navy", c));
    EXPECT_EQ(c, 0x00800000u);
    // Unlike the search by colour, the search by name is exact, down to the case of the letters.
    EXPECT_FALSE(cell.FindColorByName("Navy", c));
    // 0x00800000 is already listed as navy, so the call returns false and adds nothing; 0x00123456
    // is new and brings the list from 2 to 3.
    EXPECT_FALSE(cell.SetColorName(0x00800000, "dark navy"));
    EXPECT_TRUE(cell.SetColorName(0x00123456, "new"));
    EXPECT_EQ(cell.m_list.size(), 3u);
    EXPECT_TRUE(cell.RemoveColor(0x00123456));
    EXPECT_FALSE(cell.RemoveColor(0x00123456));
}

TEST(ColourCell, DrawingLimits)
{
    CGridCtrl grid(1, 1);
    CGridCellComboColorVGA cell;
    cell.SetColor(9);
    QImage img(120, 40, QImage::Format_RGB32);
    img.fill(Qt::magenta);
    {
        // The painter ends with its block, so the image is complete before a pixel is read.
        QPainter p(&img);
        cell.Draw(p, QRect(0, 0, 120, 2), grid, 0, 0); // too low: nothing
    }
    EXPECT_EQ(img.pixelColor(60, 1), QColor(Qt::magenta));
    {
        QPainter p(&img);
        cell.Draw(p, QRect(0, 10, 120, 20), grid, 0, 0);
    }
    // The swatch in the left quarter is the VGA blue.
    EXPECT_EQ(img.pixelColor(15, 20), QColor(0, 0, 255));
    // A special value without a swatch leaves the quarter in the background.
    CGridCellComboColorS52 own;
    own.AddExtraItem(0, "<Use own color>", -1);
    own.SetColor(-1);
    own.SetNoSwatch(true);
    img.fill(Qt::magenta);
    {
        QPainter p(&img);
        own.Draw(p, QRect(0, 10, 120, 20), grid, 0, 0);
    }
    // x 15 lies in the left quarter (0 to 29), and y 12 just below the cell's top edge at 10.
    EXPECT_EQ(img.pixelColor(15, 12), GridColourToQColor(SysColor(COLOR_WINDOW, grid.palette())));
}

#include "libraries/ui/ColorEdit.h"

TEST(ColourEdit, ColoursAndReadOnly)
{
    CColorEdit e;
    EXPECT_EQ(e.GetBackColor(), SysColor(COLOR_BTNFACE));
    e.SetBackColor(SysColor(COLOR_INFOBK));
    e.SetTextColor(0x0000FF);
    EXPECT_EQ(e.palette().color(QPalette::Base), GridColourToQColor(SysColor(COLOR_INFOBK)));
    EXPECT_EQ(e.palette().color(QPalette::Text), QColor(255, 0, 0));
    e.SetReadOnly(1);
    EXPECT_TRUE(e.isReadOnly());
    EXPECT_EQ(e.GetBackColor(), SysColor(COLOR_INFOBK));
    // Going read-only kept the colour set by the caller, but leaving it replaces that colour, so a
    // caller's own colour has to be set again afterwards.
    e.SetReadOnly(0);
    EXPECT_FALSE(e.isReadOnly());
    EXPECT_EQ(e.GetBackColor(), SysColor(COLOR_CAPTIONTEXT));
}
