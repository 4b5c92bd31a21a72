// Shapes and shape lists: closure, extents, centres and fitting worked out
// by hand, the vessel outline against numpy's float32 (tools/
// make_shape_records.py), record files written by python and the archive
// form byte for byte and over hostile archives.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <unistd.h>

#include "libraries/canvas/Shape.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/MemFile.h"
#include "platform/win32/AtomicFile.h"

namespace fs = std::filesystem;

namespace
{
const fs::path kData = RUX_TESTDATA_DIR;

std::vector<sShapeRecord> Records(std::initializer_list<int> firsts)
{
    std::vector<sShapeRecord> out;
    float x = 0;
    for (int first : firsts)
        out.push_back(sShapeRecord{x++, 2.0f * x, -x, first, 1, 2, 0x00ABCDEF});
    return out;
}

CShape Square(float z = 0)
{
    CShape s;
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}})
        s.AddVertex({x, y, z});
    return s;
}

std::vector<BYTE> Store(const CShapeList& list)
{
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store);
        const_cast<CShapeList&>(list).Serialize(ar);
        ar.Close();
    }
    const size_t n = static_cast<size_t>(file.GetLength());
    BYTE* bytes = file.Detach();
    std::vector<BYTE> out(bytes, bytes + n);
    free(bytes);
    return out;
}

void Load(CShapeList& list, std::vector<BYTE> bytes)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    list.Serialize(ar);
}
} // namespace

TEST(Shape, RecordsStartShapesAtFirstFields)
{
    struct Case
    {
        std::initializer_list<int> firsts;
        std::vector<std::string> names;
        std::vector<int> counts;
    };
    for (const Case& c : {Case{{1, 0, 0, 1, 0}, {"1", "2"}, {3, 2}}, Case{{0, 0, 1}, {"", "1"}, {2, 1}}})
    {
        CShapeList list;
        const auto records = Records(c.firsts);
        list.AddRecords(records.data(), records.size());
        ASSERT_EQ(list.GetCount(), static_cast<int>(c.names.size()));
        for (int i = 0; i < list.GetCount(); ++i)
        {
            EXPECT_EQ(list.GetAt(i).m_strName.str(), c.names[i]);
            EXPECT_EQ(list.GetAt(i).GetVertexCount(), c.counts[i]);
        }
    }
    // A shape started without a first record keeps the defaults; one started
    // by a record takes its colour, fill and pen style.
    CShapeList list;
    const auto records = Records({0, 1});
    list.AddRecords(records.data(), records.size());
    EXPECT_EQ(list.GetAt(0).m_penColour, 0xFF0000u);
    EXPECT_FALSE(list.GetAt(0).m_bFilled);
    EXPECT_EQ(list.GetAt(1).m_penColour, 0x00ABCDEFu);
    EXPECT_EQ(list.GetAt(1).m_fillColour, 0x00ABCDEFu);
    EXPECT_TRUE(list.GetAt(1).m_bFilled);
    EXPECT_EQ(list.GetAt(1).m_penStyle, 2);
}

TEST(Shape, RecordFileFromPythonLoadsAndSavesUncapped)
{
    CShapeList list;
    ASSERT_TRUE(list.LoadRecords((kData / "shapes.rec").c_str()));
    ASSERT_EQ(list.GetCount(), 3);
    const CShape& tri = list.GetAt(0);
    EXPECT_EQ(tri.GetVertexCount(), 4);
    EXPECT_TRUE(tri.m_bClosed);
    EXPECT_TRUE(tri.m_bFilled);
    EXPECT_EQ(tri.m_penColour, 0x0000FFu);
    EXPECT_EQ(tri.GetVertex(2).y, 3.0f);
    const CShape& line = list.GetAt(1);
    EXPECT_EQ(line.m_strName.str(), "2");
    EXPECT_EQ(line.m_penStyle, 2);
    EXPECT_EQ(line.GetVertex(0).x, -1.5f);
    EXPECT_EQ(line.GetVertex(1).y, -2.25f);
    // Past the 1000 records that older files were limited to.
    EXPECT_EQ(list.GetAt(2).GetVertexCount(), 1005);
    EXPECT_EQ(list.GetAt(2).GetVertex(1004).x, 1004.0f);

    // Saved again: the same bytes as python wrote (the first field is
    // written as 1, the colour as the pen colour).
    const fs::path out = fs::temp_directory_path() / ("rux_shapes_" + std::to_string(getpid()) + ".rec");
    ASSERT_TRUE(list.SaveRecords(out.c_str()));
    std::ifstream a(kData / "shapes.rec", std::ios::binary), b(out, std::ios::binary);
    std::vector<char> want{std::istreambuf_iterator<char>(a), {}}, got{std::istreambuf_iterator<char>(b), {}};
    want[4 * 28 + 12] = 1; // python wrote 5 there
    EXPECT_EQ(got, want);

    // A file whose length is not whole records: the tail is not read. A
    // failed save leaves the old file.
    {
        std::ofstream cut(out, std::ios::binary | std::ios::trunc);
        cut.write(want.data(), 55);
    }
    ASSERT_TRUE(list.LoadRecords(out.c_str()));
    EXPECT_EQ(list.VertexCount(), 1);
    Rux::FailAtomicWriteStepForTest(Rux::AtomicWriteStep::Write, ENOSPC);
    EXPECT_FALSE(list.SaveRecords(out.c_str()));
    Rux::FailAtomicWriteStepForTest(Rux::AtomicWriteStep::Write, 0);
    EXPECT_EQ(fs::file_size(out), 55u);
    fs::remove(out);
    EXPECT_FALSE(list.LoadRecords(out.c_str()));
    EXPECT_TRUE(list.IsEmpty());
}

TEST(Shape, InfiniteAndHugeCoordinatesGiveBoundedIntegers)
{
    // Found by fuzzing record files: a vertex at x = -inf made the integer
    // centre undefined. Two records: (-inf, 1, 0) starting a shape, then
    // (3e38, -3e38, 0).
    const char* hex = "000080ff0000803f000000000100000000000000000000000000ff00"
                      "ffff7f7effff7ffe00000000000000000000000000000000000000ff";
    std::vector<BYTE> bytes;
    for (const char* p = hex; p[0] && p[1]; p += 2)
        bytes.push_back(static_cast<BYTE>(std::stoi(std::string(p, 2), nullptr, 16)));
    ASSERT_EQ(bytes.size(), 2 * sizeof(sShapeRecord));
    std::vector<sShapeRecord> records(2);
    std::memcpy(records.data(), bytes.data(), bytes.size());
    CShapeList list;
    list.AddRecords(records.data(), records.size());
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetCenter(4).first, std::numeric_limits<int>::min());
    EXPECT_EQ(list.GetAt(0).GetCenter(4).first, std::numeric_limits<int>::min());
    EXPECT_EQ(list.GetAt(0).GetExtentX(), std::numeric_limits<int>::max());
    // Two large coordinates keep a finite centre.
    CShape far;
    far.AddVertex({3e38f, 3e38f, 0});
    far.AddVertex({3e38f, 3e38f, 0});
    EXPECT_EQ(far.GetCenterF(4).x, 3e38f);
    EXPECT_EQ(far.GetCenter(4).first, std::numeric_limits<int>::max());
}

TEST(Shape, ClosureFollowsTheGeometry)
{
    CShape s = Square();
    EXPECT_TRUE(s.m_bClosed);
    EXPECT_EQ(s.NudgeFirstX(), 1);
    EXPECT_FALSE(s.m_bClosed);
    EXPECT_EQ(s.Close(), 1);
    EXPECT_EQ(s.GetVertexCount(), 5);
    EXPECT_EQ(s.Close(), 0); // already closed
    CShape two;
    two.m_bClosed = FALSE;
    two.AddVertex({0, 0, 0});
    two.AddVertex({0, 0, 0});
    EXPECT_FALSE(two.m_bClosed); // two vertices keep the flag
    EXPECT_EQ(two.Close(), 0);
    CShape empty;
    EXPECT_EQ(empty.NudgeFirstY(), 0);
    // Bad indexes raise and change nothing; inserting past the end pads.
    EXPECT_THROW(s.SetVertex(5, {}), CInvalidArgException);
    EXPECT_THROW(s.RemoveVertex(-1), CInvalidArgException);
    EXPECT_THROW(s.InsertVertex(-1, {}), CInvalidArgException);
    EXPECT_EQ(s.GetVertexCount(), 5);
    empty.InsertVertex(2, {7, 7, 7});
    ASSERT_EQ(empty.GetVertexCount(), 4);
    EXPECT_EQ(empty.GetVertex(2).x, 7.0f);
    EXPECT_EQ(empty.GetVertex(3).x, 0.0f);
}

TEST(Shape, ExtentsCentresAndEquality)
{
    CShape s;
    s.AddVertex({2, -1.5f, 4});
    s.AddVertex({5, 3.5f, 4});
    EXPECT_EQ(s.GetExtentX(), 5); // the origin always counts
    EXPECT_EQ(s.GetExtentY(), 5);
    EXPECT_EQ(s.GetExtentZ(), 4);
    struct Case
    {
        int view;
        float a, b;
    };
    for (const Case c : {Case{0, 3.5f, 4}, Case{3, 1, 4}, Case{4, 3.5f, 1}, Case{1, 3.5f, 1}})
    {
        EXPECT_EQ(s.GetCenterF(c.view).x, c.a) << c.view;
        EXPECT_EQ(s.GetCenterF(c.view).y, c.b) << c.view;
    }
    EXPECT_EQ(s.GetCenter(0), (std::pair{3, 4}));
    EXPECT_TRUE(s.IsConstantZ());
    EXPECT_FALSE(s.IsConstantX());
    EXPECT_FALSE(s.IsFlat());

    CShape moved = s;
    moved.Translate(10, 10, 10);
    moved.m_penWidth = 9;
    EXPECT_TRUE(moved == s); // coordinates and pen width are not compared
    moved.m_strName = "X";
    EXPECT_TRUE(moved != s);
    // A copy resets the view state.
    s.m_bShowVertices = TRUE;
    s.SelectVertex(1);
    s.SetScale(true, 3);
    const CShape copy(s);
    EXPECT_FALSE(copy.m_bShowVertices);
    EXPECT_EQ(copy.m_selectedVertex, -1);
    EXPECT_FALSE(copy.m_bUseScale);
    s.SelectVertex(2);
    EXPECT_EQ(s.m_selectedVertex, -1);
}

TEST(Shape, VesselOutlineAsNumpyGivesIt)
{
    const float expected[][2] = {
#include "libraries/canvas/tests/testdata/vessel.inc"
    };
    CShapeList list;
    list.SetVesselOutline(100, 20, 0x123456);
    ASSERT_EQ(list.GetCount(), 1);
    const CShape& s = list.GetAt(0);
    ASSERT_EQ(s.GetVertexCount(), 14);
    for (int i = 0; i < 14; ++i)
    {
        EXPECT_EQ(s.GetVertex(i).x, expected[i][0]) << i;
        EXPECT_EQ(s.GetVertex(i).y, expected[i][1]) << i;
        EXPECT_EQ(s.GetVertex(i).z, 0.0f);
    }
    EXPECT_FALSE(std::signbit(s.GetVertex(13).x));
    EXPECT_TRUE(s.m_bClosed);
    EXPECT_FALSE(s.m_bFilled);
    EXPECT_EQ(s.m_fillColour, 0x123456u);
    EXPECT_EQ(list.GetExtentX(), 20.0f);
    EXPECT_EQ(list.GetExtentY(), 100.0f);
}

TEST(Shape, ListExtentsFitAndCentre)
{
    CShapeList list;
    auto a = std::make_unique<CShape>(Square());
    a->Scale(4, 2, 1);
    a->Translate(1, 1, 0); // x 1..5, y 1..3, z 0
    auto b = std::make_unique<CShape>();
    b->AddVertex({-3, 7, 2});
    b->AddVertex({-3, 8, 6}); // x constant -3, not flat
    list.AddTail(std::move(a));
    list.AddTail(std::move(b));
    EXPECT_EQ(list.GetExtentX(), 8.0f);
    EXPECT_EQ(list.GetExtentX(&CShape::IsFlat), 4.0f);
    EXPECT_EQ(list.GetExtentY(&CShape::IsConstantX), 1.0f);
    EXPECT_EQ(list.GetExtentZ(), 6.0f);
    const sVertex lo = list.GetMin(0), hi = list.GetMax(4), abs = list.GetMaxAbs(2);
    EXPECT_EQ(lo.x, -3.0f);
    EXPECT_EQ(lo.y, std::numeric_limits<float>::max()); // view 0 does not see y
    EXPECT_EQ(hi.y, 8.0f);
    EXPECT_EQ(hi.z, std::numeric_limits<float>::lowest());
    EXPECT_EQ(abs.x, 0.0f);
    EXPECT_EQ(abs.y, 8.0f);
    EXPECT_EQ(list.GetCenterF(4).x, 1.0f);
    EXPECT_EQ(list.GetCenterF(4).y, 4.5f);
    EXPECT_EQ(list.VertexCount(), 6);
    EXPECT_FALSE(list.IsFlat());

    CShapeList centred(list);
    centred.CenterOnOrigin(true);
    EXPECT_EQ(centred.GetAt(1).GetVertex(0).x, -4.0f);
    EXPECT_EQ(centred.GetAt(1).GetVertex(0).y, 2.5f);
    EXPECT_EQ(centred.GetAt(1).GetVertex(0).z, 2.0f);

    // Fitted to 16 x 24 by the flat shape's extents (4 across, 2 along).
    list.FitTo(24, 16, &CShape::IsFlat);
    EXPECT_EQ(list.GetAt(0).GetVertex(2).x, 20.0f);
    EXPECT_EQ(list.GetAt(0).GetVertex(2).y, 36.0f);
    EXPECT_EQ(list.GetAt(1).GetVertex(1).z, 6.0f);
    // An axis without extent is left alone rather than divided by zero.
    CShapeList line;
    auto flatY = std::make_unique<CShape>();
    flatY->AddVertex({0, 5, 0});
    flatY->AddVertex({2, 5, 0});
    line.AddTail(std::move(flatY));
    line.FitTo(10, 10);
    EXPECT_EQ(line.GetAt(0).GetVertex(1).x, 10.0f);
    EXPECT_EQ(line.GetAt(0).GetVertex(1).y, 5.0f);
}

TEST(Shape, ArchiveFormByteForByteAndRoundTrip)
{
    CShapeList list;
    auto s = std::make_unique<CShape>();
    s->m_strName = "Ab";
    s->m_penColour = 0x11223344;
    s->m_bHatched = TRUE;
    s->AddVertex({1.0f, 2.0f, 3.0f});
    list.AddTail(std::move(s));
    const std::vector<BYTE> bytes = Store(list);
    // count 1; name: length byte 2, "Ab"; pen colour; style 0; fill blue;
    // filled 0; hatch 3; closed 1; hatched 1; one vertex.
    const std::vector<BYTE> want = {1,    0, 0, 0, 2, 'A', 'b', 0x44, 0x33, 0x22, 0x11, 0, 0,    0, 0, 0,    0,
                                    0xFF, 0, 0, 0, 0, 0,   3,   0,    0,    0,    1,    0, 0,    0, 1, 0,    0,
                                    0,    1, 0, 0, 0, 0,   0,   0x80, 0x3F, 0,    0,    0, 0x40, 0, 0, 0x40, 0x40};
    EXPECT_EQ(bytes, want);

    // Loading appends; a stored closed flag closes an open ring of 3.
    CShapeList open;
    auto tri = std::make_unique<CShape>();
    tri->AddVertex({0, 0, 0});
    tri->AddVertex({1, 0, 0});
    tri->AddVertex({0, 1, 0});
    tri->m_bClosed = TRUE; // held as stored
    open.AddTail(std::move(tri));
    CShapeList loaded;
    loaded.AddTail(std::make_unique<CShape>());
    Load(loaded, Store(open));
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(loaded.GetAt(1).GetVertexCount(), 4);
    EXPECT_TRUE(loaded.GetAt(1).m_bClosed);
    Load(loaded, bytes);
    EXPECT_EQ(loaded.GetAt(2).m_strName.str(), "Ab");
    EXPECT_EQ(loaded.GetAt(2).m_penColour, 0x11223344u);
    EXPECT_TRUE(loaded.GetAt(2).m_bHatched);
}

TEST(Shape, HostileArchivesEndCleanly)
{
    CShapeList list;
    list.AddTail(std::make_unique<CShape>(Square()));
    const std::vector<BYTE> good = Store(list);
    // Every cut raises the end-of-file error; the shapes read so far stay.
    for (size_t n = 0; n < good.size(); ++n)
    {
        CShapeList cut;
        EXPECT_THROW(Load(cut, std::vector<BYTE>(good.begin(), good.begin() + n)), CArchiveException) << n;
    }
    // Counts far beyond the data: no allocation from them, an end-of-file
    // error after the bytes that are there; negative counts are refused.
    struct Case
    {
        size_t offset;
        int32_t value;
    };
    for (const Case c : {Case{0, 0x7FFFFFFF}, Case{33, 0x7FFFFFFF}, Case{0, -1}, Case{33, -5}})
    {
        std::vector<BYTE> bad = good;
        std::memcpy(&bad[c.offset], &c.value, 4);
        CShapeList loaded;
        EXPECT_THROW(Load(loaded, bad), CArchiveException) << c.offset << " " << c.value;
        EXPECT_LE(loaded.VertexCount(), 4);
    }
}
