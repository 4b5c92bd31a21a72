#include <gtest/gtest.h>
#include "Core/app/tests/doc_access.h"
#include "Core/worker/WorkerRequest.h"

#include <chrono>
#include <future>
#include <thread>

#include "Core/app/ControllerDoc.h"
#include "Core/app/RecordingNames.h"
#include "Core/app/tests/doc_fixture.h"
#include "Core/app/tests/doc_template.h"
#include "libraries/ui/base/GridRows.h"
#include "platform/win32/NamedEvent.h"
#include "platform/win32/NamedObjects.h"

using namespace Rux::App;

namespace
{
void AddIntRow(CGridRowContainer& rows, const char* id, int value, bool readOnly = false)
{
    auto row = std::make_unique<QGridRowInt>();
    row->m_strId = id;
    row->m_nValue = value;
    row->m_bReadOnly = readOnly;
    rows.Add(std::move(row));
}

// One device with a gain, a range and a read-only serial number.
sDeviceControlEntry DeviceEntry(int gain, int range, int serial)
{
    sDeviceControlEntry e;
    e.deviceId = 1;
    AddIntRow(e.rows, "Gain", gain);
    AddIntRow(e.rows, "Range", range);
    AddIntRow(e.rows, "Serial", serial, true);
    return e;
}
} // namespace

TEST(DocAuxiliary, CalibrationReportBaseNames)
{
    const std::pair<int, const char*> cases[] = {{0, "posfixcal"}, {3, "posfixcal"}, {4, "gyrocal"},  {5, "mbecal"},
                                                 {6, "usblcal"},   {7, "temp.xml"},  {-1, "temp.xml"}};
    for (const auto& [kind, name] : cases)
        EXPECT_EQ(CalibrationReportBaseName(kind), name) << kind;
}

TEST(DocAuxiliary, CounterUseByNamingType)
{
    struct Case
    {
        int type;
        const char* udf;
        bool counter;
    } cases[] = {
        {0, "#C", false}, {1, "#C", false}, {2, "A", false},  {2, "A #c", true}, {3, "#C", false},
        {4, "#C", true},  {5, "", false},   {5, "x#C", true}, {6, "", true},     {7, "#C", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NamingHasOwnCounter(c.type, c.udf), c.counter) << c.type << " " << c.udf;
}

TEST(DocAuxiliary, SteeredNodeNeedsBothReferences)
{
    CControllerDoc doc;
    EXPECT_FALSE(doc.Lines().HasSteeredNode());
    DocAccess::steeredObject(doc) = 1;
    EXPECT_FALSE(doc.Lines().HasSteeredNode());
    DocAccess::steeredNode(doc) = 4;
    EXPECT_TRUE(doc.Lines().HasSteeredNode());
}

// The steered object is the first of the priority order (numbers need not
// start at 0), the main vessel when no object is numbered; its reference node
// must be a node of the list.
TEST(DocAuxiliary, SteeredNodeIsTheReferenceNodeOfTheFirstObject)
{
    struct Object
    {
        int id, type, priority, referenceNode;
    };
    struct Case
    {
        const char* what;
        std::vector<Object> objects;
        int steeredObject, steeredNode;
    } cases[] = {
        {"priority 0 first", {{1, 1, 1, 11}, {2, 1, 0, 12}}, 2, 12},
        {"lowest number when 0 is unused", {{1, 1, 2, 11}, {2, 1, -1, 12}, {3, 1, 1, 13}}, 3, 13},
        {"a stored number far out", {{1, 1, 2000000000, 11}, {2, 1, 1999999999, 12}}, 2, 12},
        {"main vessel without numbers", {{1, 1, -1, 11}, {2, 10, -1, 12}}, 2, 12},
        {"reference node not in the list", {{1, 1, 0, 99}, {2, 1, 1, 12}}, 0, 0},
        {"no objects", {}, 0, 0},
    };
    for (const Case& c : cases)
    {
        CControllerDoc doc;
        DocAccess::steeredObject(doc) = DocAccess::steeredNode(doc) = 7;
        for (const Object& o : c.objects)
        {
            sObjDef* added = doctest_template::AddTemplateObject(DocAccess::objects(doc), o.id, o.type, "Object");
            added->priority = o.priority;
            added->referenceNode = o.referenceNode;
        }
        for (int id : {11, 12, 13})
        {
            auto node = CNodeDefList::NewRecord();
            node->id = id;
            DocAccess::nodes(doc).AddTail(node.release());
        }
        doc.Lines().UpdateSteeredNode();
        EXPECT_EQ(DocAccess::steeredObject(doc), c.steeredObject) << c.what;
        EXPECT_EQ(DocAccess::steeredNode(doc), c.steeredNode) << c.what;
        EXPECT_EQ(doc.Lines().HasSteeredNode(), c.steeredNode != 0) << c.what;
    }
}

// Changed rows become the pending changes and wake the worker; read-only rows
// and equal rows do not; a copy of another size changes nothing.
TEST(DocAuxiliary, DeviceSettingsFromRemoteControl)
{
    doctest_fixture::BoxScope boxes;
    struct Case
    {
        const char* name;
        int gain, range, serial;
        size_t copyEntries;
        int pending;
        bool request;
    } cases[] = {
        {"gain changed", 5, 100, 7, 1, 1, true},
        {"gain and range", 5, 200, 7, 1, 2, true},
        {"only the read-only row", 1, 100, 9, 1, 0, false},
        {"nothing changed", 1, 100, 7, 1, 0, false},
        {"copy of another size", 5, 100, 7, 2, -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CControllerDoc doc;
        doc.Devices().Entries().entries.push_back(DeviceEntry(1, 100, 7));
        AddIntRow(doc.Devices().Entries().entries[0].pending, "Stale", 3);
        CDeviceControlContainer copy;
        for (size_t i = 0; i < c.copyEntries; ++i)
            copy.entries.push_back(DeviceEntry(c.gain, c.range, c.serial));
        HANDLE cycle = Rux::Win32::CreateEvent(doc.RunState().CycleEventName().c_str(), TRUE, FALSE);
        Rux::Win32::ResetEvent(cycle);
        doc.Devices().ApplyDeviceSettingsCallback(copy);
        const CGridRowContainer& pending = doc.Devices().Entries().entries[0].pending;
        if (c.pending < 0)
        {
            ASSERT_EQ(pending.GetCount(), 1);
            EXPECT_STREQ(pending.GetAt(0)->m_strId.GetString(), "Stale");
        }
        else
        {
            EXPECT_EQ(pending.GetCount(), c.pending);
            if (c.pending > 0)
            {
                EXPECT_EQ(static_cast<QGridRowInt*>(pending.FindById("Gain"))->m_nValue, 5);
            }
        }
        EXPECT_EQ(doc.RunState().TakeRequests(), c.request ? WorkerRequest::NewDeviceSettings : WorkerRequest::None);
        EXPECT_EQ(Rux::Win32::WaitForSingleObject(cycle, 0) == WAIT_OBJECT_0, c.request);
        Rux::Win32::CloseHandle(cycle);
    }
}

// While the worker holds the document, the remote change gives up after the
// limit with the message and changes nothing.
TEST(DocAuxiliary, DeviceSettingsWaitForTheDocumentMutex)
{
    doctest_fixture::BoxScope boxes;
    CControllerDoc doc;
    doc.Devices().Entries().entries.push_back(DeviceEntry(1, 100, 7));
    CDeviceControlContainer copy;
    copy.entries.push_back(DeviceEntry(5, 100, 7));
    std::promise<void> taken;
    std::thread worker([&] {
        CDocumentLock lock(doc.Mutex(), false);
        taken.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    });
    taken.get_future().wait();
    doc.Devices().ApplyDeviceSettingsCallback(copy);
    worker.join();
    EXPECT_EQ(doc.Devices().Entries().entries[0].pending.GetCount(), 0);
    EXPECT_EQ(doc.RunState().TakeRequests(), WorkerRequest::None);
    ASSERT_EQ(boxes.boxes->Shown().size(), 1u);
    EXPECT_EQ(boxes.boxes->Shown()[0].text, CDocumentMutex::kBusyText);
}
