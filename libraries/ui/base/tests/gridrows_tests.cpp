// Property rows and row containers: packed blocks and XML compared with an
// independent python reference (testdata/rows_reference.py), hostile blocks,
// the edit rules of each row type, merging, diffing and visibility.
#include "libraries/ui/base/GridRowContainer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace
{

// The trailing slash lets callers append a bare file name. RUX_TESTDATA_DIR has to expand to a
// string literal, since it goes straight into the std::string constructor.
const std::string kData = std::string(RUX_TESTDATA_DIR) + "/";

// Runs the command through the shell and returns what it wrote to standard output. A failed popen
// gives an empty string, and the exit status from pclose is dropped, so callers judge success by
// the text alone. Error output is captured only when the command itself redirects it with 2>&1.
std::string RunRowsCommand(const std::string& cmd)
{
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return out;
    std::array<char, 4096> buf;
    size_t n;
    // fread returns 0 at the end of the output or on an error, which ends the loop. Appending
    // exactly n bytes keeps a short last chunk from dragging in leftovers of the previous one.
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        out.append(buf.data(), n);
    pclose(p);
    return out;
}

// Writes two lower-case digits per byte, high half first, so 0x1F becomes "1f". The packed test
// compares this string directly with the script's output, so letter case and digit order matter.
std::string ToHex(const std::vector<std::uint8_t>& b)
{
    static const char* d = "0123456789abcdef";
    std::string s;
    for (auto c : b)
    {
        s += d[c >> 4];
        s += d[c & 15];
    }
    return s;
}

// The rows of rows_reference.py, built through the row classes.
CGridRowContainer MakeFixture()
{
    // The values and the order of the rows have to stay in step with rows_reference.py: the packed
    // bytes are compared one by one, and the XML test expects "mode" at index 2.
    CGridRowContainer c;
    // The packed form carries this number and gives it back on reading, while loading XML leaves
    // the container's own version alone.
    c.m_nVersion = 3;
    auto gain = std::make_unique<QGridRowInt>();
    gain->m_strId = "gain";
    gain->m_strName = "Gain";
    gain->m_strTooltip = "Receiver gain";
    gain->m_bUseCustomBack = true;
    gain->m_crCustomBack = 0x00FF8000;
    // Default and value differ here and in the next row, so a reader or writer that swapped the
    // two fields would be caught.
    gain->m_nDefault = 5;
    gain->m_nValue = 7;
    gain->m_nMin = 0;
    gain->m_nMax = 10;
    c.Add(std::move(gain));
    auto draft = std::make_unique<QGridRowDouble>();
    draft->m_strId = "draft";
    draft->m_strName = "Draft";
    draft->m_strVisibilityRow = "gain";
    draft->m_strVisibilityValue = "7";
    // These four doubles are exact in binary, so a comparison after a trip through bytes or text
    // can't fail because of rounding.
    draft->m_dDefault = 0.5;
    draft->m_dValue = 2.5;
    draft->m_dMin = -1.5;
    draft->m_dMax = 20.25;
    draft->m_nPrecision = 3;
    c.Add(std::move(draft));
    auto mode = std::make_unique<QGridRowEnum>();
    mode->m_strId = "mode";
    mode->m_strName = "Mode";
    mode->m_bShowUI = false;
    mode->m_strVisibilityOption = "Expert";
    mode->m_strToolbar = "tb";
    mode->m_nValue = 1;
    mode->AddOption("Off", 0);
    mode->AddOption("On", 1);
    // The largest 32-bit number checks that option values stay unsigned over their full width.
    mode->AddOption("All", 0xFFFFFFFFu);
    c.Add(std::move(mode));
    auto port = std::make_unique<QGridRowString>();
    port->m_strId = "port";
    port->m_strName = "Port";
    // The quotes here and the ampersand and angle brackets in the value below must be escaped in
    // XML. The document would be malformed or read back differently without that.
    port->m_strTooltip = "Serial \"port\"";
    port->m_bReadOnly = true;
    port->m_bUseCustomText = true;
    port->m_crCustomText = 255;
    port->m_strDefault = "COM1";
    port->m_strValue = "/dev/ttyS0 & <x>";
    c.Add(std::move(port));
    return c;
}

bool HavePython()
{
    // The echo runs only if python3 starts and both imports succeed, so a missing interpreter and
    // a missing module alike fail the comparison and lead to a skipped test.
    return RunRowsCommand("python3 -c 'import struct, xml.etree.ElementTree' && echo ok") == "ok\n";
}

} // namespace

TEST(GridRowPacked, BlockEqualsPythonStructReference)
{
    if (!HavePython())
        GTEST_SKIP() << "python3 is not available";
    std::string expected = RunRowsCommand("python3 '" + kData + "rows_reference.py' packed");
    ASSERT_FALSE(expected.empty());
    // The check above must come first, because pop_back on an empty string is undefined.
    expected.pop_back(); // newline
    std::vector<std::uint8_t> block;
    ASSERT_TRUE(MakeFixture().WriteBinary(block));
    EXPECT_EQ(ToHex(block), expected);

    CGridRowContainer back;
    ASSERT_TRUE(back.ReadBinary(block));
    EXPECT_EQ(back.m_nVersion, 3);
    ASSERT_EQ(back.GetCount(), 4);
    EXPECT_TRUE(back.IsEqualTo(MakeFixture()));
    // Comparing index by index also pins the order of the rows. The temporary fixture lives until
    // the whole comparison has been evaluated, so the row taken from it stays valid that long.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(back.GetAt(i)->IsEqual(*MakeFixture().GetAt(i))) << i;
}

TEST(GridRowPacked, EachRowReadsBackItsOwnByteCount)
{
    auto c = MakeFixture();
    for (auto& r : c.m_rows)
    {
        std::vector<std::uint8_t> b;
        // The buffer starts empty, so the returned count must equal its size. The same count has
        // to come back from ReadBinary below, which shows that reading uses up exactly what
        // writing produced.
        std::size_t n = r->WriteBinary(b);
        ASSERT_EQ(n, b.size());
        // The new row gets its type from the number stored in the old one, so the loop covers the
        // four row classes of the fixture without naming them.
        auto fresh = CreateGridRow(r->m_nType);
        EXPECT_EQ(fresh->ReadBinary(b.data(), b.size()), n);
        EXPECT_TRUE(fresh->IsEqual(*r)) << r->m_strId.GetString();
    }
}

TEST(GridRowPacked, ShortOrDamagedBlocksLeaveTheContainerUnchanged)
{
    std::vector<std::uint8_t> block;
    ASSERT_TRUE(MakeFixture().WriteBinary(block));
    // Loads a bad block into a container that already holds one row and version 9. The fixture has
    // four rows and version 3, so a reader that stored its results before the whole block had been
    // checked would show up in the count, the lookup or the version.
    auto expectUnchanged = [](const std::vector<std::uint8_t>& bad, const char* what) {
        CGridRowContainer c;
        auto keep = std::make_unique<QGridRowString>();
        keep->m_strId = "keep";
        c.Add(std::move(keep));
        c.m_nVersion = 9;
        EXPECT_FALSE(c.ReadBinary(bad)) << what;
        EXPECT_EQ(c.GetCount(), 1) << what;
        EXPECT_NE(c.FindById("keep"), nullptr) << what;
        EXPECT_EQ(c.m_nVersion, 9) << what;
    };
    // Every cut of the block is refused.
    for (std::size_t len = 0; len < block.size(); ++len)
        expectUnchanged(std::vector<std::uint8_t>(block.begin(), block.begin() + len), "cut");

    // One patch to an otherwise good block: the bytes replace those starting at the offset.
    // Numbers are little-endian, so {5, 0, 0, 0} at offset 8 claims five rows where four follow,
    // and {0xFF, 0xFF, 0xFF, 0x7F} claims 2147483647.
    struct Damage
    {
        const char* what;
        std::size_t offset;
        std::vector<std::uint8_t> bytes;
    };
    // Offset 8 is the row count, 12 the first row's type word.
    const Damage cases[] = {
        {"unknown row type", 12, {9, 0, 0, 0}},
        {"row type 0", 12, {0, 0, 0, 0}},
        {"negative row count", 8, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"more rows than bytes", 8, {5, 0, 0, 0}},
        {"huge row count", 8, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const auto& d : cases)
    {
        // Each case starts from a fresh copy, so damage doesn't add up and a refusal can be traced
        // to a single patch.
        auto bad = block;
        std::copy(d.bytes.begin(), d.bytes.end(), bad.begin() + static_cast<long>(d.offset));
        expectUnchanged(bad, d.what);
    }
}

TEST(GridRowPacked, HostileEnumOptionCountIsRefused)
{
    QGridRowEnum e;
    e.m_strId = "e";
    std::vector<std::uint8_t> b;
    e.WriteBinary(b);
    // The option count is the last word of an enumeration without options.
    for (std::uint32_t count : {1u, 0x7FFFFFFFu, 0x80000000u})
    {
        // A count of 1 promises an option for which no bytes follow. 0x7FFFFFFF is the largest
        // signed 32-bit number, and 0x80000000 turns negative when read as signed, so it would
        // slip past a check for an upper limit alone.
        auto bad = b;
        for (int i = 0; i < 4; ++i)
            bad[bad.size() - 4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(count >> (8 * i));
        QGridRowEnum r;
        // The option added beforehand shows that a refused read returns 0 and leaves the row's
        // existing options in place.
        r.AddOption("kept", 4);
        EXPECT_EQ(r.ReadBinary(bad.data(), bad.size()), 0u) << count;
        ASSERT_EQ(r.m_aOptionNames.size(), 1u);
    }
}

TEST(GridRowPacked, EmptyContainerIsNotWrittenAndLongRowsAreNotCut)
{
    CGridRowContainer empty;
    // The three bytes put in first show that a refused write empties the output, so a caller can't
    // mistake old content for a block.
    std::vector<std::uint8_t> block{1, 2, 3};
    EXPECT_FALSE(empty.WriteBinary(block));
    EXPECT_TRUE(block.empty());

    CGridRowContainer big;
    auto s = std::make_unique<QGridRowString>();
    s->m_strId = "long";
    // This CString constructor repeats the character 5000 times. The length is checked again after
    // reading, so a fixed-size buffer on either side would be noticed.
    s->m_strValue = CString('x', 5000);
    big.Add(std::move(s));
    ASSERT_TRUE(big.WriteBinary(block));
    EXPECT_GT(block.size(), 5000u);
    CGridRowContainer back;
    ASSERT_TRUE(back.ReadBinary(block));
    EXPECT_EQ(static_cast<QGridRowString*>(back.FindById("long"))->m_strValue.GetLength(), 5000);
}

TEST(GridRowXml, SavedDocumentMatchesTheEtreeReading)
{
    if (!HavePython())
        GTEST_SKIP() << "python3 is not available";
    // The process id in the name keeps test runs that go on at the same time from overwriting each
    // other's file.
    auto path = std::filesystem::temp_directory_path() / ("gridrows_" + std::to_string(getpid()) + ".xml");
    ASSERT_TRUE(MakeFixture().SaveXmlFile(path.string()));
    // Error output is merged in, so if the script fails, its Python message appears in the failed
    // comparison.
    EXPECT_EQ(RunRowsCommand("python3 '" + kData + "rows_reference.py' xml '" + path.string() + "' 2>&1"), "ok\n");

    CGridRowContainer back;
    ASSERT_TRUE(back.LoadXmlFile(path.string(), 0));
    // The file is deleted as soon as it has been loaded, so the ASSERT further down can't end the
    // test and leave it behind.
    std::filesystem::remove(path);
    // This holds although the loaded container has version 0 and the fixture has 3: IsEqualTo
    // doesn't take the version into account.
    EXPECT_TRUE(back.IsEqualTo(MakeFixture()));
    EXPECT_EQ(back.m_nVersion, 0); // the version is not taken over
    ASSERT_EQ(back.GetCount(), 4);
    EXPECT_EQ(back.GetAt(2)->m_strId, "mode");
}

TEST(GridRowXml, BytesAndTextFormsReadWhatSaveWrites)
{
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(MakeFixture().SaveXmlBytes(bytes));
    ASSERT_FALSE(bytes.empty());
    EXPECT_NE(bytes.back(), 0); // no terminating zero
    CGridRowContainer a, b;
    EXPECT_TRUE(a.LoadXmlBytes(bytes, 0));
    EXPECT_TRUE(a.IsEqualTo(MakeFixture()));
    EXPECT_EQ(a.GetCount(), 4);
    EXPECT_TRUE(b.LoadXmlText(CString(std::string(bytes.begin(), bytes.end())), 0));
    EXPECT_EQ(b.GetCount(), 4);
    EXPECT_FALSE(b.LoadXmlText("", 0));
    EXPECT_FALSE(b.LoadXmlBytes({}, 0));
}

TEST(GridRowXml, MissingElementsKeepTheirDefaults)
{
    // Wraps the given elements in the smallest document around one row and returns the loaded
    // container. The result of LoadXmlText is not looked at, so each block below judges by the
    // rows it finds, including the one that expects none.
    auto load = [](const char* rowBody) {
        std::string doc = std::string("<Root><Version>1</Version><Rows><Row>") + rowBody + "</Row></Rows></Root>";
        CGridRowContainer c;
        c.LoadXmlText(CString(doc), 0);
        return c;
    };
    {
        auto c = load("<Type>Int</Type><Name>N</Name><ID>a</ID><Properties Value=\"3\" Min=\"0\" Max=\"9\"/>");
        auto* r = c.FindById("a");
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->m_bShowUI);
        EXPECT_FALSE(r->m_bReadOnly);
        EXPECT_EQ(static_cast<QGridRowInt*>(r)->m_nValue, 3);
    }
    {
        auto c = load("<Type>Double</Type><Name>N</Name><ID>d</ID><Properties Value=\"1.5\" Min=\"-2\"/>");
        auto* r = static_cast<QGridRowDouble*>(c.FindById("d"));
        ASSERT_NE(r, nullptr);
        // Max is absent and reads as 0. The row is still accepted, although its Value of 1.5 lies
        // above that.
        EXPECT_EQ(r->m_dMax, 0.0);
        EXPECT_EQ(r->m_dMin, -2.0);
    }
    {
        // No ID: the row is read, keeps "Unknown Id" and nothing after the name.
        auto c = load("<Type>Int</Type><Name>N</Name><ViewProperties ReadOnly=\"1\"/>");
        ASSERT_EQ(c.GetCount(), 1);
        EXPECT_EQ(c.GetAt(0)->m_strId, "Unknown Id");
        EXPECT_EQ(c.GetAt(0)->m_strName, "N");
        EXPECT_FALSE(c.GetAt(0)->m_bReadOnly);
    }
    {
        // An unknown type or a missing type skips the row.
        auto c = load("<Type>Bool</Type><Name>N</Name><ID>b</ID>");
        EXPECT_EQ(c.GetCount(), 0);
    }
    {
        // "ShowUI" applies only when present; ReadOnly is true only for 1.
        auto c = load("<Type>String</Type><Name>N</Name><ID>s</ID>"
                      "<ViewProperties ShowUI=\"0\" ReadOnly=\"2\"/><Properties Value=\"v\"/>");
        ASSERT_EQ(c.GetCount(), 1);
        EXPECT_FALSE(c.GetAt(0)->m_bShowUI);
        EXPECT_FALSE(c.GetAt(0)->m_bReadOnly);
    }
}

TEST(GridRows, EditRulesOfEachType)
{
    QGridRowInt i;
    i.m_nMin = 0;
    i.m_nMax = 10;
    // The text is clamped first, and the return value tells whether the stored number changed.
    // "15" becomes 10 and counts as a change, so "10" right afterwards returns false.
    EXPECT_TRUE(i.SetFromDisplayText("15"));
    EXPECT_EQ(i.m_nValue, 10);
    EXPECT_FALSE(i.SetFromDisplayText("10"));
    // This number doesn't fit in 32 bits. It must still end at the lower limit instead of wrapping
    // round to some value inside the range.
    EXPECT_TRUE(i.SetFromDisplayText("-99999999999"));
    EXPECT_EQ(i.m_nValue, 0);
    // The result is INT32_MAX although m_nMax is 10, so this setter stops at the limits of the
    // integer type and not at those of the row.
    i.SetValueDouble(1e12); // saturates rather than overflowing
    EXPECT_EQ(i.m_nValue, INT32_MAX);

    struct DoubleCase
    {
        int precision;
        double value;
        const char* shown;
    };
    // Precision is brought into 0 to 15: 99 prints fifteen decimals and -4 prints none. 2.5 and
    // -0.125 are exact halves at the requested digit and go to the even neighbour, giving "2" and
    // "-0.12".
    const DoubleCase dcases[] = {
        {3, 2.5, "2.500"}, {0, 2.5, "2"}, {2, -0.125, "-0.12"}, {99, 0.5, "0.500000000000000"}, {-4, 7.25, "7"}};
    for (const auto& c : dcases)
    {
        QGridRowDouble d;
        d.m_nPrecision = c.precision;
        d.m_dValue = c.value;
        EXPECT_EQ(d.GetDisplayText(), c.shown) << c.precision;
    }
    QGridRowDouble d;
    d.m_dMin = -1;
    d.m_dMax = 1;
    EXPECT_TRUE(d.SetFromDisplayText("5"));
    EXPECT_EQ(d.m_dValue, 1.0);
    EXPECT_FALSE(d.SetFromDisplayText("nan")); // would slip past both limits
    EXPECT_EQ(d.m_dValue, 1.0);
    // NaN compares unequal to itself with ==, so a plain comparison would report two identical
    // rows as different.
    QGridRowDouble n1, n2;
    n1.m_dValue = n2.m_dValue = std::nan("");
    EXPECT_TRUE(n1.IsEqual(n2));

    QGridRowEnum e;
    e.AddOption("Off", 0);
    e.AddOption("On", 1);
    e.m_nValue = 1;
    EXPECT_EQ(e.GetDisplayText(), "On");
    EXPECT_EQ(e.GetValueText(), "1");
    // An unknown name selects the first option. The value goes from 1 to 0, hence true; the next
    // unknown name lands on 0 again and returns false.
    EXPECT_TRUE(e.SetFromDisplayText("Auto"));
    EXPECT_EQ(e.m_nValue, 0u);
    EXPECT_FALSE(e.SetFromDisplayText("on")); // case-sensitive: first option again
    e.m_nValue = 7;
    EXPECT_EQ(e.GetDisplayText(), "");
    // Without options there is no first one to fall back on, so the value stays as it was.
    QGridRowEnum none;
    none.m_nValue = 4;
    EXPECT_FALSE(none.SetFromDisplayText("x"));
    EXPECT_EQ(none.m_nValue, 4u);

    QGridRowString s;
    EXPECT_TRUE(s.SetFromDisplayText("A"));
    // Changing only the letter case counts as an edit.
    EXPECT_TRUE(s.SetFromDisplayText("a"));
    EXPECT_FALSE(s.SetFromDisplayText("a"));
    s.SetValueDouble(1.5);
    EXPECT_EQ(s.m_strValue, "1.500000");
    // The unsigned number goes through a signed conversion, so the largest 32-bit value is stored
    // as "-1".
    s.SetValueUnsigned(0xFFFFFFFFu);
    EXPECT_EQ(s.m_strValue, "-1");

    QGridRowBase base;
    EXPECT_EQ(base.GetDisplayText(), "???");
    EXPECT_EQ(base.Clone(), nullptr);
    EXPECT_STREQ(GridRowTypeName(7), "????");
}

namespace
{
// The name repeats the id and the remaining fields keep their defaults, so two rows made with the
// same arguments are equal.
std::unique_ptr<QGridRowInt> IntRow(const char* id, int value, bool show = true)
{
    auto r = std::make_unique<QGridRowInt>();
    r->m_strId = id;
    r->m_strName = id;
    r->m_nValue = value;
    r->m_bShowUI = show;
    return r;
}
} // namespace

TEST(GridRowContainer, MergeFlags)
{
    CGridRowContainer own;
    own.Add(IntRow("a", 1));
    own.Add(IntRow("b", 2));
    CGridRowContainer src;
    auto a = IntRow("a", 10);
    a->m_strName = "renamed";
    src.Add(std::move(a));
    src.Add(IntRow("b", 2));
    src.Add(IntRow("c", 3));
    // Shares the id "b" with an integer row but has another type. It must neither overwrite that
    // row nor be added beside it, which the counts below confirm.
    auto wrongType = std::make_unique<QGridRowString>();
    wrongType->m_strId = "b";
    src.Add(std::move(wrongType));

    CGridRowContainer result;
    // "a" takes the value 10 but keeps its name, "b" already has the same value, and "c" is not
    // added because of kMergeNoAdd. So the result lists "a" alone.
    own.Merge(result, src, CGridRowContainer::kMergeNoAdd | CGridRowContainer::kMergeValueOnly);
    ASSERT_EQ(own.GetCount(), 2);
    EXPECT_EQ(static_cast<QGridRowInt*>(own.FindById("a"))->m_nValue, 10);
    EXPECT_EQ(own.FindById("a")->m_strName, "a"); // value only
    ASSERT_EQ(result.GetCount(), 1);
    EXPECT_EQ(result.GetAt(0)->m_strId, "a");

    own.Merge(result, src, CGridRowContainer::kMergeSkipEqual);
    EXPECT_EQ(own.FindById("a")->m_strName, "renamed");
    ASSERT_EQ(own.GetCount(), 3);
    ASSERT_EQ(result.GetCount(), 2); // a (name differed), c (added)
    // Repeating the merge finds the rows equal and must empty the result, which still held two
    // rows from the call before.
    own.Merge(result, src, CGridRowContainer::kMergeSkipEqual);
    EXPECT_EQ(result.GetCount(), 0);

    CGridRowContainer only;
    only.Add(IntRow("z", 0));
    only.Merge(result, src, CGridRowContainer::kMergeReplaceAll);
    EXPECT_EQ(only.FindById("z"), nullptr);
    EXPECT_EQ(only.GetCount(), 3);
}

TEST(GridRowContainer, DiffAndCopy)
{
    CGridRowContainer x, y;
    x.Add(IntRow("a", 1));
    x.Add(IntRow("b", 2));
    x.Add(IntRow("only-x", 2));
    y = x;
    EXPECT_TRUE(x.IsEqualTo(y));
    static_cast<QGridRowInt*>(y.FindById("b"))->m_nValue = 5;
    // "a" becomes read-only on both sides, so its value is the only difference between the two
    // rows.
    y.FindById("a")->m_bReadOnly = true;
    x.FindById("a")->m_bReadOnly = true;
    static_cast<QGridRowInt*>(y.FindById("a"))->m_nValue = 9;
    CGridRowContainer d;
    // With true, rows that are read-only are left out, so only "b" is reported. With false, "a"
    // joins it. The count of 2 also shows that the result is replaced and not appended to.
    x.Diff(d, y, true);
    ASSERT_EQ(d.GetCount(), 1);
    EXPECT_EQ(d.GetAt(0)->m_strId, "b");
    x.Diff(d, y, false);
    EXPECT_EQ(d.GetCount(), 2);
    EXPECT_TRUE(x.IsDifferentFrom(y));
    // Self-assignment goes through a reference. A copy that cleared its own rows before reading
    // the source would end up with none.
    auto& self = x;
    x = self;
    EXPECT_EQ(x.GetCount(), 3);
}

TEST(GridRowContainer, VisibilityRules)
{
    CGridRowContainer c;
    c.Add(IntRow("A", 0));
    auto dep = IntRow("dep", 0, false);
    dep->m_strVisibilityRow = "A";
    dep->m_strVisibilityValue = "1";
    // Add takes ownership and returns a plain pointer to the stored row, which is usable while the
    // container keeps that row.
    QGridRowBase* pdep = c.Add(std::move(dep));
    auto orphan = IntRow("orphan", 0, false);
    orphan->m_strVisibilityRow = "missing";
    QGridRowBase* porphan = c.Add(std::move(orphan));
    auto opt = IntRow("opt", 0, true);
    opt->m_strVisibilityOption = "Expert";
    QGridRowBase* popt = c.Add(std::move(opt));
    QGridRowBase* phidden = c.Add(IntRow("hidden", 0, false));

    // The orphan has its show flag off and names a row that doesn't exist. Such a condition counts
    // as met, so the row is visible.
    EXPECT_TRUE(c.IsRowVisible(*porphan));
    EXPECT_FALSE(c.IsRowVisible(*pdep));
    EXPECT_FALSE(c.IsRowVisible(*popt));
    EXPECT_FALSE(c.IsRowVisible(*phidden));
    // "A" and the orphan. The value of "A" is 0 and not the "1" that dep waits for, and "Expert"
    // is not enabled yet.
    EXPECT_EQ(c.GetVisibleCount(), 2);
    static_cast<QGridRowInt*>(c.FindById("A"))->m_nValue = 1;
    c.m_enabledOptions.insert("Expert");
    EXPECT_TRUE(c.IsRowVisible(*pdep));
    EXPECT_TRUE(c.IsRowVisible(*popt));
    // A row tied to an option needs both the enabled option and its own show flag, unlike dep,
    // which is visible with the flag off.
    popt->m_bShowUI = false;
    EXPECT_FALSE(c.IsRowVisible(*popt));
    EXPECT_EQ(c.GetVisibleCount(), 3);
    EXPECT_EQ(c.GetVisibleRow(1), pdep);
    // GetShownRow counts by the show flag alone, while GetVisibleRow above applies the full rules.
    EXPECT_EQ(c.GetShownRow(1), nullptr); // only "A" has its show flag
    c.ShowRow("hidden", true);
    EXPECT_EQ(c.GetShownRow(1), phidden);
    EXPECT_TRUE(c.RemoveById("hidden"));
    EXPECT_FALSE(c.RemoveById("hidden"));
}
