// The profile page: its rows and rules over a working copy of the profile
// list (tables from the page's rules, times from python3's calendar.timegm),
// and the page offscreen telling a fake owner of every edit.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>

#include "libraries/svp/ui/PropertyPageSvp.h"
#include "libraries/svp/ui/SvpPagePresenter.h"
#include "libraries/ui/GridCellMaskedEdit.h"
#include "libraries/ui/QGridCtrl.h"

namespace
{
using namespace Rux::Svp;
using namespace Rux::Svp::ui;

CVelocityProfile Cast(int32_t id, double time, std::vector<double> depths)
{
    CVelocityProfile p;
    p.id = id;
    p.time = time;
    for (double d : depths)
    {
        CVelocityProfileItem s(d, 1500 + d);
        s.temperature = 10 + d / 10;
        s.flags = CVelocityProfileItem::kDepthValid | CVelocityProfileItem::kVelocityValid;
        p.samples.push_back(s);
    }
    return p;
}

CVelocityProfileWrapper List(std::vector<CVelocityProfile> casts)
{
    CVelocityProfileWrapper list;
    list.profiles = std::move(casts);
    list.selected = list.profiles.empty() ? -1 : 0;
    return list;
}

std::vector<double> Depths(const CVelocityProfile& p)
{
    std::vector<double> d;
    for (const auto& s : p.samples)
        d.push_back(s.depth);
    return d;
}

TEST(SvpPage, InsertAndDeleteFollowTheGridRows)
{
    const struct Case
    {
        const char* what;
        bool insert;
        std::set<int> rows;
        std::vector<double> after;
    } cases[] = {
        // Rows 3 and 5: a sample before index 2, then one at index 4 of the longer list.
        {"insert at rows 3 and 5", true, {3, 5}, {1, 2, 0, 3, 0, 4, 5}},
        {"insert on the empty last row does nothing", true, {6}, {1, 2, 3, 4, 5}},
        {"delete rows 2 and 4", false, {2, 4}, {1, 3, 5}},
        {"delete including the empty last row", false, {5, 6}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases)
    {
        CVelocityProfileWrapper list = List({Cast(1, 0, {1, 2, 3, 4, 5})});
        int quantity = kColumnVelocity;
        int told = 0;
        CSvpPagePresenter page(&list, &quantity);
        page.changed = [&told]() { ++told; };
        c.insert ? page.InsertRows(c.rows) : page.DeleteRows(c.rows);
        EXPECT_EQ(Depths(list.profiles[0]), c.after) << c.what;
        EXPECT_EQ(told, 1) << c.what;
    }
}

TEST(SvpPage, SampleEditsSetValuesAndValidity)
{
    CVelocityProfileWrapper list = List({Cast(1, 0, {1, 2})});
    int quantity = kColumnVelocity;
    CSvpPagePresenter page(&list, &quantity);
    // Typing a depth into the empty last row appends a sample with velocity 0 (invalid).
    EXPECT_TRUE(page.ApplyDataEdits(3, {{"1.00", "1501.00"}, {"2.00", "1502.00"}, {"7.5", ""}}));
    const auto& s = list.profiles[0].samples;
    ASSERT_EQ(s.size(), 3u);
    EXPECT_DOUBLE_EQ(s[2].depth, 7.5);
    EXPECT_EQ(s[2].flags, CVelocityProfileItem::kDepthValid);
    const auto rows = page.SampleRows();
    EXPECT_EQ(rows[2].depth, "7.50");
    EXPECT_EQ(rows[2].value, "0.00");
    EXPECT_TRUE(rows[2].valueInvalid);
    EXPECT_FALSE(rows[2].depthInvalid);
    // Text that is no number reads 0: depth 0 stays valid.
    EXPECT_FALSE(page.ApplyDataEdits(1, {{"abc", "1490"}, {"2", "99999"}, {"7.5", "0"}}));
    EXPECT_EQ(s[0].flags, CVelocityProfileItem::kDepthValid | CVelocityProfileItem::kVelocityValid);
    EXPECT_EQ(s[1].flags, CVelocityProfileItem::kDepthValid);
    // Temperature: two decimals, coloured by the velocity's validity; its edit leaves the flags.
    page.SetQuantity(kColumnTemperature);
    EXPECT_EQ(page.SampleRows()[1].value, "10.20");
    EXPECT_TRUE(page.SampleRows()[1].valueInvalid);
    page.SetQuantity(kColumnSalinity);
    EXPECT_EQ(page.SampleRows()[0].value, "0.000");
    std::string minimum, maximum, mean;
    page.Statistics(minimum, maximum, mean);
    EXPECT_EQ(minimum, "");
    EXPECT_EQ(mean, "");
    page.SetQuantity(kColumnVelocity);
    page.SetDecimals(3);
    page.Statistics(minimum, maximum, mean);
    EXPECT_EQ(minimum, ""); // exactly 0
    EXPECT_EQ(maximum, "99999.000");
    EXPECT_EQ(mean, "33829.667");
}

TEST(SvpPage, ProfilesTimesAndPosition)
{
    CVelocityProfileWrapper list = List({Cast(1, 1715953500, {1, 2}), Cast(2, 0, {}), Cast(5, 0, {3})});
    int quantity = kColumnVelocity;
    CSvpPagePresenter page(&list, &quantity);
    const auto choices = page.ProfileChoices();
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices[0].id, 5);
    EXPECT_EQ(choices[1].text, "  2   (01-01-70 00:00) - EMPTY");
    EXPECT_EQ(choices[2].text, "  1   (17-05-24 13:45)");
    int y, mo, d, h, mi;
    ASSERT_TRUE(page.DateTimeOf(y, mo, d, h, mi));
    EXPECT_EQ((std::vector<int>{y, mo, d, h, mi}), (std::vector<int>{2024, 5, 17, 13, 45}));
    // Retime: the last minute a profile may carry, then one past it.
    EXPECT_TRUE(page.SetDateTime(2037, 12, 31, 23, 59));
    EXPECT_DOUBLE_EQ(list.profiles[0].time, 2145916740.0);
    EXPECT_FALSE(page.SetDateTime(2038, 1, 1, 0, 0));
    EXPECT_DOUBLE_EQ(list.profiles[0].time, 0.0);
    page.SelectProfile(5);
    EXPECT_EQ(page.ProfileIdText(), "5");
    // One profile only: no choice.
    CVelocityProfileWrapper single = List({Cast(9, 0, {1})});
    EXPECT_FALSE(CSvpPagePresenter(&single, &quantity).ProfileIdIsChoice());
    // Without a datum transformation the page stays geographic.
    page.SetCoordinateMode(1);
    EXPECT_EQ(page.CoordinateMode(), 0);
    EXPECT_EQ(page.PositionRows().back(), CSvpPagePresenter::kRowLongitude);
    page.SetGeographic(52.5, -4.25);
    EXPECT_DOUBLE_EQ(list.profiles[2].latitude, 52.5);
    EXPECT_DOUBLE_EQ(list.profiles[2].longitude, -4.25);
    EXPECT_FALSE(page.SetGrid(1, 2));
}

TEST(SvpPage, HoverNamesTheNearestSample)
{
    CVelocityProfileWrapper list = List({Cast(1, 0, {2, 4, 10})});
    int quantity = kColumnVelocity;
    CSvpPagePresenter page(&list, &quantity);
    page.SetDecimals(1);
    const struct
    {
        double d;
        int sample;
    } cases[] = {{0.5, 0}, {2.0, 0}, {3.0, 0}, {3.1, 1}, {7.0, 1}, {7.1, 2}, {12, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(page.NearestSample(c.d), c.sample) << c.d;
    EXPECT_EQ(page.TipText(1), " (2) 4.0 [m]  1504.0 [m/s]");
    page.SetQuantity(kColumnTemperature);
    EXPECT_EQ(page.TipText(2), " (3) 10.0 [m]  11.0 [\xc2\xb0"
                               "C]");
}

class FakeOwner : public ISvpPageOwner
{
public:
    void SvpPageChanged() override { ++changes; }
    int changes = 0;
};

TEST(SvpPage, PageOffscreenTellsItsOwnerOfEveryEdit)
{
    CVelocityProfileWrapper list = List({Cast(1, 1715953500, {1, 2, 3}), Cast(2, 0, {4})});
    int quantity = kColumnVelocity;
    FakeOwner owner;
    CPropertyPageSvp page(&owner);
    page.SetProfiles(&list, &quantity);
    page.resize(540, 490);
    page.OnInitDialog();
    EXPECT_EQ(page.InfoGrid()->GetRowCount(), 3);
    EXPECT_EQ(page.PositionGrid()->GetItemText(1, 0), "Latitude");
    // A position moved in the angle cells reaches the profile.
    {
        auto* latitude = dynamic_cast<CGridCellMaskedEdit*>(page.PositionGrid()->GetCell(1, 1));
        ASSERT_NE(latitude, nullptr);
        latitude->SetMask(sAngleValue{52, 30, 0.0f, 'S'}, false, eMaskDMS);
        page.OnEndEditPosition(1, 1);
        EXPECT_DOUBLE_EQ(list.profiles[0].latitude, -52.5);
        EXPECT_EQ(owner.changes, 1);
        owner.changes = 0;
    }
    EXPECT_EQ(page.DataGrid()->GetRowCount(), 5);
    EXPECT_EQ(page.DataGrid()->GetItemText(0, 2), "Velocity");

    // A depth typed into the empty last row.
    page.DataGrid()->SetItemText(4, 1, "8");
    page.OnEndEditData(4, 1);
    EXPECT_EQ(list.profiles[0].samples.size(), 4u);
    EXPECT_EQ(page.DataGrid()->GetRowCount(), 6);
    EXPECT_EQ(owner.changes, 1);
    // Delete the selected rows 1 and 2.
    page.DataGrid()->SetSelectedRange(1, 1, 2, 2);
    page.OnCommand(CPropertyPageSvp::ID_DELETE_ROW);
    EXPECT_EQ(Depths(list.profiles[0]), (std::vector<double>{3, 8}));
    EXPECT_EQ(owner.changes, 2);
    // Retime past the latest time: refused, said, stored as 0.
    int refused = 0;
    QObject::connect(&page, &CPropertyPageSvp::invalidTime, [&refused]() { ++refused; });
    dynamic_cast<CGridCellMaskedEdit*>(page.InfoGrid()->GetCell(1, 1))->SetDate(2040, 1, 1);
    page.OnEndEditInfo(1, 1);
    EXPECT_EQ(refused, 1);
    EXPECT_DOUBLE_EQ(list.profiles[0].time, 0.0);
    EXPECT_EQ(owner.changes, 3);
    // Choosing temperature keeps the choice in the owner's quantity.
    page.OnCommand(9283);
    EXPECT_EQ(quantity, kColumnTemperature);
    EXPECT_EQ(page.DataGrid()->GetItemText(0, 2), "Temperature");
    // The hover names the sample under the cursor.
    const QRect chart = page.ChartArea()->geometry();
    EXPECT_TRUE(page.HoverAt(chart.center().x(), chart.bottom() - 5).startsWith(" (2) "));
    EXPECT_TRUE(page.HoverAt(chart.left() - 3, chart.top()).isEmpty());
}
} // namespace
