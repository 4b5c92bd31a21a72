// The task panel offscreen: item and group heights, hit areas per style,
// hover and cursors, clicks that post their command later, collapsing,
// one-pixel scrolling, the three styles' colours, and the edit item's
// in-place edit handing its text back however it goes away.
#include "libraries/ui/CommandPost.h"
#include "libraries/ui/InPlaceEdit2.h"
#include "libraries/ui/SysColor.h"
#include "libraries/ui/SystemMetrics.h"
#include "libraries/ui/WndDirectUI.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Item rows are a menu height and an eighth (19 * 9 / 8 rounded), captions
// a window caption high, on the fixed 96 dpi metrics.
constexpr int kPanelRow = 21;
constexpr int kPanelCaption = 22;

QColor PanelSys(int index, const QWidget& w)
{
    const COLORREF c = SysColor(index, w.palette());
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QColor PanelLight(int index, double f, const QWidget& w)
{
    const COLORREF c = LightenColor(SysColor(index, w.palette()), f);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// A shown panel with a painter-less way to drive the mouse.
struct ShownPanel
{
    QDialog host;
    CWndDirectUI* panel;
    explicit ShownPanel(int w = 240, int h = 300)
    {
        host.resize(w, h);
        panel = new CWndDirectUI(&host);
        panel->Create(RECT{0, 0, w, h}, &host, 6210);
        host.show();
        host.activateWindow();
        (void)QTest::qWaitForWindowExposed(&host);
    }
    // Paints (twice, so that a scroll bar shown by the first paint is in
    // place for the second).
    QImage Paint()
    {
        for (int i = 0; i < 2; ++i)
        {
            QApplication::processEvents();
            panel->viewport()->repaint();
        }
        QApplication::processEvents();
        return panel->viewport()->grab().toImage();
    }
    void Mouse(QEvent::Type type, QPoint client, Qt::MouseButton button = Qt::NoButton)
    {
        QWidget* vp = panel->viewport();
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
        QMouseEvent e(type, QPointF(client), QPointF(vp->mapToGlobal(client)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    }
    void Move(QPoint client) { Mouse(QEvent::MouseMove, client); }
    void Click(QPoint client)
    {
        Mouse(QEvent::MouseButtonPress, client, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, client, Qt::LeftButton);
    }
    // Centre of an item's hit rectangle in client coordinates.
    QPoint ItemPoint(const CDirectUIItem* item) const
    {
        const RECT& r = item->GetHitRect();
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2 - panel->GetScrollPosition());
    }
};

// Draws one group into an image the way the panel does, at (10, 10).
void PanelDrawGroup(CDirectUIGroup& group, int width = 220)
{
    QImage image(width + 20, 400, QImage::Format_ARGB32);
    QPainter dc(&image);
    group.ComputeHeight(dc, nullptr, width);
    group.Draw(dc, RECT{10, 10, 10 + width, 10 + group.GetHeight()}, nullptr, 0, nullptr);
}

CImageList PanelImages()
{
    CImageList images;
    images.Create(16, 16);
    images.Add(std::vector<std::uint32_t>(256, 0xFF0000FFu));
    return images;
}
} // namespace

TEST(TaskPanel, LightenColorMovesEachChannelTowardsWhite)
{
    struct
    {
        COLORREF in;
        double f;
        COLORREF out;
    } const cases[] = {
        {0x000000, 0.5, 0x7F7F7F},                                  // 127.5 truncated
        {0xFF8040, 0.15, 0xFF935C},                                 // 64 + 28.65, 128 + 19.05, 255
        {0x12345678, 1.0, 0xFFFFFF},                                // top byte dropped
        {0x204060, 0.0, 0x204060},                                  // no fraction: unchanged
        {0x204060, -0.2, 0x204060},  {0x12204060, 1.5, 0x12204060}, // out of range: unchanged, top byte too
    };
    for (const auto& c : cases)
        EXPECT_EQ(LightenColor(c.in, c.f), c.out) << std::hex << c.in << " " << c.f;
}

TEST(TaskPanel, ItemAndGroupHeights)
{
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter dc(&image);
    const int line = QFontMetrics(AnsiVarFont()).height();
    CDirectUIItem link("Open", 100, -1, nullptr);
    CDirectUIItemEdit edit("name", nullptr);
    CDirectUIItemStatic one("one line");
    CDirectUIItemStatic three("first\r\nsecond\r\nthird");
    CDirectUIItemStatic wide(CString(std::string(400, 'w')));
    EXPECT_EQ(link.GetHeight(dc, PanelStyleCaption, nullptr, 200), kPanelRow);
    EXPECT_EQ(edit.GetHeight(dc, PanelStylePlain, nullptr, 200), kPanelRow);
    EXPECT_EQ(one.GetHeight(dc, PanelStyleCaption, nullptr, 200), line + 10);
    EXPECT_EQ(three.GetHeight(dc, PanelStyleCaption, nullptr, 200), 3 * line + 10);
    EXPECT_EQ(wide.GetHeight(dc, PanelStyleCaption, nullptr, 200), line + 10) << "one word: one line";
    // A new text is measured again.
    one.SetText("a\nb");
    EXPECT_EQ(one.GetHeight(dc, PanelStyleCaption, nullptr, 200), 2 * line + 10);

    int style = PanelStyleCaption;
    CDirectUIGroup group("Tasks", nullptr, &style);
    group.AddItem(new CDirectUIItem("a", 1, -1, nullptr));
    group.AddItem(new CDirectUIItemStatic("b\nc"));
    group.ComputeHeight(dc, nullptr, 200);
    EXPECT_EQ(group.GetHeight(), kPanelCaption + kPanelRow + 2 * line + 10);
    EXPECT_EQ(group.ToggleExpanded(), 1);
    group.ComputeHeight(dc, nullptr, 200);
    EXPECT_EQ(group.GetHeight(), kPanelCaption);
    EXPECT_EQ(group.SetExpanded(false), 0) << "already collapsed";
    EXPECT_EQ(group.SetExpanded(true), 1);
    EXPECT_TRUE(group.IsDirty());
}

// A static text wraps its words at its row's width and is as high as the
// lines that makes: the line count of Qt's own word wrap at the text's width
// (the row less 10 pixels each side), every word drawn, nothing cut; only a
// word wider than the row is cut with "...".
TEST(TaskPanel, StaticTextWrapsAtTheRowWidth)
{
    const QFontMetrics fm(AnsiVarFont());
    const int line = fm.height();
    const QString text = "Observation Physics Display of the survey vessel";
    const QString word = QString(60, QLatin1Char('w'));
    struct
    {
        int rowWidth;
        QString text;
    } const cases[] = {
        {1000, text},
        {fm.horizontalAdvance(text) + 20, text},
        {200, text},
        {120, text},
        {fm.horizontalAdvance("Observation") + 20, text}, // the widest word just fits
        {200, "first line\nsecond line of the text"},
        {200, word},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rowWidth);
        SCOPED_TRACE(c.text.toStdString());
        const int textWidth = c.rowWidth - 20;
        const bool oneWord = !c.text.contains(QLatin1Char(' '));
        const int lines =
            oneWord ? 1 : fm.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, c.text).height() / line;
        const QStringList drawn = DirectUITextLines(fm, c.text, textWidth, DT_END_ELLIPSIS | DT_WORDBREAK);
        EXPECT_EQ(drawn.size(), lines) << drawn.join("|").toStdString();
        for (const QString& l : drawn)
            EXPECT_LE(fm.horizontalAdvance(l), textWidth) << l.toStdString();
        if (oneWord)
            EXPECT_TRUE(drawn.front().endsWith(QChar(0x2026))) << "a word wider than the row is cut";
        else
            EXPECT_EQ(drawn.join(" ").toStdString(), QString(c.text).replace("\n", " ").toStdString())
                << "every word, none cut";

        // The item measures and draws at the width of the group it is in.
        QImage image(c.rowWidth + 40, 600, QImage::Format_ARGB32);
        QPainter dc(&image);
        int style = PanelStyleCaption;
        CDirectUIGroup group("Display", nullptr, &style);
        auto* item = new CDirectUIItemStatic(CString(c.text.toStdString()));
        group.AddItem(item);
        const int groupWidth = c.rowWidth + 2;
        group.ComputeHeight(dc, nullptr, groupWidth);
        EXPECT_EQ(group.GetHeight(), kPanelCaption + lines * line + 10);
        group.Draw(dc, RECT{10, 10, 10 + groupWidth, 10 + group.GetHeight()}, nullptr, 0, nullptr);
        const RECT& hit = item->GetHitRect();
        EXPECT_EQ(hit.bottom - hit.top, lines * line);
        EXPECT_LE(hit.bottom, 10 + group.GetHeight() - 5) << "the row holds every line";
        EXPECT_LE(hit.right, 10 + groupWidth - 1 - 10);
    }

    // A narrower group measures its text again.
    QImage image(300, 300, QImage::Format_ARGB32);
    QPainter dc(&image);
    int style = PanelStyleCaption;
    CDirectUIGroup group("Display", nullptr, &style);
    group.AddItem(new CDirectUIItemStatic(CString(text.toStdString())));
    group.ComputeHeight(dc, nullptr, 1000);
    const int wide = group.GetHeight();
    group.ComputeHeight(dc, nullptr, 100);
    EXPECT_GT(group.GetHeight(), wide);
}

TEST(TaskPanel, HitAreasPerStyle)
{
    const CImageList images = PanelImages();
    const int textWidth = QFontMetrics(AnsiVarFont()).horizontalAdvance("Add Display");
    const int line = QFontMetrics(AnsiVarFont()).height();
    // Group at x 10..230: rows span 11..229 below the 22-pixel caption.
    struct
    {
        int style;
        int left; // hit rectangle's left edge of a link with an image
        int right;
    } const cases[] = {
        {PanelStylePlain, 11 + 20, 11 + 20 + textWidth},        // image column left out
        {PanelStyleCaption, 11 + 10, 11 + 10 + 20 + textWidth}, // image column included
        {PanelStyleExplorer, 11 + 10, 11 + 10 + 20 + textWidth},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.style);
        int style = c.style;
        CDirectUIGroup group("Tasks", &images, &style);
        auto* link = new CDirectUIItem("Add Display", 32801, 0, nullptr);
        auto* text = new CDirectUIItemStatic("Two\nlines");
        group.AddItem(link);
        group.AddItem(text);
        PanelDrawGroup(group);
        const RECT& hit = link->GetHitRect();
        EXPECT_EQ(hit.left, c.left);
        EXPECT_EQ(hit.right, c.right);
        EXPECT_EQ(hit.top, 10 + kPanelCaption);
        EXPECT_EQ(hit.bottom, 10 + kPanelCaption + line);
        EXPECT_EQ(group.ItemAt(hit.left, hit.top), link);
        EXPECT_EQ(group.ItemAt(hit.right, hit.top), nullptr);
        // A static text starts 5 pixels down its row.
        EXPECT_EQ(text->GetHitRect().top, 10 + kPanelCaption + kPanelRow + 5);
        EXPECT_EQ(text->GetHitRect().bottom - text->GetHitRect().top, 2 * line);
    }
}

TEST(TaskPanel, CaptionStripToggleAreaPerStyle)
{
    // Group rectangle (10, 10, 230, ...): the click area is the caption from
    // its left edge to the button's right edge (5 pixels in from the right),
    // between the button's top and bottom.
    struct
    {
        int style;
        int top;
        int bottom;
    } const cases[] = {
        {PanelStyleCaption, 10 + 2, 10 + kPanelCaption - 2},
        {PanelStyleExplorer, 10 + 4, 10 + kPanelCaption - 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.style);
        int style = c.style;
        CDirectUIGroup group("Core Displays", nullptr, &style);
        EXPECT_FALSE(group.HitCaption(20, 15)) << "not drawn yet";
        PanelDrawGroup(group);
        EXPECT_TRUE(group.HitCaption(10, c.top));
        EXPECT_TRUE(group.HitCaption(224, c.bottom - 1));
        EXPECT_FALSE(group.HitCaption(225, c.top));
        EXPECT_FALSE(group.HitCaption(9, c.top));
        EXPECT_FALSE(group.HitCaption(100, c.top - 1));
        EXPECT_FALSE(group.HitCaption(100, c.bottom));
    }
    int plain = PanelStylePlain;
    CDirectUIGroup group("Tasks", nullptr, &plain);
    PanelDrawGroup(group);
    EXPECT_FALSE(group.HitCaption(100, 15));
}

TEST(TaskPanel, DisabledItemsAndCollapsedGroups)
{
    int style = PanelStyleCaption;
    CDirectUIGroup group("Tasks", nullptr, &style);
    auto* link = new CDirectUIItem("Remove", 7, -1, nullptr);
    group.AddItem(link);
    PanelDrawGroup(group);
    const RECT hit = link->GetHitRect();
    EXPECT_EQ(link->OnMouseEnter(0, 0, 0, 0), 1);
    EXPECT_EQ(group.EnableItems(7, false), 1);
    EXPECT_EQ(link->GetState(), ItemStateHot | ItemStateDisabled) << "keeps its hot bit";
    EXPECT_FALSE(link->HitTest(hit.left, hit.top));
    EXPECT_EQ(group.EnableItems(7, false), 0) << "no change";
    EXPECT_EQ(group.EnableItems(7, true), 1);
    EXPECT_EQ(link->GetState(), 0) << "enabling clears the hot bit";
    EXPECT_TRUE(link->HitTest(hit.left, hit.top));
    group.ToggleExpanded();
    EXPECT_EQ(group.ItemAt(hit.left, hit.top), nullptr);
    EXPECT_EQ(group.EnableItems(7, false), 0) << "collapsed: nothing visible changed";
    EXPECT_EQ(link->GetState(), ItemStateDisabled);
}

TEST(TaskPanel, ClickPostsTheCommandLater)
{
    ShownPanel p;
    Rux::CommandSink sink;
    std::vector<int> received;
    QObject::connect(&sink, &Rux::CommandSink::command, [&](int id) { received.push_back(id); });
    const int g = p.panel->AddGroup("Tasks");
    auto* mine = new CDirectUIItem("Options...", 32830, -1, &sink);
    auto* info = new CDirectUIItemStatic("Set 'Pipelay' is open");
    ASSERT_TRUE(p.panel->AddItem(g, mine));
    ASSERT_TRUE(p.panel->AddItem(g, info));
    ASSERT_TRUE(p.panel->AddItem(g, "New Set...", 32831));
    p.Paint();

    p.Move(p.ItemPoint(mine));
    EXPECT_EQ(p.panel->GetHotItem(), mine);
    EXPECT_EQ(mine->GetState() & ItemStateHot, ItemStateHot);
    EXPECT_EQ(p.panel->viewport()->cursor().shape(), Qt::PointingHandCursor);
    p.Click(p.ItemPoint(mine));
    EXPECT_TRUE(received.empty()) << "posted, not sent";
    QApplication::processEvents();
    EXPECT_EQ(received, std::vector<int>{32830});

    // A link without a notify object posts to the main window; with neither
    // nothing is posted.
    CDirectUIItem* shortcut = p.panel->GetGroup(g)->GetItem(2);
    p.Move(p.ItemPoint(shortcut));
    Rux::SetMainWindow(&sink);
    p.Click(p.ItemPoint(shortcut));
    QApplication::processEvents();
    Rux::SetMainWindow(nullptr);
    EXPECT_EQ(received, (std::vector<int>{32830, 32831}));
    p.Click(p.ItemPoint(shortcut));
    QApplication::processEvents();
    EXPECT_EQ(received.size(), 2u);

    // A static text posts nothing and shows the arrow; its row is no link.
    p.Move(p.ItemPoint(info));
    EXPECT_EQ(p.panel->GetHotItem(), info);
    EXPECT_EQ(p.panel->viewport()->cursor().shape(), Qt::ArrowCursor);
    Rux::SetMainWindow(&sink);
    p.Click(p.ItemPoint(info));
    QApplication::processEvents();
    Rux::SetMainWindow(nullptr);
    EXPECT_EQ(received.size(), 2u);
}

TEST(TaskPanel, HoverMovesFromLinkToCaptionInTwoSteps)
{
    ShownPanel p;
    const int g = p.panel->AddGroup("Tasks");
    p.panel->AddItem(g, "Open Set...", 32832);
    CDirectUIItem* link = p.panel->GetGroup(g)->GetItem(0);
    p.Paint();
    const RECT group = p.panel->GetGroupRect(g);
    const QPoint caption(group.left + 20, group.top + kPanelCaption / 2);

    p.Move(p.ItemPoint(link));
    ASSERT_EQ(p.panel->GetHotItem(), link);
    p.Move(caption);
    EXPECT_EQ(p.panel->GetHotGroup(), p.panel->GetGroup(g));
    EXPECT_TRUE(p.panel->GetGroup(g)->IsHot());
    EXPECT_EQ(link->GetState() & ItemStateHot, ItemStateHot) << "the link stays hot for one move";
    p.Move(caption + QPoint(1, 0));
    EXPECT_EQ(p.panel->GetHotItem(), nullptr);
    EXPECT_EQ(link->GetState() & ItemStateHot, 0);
    EXPECT_EQ(p.panel->viewport()->cursor().shape(), Qt::PointingHandCursor);

    // A press on the hot caption collapses the group; its links are gone.
    p.Mouse(QEvent::MouseButtonPress, caption, Qt::LeftButton);
    EXPECT_FALSE(p.panel->IsGroupExpanded(g));
    p.Paint();
    EXPECT_EQ(p.panel->GetGroup(g)->GetHeight(), kPanelCaption);
    p.Move(QPoint(30, group.top + kPanelCaption + kPanelRow / 2));
    EXPECT_EQ(p.panel->GetHotItem(), nullptr);
    EXPECT_EQ(p.panel->GetHotGroup(), nullptr);
    EXPECT_EQ(p.panel->viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST(TaskPanel, ScrollsByPixelsAndRows)
{
    ShownPanel p(240, 200);
    p.Paint();
    EXPECT_EQ(p.panel->GetContentHeight(), 10) << "empty panel";
    EXPECT_EQ(p.panel->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    const int g = p.panel->AddGroup("Core Displays");
    for (int i = 0; i < 12; ++i)
        p.panel->AddItem(g, CString("Display ") + CString(std::to_string(i)), 33000 + i);
    const int fullWidth = p.panel->viewport()->width();
    p.Paint();
    const int content = 10 + kPanelCaption + 12 * kPanelRow + 10;
    EXPECT_EQ(p.panel->GetContentHeight(), content);
    ASSERT_EQ(p.panel->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(p.panel->viewport()->width(), fullWidth - GetSystemMetrics(SM_CXHTHUMB));
    EXPECT_EQ(p.panel->GetGroupRect(g).right, p.panel->viewport()->width() - 10);
    const int limit = content - 200 + 1;
    EXPECT_EQ(p.panel->verticalScrollBar()->maximum(), limit);

    struct
    {
        int code;
        int thumb;
        int position;
    } const steps[] = {
        {SB_LINEDOWN, 0, 1},           {SB_LINEDOWN, 0, 2},   {SB_PAGEDOWN, 0, 2 + kPanelRow},
        {SB_LINEUP, 0, 1 + kPanelRow}, {SB_PAGEUP, 0, 1},     {SB_PAGEUP, 0, 0},
        {SB_THUMBTRACK, 40, 40},       {SB_ENDSCROLL, 7, 40}, {SB_BOTTOM, 0, limit},
        {SB_LINEDOWN, 0, limit},       {SB_TOP, 0, 0},
    };
    for (const auto& s : steps)
    {
        p.panel->OnVScroll(s.code, s.thumb);
        EXPECT_EQ(p.panel->GetScrollPosition(), s.position) << "code " << s.code;
    }
    // The bar's own buttons step the same way.
    p.panel->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(p.panel->GetScrollPosition(), kPanelRow);
    p.panel->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(p.panel->GetScrollPosition(), kPanelRow + 1);

    // Scrolled, the mouse finds items by content position.
    p.Paint();
    CDirectUIItem* third = p.panel->GetGroup(g)->GetItem(2);
    p.Move(p.ItemPoint(third));
    EXPECT_EQ(p.panel->GetHotItem(), third);

    // Collapsed, the group fits and the bar goes away.
    p.panel->SetGroupExpanded(g, false);
    p.Paint();
    EXPECT_EQ(p.panel->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(p.panel->GetScrollPosition(), 0);
    EXPECT_EQ(p.panel->viewport()->width(), fullWidth);
}

TEST(TaskPanel, StylesPaintTheirBackgroundsAndCaptions)
{
    ShownPanel p;
    const int g = p.panel->AddGroup("Tasks");
    p.panel->AddItem(g, "Add Display...", 32801);
    struct
    {
        int style;
        QColor background;
        QColor caption; // a pixel of the caption bar away from text
    } const cases[] = {
        {PanelStylePlain, PanelSys(COLOR_WINDOW, *p.panel), PanelSys(COLOR_WINDOW, *p.panel)},
        {PanelStyleCaption, PanelSys(COLOR_BTNFACE, *p.panel), PanelSys(COLOR_ACTIVECAPTION, *p.panel)},
        {PanelStyleExplorer, PanelLight(COLOR_HIGHLIGHT, 0.4, *p.panel), PanelSys(COLOR_ACTIVECAPTION, *p.panel)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.style);
        p.panel->SetPanelStyle(c.style);
        const QImage image = p.Paint();
        EXPECT_EQ(QColor(image.pixel(3, 3)), c.background);
        EXPECT_EQ(QColor(image.pixel(120, 10 + kPanelCaption - 2)), c.caption);
    }
    // The caption style's body is lightened button face inside an
    // active-caption frame.
    p.panel->SetPanelStyle(PanelStyleCaption);
    const QImage image = p.Paint();
    const int bodyBottom = 10 + kPanelCaption + kPanelRow;
    EXPECT_EQ(QColor(image.pixel(10, bodyBottom - 5)), PanelSys(COLOR_ACTIVECAPTION, *p.panel));
    EXPECT_EQ(QColor(image.pixel(12, bodyBottom - 2)), PanelLight(COLOR_BTNFACE, 0.07, *p.panel));
}

TEST(TaskPanel, PlainStyleReopensCollapsedGroups)
{
    ShownPanel p;
    const int a = p.panel->AddGroup("Tasks");
    const int b = p.panel->AddGroup("Core Displays");
    p.panel->SetGroupExpanded(a, false);
    EXPECT_FALSE(p.panel->IsGroupExpanded(a));
    p.panel->SetPanelStyle(PanelStylePlain);
    EXPECT_TRUE(p.panel->IsGroupExpanded(a));
    EXPECT_TRUE(p.panel->IsGroupExpanded(b));
    EXPECT_FALSE(p.panel->IsGroupExpanded(5));
    EXPECT_FALSE(p.panel->SetGroupExpanded(-1, true));
    EXPECT_EQ(p.panel->GetGroupCaption(9), CString());
    EXPECT_FALSE(p.panel->SetGroupCaption(9, "x"));
    EXPECT_FALSE(p.panel->AddItem(9, "lost", 1));
    EXPECT_TRUE(p.panel->RemoveGroup(a));
    EXPECT_FALSE(p.panel->RemoveGroup(a + 1));
    EXPECT_EQ(p.panel->GetGroupCaption(0), CString("Core Displays"));
}

TEST(TaskPanel, RemovingTheHotGroupForgetsItsHotItem)
{
    ShownPanel p;
    const int g = p.panel->AddGroup("Display");
    p.panel->AddItem(g, "Remove Display", 32840);
    p.Paint();
    p.Move(p.ItemPoint(p.panel->GetGroup(g)->GetItem(0)));
    ASSERT_NE(p.panel->GetHotItem(), nullptr);
    p.panel->RemoveGroup(g);
    EXPECT_EQ(p.panel->GetHotItem(), nullptr);
    // Releasing the button now goes nowhere.
    p.Mouse(QEvent::MouseButtonRelease, QPoint(30, 40), Qt::LeftButton);
}

TEST(TaskPanel, EditItemHandsItsTextBackOnEveryWayOut)
{
    ShownPanel p;
    const int g = p.panel->AddGroup("Display");
    auto* title = new CDirectUIItemEdit("Echosounder", p.panel);
    auto* other = new CDirectUIItem("Start", 32850, -1, nullptr);
    p.panel->AddItem(g, title);
    p.panel->AddItem(g, other);
    p.Paint();

    // Mouse over: the edit lies on the field, text selected and focused.
    p.Move(p.ItemPoint(title));
    CInPlaceEdit2* edit = title->GetInPlaceEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(p.panel->viewport()->cursor().shape(), Qt::IBeamCursor);
    EXPECT_EQ(edit->text(), "Echosounder");
    EXPECT_EQ(edit->selectedText(), "Echosounder");
    const RECT& hit = title->GetHitRect();
    EXPECT_EQ(edit->geometry(), QRect(hit.left, hit.top, hit.right - hit.left, hit.bottom - hit.top));
    QApplication::processEvents();
    EXPECT_TRUE(edit->hasFocus());

    // Typing, Escape and Return stay in the field: the dialog stays open.
    QTest::keyClicks(edit, "Depth 1");
    QTest::keyClick(edit, Qt::Key_Escape);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(p.host.isVisible());
    EXPECT_EQ(title->GetInPlaceEdit(), edit);
    // Leaving the item stores the typed text, Escape or not.
    p.Move(p.ItemPoint(other));
    EXPECT_EQ(title->GetText(), CString("Depth 1"));
    EXPECT_EQ(title->GetInPlaceEdit(), nullptr);
    QApplication::processEvents();

    // Losing the focus ends the edit the same way.
    p.Move(p.ItemPoint(title));
    edit = title->GetInPlaceEdit();
    ASSERT_NE(edit, nullptr);
    edit->setText("Depth 2");
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(edit, &out);
    EXPECT_EQ(title->GetText(), CString("Depth 2"));
    EXPECT_EQ(title->GetInPlaceEdit(), nullptr);
    QApplication::processEvents();
    p.Paint();
    EXPECT_EQ(p.panel->GetGroup(g)->GetHeight(), kPanelCaption + 2 * kPanelRow) << "still one row";

    // The panel going away with an edit open hands the text back first.
    p.Move(p.ItemPoint(other));
    p.Move(p.ItemPoint(title));
    ASSERT_NE(title->GetInPlaceEdit(), nullptr);
    title->GetInPlaceEdit()->setText("Depth 3");
    p.panel->RemoveAllGroups();
    QApplication::processEvents();
}
