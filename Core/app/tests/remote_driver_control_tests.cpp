// Remote driver control: the command archive read by our decoder, checked
// against archives the serialisation library itself writes, and the commands
// applied to the document's device-control rows.
#include "Core/app/ControllerDoc.h"
#include "Core/app/tests/doc_access.h"
#include "Core/app/tests/driver_control_sender.h"
#include "Core/app/RemoteDriverControl.h"
#include "Core/worker/WorkerRequest.h"
#include "libraries/ui/base/GridRows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace
{
namespace rdc = Rux::RemoteDriverControl;

using driver_control_sender::SenderCommand;
using Rux::App::WorkerRequest;

// Copies the sender's char string into the uint8_t vector the decoder takes; the iterator
// constructor keeps zero bytes inside the archive, which a C string copy would end at.
std::vector<uint8_t> LibraryArchive(const std::vector<SenderCommand>& commands)
{
    const std::string s = driver_control_sender::SenderArchive(commands);
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Writes the archive form by hand: sizes 4 bytes wide (a 32-bit sender) or
// 8 (a 64-bit sender, which the library test below reproduces byte for byte).
class ArchiveBuilder
{
public:
    // sizeWidth sets how many bytes each Size() call writes, 4 or 8. trackedParameters sets the
    // flag in the parameters' class info and also puts a 4-byte object id before each parameter,
    // so the two forms differ in length.
    explicit ArchiveBuilder(size_t sizeWidth, bool trackedParameters = true)
        : m_width(sizeWidth), m_trackedParameters(trackedParameters)
    {
        // The constructor writes the header. With 4-byte sizes it takes 4 + 22 + 2 + 4 + 4 = 36
        // bytes, and the offsets in the refusal test are counted from that. With 8-byte sizes the
        // header is 40 bytes.
        Size(22);
        Raw("serialization::archive", 22);
        Byte(18); // library version
        Byte(0);
        // Native type sizes as one byte each; only the second follows the sender's width, 4 or 8.
        for (uint8_t s : {uint8_t(4), uint8_t(sizeWidth == 8 ? 8 : 4), uint8_t(4), uint8_t(8)})
            Byte(s);
        // A 4-byte 1 by which the reader tells the byte order: 01 00 00 00 from a little-endian
        // sender.
        Int(1);
    }
    // Meant to be called once per builder: the first-use flags are local to the call, so a second
    // call would write class info again, while m_objectId would carry on counting.
    ArchiveBuilder& Commands(const std::vector<rdc::Command>& commands)
    {
        ClassInfo(false);
        Size(commands.size());
        Int(0);
        // Class info comes once per type, just before the first object of that type. std::exchange
        // returns the old flag and clears it, so later commands, vectors and parameters go
        // without. The parameter flag is cleared only when a parameter is really written.
        bool firstCommand = true, firstVector = true, firstParameter = true;
        for (const rdc::Command& c : commands)
        {
            if (std::exchange(firstCommand, false))
                ClassInfo(false);
            Int(c.CMD);
            Int(static_cast<int32_t>(c.SID));
            Int(static_cast<int32_t>(c.SSID));
            if (std::exchange(firstVector, false))
                ClassInfo(false);
            Size(c.parameters.size());
            Int(0);
            for (const rdc::Command::Parameter& p : c.parameters)
            {
                if (std::exchange(firstParameter, false))
                    ClassInfo(m_trackedParameters);
                // Ids run across the whole archive, not per command: the three parameters of
                // SampleCommands() get 0, 1 and 2.
                if (m_trackedParameters)
                    Int(static_cast<int32_t>(m_objectId++));
                // The variant's index comes before its value and fixes the value's length: 0 for a
                // 4-byte int, 1 for an 8-byte double.
                Int(static_cast<int32_t>(p.index()));
                if (p.index() == 0)
                    Int(std::get<int32_t>(p));
                else
                    Raw(&std::get<double>(p), 8);
            }
        }
        return *this;
    }
    void Byte(uint8_t b) { bytes.push_back(b); }
    void Int(int32_t v) { Raw(&v, 4); }
    // Copies the first m_width bytes of a 64-bit value, so the 4-byte form holds the low half only
    // on a little-endian host.
    void Size(uint64_t v) { Raw(&v, m_width); }
    void Raw(const void* p, size_t n)
    {
        const auto* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    // Five bytes: the tracking flag and a 4-byte zero.
    void ClassInfo(bool tracked)
    {
        Byte(tracked ? 1 : 0);
        Int(0);
    }
    std::vector<uint8_t> bytes;

private:
    size_t m_width;
    bool m_trackedParameters;
    uint32_t m_objectId = 0;
};

rdc::Command MakeCommand(int32_t cmd, uint32_t sid, uint32_t ssid, std::vector<rdc::Command::Parameter> p)
{
    rdc::Command c;
    c.CMD = cmd;
    c.SID = sid;
    c.SSID = ssid;
    c.parameters = std::move(p);
    return c;
}

// The three commands cover a single int, a negative CMD with the largest SID and mixed parameter
// types, and an empty parameter list after the class info has already been written.
std::vector<rdc::Command> SampleCommands()
{
    return {MakeCommand(7, 3, 0, {int32_t(42)}), MakeCommand(-1, 0xFFFFFFFFu, 2, {int32_t(1), 2.5}),
            MakeCommand(9, 3, 1, {})};
}

void ExpectSameCommands(const std::vector<rdc::Command>& got, const std::vector<rdc::Command>& want)
{
    // ASSERT leaves only this helper, not the calling test, but it keeps the loop from indexing
    // past the end of want when the sizes differ.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
    {
        EXPECT_EQ(got[i].CMD, want[i].CMD) << i;
        EXPECT_EQ(got[i].SID, want[i].SID) << i;
        EXPECT_EQ(got[i].SSID, want[i].SSID) << i;
        EXPECT_EQ(got[i].parameters, want[i].parameters) << i;
    }
}

// Turns the outcome into text that can be compared. "decoded" lacks the prefix of the expected
// errors, so an archive wrongly accepted fails the comparison. Only DeserializationError is
// caught; another exception, such as a failed allocation, leaves the helper and fails the test.
std::string DecodeError(const std::vector<uint8_t>& bytes)
{
    try
    {
        rdc::DeserializeCommands(bytes);
    }
    catch (const rdc::DeserializationError& e)
    {
        return e.what();
    }
    return "decoded";
}

TEST(RemoteDriverArchive, ReadsWhatTheLibraryWrites)
{
    // These values must stay equal to SampleCommands(), since both the bytes and the decoded
    // commands are compared with it.
    std::vector<SenderCommand> sent(3);
    sent[0] = {7, 3, 0, {int32_t(42)}};
    sent[1] = {-1, 0xFFFFFFFFu, 2, {int32_t(1), 2.5}};
    sent[2] = {9, 3, 1, {}};
    const std::vector<uint8_t> library = LibraryArchive(sent);
    // Our picture of the form is the library's, byte for byte.
    EXPECT_EQ(ArchiveBuilder(8).Commands(SampleCommands()).bytes, library);
    ExpectSameCommands(rdc::DeserializeCommands(library), SampleCommands());
    // An empty vector.
    EXPECT_TRUE(rdc::DeserializeCommands(LibraryArchive({})).empty());
}

TEST(RemoteDriverArchive, ReadsThe32BitSendersForm)
{
    for (bool tracked : {true, false})
    {
        // Both tracking forms must decode to the same commands, so the reader has to follow the
        // flag in the class info to know whether object ids are present.
        std::vector<uint8_t> bytes = ArchiveBuilder(4, tracked).Commands(SampleCommands()).bytes;
        // Bytes after the archive's end are ignored.
        bytes.resize(rdc::kMaxArchiveSize, 0xEE);
        ExpectSameCommands(rdc::DeserializeCommands(bytes), SampleCommands());
    }
}

TEST(RemoteDriverArchive, HostileArchivesAreRefused)
{
    const std::string prefix = "Deserialization error. Archive exception: ";
    const std::vector<uint8_t> good = ArchiveBuilder(4).Commands(SampleCommands()).bytes;
    // Overwrites four bytes in a copy, so each case starts from the same good archive. All four
    // bytes change, even where only one matters.
    auto patched = [&](size_t offset, uint32_t value) {
        std::vector<uint8_t> b = good;
        std::memcpy(b.data() + offset, &value, 4);
        return b;
    };
    // Offsets in the 32-bit form: header 36 bytes, vector class info 5, count.
    constexpr size_t kCount = 41;
    // From the command count: 8 for the count and the zero after it, 5 for the command's class
    // info, 12 for CMD, SID and SSID, 5 for the parameter vector's class info. That gives 41 + 30
    // = 71.
    constexpr size_t kFirstParameterCount = kCount + 8 + 5 + 12 + 5;
    // The unpatched archive must decode, or the refusals below would prove nothing about the
    // patches.
    ASSERT_EQ(rdc::DeserializeCommands(good).size(), 3u);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string error;
    };
    // Well formed but too long: 49 bytes up to the first command, 15 of class info and 40 commands
    // of 32 bytes make 1344. The refusal therefore comes from the length limit alone.
    std::vector<uint8_t> tooLong = ArchiveBuilder(4)
                                       .Commands(std::vector<rdc::Command>(40, MakeCommand(1, 1, 1, {int32_t(1)})))
                                       .bytes; // needs more than 464 bytes
    std::vector<uint8_t> badVariant = good;
    std::vector<uint8_t> otherEndian = good;
    // Turns the header's 01 00 00 00 into 00 00 00 01, the same number as a big-endian sender
    // would write it.
    otherEndian[32] = 0;
    otherEndian[35] = 1;
    // The version patch at 26 also zeroes the bytes at 27 to 29, among them the size of int, so
    // its expected error holds only while the version is checked before the sizes. The huge counts
    // must end as a stream error, not as an attempt to reserve that much memory.
    const Case cases[] = {
        {"not an archive", std::vector<uint8_t>(100, 'x'), "invalid signature"},
        {"empty", {}, "invalid signature"},
        {"header only, cut", std::vector<uint8_t>(good.begin(), good.begin() + 30), "input stream error"},
        {"cut in a command", std::vector<uint8_t>(good.begin(), good.end() - 3), "input stream error"},
        {"command count beyond the bytes", patched(kCount, 0x7FFFFFFF), "input stream error"},
        {"parameter count beyond the bytes", patched(kFirstParameterCount, 0xFFFFFFFF), "input stream error"},
        {"old library version", patched(26, 7), "unsupported version"},
        {"int of 8 bytes", patched(28, 8 | 4 << 8 | 4 << 16 | 8 << 24), "incompatible native format - size of int"},
        {"big-endian sender", otherEndian, "incompatible native format - endian"},
        {"longer than one remote command", tooLong, "input stream error"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeError(c.bytes), prefix + c.error) << c.name;

    // A parameter of a type the variant does not have; a reference to an
    // object read before.
    std::vector<uint8_t> b = good;
    // Past the parameter count and its zero (8), the parameter's class info (5) and its object id
    // (4): 71 + 17 = 88, the variant index of the first parameter.
    const size_t firstWhich = kFirstParameterCount + 8 + 5 + 4;
    // Index 2 is one past the variant's two types. The explicit length of 4 copies the zero bytes
    // of the literal too.
    std::memcpy(b.data() + firstWhich, "\x02\0\0\0", 4);
    EXPECT_EQ(DecodeError(b), prefix + "unsupported class version");
    b = good;
    // The object id sits just before the index, at 84. The first parameter should carry id 0, and
    // 5 breaks the count.
    std::memcpy(b.data() + firstWhich - 4, "\x05\0\0\0", 4);
    EXPECT_EQ(DecodeError(b), prefix + "pointer conflict");
}

TEST(RemoteDriverArchive, SettingKeys)
{
    // The key is CMD|SID|SSID, with CMD written signed and the other two unsigned; -1 as a SID
    // becomes 4294967295.
    EXPECT_EQ(rdc::MakeSettingKey(-1, 3, 0), "-1|3|0");
    EXPECT_EQ(rdc::MakeSettingKey(12, static_cast<uint32_t>(-1), 7), "12|4294967295|7");
}

// Collects the interface's log lines.
class RemoteControlLog : public Rux::Logging::ILogger
{
public:
    void Log(int level, const std::string& text) override { lines.emplace_back(level, text); }
    // Returns the texts of one level in the order they were logged, so tests can compare whole
    // sequences. In these tests errors arrive at level 4 and progress lines at level 0.
    std::vector<std::string> At(int level) const
    {
        std::vector<std::string> out;
        for (const auto& [l, t] : lines)
            if (l == level)
                out.push_back(t);
        return out;
    }
    std::vector<std::pair<int, std::string>> lines;
};

// Rows by key, and the commits.
class RemoteControlRows : public rdc::IDeviceControl
{
public:
    RemoteControlRows()
    {
        // The order of the Add calls matters: Gain() and Mode() fetch rows 0 and 1 by position and
        // cast without a check.
        auto gain = std::make_unique<QGridRowInt>();
        gain->m_strId = "1|3|0";
        gain->m_strName = "Gain";
        gain->m_nMin = 1;
        gain->m_nMax = 10;
        gain->m_nValue = 5;
        rows.Add(std::move(gain));
        auto mode = std::make_unique<QGridRowEnum>();
        mode->m_strId = "2|3|0";
        mode->m_strName = "Mode";
        mode->AddOption("Shallow", 4);
        // Reached by the signed parameter -1, whose bits read as unsigned are 4294967295.
        mode->AddOption("Deep", 0xFFFFFFFFu);
        mode->m_nValue = 4;
        rows.Add(std::move(mode));
        // Neither an int nor an enum row, so a command that finds it runs into the "code error"
        // message.
        auto draft = std::make_unique<QGridRowDouble>();
        draft->m_strId = "3|3|0";
        rows.Add(std::move(draft));
    }
    QGridRowBase* FindSetting(int deviceId, const std::string& key) override
    {
        // Noted before the search, so lookups that find nothing are recorded as well.
        lookups.emplace_back(deviceId, key);
        return rows.FindById(CString(key.c_str()));
    }
    void Commit() override { ++commits; }
    QGridRowInt& Gain() { return *static_cast<QGridRowInt*>(rows.GetAt(0)); }
    QGridRowEnum& Mode() { return *static_cast<QGridRowEnum*>(rows.GetAt(1)); }
    CGridRowContainer rows;
    std::vector<std::pair<int, std::string>> lookups;
    int commits = 0;
};

TEST(RemoteDriverCommands, EachCommandIsCheckedAndTheBatchCommitsOnce)
{
    RemoteControlRows rows;
    RemoteControlLog log;
    Rux::App::ControlInterface control(&rows, &log);

    // Two commands, the first with two parameters: one error for it, the
    // second is applied, one commit.
    control.OnCommand({MakeCommand(1, 3, 0, {int32_t(2), int32_t(3)}), MakeCommand(1, 3, 0, {int32_t(10)})});
    EXPECT_EQ(rows.commits, 1);
    EXPECT_EQ(rows.Gain().m_nValue, 10) << "the upper bound is allowed";
    EXPECT_EQ(log.At(4), std::vector<std::string>{"Encountered remote driver command with invalid number of "
                                                  "parameters (2). Only a single argument is currently supported"});
    // The rejected first command leaves no line at this level; the sub command line appears only
    // for the one whose parameter count passed.
    EXPECT_EQ(log.At(0), (std::vector<std::string>{
                             "ControlInterface::OnCommand: Remote driver command with 2 sub commands",
                             "Remote driver control sub command: SID=3, SSID=0, CMD=1, PL=10",
                             "Updating setting 1|3|0: Gain",
                             "Changing value for 1|3|0: Gain from 5 to 10",
                         }));

    // gain and mode are the values expected after the command, whether it was applied or refused.
    struct Case
    {
        rdc::Command command;
        std::string error; // empty: applied
        int32_t gain;
        uint32_t mode;
    };
    // The cases share one set of rows and depend on their order. Gain starts at 10 from the batch
    // above and stays 1 after the third case; Mode goes from 4 to 4294967295 and back to 4.
    const Case cases[] = {
        {MakeCommand(1, 3, 0, {int32_t(11)}), "Value (11) is outside allowed range 1-10", 10, 4},
        {MakeCommand(1, 3, 0, {int32_t(0)}), "Value (0) is outside allowed range 1-10", 10, 4},
        {MakeCommand(1, 3, 0, {int32_t(1)}), "", 1, 4},
        {MakeCommand(1, 3, 0, {2.0}),
         "Encountered remote driver command with invalid parameters type. Only integer is currently supported as "
         "parameter type",
         1, 4},
        {MakeCommand(1, 3, 0, {}),
         "Encountered remote driver command with invalid number of parameters (0). Only a single argument is "
         "currently supported",
         1, 4},
        {MakeCommand(2, 3, 0, {int32_t(-1)}), "", 1, 0xFFFFFFFFu},
        {MakeCommand(2, 3, 0, {int32_t(5)}), "Value 5 is not part of this enumeration's allowed values", 1,
         0xFFFFFFFFu},
        {MakeCommand(2, 3, 0, {int32_t(4)}), "", 1, 4},
        {MakeCommand(3, 3, 0, {int32_t(0)}),
         "Successfully mapped remote driver command to UI element, but it was neither int nor enum type. This is a "
         "code error!",
         1, 4},
        {MakeCommand(-1, 0xFFFFFFFFu, 0, {int32_t(0)}),
         "Encountered remote driver command which could not be resolved to one of the driver settings. Missing ID: "
         "-1|4294967295|0",
         1, 4},
    };
    for (const Case& c : cases)
    {
        log.lines.clear();
        const int commits = rows.commits;
        control.OnCommand({c.command});
        // A refused command still ends in a commit, because the commit belongs to the batch and
        // not to a change.
        EXPECT_EQ(rows.commits, commits + 1);
        EXPECT_EQ(log.At(4), c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error})
            << c.error;
        EXPECT_EQ(rows.Gain().m_nValue, c.gain) << c.error;
        EXPECT_EQ(rows.Mode().m_nValue, c.mode) << c.error;
    }
    // The enumeration's old value is written unsigned.
    log.lines.clear();
    // Set directly on the row, so that the next command has a large old value to log; printed as
    // signed it would read -1.
    rows.Mode().m_nValue = 0xFFFFFFFFu;
    control.OnCommand({MakeCommand(2, 3, 0, {int32_t(4)})});
    EXPECT_EQ(log.At(0).back(), "Changing value for 2|3|0: Mode from 4294967295 to 4");
    // The device is looked up by SID.
    EXPECT_EQ(rows.lookups.back(), std::make_pair(3, std::string("2|3|0")));
    // An empty batch still commits.
    const int commits = rows.commits;
    control.OnCommand({});
    EXPECT_EQ(rows.commits, commits + 1);
}

// The echosounder dialog as remote control keeps it in step.
class RemoteControlDialog : public Rux::App::IDeviceControlDialog
{
public:
    // Keeps a copy, so later changes to the document's entries do not show up here.
    void SetDeviceControl(const Rux::App::CDeviceControlContainer& e) override { entries = e; }
    void RefreshDeviceControlPage() override { ++refreshes; }
    Rux::App::CDeviceControlContainer entries;
    int refreshes = 0;
};

TEST(RemoteDriverCommands, TheDocumentTakesTheChangesAndAsksTheWorker)
{
    Rux::App::CControllerDoc doc;
    RemoteControlRows device; // only for its rows
    Rux::App::sDeviceControlEntry entry;
    // Differs from the SID of 3 in the commands on purpose of the lookup: the entry can be matched
    // only through systemIds.
    entry.deviceId = 30;
    entry.systemIds = {3};
    entry.rows = device.rows;
    doc.Devices().Entries().entries.push_back(entry);
    RemoteControlDialog dialog;
    DocAccess::echosounderDialog(doc) = &dialog;

    // The frame's path: decode the payload, hand the commands over.
    std::vector<uint8_t> payload =
        ArchiveBuilder(4).Commands({MakeCommand(1, 3, 0, {int32_t(7)}), MakeCommand(2, 3, 0, {int32_t(99)})}).bytes;
    // Pads with zeros to the fixed payload size; the decoder stops at the archive's end and
    // ignores them.
    payload.resize(rdc::kMaxArchiveSize);
    DocAccess::controlInterface(doc).OnCommand(rdc::DeserializeCommands(payload));

    // Taking the requests also clears them, so the later check sees only what the empty batch asks
    // for.
    EXPECT_EQ(doc.RunState().TakeRequests() & WorkerRequest::NewDeviceSettings, WorkerRequest::NewDeviceSettings);
    const Rux::App::sDeviceControlEntry& own = doc.Devices().Entries().entries[0];
    // Gain 7 lies within 1-10, but 99 is not an option of Mode, so that command is refused and its
    // row stays out of pending.
    ASSERT_EQ(own.pending.GetCount(), 1) << "only the changed row is sent";
    EXPECT_EQ(static_cast<QGridRowInt*>(own.pending.GetAt(0))->m_nValue, 7);
    EXPECT_EQ(static_cast<QGridRowInt*>(own.rows.GetAt(0))->m_nValue, 5) << "the device confirms the change";
    EXPECT_EQ(dialog.refreshes, 1);
    ASSERT_EQ(dialog.entries.entries.size(), 1u);
    // The dialog already shows the requested 7 while the document's own row still holds 5.
    EXPECT_EQ(static_cast<QGridRowInt*>(dialog.entries.entries[0].rows.GetAt(0))->m_nValue, 7);

    // The device now reports the value, and the operator sets another one;
    // a later batch (even an empty one) starts from the document's rows and
    // never brings the earlier batch's values back.
    static_cast<QGridRowInt*>(doc.Devices().Entries().entries[0].rows.GetAt(0))->m_nValue = 7;
    // Emptied by hand, as no worker runs here to take the pending rows.
    doc.Devices().Entries().entries[0].pending.RemoveAll();
    static_cast<QGridRowInt*>(doc.Devices().Entries().entries[0].rows.GetAt(0))->m_nValue = 3;
    DocAccess::controlInterface(doc).OnCommand({});
    // Had the first batch's 7 been kept, it would differ from the row's 3 and come back here as a
    // pending change.
    EXPECT_EQ(doc.Devices().Entries().entries[0].pending.GetCount(), 0);
    EXPECT_EQ(doc.RunState().TakeRequests() & WorkerRequest::NewDeviceSettings, WorkerRequest::None);
    // A device found by one of its systems.
    DocAccess::controlInterface(doc).OnCommand({MakeCommand(1, 3, 0, {int32_t(4)})});
    // The requested 4 differs from the document's 3, so exactly one row is pending again.
    ASSERT_EQ(doc.Devices().Entries().entries[0].pending.GetCount(), 1);
    EXPECT_EQ(static_cast<QGridRowInt*>(doc.Devices().Entries().entries[0].pending.GetAt(0))->m_nValue, 4);
}
} // namespace
