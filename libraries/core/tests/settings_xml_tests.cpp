/*
 * Checks that values written to a CRUXSettings store survive the trip through its XML file, and
 * that unfit values are refused. Typed writes go into a document in memory, below a path made of
 * the first name and the current section. Save puts that document into a folder, and a second
 * store built from the same names loads it for comparison. Other tests cover conversions between
 * types, window layouts, bar states and the state after a failed load.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "libraries/core/RUXSettings.h"
#include "platform/mfc/Exception.h"

namespace
{
namespace fs = std::filesystem;

// The folder name holds the process id and the test name but no suite name, so test names must
// stay distinct within this prefix.
class XmlSettingsStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("settings_xml_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    CString Folder() const { return CString(dir.string()); }
    fs::path dir;
};

TEST_F(XmlSettingsStore, SectionsFileNamesAndPaths)
{
    // Both names go into the file name, but the storage path starts with the first one alone.
    CRUXSettings store("Displays", "Survey");
    EXPECT_EQ(CString("Settings.Displays.Survey.xml"), store.GetFileName());
    EXPECT_EQ(CString("Displays"), store.GetStoragePath());
    store.SetSection("General");
    EXPECT_EQ(CString("Displays/General"), store.GetStoragePath());
    // A leading slash is dropped, so both spellings address the same section.
    store.SetSection("/General");
    EXPECT_EQ(CString("Displays/General"), store.GetStoragePath());
    EXPECT_TRUE(store.WriteInt("Version", 1));
    EXPECT_TRUE(store.WriteString("Description", "Main"));
    CString path;
    ASSERT_TRUE(store.Save(Folder(), false, &path));
    EXPECT_EQ(CString((dir / "Settings.Displays.Survey.xml").string()), path);
    std::ifstream in(path.GetString());
    std::stringstream text;
    text << in.rdbuf();
    // An int carries its type as a dt:dt attribute, while a string is written bare. Searching for
    // a part of the text leaves the XML around it open.
    EXPECT_NE(std::string::npos, text.str().find("<Displays><General><Version dt:dt=\"int\">1</Version>"
                                                 "<Description>Main</Description></General></Displays>"));
    EXPECT_THROW(CRUXSettings("", "x"), CInvalidArgException);
    // SaveAs takes the bare file name and adds the extension, without the Settings prefix or the
    // store's names.
    EXPECT_TRUE(store.SaveAs(Folder(), "Other"));
    EXPECT_TRUE(fs::exists(dir / "Other.xml"));
}

TEST_F(XmlSettingsStore, FileInTheOriginalStyleLoadsAndRoundTrips)
{
    // The test works on a copy because the later Save writes to the same file name and would
    // otherwise change the test data.
    fs::copy_file(fs::path(RUX_TESTDATA_DIR) / "xmlsettings" / "Settings.Displays.Survey.xml",
                  dir / "Settings.Displays.Survey.xml");
    CRUXSettings store("Displays", "Survey");
    ASSERT_TRUE(store.Load(Folder()));
    store.SetSection("General");
    int version = 0;
    CString text;
    // The start values are the opposite of the stored ones, so a read that reports success without
    // assigning is noticed.
    bool visible = false, hidden = true;
    double scale = 0;
    float ratio = 0;
    DWORD count = 0;
    char small = 0;
    WORD port = 0;
    BYTE color = 0;
    LONG offset = 0;
    EXPECT_TRUE(store.ReadInt("Version", version));
    EXPECT_EQ(1, version);
    EXPECT_TRUE(store.ReadString("Description", text));
    EXPECT_EQ(CString("Main"), text);
    EXPECT_TRUE(store.ReadBool("Visible", visible));
    EXPECT_TRUE(visible);
    EXPECT_TRUE(store.ReadBool("Hidden", hidden));
    EXPECT_FALSE(hidden);
    EXPECT_TRUE(store.ReadDouble("Scale", scale));
    EXPECT_EQ(0.1, scale);
    EXPECT_TRUE(store.ReadFloat("Ratio", ratio));
    EXPECT_EQ(1.5f, ratio);
    EXPECT_TRUE(store.ReadDWord("Count", count));
    // The largest 32-bit value would not fit a signed int, so this read has to go through an
    // unsigned type.
    EXPECT_EQ(4294967295u, count);
    EXPECT_TRUE(store.ReadChar("Small", small));
    EXPECT_EQ(-5, small);
    EXPECT_TRUE(store.ReadWord("Port", port));
    EXPECT_EQ(4001, port);
    EXPECT_TRUE(store.ReadByte("Color", color));
    EXPECT_EQ(200, color);
    EXPECT_TRUE(store.ReadLong("Offset", offset));
    EXPECT_EQ(-17, offset);
    CByteArray symbol;
    EXPECT_TRUE(store.ReadByteArray("Symbol", symbol));
    ASSERT_EQ(128, symbol.GetSize());
    EXPECT_EQ(127, symbol[127]);
    // A size companion beyond the stored bytes is refused, not allocated.
    store.WriteInt("Symbol-size of bytearray", 2082149695);
    CByteArray refused;
    // The element put in beforehand shows that a failed read empties the array rather than leaving
    // the caller's content.
    refused.Add(1);
    EXPECT_FALSE(store.ReadByteArray("Symbol", refused));
    EXPECT_EQ(0, refused.GetSize());
    // The true length has to be back in place, because this same document is saved and compared
    // below.
    store.WriteInt("Symbol-size of bytearray", 128);
    EXPECT_TRUE(store.ReadString("Name", text));
    // The stored text comes back as UTF-8, with é as the two bytes C3 A9 and the ampersand no
    // longer escaped.
    EXPECT_EQ(CString("Caf\xC3\xA9 & Bar"), text);
    store.SetSection("Display 1");
    EXPECT_TRUE(store.ReadString("Title", text));
    EXPECT_EQ(CString("First"), text);

    // Written back and read again, every value is the same.
    ASSERT_TRUE(store.Save(Folder()));
    // The third constructor argument selects the section, so no SetSection call is needed before
    // reading.
    CRUXSettings again("Displays", "Survey", "General");
    ASSERT_TRUE(again.Load(Folder()));
    CByteArray symbol2;
    EXPECT_TRUE(again.ReadByteArray("Symbol", symbol2));
    EXPECT_EQ(symbol, symbol2);
    double scale2 = 0;
    EXPECT_TRUE(again.ReadDouble("Scale", scale2));
    // Exact equality is intended: the text form of a double must hold enough digits to give back
    // the same bits.
    EXPECT_EQ(scale, scale2);
    DWORD count2 = 0;
    EXPECT_TRUE(again.ReadDWord("Count", count2));
    EXPECT_EQ(count, count2);
}

TEST_F(XmlSettingsStore, TypedReadsConvertOrFail)
{
    CRUXSettings store("R", "N", "S");
    // Loading the XML directly allows types and texts to be chosen freely. The path R/S matches
    // the first name and the section; the second name plays no part in it.
    store.GetDocument().LoadXml("<settings xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" version=\"1.0\">"
                                "<R><S><big dt:dt=\"ui4\">4294967295</big><neg dt:dt=\"int\">-1</neg>"
                                "<text>12</text><word>abc</word></S></R></settings>");
    int i = 0;
    // 4294967295 is above the int maximum of 2147483647, so GetInt reports failure and hands out
    // the default 9.
    EXPECT_FALSE(store.GetInt("big", i, 9));
    EXPECT_EQ(9, i);
    UINT u = 0;
    // A negative number is refused for an unsigned target instead of wrapping to 4294967295.
    EXPECT_FALSE(store.ReadUInt("neg", u));
    // An element without a type attribute is read as text and converted, so 12 works as a number
    // and abc below does not.
    EXPECT_TRUE(store.ReadUInt("text", u));
    EXPECT_EQ(12u, u);
    EXPECT_FALSE(store.ReadInt("word", i));
    bool b = false;
    EXPECT_TRUE(store.ReadBool("neg", b)); // -1 is VARIANT_TRUE
    EXPECT_TRUE(b);

    // Conversion also works the other way: a value stored as a double can be read as a string.
    store.WriteDouble("d", 2.25);
    CString text;
    EXPECT_TRUE(store.ReadString("d", text));
    EXPECT_EQ(CString("2.25"), text);
    EXPECT_FALSE(store.ReadString("missing", text));
}

TEST_F(XmlSettingsStore, EveryKindRoundTrips)
{
    // A section may itself be a path, here two levels deep below R.
    CRUXSettings store("R", "N", "A/B");
    store.WriteBool("b", true);
    // Several values sit at or near the edge of their type: 65535 is the WORD maximum, and
    // 4000000000 would be negative as a signed 32-bit number.
    store.WriteWord("w", 65535);
    store.WriteDWord("dw", 4000000000u);
    store.WriteLong("l", -5);
    store.WriteUInt("u", 5);
    store.WriteInt("i", -6);
    store.WriteChar("c", -7);
    store.WriteByte("by", 250);
    store.WriteFloat("f", 0.3f);
    // One third has no finite decimal form, so it compares equal later only if about 17
    // significant digits were written.
    store.WriteDouble("d", 1.0 / 3.0);
    store.WriteSz("s", "line");
    CByteArray arr;
    arr.SetSize(300);
    // The mark in the last of 300 elements reveals an array that was cut short or shifted.
    arr[299] = 1;
    store.WriteByteArray("arr", arr);
    // An empty array is a stored value of its own: reading it must succeed and give no elements,
    // unlike reading a missing name.
    CByteArray empty;
    store.WriteByteArray("none", empty);
    ASSERT_TRUE(store.Save(Folder()));

    CRUXSettings back("R", "N", "A/B");
    ASSERT_TRUE(back.Load(Folder()));
    bool b = false;
    WORD w = 0;
    DWORD dw = 0;
    LONG l = 0;
    UINT u = 0;
    int i = 0;
    char c = 0;
    BYTE by = 0;
    float f = 0;
    double d = 0;
    std::string s;
    // The read stands left of the && because the variable holds the stored value only after it has
    // run.
    EXPECT_TRUE(back.ReadBool("b", b) && b);
    EXPECT_TRUE(back.ReadWord("w", w) && w == 65535);
    EXPECT_TRUE(back.ReadDWord("dw", dw) && dw == 4000000000u);
    EXPECT_TRUE(back.ReadLong("l", l) && l == -5);
    EXPECT_TRUE(back.ReadUInt("u", u) && u == 5);
    EXPECT_TRUE(back.ReadInt("i", i) && i == -6);
    EXPECT_TRUE(back.ReadChar("c", c) && c == -7);
    EXPECT_TRUE(back.ReadByte("by", by) && by == 250);
    EXPECT_TRUE(back.ReadFloat("f", f) && f == 0.3f);
    EXPECT_TRUE(back.ReadDouble("d", d) && d == 1.0 / 3.0);
    EXPECT_TRUE(back.ReadStdString("s", s) && s == "line");
    CByteArray arr2, empty2;
    EXPECT_TRUE(back.ReadByteArray("arr", arr2));
    EXPECT_EQ(arr, arr2);
    EXPECT_TRUE(back.ReadByteArray("none", empty2));
    EXPECT_TRUE(empty2.IsEmpty());

    BYTE buffer[2] = {};
    EXPECT_TRUE(back.ReadBinary("arr", buffer, 2)); // a longer value still reads
}

TEST_F(XmlSettingsStore, LayoutsAndBarStates)
{
    CRUXSettings store("Displays", "Set", "Frame");
    WINDOWPLACEMENT wp{};
    wp.showCmd = 1;
    wp.rcNormalPosition.right = 800;
    ASSERT_TRUE(store.WriteWindowPlacement(wp));
    sDisplaySettings ds{};
    ds.words[0] = 3;
    ASSERT_TRUE(store.WriteDisplaySettings(ds));
    WINDOWPLACEMENT wp2{};
    EXPECT_TRUE(store.ReadWindowPlacement(wp2));
    // The length was left at zero above, yet 44 comes back: three 4-byte fields, two points of 8
    // bytes and a rectangle of 16.
    EXPECT_EQ(44u, wp2.length);
    EXPECT_EQ(800, wp2.rcNormalPosition.right);
    sDisplaySettings ds2{};
    EXPECT_TRUE(store.ReadDisplaySettings(ds2));
    EXPECT_EQ(44u, ds2.placement.length);
    EXPECT_EQ(3u, ds2.words[0]);
    UINT size = 0;
    EXPECT_TRUE(store.GetDocument().GetBinarySize("Displays/Frame", "WindowPlacement", size));
    EXPECT_EQ(44u, size);
    EXPECT_TRUE(store.GetDocument().GetBinarySize("Displays/Frame", "DspSettings", size));
    // The display settings take 20 bytes more than the bare placement.
    EXPECT_EQ(64u, size);

    // A small frame that accepts dock states of exactly three bytes and records what it was given.
    // Two instances are used, so a loaded state must have come through the store.
    struct Frame : IDockingFrame
    {
        std::vector<BYTE> SaveDockState() const override { return state; }
        bool VerifyDockState(const std::vector<BYTE>& s) const override { return s.size() == 3; }
        bool LoadDockState(const std::vector<BYTE>& s) override
        {
            loaded = s;
            return true;
        }
        std::vector<BYTE> state{1, 2, 3};
        std::vector<BYTE> loaded;
    } frame, target;
    ASSERT_TRUE(store.WriteBarState(frame, "Main"));
    EXPECT_TRUE(store.ReadBarState(target, "Main"));
    EXPECT_EQ(frame.state, target.loaded);
    // Bar states are kept by name, so a name that was not written fails even though Main exists.
    EXPECT_FALSE(store.ReadBarState(target, "Other"));

    frame.state = {9}; // a state the frame would reject
    store.WriteBarState(frame, "");
    // The successful read above left three bytes here; without clearing them the emptiness check
    // below would fail. It shows that a state turned down by VerifyDockState does not reach
    // LoadDockState.
    target.loaded.clear();
    EXPECT_FALSE(store.ReadBarState(target, ""));
    EXPECT_TRUE(target.loaded.empty());
}

TEST_F(XmlSettingsStore, DeleteOwnSectionAndFailedLoads)
{
    CRUXSettings store("Displays", "Survey", "General");
    store.WriteInt("v", 1);
    // DeleteSection gets the full path, Displays/General, which is also the section the store
    // currently stands in.
    store.DeleteSection(store.GetStoragePath());
    int v = 0;
    EXPECT_FALSE(store.ReadInt("v", v));
    store.SetSection("Other");
    store.WriteInt("w", 2);
    // The temporary stream is closed at the end of this statement, so the unfinished tag is on
    // disk before Load reads it.
    std::ofstream((dir / "Settings.Displays.Survey.xml").string()) << "<broken";
    EXPECT_FALSE(store.Load(Folder()));
    EXPECT_FALSE(store.ReadInt("w", v)); // a failed load leaves an empty document
    // The emptied document still accepts writes, and the section is created again on demand.
    EXPECT_TRUE(store.WriteInt("w", 3));
    EXPECT_TRUE(store.ReadInt("w", v));
    EXPECT_EQ(3, v);
}
} // namespace
