// The property control offscreen: one hosted page at a time, sized only by
// RecalcLayout, sheets emptied page by page, help sent to the dialog.
#include "libraries/ui/PropertyCtrl.h"

#include <QDialog>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

// Taking a page and laying it out are separate steps: SetContent leaves the hidden page's size and
// visibility alone, and RecalcLayout then shows it and fits it to the control.
TEST(PropertyCtrl, HostsOnePageSizedOnlyByRecalcLayout)
{
    QDialog dlg;
    auto* ctrl = new CPropertyCtrl(&dlg);
    ctrl->setGeometry(10, 10, 300, 200);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // Without content there is nothing to lay out, and the result is false.
    EXPECT_FALSE(ctrl->RecalcLayout());
    EXPECT_EQ(ctrl->GetBackgroundColour(), ctrl->palette().color(QPalette::Button));

    auto* first = new QLabel("first", ctrl);
    first->setGeometry(0, 0, 20, 20);
    first->hide();
    ctrl->SetContent(first);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(first->size(), QSize(20, 20));
    EXPECT_TRUE(ctrl->RecalcLayout());
    EXPECT_TRUE(first->isVisible());
    // In the control's own coordinates, so the position is 0, 0 and not the 10, 10 of the control
    // in the dialog.
    EXPECT_EQ(first->geometry(), QRect(0, 0, 300, 200));
    EXPECT_EQ(ctrl->GetWindow(), first);

    // RemoveContent deletes the page at once, without waiting for the event loop, so first dangles
    // afterwards; the QPointer turns null by itself.
    QPointer<QLabel> gone(first);
    ctrl->RemoveContent();
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(ctrl->GetContent(), nullptr);
    EXPECT_EQ(ctrl->GetWindow(), nullptr);
}

TEST(PropertyCtrl, RemovingSheetDestroysEveryPageOnce)
{
    CPropertyCtrl ctrl;
    auto* sheet = new CEmbeddedPropertySheet("Sheet", &ctrl, 0);
    std::vector<int> destroyed;
    for (int i = 0; i < 5; ++i)
    {
        auto* page = new QLabel(QString::number(i));
        // The index is captured by value: when destroyed is emitted, the QLabel part of the page
        // is already gone and its text cannot be read.
        QObject::connect(page, &QObject::destroyed, [&destroyed, i] { destroyed.push_back(i); });
        sheet->AddPage(page, QString::number(i));
    }
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    sheet->setCurrentIndex(2);
    ctrl.SetContent(sheet);
    QPointer<CEmbeddedPropertySheet> gone(sheet);
    ctrl.RemoveContent();
    EXPECT_TRUE(gone.isNull());
    // Pages after the active one first, then from the front.
    EXPECT_EQ(destroyed, (std::vector<int>{3, 4, 0, 1, 2}));
}

TEST(PropertyCtrl, HelpOnSheetPageGoesToTheDialog)
{
    QDialog dlg;
    auto* ctrl = new CPropertyCtrl(&dlg);
    auto* sheet = new CEmbeddedPropertySheet(ctrl);
    auto* page = new QLabel("page");
    page->setFocusPolicy(Qt::StrongFocus);
    sheet->AddPage(page, "Page");
    ctrl->SetContent(sheet);
    ctrl->RecalcLayout();
    QSignalSpy spy(sheet, &CEmbeddedPropertySheet::helpRequested);
    // The label leaves F1 unhandled, so the key climbs the parent chain until the sheet takes it.
    QTest::keyClick(page, Qt::Key_F1);
    ASSERT_EQ(spy.count(), 1);
    // The argument is the window around the control, not the control that is the sheet's parent.
    EXPECT_EQ(spy.at(0).at(0).value<QWidget*>(), &dlg);

    // A sheet that is a window of its own keeps its default help.
    CEmbeddedPropertySheet alone;
    QSignalSpy none(&alone, &CEmbeddedPropertySheet::helpRequested);
    QTest::keyClick(&alone, Qt::Key_F1);
    EXPECT_EQ(none.count(), 0);
}
