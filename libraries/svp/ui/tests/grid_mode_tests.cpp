// The profile page in grid coordinates on the survey's datum engine: ED50 on
// the International 1924 ellipsoid with UTM zone 31N, the records a survey
// template stores. Reference positions from PROJ (cs2cs +proj=utm +zone=31
// +ellps=intl, see tools/grid_mode_references.sh); every conversion the page
// makes must also equal the engine's own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPalette>
#include <cmath>
#include <cstring>

#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/geodesy/datum/DatumTrafo.h"
#include "libraries/svp/ui/DatumPositionTransform.h"
#include "libraries/svp/ui/PropertyPageSvp.h"
#include "libraries/svp/ui/VelocityProfileChartDraw.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/util/S52Colours.h"

namespace
{
using namespace Rux::Svp;
using namespace Rux::Svp::ui;

template <class T> void Add(CHdrList& list, int id, const T& record)
{
    list.AddRecord(id, int(sizeof record), &record, -1);
}

// The survey datum ED50 (slot 0), with or without its UTM 31N projection.
sDatumTrafoDef Ed50(bool withProjection)
{
    CHdrList header;
    sHdrEllipsoidRecord d{};
    d.number = 1;
    std::strcpy(d.datumName, "ED50");
    std::strcpy(d.ellipsoidName, "International 1924");
    d.semiMajorAxis = 6378388.0;
    d.metresPerUnit = 1.0;
    d.inverseFlattening = 297.0;
    Add(header, 13, d);
    if (withProjection)
    {
        sHdrProjectionRecord p{};
        p.type = 1;
        p.metresPerUnit = 1.0;
        std::strcpy(p.name, "UTM zone 31N");
        Add(header, 16, p);
        sHdrTransverseMercatorRecord tm{};
        tm.utmZone = 31;
        tm.latitudeOfOrigin.hemisphere = 'N';
        tm.centralMeridian.degrees = 3;
        tm.centralMeridian.hemisphere = 'E';
        tm.falseEasting = 500000.0;
        tm.scaleFactor = 0.9996;
        Add(header, 17, tm);
    }
    CSysDefList systems;
    sDatumTrafoDef def{};
    BuildDatumTrafoDef(&def, &header, &systems, 0);
    return def;
}

// The engine's own conversion, as the document's datum front end makes it.
void EngineConvert(const sDatumTrafoDef& def, double p[3], int from, int to)
{
    CDatumTrafo engine(&def, 0, 0);
    engine.Convert(p, from, to, 0, 0, 0);
}

CVelocityProfile Cast(double latitude, double longitude)
{
    CVelocityProfile p;
    p.id = 1;
    p.latitude = latitude;
    p.longitude = longitude;
    p.easting = -1.0;
    p.northing = -2.0;
    for (double d : {1.0, 2.0})
    {
        CVelocityProfileItem s(d, 1500 + d);
        s.flags = CVelocityProfileItem::kDepthValid | CVelocityProfileItem::kVelocityValid;
        p.samples.push_back(s);
    }
    return p;
}

TEST(SvpGridMode, TransformAgreesWithPROJAndTheEngine)
{
    const sDatumTrafoDef def = Ed50(true);
    const auto transform = MakeSurveyPositionTransform(&def);
    ASSERT_NE(transform, nullptr);
    const struct
    {
        bool toGrid;
        double in[2], expected[2], tolerance;
    } cases[] = {
        {true, {52.3492035038, 3.0}, {500000.0, 5800000.0}, 1e-3},
        {true, {0.5, 1.0}, {277404.225231, 55299.551349}, 1e-3},
        {false, {510000.0, 5800000.0}, {52.3491123168, 3.1468030071}, 1e-9},
        {false, {277404.225231, 55299.551349}, {0.5, 1.0}, 1e-9},
    };
    for (const auto& c : cases)
    {
        double a = 0, b = 0;
        ASSERT_TRUE(c.toGrid ? transform->GeographicToGrid(c.in[0], c.in[1], a, b)
                             : transform->GridToGeographic(c.in[0], c.in[1], a, b));
        EXPECT_NEAR(a, c.expected[0], c.tolerance) << c.in[0];
        EXPECT_NEAR(b, c.expected[1], c.tolerance) << c.in[1];
        double p[3] = {c.in[0], c.in[1], 0.0};
        EngineConvert(def, p, c.toGrid ? 0 : 1, c.toGrid ? 1 : 0);
        EXPECT_EQ(a, p[0]);
        EXPECT_EQ(b, p[1]);
    }
    // What the engine cannot convert is refused with the outputs untouched.
    double e = 7, n = 8;
    EXPECT_FALSE(transform->GeographicToGrid(std::nan(""), 3.0, e, n));
    EXPECT_FALSE(transform->GridToGeographic(INFINITY, 0.0, e, n));
    EXPECT_EQ(e, 7);
    EXPECT_EQ(n, 8);
    // No record, or a survey datum without a projection: no grid, the page stays geographic.
    EXPECT_EQ(MakeSurveyPositionTransform(nullptr), nullptr);
    const sDatumTrafoDef bare = Ed50(false);
    EXPECT_EQ(MakeSurveyPositionTransform(&bare), nullptr);
    EXPECT_FALSE(CDatumPositionTransform(sDatumTrafoDef{}).HasGrid());
}

TEST(SvpGridMode, RepositionInEitherModeKeepsBothPositionsTogether)
{
    const sDatumTrafoDef def = Ed50(true);
    const auto transform = MakeSurveyPositionTransform(&def);
    CVelocityProfileWrapper list;
    list.profiles = {Cast(52.3492035038, 3.0)};
    list.selected = 0;
    int quantity = kColumnVelocity;
    int told = 0;
    CSvpPagePresenter page(&list, &quantity);
    page.changed = [&told]() { ++told; };
    page.SetTransform(transform.get());
    CVelocityProfile& p = list.profiles[0];

    // Switching to grid and back changes nothing stored; the grid texts come from the latitude and longitude.
    page.SetCoordinateMode(1);
    EXPECT_EQ(page.PositionRows(), (std::vector<CSvpPagePresenter::PositionRow>{CSvpPagePresenter::kRowCoordinateSystem,
                                                                                CSvpPagePresenter::kRowEasting,
                                                                                CSvpPagePresenter::kRowNorthing}));
    std::string e, n;
    ASSERT_TRUE(page.GridTexts(e, n));
    EXPECT_EQ(e, "500000.0");
    EXPECT_EQ(n, "5800000.0");
    page.SetCoordinateMode(0);
    EXPECT_EQ((std::vector<double>{p.latitude, p.longitude, p.easting, p.northing}),
              (std::vector<double>{52.3492035038, 3.0, -1.0, -2.0}));
    EXPECT_EQ(told, 0);

    // Grid in: the typed easting and northing are kept, the geographic position is the engine's.
    page.SetCoordinateMode(1);
    ASSERT_TRUE(page.SetGrid(510000.0, 5800000.0));
    EXPECT_NEAR(p.latitude, 52.3491123168, 1e-9);
    EXPECT_NEAR(p.longitude, 3.1468030071, 1e-9);
    EXPECT_EQ(p.easting, 510000.0);
    EXPECT_EQ(p.northing, 5800000.0);
    EXPECT_EQ(told, 1);
    // Geographic in: the grid position is the engine's.
    page.SetCoordinateMode(0);
    page.SetGeographic(0.5, 1.0);
    double expected[3] = {0.5, 1.0, 0.0};
    EngineConvert(def, expected, 0, 1);
    EXPECT_EQ(p.easting, expected[0]);
    EXPECT_EQ(p.northing, expected[1]);
    EXPECT_NEAR(p.easting, 277404.225231, 1e-3);
    EXPECT_EQ(told, 2);
}

class CountingOwner : public ISvpPageOwner
{
public:
    void SvpPageChanged() override { ++changes; }
    int changes = 0;
};

TEST(SvpGridMode, PageOffscreenInGridModeAndOnAColourChange)
{
    const sDatumTrafoDef def = Ed50(true);
    const auto transform = MakeSurveyPositionTransform(&def);
    CVelocityProfileWrapper list;
    list.profiles = {Cast(52.3492035038, 3.0)};
    list.profiles[0].samples[1].velocity = 99999.0; // out of range
    list.profiles[0].samples[1].flags = CVelocityProfileItem::kDepthValid;
    list.selected = 0;
    int quantity = kColumnVelocity;
    CountingOwner owner;
    CPropertyPageSvp page(&owner);
    page.SetProfiles(&list, &quantity);
    page.SetTransform(transform.get());
    page.resize(540, 490);
    page.OnInitDialog();
    QGridCtrl* position = page.PositionGrid();
    EXPECT_EQ(position->GetItemText(1, 0), "Latitude");

    // The operator picks "Grid": easting and northing of the stored position.
    position->SetItemText(0, 1, "Grid");
    page.OnEndEditPosition(0, 1);
    EXPECT_EQ(position->GetItemText(1, 0), "Easting");
    EXPECT_EQ(position->GetItemText(1, 1), "500000.0");
    EXPECT_EQ(position->GetItemText(2, 1), "5800000.0");
    EXPECT_EQ(owner.changes, 0);
    // A new easting moves the profile.
    position->SetItemText(1, 1, "510000.0");
    page.OnEndEditPosition(1, 1);
    EXPECT_NEAR(list.profiles[0].latitude, 52.3491123168, 1e-9);
    EXPECT_NEAR(list.profiles[0].longitude, 3.1468030071, 1e-9);
    EXPECT_EQ(position->GetItemText(1, 1), "510000.0");
    EXPECT_EQ(owner.changes, 1);
    // And back to geographic.
    position->SetItemText(0, 1, "Geographic");
    page.OnEndEditPosition(0, 1);
    EXPECT_EQ(position->GetItemText(2, 0), "Longitude");

    // The start of a sample edit tells the owner before the edit ends.
    QGridCtrl* data = page.DataGrid();
    ASSERT_TRUE(data->EditCell(1, 1));
    EXPECT_EQ(owner.changes, 2);
    data->EndEditing(0);
    EXPECT_EQ(owner.changes, 3);

    // A change of the system colours builds the grids anew from the working
    // copy (here changed behind the page's back), validity colours included.
    const GridColour invalid = GridColourFromQColor(BgrColour(GetS52ColorRGB(2, 1)));
    const GridColour valid = GridColourFromQColor(BgrColour(GetS52ColorRGB(0, 1)));
    ASSERT_EQ(data->GetCell(2, 2)->GetTextClr(), invalid);
    list.profiles[0].samples[0].depth = 9.0;
    list.profiles[0].samples.push_back(list.profiles[0].samples[0]);
    QPalette dark = page.palette();
    dark.setColor(QPalette::Button, QColor(40, 40, 60));
    dark.setColor(QPalette::ToolTipBase, QColor(70, 20, 20));
    page.setPalette(dark);
    QCoreApplication::processEvents();
    EXPECT_EQ(data->GetRowCount(), 5);
    EXPECT_EQ(data->GetItemText(1, 1), "9.00");
    EXPECT_EQ(data->GetItemText(3, 1), "9.00");
    EXPECT_EQ(data->GetCell(2, 2)->GetTextClr(), invalid);
    EXPECT_EQ(data->GetCell(3, 2)->GetTextClr(), valid);
    EXPECT_EQ(position->GetItemText(1, 0), "Latitude");
}
} // namespace
