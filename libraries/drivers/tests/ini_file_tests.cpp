// Driver INI files: the profile rules the files were made under, checked
// against hand-written texts and against Python's configparser, and the
// sections of the driver definition format with their defaults and codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <json/json.h>

#include "libraries/core/Json.h"
#include "libraries/drivers/GenericEvent.h"
#include "libraries/drivers/GenericItem.h"
#include "libraries/drivers/RUXIniFile.h"
#include "libraries/drivers/tests/drivers_fixture.h"
#include "platform/win32/PrivateProfile.h"

namespace
{

using rux_test::DriverFolders;

class IniFile : public DriverFolders
{};

TEST_F(IniFile, ReadsHandWrittenTextsByTheProfileRules)
{
    struct Case
    {
        const char* text;
        const char* section;
        const char* key;
        const char* expected;
    };
    const std::string longValue(300, 'v');
    const std::string text300 = "[S]\r\nK=" + longValue + "\r\n";
    const Case cases[] = {
        {"[General]\r\nName = Alpha \t\r\n", "General", "Name", "Alpha"},
        {"[general]\nNAME=x\n", "GENERAL", "name", "x"},
        {"  [ S ]  \nK=1\n", "S", "K", "1"},
        {"[S]\n;K=commented\n  ; K=also\nK=real\n", "S", "K", "real"},
        {"[S]\nK=a ; not a comment\n", "S", "K", "a ; not a comment"},
        {"[S]\nK=\"quoted  value\"\n", "S", "K", "quoted  value"},
        {"[S]\nK='single'\n", "S", "K", "single"},
        {"[S]\nK=\"unbalanced'\n", "S", "K", "\"unbalanced'"},
        {"[S]\nK=\"\n", "S", "K", "\""},
        {"[S]\nK=first\nk=second\n", "S", "K", "first"},
        {"[S]\nK=1\n[s]\nK=2\nJ=3\n", "S", "K", "1"},
        {"[S]\nK=1\n[s]\nK=2\nJ=3\n", "S", "J", "dflt"},
        {"K=outside\n[S]\nJ=1\n", "S", "K", "dflt"},
        {"[S]\nno equals sign\nK=v\n", "S", "no equals sign", "dflt"},
        {"[S]\nK=\n", "S", "K", ""},
        {"[S]\nK = = x\n", "S", "K", "= x"},
        {"[S]\r\nK=a\xB8"
         "b\r\n",
         "S", "K",
         "a\xC2\xB8"
         "b"},
        {"[S]\nK=caf\xE9\n", "S", "K", "caf\xC3\xA9"},
        {"[S]\nK=v", "S", "K", "v"},
        {"", "S", "K", "dflt"},
    };
    for (const Case& c : cases)
    {
        const std::string path = Write("case.ini", c.text);
        std::string value;
        CRUXIniFile(path, false).GetText(c.section, c.key, value, "dflt");
        EXPECT_EQ(value, c.expected) << c.text;
    }
    std::string value;
    CRUXIniFile(Write("long.ini", text300), false).GetText("S", "K", value);
    EXPECT_EQ(value, longValue.substr(0, 259));
    CRUXIniFile(Path("missing.ini"), false).GetText("S", "K", value, "dflt  ");
    EXPECT_EQ(value, "dflt");
    int n = 7;
    EXPECT_FALSE(CRUXIniFile(Path("missing.ini"), false).GetInt("S", "K", n));
    EXPECT_EQ(n, 0);
}

TEST_F(IniFile, NumbersReadTheirLeadingPartAndIgnoreTheLocale)
{
    const std::string path = Write("n.ini", "[S]\nA= -12abc\nB=x1\nC=2147483648\nD= 1.5e2xyz\nE=,5\nF=+0.25\n");
    CRUXIniFile ini(path, false);
    struct Case
    {
        const char* key;
        int i;
        double d;
    };
    const Case cases[] = {{"A", -12, -12}, {"B", 0, 0}, {"C", 2147483647, 2147483648.0},
                          {"D", 1, 150},   {"E", 0, 0}, {"F", 0, 0.25}};
    for (const Case& c : cases)
    {
        int i = -99;
        double d = -99;
        ini.GetInt("S", c.key, i);
        ini.GetDouble("S", c.key, d);
        EXPECT_EQ(i, c.i) << c.key;
        EXPECT_DOUBLE_EQ(d, c.d) << c.key;
    }
    int abs = 0;
    ini.GetAbsInt("S", "A", abs);
    EXPECT_EQ(abs, 12);
    EXPECT_EQ(CRUXIniFile::FormatDouble(0.1234567), "0.123457");
    EXPECT_EQ(CRUXIniFile::FormatDouble(-2.5), "-2.500000");
}

TEST_F(IniFile, WritingKeepsEveryOtherByteAndOrdersNewKeys)
{
    const std::string original = "; header comment\n[General]\nName = Alpha\n\n[String]\nStartChars=$\n";
    const std::string path = Write("w.ini", original);
    ASSERT_TRUE(Rux::platform::WritePrivateProfileString("General", "Name", "Beta", path));
    EXPECT_EQ(Read("w.ini"), "; header comment\n[General]\nName=Beta\n\n[String]\nStartChars=$\n");
    ASSERT_TRUE(Rux::platform::WritePrivateProfileString("general", "Added", "1", path));
    ASSERT_TRUE(Rux::platform::WritePrivateProfileString("New", "K", "v", path));
    EXPECT_EQ(Read("w.ini"),
              "; header comment\n[General]\nName=Beta\nAdded=1\r\n\n[String]\nStartChars=$\n[New]\r\nK=v\r\n");
    // Texts that would make new lines or sections are refused, the file unchanged.
    const std::string before = Read("w.ini");
    EXPECT_FALSE(Rux::platform::WritePrivateProfileString("General", "Name", "x\r\n[Evil]\r\nK=1", path));
    EXPECT_FALSE(Rux::platform::WritePrivateProfileString("General", "a=b", "x", path));
    EXPECT_FALSE(Rux::platform::WritePrivateProfileString("Gen]eral", "a", "x", path));
    EXPECT_EQ(Read("w.ini"), before);
    // Removing a key, then a whole section.
    ASSERT_TRUE(Rux::platform::WritePrivateProfileString("General", "Added", std::nullopt, path));
    ASSERT_TRUE(Rux::platform::WritePrivateProfileString("New", std::nullopt, std::nullopt, path));
    EXPECT_EQ(Read("w.ini"), "; header comment\n[General]\nName=Beta\n\n[String]\nStartChars=$\n");
    // No temporary files are left behind.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(root))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

// Runs the independent reader on a file and returns its sections.
Json::Value PythonRead(const std::string& path)
{
    const std::string out = path + ".json";
    const std::string cmd =
        std::string(RUX_PYTHON3) + " " + RUX_DRIVERS_SCRIPTS + "/ini_dump.py '" + path + "' > '" + out + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return Rux::Json::ParseFile(out);
}

TEST_F(IniFile, WrittenDefinitionReadsBackEqualInConfigparser)
{
    // A new definition by name: it lives in the writable folder from the start.
    CRUXIniFile ini("def.ini", true);
    const std::string path = ini.GetPath();
    ASSERT_EQ(path, Path(Data("Drivers/Definitions/Input/def.ini")));
    ini.Clear();
    ini.WriteGeneral("1.2",
                     "Depth \xC3\xA9"
                     "cho, dual",
                     "Echo", "10,22", "GenSerial.exe", "2", "opc.tcp://h:4840");
    ini.WriteStringSection("$GP", 10, 44, 1, 0, 12, 80, 2);
    ini.WriteChecksum(1, 3, 1, 40, 42, 2, 2);
    ini.WriteTimeTag(1, 0);
    CGenericItem depth(22, 30);
    depth.number = 1;
    depth.factor = 0.1234567;
    depth.mask = 0;
    depth.minimumValue = -5.25;
    CGenericItem time(22, 0);
    time.number = 2;
    time.mask = 17;
    time.encoding = 99; // unknown: written empty
    ini.WriteItem(depth);
    ini.WriteItem(time);
    ini.WriteEventInfo(1, 1);
    CGenericEventClass cls;
    cls.id = 1;
    cls.sequential = true;
    cls.name = "Cable";
    ini.WriteClass(cls);
    CGenericEvent ev;
    ev.id = 1;
    ev.classId = 1;
    ev.description = "Start of line";
    ev.linkedIds = {2, 5};
    ini.WriteEvent(ev);

    const Json::Value py = PythonRead(path);
    ASSERT_TRUE(py.isObject());
    const Rux::platform::ProfileDocument doc(*Rux::platform::ReadProfileBytes(path));
    const std::vector<std::string> sections = doc.Sections();
    EXPECT_EQ(sections, (std::vector<std::string>{"General", "String", "Checksum", "Time tag", "Item 1", "Item 2",
                                                  "EventInfo", "Class 1", "Event 1"}));
    EXPECT_EQ(py.getMemberNames().size(), sections.size());
    for (const std::string& s : sections)
    {
        ASSERT_TRUE(py.isMember(s)) << s;
        EXPECT_EQ(py[s].getMemberNames().size(), doc.Keys(s).size()) << s;
        for (const std::string& k : doc.Keys(s))
        {
            std::string ours;
            ini.GetText(s, k, ours);
            EXPECT_EQ(py[s][k].asString(), ours) << s << "/" << k;
        }
    }
    EXPECT_EQ(py["General"]["Revision"].asString(), "3");
    EXPECT_EQ(py["General"]["Description"].asString(), "Depth \xC3\xA9"
                                                       "cho, dual");
    EXPECT_EQ(py["Checksum"]["Method"].asString(), "CRC16");
    EXPECT_EQ(py["Checksum"]["Encoding"].asString(), "Decimal");
    EXPECT_EQ(py["Item 1"]["Factor"].asString(), "0.123457");
    EXPECT_EQ(py["Item 1"]["Mask"].asString(), "");
    EXPECT_EQ(py["Item 2"]["Mask"].asString(), "HH:MM:SS.nxs");
    EXPECT_EQ(py["Item 2"]["Encoding"].asString(), "");
    EXPECT_EQ(py["Event 1"]["LinkedId 2"].asString(), "5");
    EXPECT_NE(Read(Data("Drivers/Definitions/Input/def.ini")).find("\r\n"), std::string::npos);

    // And back through our own reader.
    CRUXIniFile::General g;
    ini.ReadGeneral(g);
    EXPECT_EQ(g.revision, 3);
    EXPECT_EQ(g.executable, "GenSerial.exe");
    std::unique_ptr<CGenericItem> item = ini.ReadItem(2);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->mask, 17);
    EXPECT_EQ(item->encoding, -1);
    EXPECT_EQ(item->obsName, "System Time");
}

TEST_F(IniFile, SectionDefaultsAndCodes)
{
    const std::string path = Write("d.ini", "[General]\nRevision=-4\n"
                                            "[Item 3]\nSystemId=0\nField=Depth\n"
                                            "[Item 4]\nSystemId=10\nField=Depth\nMask=hhmmssnxs\nEncoding=HEX\n"
                                            "[Item 5]\nSystemId=10\nField=depth\nMask=NONE\nObsName=Mine\n");
    CRUXIniFile ini(path, false);
    EXPECT_EQ(ini.ReadRevision(), 4);
    CRUXIniFile::General g;
    ini.ReadGeneral(g);
    EXPECT_EQ(g.slotCounts, "0");
    int enable = -1, method = -1, startAt = -1, stopAt = -1, position = -1, length = -1, encoding = -1;
    ini.ReadChecksum(enable, method, startAt, stopAt, position, length, encoding);
    EXPECT_EQ(std::vector<int>({enable, method, startAt, stopAt, position, length, encoding}),
              std::vector<int>({0, 1, 0, 0, 0, 0, 1}));
    int gps = -1, systemDate = -1;
    ini.ReadTimeTag(gps, systemDate);
    EXPECT_EQ(gps, 0);
    EXPECT_EQ(systemDate, 1);
    std::string start;
    int term, sep, minF, maxF, minL, maxL, items;
    ini.ReadStringSection(start, term, sep, minF, maxF, minL, maxL, items);
    EXPECT_EQ(term, 10);
    EXPECT_EQ(items, 0);

    EXPECT_FALSE(ini.ReadItem(3));
    auto item4 = ini.ReadItem(4);
    ASSERT_TRUE(item4);
    EXPECT_EQ(item4->number, 4);
    EXPECT_EQ(item4->field, 30);
    EXPECT_EQ(item4->mask, 0);
    EXPECT_EQ(item4->encoding, 1);
    EXPECT_EQ(item4->slotNumber, -1);
    EXPECT_EQ(item4->obsName, "Depth");
    auto item5 = ini.ReadItem(5);
    ASSERT_TRUE(item5);
    EXPECT_EQ(item5->field, -1);
    EXPECT_EQ(item5->obsName, "Mine");

    // Defaults written back: the method and encoding get their names.
    ini.WriteChecksum(enable, method, startAt, stopAt, position, length, encoding);
    std::string m, e;
    CRUXIniFile(ini.GetPath(), false).GetText("Checksum", "Method", m);
    CRUXIniFile(ini.GetPath(), false).GetText("Checksum", "Encoding", e);
    EXPECT_EQ(m, "NMEA");
    EXPECT_EQ(e, "Hexadecimal");

    struct Name
    {
        const char* name;
        int method;
    };
    for (const Name& n : {Name{"Modulo", 2}, Name{"CRC16", 3}, Name{"CRC32", 4}, Name{"crc32", 1}, Name{"", 1},
                          Name{"NONE", 1}, Name{"NMEA", 1}})
        EXPECT_EQ(CRUXIniFile::ChecksumMethodFromName(n.name), n.method) << n.name;
    EXPECT_EQ(CRUXIniFile::ChecksumMethodName(7), "NMEA");
    EXPECT_EQ(CRUXIniFile::ChecksumEncodingFromName("Decimal"), 2);
    EXPECT_EQ(CRUXIniFile::ChecksumEncodingFromName("decimal"), 1);
}

TEST_F(IniFile, EventDefinitionsAreBoundedByTheFile)
{
    const std::string path = Write("e.ini", "[EventInfo]\nNumberOfClasses=2000000000\nNumberOfEvents=2\n"
                                            "[Class 1]\nId=1\nSequential=7\nName=Cable\n"
                                            "[Event 1]\nId=1\nClass=1\nNumberOfLinkedEvents=3\n"
                                            "LinkedId 1=5\nLinkedId 2=0\nLinkedId 3=5\n"
                                            "[Event 2]\nId=2\nNumberOfLinkedEvents=2000000000\nLinkedId 1=1\n");
    CRUXIniFile ini(path, false);
    CGenericEventClassList classes;
    CGenericEventList events;
    ASSERT_TRUE(ini.ReadEventDefinitions(classes, events));
    ASSERT_EQ(classes.GetCount(), 1u);
    EXPECT_TRUE(classes.GetAt(0)->sequential);
    ASSERT_EQ(events.GetCount(), 2u);
    EXPECT_EQ(events.GetAt(0)->linkedIds, std::vector<int>{5});
    EXPECT_EQ(events.GetAt(1)->linkedIds, std::vector<int>{1});
    EXPECT_EQ(events.GetCounter(), 2);

    // A missing Class section reads with the defaults of the format.
    auto missing = ini.ReadClass(9);
    EXPECT_EQ(missing->id, 0);

    CRUXIniFile empty;
    EXPECT_FALSE(empty.ReadEventDefinitions(classes, events));
    EXPECT_EQ(classes.GetCount(), 0u);
    EXPECT_EQ(events.GetCount(), 0u);
}

TEST_F(IniFile, InstallationDefinitionsAreCopiedBeforeTheyChange)
{
    const std::string original = "; shipped\n[General]\nRevision=2\nDescription = Shipped echo\n[String]\n"
                                 "StartChars=$\n";
    Write(Inst("Drivers/Definitions/Input/echo.ini"), original);
    Write(Inst("Ini Files/old.ini"), "[General]\nName=old\n");

    std::string found;
    ASSERT_TRUE(CRUXIniFile::FindDriverIniFile("echo.ini", found));
    EXPECT_EQ(found, Path(Inst("Drivers/Definitions/Input/echo.ini")));

    CRUXIniFile ini("echo.ini", true);
    EXPECT_EQ(ini.GetPath(), found);
    ini.WriteTimeTag(1, 1);
    const std::string copy = Path(Data("Drivers/Definitions/Input/echo.ini"));
    EXPECT_EQ(ini.GetPath(), copy);
    EXPECT_EQ(Read(Inst("Drivers/Definitions/Input/echo.ini")), original);
    EXPECT_EQ(Read(Data("Drivers/Definitions/Input/echo.ini")),
              original + "[Time tag]\r\nApplyGPS2UTC=1\r\nUseSystemDate=1\r\n");

    // From now on the copy is the one found, and the one listed.
    ASSERT_TRUE(CRUXIniFile::FindDriverIniFile("echo.ini", found));
    EXPECT_EQ(found, copy);
    EXPECT_EQ(CRUXIniFile("echo.ini", true).GetPath(), copy);
    std::vector<std::string> listed;
    CRUXIniFile::ListDriverIniFiles(listed);
    EXPECT_EQ(listed, (std::vector<std::string>{copy, Path(Inst("Ini Files/old.ini"))}));

    // A name that differs only in letter case finds the same file.
    ASSERT_TRUE(CRUXIniFile::FindDriverIniFile("OLD.INI", found));
    EXPECT_EQ(found, Path(Inst("Ini Files/old.ini")));
    // A new definition goes to the writable folder.
    EXPECT_EQ(CRUXIniFile("new.ini", true).GetPath(), Path(Data("Drivers/Definitions/Input/new.ini")));
    // Names from outside that try to leave the folders are refused.
    for (const char* bad : {"../echo.ini", "..", "a/b.ini", "a\\b.ini", "/etc/passwd", ""})
    {
        EXPECT_FALSE(CRUXIniFile::FindDriverIniFile(bad, found)) << bad;
        CRUXIniFile refused(bad, true);
        EXPECT_TRUE(refused.GetPath().empty()) << bad;
        refused.WriteTimeTag(1, 1); // stores nothing
    }
    EXPECT_FALSE(std::filesystem::exists(Path(Data("Drivers/Definitions/echo.ini"))));
}

TEST_F(IniFile, ClearStartsAnEmptyCopy)
{
    Write(Inst("Drivers/Definitions/Input/gen.ini"), "[General]\nName=shipped\n");
    CRUXIniFile ini("gen.ini", true);
    ini.Clear();
    ini.WriteGeneral("1", "d", "n", "10", "x.exe", "0", "");
    EXPECT_EQ(Read(Data("Drivers/Definitions/Input/gen.ini")),
              "[General]\r\nRevision=3\r\nVersion=1\r\nDescription=d\r\nName=n\r\nType=10\r\nExecutable=x.exe\r\n"
              "Slots=0\r\nEndpoint=\r\n");
    EXPECT_EQ(Read(Inst("Drivers/Definitions/Input/gen.ini")), "[General]\nName=shipped\n");
}

// Without the machine's writable folder nothing reaches a definition of the
// installation: the copy cannot be made, so the write is refused, and a
// rewrite has nowhere to go and says why.
TEST_F(IniFile, WithoutAWritableFolderTheInstallationIsNeverWritten)
{
    const std::string original = "[General]\r\nDescription=Shipped\r\n";
    Write(Inst("Drivers/Definitions/Input/echo.ini"), original);
    Write("plain");
    SetEnv("RUX_MACHINE_DATA", Path("plain/machine"));

    CRUXIniFile ini("echo.ini", true);
    ini.WriteTimeTag(1, 1);
    EXPECT_TRUE(ini.GetPath().empty());
    CRUXIniFile rewrite("echo.ini", true);
    rewrite.BeginRewrite();
    rewrite.WriteGeneral("1", "d", "n", "5", "x.exe", "-1", "");
    std::error_code error;
    EXPECT_FALSE(rewrite.Commit(&error));
    EXPECT_TRUE(error);
    EXPECT_EQ(Read(Inst("Drivers/Definitions/Input/echo.ini")), original);
}

// A read of the items tells how many sections the file holds and what of
// it the items do not hold: names that mean nothing to the editor, sections
// the file holds twice and values longer than a read takes. A file read whole
// (a value of the longest a read takes included) tells nothing.
TEST_F(IniFile, ItemsTellWhatTheyDoNotHold)
{
    // A key the section holds again is read once, by its first value.
    Write("odd.ini", "[General]\nDescription=odd\nComment=" + std::string(260, 'c') +
                         "\ncomment=" + std::string(300, 'c') +
                         "\n[String]\nNumberOfItems=4\n"
                         "[Item 1]\nSystemId=5\nField=Heading True\nEncoding=ASCII\nMask=NONE\n"
                         "[Item 2]\nSystemId=5\nField=Gyro Value\nEncoding=UTF8\nMask=DDMMYY\n"
                         "[Item 3]\nSystemId=45\nField=Latitude\nMask=XXMM\n"
                         "[item 1]\nSystemId=5\nField=Gyro Value\n[General]\nDescription=again\n"
                         "[Item 9]\nSystemId=5\n");
    CRUXIniFile::ItemsReport report;
    const auto items = CRUXIniFile(Path("odd.ini"), false).ReadItems(4, 2, &report);
    EXPECT_EQ(items.size(), 2u); // no more than the limit
    EXPECT_EQ(report.sections, 3);
    EXPECT_EQ(report.notHeld, (std::vector<std::string>{
                                  "[General] Comment: a value of 260 characters; only its first 259 are read",
                                  "[item 1] a second time: only the first is read",
                                  "[General] a second time: only the first is read",
                                  "[Item 1] Field=Heading True: no item type of that name is known",
                                  "[Item 2] Encoding=UTF8: no encoding of that name is known",
                              }));
    report = {};
    CRUXIniFile(Path("odd.ini"), false).ReadItems(4, 10, &report);
    EXPECT_EQ(report.notHeld.back(), "[Item 3] Mask=XXMM: no mask of that name is known");

    Write("whole.ini", "[General]\nDescription=whole\nComment=" + std::string(259, 'c') +
                           "\n[Item 1]\nSystemId=5\nField=Gyro Value\nEncoding=\nMask=\n");
    report = {};
    EXPECT_EQ(CRUXIniFile(Path("whole.ini"), false).ReadItems(1, 10, &report).size(), 1u);
    EXPECT_EQ(report.sections, 1);
    EXPECT_TRUE(report.notHeld.empty());
}

// [General] is read from the part of the file up to the section after it,
// with the rules of the whole file: the first section of the name is read,
// wherever it stands; a held reading sees the file as it was.
TEST_F(IniFile, GeneralReadsTheFirstSectionOfItsNameWhereverItStands)
{
    Write("late.ini", "; made by hand\n[String]\nStartChars=$\n  [ general ]\nDescription = first\n[Item 1]\n"
                      "SystemId=5\n[General]\nDescription=second\nName=n2\n");
    CRUXIniFile::General g;
    CRUXIniFile(Path("late.ini"), false).ReadGeneral(g);
    EXPECT_EQ(g.description, "first");
    EXPECT_EQ(g.name, "");
    Write("last.ini", "[String]\nStartChars=$\n[General]\nDescription=last");
    CRUXIniFile(Path("last.ini"), false).ReadGeneral(g);
    EXPECT_EQ(g.description, "last");

    CRUXIniFile held(Path("last.ini"), false);
    held.Hold();
    Write("last.ini", "[General]\nDescription=changed\n");
    held.ReadGeneral(g);
    EXPECT_EQ(g.description, "last");
    CRUXIniFile(Path("last.ini"), false).ReadGeneral(g);
    EXPECT_EQ(g.description, "changed");
}

// The list's read of [General] alone and a read of the whole file take the
// same section for the same header, however its line ends (a carriage return
// alone ends a line for other readers), and a key added after a last line
// that ends in a carriage return alone starts a line of its own.
TEST_F(IniFile, EveryReadFindsTheSameGeneralAndAddedKeysStartTheirLine)
{
    const char* headers[] = {"[General]\r\n", "[General\r\r\n", "[General]\r\r\n", " [ General \r]\n", "[General\n"};
    for (const char* header : headers)
    {
        SCOPED_TRACE(header);
        Write("odd.ini", std::string(header) + "Description=Gyro\r\nExecutable=GenSerial.exe\r\n[String]\r\n");
        CRUXIniFile::General listed, whole;
        CRUXIniFile(Path("odd.ini"), false).ReadGeneral(listed); // the list's read, up to the next section
        CRUXIniFile held(Path("odd.ini"), false);
        held.Hold(); // the editor's read of the whole file
        held.ReadGeneral(whole);
        EXPECT_EQ(listed.description, whole.description);
        EXPECT_EQ(listed.executable, whole.executable);
        EXPECT_EQ(whole.description, "Gyro");
    }

    Write("cr.ini", "[General]\r\nVersion=1\r");
    ASSERT_TRUE(Rux::platform::WritePrivateProfileString("General", "Name", "Gyro", Path("cr.ini")));
    std::ifstream in(Path("cr.ini"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[General]\r\nVersion=1\r\nName=Gyro\r\n");
    std::string version;
    CRUXIniFile(Path("cr.ini"), false).GetText("General", "Version", version);
    EXPECT_EQ(version, "1");
}

// The file is Windows-1252 text: the first character it cannot hold is named.
TEST_F(IniFile, NamesTheFirstCharacterTheFileCannotHold)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Gyro 1", ""},
        {"Gyr\xC3\xB8 \xC3\xBCn\xC3\xAF \xE2\x82\xAC", ""},    // ø ü ï €: all in the code page
        {"Gyr\xC3\xB8 \xE6\xB8\xAC \xC3\xBC", "\xE6\xB8\xAC"}, // 測
        {"a\xC5\xBC"
         "b\xF0\x9F\x98\x80",
         "\xC5\xBC"},                              // ż before an emoji
        {"x\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}, // an emoji
    };
    for (const auto& [text, first] : cases)
        EXPECT_EQ(CRUXIniFile::FirstCharacterNotHeld(text), first) << text;
}

// The section index of the profile engine follows edits in the middle of
// the file: every key stays where the file has it and is found there.
TEST(ProfileDocument, EditsInTheMiddleKeepEverySectionFound)
{
    Rux::platform::ProfileDocument doc("[A]\r\na=1\r\n; note\r\n[B]\r\nb=1\r\n[C]\r\nc=1\r\n[a]\r\na=2\r\n");
    EXPECT_EQ(doc.Get("C", "c"), "1");
    EXPECT_EQ(doc.Get("a", "A"), "1");   // the first of a name
    ASSERT_TRUE(doc.Set("A", "x", "2")); // the lines after it move
    EXPECT_EQ(doc.Get("C", "c"), "1");
    ASSERT_TRUE(doc.Set("C", "c", "3"));
    ASSERT_TRUE(doc.RemoveSection("B"));
    EXPECT_FALSE(doc.Get("B", "b"));
    EXPECT_EQ(doc.Get("C", "c"), "3");
    ASSERT_TRUE(doc.Set("D", "d", "4")); // a new section at the end
    ASSERT_TRUE(doc.Set("D", "e", "5"));
    ASSERT_TRUE(doc.RemoveKey("A", "a"));
    EXPECT_EQ(doc.Get("D", "e"), "5");
    EXPECT_EQ(doc.Serialize(), "[A]\r\nx=2\r\n; note\r\n[C]\r\nc=3\r\n[a]\r\na=2\r\n[D]\r\nd=4\r\ne=5\r\n");
}

} // namespace
