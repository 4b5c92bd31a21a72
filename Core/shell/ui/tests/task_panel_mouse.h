#pragma once
// The task panel of a dialog worked with the mouse, as the operator works it:
// its links found by command, painted so that their hit areas are in place,
// and clicked at their centres.
#include "libraries/ui/WndDirectUI.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace task_panel_mouse
{
inline CDirectUIItem* PanelLink(CWndDirectUI& panel, int command)
{
    for (int g = 0; g < panel.GetGroupCount(); ++g)
        for (CDirectUIItem* item : panel.GetGroup(g)->Items())
            if (item->GetCommandId() == command)
                return item;
    return nullptr;
}

// Paints the panel twice, so that a scroll bar the first paint shows is in
// place for the second.
inline void PaintPanel(CWndDirectUI& panel)
{
    for (int i = 0; i < 2; ++i)
    {
        QApplication::processEvents();
        panel.viewport()->repaint();
    }
    QApplication::processEvents();
}

// Paints the panel and clicks the centre of the link, as the mouse does.
inline void ClickLink(CWndDirectUI& panel, int command)
{
    PaintPanel(panel);
    CDirectUIItem* item = PanelLink(panel, command);
    ASSERT_NE(item, nullptr) << command;
    const RECT& r = item->GetHitRect();
    const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2 - panel.GetScrollPosition());
    QWidget* vp = panel.viewport();
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(vp->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
}
} // namespace task_panel_mouse
