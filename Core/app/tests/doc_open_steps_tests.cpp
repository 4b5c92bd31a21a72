/*
 * Runs the steps a survey document goes through when it is opened, saved and closed, and checks
 * what they leave in its lists and settings blocks. Many tests write a small template database
 * into a scratch folder, open it with CControllerDoc, save it and open it again, so a value has to
 * survive the file and not only the memory. Others skip the file: they fill a document through
 * DocAccess, or a bench with a fake host, and call one step directly. In both kinds the input,
 * such as header records, raw blocks, the run mode and replaced probes or services, has to be in
 * place before the open or the step runs. The file-local helpers build the objects, nodes and
 * observations these tests share.
 */
#include <gtest/gtest.h>
#include "Core/app/RunPlanFromDocument.h"
#include "Core/app/tests/doc_access.h"
#include "Core/app/tests/fake_document_open_steps_host.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "Core/app/ControllerDoc.h"
#include "Core/app/SinglebeamSettings.h"
#include "Core/app/tests/fake_computation_lists_host.h"
#include "Core/app/tests/fake_marine_settings_host.h"
#include "Core/worker/RunPlan.h"
#include "Core/app/FixSettingsCheck.h"
#include "Core/app/tests/doc_fixture.h"
#include "Core/app/tests/doc_template.h"
#include "libraries/drivers/DriverInstallation.h"
#include "libraries/drivers/EventStorageXml.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/DbComputationBlock.h"
#include "libraries/database/HdrRecordLayouts.h"
#include "libraries/core/ProjectFolders.h"
#include "platform/mfc/MemFile.h"

using doctest_fixture::BoxScope;
using doctest_fixture::ScratchDir;
using Rux::App::CComputationLists;
using Rux::App::CControllerDoc;
using Rux::App::CDocumentBoxes;
using Rux::App::CMarineSettings;
using Rux::App::CStorageChecks;
using Rux::App::DefaultDocumentOpenServices;
using Rux::App::FakeComputationTemplate;
using Rux::App::FakeMarineSettingsHost;
using Rux::App::IDocumentOpenServices;
using Rux::App::RunModeOnline;
using Rux::App::RunModeReplay;
using Rux::App::sOpenOptions;

namespace
{
// Sets the run mode alone and leaves the other options at their defaults, so two opens in these
// tests differ by mode and by nothing else in the options.
sOpenOptions OpenStepsOptions(int mode)
{
    sOpenOptions options;
    options.templateRunMode = mode;
    return options;
}

// Looks for a part of the text in the boxes recorded so far, and one match is enough. The boxes
// stay recorded, so several parts can be looked for after one open, as the leap second test does
// with two texts.
bool OpenStepsShown(BoxScope& boxes, const std::string& part)
{
    for (const Rux::MessageBoxRequest& r : boxes.boxes->Shown())
        if (r.text.find(part) != std::string::npos)
            return true;
    return false;
}

// The two numbers matter only where a draft is worked out from the object. The dredge head tests
// pass 0 for both because they need just the object's id and name.
void OpenStepsAddObject(CControllerDoc& doc, int id, const char* name, double reference, double offset)
{
    sObjDef* o = doctest_template::AddTemplateObject(DocAccess::objects(doc), id, 0, name);
    o->referenceValue = reference;
    o->valueG = offset;
}

// The id and the number are different keys. Header records name a node by its number, while
// results name it by its id: with id 101 and number 77, a record holding 77 leads to a dredge head
// with nodeId 101.
void OpenStepsAddNode(CControllerDoc& doc, int id, int number, int object, double z)
{
    auto n = CNodeDefList::NewRecord();
    n->id = id;
    n->number = number;
    n->objectId = object;
    n->z = z;
    // The local owner lets go of the record as the list takes it, so the end of this function
    // doesn't free a record the list still points to.
    DocAccess::nodes(doc).AddTail(n.release());
}

// Works on a bare list so that the benches, which have no document, can use it too. The overload
// for a document passes its own list on to this one.
void OpenStepsAddObs(CObsDefList& observations, int id, int system, int type)
{
    auto o = CObsDefList::NewRecord();
    o->id = id;
    o->systemId = system;
    o->type = type;
    observations.AddTail(o.release());
}

void OpenStepsAddObs(CControllerDoc& doc, int id, int system, int type)
{
    OpenStepsAddObs(DocAccess::observations(doc), id, system, type);
}

// Services that note what the open asked of them.
class OpenStepsServices : public Rux::App::IDocumentOpenServices
{
public:
    // The path is noted before it is judged, so a file that is offered and then refused still
    // shows up in xmlFiles. Only "a.xml" yields an entry with one event; the false for other names
    // lets a test see that a failed read adds no template.
    bool ReadEventTemplateXml(const std::string& path, Rux::App::sEventTemplateEntry& entry) override
    {
        xmlFiles.push_back(path);
        if (path != "a.xml")
            return false;
        entry.events.AddEvent(std::make_unique<CGenericEvent>());
        return true;
    }
    // Keeps the number of definitions handed over. As the field starts at -1, a call with an empty
    // list (0) can be told from no call at all.
    void LoadAnchors(const CAnchorDefList& definitions, const CHdrList&, const CObjDefList&,
                     const CNodeDefList&) override
    {
        anchorsLoaded = definitions.GetCount();
    }
    // Gives node 101 a usable model and empties the matrix for other nodes. A head without cells
    // is how the test checks that the document leaves such a head out of its pairs.
    Rux::App::sDredgeHeadModel BuildDredgeHeadModel(const CHdrList&, int nodeId, int,
                                                    const std::string& objectName) override
    {
        Rux::App::sDredgeHeadModel model;
        model.nodeId = nodeId;
        model.objectName = objectName;
        if (nodeId != 101)
            model.pair.Model().Matrix.RemoveAll();
        return model;
    }
    std::vector<std::string> xmlFiles;
    int anchorsLoaded = -1;
};
} // namespace

// The template as written leads the open to build its computations itself. Once saved they are
// stored data, so the second open has to report that nothing was built and find the same single
// computation, along with the fix mode and fix number set in between.
TEST(DocOpenSteps, AutoBuiltComputationsAndFixAreSavedAndReadBack)
{
    BoxScope boxes;
    ScratchDir dir;
    const std::string path = dir.File("survey.db");
    ASSERT_TRUE(doctest_template::WriteTemplate(path));
    {
        // The first document lives in its own scope, so it is gone before the second one opens the
        // same database file. What the second one finds can then only come from the file.
        CControllerDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path, OpenStepsOptions(RunModeReplay)));
        ASSERT_TRUE(doc.ComputationSet().ComputationsAutoBuilt());
        doc.Session().FixDef.m_nMode = FIX_MODE_MANUAL;
        doc.Session().FixDef.m_nSOLFix = 500;
        ASSERT_TRUE(doc.SaveDatabase(path));
    }
    CControllerDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path, OpenStepsOptions(RunModeReplay)));
    // Stored now: the open reads them and builds none.
    EXPECT_FALSE(doc.ComputationSet().ComputationsAutoBuilt());
    ASSERT_EQ(DocAccess::computations(doc).GetCount(), 1);
    EXPECT_EQ(std::string(DocAccess::computations(doc).GetAt(0)->GetName().GetString()), "GNSS");
    // An entry counts only when it is active and its observation pointer was filled in again. An
    // entry read back without its observation would lower the count below 32, so this also checks
    // that the stored entries were joined to the observation list.
    int active = 0;
    for (const sAdjObsEntry* e : DocAccess::computations(doc).GetAt(0)->Entries())
        active += IsEntryActive(e) && e->obs ? 1 : 0;
    EXPECT_EQ(active, 32);
    EXPECT_EQ(doc.Session().FixDef.m_nMode, FIX_MODE_MANUAL);
    EXPECT_EQ(doc.Session().FixDef.m_nSOLFix, 500);
    const sDbRawBlock* block = DocAccess::settingsBlocks(doc).Find(kDbComputationBlock);
    ASSERT_NE(block, nullptr);
    // The block begins with its layout number. Checking the first byte shows that the save wrote
    // the current layout and not some earlier one.
    EXPECT_EQ(block->data.at(0), kDbComputationLayout);
}

// The open chooses the steered node: the vessel's reference node, its GNSS
// antenna at the vessel's origin.
TEST(DocOpenSteps, SteeredNodeOfTheOpenedTemplate)
{
    BoxScope boxes;
    ScratchDir dir;
    const std::string path = dir.File("survey.db");
    ASSERT_TRUE(doctest_template::WriteTemplate(path));
    CControllerDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path, OpenStepsOptions(RunModeOnline)));
    ASSERT_TRUE(doc.Lines().HasSteeredNode());
    const sNodeDef* node = DocAccess::nodes(doc).FindById(DocAccess::steeredNode(doc));
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->name, "GNSS Antenna");
    // Node and object are kept as two separate ids. They have to agree, meaning that the steered
    // object is the one the steered node is mounted on.
    EXPECT_EQ(node->objectId, DocAccess::steeredObject(doc));
    // Emptying the document has to drop the steered node as well, as its id would otherwise point
    // into a node list that no longer holds it.
    doc.DeleteContents();
    EXPECT_FALSE(doc.Lines().HasSteeredNode());
}

// A computation block that can't be read must not be lost. The save between the two opens is the
// point of the test: if it composed a new block from what the open managed to read, the four
// stored bytes would be replaced.
TEST(DocOpenSteps, DamagedComputationBlockIsKeptAsStored)
{
    BoxScope boxes;
    ScratchDir dir;
    const std::string path = dir.File("survey.db");
    const std::vector<BYTE> damaged = {2, 6, 1, 0}; // a count cut short
    doctest_template::sTemplateOptions options;
    // The callback runs while the template is being written, so the damaged bytes are in the
    // database before the document first sees it.
    options.extra = [&](CHdrList&, CSysDefList&, CDbSettingsBlocks& blocks) { blocks.Set(34, damaged); };
    ASSERT_TRUE(doctest_template::WriteTemplate(path, options));
    CControllerDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path, OpenStepsOptions(RunModeReplay)));
    ASSERT_TRUE(doc.SaveDatabase(path));
    CControllerDoc again;
    ASSERT_TRUE(again.OnOpenDocument(path, OpenStepsOptions(RunModeReplay)));
    ASSERT_NE(DocAccess::settingsBlocks(again).Find(34), nullptr);
    EXPECT_EQ(DocAccess::settingsBlocks(again).Find(34)->data, damaged);
}

// A usable stored definition is taken as it is, and an unusable one is replaced by a definition in
// time mode. The user is told of this only when the header has no fix record 149. With increment 0
// and no record the message appears; with increment 0 and the record the mode changes silently.
TEST(DocOpenSteps, FixDefinitionAtOpen)
{
    struct Case
    {
        const char* name;
        int increment; // 0 makes the stored definition unusable
        bool fixRecord;
        int expectedMode;
        bool message;
    } cases[] = {
        {"usable definition kept", 1, false, FIX_MODE_TRIGGER, false},
        {"unusable without fix record", 0, false, FIX_MODE_TIME, true},
        {"unusable with fix record", 0, true, FIX_MODE_TIME, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoxScope boxes;
        ScratchDir dir;
        const std::string path = dir.File("survey.db");
        doctest_template::sTemplateOptions options;
        options.extra = [&](CHdrList& header, CSysDefList&, CDbSettingsBlocks& blocks) {
            CFixDef fix;
            fix.m_nMode = FIX_MODE_TRIGGER;
            fix.m_nIncrement = c.increment;
            // The block holds computations, fix, outputs, objects and storage together, so the
            // writer needs them all. The others are left empty here to make the fix definition the
            // only part that matters.
            CAdjDefList none;
            COutputDefList outputs;
            CObjDefList objects;
            sDbStorageRecord storage{};
            blocks.Set(34, DbWriteComputationBlock(none, fix, outputs, objects, storage));
            // Four zero bytes are enough, because the case depends on whether record 149 is there.
            if (c.fixRecord)
                doctest_template::PutTemplateRecord(header, 149, std::vector<BYTE>(4, 0));
        };
        ASSERT_TRUE(doctest_template::WriteTemplate(path, options));
        CControllerDoc doc;
        // The trigger's serial port is there.
        DocAccess::comPortProbe(doc) = [](int) { return true; };
        // The probe has to be replaced before this call, since the fix definition is checked
        // during the open. Without the replacement, the first case would depend on the serial
        // ports of the machine that runs the test.
        ASSERT_TRUE(doc.OnOpenDocument(path, OpenStepsOptions(RunModeReplay)));
        EXPECT_EQ(doc.Session().FixDef.m_nMode, c.expectedMode);
        // Holds in all three cases: whether the definition was kept or replaced, the session ends
        // up with a valid one.
        EXPECT_TRUE(doc.Session().FixDef.IsValid());
        EXPECT_EQ(OpenStepsShown(boxes, "Invalid fix settings detected."), c.message);
    }
}

// The question comes up only when the document is opened online and the stored correction is older
// than the table's. With 17 stored and 18 in the table, Yes gives 18 and No leaves 17. With 18
// stored there is nothing to ask, and a replay keeps 17 without asking, although Yes would have
// been the answer.
TEST(DocOpenSteps, LeapSecondsOfTheTableOfferedOnline)
{
    struct Case
    {
        const char* name;
        int mode;
        float stored;
        int answer;
        bool asked;
        float expected;
    } cases[] = {
        {"older correction taken", RunModeOnline, 17.0f, IDYES, true, 18.0f},
        {"older correction refused", RunModeOnline, 17.0f, IDNO, true, 17.0f},
        {"current correction", RunModeOnline, 18.0f, IDYES, false, 18.0f},
        {"replay leaves it", RunModeReplay, 17.0f, IDYES, false, 17.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The answer is given to the boxes beforehand, as the question is asked and answered
        // inside the open.
        BoxScope boxes(c.answer);
        ScratchDir dir;
        const std::string path = dir.File("survey.db");
        doctest_template::sTemplateOptions options;
        options.extra = [&](CHdrList& header, CSysDefList&, CDbSettingsBlocks&) {
            doctest_template::PutTemplateRecord(header, 139, doctest_template::TemplateBytes<float>({c.stored}));
        };
        ASSERT_TRUE(doctest_template::WriteTemplate(path, options));
        {
            CControllerDoc doc;
            // Stands in for the leap second table, so the result doesn't depend on what the
            // machine has. It is set before the open, which is when the lookup is used.
            doc.OpenSteps().LeapSecondLookup() = [](double& seconds, SYSTEMTIME& from) {
                seconds = 18.0;
                // The third member of SYSTEMTIME is the day of the week, and the day of the month
                // comes fourth. The values therefore mean 1 January 2017, the date expected in the
                // message below.
                from = SYSTEMTIME{2017, 1, 0, 1, 0, 0, 0, 0};
                return true;
            };
            ASSERT_TRUE(doc.OnOpenDocument(path, OpenStepsOptions(c.mode)));
            EXPECT_EQ(OpenStepsShown(boxes, "As of 2017-01-01 00:00:00 UTC,\nGPS time is ahead of UTC by 18 seconds"),
                      c.asked);
            // The message has to name the stored value as well as the new one. Both texts are
            // expected in the same cases, because they belong to the same question.
            EXPECT_EQ(OpenStepsShown(boxes, "The UTC to GPS Correction is 17 seconds"), c.asked);
            EXPECT_EQ(DocAccess::header(doc).GetLeapSeconds(), c.expected);
        }
        // A value taken is saved with the database.
        CControllerDoc reopened;
        // With no lookup and in replay mode, the second open has nothing to correct the value
        // with, so the value it shows is the stored one. The test makes no save call of its own,
        // so a changed value must have reached the file by the time the first document was gone.
        reopened.OpenSteps().LeapSecondLookup() = nullptr;
        ASSERT_TRUE(reopened.OnOpenDocument(path, OpenStepsOptions(RunModeReplay)));
        EXPECT_EQ(DocAccess::header(reopened).GetLeapSeconds(), c.expected);
    }
}

// The marine settings on their own: the template lists and parts they read,
// and a fake host in place of the rest of the document.
struct MarineBench
{
    // The order of the members matters, because C++ initialises them in the order they are
    // declared. The references need computationTemplate, storage needs the boxes and the header,
    // and marine comes last because it is given nearly everything above it.
    FakeMarineSettingsHost host;
    FakeComputationTemplate computationTemplate;
    CSysDefList& systems = computationTemplate.systems;
    CObsDefList& observations = computationTemplate.observations;
    CComputationLists& computationLists = computationTemplate.lists;
    CDocumentBoxes boxes;
    CHdrList header;
    // The folder provider returns an empty pointer, so the storage checks run without project
    // folders.
    CStorageChecks storage{boxes, header, [] { return std::shared_ptr<Rux::IProjectFolders>(); }};
    CSession session;
    // A test may point this at its own services after the bench is built. Marine is given this
    // member itself, and the event template test relies on the later change being seen.
    IDocumentOpenServices* openServices = &DefaultDocumentOpenServices();
    CMarineSettings marine{host, systems, observations, computationLists, storage, session, openServices};

    void AddObservation(int id, int system, int type)
    {
        auto o = CObsDefList::NewRecord();
        o->id = id;
        o->systemId = system;
        o->type = type;
        observations.AddTail(o.release());
    }
};

// Four systems cover the four outcomes. "a.xml" is read and gives a template, "b.txt" has the
// wrong extension, "c.XML" is offered because case is ignored but its read fails, and system 5 is
// never looked at, since its observation has type 20 and not 75. One template remains.
TEST(DocOpenSteps, EventTemplatesOfEventingObservations)
{
    MarineBench bench;
    OpenStepsServices services;
    bench.openServices = &services;
    struct Sys
    {
        int id;
        const char* name;
        const char* file;
    } systems[] = {{2, "Events A", "a.xml"}, {3, "Events B", "b.txt"}, {4, "Events C", "c.XML"}, {5, "Gyro", "a.xml"}};
    for (const Sys& s : systems)
    {
        doctest_template::AddTemplateSystem(bench.systems, s.id, 23, 0, s.name);
        // One byte less than the size of path1 is copied, so its last byte is left alone and can
        // go on serving as the terminator of a long name.
        std::strncpy(bench.systems.FindById(s.id)->path1, s.file, sizeof(sSysDef::path1) - 1);
    }
    bench.AddObservation(1000001, 2, 75);
    bench.AddObservation(1000002, 3, 75);
    bench.AddObservation(1000003, 4, 75);
    bench.AddObservation(1000004, 5, 20); // not an eventing observation
    bench.marine.LoadEventTemplates();
    // Only "xml" files go to the XML reader; the other kind is passed over.
    EXPECT_EQ(services.xmlFiles, (std::vector<std::string>{"a.xml", "c.XML"}));
    const Rux::App::sEventTemplates& templates = bench.marine.EventTemplates();
    EXPECT_TRUE(templates.built);
    ASSERT_EQ(templates.count, 1);
    const Rux::App::sEventTemplateEntry& entry = *templates.entries.at(0);
    EXPECT_EQ(entry.systemId, 2);
    EXPECT_EQ(entry.systemName, "Events A");
    EXPECT_TRUE(entry.userInterface);
    EXPECT_EQ(entry.events.GetCount(), 1u);
    // With at least one template present the first is selected, so the selection is a valid index
    // into the entries.
    EXPECT_EQ(templates.selected, 0);
}

// Records are matched to the observations of type 113. The record of 1000002 is kept as it is,
// those of 1000003 (another type now) and 1000009 (no such observation) are removed, and 1000001,
// which had none, gets a new one. Two records remain.
TEST(DocOpenSteps, MonitorMapFollowsMonitoredObservations)
{
    Rux::App::OpenStepsBench bench;
    OpenStepsAddObs(bench.observations, 1000001, 1, 113);
    OpenStepsAddObs(bench.observations, 1000002, 1, 113);
    OpenStepsAddObs(bench.observations, 1000003, 1, 20);
    Rux::App::MonitorRecord own{};
    // A first byte of 9 tells the user's record from a freshly made one, which starts with 1. If
    // the step rebuilt the record instead of keeping it, the comparison below would fail.
    own[0] = 9;
    bench.monitors[1000002] = own;
    bench.monitors[1000003] = own; // no longer monitored
    bench.monitors[1000009] = own; // gone
    bench.steps.BuildMonitorMap();
    ASSERT_EQ(bench.monitors.size(), 2u);
    EXPECT_EQ(bench.monitors.at(1000002), own);
    const Rux::App::MonitorRecord& added = bench.monitors.at(1000001);
    // The record is an array of bytes, so its numbers are copied out and not read through a cast
    // pointer. Byte 20 is where the sixth 32-bit number starts, and a new record holds its
    // observation's id there.
    int32_t first = 0, sixth = 0;
    std::memcpy(&first, added.data(), 4);
    std::memcpy(&sixth, added.data() + 20, 4);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(sixth, 1000001);
}

// Each row changes one thing against the first. Record type 3 takes the draft stored in the record
// (3.25), type 1 works it out from the object and node (2.0), and type 2 leaves the 9.0 of the
// definition. A frequency is filled in only where the definition has 0, so a preset of 33 survives
// the record's 200.
TEST(DocOpenSteps, SinglebeamFrequenciesAndDraft)
{
    struct Case
    {
        const char* name;
        int recordType;
        bool draftAllowed;
        float presetFrequency; // both frequencies of the definition
        bool oldLayout;
        float expectedDraft, expectedFrequency;
        uint16_t expectedMode;
    } cases[] = {
        {"draft of the record", 3, true, 0.0f, false, 3.25f, 200.0f, 0},
        {"draft from object and node", 1, true, 0.0f, false, 2.0f, 200.0f, 0},
        {"other record type keeps the draft", 2, true, 0.0f, false, 9.0f, 200.0f, 0},
        {"draft not allowed by the driver", 3, false, 0.0f, false, 9.0f, 200.0f, 0},
        {"set frequencies are kept", 3, true, 33.0f, false, 3.25f, 33.0f, 0},
        {"older layout frequency mode", 3, true, 0.0f, true, 3.25f, 200.0f, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CControllerDoc doc;
        doctest_template::AddTemplateSystem(DocAccess::systems(doc), 1, 1, 0, "Echo");
        // The two header keys and node number 77 are what tie the header record to this system and
        // node. The record below repeats them as 5, 6 and 77 from byte 4 on.
        DocAccess::systems(doc).FindById(1)->headerKey1 = 5;
        DocAccess::systems(doc).FindById(1)->headerKey2 = 6;
        // The object's 4.0 and 0.5 and the node's 1.5 are the inputs of the draft of 2.0 expected
        // for record type 1. That value differs from both 3.25 and 9.0, so the source of a draft
        // can be read from the result.
        OpenStepsAddObject(doc, 1, "Vessel", 4.0, 0.5);
        OpenStepsAddNode(doc, 101, 77, 1, 1.5);
        OpenStepsAddObs(doc, 1000005, 1, 81); // sound velocity
        OpenStepsAddObs(doc, 1000006, 1, 20);
        // The record is built as raw bytes, with just the fields the step needs filled in: the
        // keys at 4, the frequencies at 16, the record type at 28 and the draft at 188. The rest
        // stays zero.
        std::vector<BYTE> record(352, 0);
        const int32_t ints[] = {5, 6, 77};
        std::memcpy(&record[4], ints, sizeof ints);
        const float frequencies[] = {200.0f, 12.0f};
        std::memcpy(&record[16], frequencies, sizeof frequencies);
        std::memcpy(&record[28], &c.recordType, 4);
        const float recordDraft = 3.25f;
        std::memcpy(&record[188], &recordDraft, 4);
        doctest_template::PutTemplateRecord(DocAccess::header(doc), 219, record);

        CEsDtmDefList definitions;
        // Two definitions of the same system are made, differing only in the observation they name
        // for sound velocity. The first names one of type 81 and the second one of type 20, which
        // doesn't qualify.
        for (int32_t svObs : {1000005, 1000006})
        {
            auto d = CEsDtmDefList::NewRecord();
            d->systemId = 1;
            const float draft = 9.0f;
            std::memcpy(d->bytes + 672, &draft, 4);
            std::memcpy(d->bytes + 660, &c.presetFrequency, 4);
            std::memcpy(d->bytes + 664, &c.presetFrequency, 4);
            // Bit 0x8000 marks a definition of the older layout. Such a definition ends up with
            // frequency mode 2, and the bit is still set afterwards.
            const uint32_t options = c.oldLayout ? 0x8000u : 0u;
            std::memcpy(d->bytes + 760, &options, 4);
            std::memcpy(d->bytes + 668, &svObs, 4);
            definitions.AddTail(d.release());
        }
        // The driver's say on the draft comes in as a callback, so no driver has to be installed.
        // When it returns false, the draft of 9.0 stays, even for record type 3.
        Rux::App::ApplySinglebeamRecords(definitions, DocAccess::systems(doc), DocAccess::header(doc),
                                         DocAccess::nodes(doc), DocAccess::objects(doc), DocAccess::observations(doc),
                                         [&](const sSysDef&) { return c.draftAllowed; });
        for (int i = 0; i < 2; ++i)
        {
            const sEsDtmDef* d = definitions.GetAt(i);
            float draft = 0, frequency = 0;
            uint16_t mode = 0;
            uint32_t options = 0;
            int32_t svObs = 0;
            std::memcpy(&draft, d->bytes + 672, 4);
            std::memcpy(&frequency, d->bytes + 660, 4);
            std::memcpy(&mode, d->bytes + 658, 2);
            std::memcpy(&options, d->bytes + 760, 4);
            std::memcpy(&svObs, d->bytes + 668, 4);
            EXPECT_EQ(draft, c.expectedDraft);
            EXPECT_EQ(frequency, c.expectedFrequency);
            EXPECT_EQ(mode, c.expectedMode);
            EXPECT_EQ((options & 0x8000u) != 0, c.expectedMode == 2);
            // Only a sound-velocity observation stays named.
            EXPECT_EQ(svObs, i == 0 ? 1000005 : 0);
        }
    }
}

// The heads come from the second of two records 207. The first is all zeros, so no node number in
// it matches. The second names nodes 78 and 77: 78 leads to node 102, whose model has no cells and
// is left out, and 77 leads to node 101, which stays.
TEST(DocOpenSteps, DredgeHeadsOfTheDredgingRecords)
{
    for (bool dredging : {true, false})
    {
        SCOPED_TRACE(dredging);
        CControllerDoc doc;
        OpenStepsServices services;
        DocAccess::openServices(doc) = &services;
        OpenStepsAddObject(doc, 1, "Cutter", 0, 0);
        OpenStepsAddNode(doc, 101, 77, 1, 0);
        OpenStepsAddNode(doc, 102, 78, 1, 0);
        std::vector<BYTE> record(552, 0);
        const int32_t numbers[] = {78, 77}; // the first head has no cells
        std::memcpy(&record[8], numbers, sizeof numbers);
        doctest_template::PutTemplateRecord(DocAccess::header(doc), 207, std::vector<BYTE>(552, 0));
        doctest_template::PutTemplateRecord(DocAccess::header(doc), 207, record);
        // The records are there in both rounds, so this flag alone decides. When it is false, the
        // step builds no pairs.
        DocAccess::echosounders(doc).dredgingPresent = dredging;
        doc.OpenSteps().BuildDredgeHeadPairs();
        if (!dredging)
        {
            EXPECT_TRUE(DocAccess::operations(doc).dredgeHeadPairs.empty());
            continue;
        }
        ASSERT_EQ(DocAccess::operations(doc).dredgeHeadPairs.size(), 1u);
        // Records are counted from 1, so 2 means the second record 207. The empty first record
        // still takes up its number.
        EXPECT_EQ(DocAccess::operations(doc).dredgeHeadPairs[0].recordIndex, 2);
        EXPECT_EQ(DocAccess::operations(doc).dredgeHeadPairs[0].nodeId, 101);
        EXPECT_EQ(DocAccess::operations(doc).dredgeHeadPairs[0].objectName, "Cutter");
    }
}

// Without a stand-in the document builds each head's pair from the header
// list: the model of the node's object with its cells, and the run plan
// carries the pairs' archive to the multibeam module.
TEST(DocOpenSteps, DredgeHeadPairsFromTheHeaderList)
{
    CControllerDoc doc;
    OpenStepsAddObject(doc, 4, "Drag head", 0, 0);
    OpenStepsAddObject(doc, 5, "Drag head SB", 0, 0);
    OpenStepsAddNode(doc, 101, 77, 4, 0);
    OpenStepsAddNode(doc, 102, 78, 5, 0);
    std::vector<BYTE> record(552, 0);
    const int32_t numbers[] = {77, 78};
    std::memcpy(&record[8], numbers, sizeof numbers);
    doctest_template::PutTemplateRecord(DocAccess::header(doc), 207, record);
    Rux::Dredging::CDredgeHeadModel model;
    // Makes a grid of 5 by 3 cells, each at -1.0, which gives the 15 cells and the value checked
    // further down.
    model.Generate(0, 4.0, 2.0, -1.0, 5, 3, 0);
    model.Description = "Port head";
    Rux::Dredging::sDredgeModelRecord head{};
    // The 4 is the number of the object the model belongs to, and the cell records below carry it
    // too. It has to match the object of node 77, because that is how the model finds its way to
    // the port head.
    model.WriteHeaderRecord(head, 4);
    DocAccess::header(doc).AddRecord(Rux::Dredging::kDredgeModelRecordId, sizeof head, &head, -1);
    std::vector<Rux::Dredging::sH951n> cells;
    model.BuildCellRecords(cells, 4);
    for (const auto& cell : cells)
        DocAccess::header(doc).AddRecord(Rux::Dredging::kDredgeCellRecordId, sizeof cell, &cell, -1);
    DocAccess::echosounders(doc).dredgingPresent = true;

    doc.OpenSteps().BuildDredgeHeadPairs();
    ASSERT_EQ(DocAccess::operations(doc).dredgeHeadPairs.size(), 2u);
    const Rux::Dredging::CDredgeHeadPair& port = DocAccess::operations(doc).dredgeHeadPairs[0].pair;
    EXPECT_EQ(port.ObjectNumber, 4);
    EXPECT_EQ(port.Model().Description, "Port head");
    EXPECT_EQ(port.Model().Matrix.GetCellCount(), 15);
    EXPECT_EQ(port.Model().Matrix.At(1, 2).Value, -1.0);
    // The starboard head's object has no model record: a 1 x 1 model.
    EXPECT_EQ(DocAccess::operations(doc).dredgeHeadPairs[1].pair.Model(), Rux::Dredging::CDredgeHeadModel());

    // The run plan carries the pairs as bytes. Reading them back and comparing the whole
    // collection shows that nothing is lost on the way, including the default model of the second
    // head.
    const auto plan = MakeRunPlan(doc);
    Rux::Dredging::CDredgeHeadPairCollection sent;
    ASSERT_TRUE(Rux::Dredging::LoadFromBytes(sent, plan->dredgeHeadPairs.data(), plan->dredgeHeadPairs.size()));
    EXPECT_EQ(sent, doc.OpenSteps().DredgeHeadPairs());
}

// The anchors go through their stored form: a list is written, placed in block 39 and read by
// LoadAnchors. The definitions have to arrive in the document, and they also have to be passed on
// to the services.
TEST(DocOpenSteps, AnchorsLoadedFromTheirBlock)
{
    CControllerDoc doc;
    OpenStepsServices services;
    DocAccess::openServices(doc) = &services;
    CAnchorDefList anchors;
    sAnchorDef anchor{};
    anchor.anchorId = 3;
    std::strncpy(anchor.name, "Bow", sizeof anchor.name - 1);
    anchors.AddTail(anchor);
    CMemFile file;
    anchors.Save(file);
    // The length has to be read first, because Detach takes the buffer away from the file and
    // leaves it empty.
    const ULONGLONG size = file.GetLength();
    BYTE* bytes = file.Detach();
    // The first 8 bytes the list writes are left out, as the settings blocks hold only the data
    // that follows them. With those bytes included, the reader would start in the wrong place.
    DocAccess::settingsBlocks(doc).Set(39, std::vector<BYTE>(bytes + 8, bytes + size));
    // After Detach the buffer belongs to the caller, and the block already has its own copy in the
    // vector.
    free(bytes);
    doc.OpenSteps().LoadAnchors();
    ASSERT_EQ(DocAccess::operations(doc).anchorDefinitions.GetCount(), 1);
    EXPECT_NE(DocAccess::operations(doc).anchorDefinitions.FindById(3), nullptr);
    EXPECT_EQ(services.anchorsLoaded, 1);
}

// Each observation ends up with exactly one filter. The stored filter of 1000002 keeps its age of
// 3.0, that of 1000099 is dropped because there is no such observation, and 1000001 gets a new one
// whose age is the host's maximum prediction time, 7.5.
TEST(DocOpenSteps, ObservationFiltersFollowObservations)
{
    Rux::App::OpenStepsBench bench;
    OpenStepsAddObs(bench.observations, 1000001, 1, 20);
    OpenStepsAddObs(bench.observations, 1000002, 1, 20);
    bench.host.maximumFilterPredictionTime = 7.5;
    CObsFiltDefList stored;
    for (int id : {1000002, 1000099})
    {
        auto f = CObsFiltDefList::NewRecord();
        f->obsId = id;
        f->obsAge = 3.0;
        stored.AddTail(f.release());
    }
    CMemFile file;
    stored.WriteBlock(file);
    const ULONGLONG size = file.GetLength();
    BYTE* bytes = file.Detach();
    bench.settingsBlocks.Set(19, std::vector<BYTE>(bytes + 8, bytes + size));
    free(bytes);

    bench.steps.SyncObservationFilters();
    ASSERT_EQ(bench.computationLists.m_observationFilters.GetCount(), 2);
    EXPECT_EQ(bench.computationLists.m_observationFilters.FindByObsId(1000002)->obsAge, 3.0);
    EXPECT_EQ(bench.computationLists.m_observationFilters.FindByObsId(1000001)->obsAge, 7.5);
    EXPECT_EQ(bench.computationLists.m_observationFilters.FindByObsId(1000001)->skewing, 0.0);
    EXPECT_EQ(bench.computationLists.m_observationFilters.FindByObsId(1000099), nullptr);

    // Saved back into their block (the lists' store is the document's).
    bench.steps.ComposeSettingsBlocks();
    // The fake host only counts the request to store the lists. The block is therefore not written
    // by the call above, and the test calls Store itself before it reads block 19.
    EXPECT_EQ(bench.host.listStores, 1);
    bench.computationLists.Store();
    Rux::App::OpenStepsBench again;
    OpenStepsAddObs(again.observations, 1000001, 1, 20);
    OpenStepsAddObs(again.observations, 1000002, 1, 20);
    again.settingsBlocks.Set(19, bench.settingsBlocks.Find(19)->data);
    again.steps.SyncObservationFilters();
    EXPECT_EQ(again.computationLists.m_observationFilters.GetCount(), 2);
    // The second bench is never told the 7.5 of the first one, so the value has to come from the
    // block and not from a newly made filter.
    EXPECT_EQ(again.computationLists.m_observationFilters.FindByObsId(1000001)->obsAge, 7.5);
}

// Velocity profiles are kept in a file next to the project settings, under the same name but
// ending in .svp. The open reads it, replaces an empty last profile and selects the last one, and
// the save writes the profiles back to the same file.
TEST(DocOpenSteps, VelocityProfilesBesideTheProjectSettings)
{
    BoxScope boxes;
    ScratchDir dir;
    const std::string path = dir.File("survey.db");
    const std::string project = dir.File("Project.jlc");
    doctest_template::sTemplateOptions options;
    options.extra = [](CHdrList&, CSysDefList& systems, CDbSettingsBlocks&) {
        doctest_template::AddTemplateSystem(systems, 7, 1, 100001, "Echo"); // a single-beam echosounder
    };
    ASSERT_TRUE(doctest_template::WriteTemplate(path, options));
    {
        // Two stored profiles; the last has no samples.
        Rux::Svp::CVelocityProfileWrapper stored;
        Rux::Svp::CVelocityProfile cast;
        cast.name = "Cast 1";
        // A single default sample is enough to keep the first profile, because what counts is
        // whether a profile has samples, not what they hold.
        Rux::Svp::CVelocityProfileItem sample;
        cast.AppendSample(sample);
        stored.AddProfile(cast, true);
        Rux::Svp::CVelocityProfile empty;
        stored.AddProfile(empty, true);
        ASSERT_TRUE(stored.SaveToFile(dir.File("Project.svp")));
    }
    CControllerDoc doc;
    // The path must be set before the open, as the name and folder of the profile file follow from
    // it.
    DocAccess::projectSettingsPath(doc) = project;
    ASSERT_TRUE(doc.OnOpenDocument(path, OpenStepsOptions(RunModeReplay)));
    // Makes sure the open has made an entry for the echosounder. Without it, the profile checks
    // below could pass or fail for a reason that has nothing to do with the file.
    ASSERT_GT(DocAccess::esDtm(doc).GetCount(), 0);
    // The empty stored profile gives way to the template's (none: an empty
    // one stamped now), which is selected.
    const auto& profiles = DocAccess::soundVelocity(doc).profiles.profiles;
    ASSERT_EQ(profiles.size(), 2u);
    EXPECT_EQ(profiles[0].name, "Cast 1");
    EXPECT_TRUE(profiles[1].samples.empty());
    // The profile is stamped during the open, so the exact time can't be known here. A minute of
    // tolerance still tells it from a time of 0.
    EXPECT_LT(std::fabs(profiles[1].time - double(std::time(nullptr))), 60.0);
    EXPECT_EQ(DocAccess::soundVelocity(doc).profiles.selected, 1);

    ASSERT_TRUE(doc.SaveDatabase(path));
    Rux::Svp::CVelocityProfileWrapper written;
    ASSERT_TRUE(written.LoadFromFile(dir.File("Project.svp")));
    EXPECT_EQ(written.profiles.size(), 2u);
}

// Checks one height for each reason to add, switch, keep or drop it. Five are stored: that of
// system 9 is dropped because the system is gone, and system 1 gains one, so five remain. For
// systems 2, 3 and 5 the enabled value follows the observations, while a value that is neither 0
// nor 1, as on system 4, is left alone.
TEST(DocOpenSteps, HeightsFollowTheirSystems)
{
    Rux::App::OpenStepsBench bench;
    for (int id : {1, 2, 3, 4, 5})
        doctest_template::AddTemplateSystem(bench.systems, id, 11, 0, "S");
    OpenStepsAddObs(bench.observations, 1000001, 2, 51); // ROV depth
    OpenStepsAddObs(bench.observations, 1000002, 5, 40); // height aiding, used by a computation
    OpenStepsAddObs(bench.observations, 1000003, 3, 20);
    auto* computation = new CAdjustDef(1, CString("C"));
    computation->SetLists(&bench.objects, &bench.systems, &bench.observations, &bench.nodes, nullptr, nullptr);
    // Observation 1000002 counts as height aiding because a computation has it enabled. This is
    // what turns the height of system 5 from 0 to 1.
    computation->EnableObservation(bench.observations.FindById(1000002));
    bench.computations.AddTail(computation);
    std::vector<BYTE> gnssHeight(104, 0);
    const int32_t gnssSystem = 1;
    // Header record 78 holds its system number at byte 12. The record makes sure that system 1 has
    // a height, but it doesn't switch it on, which is why the new height has 0.
    std::memcpy(&gnssHeight[12], &gnssSystem, 4);
    doctest_template::PutTemplateRecord(bench.header, 78, gnssHeight);
    struct Stored
    {
        int system, enabled;
    } stored[] = {{2, 0}, {3, 1}, {4, 2}, {5, 0}, {9, 1}};
    for (const Stored& h : stored)
    {
        auto r = CHeightDefList::NewRecord();
        r->systemId = h.system;
        r->enabled = h.enabled;
        bench.computationLists.m_heights.AddTail(r.release());
    }
    bench.steps.SyncHeights();
    struct Case
    {
        const char* name;
        int system, enabled;
    } cases[] = {
        {"added for a GNSS height record", 1, 0},
        {"wanted by a depth observation", 2, 1},
        {"no longer wanted", 3, 0},
        {"other values stay", 4, 2},
        {"wanted by height aiding", 5, 1},
    };
    EXPECT_EQ(bench.computationLists.m_heights.GetCount(), 5) << "the height of a system that is gone is dropped";
    for (const Case& c : cases)
    {
        const sHeightDef* h = bench.computationLists.m_heights.FindById(c.system);
        ASSERT_NE(h, nullptr) << c.name;
        EXPECT_EQ(h->enabled, c.enabled) << c.name;
    }
}

// The total of echosounder settings includes the snippet settings. With no echosounder definitions
// and one snippet setting the total has to be 1, so the document isn't taken for one without such
// entries.
TEST(DocOpenSteps, SnippetSettingsCountAsEchosounderEntries)
{
    // A template whose only echosounder entries are snippet settings has
    // entries for the multibeam module.
    BoxScope boxes;
    ScratchDir dir;
    const std::string path = dir.File("survey.db");
    doctest_template::sTemplateOptions options;
    options.extra = [](CHdrList&, CSysDefList& systems, CDbSettingsBlocks& blocks) {
        doctest_template::AddTemplateSystem(systems, 5, 27, 100001, "Sonar"); // a side-scan sonar
        CSnippetSettingsArray snippets;
        CSnippetSettings one;
        // The setting has to belong to a side-scan sonar to be kept, hence system 5, which is
        // added as one just above.
        one.m_nSystemId = 5;
        snippets.Add(one);
        CMemFile file;
        snippets.WriteDatabaseBlock(file);
        const ULONGLONG size = file.GetLength();
        BYTE* bytes = file.Detach();
        blocks.Set(kDbBlockSnippetDefs, std::vector<BYTE>(bytes + 8, bytes + size));
        free(bytes);
    };
    ASSERT_TRUE(doctest_template::WriteTemplate(path, options));
    CControllerDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path, OpenStepsOptions(RunModeReplay)));
    EXPECT_EQ(DocAccess::esDtm(doc).GetCount(), 0);
    EXPECT_EQ(DocAccess::snippetSettingsCount(doc), 1);
    EXPECT_EQ(DocAccess::echosounders(doc).settingsCount, 1);
}

// The snippet settings follow the side-scan sonar records of the header
// list at the open, and the save keeps both: the records as read, the
// settings in their block, so that a second open and save changes nothing.
TEST(DocOpenSteps, SnippetSettingsFollowTheSidescanRecords)
{
    BoxScope boxes;
    ScratchDir dir;
    const std::string path = dir.File("survey.db");
    // Gives the record as raw bytes, because the header list stores bytes and the later check
    // compares bytes. The value 77 isn't used by the settings, so it shows whether the save also
    // keeps the parts of a record that the settings don't carry.
    auto sonarRecord = [](int32_t systemId, int32_t value2, int32_t value3) {
        sHdrSideScanRecord r{};
        r.systemId = systemId;
        r.inSurveyUnits = value2;
        r.range = value3;
        r.valueP = 77;
        const auto* p = reinterpret_cast<const BYTE*>(&r);
        return std::vector<BYTE>(p, p + sizeof r);
    };
    const std::vector<BYTE> recordNew = sonarRecord(5, 1, 75);
    const std::vector<BYTE> recordChanged = sonarRecord(6, 0, 120);
    doctest_template::sTemplateOptions options;
    options.extra = [&](CHdrList& header, CSysDefList& systems, CDbSettingsBlocks& blocks) {
        doctest_template::AddTemplateSystem(systems, 5, 27, 100001, "Port Sidescan Towfish");
        doctest_template::AddTemplateSystem(systems, 6, 27, 100001, "Hull Sonar");
        doctest_template::PutTemplateRecord(header, 173, recordNew);
        doctest_template::PutTemplateRecord(header, 173, recordChanged);
        doctest_template::PutTemplateRecord(header, 173, sonarRecord(9, 1, 1)); // no such system
        CSnippetSettingsArray stored;
        CSnippetSettings gnss; // system 1 is no side-scan sonar
        // This setting has to vanish at the open. That leaves the hull setting in first place,
        // which is why it is read at index 0 below.
        gnss.m_nSystemId = 1;
        stored.Add(gnss);
        CSnippetSettings hull;
        hull.m_nSystemId = 6;
        hull.m_nFootprintCount = 500; // the operator's, kept
        // The name and the last two values are out of date on purpose. The open has to replace
        // them with the system's name and the record's 0 and 120, while layer id 3 and the
        // footprint count of 500 have to stay.
        hull.Set("Old name", 3, 1, 60);
        stored.Add(hull);
        CMemFile file;
        stored.WriteDatabaseBlock(file);
        const ULONGLONG size = file.GetLength();
        BYTE* bytes = file.Detach();
        blocks.Set(kDbBlockSnippetDefs, std::vector<BYTE>(bytes + 8, bytes + size));
        free(bytes);
    };
    ASSERT_TRUE(doctest_template::WriteTemplate(path, options));

    CSnippetSettingsArray opened;
    {
        CControllerDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path, OpenStepsOptions(RunModeReplay)));
        // Two settings remain from two stored ones and three records: the GNSS one is removed, the
        // hull one updated, and one is added for system 5. The record of system 9 adds none, as
        // that system doesn't exist.
        ASSERT_EQ(DocAccess::snippetSettings(doc).GetSize(), 2);
        EXPECT_EQ(DocAccess::snippetSettingsCount(doc), 2);
        const CSnippetSettings& hull = DocAccess::snippetSettings(doc).GetAt(0);
        EXPECT_EQ(hull.m_nSystemId, 6);
        EXPECT_EQ(hull.m_nFootprintCount, 500);
        EXPECT_EQ(std::string(hull.m_strGridLayerName.GetString()), "Hull Sonar");
        EXPECT_EQ(hull.m_nGridLayerId, 3);
        EXPECT_EQ(hull.m_nGridLayerValue2, 0);
        EXPECT_EQ(hull.m_nGridLayerValue3, 120);
        const CSnippetSettings& port = DocAccess::snippetSettings(doc).GetAt(1);
        EXPECT_EQ(port.m_nSystemId, 5);
        // The layer name holds at most 11 characters, so "Port Sidescan Towfish" is cut after
        // "Port Sidesc". "Hull Sonar" has 10 and fits.
        EXPECT_EQ(std::string(port.m_strGridLayerName.GetString()), "Port Sidesc");
        EXPECT_EQ(port.m_nGridLayerValue2, 1);
        EXPECT_EQ(port.m_nGridLayerValue3, 75);
        // A new setting starts with a footprint count of 1000. The hull's 500 therefore shows that
        // a stored count isn't reset to this start value.
        EXPECT_EQ(port.m_nFootprintCount, 1000);
        // The document goes away at the end of this scope, so the settings are copied for the
        // comparison with the later opens.
        opened.Copy(DocAccess::snippetSettings(doc));
        ASSERT_TRUE(doc.SaveDatabase(path));
    }
    std::vector<BYTE> firstBlock;
    // Round 0 reads what the first save wrote and saves it again; round 1 reads the result of that
    // second save. If the open added, reordered or changed a setting each time, the two blocks
    // would differ.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        CControllerDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path, OpenStepsOptions(RunModeReplay)));
        EXPECT_EQ(DocAccess::snippetSettings(doc).Differs(opened), 0);
        // The records are written as they were read.
        ASSERT_EQ(DocAccess::header(doc).CountRecords(173), 3);
        for (int n = 1; n <= 2; ++n)
        {
            const sHdrEntry* entry = DocAccess::header(doc).FindEntry(173, n);
            ASSERT_NE(entry, nullptr);
            const std::vector<BYTE>& expected = n == 1 ? recordNew : recordChanged;
            // An entry may be longer than the record that was put in, so only the bytes of that
            // record are compared.
            ASSERT_GE(size_t(entry->Size), expected.size());
            EXPECT_EQ(std::memcmp(entry->data(), expected.data(), expected.size()), 0);
        }
        const sDbRawBlock* block = DocAccess::settingsBlocks(doc).Find(kDbBlockSnippetDefs);
        ASSERT_NE(block, nullptr);
        // The block holds nothing but the records, one for each setting, with no count in front.
        // Two settings therefore make exactly two record sizes.
        EXPECT_EQ(block->data.size(), 2 * sizeof(sSnippetRecord));
        if (round == 0)
            firstBlock = block->data;
        else
            EXPECT_EQ(block->data, firstBlock);
        ASSERT_TRUE(doc.SaveDatabase(path));
    }
}

namespace
{
class OpenStepsProjectFolders : public Rux::IProjectFolders
{
public:
    explicit OpenStepsProjectFolders(std::string root) : m_root(std::move(root)) {}
    // Only the kind 0x200000 leads to the display folder, and other kinds lead to "/Other". If the
    // save asked for the wrong kind, its files would not turn up where the test looks.
    CString GetFolder(DWORD kind, bool) const override
    {
        return CString((m_root + (kind == 0x200000 ? "/Settings/Display" : "/Other")).c_str());
    }
    CString GetProjectFolder() const override { return CString(m_root.c_str()); }

private:
    std::string m_root;
};
} // namespace

// The display set is written by the end of the document, with no save call here. After a module
// has crashed it must not be written, so the set on disk stays as it was.
TEST(DocOpenSteps, DisplaySetSavedAtTheEndUnlessAModuleCrashed)
{
    for (bool crashed : {false, true})
    {
        SCOPED_TRACE(crashed);
        ScratchDir dir;
        Rux::SetProjectFolders(std::make_shared<OpenStepsProjectFolders>(dir.path.string()));
        {
            // The inner scope makes the document end while the project folders are still set.
            // Clearing them first would leave the save with no folder to write to.
            CControllerDoc doc;
            DocAccess::displaySets(doc).current.m_name = "Survey";
            DocAccess::crashedProcess(doc) = crashed;
        }
        Rux::SetProjectFolders(nullptr);
        const std::filesystem::path set = dir.path / "Settings" / "Display" / "Survey";
        std::error_code ec;
        // When the document didn't save, the folder is missing. The overload with an error code
        // then returns false where the plain one might throw, and is_empty is asked only when the
        // folder exists.
        EXPECT_EQ(std::filesystem::is_directory(set, ec) && !std::filesystem::is_empty(set, ec), !crashed);
    }
}

TEST(DocOpenSteps, ObservationsLeftOutOfTheRunKeepWhatTheTemplateStores)
{
    // Stored: a computation and the filters of observations 1000001 and
    // 1000007; 1000007 is left out of this run.
    CControllerDoc doc;
    // Only 1000001 is in the document's list. For 1000007 there is a stored filter but no
    // observation, which would normally be reason enough to drop the filter.
    OpenStepsAddObs(doc, 1000001, 1, 20);
    CAdjDefList stored;
    stored.AddTail(new CAdjustDef(1, CString("Stored")));
    CFixDef fix;
    COutputDefList outputs;
    sDbStorageRecord storage{};
    const std::vector<BYTE> block = DbWriteComputationBlock(stored, fix, outputs, DocAccess::objects(doc), storage);
    DocAccess::settingsBlocks(doc).Set(kDbComputationBlock, block);
    for (int id : {1000001, 1000007})
    {
        auto f = CObsFiltDefList::NewRecord();
        f->obsId = id;
        DocAccess::observationFilters(doc).AddTail(f.release());
    }
    // Naming the observation as left out of this run is what protects the stored data. It has to
    // be set before the steps below, which would otherwise remove its filter and compose the
    // computations without it.
    DocAccess::droppedObservationIds(doc) = {1000007};
    DocAccess::templateBuild(doc) = CRUXDatabase::kCurrentBuild;
    ASSERT_EQ(doc.ComputationSet().ReadComputationList(), 1);
    // Makes the computation in memory differ from the stored one. If the block were composed from
    // memory, its bytes would change and the next comparison would notice.
    DocAccess::computations(doc).GetAt(0)->Record().refX = 12.5; // a change this run would otherwise save
    doc.OpenSteps().SyncObservationFilters();
    doc.OpenSteps().ComposeSettingsBlocks();
    EXPECT_EQ(DocAccess::settingsBlocks(doc).Find(kDbComputationBlock)->data, block);
    EXPECT_NE(DocAccess::observationFilters(doc).FindByObsId(1000007), nullptr);

    // Without left-out observations the computations are composed again.
    DocAccess::droppedObservationIds(doc).clear();
    // The list of left-out observations is the only thing that has changed, and now the 12.5
    // reaches the block. This shows that the earlier result came from the protection and not from
    // a step that never writes.
    doc.OpenSteps().ComposeSettingsBlocks();
    EXPECT_NE(DocAccess::settingsBlocks(doc).Find(kDbComputationBlock)->data, block);
}

// A template without the current height block takes its heights from the
// newest older layout it has, and the next store writes them in the current
// block.
TEST(DocOpenSteps, HeightsOfOlderLayoutsAreTakenOver)
{
    // Only the first two numbers of an old record matter here, the system and whether its height
    // is enabled. Each older block has its own record size, so the data is made exactly as long as
    // one record of that layout.
    struct OldBlock
    {
        uint32_t type;
        size_t recordSize;
        int system;
    };
    struct Case
    {
        const char* name;
        std::vector<OldBlock> blocks;
        int system;
    } cases[] = {
        {"only one older block", {{25, 400, 7}}, 7},
        {"block 28 before block 24", {{24, 336, 4}, {28, 2368, 8}}, 8},
        {"block 30 before block 25", {{25, 400, 5}, {30, 3456, 3}}, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CControllerDoc doc;
        // In the cases with two blocks, each names a different system, so the system that is read
        // tells which block was used. With 24 naming system 4 and 28 naming system 8, the result
        // has to be 8.
        for (const OldBlock& b : c.blocks)
        {
            std::vector<BYTE> data(b.recordSize, 0);
            const int32_t words[2] = {b.system, 1};
            std::memcpy(data.data(), words, sizeof(words));
            DocAccess::settingsBlocks(doc).Set(b.type, data);
        }
        doc.OpenSteps().ReadHeightDefinitions();
        ASSERT_EQ(DocAccess::heights(doc).GetCount(), 1);
        EXPECT_EQ(DocAccess::heights(doc).GetAt(0)->systemId, c.system);
        EXPECT_EQ(DocAccess::heights(doc).GetAt(0)->enabled, 1);

        // The older blocks are only read. The store writes the heights to block 31, the current
        // one.
        doc.ComputationLists().Store();
        ASSERT_NE(DocAccess::settingsBlocks(doc).Find(31), nullptr);
        CControllerDoc reopened;
        // The second document gets block 31 and none of the older ones, so its height can't come
        // from a fallback.
        DocAccess::settingsBlocks(reopened).Set(31, DocAccess::settingsBlocks(doc).Find(31)->data);
        reopened.OpenSteps().ReadHeightDefinitions();
        ASSERT_EQ(DocAccess::heights(reopened).GetCount(), 1);
        EXPECT_EQ(DocAccess::heights(reopened).GetAt(0)->systemId, c.system);
    }
}

// The fix check of this machine: modes 0 to 6; the trigger modes need their
// serial port to open now, the others never try it; no negative interval,
// preload or time-out (0 is fine); an increment other than 0.
TEST(DocOpenSteps, FixDefinitionCheckTable)
{
    struct Case
    {
        const char* name;
        int mode;
        int increment;
        double interval, preload, timeout;
        bool portOpens;
        bool valid;
    } cases[] = {
        {"manual", FIX_MODE_MANUAL, 1, 0, 0, 0, false, true},
        {"mode 7", 7, 1, 1, 0, 0, true, false},
        {"mode -1", -1, 1, 1, 0, 0, true, false},
        {"trigger, port opens", FIX_MODE_TRIGGER, 1, 0, 0, 0, true, true},
        {"trigger, port absent or held", FIX_MODE_TRIGGER, 1, 0, 0, 0, false, false},
        {"preload, port absent", FIX_MODE_DISTANCE_PRELOAD, 1, 5, 10, 0, false, false},
        {"time, port absent is not tried", FIX_MODE_TIME, 1, 5, 0, 0, false, true},
        {"time, interval 0", FIX_MODE_TIME, 1, 0, 0, 0, false, true},
        {"distance along, interval 0", FIX_MODE_DISTANCE_ALONG, 1, 0, 0, 0, false, true},
        {"negative interval", FIX_MODE_TIME, 1, -1, 0, 0, false, false},
        {"preload -0.001", FIX_MODE_MANUAL, 1, 0, -0.001, 0, false, false},
        {"negative time-out", FIX_MODE_MANUAL, 1, 0, 0, -1, false, false},
        {"interval not a number", FIX_MODE_TIME, 1, std::nan(""), 0, 0, false, false},
        {"increment 0", FIX_MODE_MANUAL, 0, 0, 0, 0, false, false},
        {"increment -1", FIX_MODE_MANUAL, -1, 0, 0, 0, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CFixDef fix;
        fix.m_nMode = c.mode;
        fix.m_nIncrement = c.increment;
        fix.m_nPortNumber = 3;
        fix.m_dInterval = c.interval;
        fix.m_dPreloadTime = c.preload;
        fix.m_dTriggerTimeout = c.timeout;
        // The probe counts its calls as well as answering, because opening a serial port has
        // effects outside the program. The trigger and preload modes have to try the port exactly
        // once and the other modes not at all, even when the answer would be no.
        int tried = 0;
        const bool valid = Rux::App::IsValidFixDef(fix, [&](int port) {
            ++tried;
            EXPECT_EQ(port, 3);
            return c.portOpens;
        });
        EXPECT_EQ(valid, c.valid);
        const bool triggerMode = c.mode == FIX_MODE_TRIGGER || c.mode == FIX_MODE_DISTANCE_PRELOAD;
        EXPECT_EQ(tried, triggerMode ? 1 : 0);
    }
    // The program's own probe: a port that does not exist does not open.
    CFixDef trigger;
    trigger.m_nMode = FIX_MODE_TRIGGER;
    trigger.m_nPortNumber = 250;
    EXPECT_FALSE(Rux::App::IsValidFixDef(trigger, Rux::App::CDriverSetup::IsComPortAvailable));
}

// The open reads event outputs defined by an INI file and by an XML file into
// the event definition model and gives every template a fire definition.
TEST(DocOpenSteps, EventOutputsFromIniAndXmlDefinitions)
{
    // Lays out a small installation in the scratch folder, with INI definitions and XML templates
    // in the folders where the program looks for them. This way the real services are tested
    // without a real installation.
    doctest_fixture::ScratchDir dir;
    const std::filesystem::path install = dir.path / "install";
    std::filesystem::create_directories(install / "Drivers/Definitions/Input");
    std::filesystem::create_directories(install / "XML/Eventing");
    // Written in binary mode so that the line ends reach the file exactly as given here, on every
    // platform.
    std::ofstream((install / "Drivers/Definitions/Input/Events.ini").string(), std::ios::binary)
        << "[General]\r\nRevision=3\r\nName=Events\r\nType=86\r\nExecutable=events.exe\r\n"
           "[EventInfo]\r\nNumberOfClasses=1\r\nNumberOfEvents=2\r\n"
           "[Class 1]\r\nId=1\r\nCode=P\r\nName=Pipe\r\n"
           "[Event 1]\r\nId=1\r\nClass=1\r\nEventCode=FJ\r\nDescription=Field joint\r\nType=1\r\n"
           "[Event 2]\r\nId=2\r\nClass=1\r\nEventCode=AN\r\nDescription=Anode\r\n";
    // This file has an event but no [General] section, so it names no executable. That is the
    // reason it gives no template.
    std::ofstream((install / "Drivers/Definitions/Input/NoDriver.ini").string(), std::ios::binary)
        << "[EventInfo]\r\nNumberOfEvents=1\r\n[Event 1]\r\nId=1\r\n";
    Rux::Event::TemplateCollection templates;
    Rux::Event::TemplateClassCollection classes;
    classes.Classes.resize(1);
    templates.Templates.resize(1);
    templates.Templates[0].ID.EventID = 7;
    templates.Templates[0].ID.Code = "TD";
    // The two flags become two separate properties, which is the count expected after the XML file
    // has been read back.
    templates.Templates[0].Properties.AddLegacyProperties(Rux::Event::TypeComment | Rux::Event::TypeLength);
    ASSERT_TRUE(Rux::Event::StorageXml(templates, classes).Save((install / "XML/Eventing/Events.xml").string()));

    const char* old = getenv("RUX_INSTALL_DIR");
    // The text is copied because the pointer from getenv need not stay valid once the variable is
    // changed. An empty string stands in when the variable wasn't set, but the restore below goes
    // by the pointer being null.
    const std::string saved = old ? old : "";
    setenv("RUX_INSTALL_DIR", install.string().c_str(), 1);
    // Reload follows each change of the variable, here and after the restore, so that the
    // installation in use is the one the variable names at that moment.
    DriversIO::Installation::Reload();

    CControllerDoc doc; // the program's own open services
    struct Sys
    {
        int id;
        const char* file;
    } systems[] = {
        {3, "Events.ini"}, {4, "Events.xml"}, {5, "NoDriver.ini"}, {6, "../install/XML/Eventing/Events.xml"}};
    // Each system gets an observation of type 75, without which its file would not be looked at.
    // The ids are formed as 2000000 plus the system id, so system 3 gives the 2000003 checked
    // below. Seen from the install folder, the path of system 6 leads to the same file as that of
    // system 4, so it isn't left out for want of a file.
    for (const Sys& s : systems)
    {
        doctest_template::AddTemplateSystem(DocAccess::systems(doc), s.id, 86, 0, "Events");
        std::strncpy(DocAccess::systems(doc).FindById(s.id)->path1, s.file, sizeof(sSysDef::path1) - 1);
        OpenStepsAddObs(doc, 2000000 + s.id, s.id, 75);
    }
    doc.Marine().LoadEventTemplates();
    // The environment is put back before the first check on the results. A failing ASSERT leaves
    // the test at once, and the changed variable would then reach the tests that follow.
    if (old)
        setenv("RUX_INSTALL_DIR", saved.c_str(), 1);
    else
        unsetenv("RUX_INSTALL_DIR");
    DriversIO::Installation::Reload();

    // The INI without an executable and the name leading out of the folders are left out.
    ASSERT_EQ(DocAccess::eventTemplates(doc).count, 2);
    // The entries follow the order of the systems, so the INI file of system 3 comes first and the
    // XML file of system 4 second.
    const Rux::App::sEventTemplateEntry& ini = *DocAccess::eventTemplates(doc).entries.at(0);
    EXPECT_EQ(ini.observationId, 2000003);
    ASSERT_EQ(ini.templates.Templates.size(), 2u);
    EXPECT_EQ(ini.templates.Templates[0].ID.Code, "FJ");
    EXPECT_EQ(ini.templates.Templates[0].Type.SupportedTypes, 1);
    EXPECT_EQ(ini.templateClasses.Classes.size(), 1u);
    EXPECT_EQ(ini.events.GetCount(), 2u); // the generic lists as before
    const Rux::App::sEventTemplateEntry& xml = *DocAccess::eventTemplates(doc).entries.at(1);
    EXPECT_EQ(xml.systemId, 4);
    ASSERT_EQ(xml.templates.Templates.size(), 1u);
    EXPECT_EQ(xml.templates.Templates[0].ID.EventID, 7);
    EXPECT_EQ(xml.templates.Templates[0].Properties.GetCount(), 2);
    for (const Rux::App::sEventTemplateEntry* e : {&ini, &xml})
    {
        // The three collections of an entry are separate objects, and each carries the observation
        // id itself. All of them have to name the same observation as the entry, or events would
        // be matched to the wrong one.
        EXPECT_EQ(e->templates.ObservationId, e->observationId);
        EXPECT_EQ(e->templateClasses.ObservationId, e->observationId);
        EXPECT_EQ(e->fireDefs.ObservationId, e->observationId);
        // There is one fire definition for each template: two for the INI file and one for the XML
        // file. Checking the number first keeps the loop below from passing on an empty list.
        ASSERT_EQ(e->fireDefs.FireDefs.size(), e->templates.Templates.size());
        // Drivers with their own user interface fire their events themselves.
        for (const Rux::Event::CFireDef& f : e->fireDefs.FireDefs)
        {
            EXPECT_EQ(f.FireType, Rux::Event::FireByDriver);
            EXPECT_TRUE(f.Enabled);
        }
    }
}
