// The program's label and the tooltip button offscreen: the heading and
// caption styles, where the text lands for each static style (read back
// from the drawn pixels), 3-D, angled and flashing text, and the tip of a
// disabled button shown on hover.
#include "libraries/ui/Label.h"
#include "libraries/ui/SysColor.h"
#include "libraries/ui/TooltipButton.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace
{
constexpr COLORREF kLabelInk = 0x000000;
constexpr COLORREF kLabelPaper = 0xFFFFFF;
constexpr COLORREF kLabelRed = 0x0000FF;

// The box around every pixel that passes the test; empty when none does.
template <class Test> QRect LabelInkBox(const QImage& image, Test test)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(QColor(image.pixel(x, y))))
                box |= QRect(x, y, 1, 1);
    return box;
}

QRect LabelDarkBox(const QImage& image)
{
    return LabelInkBox(image, [](const QColor& c) { return c.lightness() < 128; });
}

QImage LabelGrab(Rux::QLabel& label)
{
    label.show();
    QApplication::processEvents();
    return label.grab().toImage();
}

struct InkLabel
{
    QWidget host;
    Rux::QLabel* label;
    InkLabel(int w, int h, DWORD style, const QString& text)
    {
        host.resize(w + 20, h + 20);
        label = new Rux::QLabel(&host);
        label->setGeometry(10, 10, w, h);
        label->SetStyle(style).SetText(text).SetTextColor(kLabelInk).SetBkColor(kLabelPaper);
        host.show();
    }
};
} // namespace

TEST(RuxLabel, HeadingAndCaptionStyles)
{
    Rux::QLabel label;
    label.SetHeadingStyle();
    EXPECT_EQ(label.GetFontName(), "Tahoma");
    EXPECT_EQ(label.GetCharSet(), ANSI_CHARSET);
    EXPECT_EQ(label.GetLabelFont().pointSize(), 12);
    EXPECT_EQ(label.GetLabelFont().weight(), QFont::Bold);
    EXPECT_EQ(label.GetTextColor(), SysColor(COLOR_BTNHIGHLIGHT, label.palette()));
    EXPECT_EQ(label.GetBkColor(), SysColor(COLOR_BTNSHADOW, label.palette()));
    EXPECT_FALSE(label.IsGradient());
    EXPECT_FALSE(label.IsTransparent());

    struct
    {
        int flag;
        COLORREF background;
    } const cases[] = {
        {0, SysColor(COLOR_BTNSHADOW)},     // background left as it was
        {0x100, SysColor(COLOR_BTNSHADOW)}, // only the low byte counts
        {1, SysColor(COLOR_WINDOW)},
    };
    for (const auto& c : cases)
    {
        Rux::QLabel caption;
        caption.SetHeadingStyle().SetCaptionTextStyle(c.flag);
        EXPECT_EQ(caption.GetTextColor(), SysColor(COLOR_ACTIVECAPTION, caption.palette())) << c.flag;
        EXPECT_EQ(caption.GetBkColor(), c.background) << c.flag;
    }
}

TEST(RuxLabel, TextLandsWhereTheStyleSays)
{
    const int w = 240;
    const int h = 80;
    struct
    {
        DWORD style;
        const char* text;
        const char* where;
    } const cases[] = {
        {SS_CENTER | SS_CENTERIMAGE, "Heading", "centred both ways"},
        {SS_RIGHT | SS_CENTERIMAGE, "Heading", "right, centred vertically"},
        {SS_LEFT | SS_CENTERIMAGE, "Heading", "left, centred vertically"},
        {SS_CENTER | SS_CENTERIMAGE, "First line\r\nSecond", "top, two lines"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.where);
        InkLabel l(w, h, c.style, c.text);
        const QRect ink = LabelDarkBox(LabelGrab(*l.label));
        ASSERT_FALSE(ink.isEmpty());
        const int left = ink.left();
        const int right = w - 1 - ink.right();
        const int top = ink.top();
        const int bottom = h - 1 - ink.bottom();
        const int lineHeight = l.label->fontMetrics().height();
        if (std::string(c.where) == "top, two lines")
        {
            EXPECT_LT(top, lineHeight / 2);
            EXPECT_GT(ink.height(), lineHeight);
            continue;
        }
        EXPECT_LE(std::abs(top - bottom), 3) << top << " " << bottom;
        EXPECT_LT(ink.height(), lineHeight + 1);
        if (c.style & SS_RIGHT)
        {
            EXPECT_GE(right, Rux::QLabel::kTextMargin);
            EXPECT_LE(right, Rux::QLabel::kTextMargin + 3);
        }
        else if (c.style & SS_CENTER)
            EXPECT_LE(std::abs(left - right), 3) << left << " " << right;
        else
        {
            EXPECT_GE(left, Rux::QLabel::kTextMargin);
            EXPECT_LE(left, Rux::QLabel::kTextMargin + 3);
        }
    }
}

TEST(RuxLabel, WrappedTextKeepsItsMargins)
{
    // Words wrap inside the 4-pixel margins on both sides, and a label that
    // does not wrap runs past the right edge instead.
    const QString text = "mmmm mmmm mmmm mmmm mmmm mmmm mmmm mmmm mmmm mmmm";
    InkLabel wrapped(120, 160, SS_LEFT, text);
    const QRect ink = LabelDarkBox(LabelGrab(*wrapped.label));
    EXPECT_GE(ink.left(), Rux::QLabel::kTextMargin);
    EXPECT_LE(ink.right(), 120 - 1 - Rux::QLabel::kTextMargin);
    EXPECT_GT(ink.height(), 2 * wrapped.label->fontMetrics().height());
    InkLabel single(120, 40, SS_LEFTNOWORDWRAP, text);
    const QRect line = LabelDarkBox(LabelGrab(*single.label));
    EXPECT_LT(line.height(), single.label->fontMetrics().height() + 1);
    EXPECT_LE(line.right(), 120 - 1 - Rux::QLabel::kTextMargin) << "clipped at the margin";
}

TEST(RuxLabel, ThreeDAngledGradientAndFlash)
{
    InkLabel l(200, 60, SS_LEFT | SS_CENTERIMAGE, "Depth");
    const auto written = [](const QColor& c) { return c.red() < 200 || c.green() < 200 || c.blue() < 200; };
    const QRect flat = LabelInkBox(LabelGrab(*l.label), written);
    l.label->SetText3D(true).SetText3DHiliteColor(kLabelRed);
    const QImage raised = LabelGrab(*l.label);
    const QRect both = LabelInkBox(raised, written);
    EXPECT_EQ(both, flat.adjusted(0, 0, 1, 1)) << "second pass one pixel right and down";
    EXPECT_FALSE(LabelInkBox(raised, [](const QColor& c) { return c.red() > c.green() + 100; }).isEmpty());

    // Angled at 90 degrees: the text runs upwards through the centre.
    l.label->SetText3D(false).SetRotationAngle(90, true);
    const QRect turned = LabelDarkBox(LabelGrab(*l.label));
    EXPECT_GT(turned.height(), turned.width());
    EXPECT_LE(std::abs(turned.right() - 100), 2) << "baseline through the centre";

    // A gradient runs from the first colour on the left to the second.
    l.label->SetRotationAngle(0, false).SetText("").SetBkColor(0x000000, 0xFFFFFF, true);
    const QImage ramp = LabelGrab(*l.label);
    EXPECT_LT(QColor(ramp.pixel(1, 30)).lightness(), 20);
    EXPECT_GT(QColor(ramp.pixel(198, 30)).lightness(), 235);
    EXPECT_NEAR(QColor(ramp.pixel(100, 30)).lightness(), 128, 20);

    // Flashing: the text goes away after 500 ms and comes back after 500 more.
    l.label->SetBkColor(kLabelPaper).SetText("Depth").FlashText(true);
    EXPECT_FALSE(LabelDarkBox(LabelGrab(*l.label)).isEmpty());
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return l.label->IsFlashHidden(); }, 2000));
    EXPECT_GE(clock.elapsed(), 450);
    EXPECT_TRUE(LabelDarkBox(LabelGrab(*l.label)).isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !l.label->IsFlashHidden(); }, 2000));
    EXPECT_FALSE(LabelDarkBox(LabelGrab(*l.label)).isEmpty());
    l.label->FlashText(false);
    EXPECT_FALSE(l.label->IsFlashing());
}

namespace
{
// Hovers over a point of the window and waits for a tip; its text, or an
// empty text when none came.
QString TooltipAfterHover(QWidget& window, QWidget* over, QPoint at)
{
    QToolTip::hideText();
    QTest::mouseMove(&window, QPoint(window.width() - 2, window.height() - 2));
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000))
        return "<tip stayed up>";
    QTest::mouseMove(over, at);
    if (!QTest::qWaitFor([] { return QToolTip::isVisible(); }, 1500))
        return QString();
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}
} // namespace

TEST(TooltipButton, DisabledButtonShowsItsTipOnHover)
{
    QWidget page;
    page.resize(240, 120);
    auto* button = new CTooltipButton("Apply tide", &page);
    button->setGeometry(10, 10, 100, 30);
    page.show();
    (void)QTest::qWaitForWindowExposed(&page);

    button->UpdateTooltipText("no tip yet");
    EXPECT_FALSE(button->HasTooltip());
    button->ActivateTooltip(true);
    EXPECT_FALSE(button->HasTooltip());

    button->setEnabled(false);
    button->SetTooltipText("No tide object selected.\nSelect one first.");
    EXPECT_EQ(TooltipAfterHover(page, button, QPoint(20, 10)), "No tide object selected.\nSelect one first.");
    // Off the button, the page has no tip.
    EXPECT_EQ(TooltipAfterHover(page, &page, QPoint(200, 100)), "");

    // Switched off, no tip until a text is set again.
    button->setEnabled(true);
    button->ActivateTooltip(false);
    button->setEnabled(false);
    EXPECT_EQ(TooltipAfterHover(page, button, QPoint(20, 10)), "");
    button->UpdateTooltipText("");
    EXPECT_EQ(TooltipAfterHover(page, button, QPoint(20, 10)), "No tide object selected.\nSelect one first.")
        << "an empty text keeps the former one";

    // The page's forwarded moves: only those over the disabled button count.
    const auto move = [](QPoint p) {
        return QMouseEvent(QEvent::MouseMove, QPointF(p), QPointF(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    };
    EXPECT_TRUE(button->RelayTooltipEvent(move(QPoint(30, 20))));
    EXPECT_FALSE(button->RelayTooltipEvent(move(QPoint(200, 100))));
    button->setEnabled(true);
    EXPECT_FALSE(button->RelayTooltipEvent(move(QPoint(30, 20))));
    button->setEnabled(false);
    button->RemoveTooltip();
    EXPECT_FALSE(button->RelayTooltipEvent(move(QPoint(30, 20))));
    EXPECT_EQ(TooltipAfterHover(page, button, QPoint(20, 10)), "");
}
