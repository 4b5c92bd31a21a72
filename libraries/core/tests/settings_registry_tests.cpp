/*
 * Exercises the settings store through CRUXRegistry, the suite's helper functions and plain
 * registry calls, then checks the version parsing and version resource classes. Many tests write
 * through one layer and read through another, so that both the values and their stored form are
 * pinned. The fixture tests count on starting without earlier keys, and some swap a root between
 * writable and read-only with SetRootFile. Providers are put in inner blocks where their key must
 * be closed before the next step. Log settings and the version resource source are shared by the
 * whole process, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "libraries/core/QLog.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/core/SuiteRegistry.h"
#include "libraries/core/VersionInfo.h"
#include "settings_test_support.h"

namespace
{
using RegistrySettings = SettingsTempFolder;

// Opening never creates a key, so the check leaves the store as it was. A failure of any kind
// counts as absent.
bool KeyExists(HKEY root, const char* path)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Reads past CRUXRegistry, straight from the user root, to show the stored bytes. An empty result
// can mean a missing key, a missing value or a value of zero bytes. If the key can't be opened,
// type keeps the caller's content.
std::vector<BYTE> RawValue(const char* path, const char* name, DWORD& type)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return {};
    DWORD size = 0;
    std::vector<BYTE> out;
    // The first call passes no buffer and only asks for the size; the second fills the vector,
    // which has to be resized by then.
    if (RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS)
    {
        out.resize(size);
        RegQueryValueEx(key, name, nullptr, &type, out.data(), &size);
    }
    RegCloseKey(key);
    return out;
}

TEST(RegistryKeyPaths, FollowTheSuiteScheme)
{
    struct Case
    {
        // The product number picks the name and version, the component a folder below it. A
        // sub-name counts only together with a name, so the third row ends at Core. Products 0 and
        // 10 give the bare suite key, and component 99 adds no folder.
        const char* name;
        const char* subName;
        int product, component;
        const char* expected;
    } cases[] = {
        {"Projects\\Survey1", nullptr, 2, 1, "Software\\RUX\\DORVu\\8.0\\Core\\Projects\\Survey1"},
        {"", nullptr, 2, 1, "Software\\RUX\\DORVu\\8.0\\Core"},
        {nullptr, "Sub", 2, 1, "Software\\RUX\\DORVu\\8.0\\Core"},
        {"N", "Sub", 1, 2, "Software\\RUX\\DORVu\\7.0\\Displays\\N\\Sub"},
        {nullptr, nullptr, 10, 0, "Software\\RUX"},
        {nullptr, nullptr, 0, 0, "Software\\RUX"},
        {nullptr, nullptr, 4, 8, "Software\\RUX\\Vastelin\\1.1\\Export"},
        {nullptr, nullptr, 9, 0, "Software\\RUX\\Dastrun\\2.0"},
        {nullptr, nullptr, 11, 99, "Software\\RUX\\Dorvu\\9.0"},
        {"X", nullptr, 3, 0, "Software\\RUX\\Murnek\\2.0\\X"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.expected, BuildRegistryKeyPath(c.name, c.subName, c.product, c.component).GetString())
            << c.expected;
    // This form leaves out the leading "Software\\" that the full path carries.
    EXPECT_STREQ("RUX\\DORVu\\8.0\\Core", GetProductRegistryKey(2, 1).GetString());
}

TEST_F(RegistrySettings, NamedProviderOpensTheSettingsSubkey)
{
    // Values live in a "Settings" subkey, but GetStoragePath gives the key above it. Code that
    // opens the values directly must append the subkey itself.
    CRUXRegistry named("", 2, 1, HKEY_CURRENT_USER, false);
    CRUXRegistry bare(2, 1, HKEY_CURRENT_USER, false);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\RUX\\DORVu\\8.0\\Core\\Settings"));
    EXPECT_STREQ("Software\\RUX\\DORVu\\8.0\\Core", named.GetStoragePath().GetString());
    EXPECT_STREQ("Software\\RUX\\DORVu\\8.0\\Core", bare.GetStoragePath().GetString());
    CRUXRegistry sub("Name", "Sub", 2, 1);
    EXPECT_STREQ("Name\\Sub", sub.GetSectionName().GetString());
}

TEST_F(RegistrySettings, ValuesAreStoredInTheirRegistryForms)
{
    CRUXRegistry reg("Section", 2, 1);
    ASSERT_TRUE(reg.WriteBool("b", true));
    ASSERT_TRUE(reg.WriteWord("w", 0x1234));
    ASSERT_TRUE(reg.WriteDWord("dw", 0xAABBCCDD));
    ASSERT_TRUE(reg.WriteLong("l", -2));
    ASSERT_TRUE(reg.WriteFloat("f", 1.5f));
    ASSERT_TRUE(reg.WriteDouble("d", -0.25));
    ASSERT_TRUE(reg.WriteChar("c", -3));
    ASSERT_TRUE(reg.WriteByte("by", 200));
    ASSERT_TRUE(reg.WriteUInt("u", 7));
    ASSERT_TRUE(reg.WriteInt("i", -7));
    ASSERT_TRUE(reg.WriteString("s", "text"));

    // The raw path needs the Settings subkey, which is where the provider put the values.
    const char* path = "Software\\RUX\\DORVu\\8.0\\Core\\Section\\Settings";
    struct Case
    {
        // Only WriteInt and WriteUInt use REG_DWORD; the other numbers and the bool are stored as
        // raw bytes of their own width. The string takes 5 bytes: four characters and the
        // terminating zero.
        const char* name;
        DWORD type;
        size_t size;
    } cases[] = {{"b", REG_BINARY, 1}, {"w", REG_BINARY, 2}, {"dw", REG_BINARY, 4}, {"l", REG_BINARY, 4},
                 {"f", REG_BINARY, 4}, {"d", REG_BINARY, 8}, {"c", REG_BINARY, 1},  {"by", REG_BINARY, 1},
                 {"u", REG_DWORD, 4},  {"i", REG_DWORD, 4},  {"s", REG_SZ, 5}};
    for (const Case& c : cases)
    {
        // Reset for each row, so that a type left over from the row before can't pass the check.
        DWORD type = 0;
        EXPECT_EQ(c.size, RawValue(path, c.name, type).size()) << c.name;
        EXPECT_EQ(c.type, type) << c.name;
    }

    bool b = false;
    WORD w = 0;
    DWORD dw = 0;
    LONG l = 0;
    float f = 0;
    double d = 0;
    char c = 0;
    BYTE by = 0;
    UINT u = 0;
    int i = 0;
    CString s;
    // && runs the read before it looks at the variable, so each comparison sees the value just
    // read.
    EXPECT_TRUE(reg.ReadBool("b", b) && b);
    EXPECT_TRUE(reg.ReadWord("w", w) && w == 0x1234);
    EXPECT_TRUE(reg.ReadDWord("dw", dw) && dw == 0xAABBCCDD);
    EXPECT_TRUE(reg.ReadLong("l", l) && l == -2);
    EXPECT_TRUE(reg.ReadFloat("f", f) && f == 1.5f);
    EXPECT_TRUE(reg.ReadDouble("d", d) && d == -0.25);
    EXPECT_TRUE(reg.ReadChar("c", c) && c == -3);
    EXPECT_TRUE(reg.ReadByte("by", by) && by == 200);
    EXPECT_TRUE(reg.ReadUInt("u", u) && u == 7);
    EXPECT_TRUE(reg.ReadInt("i", i) && i == -7);
    EXPECT_TRUE(reg.ReadString("s", s) && s == "text");
}

TEST_F(RegistrySettings, SizeRulesOfFixedWidthReads)
{
    CRUXRegistry reg("Sizes", 2, 1);
    // Reads go by size and not by stored type: a REG_DWORD written as int can be read by
    // ReadDWord, whose own writer stores REG_BINARY.
    reg.WriteInt("n", 0x01020304);
    DWORD dw = 0;
    EXPECT_TRUE(reg.ReadDWord("n", dw));
    EXPECT_EQ(0x01020304u, dw);

    reg.WriteBool("flag", true);
    // The upper bytes start as 0x7F to make the partial write visible. A caller reading a narrower
    // value must clear its target first, or old bytes stay in the result.
    int target = 0x7F7F7F00;
    EXPECT_TRUE(reg.ReadInt("flag", target)); // one byte stored: only the lowest byte changes
    EXPECT_EQ(0x7F7F7F01, target);

    reg.WriteDouble("wide", 1.0);
    int narrow = 5;
    EXPECT_FALSE(reg.ReadInt("wide", narrow)); // 8 bytes do not fit 4
    EXPECT_EQ(5, narrow);

    BYTE data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    reg.WriteBinary("bin", data, 8);
    // A buffer that is too small is refused, while a larger one is accepted and its first 8 bytes
    // hold the data.
    BYTE small[4] = {};
    EXPECT_FALSE(reg.ReadBinary("bin", small, 4));
    BYTE big[16] = {};
    EXPECT_TRUE(reg.ReadBinary("bin", big, 16));
    EXPECT_EQ(0, std::memcmp(data, big, 8));
}

TEST_F(RegistrySettings, LongStringsAndEmptyStringsReadBackWhole)
{
    CRUXRegistry reg("Strings", 2, 1);
    // 259 and 260 lie on either side of the Windows MAX_PATH limit, where a fixed buffer would cut
    // the text. The fill letter changes with each length (a, b, z, a, i), so text left from the
    // round before can't pass.
    for (int length : {0, 1, 259, 260, 5000})
    {
        CString text(static_cast<char>('a' + length % 26), length);
        ASSERT_TRUE(reg.WriteString("s", text));
        // The old text shows that reading an empty string succeeds and clears the target, unlike a
        // missing value, which leaves it alone.
        CString back = "old";
        EXPECT_TRUE(reg.ReadString("s", back)) << length;
        EXPECT_EQ(text, back) << length;
    }
    std::string target = "kept";
    EXPECT_FALSE(reg.ReadStdString("missing", target));
    EXPECT_EQ("kept", target);
}

TEST_F(RegistrySettings, GetFamilyAssignsDefaultsForMissingValues)
{
    CRUXRegistry reg("Defaults", 2, 1);
    // The Get calls return false for a missing value but still assign the default. The Read calls
    // leave the target unchanged in that case.
    int i = 0;
    EXPECT_FALSE(reg.GetInt("missing", i, 42));
    EXPECT_EQ(42, i);
    reg.WriteInt("present", 3);
    EXPECT_TRUE(reg.GetInt("present", i, 42));
    EXPECT_EQ(3, i);
    CString s;
    EXPECT_FALSE(reg.GetString("nothing", s, "fallback"));
    EXPECT_EQ(CString("fallback"), s);
    double d = 0;
    EXPECT_FALSE(reg.GetDouble("nothing", d, 2.5));
    EXPECT_EQ(2.5, d);
}

TEST_F(RegistrySettings, ByteArraysKeepTheirSizeCompanion)
{
    CRUXRegistry reg("Arrays", 2, 1);
    // The same name is written again with growing sizes, so each round must replace both the bytes
    // and the stored size.
    for (int size : {0, 3, 100000})
    {
        CByteArray in;
        in.SetSize(size);
        for (int k = 0; k < size; ++k)
            in[k] = static_cast<BYTE>(k * 13);
        ASSERT_TRUE(reg.WriteByteArray("arr", in));
        int count = -1;
        // The length is kept as a separate int under the array's name plus "-size of bytearray".
        // Renaming or deleting an array therefore has to take both values along.
        EXPECT_TRUE(reg.ReadInt("arr-size of bytearray", count));
        EXPECT_EQ(size, count);
        CByteArray out;
        EXPECT_TRUE(reg.ReadByteArray("arr", out)) << size;
        EXPECT_EQ(in, out);
    }
    // Bytes without a size companion can't be read as an array. The element added before each
    // failing read shows that failure empties the output instead of keeping old content.
    BYTE raw[2] = {1, 2};
    reg.WriteBinary("lonely", raw, 2);
    CByteArray out;
    out.Add(9);
    EXPECT_FALSE(reg.ReadByteArray("lonely", out));
    EXPECT_TRUE(out.IsEmpty());
    // A size companion beyond the stored bytes is refused, not allocated.
    reg.WriteInt("lonely-size of bytearray", 2082149695);
    out.Add(9);
    EXPECT_FALSE(reg.ReadByteArray("lonely", out));
    EXPECT_TRUE(out.IsEmpty());
    // The bytes have not changed since the refused reads; a companion that matches them is enough
    // to make the array readable.
    reg.WriteInt("lonely-size of bytearray", 2);
    EXPECT_TRUE(reg.ReadByteArray("lonely", out));
    EXPECT_EQ(2, out.GetSize());
}

TEST_F(RegistrySettings, WindowLayoutRecordsForceTheirLength)
{
    CRUXRegistry reg("Frame", 2, 1);
    WINDOWPLACEMENT wp{};
    // The caller's length of 0 is overwritten on the way to the store. The record is 44 bytes:
    // three 4-byte fields, two points of 8 bytes and a rectangle of 16. Its first byte is the low
    // byte of that length.
    wp.length = 0;
    wp.showCmd = 3;
    wp.rcNormalPosition = {1, 2, 3, 4};
    ASSERT_TRUE(reg.WriteWindowPlacement(wp));
    DWORD type = 0;
    auto raw = RawValue("Software\\RUX\\DORVu\\8.0\\Core\\Frame\\Settings", "Window", type);
    ASSERT_EQ(44u, raw.size());
    EXPECT_EQ(44, raw[0]);
    WINDOWPLACEMENT back{};
    EXPECT_TRUE(reg.ReadWindowPlacement(back));
    EXPECT_EQ(44u, back.length);
    EXPECT_EQ(4, back.rcNormalPosition.bottom);

    // The nested placement starts with length 0 as well and comes back as 44, so the combined
    // record follows the same rule.
    sDisplaySettings ds{};
    ds.words[4] = 99;
    ASSERT_TRUE(reg.WriteDisplaySettings(ds));
    EXPECT_EQ(64u,
              RawValue("Software\\RUX\\DORVu\\8.0\\Core\\Frame\\Settings", "Display Registry Settings", type).size());
    sDisplaySettings dsBack{};
    EXPECT_TRUE(reg.ReadDisplaySettings(dsBack));
    EXPECT_EQ(44u, dsBack.placement.length);
    EXPECT_EQ(99u, dsBack.words[4]);
}

TEST_F(RegistrySettings, DeleteSectionAndValues)
{
    {
        // The block closes the provider before the key's absence is checked. Deleting a value
        // twice shows that DeleteValue reports whether there was something to delete.
        CRUXRegistry reg("Gone", 2, 1);
        reg.WriteInt("v", 1);
        EXPECT_TRUE(reg.DeleteValue("v"));
        EXPECT_FALSE(reg.DeleteValue("v"));
        reg.WriteInt("v", 1);
        // The storage path names the key above Settings, so the section goes as a whole and not
        // just its values.
        reg.DeleteSection(reg.GetStoragePath());
    }
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\RUX\\DORVu\\8.0\\Core\\Gone"));
    {
        // Building a provider creates the section again, but the old value must not return with
        // it.
        CRUXRegistry fresh("Gone", 2, 1);
        int v = 0;
        EXPECT_FALSE(fresh.ReadInt("v", v));
    }
    // An empty or null path would stand for the root itself, so the tree delete refuses it rather
    // than clear the whole root.
    EXPECT_EQ(ERROR_BADKEY, DeleteRegistryTree(HKEY_CURRENT_USER, ""));
    EXPECT_EQ(ERROR_BADKEY, DeleteRegistryTree(HKEY_CURRENT_USER, nullptr));
    DeleteRegistrySettings("NeverThere", 2, 1); // silent

    {
        CRUXRegistry bare("Vals", 2, 1);
    }
    HKEY key = nullptr;
    // The value is put directly in the section key, not in its Settings subkey, because that is
    // where DeleteRegistrySettingsValue looks. RegCreateKeyEx opens the key made by the provider
    // above.
    RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\RUX\\DORVu\\8.0\\Core\\Vals", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                   &key, nullptr);
    DWORD one = 1;
    RegSetValueEx(key, "x", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4);
    RegCloseKey(key);
    EXPECT_TRUE(DeleteRegistrySettingsValue("Vals", nullptr, "x", 2, 1));
    EXPECT_FALSE(DeleteRegistrySettingsValue("Vals", nullptr, "x", 2, 1));
}

TEST_F(RegistrySettings, CopySettingsBetweenSections)
{
    CRUXRegistry src("Source", 2, 1);
    src.WriteInt("a", 11);
    CRUXRegistry dst("Target", 2, 1);
    // The copy lands in a subsection named by the last argument, with its own Settings subkey.
    EXPECT_TRUE(CopyRegistrySettings(src, dst, "Copy"));
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\RUX\\DORVu\\8.0\\Core\\Target\\Copy\\Settings",
                                          0, KEY_READ, &key));
    int a = 0;
    // On entry size is the room in the buffer, so it must be set before the call.
    DWORD size = 4;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueEx(key, "a", nullptr, nullptr, reinterpret_cast<BYTE*>(&a), &size));
    EXPECT_EQ(11, a);
    RegCloseKey(key);

    // Copying a section onto itself has nothing to do and succeeds. Copying it into its own
    // subsection is refused, since the target would lie inside the tree being copied.
    EXPECT_TRUE(CopyRegistrySettings(src, src, ""));
    EXPECT_FALSE(CopyRegistrySettings(src, src, "Again"));
}

TEST_F(RegistrySettings, ReadOnlyRootGivesAReadingProvider)
{
    {
        // The value is written and the key closed before the same file is reopened read-only,
        // because the read-only provider could not create it.
        CRUXRegistry writer(nullptr, 2, 1, HKEY_LOCAL_MACHINE);
        EXPECT_TRUE(writer.WriteInt("v", 5));
    }
    Rux::Registry::SetRootFile(HKEY_LOCAL_MACHINE, (dir / "machine.db").string(), true);
    CRUXRegistry reader(nullptr, 2, 1, HKEY_LOCAL_MACHINE);
    ASSERT_NE(nullptr, reader.GetKey());
    int v = 0;
    EXPECT_TRUE(reader.ReadInt("v", v));
    EXPECT_EQ(5, v);
    EXPECT_FALSE(reader.WriteInt("v", 6));

    // A section that does not exist can't be created in a read-only root. The provider is still
    // built, with a null key, and its reads and writes return false.
    CRUXRegistry unreachable("Missing", 2, 1, HKEY_LOCAL_MACHINE);
    EXPECT_EQ(nullptr, unreachable.GetKey());
    EXPECT_FALSE(unreachable.ReadInt("v", v));
    EXPECT_FALSE(unreachable.WriteInt("v", 1));
}

// A write the store refuses is told in the log, once until the store keeps
// one again, with the value's name and section: it is never dropped
// without a word.
TEST_F(RegistrySettings, ARefusedWriteIsLoggedOnceUntilAWriteIsKeptAgain)
{
    // Declared before the connection, so that it is destroyed after it: the handler writes to this
    // vector for as long as it is connected.
    std::vector<std::string> told;
    const QLog::EntrySignalType::ScopedConnection listening = QLog::EntrySignal.connect(
        [&told](const CRUXTime&, QLog::eSeverity, const std::string& text) { told.push_back(text); });
    // The previous level and flags are kept for the end of the test, because later tests use the
    // same log.
    const int level = QLog::SetLevel(2), flags = QLog::SetFlags(QLog::FlagSignal);
    {
        CRUXRegistry writer(nullptr, 2, 1, HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(writer.WriteInt("v", 5));
    }
    Rux::Registry::SetRootFile(HKEY_LOCAL_MACHINE, (dir / "machine.db").string(), true);
    {
        CRUXRegistry reader(nullptr, 2, 1, HKEY_LOCAL_MACHINE);
        // Two refusals in a row, of which only the first may reach the log, even though the second
        // concerns another value.
        EXPECT_FALSE(reader.WriteInt("first", 6));
        EXPECT_FALSE(reader.WriteString("second", "x"));
    }
    Rux::Registry::SetRootFile(HKEY_LOCAL_MACHINE, (dir / "machine.db").string());
    {
        CRUXRegistry writer(nullptr, 2, 1, HKEY_LOCAL_MACHINE);
        // A write that is kept arms the warning again. Without it the refusal of "third" below
        // would stay silent too.
        EXPECT_TRUE(writer.WriteInt("v", 7));
    }
    Rux::Registry::SetRootFile(HKEY_LOCAL_MACHINE, (dir / "machine.db").string(), true);
    {
        CRUXRegistry reader(nullptr, 2, 1, HKEY_LOCAL_MACHINE);
        EXPECT_FALSE(reader.WriteInt("third", 8));
    }
    QLog::SetFlags(flags);
    QLog::SetLevel(level);
    // Counts the log lines for one value. The closing quote after the name makes the match exact,
    // and the start of the section path shows that the line says where the value belongs.
    const auto refused = [&told](const char* name) {
        // Built by appending: on std::string(literal) + name + literal, GCC 12
        // at -O2 warns of a copy out of bounds (-Warray-bounds), wrongly.
        std::string line = "The settings store refused to keep \"";
        line += name;
        line += "\" in Software";
        return std::count_if(told.begin(), told.end(),
                             [&line](const std::string& t) { return t.find(line) != std::string::npos; });
    };
    EXPECT_EQ(refused("first"), 1) << ::testing::PrintToString(told);
    EXPECT_EQ(refused("second"), 0) << ::testing::PrintToString(told);
    EXPECT_EQ(refused("third"), 1) << ::testing::PrintToString(told);
}

// A docking frame that accepts only layouts starting with 'L' and records what it was told to
// load. An empty loaded vector thus proves that LoadDockState was not reached.
class FakeFrame : public IDockingFrame
{
public:
    std::vector<BYTE> SaveDockState() const override { return layout; }
    // The empty test comes first because state[0] on an empty vector is undefined.
    bool VerifyDockState(const std::vector<BYTE>& state) const override { return !state.empty() && state[0] == 'L'; }
    bool LoadDockState(const std::vector<BYTE>& state) override
    {
        loaded = state;
        return true;
    }
    // Copied from a named array: GCC 12 reports a braced list's backing array
    // as unset once this constructor is inlined.
    static constexpr BYTE kAccepted[] = {'L', '1'};
    std::vector<BYTE> layout{std::begin(kAccepted), std::end(kAccepted)};
    std::vector<BYTE> loaded;
};

TEST_F(RegistrySettings, BarStateIsVerifiedBeforeItIsRestored)
{
    CRUXRegistry reg("Main", 2, 1);
    FakeFrame frame;
    EXPECT_TRUE(reg.WriteBarState(frame, ""));
    FakeFrame restored;
    EXPECT_TRUE(reg.ReadBarState(restored, ""));
    EXPECT_EQ(frame.layout, restored.loaded);

    // Writing does not check the layout; the check happens on reading, by the frame that is to
    // receive it. The 'X' is therefore stored, then turned down before LoadDockState is called.
    frame.layout = {'X'}; // a layout the frame would reject
    reg.WriteBarState(frame, "");
    FakeFrame again;
    EXPECT_FALSE(reg.ReadBarState(again, ""));
    EXPECT_TRUE(again.loaded.empty());
}

TEST(VersionKeys, ParseFourNumbersWithAnySeparator)
{
    struct Case
    {
        // Any single character may separate the numbers, but parsing stops where a number is
        // expected and none follows: "7.x.3" gives 7 and zeros, and the 3 is not picked up. A
        // fifth number is ignored.
        const char* text;
        std::array<int32_t, 4> numbers;
    } cases[] = {{"8", {8, 0, 0, 0}},       {"8.0", {8, 0, 0, 0}},       {"8.0.0.0", {8, 0, 0, 0}},
                 {"9.1.22", {9, 1, 22, 0}}, {"1-2_3 4", {1, 2, 3, 4}},   {"x.1", {0, 0, 0, 0}},
                 {"7.x.3", {7, 0, 0, 0}},   {"1.2.3.4.5", {1, 2, 3, 4}}, {"", {0, 0, 0, 0}}};
    for (const Case& c : cases)
        EXPECT_EQ(c.numbers, VersionKey(c.text).numbers) << c.text;
    // Parts compare as numbers, so 8.2 comes before 8.10, where a text comparison would say the
    // opposite. The order is strict: equal versions are not less.
    EXPECT_TRUE(VersionKey("8.2") < std::string("8.10"));
    EXPECT_FALSE(VersionKey("8.10") < std::string("8.10"));
}

class SuiteRegistry : public SettingsTempFolder
{
protected:
    // Makes a product key by hand, as an installer would. ASSERT_EQ needs a void function and
    // leaves only this helper when it fails, not the calling test.
    void AddHalvenor(const char* version, const char* folder)
    {
        HKEY key = nullptr;
        std::string path = std::string("SOFTWARE\\RUX\\Halvenor\\") + version;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                                nullptr, &key, nullptr));
        // The size counts the terminating zero, which belongs to the data of a REG_SZ value.
        RegSetValueEx(key, "InstallDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder),
                      static_cast<DWORD>(std::strlen(folder) + 1));
        RegCloseKey(key);
    }
};

TEST_F(SuiteRegistry, InstallFolderOfTheHighestVersionInRange)
{
    EXPECT_STREQ("", GetProductInstallFolder(10, "8.0", "9").GetString()); // no product key at all
    AddHalvenor("7.2", "/opt/h72");
    AddHalvenor("8.0", "/opt/h80");
    AddHalvenor("8.10", "/opt/h810");
    struct Case
    {
        // The minimum is included and the maximum is not: "8.0" to "8.10" finds 8.0. An empty
        // bound is open, and the highest version in range wins by number, so 8.10 beats 8.0.
        const char* minimum;
        const char* maximum;
        const char* expected;
    } cases[] = {{"8.0", "9", "/opt/h810"}, {"8.0", "8.10", "/opt/h80"}, {"10.0", "", ""},
                 {"", "", "/opt/h810"},     {"", "8.0", "/opt/h72"},     {"7.2", "7.3", "/opt/h72"}};
    for (const Case& c : cases)
        EXPECT_STREQ(c.expected, GetProductInstallFolder(10, c.minimum, c.maximum).GetString())
            << c.minimum << " .. " << c.maximum;
    EXPECT_THROW(GetProductInstallFolder(2, "", ""), std::invalid_argument);
}

TEST_F(SuiteRegistry, DastrunFoldersPreferTheUserRoot)
{
    CString folder;
    EXPECT_FALSE(GetDastrunDataFolder(folder));
    // With both roots writable the folder goes to the machine root as well, as the next read
    // shows.
    EXPECT_TRUE(SetDastrunDataFolder("/data/one"));
    EXPECT_TRUE(GetDastrunMachineDataFolder(folder));
    EXPECT_EQ(CString("/data/one"), folder);

    // Without write access to the machine root the user root still takes it.
    Rux::Registry::SetRootFile(HKEY_LOCAL_MACHINE, (dir / "machine.db").string(), true);
    EXPECT_TRUE(SetDastrunDataFolder("/data/two"));
    // The roots now differ: the user root holds the new folder and the machine root the old one.
    // The general lookup takes the user's, while the machine lookup still sees "/data/one".
    EXPECT_TRUE(GetDastrunDataFolder(folder));
    EXPECT_EQ(CString("/data/two"), folder);
    EXPECT_TRUE(GetDastrunMachineDataFolder(folder));
    EXPECT_EQ(CString("/data/one"), folder);

    EXPECT_FALSE(GetDastrunInstallFolder(folder));
    // Makes the machine root writable again for the install path. The unnamed provider below is
    // destroyed at the end of its statement, so its key is closed before the lookup.
    Rux::Registry::SetRootFile(HKEY_LOCAL_MACHINE, (dir / "machine.db").string());
    CRUXRegistry(9, 0, HKEY_LOCAL_MACHINE).WriteString("RUX_DASTRUN2_PATH", "/opt/dastrun");
    EXPECT_TRUE(GetDastrunInstallFolder(folder));
    EXPECT_EQ(CString("/opt/dastrun"), folder);
}

TEST_F(SuiteRegistry, ReleaseVersionFromRegistryOrOwnVersionTexts)
{
    {
        CRUXRegistry machine("", 0, 0, HKEY_LOCAL_MACHINE);
    }
    HKEY key = nullptr;
    RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\RUX\\DORVu\\8.0", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                   nullptr);
    // The 9 bytes are the eight characters of "8.0.1234" and the terminating zero. The value sits
    // in the version key itself, not in a Settings subkey.
    RegSetValueEx(key, "Release Version", 0, REG_SZ, reinterpret_cast<const BYTE*>("8.0.1234"), 9);
    RegCloseKey(key);

    // This provider uses the user root, yet the release text written to the machine root is found.
    CRUXRegistry reg(0, 0);
    CString release;
    EXPECT_TRUE(reg.GetProductReleaseVersion("DORVu", "8.0", &release));
    EXPECT_EQ(CString("8.0.1234"), release);

    // No registry value: the program's own texts, with the empty file version
    // replaced.
    Rux::SetVersionResourceSource([](const std::string& path) -> std::optional<Rux::VersionResource> {
        if (path != Rux::OwnModulePath())
            return std::nullopt;
        Rux::VersionResource r;
        // Only the product version is supplied. The result joins it to a filler for the absent
        // file version: "8.0" and "0000.00.00.0".
        r.stringTables["040904b0"]["ProductVersion"] = "8.0";
        return r;
    });
    EXPECT_TRUE(reg.GetProductReleaseVersion("Other", "1.0", &release));
    EXPECT_EQ(CString("8.0.0000.00.00.0"), release);
    Rux::SetVersionResourceSource(nullptr);

    EXPECT_TRUE(reg.GetProductReleaseVersion("Other", "1.0", &release));
    EXPECT_EQ(CString("8.0.1.0.0.0"), release);
}

TEST_F(SuiteRegistry, PreviousVersionSettingsAreCopiedOnce)
{
    {
        // Product 1 is stored under 7.0 and product 2 under 8.0, so this plants settings of the
        // previous version.
        CRUXRegistry old("Projects", 1, 1);
        old.WriteInt("x", 7);
    }
    // No provider for product 2 may be built before the copy: building one creates the 8.0 key,
    // and an existing 8.0 key stops the copy.
    CopyPreviousVersionSettings(3); // other products: nothing
    EXPECT_FALSE(RegistrySettingsExist(nullptr, 2, 0));
    CopyPreviousVersionSettings(2);
    ASSERT_TRUE(RegistrySettingsExist(nullptr, 2, 0));
    {
        CRUXRegistry now("Projects", 2, 1);
        int x = 0;
        EXPECT_TRUE(now.ReadInt("x", x));
        EXPECT_EQ(7, x);
        // Changed so that a second copy would give itself away by bringing back the 7.
        now.WriteInt("x", 8);
    }
    CopyPreviousVersionSettings(2); // 8.0 exists now: left alone
    CRUXRegistry now("Projects", 2, 1);
    int x = 0;
    now.ReadInt("x", x);
    EXPECT_EQ(8, x);
}

TEST(VersionResources, LanguageFallbackIsRemembered)
{
    // Each path offers a string table in just one language, which lets the test decide whether a
    // wanted language is found.
    Rux::SetVersionResourceSource([](const std::string& path) -> std::optional<Rux::VersionResource> {
        Rux::VersionResource r;
        if (path == "/e4")
            r.stringTables["040904E4"]["ProductName"] = "Product";
        else if (path == "/nl")
            r.stringTables["041304B0"]["ProductName"] = "Produkt";
        else
            return std::nullopt;
        r.productVersion = {10, 2, 3, 4};
        return r;
    });
    // Two languages are candidates and only the second has a table. The first successful lookup
    // drops the other, so the count falls from 2 to 1.
    CFileVersion v("/e4", "040904B0", "040904E4");
    EXPECT_EQ(2, v.GetLanguageCount());
    EXPECT_EQ(CString("Product"), v.GetProductName());
    EXPECT_EQ(1, v.GetLanguageCount());
    EXPECT_EQ(CString("040904E4"), v.GetLanguage(0));
    WORD a, b, c, d;
    EXPECT_TRUE(v.GetFixedProductVersion(a, b, c, d));
    EXPECT_EQ((std::array<WORD, 4>{10, 2, 3, 4}), (std::array<WORD, 4>{a, b, c, d}));

    // The table's language is not among the candidates. The lookup gives an empty text, and both
    // candidates stay on the list.
    CFileVersion other("/nl", "040904B0", "040904E4");
    EXPECT_EQ(CString(""), other.GetProductName());
    EXPECT_EQ(2, other.GetLanguageCount());

    CFileVersion none("/no/such/file", "040904B0");
    // The four words still hold 10, 2, 3 and 4 from above, so the zero sum shows that a failed
    // call clears them.
    EXPECT_FALSE(none.GetFixedProductVersion(a, b, c, d));
    EXPECT_EQ(0, a + b + c + d);
    Rux::SetVersionResourceSource(nullptr);

    // Without a path the object describes the running program, so the test's own source has to be
    // removed first.
    CFileVersion own;
    EXPECT_EQ(CString("DORVu"), own.GetProductName());
    CVersionStrings strings;
    EXPECT_TRUE(strings.Load("/no/such/file")); // falls back to the program itself
    CString text;
    EXPECT_TRUE(strings.GetString("ProductVersion", text));
    EXPECT_EQ(CString("8.0"), text);
    EXPECT_FALSE(strings.GetString("SpecialBuild", text));
}
} // namespace
