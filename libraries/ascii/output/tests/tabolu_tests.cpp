/*
 * Loads, lists and saves templates as real files in a scratch folder that the fixture makes for a
 * test. Before the test body runs, the fixture registers a project folders factory and points both
 * registry roots into that folder; CTaboluXml then finds its folders there. Most tests write or
 * copy an XML text, call Load and compare the header, items, uids or order. The save tests write
 * the header back, compare the bytes or the parsed content before and after, and load the file
 * again.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "libraries/ascii/output/FieldCatalogue.h"
#include "libraries/ascii/output/Tabolu.h"
#include "platform/mfc/Encoding.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Registry.h"

namespace fs = std::filesystem;

namespace
{

const fs::path kTestData = RUX_TESTDATA_DIR;
// The script is found relative to the test data, so moving either folder breaks the save test.
// lexically_normal only removes the ".." parts of the text and does not look at the disk.
const std::string kDiffTool = (kTestData / "../../tools/template_header_diff.py").lexically_normal().string();

// A project whose folder kinds are sub-folders of a scratch folder.
class ScratchProject : public Rux::IProjectFolders
{
public:
    explicit ScratchProject(fs::path root) : m_root(std::move(root)) {}
    CString GetFolder(DWORD kind, bool trailing) const override
    {
        // A kind that is not listed maps to the scratch root itself, so an unexpected lookup stays
        // inside the scratch folder.
        const char* sub = kind == kProjectFolderLogFileLayouts    ? "Settings/LogFile"
                          : kind == kProjectFolderDisplaySettings ? "Settings/Display"
                          : kind == kProjectFolderExportLayouts   ? "Settings/Export"
                          : kind == kProjectFolderLogFiles        ? "LogFiles"
                          : kind == kProjectFolderExport          ? "Export"
                          : kind == kProjectFolderGraphics        ? "Graphics"
                                                                  : "";
        std::string path = (m_root / sub).string();
        if (trailing)
            path += "/";
        return CString(path);
    }
    // SetUp does not create this file. Its name matters: the save test expects "Harbour" as the
    // project in the written header.
    CString GetProjectFolder() const override { return CString((m_root / "Harbour.prj").string()); }

private:
    fs::path m_root;
};

// The factory and the registry roots are not members of the fixture but settings that outlive it.
// TearDown therefore has to undo them, or the next user would be led to a folder that has been
// deleted.
class TaboluFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X with the name it picked, so this must be a writable array
        // and not a pointer to a literal.
        char name[] = "/tmp/rux-tabolu-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = name;
        for (const char* sub :
             {"Settings/LogFile", "Settings/Display", "Settings/Export", "LogFiles", "Export", "Graphics"})
            fs::create_directories(root / sub);
        // The factory captures a copy of the path by value, so it does not hold on to the fixture
        // object.
        const fs::path r = root;
        Rux::SetProjectFoldersFactory([r] { return std::make_shared<ScratchProject>(r); });
        // A header save reads the release version from the registry.
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, (root / "user.db").string());
        Rux::Registry::SetRootFile(HKEY_LOCAL_MACHINE, (root / "machine.db").string());
    }
    // The registry roots and the factory are released first and the folder is deleted last, so
    // neither refers to files that are already gone.
    void TearDown() override
    {
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, "");
        Rux::Registry::SetRootFile(HKEY_LOCAL_MACHINE, "");
        Rux::SetProjectFoldersFactory(nullptr);
        // With an error code remove_all reports a failure there instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Binary mode keeps the bytes as given, which the byte order marks and the UTF-16 text need.
    // The stream is a temporary that is flushed and closed at the end of its statement, so the
    // file is complete when the path is returned.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = root / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // copy_file throws when the fixture is missing, so a wrong name fails the test here and not
    // later in a comparison.
    std::string Copy(const char* fixture, const std::string& name)
    {
        const fs::path path = root / name;
        fs::create_directories(path.parent_path());
        fs::copy_file(kTestData / fixture, path, fs::copy_options::overwrite_existing);
        return path.string();
    }
    // Returns the raw bytes. A file that cannot be opened gives an empty string.
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Runs the command through the shell and collects its standard output only; a caller that
    // wants error messages too adds 2>&1. The status is the wait status from pclose, not the plain
    // exit code, so compare it with 0 and nothing else.
    static std::string Run(const std::string& command, int* status = nullptr)
    {
        std::string out;
        FILE* p = popen(command.c_str(), "r");
        if (!p)
            return out;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        const int rc = pclose(p);
        if (status)
            *status = rc;
        return out;
    }
    std::string Folder(const char* sub) const { return (root / sub).string(); }

    fs::path root;
};

// Today's UTC date, in the version form "yyyy.mm.dd.1" or the ISO form.
CString Today(bool version)
{
    // The time comes from the platform's clock service and is broken down as UTC, not local time,
    // because near midnight the two can give different dates.
    const std::time_t t = std::chrono::system_clock::to_time_t(Rux::platform::GetClockService().Now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    CString text;
    if (version)
        text.Format("%4d.%02d.%02d.1", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    else
        text.Format("%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return text;
}

} // namespace

// A template with every attribute at its default reads into the defaults of
// the header and the item.
TEST_F(TaboluFiles, DefaultsTemplate)
{
    const std::string path = Copy("logfile_defaults.xml", "Settings/LogFile/min.xml");
    CTaboluXml xml;
    ASSERT_TRUE(xml.Load(path.c_str(), kTargetLogFile));
    // Starts as a new header and then names only what loading must change, so the list below reads
    // as the differences from the defaults.
    CTaboluHeader expected;
    expected.m_mode = kTargetLogFile;
    expected.m_name = "Minimal";
    expected.m_filePath = path;
    // An output that does not say whether it is enabled counts as enabled: kEnabled is expected
    // here, although a reset header holds only the value 8.
    expected.m_output.m_flags = CQOutput::kUtc | CQOutput::kEnabled;
    expected.m_output.m_folder = Folder("LogFiles"); // no folder given: the project's log files
    expected.m_display.m_flags = 2;                  // no ColorMode: S-52 colours
    const CTaboluHeader& h = xml.m_header;
    EXPECT_EQ(h.m_mode, expected.m_mode);
    EXPECT_EQ(h.m_name, expected.m_name);
    EXPECT_EQ(h.m_filePath, expected.m_filePath);
    EXPECT_EQ(h.m_output.m_flags, expected.m_output.m_flags);
    EXPECT_EQ(h.m_output.m_folder, expected.m_output.m_folder);
    EXPECT_EQ(h.m_output.m_filename, CString("#S.txt"));
    EXPECT_EQ(h.m_output.m_terminated, 1);
    EXPECT_EQ(h.m_output.GetSystemIdsText(), CString("0"));
    EXPECT_EQ(h.m_display.m_flags, expected.m_display.m_flags);
    // Setting members while reading must not mark the header as changed by the user.
    EXPECT_EQ(h.m_modified, 0);
    EXPECT_GT(xml.m_fileTime, 0);
    ASSERT_EQ(xml.m_items.size(), 1u);
    const CTaboluItem& item = *xml.m_items[0];
    EXPECT_EQ(item.m_id, 51);
    EXPECT_EQ(item.m_uid, 1);
    EXPECT_NE(item.m_property.m_textFormat, nullptr);
    EXPECT_EQ(item.m_property.m_view, nullptr); // a log file has no cells
    EXPECT_EQ(item.m_ids[CTaboluItem::kNodeId1], -1);
    // The wrong kind is refused; -1 takes any.
    EXPECT_FALSE(xml.Load(path.c_str(), kTargetDisplay));
    // The same object loads again after the refusal, so a failed Load must not leave anything
    // behind that spoils the next one.
    EXPECT_TRUE(xml.Load(path.c_str(), -1));
    // Single-byte files carry the code page's superscripts and degree sign;
    // they are converted where the file is read.
    const std::string units = Write("units.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><Layout>"
                                                 "<Header Mode=\"Log File\"/><Item Id=\"Node Result SOG\" "
                                                 "Unit=\"meters/second\xB2\"/><Item Id=\"Dredge Result Current "
                                                 "Production\" Unit=\"In Situ (m\xB3/sec)\"/></Layout></r>");
    // In ISO-8859-1 the superscripts are the single bytes B2 and B3, while the unit names hold
    // them as the UTF-8 pairs C2 B2 and C2 B3. Without the conversion neither name would match and
    // both units would be 0 instead of 22 and 23.
    ASSERT_TRUE(xml.Load(units.c_str(), -1));
    EXPECT_EQ(xml.m_items[0]->m_property.m_unit, 22);
    EXPECT_EQ(xml.m_items[1]->m_property.m_unit, 23);
}

// Every attribute given, control-character tokens, and the context rules.
TEST_F(TaboluFiles, EveryAttributeGiven)
{
    const std::string path = Copy("export_all.xml", "Settings/Export/full.xml");
    CTaboluXml xml;
    ASSERT_TRUE(xml.Load(path.c_str(), kTargetExport));
    EXPECT_EQ(xml.m_createdDate, CString("2024-01-02"));
    EXPECT_EQ(xml.m_createdVersion, CString("9.1.2"));
    EXPECT_EQ(xml.m_createdDatabase, CString("D:\\Jobs\\x.db"));
    EXPECT_EQ(xml.m_createdProject, CString("Harbour"));
    const CTaboluHeader& h = xml.m_header;
    EXPECT_EQ(h.m_version, CString("v2.b"));
    EXPECT_EQ(h.m_information, CString("All fields & more"));
    EXPECT_EQ(h.m_readonly, 1u);
    EXPECT_EQ(h.m_database, CString("survey.db")); // the Modified element's, read last
    const CQOutput& o = h.m_output;
    // 0xF4 lacks the enabled bit 0x1 but has the variant bit 0x10, which is why the enabled number
    // on the next line is -3.
    EXPECT_EQ(o.m_flags, 0xF4u);
    EXPECT_EQ(o.GetEnabledNumber(), -3);
    EXPECT_EQ(o.m_trigger, 5);
    EXPECT_EQ(o.m_nodeId, 4);
    EXPECT_EQ(o.m_adjId, 2);
    EXPECT_EQ(o.GetSystemIdsText(), CString("7 5"));
    EXPECT_EQ(o.GetUpdatesText(), CString("2 3"));
    EXPECT_EQ(o.m_event, 65u);
    EXPECT_EQ(o.m_updateRate, 30.0);
    EXPECT_EQ(o.m_standardRate, 30);
    EXPECT_EQ(o.m_prefix, CString("\x02$\t"));
    EXPECT_EQ(o.m_delimiter, CString(",\t"));
    EXPECT_EQ(o.m_checksum, 4);
    EXPECT_EQ(o.m_terminated, 0);
    EXPECT_EQ(o.m_header, 2);
    EXPECT_EQ(o.m_filename, CString("#S_exp.csv"));
    EXPECT_EQ(o.m_folder, CString(Folder("Export"))); // the stored folder is not on this computer
    EXPECT_EQ(o.m_transferMode, 2);
    EXPECT_EQ(o.m_transferFolder, CString("/mnt/usb"));
    EXPECT_EQ(o.m_type, 1);
    EXPECT_EQ(o.m_crsFilename, CString("crs.prj"));
    EXPECT_EQ(o.m_commentsFilename, CString("notes.txt"));
    EXPECT_EQ(h.m_export.m_flags, 5);
    EXPECT_EQ(h.m_export.m_penWidth, 2);
    EXPECT_EQ(h.m_export.m_penS52, 3);
    EXPECT_EQ(h.m_export.m_penRgb, 255);

    // The three items are accessed by index below, so a wrong count must end the test here.
    ASSERT_EQ(xml.m_items.size(), 3u);
    const CTaboluItem& a = *xml.m_items[0];
    const CTaboluProperty& p = a.m_property;
    EXPECT_EQ(a.m_id, 359);
    EXPECT_EQ(a.m_order, 2);
    EXPECT_EQ(a.m_uid, 11);
    EXPECT_EQ(p.m_flags, 0x69Du);
    EXPECT_EQ(p.m_unit, 5);
    EXPECT_EQ(p.m_parameter, 3);
    EXPECT_EQ(p.m_source, 0); // 9 is no source
    EXPECT_EQ(p.m_filename, CString("a.dxf"));
    EXPECT_EQ(p.m_layer, 4);
    EXPECT_EQ(p.m_attribute, 5);
    EXPECT_EQ(p.m_level, 6);
    EXPECT_EQ(a.m_noData, CString("-"));
    EXPECT_EQ(p.m_nrFormat->m_kind, 4);
    EXPECT_EQ(p.m_nrFormat->m_pattern, CString("%.4lf"));
    // The operators form a chain, so their order is part of the result, not just their presence.
    EXPECT_EQ(p.m_nrFormat->GetOperatorsText(), CString("MUL 1000,AVE 5"));
    const auto& rules = p.m_translator->Rules();
    ASSERT_EQ(rules.size(), 2u); // number 7 is beyond the count
    EXPECT_EQ(rules[0].output, CString("ONE"));
    EXPECT_EQ(rules[0].s52, 4);
    // -1 marks a colour that the rule does not give: this rule has an S-52 colour only.
    EXPECT_EQ(rules[0].rgb, -1);
    EXPECT_EQ(rules[1].input, CString("*"));
    EXPECT_EQ(rules[1].rgb, 255);
    EXPECT_EQ(a.m_index, 3);
    EXPECT_EQ(a.m_idsText, CString("A,B"));
    EXPECT_EQ(p.m_staleAge, 2.5);
    EXPECT_EQ(p.m_staleText, CString("old"));
    // Slot i is expected to hold i + 1, so two attributes that were mixed up would show; slot 13
    // is the exception with 0. The array needs an entry for every slot below kRefIdCount and has
    // to grow with it.
    const int refs[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0, 15, 16};
    for (int i = 0; i < CTaboluItem::kRefIdCount; ++i)
        EXPECT_EQ(a.m_ids[static_cast<size_t>(i)], refs[i]) << i;

    const CTaboluTimeFormat& t = *xml.m_items[1]->m_property.m_timeFormat;
    EXPECT_TRUE(t.m_flags & CTaboluTimeFormat::kLocalTime);
    EXPECT_EQ(t.m_timeOffset, 1.5);
    EXPECT_EQ(t.m_accuracy, 2);
    EXPECT_EQ(t.m_kind, 15);
    EXPECT_EQ(t.m_pattern, CString("%H%M"));

    // The comment is read before the translator: its text is cut to the file name only.
    const CTaboluItem& c = *xml.m_items[2];
    EXPECT_EQ(c.m_fixedText, CString("run.db"));
    EXPECT_EQ(c.m_property.m_translator->Rules().size(), 2u);

    // The set holds an id once however many items refer to it. 5 is among the slot values checked
    // above.
    std::set<int> systems;
    xml.CollectReferenceIds(CTaboluItem::kSysId1, systems);
    EXPECT_EQ(systems, (std::set<int>{5}));
    // A copy is deep.
    CTabolu copy;
    copy = xml;
    ASSERT_EQ(copy.m_items.size(), 3u);
    EXPECT_NE(copy.m_items[0].get(), xml.m_items[0].get());
    EXPECT_EQ(copy.m_items[0]->m_property.m_nrFormat->m_pattern, CString("%.4lf"));
    // The uid counter is not taken over by the assignment, while the file time is.
    EXPECT_EQ(copy.m_lastUid, 0);
    EXPECT_EQ(copy.m_fileTime, xml.m_fileTime);
}

// Stored codes in odd letter case, elements before the layout, a sub item
// without a parent, the background item and views of a display template.
TEST_F(TaboluFiles, DisplayTemplateInOddCase)
{
    // Written before Load so that the background's stored file name can be resolved to this file
    // in the Graphics folder. The three bytes are no real image, so the test relies on the name
    // and not on the content.
    std::ofstream(root / "Graphics/chart.png") << "png";
    const std::string path = Copy("display_odd_case.xml", "Settings/Display/screen.xml");
    CTaboluXml xml;
    ASSERT_TRUE(xml.Load(path.c_str(), kTargetDisplay));
    EXPECT_EQ(xml.m_createdVersion, CString("8.5"));
    const CTaboluHeader& h = xml.m_header;
    // The expected version is today's date in its version form and not a text from the template.
    EXPECT_EQ(h.m_version, Today(true));
    // 0xB is 8 plus 0x3: the flag of a reset output together with the bits that the enabled number
    // 2 sets.
    EXPECT_EQ(h.m_output.m_flags, 0xBu);
    EXPECT_EQ(h.m_output.m_trigger, 2);
    EXPECT_EQ(h.m_output.m_checksum, 1);
    EXPECT_EQ(h.m_output.m_type, 1);
    EXPECT_EQ(h.m_output.m_prefix, CString("\x01\x03\x04\r\n"));
    // The folder of a display template's output also ends at the project's log files folder.
    EXPECT_EQ(h.m_output.m_folder, CString(Folder("LogFiles")));
    EXPECT_EQ(h.m_display.m_fontName, CString("Mono"));
    EXPECT_EQ(h.m_display.m_fontSize, 12);
    EXPECT_EQ(h.m_display.m_fontProperty, 3);
    EXPECT_EQ(h.m_display.m_fontS52, 5);
    EXPECT_EQ(h.m_display.m_backS52, 6);
    EXPECT_EQ(h.m_display.m_fontRgb, 65280);
    EXPECT_EQ(h.m_display.m_backRgb, 0);
    // RGB from Display, switched back to S-52 by the later Controller element.
    EXPECT_EQ(h.m_display.m_flags, 6u);

    ASSERT_EQ(xml.m_items.size(), 3u);
    const CTaboluItem& back = *xml.m_items[0];
    EXPECT_EQ(back.m_id, 69);
    const CTaboluViewProperty& bv = *back.m_property.m_view;
    EXPECT_EQ(bv.m_viewFlags, 0x111u);
    EXPECT_EQ(bv.m_row, 1);
    EXPECT_EQ(bv.m_column, 2);
    EXPECT_EQ(bv.m_type, 2);
    EXPECT_EQ(bv.m_percentage, 40);
    EXPECT_EQ(bv.m_brightness, 100);
    EXPECT_EQ(bv.m_contrast, 0);
    EXPECT_EQ(bv.m_lineType, 1);
    EXPECT_EQ(bv.m_penWidth, 5);
    EXPECT_EQ(back.m_property.m_filename, CString((root / "Graphics/chart.png").string()));

    const CTaboluItem& node = *xml.m_items[1];
    const CTaboluViewProperty& v = *node.m_property.m_view;
    EXPECT_EQ(v.m_row, 3);
    EXPECT_EQ(v.m_fontRgb, 255);
    EXPECT_EQ(v.m_fontS52, 2);
    EXPECT_EQ(v.m_viewFlags, 1u);
    EXPECT_EQ(v.m_fontName, CString("Sans"));
    EXPECT_EQ(v.m_fontSize, 9);
    EXPECT_EQ(v.m_fontProperty, 2);
    EXPECT_EQ(v.m_view, 6);
    EXPECT_EQ(v.m_viewSpecifier, CString("#V"));
    EXPECT_EQ(v.m_staleS52, 8);
    EXPECT_EQ(v.m_staleRgb, 9);
    // A height item without Datum ends at the survey level; the later element's Datum sets the chart level.
    EXPECT_EQ(node.m_property.m_flags & CTaboluProperty::kLevelMask, CTaboluProperty::kLevelChart);
    EXPECT_EQ(xml.m_items[2]->m_property.m_flags & CTaboluProperty::kLevelMask, 0u);
    ASSERT_EQ(node.m_subItems.size(), 1u);
    EXPECT_EQ(node.m_subItems[0]->m_id, 52);
    EXPECT_EQ(node.m_subItems[0]->m_parent, 1);

    // Ordered: the sub item instead of its parent, the background last.
    std::vector<CTaboluItem*> list;
    // The list holds plain pointers to items that xml still owns, so it may be used only while
    // those items exist. The result is the number of entries. A parent with sub items is not an
    // entry itself, which is why three top items and one sub item give 3.
    EXPECT_EQ(xml.GetOrderedItems(list), 3);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], node.m_subItems[0].get());
    EXPECT_EQ(list[1], xml.m_items[2].get());
    EXPECT_EQ(list[2], &back);
    // GetOrderedItems also writes to the items: m_order becomes the place in the list, here the
    // third and last.
    EXPECT_EQ(back.m_order, 3);
}

// uid numbering while reading, and the repair of duplicates afterwards.
TEST_F(TaboluFiles, UidsAndOrder)
{
    // The first item takes 7. The item without a uid gets the next number, 8, while the file is
    // read. The second 7 is found only afterwards and becomes 9, so the next number to hand out is
    // 10.
    const std::string path =
        Write("uids.xml", "<r><Layout><Header Mode=\"Log File\"/><Items><Item Id=\"Vessel Name\" uid=\"7\"/>"
                          "<Item Id=\"Vessel Id\" uid=\"7\"/><Item Id=\"Vessel Width\"/></Items></Layout></r>");
    CTaboluXml xml;
    ASSERT_TRUE(xml.Load(path.c_str(), -1));
    ASSERT_EQ(xml.m_items.size(), 3u);
    EXPECT_EQ(xml.m_items[0]->m_uid, 7);
    EXPECT_EQ(xml.m_items[1]->m_uid, 9);
    EXPECT_EQ(xml.m_items[2]->m_uid, 8);
    EXPECT_EQ(xml.NextUid(), 10);

    // Orders 3, 0 (with sub items of 0 and 2) and 1.
    CTabolu t;
    for (int order : {3, 0, 1})
    {
        auto item = std::make_unique<CTaboluItem>(51);
        item->m_order = order;
        t.AddItem(std::move(item));
    }
    // AddItem marks the header as modified, unlike the reading of a file.
    EXPECT_EQ(t.m_header.m_modified, 1);
    for (int order : {0, 2})
    {
        t.m_items[1]->m_subItems.push_back(std::make_unique<CTaboluItem>(52));
        t.m_items[1]->m_subItems.back()->m_order = order;
    }
    // These pointers stay valid because the vectors hold unique_ptr: if a vector moves its
    // elements, the items themselves stay where they are.
    CTaboluItem* first = t.m_items[0].get();
    CTaboluItem* sub0 = t.m_items[1]->m_subItems[0].get();
    CTaboluItem* sub1 = t.m_items[1]->m_subItems[1].get();
    CTaboluItem* third = t.m_items[2].get();
    std::vector<CTaboluItem*> list;
    EXPECT_EQ(t.GetOrderedItems(list), 4);
    // The parent with order 0 gives way to its sub items. Sorted by order, third has 1, sub1 has 2
    // and first has 3; sub0 has 0, which means no order yet, and goes to the end.
    EXPECT_EQ(list, (std::vector<CTaboluItem*>{third, sub1, first, sub0}));
    // The sub item that had no order now has its place in the list, 4.
    EXPECT_EQ(sub0->m_order, 4);
}

TEST_F(TaboluFiles, ContextRules)
{
    // A null text marks the row whose XML is built in the loop. The item count is compared only
    // for rows that load.
    struct Case
    {
        const char* name;
        const char* text;
        bool loads;
        size_t items;
    } cases[] = {
        {"root name and its attributes do not matter",
         "<Whatever Mode=\"Display\"><Layout><Header Mode=\"Log File\"/><Item Id=\"Vessel Name\"/></Layout></Whatever>",
         true, 1},
        {"header before the layout is not read", "<r><Header Mode=\"Log File\"/><Layout/></r>", false, 0},
        {"items before the layout are not made", "<r><Item Id=\"x\"/><Layout><Header Mode=\"Log File\"/></Layout></r>",
         true, 0},
        {"sub item before any item is skipped",
         "<r><Layout><Header Mode=\"Log File\"/><SubItem Id=\"Vessel Name\"><Format Unit=\"Feet\"/></SubItem>"
         "<Item Id=\"Vessel Id\"/></Layout></r>",
         true, 1},
        {"a second layout element keeps the flag", "<r><Layout/><Header Mode=\"Log File\"/><Layout/><Item/></r>", true,
         1},
        {"not XML", "<r><Layout><Header Mode=\"Log File\"></r>", false, 0},
        {"unknown target", "<r><Layout><Header Mode=\"Printer\"/></Layout></r>", false, 0},
        {"empty file", "", false, 0},
        {"deep nesting", nullptr, true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string text;
        if (c.text)
            text = c.text;
        else
            text = "<r><Layout><Header Mode=\"Log File\"/><Item>" + std::string(2000, ' ') + [] {
                // 5000 nested elements test a reader that would recurse per level or keep a stack
                // of fixed size. The names are unknown, so they must be passed over and the one
                // item must remain.
                std::string s;
                for (int i = 0; i < 5000; ++i)
                    s += "<a>";
                for (int i = 0; i < 5000; ++i)
                    s += "</a>";
                return s;
            }() + "</Item></Layout></r>";
        const std::string path = Write("context.xml", text);
        CTaboluXml xml;
        // -1 takes any known kind, but a header whose mode is no known target is refused even
        // then.
        EXPECT_EQ(xml.Load(path.c_str(), -1), c.loads);
        if (c.loads)
        {
            EXPECT_EQ(xml.m_items.size(), c.items);
        }
    }
    // The unit of the skipped sub item's child went nowhere.
    CTaboluXml xml;
    // Index 3 is the row with the sub item before any item. A new row has to go after it, or this
    // number must change too.
    ASSERT_TRUE(xml.Load(Write("sub.xml", cases[3].text).c_str(), -1));
    // If the skipped sub item's Format had been applied to the next item, the unit would be 5, the
    // code for feet.
    EXPECT_EQ(xml.m_items[0]->m_property.m_unit, 0);
}

TEST_F(TaboluFiles, ListTemplatesInNameOrder)
{
    const std::string folder = "Settings/LogFile/";
    Copy("logfile_defaults.xml", folder + "b.xml");
    Copy("logfile_defaults.xml", folder + "A.xml");
    Copy("logfile_defaults.xml", folder + "c.XML");
    // A template's kind is written in its header and not in its name, so this file can be ruled
    // out only by reading it.
    Copy("display_odd_case.xml", folder + "B2.xml");           // another kind
    Copy("logfile_defaults.xml", folder + "d.txt");            // not a template file
    Write(folder + "broken.xml", "<r><Layout>");               // not XML
    fs::create_directories(root / folder / "sub.xml");         // a folder
    Copy("logfile_defaults.xml", folder + "sub.xml/deep.xml"); // not looked at
    CTaboluXml xml;
    std::vector<std::unique_ptr<CTaboluHeader>> headers;
    // An entry that is already in the list shows that ListTemplates replaces the content: the
    // count below is 3, not 4.
    headers.push_back(std::make_unique<CTaboluHeader>());
    ASSERT_TRUE(xml.ListTemplates(kTargetLogFile, headers));
    ASSERT_EQ(headers.size(), 3u);
    // The extension is matched without regard to case, so "c.XML" belongs to the list.
    const char* names[] = {"A.xml", "b.xml", "c.XML"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fs::path(headers[static_cast<size_t>(i)]->m_filePath.str()).filename(), names[i]);
    // The export folder holds no template. The result is then false, and the three headers from
    // the call before must be gone as well.
    EXPECT_FALSE(xml.ListTemplates(kTargetExport, headers));
    EXPECT_TRUE(headers.empty());

    EXPECT_EQ(GetTemplateFolder(kTargetLogFile, xml.GetProjectSettings()), CString(Folder("Settings/LogFile")));
    EXPECT_EQ(GetTemplateFolder(kTargetDisplay, xml.GetProjectSettings()), CString(Folder("Settings/Display")));
    EXPECT_EQ(GetTemplateFolder(kTargetExport, xml.GetProjectSettings()), CString(Folder("Settings/Export")));
    EXPECT_EQ(GetTemplateFolder(7, xml.GetProjectSettings()), CString());
}

// The header is written into the file; python's xml.etree finds nothing else
// changed and xmllint accepts the file; the file keeps its encoding.
TEST_F(TaboluFiles, SaveHeaderChangesOnlyTheHeader)
{
    // The comparison needs an outside interpreter. Where that is missing the test counts as
    // skipped, not as failed.
    if (Run("python3 -c 'print(1)'") != "1\n")
        GTEST_SKIP() << "python3 not available";
    const std::string utf8Text = Read((kTestData / "export_all.xml").string());
    std::string utf8 = utf8Text;
    // The declaration has to name the encoding that the bytes really have, or the parser would
    // decode them wrongly; 10 is the length of "ISO-8859-1".
    utf8.replace(utf8.find("ISO-8859-1"), 10, "UTF-8");
    utf8.replace(utf8.find("All fields"), 3, "\xC3\x84ll"); // a non-ASCII character outside the header
    const std::string withMark = "\xEF\xBB\xBF" + utf8;
    std::string utf16 = "\xFF\xFE";
    {
        std::string decl = utf8;
        decl.replace(decl.find("UTF-8"), 5, "UTF-16");
        // Each 16-bit unit is written low byte first, to agree with the mark FF FE at the start of
        // the text.
        for (char16_t c : Rux::utf8_to_utf16(decl))
        {
            utf16 += static_cast<char>(c & 0xFF);
            utf16 += static_cast<char>(c >> 8);
        }
    }
    std::string latin = utf8Text;
    // A lone B0 byte is not valid UTF-8, so a save that took the file for UTF-8 would damage it or
    // fail.
    latin.replace(latin.find("All fields"), 3, "\xB0ll"); // a degree sign, single byte
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* encoding;
        // The UTF-16 row passes the length 6 explicitly because its literal contains zero bytes,
        // and a string built from the bare pointer would end at the first one.
        std::string prefix; // the file's first bytes after the save
    } cases[] = {
        {"single byte", latin, "none", "<?xml"},
        {"UTF-8 with its mark", withMark, "utf-8-sig", "\xEF\xBB\xBF<?xml"},
        {"UTF-16 with its mark", utf16, "utf-16", std::string("\xFF\xFE<\0?\0", 6)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = Write("Settings/Export/save.xml", c.bytes);
        // The save overwrites the first file, so a second file with the same bytes is kept for the
        // comparison.
        const std::string before = Write("before.xml", c.bytes);
        CTaboluXml xml;
        ASSERT_TRUE(xml.Load(path.c_str(), kTargetExport));
        CTaboluHeader header = xml.m_header;
        // The header was loaded with the enabled number -3; 3 keeps the variant and sets the
        // enabled bit.
        header.m_output.SetEnabledFromNumber(3);
        header.m_output.m_flags |= CQOutput::kUtc;
        header.m_output.m_prefix = "\x03";
        header.m_output.m_folder = Folder("Export"); // the default folder is not written
        header.m_database = "/data/Jobs/survey 2.db";
        header.m_modified = 1;
        // A new object that has loaded nothing does the saving, so SaveHeader must get all it
        // needs from the header, including the path of the file to change.
        CTaboluXml saver;
        ASSERT_TRUE(saver.SaveHeader(header));
        const std::string after = Read(path);
        // Mark and encoding of the file must be the same after the save as before.
        EXPECT_EQ(after.substr(0, c.prefix.size()), c.prefix);
        int status = 0;
        // The paths are put in single quotes for the shell. The report lists the header's values
        // as lines of the form "Element.Attribute=value".
        const std::string report = Run("python3 '" + kDiffTool + "' '" + before + "' '" + path + "'", &status);
        ASSERT_EQ(status, 0) << report;
        // A line is searched for together with its line end, so a longer value that merely starts
        // the same does not pass. The values are in stored form: the read-only bits 1 appear as 2,
        // and the delimiter of comma and tab as "44 9".
        for (const std::string& line :
             {std::string("encoding=") + c.encoding,   std::string("Header.Mode=Export"),
              std::string("Header.Readonly=2"),        std::string("Output.Enabled=3"),
              std::string("Output.Trigger=Distance"),  std::string("Output.SysId1=7 5"),
              std::string("Output.Update=2 3"),        std::string("Output.Event=65"),
              std::string("Output.UpdateRate=30.00"),  std::string("Output.Prefix=\\ETX"),
              std::string("Output.Delimited=44 9"),    std::string("Output.Checksum=CRC32"),
              std::string("Output.Terminated=0"),      std::string("Output.Filetime=UTC, Static"),
              std::string("Output.Type=JSON"),         std::string("Output.UseCRSFile=1"),
              std::string("Export.PenRGB=255"),        std::string("Modified.Database=survey 2.db"),
              std::string("Modified.Project=Harbour"), std::string("Modified.Date=") + Today(false).GetString()})
            EXPECT_NE(report.find(line + "\n"), std::string::npos) << line << "\n" << report;
        EXPECT_EQ(report.find("Output.Folder="), std::string::npos) << report;
        // An export template gets no Display element, even though the header object always carries
        // display settings.
        EXPECT_EQ(report.find("Display."), std::string::npos) << report;
        // "valid" is printed only if xmllint succeeds; otherwise its messages, sent to the
        // standard output, show up in the failed comparison.
        EXPECT_EQ(Run("xmllint --noout '" + path + "' 2>&1 && echo valid"), "valid\n");
        // Read back: the header as saved, the database reduced to its file name.
        CTaboluXml back;
        ASSERT_TRUE(back.Load(path.c_str(), kTargetExport));
        EXPECT_EQ(back.m_header.m_output.GetEnabledNumber(), 3);
        EXPECT_EQ(back.m_header.m_output.m_prefix, CString("\x03"));
        // Only the name after the last separator is stored, and the blank in it must survive.
        EXPECT_EQ(back.m_header.m_database, CString("survey 2.db"));
        EXPECT_EQ(back.m_items.size(), 3u);
        EXPECT_EQ(back.m_header.m_information, xml.m_header.m_information);
    }
}

TEST_F(TaboluFiles, SaveHeaderRefusalsLeaveTheFile)
{
    // A refused save must return false and leave the file as it was, so the text also serves as
    // the expected content afterwards.
    struct Case
    {
        const char* name;
        const char* text;
        bool saves;
    } cases[] = {
        {"empty header element", "<r><Layout><Header Mode=\"Log File\"/><Items/></Layout></r>", true},
        {"file ends after the header", "<Layout Name=\"x\"><Header Mode=\"Log File\"></Header>", false},
        {"no header element", "<r><Layout><Output Mode=\"Log File\"/></Layout></r>", false},
        {"not closed", "<r><Layout><Header Mode=\"Log File\"><a></a></Layout></r>", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = Write("Settings/LogFile/t.xml", c.text);
        // The header is filled in by hand and not loaded, so the mode and the path have to be set
        // here before the save.
        CTaboluHeader header;
        header.m_mode = kTargetLogFile;
        header.m_filePath = path;
        header.m_output.m_filename = "new.txt";
        CTaboluXml xml;
        EXPECT_EQ(xml.SaveHeader(header), c.saves);
        if (!c.saves)
        {
            // Compared byte by byte: even a file rewritten with equal meaning would count as
            // changed.
            EXPECT_EQ(Read(path), c.text);
            continue;
        }
        CTaboluXml back;
        ASSERT_TRUE(back.Load(path.c_str(), kTargetLogFile));
        EXPECT_EQ(back.m_header.m_output.m_filename, CString("new.txt"));
        // The stored header closes itself in its start tag and has no room for child elements. The
        // save must turn it into a start and an end tag, and what follows, <Items/>, must come
        // right after it unchanged.
        EXPECT_NE(Read(path).find("</Header><Items/>"), std::string::npos) << Read(path);
    }
    CTaboluHeader missing;
    missing.m_filePath = (root / "none.xml").string();
    CTaboluXml xml;
    EXPECT_FALSE(xml.SaveHeader(missing));
    // Saving changes an existing template only; a missing file must not be created, not even as an
    // empty one.
    EXPECT_FALSE(fs::exists(root / "none.xml"));
}
