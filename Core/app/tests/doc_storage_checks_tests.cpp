/*
 * Runs the document's output checks against real files in a scratch folder and compares the
 * outcome with what a user would see and find on disk. Each test first creates a StorageScope,
 * which installs that folder as the project folders through a global setting, so the scope has to
 * exist before the document is used. State that has no public setter is put into a CControllerDoc
 * through DocAccess, and a BoxScope answers message boxes with a fixed button and records them.
 * The tests then compare the return value, the recorded texts in order and the files left behind.
 * Locks taken by a second open file or a forked process stand for other programs.
 */
#include <gtest/gtest.h>
#include "Core/app/tests/doc_access.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentMessages.h"
#include "Core/app/tests/doc_fixture.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/grids/Grid.h"
#include "libraries/grids/grid5/Grid5.h"
#include "libraries/kvt2/surface/SurfaceConfiguration.h"
#include "libraries/ui/base/MessageBoxCheck.h"

using namespace Rux::App;
using doctest_fixture::BoxScope;
using doctest_fixture::ScratchDir;

namespace
{
// The project's folders under a scratch folder, installed for a test's scope.
class StorageFolders : public Rux::IProjectFolders
{
public:
    explicit StorageFolders(std::string root) : m_root(std::move(root)) {}
    // Kinds are compared for equality, so a combination of bits such as 0x5 gives "Other", a
    // folder StorageScope does not create. Kind 0x4 with trailing set gives root/GridData/, and
    // without it root/GridData.
    CString GetFolder(DWORD kind, bool trailing) const override
    {
        const char* name = kind == 0x1 ? "Database" : kind == 0x4 ? "GridData" : kind == 0x100 ? "DtmData" : "Other";
        return CString((m_root + "/" + name + (trailing ? "/" : "")).c_str());
    }
    CString GetProjectFolder() const override { return CString(m_root.c_str()); }

private:
    std::string m_root;
};

// Member and body order matter here: dir is ready before the constructor body makes its
// subfolders, and the destructor body uninstalls the folders before dir itself is destroyed.
struct StorageScope
{
    ScratchDir dir;
    StorageScope()
    {
        for (const char* sub : {"Database", "GridData", "DtmData"})
            std::filesystem::create_directories(dir.path / sub);
        Rux::SetProjectFolders(std::make_shared<StorageFolders>(dir.path.string()));
    }
    // The setting outlives the test, so it is cleared here; otherwise a later test would resolve
    // its paths in this scratch folder.
    ~StorageScope() { Rux::SetProjectFolders(nullptr); }
    // The name is relative to the scratch folder and its parent folder must already exist, because
    // ofstream creates no folders and a failed open goes unnoticed here. The temporary stream
    // closes at the end of its statement, so the bytes are in the file before the path is
    // returned.
    std::string Write(const std::string& name, const std::string& bytes = "x")
    {
        const std::string path = dir.File(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // A grid of the current layout as the grid library makes it; of any
    // other, its version word alone.
    std::string WriteGrid(const std::string& name, int version)
    {
        if (version == kSoundingGridVersion)
        {
            const std::string path = dir.File(name);
            CRUXGrid grid;
            const int fields[] = {0, 1, 2};
            // An ASSERT macro cannot be used in a function that returns a value, so a failed
            // creation is recorded and the path is returned all the same.
            EXPECT_TRUE(grid.Create(path, 0.5, 0) && grid.AddLayer("Depth", fields));
            return path;
        }
        // Sixteen zero bytes with the version in the first four, in the machine's own byte order.
        // Nothing else in such a file is valid, so it serves only for checks that stop at the
        // version.
        std::string bytes(16, '\0');
        std::memcpy(bytes.data(), &version, 4);
        return Write(name, bytes);
    }
};

// A writer of another program: holds the file's exclusive lock.
class StorageCheckForeignWriter
{
public:
    // The file must already exist, since O_CREAT is not given. A flock lock belongs to the open
    // file description and not to the process, so this second descriptor conflicts with the
    // document's own lock attempts just as another process would.
    explicit StorageCheckForeignWriter(const std::string& path) : m_fd(::open(path.c_str(), O_RDWR))
    {
        // LOCK_NB makes a lock that is already taken show up as held == false instead of hanging
        // the test. Users assert held first, because without the lock an "in use" case would prove
        // nothing.
        held = m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    }
    // Closing the only descriptor also releases the lock, so no explicit unlock is needed.
    ~StorageCheckForeignWriter()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool held = false;

private:
    int m_fd;
};

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Only the first %s is replaced, by plain text substitution, so a percent sign inside the path
// does no harm. A text without %s comes back unchanged, which lets the table tests pass a path for
// every message.
std::string StorageText(const char* format, const std::string& value = {})
{
    std::string text = format;
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

// The texts are in the order shown. Comparing the whole vector therefore also checks the number of
// boxes, and an empty vector means that nothing was asked.
std::vector<std::string> ShownTexts(BoxScope& boxes)
{
    std::vector<std::string> texts;
    for (const auto& r : boxes.boxes->Shown())
        texts.push_back(r.text);
    return texts;
}

std::string StorageFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A surface folder P/GridData/area with its configuration listing files; P
// is the project folder, so the surface's moved files are looked for in the
// project's DtmData.
std::string WriteSurfaceConfiguration(const std::string& path, const std::vector<std::string>& files)
{
    // The layer name Depth and cell size 2 are what a surface made anew is later compared with,
    // and one test searches for the cell size text literally. File names are inserted without XML
    // escaping, so they must not contain characters such as & or <.
    std::string xml = "<surface><name>area</name><layername>Depth</layername><cellsize>2</cellsize><files>";
    for (const std::string& f : files)
        xml += "<file>" + f + "</file>";
    xml += "</files></surface>";
    // The batch test deletes the surface folder between cases, so it is made again here; the grid
    // file beside the configuration can only be written after this call.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << xml;
    return path;
}
} // namespace

// An existing DTM file is overwritten, appended to or kept by the storage
// type's question and the answer; nothing is asked or deleted otherwise.
TEST(DocStorageChecks, DtmFileQuestionsByTypeAndAnswer)
{
    struct Case
    {
        const char* name;
        int type;
        bool exists, ask, offerAll, overwriteAllIn;
        // An answer is given even where no box is expected. In "already yes to all" it is IDNO,
        // which would fail the check if it were used, so the deletion there can only come from the
        // incoming flag.
        int answer;
        // Passing and deleting are independent results: append passes and keeps the file,
        // overwrite passes and deletes it. For the overwrite question No fails the check, while a
        // closed box passes and leaves the file alone.
        bool pass, deleted, overwriteAllOut;
        const char* box; // null: no box
    } cases[] = {
        {"no file", 1, false, true, false, false, IDYES, true, false, false, nullptr},
        {"append type: overwrite", 1, true, true, false, false, IDYES, true, true, false, DocText::kDtmOverwriteAppend},
        {"append type: append", 3, true, true, false, false, IDNO, true, false, false, DocText::kDtmOverwriteAppend},
        {"append type: cancel", 6, true, true, false, false, IDCANCEL, false, false, false,
         DocText::kDtmOverwriteAppend},
        {"overwrite type: yes", 5, true, true, false, false, IDYES, true, true, false, DocText::kDtmOverwrite},
        {"overwrite type: no", 10, true, true, false, false, IDNO, false, false, false, DocText::kDtmOverwrite},
        {"overwrite type: yes to all", 2, true, true, true, false, IDYESTOALL, true, true, true,
         DocText::kDtmOverwrite},
        {"overwrite type: closed", 14, true, true, false, false, IDCANCEL, true, false, false, DocText::kDtmOverwrite},
        {"already yes to all", 5, true, true, true, true, IDNO, true, true, true, nullptr},
        {"not asking", 5, true, false, false, false, IDNO, true, false, false, nullptr},
        {"type without a file question", 8, true, true, false, false, IDYES, false, false, false, nullptr},
        {"type out of range", 15, true, true, false, false, IDYES, false, false, false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StorageScope scope;
        BoxScope boxes(c.answer);
        CControllerDoc doc;
        DocAccess::dtmStorageType(doc) = c.type;
        const std::string path = scope.dir.File("DtmData/area.dtm");
        if (c.exists)
            scope.Write("DtmData/area.dtm");
        doc.Recording().SetDtmPath(path);
        // The flag is passed by reference and carries "Yes to All" from one file to the next, so
        // its value after the call is part of the result.
        bool overwriteAll = c.overwriteAllIn;
        // With a null name the check falls back on the path set through SetDtmPath; the button
        // test below passes the name directly instead.
        EXPECT_EQ(doc.Recording().CheckDtmFile(c.offerAll, overwriteAll, nullptr, c.ask), c.pass);
        // True only if the file was there before and is gone now, so the case without a file
        // counts as nothing deleted.
        EXPECT_EQ(c.exists && !std::filesystem::exists(path), c.deleted);
        EXPECT_EQ(overwriteAll, c.overwriteAllOut);
        const auto shown = boxes.boxes->Shown();
        // This has to be an ASSERT, because shown[0] is read next and would be out of range if the
        // expected box did not appear.
        ASSERT_EQ(shown.size(), c.box ? 1u : 0u);
        if (c.box)
        {
            EXPECT_EQ(shown[0].text, StorageText(c.box, path));
        }
    }
}

// The two questions' buttons: Cancel is the default of overwrite-or-append;
// the overwrite question defaults to No and offers "Yes to All" when asked to.
TEST(DocStorageChecks, DtmQuestionButtons)
{
    StorageScope scope;
    const std::string path = scope.Write("DtmData/area.pts");
    for (auto [type, offerAll] : {std::pair{1, false}, std::pair{5, true}})
    {
        SCOPED_TRACE(type);
        // Cancel deletes the file in neither question, so area.pts is still there to be asked
        // about in the second round.
        BoxScope boxes(IDCANCEL);
        CControllerDoc doc;
        DocAccess::dtmStorageType(doc) = type;
        bool overwriteAll = false;
        doc.Recording().CheckDtmFile(offerAll, overwriteAll, path.c_str(), true);
        const auto shown = boxes.boxes->Shown();
        ASSERT_EQ(shown.size(), 1u);
        if (type == 1)
        {
            // In a message box style the low four bits select the button set and the 0xF00 bits
            // the default button. The third button of Yes, No, Cancel is Cancel.
            EXPECT_EQ(shown[0].style & 0x0F, MB_YESNOCANCEL);
            EXPECT_EQ(shown[0].style & 0xF00, MB_DEFBUTTON3);
        }
        else
        {
            // The standard button sets have no "Yes to All", so the box's own button list is
            // searched for its id.
            bool yesToAll = false;
            for (const auto& b : shown[0].buttons)
                yesToAll = yesToAll || b.id == IDYESTOALL;
            EXPECT_TRUE(yesToAll);
            EXPECT_EQ(shown[0].defaultButton, IDNO);
        }
    }
    bool overwriteAll = false;
    BoxScope boxes;
    CControllerDoc doc;
    EXPECT_FALSE(doc.Recording().CheckDtmFile(false, overwriteAll, nullptr, true)); // no DTM name at all
    EXPECT_EQ(ShownTexts(boxes), std::vector<std::string>{DocText::kDtmNameEmpty});
}

// A sounding grid must be chosen, exist, be of the current layout and not be
// written by another program; each failure has its one message.
TEST(DocStorageChecks, SoundingGridFile)
{
    StorageScope scope;
    const std::string current = scope.WriteGrid("GridData/current.grd", kSoundingGridVersion);
    const std::string old = scope.WriteGrid("GridData/old.grd", 20010101);
    const std::string busy = scope.WriteGrid("GridData/busy.grd", kSoundingGridVersion);
    const std::string missing = scope.dir.File("GridData/missing.grd");
    // The first 200 bytes keep the current version word but not the whole 248-byte header. The
    // file thus gets past the version test and must be refused for its length, with both numbers
    // in the message.
    const std::string cut = scope.Write("GridData/cut.grd", ReadBytes(current).substr(0, 200));
    StorageCheckForeignWriter writer(busy);
    ASSERT_TRUE(writer.held);
    struct Case
    {
        const char* name;
        std::string file; // empty: the map's (empty) entry
        // Index 0 is the main grid. The secondary wording is expected for index 2 here and for
        // index 1 in the dynamic surface test.
        int index;
        bool pass;
        std::string box;
    } cases[] = {
        {"main grid not chosen", "", 0, false, DocText::kMainGridNotSelected},
        {"secondary grid not chosen", "", 2, false, DocText::kSecondaryGridNotSelected},
        {"missing", missing, 0, false, StorageText(DocText::kGridNotFound, missing)},
        {"older layout", old, 0, false, StorageText(DocText::kGridOlderVersion, old)},
        {"cut short", cut, 0, false,
         "Sounding grid file '" + cut +
             "' cannot be used: it is cut short: its header at byte 0 reaches byte 248, the file holds 200 "
             "bytes.\nIt is kept as it is; please create a new sounding grid file first."},
        {"written by another program", busy, 0, false, StorageText(DocText::kGridInUse, busy)},
        {"usable", current, 0, true, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoxScope boxes;
        CControllerDoc doc;
        doc.Storage().SetSoundingFile(c.index, c.file);
        EXPECT_EQ(doc.Storage().CheckSoundingGridFile(nullptr, c.index), c.pass);
        EXPECT_EQ(ShownTexts(boxes), c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
    }
    // A file of another layout gives -1 and not its stored 20010101. The two-byte file gives -1 as
    // well, being too short for the four-byte version word.
    EXPECT_EQ(GetGridFileVersion(old), -1);
    EXPECT_EQ(GetGridFileVersion(scope.Write("short.grd", "ab")), -1);
}

// A real grid made by the grid library passes the check, and is "in use"
// while a grid writer in another process holds it open.
TEST(DocStorageChecks, SoundingGridOfTheGridLibrary)
{
    StorageScope scope;
    const std::string path = scope.dir.File("GridData/real.grd");
    {
        // The inner block ends this grid object's life before the first check, which expects that
        // nobody is writing the file.
        CRUXGrid grid;
        const int fields[] = {0, 1, 2};
        ASSERT_TRUE(grid.Create(path, 0.5, 0));
        ASSERT_TRUE(grid.AddLayer("Depth", fields));
    }
    CControllerDoc doc;
    doc.Storage().SetSoundingFile(0, path);
    {
        BoxScope boxes;
        EXPECT_TRUE(doc.Storage().CheckSoundingGridFile(nullptr, 0));
        EXPECT_TRUE(ShownTexts(boxes).empty());
    }
    // The pipe orders the two processes: the parent blocks in read until the child has tried to
    // open the grid, so the check cannot run too early.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    if (writer == 0)
    {
        // The grid object has to stay alive in the child for the file to stay in use, hence the
        // pause, which lasts until the parent kills the process.
        CRUXGrid grid;
        const char opened = grid.Open(path, false) ? 1 : 0;
        (void)!::write(ready[1], &opened, 1);
        ::pause();
        // _exit skips destructors and the test framework's shutdown, which in the child would act
        // on copies of the parent's objects, the scratch folder among them.
        _exit(0);
    }
    char opened = 0;
    ASSERT_EQ(::read(ready[0], &opened, 1), 1);
    EXPECT_EQ(opened, 1);
    {
        BoxScope boxes;
        EXPECT_FALSE(doc.Storage().CheckSoundingGridFile(nullptr, 0));
        EXPECT_EQ(ShownTexts(boxes), std::vector<std::string>{StorageText(DocText::kGridInUse, path)});
    }
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // waitpid has returned, so the child is gone and the kernel has closed its files and dropped
    // their locks. The same document must now accept the grid again without any reset.
    BoxScope boxes;
    EXPECT_TRUE(doc.Storage().CheckSoundingGridFile(nullptr, 0));
}

// A dynamic surface needs its configuration file beside it and must not be
// written by another program.
TEST(DocStorageChecks, DynamicSurface)
{
    StorageScope scope;
    const std::string alone = scope.Write("GridData/alone.sds");
    const std::string busy = scope.Write("GridData/busy.sds");
    scope.Write("GridData/busy.xml");
    // The file holds the single byte "x" and is still expected to pass, so this check may depend
    // on the configuration file and the lock but not on valid grid content.
    const std::string usable = scope.Write("GridData/usable.sds");
    scope.Write("GridData/usable.xml");
    StorageCheckForeignWriter writer(busy);
    ASSERT_TRUE(writer.held);
    struct Case
    {
        std::string file;
        int index;
        bool pass;
        std::string box;
    } cases[] = {
        {alone, 0, false, DocText::kMainGridNotSelected},
        {alone, 1, false, DocText::kSecondaryGridNotSelected},
        {busy, 0, false, StorageText(DocText::kSurfaceInUse, busy)},
        {usable, 0, true, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        BoxScope boxes;
        CControllerDoc doc;
        EXPECT_EQ(doc.Storage().CheckDynamicSurface(c.file.c_str(), c.index), c.pass);
        EXPECT_EQ(ShownTexts(boxes), c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
    }
}

// Before a replay into a dynamic surface: a surface that already holds the
// batch's processed-data files is overwritten only on Yes; one holding other
// files is added to (Yes), made anew (No) or the run cancelled; an empty one
// is simply used. A new surface keeps the database's coordinate system, holds
// no files and has an empty grid file.
TEST(DocStorageChecks, DynamicSurfaceFilesOfABatch)
{
    StorageScope scope;
    const std::string surface = scope.dir.File("GridData/area/area.surface");
    const std::string configuration = scope.dir.File("GridData/area/area.xml");
    // The batch entry Line?7.db leads to this name: the '?' becomes a blank and the extension
    // becomes kvt. One case lists the file relative to the project folder, so both spellings must
    // be recognised as the same file.
    const std::string batchKvt = scope.Write("DtmData/Line 7.kvt");
    const std::string otherKvt = scope.Write("DtmData/other.kvt");
    const std::string wkt = "PROJCS[\"survey\"]";
    struct Case
    {
        const char* name;
        bool readable;
        std::vector<std::string> files;
        int answer;
        // overwriteAll is also set when files are added or the surface is empty, so it does not
        // mean that the surface was replaced. Only created says that, and it selects which half of
        // the loop body's checks applies.
        bool pass, overwriteAll, created;
        const char* box;
    } cases[] = {
        {"unreadable configuration", false, {}, IDYES, true, false, false, nullptr},
        {"batch files, overwrite", true, {batchKvt, otherKvt}, IDYES, true, true, true, DocText::kOverwriteSurface},
        {"batch files, keep", true, {"DtmData/Line 7.kvt"}, IDNO, false, false, false, DocText::kOverwriteSurface},
        {"other files, add", true, {otherKvt}, IDYES, true, true, false, DocText::kAddToSurface},
        {"other files, new surface", true, {otherKvt}, IDNO, true, true, true, DocText::kAddToSurface},
        {"other files, cancel", true, {otherKvt}, IDCANCEL, false, false, false, DocText::kAddToSurface},
        {"empty surface", true, {}, IDNO, true, true, false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starting from no folder keeps a surface made in one case from being found by the next.
        std::filesystem::remove_all(scope.dir.File("GridData/area"));
        WriteSurfaceConfiguration(configuration, c.files);
        std::ofstream(surface) << "old grid";
        if (!c.readable)
            std::ofstream(configuration, std::ios::trunc) << "<surface>";
        // Taken after the configuration may have been damaged, so the unreadable case is compared
        // with its damaged text.
        const std::string before = StorageFile(configuration);
        BoxScope boxes(c.answer);
        CControllerDoc doc;
        DocAccess::header(doc).SetCrsWkt(wkt, 0);
        DocAccess::batchEntries(doc).push_back({"/data/Line?7.db", 1, {}}); // '?' cannot be in a file name
        bool overwriteAll = false;
        EXPECT_EQ(doc.Storage().CheckDynamicSurfaceFiles(overwriteAll, surface.c_str(), 0), c.pass);
        EXPECT_EQ(overwriteAll, c.overwriteAll);
        EXPECT_EQ(ShownTexts(boxes), c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
        if (!c.created)
        {
            // Where no new surface is made, both files must be byte for byte as before. The loop
            // then moves on, because "old grid" is no grid that could be opened.
            EXPECT_EQ(StorageFile(configuration), before);
            EXPECT_EQ(StorageFile(surface), "old grid");
            continue;
        }
        Rux::KVT2::Surface::lightweight_surface_configuration made;
        ASSERT_TRUE(Rux::KVT2::Surface::read_surface_configuration(made, configuration));
        // The file list is emptied while layer name and cell size are carried over from the old
        // configuration, as the comparisons with Depth and 2.0 show.
        EXPECT_TRUE(made.files.empty());
        EXPECT_EQ(made.layer_name, "Depth");
        Rux::Grid5::grid grid;
        ASSERT_TRUE(grid.open(surface, true));
        EXPECT_EQ(grid.coordinate_system(), wkt);
        EXPECT_EQ(grid.cell_size(), 2.0);
        ASSERT_EQ(grid.layers().layers().size(), 1u);
        EXPECT_EQ(grid.layers().layers()[0].name, "Depth");
        EXPECT_TRUE(grid.no_partitions());
    }

    // A surface that cannot be made anew (its configuration's cell size is 0)
    // fails the check and says so.
    {
        std::filesystem::remove_all(scope.dir.File("GridData/area"));
        WriteSurfaceConfiguration(configuration, {otherKvt});
        std::string xml = StorageFile(configuration);
        // The search text is 12 characters long, which is the length replaced. If
        // WriteSurfaceConfiguration ever wrote another cell size, find would return npos and
        // replace would throw.
        xml.replace(xml.find("<cellsize>2<"), 12, "<cellsize>0<");
        std::ofstream(configuration, std::ios::binary | std::ios::trunc) << xml;
        std::ofstream(surface) << "old grid";
        BoxScope boxes(IDNO);
        CControllerDoc doc;
        DocAccess::batchEntries(doc).push_back({"/data/Line?7.db", 1, {}});
        bool overwriteAll = false;
        EXPECT_FALSE(doc.Storage().CheckDynamicSurfaceFiles(overwriteAll, surface.c_str(), 0));
        // Two boxes in this order: the question, answered No to ask for a new surface, and then
        // the report that it could not be made.
        EXPECT_EQ(ShownTexts(boxes), (std::vector<std::string>{DocText::kAddToSurface,
                                                               StorageText(DocText::kSurfaceNotCreated, surface)}));
    }

    // The batch's own preparation (main grid kind 3, a dynamic surface) takes the same path.
    {
        WriteSurfaceConfiguration(configuration, {batchKvt});
        std::ofstream(surface, std::ios::trunc) << "old grid";
        BoxScope boxes(IDYES);
        CControllerDoc doc;
        DocAccess::header(doc).SetCrsWkt(wkt, 0);
        DocAccess::batchEntries(doc).push_back({"/data/Line?7.db", 1, {}});
        EXPECT_TRUE(doc.Storage().PrepareBatchOutputNames(3, 0, 0, "", false, surface.c_str()));
        EXPECT_EQ(ShownTexts(boxes), std::vector<std::string>{DocText::kOverwriteSurface});
        Rux::Grid5::grid grid;
        ASSERT_TRUE(grid.open(surface, true));
        EXPECT_EQ(grid.coordinate_system(), wkt);
    }

    // A surface that another program writes is in use: nothing is asked or made.
    WriteSurfaceConfiguration(configuration, {batchKvt});
    std::ofstream(surface, std::ios::trunc) << "held grid";
    // The surface lists the batch's file and the answer is Yes, which without the lock would
    // replace it as in the second table case. The single expected text shows that the lock is
    // tested before the question.
    StorageCheckForeignWriter writer(surface);
    ASSERT_TRUE(writer.held);
    BoxScope boxes(IDYES);
    CControllerDoc doc;
    DocAccess::batchEntries(doc).push_back({"/data/Line?7.db", 1, {}});
    bool overwriteAll = false;
    EXPECT_FALSE(doc.Storage().CheckDynamicSurfaceFiles(overwriteAll, surface.c_str(), 0));
    EXPECT_EQ(ShownTexts(boxes), std::vector<std::string>{StorageText(DocText::kSurfaceInUse, surface)});
    EXPECT_EQ(StorageFile(surface), "held grid");
}

// The checks before recording: nothing when resuming from pause or without a
// multibeam module; otherwise every enabled grid, then the DTM file.
TEST(DocStorageChecks, ChecksBeforeRecording)
{
    StorageScope scope;
    // The file exists in every case, so a case that ends without the DTM question shows that the
    // DTM check was not reached or had nothing to ask.
    const std::string dtm = scope.Write("DtmData/survey.pts");
    struct Case
    {
        const char* name;
        WorkerRequest lastRequest;
        // Grid kind 0 means no grid to check, 1 a sounding grid and 3 a dynamic surface. In the
        // two "not chosen" cases the DTM type is 1 as well, yet only the grid message may appear:
        // a failed grid ends the checks.
        int variant, gridKind, dtmType;
        bool pass;
        const char* box;
    } cases[] = {
        {"resuming", WorkerRequest::Pause, 1, 1, 1, true, nullptr},
        {"no multibeam module", WorkerRequest::None, 0, 1, 1, true, nullptr},
        {"grid not chosen", WorkerRequest::None, 1, 1, 1, false, DocText::kMainGridNotSelected},
        {"surface not chosen", WorkerRequest::None, 1, 3, 1, false, DocText::kMainGridNotSelected},
        {"no DTM file", WorkerRequest::None, 1, 0, 0, true, nullptr},
        {"DTM file exists", WorkerRequest::None, 1, 0, 1, false, DocText::kDtmOverwriteAppend},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoxScope boxes(IDCANCEL);
        CControllerDoc doc;
        DocAccess::lastRecordingRequest(doc) = c.lastRequest;
        DocAccess::multibeamVariant(doc) = c.variant;
        doc.Storage().SetGridKind(0, c.gridKind);
        DocAccess::dtmStorageType(doc) = c.dtmType;
        doc.Recording().SetDtmPath(dtm);
        EXPECT_EQ(doc.Recording().CheckStorageBeforeRecording(), c.pass);
        EXPECT_EQ(ShownTexts(boxes),
                  c.box ? std::vector<std::string>{StorageText(c.box, dtm)} : std::vector<std::string>{});
    }
}

// A batch names each database's DTM file after it (or all after the current
// DTM name), asks once per existing file (once in all with a shared name),
// and stops at a database whose settings differ from the first one's.
TEST(DocStorageChecks, BatchOutputNames)
{
    StorageScope scope;
    // Ends in a slash, so the expected paths below are made by appending a file name.
    const std::string dtm = scope.dir.File("DtmData/");
    scope.Write("DtmData/A.pts");
    scope.Write("DtmData/B.pts");
    scope.Write("DtmData/Shared.pts");
    // Makes one entry per stamp, at most three because there are three names. The stamp is what
    // the settings comparison works on: equal numbers stand for databases recorded with equal
    // settings.
    auto batch = [](CControllerDoc& doc, std::vector<int64_t> stamps) {
        DocAccess::batchEntries(doc).clear();
        const char* names[] = {"/data/A.db", "/data/B.db", "/data/C:1.db"};
        for (size_t i = 0; i < stamps.size(); ++i)
            DocAccess::batchEntries(doc).push_back({names[i], stamps[i], {}});
    };
    {
        BoxScope boxes(IDNO); // append to each
        CControllerDoc doc;
        batch(doc, {5, 5, 5});
        EXPECT_TRUE(doc.Storage().PrepareBatchOutputNames(0, 1, 0, "", false, nullptr));
        EXPECT_EQ(DocAccess::batchEntries(doc)[0].dtmPath, dtm + "A.pts");
        EXPECT_EQ(DocAccess::batchEntries(doc)[1].dtmPath, dtm + "B.pts");
        // The colon of "C:1" becomes a blank. No such file exists, so only A and B lead to a
        // question.
        EXPECT_EQ(DocAccess::batchEntries(doc)[2].dtmPath, dtm + "C 1.pts");
        EXPECT_EQ(boxes.boxes->Shown().size(), 2u); // A and B exist
    }
    {
        BoxScope boxes(IDNO);
        CControllerDoc doc;
        batch(doc, {5, 5, 5});
        // With the shared name switched on, only the file name of /x/Shared.pts is used and its
        // folder gives way to the project's DtmData. Three entries then share one existing file,
        // which is asked about once.
        EXPECT_TRUE(doc.Storage().PrepareBatchOutputNames(0, 1, 1, "/x/Shared.pts", false, nullptr));
        for (const auto& e : DocAccess::batchEntries(doc))
            EXPECT_EQ(e.dtmPath, dtm + "Shared.pts");
        EXPECT_EQ(boxes.boxes->Shown().size(), 1u);
    }
    {
        BoxScope boxes(IDNO);
        CControllerDoc doc;
        batch(doc, {5, 5, 5});
        // The fifth argument suppresses the questions, although A.pts and B.pts still exist.
        EXPECT_TRUE(doc.Storage().PrepareBatchOutputNames(0, 1, 0, "", true, nullptr));
        EXPECT_TRUE(boxes.boxes->Shown().empty());
    }
    {
        BoxScope boxes(IDNO);
        CControllerDoc doc;
        batch(doc, {5, 6, 5});
        // Stamps 5, 6, 5: the second entry differs from the first, so B is named and the batch is
        // refused.
        EXPECT_FALSE(doc.Storage().PrepareBatchOutputNames(0, 0, 0, "", false, nullptr));
        EXPECT_EQ(ShownTexts(boxes),
                  std::vector<std::string>{StorageText(DocText::kBatchSettingsDiffer, "/data/B.db")});
    }
    {
        BoxScope boxes;
        CControllerDoc doc;
        batch(doc, {5});
        EXPECT_FALSE(doc.Storage().PrepareBatchOutputNames(1, 0, 0, "", false, nullptr));
        EXPECT_EQ(ShownTexts(boxes), std::vector<std::string>{DocText::kMainGridNotSelected});
    }
    {
        // Without a path the session's main grid is the one checked.
        const std::string grid = scope.WriteGrid("GridData/batch.grd", kSoundingGridVersion);
        BoxScope boxes;
        CControllerDoc doc;
        batch(doc, {5});
        doc.Storage().SetSoundingFile(0, grid);
        EXPECT_TRUE(doc.Storage().PrepareBatchOutputNames(1, 0, 0, "", false, nullptr));
        EXPECT_TRUE(boxes.boxes->Shown().empty());
        const std::string missing = scope.dir.File("GridData/gone.grd");
        // The document still has its usable main grid, so the failure shows that a path given here
        // takes precedence over it.
        EXPECT_FALSE(doc.Storage().PrepareBatchOutputNames(1, 0, 0, "", false, missing.c_str()));
        EXPECT_EQ(ShownTexts(boxes), std::vector<std::string>{StorageText(DocText::kGridNotFound, missing)});
    }
}

// The echosounder control text joins the latest setting of each echosounder
// that reported one; names that use it follow unless a recording is running.
TEST(DocStorageChecks, EchosounderControlTextFollowsTheSettings)
{
    StorageScope scope;
    for (bool recording : {false, true})
    {
        SCOPED_TRACE(recording);
        CControllerDoc doc;
        doc.SetRunMode(RunModeOnline);
        DocAccess::naming(doc).namingType = 5;
        DocAccess::naming(doc).userDefinedName = "Run #E";
        doc.Storage().SetStoragePath("before.db");
        doc.RunState().SetRecording(recording);
        // The first echosounder contributes its last text, B, and the fourth C. The second and
        // third have nothing to report and must add neither text nor an extra blank, which gives
        // "B C".
        DocAccess::echosounderControls(doc) = {{{"A", "B"}}, {{}}, {{""}}, {{"C"}}};
        doc.EchosounderLists().RefreshEchosounderControlText();
        EXPECT_EQ(DocAccess::nameSource(doc).echosounderControl, "B C");
        // The #E in "Run #E" is replaced by the control text, and the sequence number is appended.
        // While recording, the text itself is still refreshed but the path stays, since the
        // running file must keep its name.
        EXPECT_EQ(doc.Storage().GetStoragePath(),
                  recording ? "before.db" : scope.dir.File("Database/Run B C - 0001.db"));
    }
}

// Settling the names online keeps the session they came from in the
// registry; in replay nothing is written there.
TEST(DocStorageChecks, OnlineNamesKeepTheSessionInTheRegistry)
{
    StorageScope scope;
    for (int mode : {RunModeReplay, RunModeOnline})
    {
        SCOPED_TRACE(mode);
        // Removes a value left by an earlier run or loop pass; otherwise the replay case could
        // find an old number and look as if it had written one.
        CRUXRegistry("Session\\Online", 2, 1).DeleteValue("SequenceNr");
        CControllerDoc doc;
        doc.SetRunMode(mode);
        doc.Session().SequenceNr = 17;
        doc.Recording().SettleRecordingFileNames(false);
        DWORD sequence = 0;
        const bool written = CRUXRegistry("Session\\Online", 2, 1).ReadDWord("SequenceNr", sequence);
        EXPECT_EQ(written, mode == RunModeOnline);
        if (written)
        {
            EXPECT_EQ(sequence, 17u);
        }
    }
}
