#pragma once
// Grids for the tests: shown offscreen, with a palette whose system colours
// all differ so that each colour rule is visible.
#include "libraries/ui/QGridCtrl.h"
#include "libraries/ui/SysColor.h"

#include <QApplication>
#include <QPalette>
#include <QTest>

inline QPalette DistinctPalette(int shift = 0)
{
    QPalette p;
    auto c = [shift](int r, int g, int b) { return QColor((r + shift) % 256, (g + shift) % 256, (b + shift) % 256); };
    p.setColor(QPalette::Window, c(10, 20, 30));
    p.setColor(QPalette::Button, c(40, 50, 60));
    p.setColor(QPalette::Light, c(70, 80, 90));
    p.setColor(QPalette::Midlight, c(100, 110, 120));
    p.setColor(QPalette::ToolTipBase, c(130, 140, 150));
    p.setColor(QPalette::ButtonText, c(160, 170, 180));
    p.setColor(QPalette::Disabled, QPalette::Text, c(190, 200, 210));
    p.setColor(QPalette::Base, c(220, 230, 240));
    p.setColor(QPalette::Text, c(1, 2, 3));
    return p;
}

struct ShownGrid
{
    QGridCtrl grid;
    explicit ShownGrid(int w = 400, int h = 300)
    {
        grid.resize(w, h);
        grid.show();
        grid.activateWindow();
        (void)QTest::qWaitForWindowExposed(&grid);
    }
    QPoint Centre(int r, int c) const { return grid.GetCellRect(r, c).center(); }
    void Click(int r, int c) { QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, Centre(r, c)); }
    void ClickAt(QPoint p) { QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, p); }
};
