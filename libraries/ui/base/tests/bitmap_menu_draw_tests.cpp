// Measures, colours and drawing steps of the menu items with images.
#include "libraries/ui/base/BitmapMenuDraw.h"

#include <gtest/gtest.h>

namespace
{

namespace md = Rux::UI::MenuDraw;

// Red goes in the lowest byte and blue in the third: (0, 120, 215) becomes 0x00D77800. The top
// byte stays 0.
md::Colour MenuTestRgb(int r, int g, int b)
{
    return static_cast<md::Colour>(r) | (static_cast<md::Colour>(g) << 8) | (static_cast<md::Colour>(b) << 16);
}

md::sMenuColours MenuTestColours()
{
    md::sMenuColours c;
    c.buttonFace = MenuTestRgb(240, 240, 240);
    c.window = MenuTestRgb(255, 255, 255);
    c.highlight = MenuTestRgb(0, 120, 215);
    c.highlightText = MenuTestRgb(255, 255, 255);
    c.menuText = MenuTestRgb(0, 0, 0);
    c.grayText = MenuTestRgb(109, 109, 109);
    c.menu = MenuTestRgb(230, 230, 230);
    // One step off white in blue, so a test that expects this colour cannot pass with the window
    // or the highlighted text colour.
    c.buttonHighlight = MenuTestRgb(255, 255, 254);
    c.buttonShadow = MenuTestRgb(160, 160, 160);
    return c;
}

// Keeps the steps of one kind in their drawing order. The tests rely on this: index 0 is drawn
// first, and back() is drawn last, on top of the others.
std::vector<md::sMenuStep> MenuStepsOf(const std::vector<md::sMenuStep>& steps, md::eMenuStep kind)
{
    std::vector<md::sMenuStep> out;
    for (const auto& s : steps)
        if (s.kind == kind)
            out.push_back(s);
    return out;
}

} // namespace

TEST(BitmapMenuDraw, PlatformClassTable)
{
    struct Case
    {
        md::sPlatformVersion v;
        int expected;
    };
    // The last number can decide the class when the rest is equal: {true, 4, true, 4} gives 2, 3
    // and 4 for 0, 10 and 90. When the second flag is false, the first flag still separates the
    // results: 1 for {false, 5} and 2 for {true, 4}.
    const Case cases[] = {
        {{true, 3, true, 3, 11}, 0},   {{false, 3, true, 3, 51}, 1}, {{false, 5, true, 5, 2}, 1},
        {{false, 5, false, 0, 0}, 1},  {{true, 4, true, 4, 0}, 2},   {{true, 4, false, 0, 0}, 2},
        {{true, 4, true, 4, 10}, 3},   {{true, 4, true, 4, 90}, 4},  {{false, 4, true, 4, 0}, 5},
        {{false, 5, true, 5, 0}, 6},   {{false, 5, true, 5, 1}, 7},  {{false, 6, true, 6, 1}, 8},
        {{false, 10, true, 10, 0}, 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(md::PlatformClassOf(c.v), c.expected) << c.v.major << "." << c.v.minor;
    // Without an argument the class is expected to be the fixed 8, the same one the table gives
    // for 6.1 and 10.0.
    EXPECT_EQ(md::GetPlatformClass(), 8);
    // Classes 2 and 1 are the two sides of the boundary.
    EXPECT_TRUE(md::IsModernPlatform(2));
    EXPECT_FALSE(md::IsModernPlatform(1));
}

TEST(BitmapMenuDraw, ClassicThemeNameInAnyCase)
{
    EXPECT_TRUE(md::IsClassicThemeName("C:\\WINDOWS\\Resources\\Themes\\Windows Classic.theme"));
    EXPECT_TRUE(md::IsClassicThemeName("WINDOWS CLASSIC.THEME"));
    // One letter short at the front, so comparing only the tail of the name would be caught here.
    EXPECT_FALSE(md::IsClassicThemeName("indows Classic.theme"));
    EXPECT_FALSE(md::IsClassicThemeName("Luna.theme"));
    EXPECT_FALSE(md::IsClassicThemeName(""));
}

TEST(BitmapMenuDraw, DrawStyleSettings)
{
    // The expected values are the same for both settings; only the first argument of UsesFlatStyle
    // switches the flat style off.
    for (bool themed : {false, true})
    {
        EXPECT_EQ(md::GetActiveDrawStyle(themed), 1);
        EXPECT_TRUE(md::IsFlatDrawStyle(themed));
        EXPECT_EQ(md::GetActiveSelectDisabled(themed), 0);
        EXPECT_TRUE(md::UsesFlatStyle(false, themed));
        EXPECT_FALSE(md::UsesFlatStyle(true, themed)); // palette displays: classic
    }
}

TEST(BitmapMenuDraw, BlendsTruncateAndIgnoreOtherFactors)
{
    // The top byte is set on purpose. A real blend drops it, while a factor that is ignored
    // returns the colour with the top byte still in place.
    const md::Colour c = MenuTestRgb(100, 0, 255) | 0xAB000000u;
    EXPECT_EQ(md::BlendTowardsWhite(c, 0.25), MenuTestRgb(138, 63, 255)); // 100 + 155 * 0.25 = 138.75
    EXPECT_EQ(md::BlendTowardsBlack(c, 0.25), MenuTestRgb(75, 0, 191));   // 255 - 63.75 = 191.25
    EXPECT_EQ(md::BlendTowardsWhite(c, 1.0), MenuTestRgb(255, 255, 255));
    // Zero is ignored like the values outside the range, so the factors that blend are those above
    // 0 and up to 1.0.
    for (double f : {0.0, -0.5, 1.01})
        EXPECT_EQ(md::BlendTowardsWhite(c, f), c) << f;
    EXPECT_EQ(md::BlendTowardsBlack(c, 2.0), c);
}

TEST(BitmapMenuDraw, MeasuresSeparatorsAndItems)
{
    struct Case
    {
        bool separator, flat, effects;
        int menuHeight, textWidth;
        int width, height;
    };
    const Case cases[] = {
        {true, true, true, 19, 0, 0, 11},     // max(19 / 2, (15 + 7) / 2)
        {true, true, true, 30, 0, 0, 15},     // half the system menu height
        {true, false, false, 19, 0, 0, 9},    // gap 4: (15 + 4) / 2 = 9
        {false, true, true, 19, 50, 81, 22},  // 16 + 50 + 7 + 8; at least 15 + 7
        {false, true, true, 26, 50, 81, 26},  // never below the menu height
        {false, false, true, 19, 50, 83, 19}, // classic: 2 * 16 + 50 + 1; gap 4
    };
    for (const auto& c : cases)
    {
        // The image is 16 x 15 in all cases, and the gap is 7 when flat and 4 otherwise. With a
        // menu height of 19 an item needs max(19, 15 + 7) = 22 flat, but max(19, 15 + 4) = 19
        // classic.
        const auto size = md::MeasureMenuItem(c.separator, 16, 15, c.flat, c.effects, c.menuHeight, c.textWidth);
        EXPECT_EQ(size.width, c.width) << c.separator << c.flat << c.menuHeight;
        EXPECT_EQ(size.height, c.height) << c.separator << c.flat << c.menuHeight;
    }
    EXPECT_EQ(md::AdjustedDrawTextWidth(37, 8), 40 + 3 * 5);
    EXPECT_EQ(md::AdjustedDrawTextWidth(0, 0), 3); // an empty text: no division by zero
}

TEST(BitmapMenuDraw, TextSplitsAtFirstAndLastTab)
{
    // The label ends at the first tab and the accelerator starts after the last one, so the part
    // between them is dropped.
    const auto two = md::SplitMenuText("&Open\tmiddle\tCtrl+O");
    EXPECT_EQ(two.label, "&Open");
    EXPECT_EQ(two.accelerator, "Ctrl+O");
    EXPECT_TRUE(two.hasTab);
    const auto none = md::SplitMenuText("Plain");
    EXPECT_EQ(none.label, "Plain");
    EXPECT_FALSE(none.hasTab);
    EXPECT_TRUE(md::SplitMenuText("").label.empty());
}

TEST(BitmapMenuDraw, FlatSeparatorAndPlainItem)
{
    const auto colours = MenuTestColours();
    const md::sRect R{0, 0, 200, 22};
    md::sMenuItemState separator;
    separator.separator = true;
    const auto sep = md::PlanFlatMenuItem(separator, {0, 0, 200, 11}, 16, 15, colours, false, true);
    // The checks below index the steps directly, so both their number and their order are part of
    // what is tested.
    ASSERT_EQ(sep.size(), 4u);
    EXPECT_EQ(sep[1].kind, md::eMenuStep::Etched);
    // The column is the image width of 16 plus the gap of 7. The line starts at 23 + 7 = 30, and
    // its top is half the height, 11 / 2 = 5.
    EXPECT_EQ(sep[1].rect, (md::sRect{30, 5, 200, 11})); // column 23 wide, then the gap of 7
    EXPECT_EQ(sep[2].rect, (md::sRect{0, 0, 23, 11}));
    // Not themed, so the column is lightened: 240 + 15 * 0.25 = 243.75, cut to 243 in each
    // channel.
    EXPECT_EQ(sep[2].colour, md::BlendTowardsWhite(colours.buttonFace, 0.25));

    md::sMenuItemState plain;
    plain.text = "&Save\tCtrl+S";
    const auto steps = md::PlanFlatMenuItem(plain, R, 16, 15, colours, true, true);
    const auto texts = MenuStepsOf(steps, md::eMenuStep::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "&Save");
    // The left edge is 16 + 7 + 8 = 31 and the right one 200 - 16 = 184. Both vertical edges sit
    // one pixel above the item, so 0 to 22 becomes -1 to 21.
    EXPECT_EQ(texts[0].rect, (md::sRect{31, -1, 184, 21})); // right edge moves W left for the accelerator
    EXPECT_EQ(texts[1].text, "Ctrl+S");
    EXPECT_TRUE(texts[1].rightAligned);
    EXPECT_EQ(texts[0].colour, colours.menuText);
    EXPECT_EQ(steps[1].colour, colours.buttonFace); // themed: the column is plain button face
}

// In the flat style the grayed state wins over the selected one, both for the background and for
// the text.
TEST(BitmapMenuDraw, FlatDisabledItemIsNeverSelected)
{
    const auto colours = MenuTestColours();
    md::sMenuItemState item;
    item.grayed = true;
    item.selected = true;
    item.text = "Cut";
    for (bool themed : {false, true})
    {
        const auto steps = md::PlanFlatMenuItem(item, {0, 0, 200, 22}, 16, 15, colours, themed, true);
        EXPECT_EQ(steps[0].colour, colours.window); // no selection fill
        const auto text = MenuStepsOf(steps, md::eMenuStep::Text);
        // Without a theme the gray text is lightened as well: 109 + 146 * 0.4 = 167.4, cut to 167.
        EXPECT_EQ(text[0].colour, themed ? colours.grayText : md::BlendTowardsWhite(colours.grayText, 0.4));
    }
    // The classic style does show a disabled item selected.
    const auto classic = md::PlanClassicMenuItem(item, {0, 0, 200, 22}, 16, 15, colours, false, 8);
    EXPECT_EQ(classic[0].colour, colours.highlight);
    // On the highlight the disabled text takes the menu colour instead of the gray one.
    EXPECT_EQ(MenuStepsOf(classic, md::eMenuStep::Text)[0].colour, colours.menu);
}

// One item state is changed step by step, so each block inherits the fields set before it and the
// order of the blocks matters.
TEST(BitmapMenuDraw, FlatImagesByState)
{
    const auto colours = MenuTestColours();
    const md::sRect R{0, 0, 200, 22};
    md::sMenuItemState item;
    item.bitmapId = 128;
    item.imageIndex = 0;
    // For image 0 in a list of three, the checks below expect the image itself at 0, the faded
    // copy at 1 and the shadow at 2.
    item.imageCount = 3;
    // Normal: the faded copy in the centred cell (x0 = 4, y0 = 4).
    auto images = MenuStepsOf(md::PlanFlatMenuItem(item, R, 16, 15, colours, true, true), md::eMenuStep::Image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].image, 1);
    // The column leaves 23 - 16 = 7 pixels across and the item 22 - 15 = 7 down. The odd pixel
    // goes before the image, which gives 4 before and 3 after in both directions.
    EXPECT_EQ(images[0].x, 4);
    EXPECT_EQ(images[0].y, 4);
    // Selected: shadow one pixel down-right, the image raised up-left.
    item.selected = true;
    images = MenuStepsOf(md::PlanFlatMenuItem(item, R, 16, 15, colours, true, true), md::eMenuStep::Image);
    ASSERT_EQ(images.size(), 2u);
    // The shadow comes first so that the raised image covers part of it. In the other order the
    // shadow would lie over the image.
    EXPECT_EQ(images[0].image, 2);
    EXPECT_EQ(images[0].x, 5);
    EXPECT_EQ(images[1].image, 0);
    EXPECT_EQ(images[1].x, 3);
    // Selected and checked: framed, one pixel up and left, no effects.
    item.checked = true;
    auto steps = md::PlanFlatMenuItem(item, R, 16, 15, colours, true, true);
    images = MenuStepsOf(steps, md::eMenuStep::Image);
    // A single step proves that the checked state drops the shadow, although the item is still
    // selected.
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].x, 3);
    EXPECT_EQ(images[0].y, 3);
    // Checked, not selected: a light highlight cell.
    item.selected = false;
    steps = md::PlanFlatMenuItem(item, R, 16, 15, colours, true, true);
    // The last fill is the check cell, drawn over the background and the column. The highlight (0,
    // 120, 215) becomes (102, 174, 231) at 0.4.
    EXPECT_EQ(MenuStepsOf(steps, md::eMenuStep::Fill).back().colour, md::BlendTowardsWhite(colours.highlight, 0.4));
    EXPECT_TRUE(MenuStepsOf(steps, md::eMenuStep::CheckMark).empty()); // the image stands for the check
    // Disabled: drawn disabled by the chosen method, on the column colour.
    item.checked = false;
    item.grayed = true;
    item.disabledImageStyle = 1;
    // Disabled images have a step kind of their own, so a filter for Image would not find this
    // one.
    const auto disabled =
        MenuStepsOf(md::PlanFlatMenuItem(item, R, 16, 15, colours, true, true), md::eMenuStep::DisabledImage);
    ASSERT_EQ(disabled.size(), 1u);
    EXPECT_TRUE(disabled[0].dibMethod);
    EXPECT_EQ(disabled[0].colour, colours.buttonFace);
}

TEST(BitmapMenuDraw, CheckCellsAndMarks)
{
    const auto colours = MenuTestColours();
    md::sMenuItemState item;
    item.checked = true;
    item.text = "Grid";
    auto steps = md::PlanFlatMenuItem(item, {0, 0, 200, 22}, 16, 15, colours, true, true);
    auto fills = MenuStepsOf(steps, md::eMenuStep::Fill);
    // Here the cell is square, so the rows leave 22 - 16 = 6 pixels, 3 above and 3 below; the
    // column again leaves 4 on the left and 3 on the right.
    EXPECT_EQ(fills.back().rect, (md::sRect{4, 3, 20, 19})); // 16 x 16 centred in the column
    auto marks = MenuStepsOf(steps, md::eMenuStep::CheckMark);
    ASSERT_EQ(marks.size(), 1u);
    // The mark starts 5 pixels right of and 4 below the corner of the cell at (4, 3).
    EXPECT_EQ(marks[0].x, 9);
    EXPECT_EQ(marks[0].y, 7);
    // The item stays checked; the radio flag only changes which mark is drawn.
    item.radio = true;
    steps = md::PlanFlatMenuItem(item, {0, 0, 200, 22}, 16, 15, colours, true, true);
    EXPECT_EQ(MenuStepsOf(steps, md::eMenuStep::RadioDot).size(), 1u);
    EXPECT_TRUE(MenuStepsOf(steps, md::eMenuStep::CheckMark).empty());
    // Check images of the menu take the place of the mark.
    item.radio = false;
    item.checkImageId = 300;
    item.menuHasCheckImages = true;
    steps = md::PlanFlatMenuItem(item, {0, 0, 200, 22}, 16, 15, colours, true, true);
    EXPECT_EQ(MenuStepsOf(steps, md::eMenuStep::CheckImage).size(), 1u);
    EXPECT_TRUE(MenuStepsOf(steps, md::eMenuStep::CheckMark).empty());
    // Classic: a sunken cell and the mark at (cell + 6, cell + 6).
    item = {};
    // The state was reset just above, since the check images set for the flat case would otherwise
    // carry over into this one.
    item.checked = true;
    steps = md::PlanClassicMenuItem(item, {0, 0, 200, 23}, 16, 15, colours, false, 8);
    ASSERT_EQ(MenuStepsOf(steps, md::eMenuStep::SunkenOuter).size(), 1u);
    marks = MenuStepsOf(steps, md::eMenuStep::CheckMark);
    ASSERT_EQ(marks.size(), 1u);
    // The cell starts at x = 1, so the mark is at 1 + 6 = 7.
    EXPECT_EQ(marks[0].x, 7);
    EXPECT_EQ(marks[0].y, 9); // y = (23 - 15 - 4) / 2 = 2; cell top 3
    // The last argument alone differs from the call above: with 1 in place of 8 the item gets no
    // sunken cell.
    EXPECT_TRUE(MenuStepsOf(md::PlanClassicMenuItem(item, {0, 0, 200, 23}, 16, 15, colours, false, 1),
                            md::eMenuStep::SunkenOuter)
                    .empty());

    const auto strokes = md::CheckMarkStrokes(10, 20);
    // Seven strokes, one for each x from 10 to 16 and each two pixels long. Their tops go from 22
    // down to 24 at the third stroke, then up to 20 at the last, which makes the short and the
    // long arm of the mark.
    ASSERT_EQ(strokes.size(), 7u);
    EXPECT_EQ(strokes[0], (md::sStroke{10, 22, 24}));
    EXPECT_EQ(strokes[2], (md::sStroke{12, 24, 26}));
    EXPECT_EQ(strokes[6], (md::sStroke{16, 20, 22}));
    EXPECT_EQ(md::RadioDotRect(3, 4), (md::sRect{3, 4, 9, 10}));
}

TEST(BitmapMenuDraw, ClassicDisabledTextIsEngraved)
{
    const auto colours = MenuTestColours();
    md::sMenuItemState item;
    item.grayed = true;
    item.text = "Paste\tCtrl+V";
    const auto texts =
        MenuStepsOf(md::PlanClassicMenuItem(item, {0, 0, 200, 20}, 16, 15, colours, false, 8), md::eMenuStep::Text);
    // Label and accelerator are each drawn twice: first in the highlight colour, one pixel to the
    // right, then in gray on top. The order matters, since the light copy would otherwise cover
    // the gray text.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].colour, colours.buttonHighlight);
    EXPECT_EQ(texts[0].rect.left, 26); // one pixel right of 16 + 9
    EXPECT_EQ(texts[2].colour, colours.grayText);
    // The gray label starts at 16 + 9 = 25 and ends at 200 - 16 = 184, again one pixel above the
    // item.
    EXPECT_EQ(texts[2].rect, (md::sRect{25, -1, 184, 19}));
}

TEST(BitmapMenuDraw, DisabledImagesAndVariants)
{
    auto colours = MenuTestColours();
    const md::Colour face = colours.buttonFace, ink = MenuTestRgb(200, 0, 0);
    // A 3 x 2 image: one ink pixel at (1, 0), the rest button face.
    const std::vector<md::Colour> image = {face, ink, face, face, face, face};
    const md::Colour bg = MenuTestRgb(1, 2, 3);
    // The shape is drawn at (0, 0) and once more at (1, 1), so the result is one column and one
    // row larger than the image. Pixel (x, y) is at y * 4 + x.
    const auto mask = md::DisabledImageMask(image, 3, 2, colours, bg);
    ASSERT_EQ(mask.size(), 12u);                         // 4 x 3
    EXPECT_EQ(mask[1], colours.buttonShadow);            // the shape
    // The ink at (1, 0) moves to (2, 1) in the second copy, which is index 6.
    EXPECT_EQ(mask[1 * 4 + 2], colours.buttonHighlight); // its edge, lower right
    EXPECT_EQ(mask[0], bg);
    EXPECT_EQ(mask[3], md::kKeepPixel); // (w, 0) is outside both copies
    // Pixel (0, 2) lies below one copy and left of the other, so it is left as it is on the
    // screen.
    EXPECT_EQ(mask[2 * 4 + 0], md::kKeepPixel);
    EXPECT_EQ(mask[2 * 4 + 3], bg); // the first copy's corner

    // Both methods agree on the shape and its edge. They differ at (3, 2), which the mask method
    // fills with the background and this one leaves alone.
    const auto dib = md::DisabledImageDib(image, 3, 2, colours, face, bg);
    EXPECT_EQ(dib[1], colours.buttonShadow);
    EXPECT_EQ(dib[1 * 4 + 2], colours.buttonHighlight);
    EXPECT_EQ(dib[2 * 4 + 3], md::kKeepPixel); // outside the filled rectangle, no shape
    EXPECT_EQ(dib[0], bg);

    const auto faded = md::FadedImage(image, face);
    // 200 + 55 * 0.3 = 216.5 and 0 + 255 * 0.3 = 76.5, both cut. Pixels in the face colour count
    // as transparent and must not be lightened.
    EXPECT_EQ(faded[1], MenuTestRgb(216, 76, 76)); // c + (255 - c) * 0.3
    EXPECT_EQ(faded[0], face);
    // The last argument chooses between a shadow blended halfway to white (160 becomes 207) and
    // the plain shadow colour.
    const auto shadow = md::ShadowImage(image, face, colours.buttonShadow, false);
    EXPECT_EQ(shadow[1], md::BlendTowardsWhite(colours.buttonShadow, 0.5));
    EXPECT_EQ(md::ShadowImage(image, face, colours.buttonShadow, true)[1], colours.buttonShadow);
}
