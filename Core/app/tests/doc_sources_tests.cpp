/*
 * Checks how observations get their source name, held in the code field, from run mode and replay
 * buffer, how one system's observations are copied to another list, and how many computations
 * count as active. The fixture hands its lists to the part under test, which changes the
 * observations in place, so each case builds a new fixture. Two tests go through a whole document
 * instead and fill its lists directly before setting the run mode.
 */
#include <gtest/gtest.h>
#include "Core/app/tests/doc_access.h"

#include <cstring>

#include "Core/app/ControllerDoc.h"
#include "Core/app/ObservationSources.h"
#include "Core/app/tests/doc_template.h"
#include "libraries/database/AdjustDef.h"

using namespace Rux::App;

namespace
{
// Systems: 1 GNSS, 2 computed height. Observations: a GNSS position, an
// internal one of each system, a height-aiding one, one of another system.
struct SourceFixture
{
    SourceFixture()
    {
        doctest_template::AddTemplateSystem(systems, 1, 11, 100001, "GNSS");
        doctest_template::AddTemplateSystem(systems, 2, 46, 0, "Computed Height");
        // Negative numbers are the internal observations. The fifth names system 3, which is not
        // in the systems list, and only the first starts with a source, so a kept name can be told
        // from one never set.
        struct O
        {
            int id, number, system, type;
            const char* code;
        } obs[] = {
            {1, 1, 1, 1, "old"}, {2, -1, 1, 1, ""}, {3, -2, 2, 40, ""}, {4, 4, 1, 40, ""}, {5, 5, 3, 1, ""},
        };
        for (const O& o : obs)
        {
            auto r = CObsDefList::NewRecord();
            r->id = o.id;
            r->number = o.number;
            r->systemId = o.system;
            r->type = o.type;
            std::strncpy(r->code, o.code, sizeof r->code - 1);
            // release gives up the record's ownership, so from here on the list holds the only
            // pointer to it.
            observations.AddTail(r.release());
        }
    }
    std::vector<std::string> Sources() const
    {
        std::vector<std::string> out;
        for (const sObsDef* o : observations)
            out.emplace_back(o->code, strnlen(o->code, sizeof o->code));
        return out;
    }
    CSysDefList systems;
    CObsDefList observations;
    // Members are built in declaration order, so both lists must stand above this one; the
    // constructor body fills them only afterwards.
    CObservationSources sources{observations, systems};
};
} // namespace

TEST(DocSources, ResultSourcesByRunMode)
{
    struct Case
    {
        const char* name;
        int mode;
        const char* replayBuffer;
        // One name per observation, in list order. With a buffer in replay, ordinary observations
        // take its name, even the one of the unlisted system, while the height-aiding one gets
        // "HA_Results". The 16 characters of the last case are cut to 13, the length that
        // "0000ABCD_0001" just fills.
        std::vector<std::string> sources;
    } cases[] = {
        {"online renames internal only", RunModeOnline, "0000ABCD_0001", {"old", "PP_Results", "HA_Results", "", ""}},
        {"replay with a buffer",
         RunModeReplay,
         "0000ABCD_0001",
         {"0000ABCD_0001", "PP_Results", "HA_Results", "HA_Results", "0000ABCD_0001"}},
        {"replay without a buffer", RunModeReplay, "", {"old", "", "", "", ""}},
        {"a buffer name longer than the field is cut",
         RunModeNone,
         "ABCDEFGHIJKLMNOP",
         {"ABCDEFGHIJKLM", "PP_Results", "HA_Results", "HA_Results", "ABCDEFGHIJKLM"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SourceFixture f;
        // Both calls work on the same list, so the expected names are their combined result.
        f.sources.SetInternalObservationSources(c.mode);
        f.sources.SetObservationSources(c.mode, c.replayBuffer);
        EXPECT_EQ(f.Sources(), c.sources);
    }
}

// The worker's view hands the document's run mode and replay buffer to the
// part: an open document in replay points its observations at the buffer.
TEST(DocSources, WorkerViewUsesTheDocumentsRunModeAndBuffer)
{
    CControllerDoc doc;
    doctest_template::AddTemplateSystem(DocAccess::systems(doc), 1, 11, 100001, "GNSS");
    auto r = CObsDefList::NewRecord();
    r->id = 1;
    r->number = 1;
    r->systemId = 1;
    r->type = 1;
    DocAccess::observations(doc).AddTail(r.release());
    doc.SetRunMode(RunModeReplay);
    doc.RunState().SetReplayBufferName("0000ABCD_0001");
    // Mode and buffer name are in place before the view is asked for, as this call takes no
    // arguments and must find them through the document.
    doc.Exchange().View().setup.SetObservationSources();
    EXPECT_STREQ(DocAccess::observations(doc).GetAt(0)->code, "0000ABCD_0001");
}

TEST(DocSources, CopySystemObservations)
{
    SourceFixture f;
    CObsDefList plain, aiding, none;
    EXPECT_TRUE(f.sources.CopySystemObservations(1, plain, "SRC"));
    ASSERT_EQ(plain.GetCount(), 1); // the internal and height-aiding ones stay out
    // The given source only fills an empty code: "old" stays here, while the height-aiding record
    // below has none and takes "SRC".
    EXPECT_STREQ(plain.GetAt(0)->code, "old");
    EXPECT_TRUE(f.sources.CopySystemHeightAidingObservations(1, aiding, "SRC"));
    ASSERT_EQ(aiding.GetCount(), 1);
    EXPECT_EQ(aiding.GetAt(0)->id, 4);
    EXPECT_STREQ(aiding.GetAt(0)->code, "SRC");
    // The template's own record takes the source it lacked.
    EXPECT_STREQ(f.observations.GetAt(3)->code, "SRC");
    // No observation belongs to system 9, and a copy that finds nothing returns false.
    EXPECT_FALSE(f.sources.CopySystemObservations(9, none, "SRC"));
}

// The count follows the run mode's status limit; mode 0 counts none.
TEST(DocSources, ActiveComputationsByRunMode)
{
    struct Case
    {
        int mode;
        bool fullSpeed;
        // The statuses are 0, 1 and 2, one computation each. Online and normal replay count 0 and
        // 1, full speed replay counts only 0, and the full speed flag changes nothing online.
        int expected;
    } cases[] = {{RunModeNone, false, 0},
                 {RunModeOnline, false, 2},
                 {RunModeReplay, false, 2},
                 {RunModeReplay, true, 1},
                 {RunModeOnline, true, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.fullSpeed);
        CControllerDoc doc;
        for (int status : {0, 1, 2})
        {
            // Ids run from 1 to 3 but the list index equals the status, so GetAt(2) below is the
            // computation with status 2, inactive in every case.
            auto* a = new CAdjustDef(status + 1, CString("C"));
            a->Record().status = status;
            DocAccess::computations(doc).AddTail(a);
        }
        // Set ahead of the run mode, so that both are in place whenever the count is taken.
        DocAccess::fullSpeedReplay(doc) = c.fullSpeed;
        EXPECT_EQ(doc.SetRunMode(c.mode), c.mode != RunModeNone);
        EXPECT_EQ(doc.ComputationSet().ActiveComputations(), c.expected);
        EXPECT_EQ(doc.ComputationSet().GetActiveComputationCount(), c.expected);
        EXPECT_EQ(doc.ComputationSet().IsComputationActive(*DocAccess::computations(doc).GetAt(2)), false);
        EXPECT_EQ(doc.ComputationSet().IsComputationActive(*DocAccess::computations(doc).GetAt(0)),
                  c.mode != RunModeNone);
    }
}
