// The area rules of the automatic survey against the run state, and the
// time-of-day text of the worker's messages.
#include "Core/worker/Worker.h"
#include "Core/worker/tests/fake_document.h"

#include "libraries/core/RUXTime.h"

#include <gtest/gtest.h>

#include <vector>

TEST(SessionRules, AreaRulesDecideAgainstTheRunState)
{
    // A square of 100 m at the origin; the position is inside at (50, 50)
    // and outside at (500, 500).
    auto square = [] {
        CRealPolygon p;
        p.SetRectangle(0, 0, 100, 100);
        return p;
    };
    // The three numbers become What, When and Else of an area rule. Actions are 0 for none, 1
    // start, 2 pause and 3 stop; leave set to 1 makes the rule apply outside the area.
    struct Rule
    {
        int what, leave, otherwise;
        bool twoPoints = false;
    };
    struct Case
    {
        const char* name;
        int mode;
        std::vector<Rule> rules;
        bool inside;
        int runState; // 0 stopped, 1 recording, 2 paused
        int expected;
    };
    // In mode 0 an action that the run state already meets gives 0: a start area while recording,
    // or a pause area while paused. Outside a start area the alternative 3 stops a recording but
    // gives 0 when stopped. In mode 1 the run state does not hold back the result in the cases
    // here: inside gives What, outside gives Else, and leave swaps the two.
    const Case cases[] = {
        {"start area, inside, stopped", 0, {{1, 0, 3}}, true, 0, 1},
        {"start area, inside, already recording", 0, {{1, 0, 3}}, true, 1, 0},
        {"start area, outside, recording: stop", 0, {{1, 0, 3}}, false, 1, 3},
        {"start area, outside, stopped: nothing", 0, {{1, 0, 3}}, false, 0, 0},
        {"start area left: start outside", 0, {{1, 1, 3}}, false, 0, 1},
        {"pause area, inside, recording", 0, {{2, 0, 3}}, true, 1, 2},
        {"pause area, inside, paused", 0, {{2, 0, 3}}, true, 2, 0},
        {"pause area, outside: nothing", 0, {{2, 0, 3}}, false, 1, 0},
        {"stop area, inside, paused", 0, {{3, 0, 1}}, true, 2, 3},
        {"no action: ignored", 0, {{0, 0, 3}}, true, 1, 0},
        {"two-point polygon: ignored", 0, {{1, 0, 3, true}}, true, 0, 0},
        {"later start area decides", 0, {{3, 0, 1}, {1, 0, 3}}, true, 2, 1},
        {"advanced: inside gives the action", 1, {{2, 0, 3}}, true, 1, 2},
        {"advanced: outside gives the alternative", 1, {{2, 0, 3}}, false, 1, 3},
        {"advanced, leave: outside gives the action", 1, {{3, 1, 1}}, false, 1, 3},
        {"advanced, leave: inside gives the alternative", 1, {{3, 1, 1}}, true, 0, 1},
        {"advanced: alternative only while nothing decided", 1, {{2, 0, 3}, {1, 0, 3}}, false, 2, 3},
    };
    worker_fakes::FakeDocument doc;
    Rux::Worker::CWorker worker(doc.View(), Rux::Worker::sModuleConfig{}, nullptr);
    for (const Case& c : cases)
    {
        // One worker serves all cases, so the mode is written for each of them; otherwise a case
        // would run with the mode of the one before. The settings are changed in a copy and take
        // effect through the setter.
        CAutoSurvey rules = worker.Recording().AutoSurvey();
        rules.AreaRulesFlag = c.mode;
        worker.Recording().SetAutoSurvey(rules);
        std::vector<sAreaRule> areas;
        for (const Rule& r : c.rules)
        {
            sAreaRule rule;
            rule.What = r.what;
            rule.When = r.leave;
            rule.Else = r.otherwise;
            rule.Where.Outline = square();
            if (r.twoPoints)
            {
                // The square's corners are removed first. With them left in, the outline would
                // have more than two points and still enclose an area.
                rule.Where.Outline.RemoveAll();
                rule.Where.Outline.Add(0, 0);
                rule.Where.Outline.Add(100, 100);
            }
            areas.push_back(rule);
        }
        const double at = c.inside ? 50.0 : 500.0;
        EXPECT_EQ(worker.Recording().GetRecordingAreaAction(areas, at, at, c.runState), c.expected) << c.name;
    }
}

TEST(SessionRules, TimeOfDayText)
{
    // A time that was never set gives the short text without milliseconds, which sets it apart
    // from a real midnight two lines further on. Seconds of 9.25 are padded to "09.250".
    EXPECT_EQ(Rux::Worker::CWorker::FormatTimeOfDay(CRUXTime()), "00:00:00");
    EXPECT_EQ(Rux::Worker::CWorker::FormatTimeOfDay(CRUXTime(2026, 3, 1, 13, 5, 9.25)), "13:05:09.250");
    EXPECT_EQ(Rux::Worker::CWorker::FormatTimeOfDay(CRUXTime(2026, 3, 1, 0, 0, 0.0)), "00:00:00.000");
    // The current time cannot be predicted, so only the length is checked: HH:MM:SS.mmm has 12
    // characters.
    EXPECT_EQ(Rux::Worker::CWorker::FormatCurrentTimeOfDay().size(), 12u);
}
