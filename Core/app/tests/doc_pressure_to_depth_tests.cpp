// The pressure-to-depth check: an object converting pressure with the
// profile (density mode 1) and carrying a pressure observation makes the
// profiles tell why the selected profile does not serve, the first reason
// of the profile's shortcomings, until "don't tell again" is ticked.
#include <gtest/gtest.h>

#include "Core/app/DocumentMessages.h"
#include "Core/app/tests/doc_fixture.h"
#include "Core/app/tests/fake_velocity_profiles_host.h"
#include "libraries/ui/base/MessageBoxCheck.h"

#include <cstring>

using namespace Rux::App;
using doctest_fixture::BoxScope;

namespace
{
// Ids derive from the object's: object 1 gets node 101 and observation 201. The observation
// reaches its object only through the node, by fromNode and then objectId, so the ids given within
// one document must differ.
void AddObject(CProfilesOnFakeHost& doc, int id, int type, int densityMode, const char* name, bool pressureSensor)
{
    sObjDef o{};
    o.id = id;
    o.type = type;
    o.draftSetting2 = densityMode;
    // The copy stops one byte short of the zeroed buffer's end, so a name that is too long is cut
    // but stays terminated.
    std::strncpy(o.name, name, sizeof o.name - 1);
    doc.objects.AddTail(new sObjDef(o));
    sNodeDef n{};
    n.id = 100 + id;
    n.number = 100 + id;
    n.objectId = id;
    doc.nodes.AddTail(new sNodeDef(n));
    if (pressureSensor)
    {
        sObsDef obs{};
        obs.id = 200 + id;
        obs.type = 91;
        obs.fromNode = 100 + id;
        doc.observations.AddTail(new sObsDef(obs));
    }
}

// A quantity switched off is stored as 0 in each sample, which the cases below expect to count as
// missing. With samples 0 the loop adds nothing and the flags have no effect.
Rux::Svp::CVelocityProfile Cast(bool pressure, bool salinity, bool temperature, int samples = 3)
{
    Rux::Svp::CVelocityProfile p;
    // Counting from 1 keeps a present pressure above zero (0.2, 0.4, 0.6); a sample at 0 would
    // look like one without pressure.
    for (int i = 1; i <= samples; ++i)
    {
        Rux::Svp::CVelocityProfileItem s(i * 2.0, 1500.0);
        s.pressure = pressure ? i * 0.2 : 0;
        s.salinity = salinity ? 35.0 : 0;
        s.temperature = temperature ? 12.0 : 0;
        p.AppendSample(s);
    }
    return p;
}
} // namespace

TEST(PressureToDepthCheck, ReasonsAndObjectsInTheNotice)
{
    const std::string objects = "ROV 1, Fish";
    // The profiles lack several quantities at once to pin which reason comes first: "no pressure"
    // also lacks salinity and temperature, yet only pressure may be named. A null reason means no
    // notice.
    const struct
    {
        const char* name;
        bool selected;
        Rux::Svp::CVelocityProfile profile;
        const char* reason;
    } cases[] = {
        {"no profile selected", false, Cast(true, true, true), DocText::kNoProfileSelected},
        {"empty", true, Cast(true, true, true, 0), DocText::kProfileEmpty},
        {"no pressure", true, Cast(false, false, false), DocText::kNoPressure},
        {"no salinity", true, Cast(true, false, false), DocText::kNoSalinity},
        {"no temperature", true, Cast(true, true, false), DocText::kNoTemperature},
        {"complete", true, Cast(true, true, true), nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoxScope boxes(IDOK);
        CProfilesOnFakeHost doc;
        AddObject(doc, 1, 11, 1, "ROV 1", true);
        AddObject(doc, 2, 14, 1, "Fish", true);
        AddObject(doc, 3, 0, 0, "Vessel, manual density", true); // density mode 0: not concerned
        AddObject(doc, 4, 1, 1, "Streamer", true);               // not a kind that converts
        AddObject(doc, 5, 10, 1, "Survey vessel", false);        // no pressure sensor
        Rux::Svp::CVelocityProfileWrapper profiles;
        Rux::Svp::CVelocityProfile profile = c.profile;
        profiles.AddProfile(profile, c.selected);
        // True is expected with or without a notice: telling the operator does not fail the check.
        EXPECT_TRUE(doc.profiles.CheckPressureToDepthProfile(nullptr, &profiles));
        const auto shown = boxes.boxes->Shown();
        // An assertion that ends the test here, since shown[0] is read below and must exist.
        ASSERT_EQ(shown.size(), c.reason ? 1u : 0u);
        if (c.reason)
        {
            EXPECT_EQ(shown[0].text, std::string(c.reason) + "\n" +
                                         DocText::FormatText(DocText::kPressureToDepthNeeds, objects) + "\n" +
                                         DocText::kDepthUnreliable);
            EXPECT_EQ(shown[0].caption, std::string(DocText::kCaptionPrefix) + DocText::kPressureToDepthCaption);
        }
    }
}

TEST(PressureToDepthCheck, DontTellAgainSilencesIt)
{
    BoxScope boxes(IDOK | MBX_DONTTELLAGAIN);
    CProfilesOnFakeHost doc;
    AddObject(doc, 1, 11, 1, "ROV 1", true);
    // Left without a profile, so both calls below have something to tell and only the tick can
    // silence the second.
    Rux::Svp::CVelocityProfileWrapper profiles;
    EXPECT_TRUE(doc.profiles.CheckPressureToDepthProfile(nullptr, &profiles));
    EXPECT_TRUE(doc.profiles.CheckPressureToDepthProfile(nullptr, &profiles));
    EXPECT_EQ(boxes.boxes->Shown().size(), 1u);
    EXPECT_NE(doc.settings.DoNotTellAgainFlags() & 8u, 0u);
    // No object concerned: nothing is checked.
    BoxScope quiet(IDOK);
    // A fresh document without the stored tick, so the silence comes from density mode 0 alone.
    CProfilesOnFakeHost other;
    AddObject(other, 1, 11, 0, "ROV 1", true);
    EXPECT_TRUE(other.profiles.CheckPressureToDepthProfile(nullptr, &profiles));
    EXPECT_TRUE(quiet.boxes->Shown().empty());
}
