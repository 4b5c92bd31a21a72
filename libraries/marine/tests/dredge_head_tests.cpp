// Dredge-head models and pairs against independent computations
// (tools/dredge_head_reference.py): generated cells and volumes, footprints
// through the attitude matrix, archive bytes, and the header-list form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/core/RUXRegistry.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HdrRecordIds.h"
#include "libraries/marine/DredgeHeadPair.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/MemFile.h"
#include "platform/win32/Registry.h"

using namespace Rux::Dredging;

namespace
{
// Runs the Python script through the shell and returns what it prints. If the process cannot be
// started the result is an empty string, which the generate and footprint tests report as a
// missing line or a wrong count instead of passing.
std::string HeadReference(const std::string& args)
{
    std::string out;
    const std::string cmd = std::string(RUX_PYTHON3) + " " + RUX_MARINE_TOOLS + "/dredge_head_reference.py " + args;
    if (FILE* p = popen(cmd.c_str(), "r"))
    {
        char buf[4096];
        while (fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    return out;
}

// Turns pairs of hex digits into bytes: "0aff" gives {10, 255}. Line ends are cut first, since a
// trailing "\r\n" would count as one more pair and std::stoi throws on it. A single digit left
// over at the end is dropped.
std::vector<BYTE> HeadHex(std::string hex)
{
    while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r'))
        hex.pop_back();
    std::vector<BYTE> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<BYTE>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

template <class T> std::vector<BYTE> HeadStore(T& object)
{
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        // The archive buffers its output, so it has to be closed before the file length below is
        // taken.
        ar.Close();
    }
    std::vector<BYTE> bytes(size_t(file.GetLength()));
    // Storing left the position at the end; without the seek the read would return nothing.
    file.Seek(0, CFile::begin);
    file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

// CMemFile attaches to the buffer it is given, so the by-value parameter keeps the bytes alive for
// the whole load and callers can go on patching their own vector. Exceptions from Serialize pass
// through to the caller, which the refusal tests depend on.
template <class T> void HeadLoad(T& object, std::vector<BYTE> bytes)
{
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar);
}

// The arguments of one Generate call, in the order in which both Generate and the script's
// "generate" command take them.
struct GenerateCase
{
    int shape;
    double width, length, depth;
    int columns, rows, along;
};

std::string HeadArgs(const GenerateCase& c)
{
    std::ostringstream s;
    // 17 significant digits carry a double through text unchanged, so script and model start from
    // the same numbers.
    s.precision(17);
    s << c.shape << ' ' << c.width << ' ' << c.length << ' ' << c.depth << ' ' << c.columns << ' ' << c.rows << ' '
      << c.along;
    return s.str();
}
} // namespace

TEST(DredgeHeadModel, CreateMakesCountsOdd)
{
    CDredgeHeadModel m;
    // The counts are passed as columns, then rows. Even ones go up by one: 4 columns become 5 and
    // 6 rows become 7. Zero becomes 1, so a created matrix has a middle cell.
    EXPECT_EQ(m.Create(1.0, 1.0, 4, 6), 2);
    EXPECT_EQ(m.Matrix.GetRowCount(), 7);
    EXPECT_EQ(m.Matrix.GetColumnCount(), 5);
    m.Create(1.0, 1.0, 0, 0);
    EXPECT_EQ(m.Matrix.GetCellCount(), 1);
    // The size spans the distance between the outer cell centres, so it is divided by the count
    // less one, after rounding to odd: 2.0 / (3 - 1) = 1.0 wide and 3.0 / (5 - 1) = 0.75 long.
    m.CreateFromSize(2.0, 3.0, 3, 4);
    EXPECT_EQ(m.Matrix.GetRowCount(), 5);
    EXPECT_EQ(m.CellWidth, 1.0);
    EXPECT_EQ(m.CellLength, 0.75);
    EXPECT_EQ(m.GetWidthText(), "2.00");
    EXPECT_EQ(m.GetLengthText(), "3.00");
    EXPECT_EQ(m.GetCellCountText(), "15");
    EXPECT_THROW(m.Matrix.At(5, 0), CInvalidArgException);
    EXPECT_THROW(m.Matrix.At(0, -1), CInvalidArgException);
}

TEST(DredgeHeadModel, GeneratedShapesEqualTheReferenceCellsAndVolumes)
{
    // Besides plain shapes the cases take in a positive depth, an even row count (4, made 5), a
    // single cell of zero size, and a shape number beyond the 0 to 2 used elsewhere.
    const GenerateCase cases[] = {
        {0, 4.0, 2.0, -1.0, 5, 3, 0}, {0, 4.0, 6.0, -2.0, 5, 7, 1}, {1, 3.0, 3.0, -2.0, 3, 3, 0},
        {2, 4.0, 6.0, -1.5, 5, 7, 0}, {2, 4.0, 6.0, 1.25, 9, 4, 0}, {0, 0.0, 0.0, -1.0, 1, 1, 0},
        {7, 2.0, 2.0, -1.0, 3, 3, 0},
    };
    for (const GenerateCase& c : cases)
    {
        SCOPED_TRACE(HeadArgs(c));
        CDredgeHeadModel m;
        m.Generate(c.shape, c.width, c.length, c.depth, c.columns, c.rows, c.along);
        std::istringstream ref(HeadReference("generate " + HeadArgs(c)));
        std::string line;
        ASSERT_TRUE(std::getline(ref, line));
        // The first line carries the volume after a seven-character prefix. The lines after it
        // hold row, column, value and used flag, one cell each.
        EXPECT_NEAR(m.GetVolume(100.0), std::stod(line.substr(7)), 1e-9);
        int r, col, used, cellsSeen = 0;
        double value;
        while (ref >> r >> col >> value >> used)
        {
            EXPECT_NEAR(m.Matrix.At(r, col).Value, value, 1e-9) << r << "," << col;
            EXPECT_EQ(m.Matrix.At(r, col).IsUsed(), used == 1) << r << "," << col;
            ++cellsSeen;
        }
        // The loop above also ends early on short or unreadable output, so the count proves that
        // each cell of the matrix was compared.
        EXPECT_EQ(cellsSeen, m.Matrix.GetCellCount());
    }
    // Two figures worked by hand: a V of depth -1 over 5 columns; a flat 3 x 3 of -2.
    CDredgeHeadModel v;
    v.Generate(0, 4.0, 2.0, -1.0, 5, 3, 0);
    // The five columns lie 1.0 apart, so the value falls linearly from 0 at the edge to -1 at
    // column 2 and rises again. With the last argument 0 the rows are all alike.
    const double across[] = {0, -0.5, -1, -0.5, 0};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_DOUBLE_EQ(v.Matrix.At(r, c).Value, across[c]);
    CDredgeHeadModel flat;
    flat.Generate(1, 2.0, 2.0, -2.0, 3, 3, 0);
    // Edge cells count with their full area: 9 cells of 1 x 1 at depth 2 make 18, although the
    // head measures 2 x 2 between cell centres. The argument is a percentage, so 50 gives half.
    EXPECT_DOUBLE_EQ(flat.GetVolume(100.0), 18.0);
    EXPECT_DOUBLE_EQ(flat.GetVolume(50.0), 9.0);
}

TEST(DredgeHeadModel, CenterIsTheUsedCellNearestTheMeanOfTheUsedCells)
{
    CDredgeHeadModel ring;
    ring.Create(1.0, 1.0, 5, 5);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            ring.Matrix.At(r, c).NotUsed = (r == 0 || r == 4 || c == 0 || c == 4) ? 0 : 1;
    // Four used cells lie at distance 2 from the mean: (0, 2), (2, 0), (2, 4) and (4, 2). The tie
    // goes to the first in row order.
    ring.UpdateCenter();
    // Mean (2, 2) is empty; the first of the nearest used cells is (0, 2).
    EXPECT_EQ(ring.CenterRow, 0);
    EXPECT_EQ(ring.CenterColumn, 2);

    CDredgeHeadModel none;
    none.Create(1.0, 1.0, 3, 5);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c)
            none.Matrix.At(r, c).NotUsed = 3;
    // With no used cell there is no mean, and the centre falls back to the middle of the matrix:
    // row 5 / 2 = 2, column 3 / 2 = 1. The 3 stored above shows that NotUsed values other than 1
    // also mark a cell as unused.
    none.UpdateCenter();
    EXPECT_EQ(none.CenterRow, 2);
    EXPECT_EQ(none.CenterColumn, 1);
    CModelCalcResult result;
    result.CenterIndex = 7;
    // Without used cells there is nothing to spread the volume over: no footprints are made and
    // the caller's CenterIndex keeps its value.
    none.CalculateVolumeFootprint(10.0, 0, 0, 0, 0, 0, 0, 0, result);
    EXPECT_TRUE(result.Footprints.empty());
    EXPECT_EQ(result.CenterIndex, 7);
}

TEST(DredgeHeadModel, FootprintsEqualAnIndependentRotation)
{
    struct Case
    {
        int shape;
        double x0, y0, z0, roll, pitch, heading;
        int order, use3D;
    };
    const Case cases[] = {
        {2, 1000.5, 2000.25, -8.0, 5.0, -3.0, 30.0, 0, 1}, {0, 10.0, 20.0, -5.0, 12.0, 7.0, 275.0, 1, 1},
        {1, -4.0, 6.0, 2.0, -20.0, 15.0, 181.0, 2, 1},     {2, 0.0, 0.0, 0.0, 3.0, 4.0, 45.0, 3, 1},
        {0, 100.0, 200.0, -5.0, 5.0, 10.0, 30.0, 0, 0},
    };
    for (const Case& c : cases)
    {
        CDredgeHeadModel m;
        m.Generate(c.shape, 4.0, 6.0, -1.5, 5, 7, 0);
        CModelCalcResult result;
        // The attitude matrix takes (angle1, angle2, angle3) = (roll, pitch, heading):
        // the pitch is the fourth argument, the roll the fifth.
        m.CalculateFootprint(c.x0, c.y0, c.z0, c.pitch, c.roll, c.heading, c.order, 1.0, c.use3D, result);
        std::ostringstream args;
        args.precision(17);
        // The head's numbers here must match the Generate call above. The script takes roll before
        // pitch, the reverse of CalculateFootprint.
        args << "footprint " << c.shape << " 4 6 -1.5 5 7 " << c.x0 << ' ' << c.y0 << ' ' << c.z0 << ' ' << c.roll
             << ' ' << c.pitch << ' ' << c.heading << ' ' << c.order << ' ' << c.use3D;
        std::istringstream ref(HeadReference(args.str()));
        SCOPED_TRACE(args.str());
        size_t k = 0;
        double x, y, z;
        // Footprints are compared by position, so their order matters too. The bound is asserted
        // before indexing, and the count after the loop catches footprints the script did not
        // list.
        while (ref >> x >> y >> z)
        {
            ASSERT_LT(k, result.Footprints.size());
            EXPECT_NEAR(result.Footprints[k].x, x, 1e-9);
            EXPECT_NEAR(result.Footprints[k].y, y, 1e-9);
            EXPECT_NEAR(result.Footprints[k].z, z, 1e-9);
            ++k;
        }
        EXPECT_EQ(k, result.Footprints.size());
        EXPECT_EQ(result.IsVolume, 0);
        CModelCalcResult::sFootPrint centre, low, high;
        ASSERT_TRUE(result.GetCenter(centre));
        EXPECT_EQ(centre, result.Footprints[size_t(result.CenterIndex)]);
        ASSERT_TRUE(result.GetExtremes(low, high));
        EXPECT_LE(low.z, high.z);
    }
}

TEST(DredgeHeadModel, VolumeFootprintSharesTheVolume)
{
    CDredgeHeadModel flat;
    flat.Generate(1, 2.0, 2.0, -2.0, 3, 3, 0);
    CModelCalcResult result;
    // Half of the head's own volume of 18 is spread over nine 1 x 1 cells, so each gets a height
    // of 9 / 9 = 1.0, positive although the cell values are negative.
    flat.CalculateVolumeFootprint(9.0, 0, 0, 0, 0, 0, 0, 0, result);
    ASSERT_EQ(result.Footprints.size(), 9u);
    EXPECT_EQ(result.IsVolume, 1);
    for (const auto& f : result.Footprints)
        EXPECT_DOUBLE_EQ(f.z, 1.0);

    CDredgeHeadModel zero;
    zero.Generate(1, 2.0, 2.0, 0.0, 3, 3, 0);
    zero.Matrix.At(0, 0).NotUsed = 1;
    // Cells that are all zero give no proportions to share by, so the call itself sets the used
    // ones to 0.0001, changing the model, and leaves the unused corner at 0. Eight equal cells
    // then get 16 / 8 = 2.0 each. The nine footprints from before are replaced.
    zero.CalculateVolumeFootprint(16.0, 0, 0, 0, 0, 0, 0, 0, result);
    EXPECT_DOUBLE_EQ(zero.Matrix.At(1, 1).Value, 0.0001);
    EXPECT_DOUBLE_EQ(zero.Matrix.At(0, 0).Value, 0.0);
    ASSERT_EQ(result.Footprints.size(), 8u);
    for (const auto& f : result.Footprints)
        EXPECT_DOUBLE_EQ(f.z, 2.0);

    // A centre index of -1 makes both GetCenter and GetExtremes fail although eight footprints are
    // still there; GetCenter also zeroes its outputs.
    result.CenterIndex = -1;
    double x = 1, y = 1, z = 1;
    EXPECT_FALSE(result.GetCenter(x, y, z));
    EXPECT_EQ(x + y + z, 0.0);
    CModelCalcResult::sFootPrint low, high;
    EXPECT_FALSE(result.GetExtremes(low, high));
    result.GetFootprint(99, x, y, z);
    EXPECT_EQ(x + y + z, 0.0);
}

TEST(DredgeHeadArchive, ModelAndCollectionBytesEqualTheReferenceBothWays)
{
    const std::vector<BYTE> model = HeadHex(HeadReference("archive model"));
    CDredgeHeadModel m;
    HeadLoad(m, model);
    EXPECT_EQ(m.Description, "Drag head PS");
    EXPECT_EQ(m.AuxValue, 2.5);
    // Loading keeps the stored row count of 2; rounding up to odd happens when a matrix is
    // created, not when it is read.
    EXPECT_EQ(m.Matrix.GetRowCount(), 2);
    EXPECT_EQ(m.Matrix.At(1, 2).Value, 0.125);
    EXPECT_EQ(HeadStore(m), model);

    const std::vector<BYTE> pairs = HeadHex(HeadReference("archive pairs"));
    CDredgeHeadPairCollection collection;
    collection.Pairs.resize(5); // replaced entirely
    CDredgeHeadPairColSerializer serializer(&collection);
    HeadLoad(serializer, pairs);
    ASSERT_EQ(collection.Pairs.size(), 3u);
    // The bytes C3 84 are the UTF-8 form of one accented letter, so a path outside ASCII is
    // covered.
    EXPECT_EQ(collection.Pairs[2].Location, "C:\\Jobs\\\xC3\x84lv.db");
    EXPECT_EQ(collection.Pairs[1].ShapeRecords.size(), 2u);
    EXPECT_TRUE(collection.Pairs[0].ShapeRecords.empty());
    EXPECT_EQ(collection.Pairs[2].Model().Matrix.GetRowCount(), 2);
    EXPECT_EQ(HeadStore(serializer), pairs);
    EXPECT_EQ(SaveToBytes(collection), pairs);
    CDredgeHeadPairCollection again;
    ASSERT_TRUE(LoadFromBytes(again, pairs.data(), pairs.size()));
    EXPECT_EQ(again, collection);
    EXPECT_EQ(again.FindByObject(13), &again.Pairs[1]);
    EXPECT_EQ(again.FindByLocation("/jobs/other.db"), &again.Pairs[1]);
    // The model searched for belongs to the other collection, so the match is by content and not
    // by address. The pointer returned refers into again.Pairs and lasts only while that vector is
    // not reallocated.
    EXPECT_EQ(again.FindByModel(collection.Pairs[2].Model()), &again.Pairs[2]);
    EXPECT_EQ(again.FindByObject(99), nullptr);
}

TEST(DredgeHeadArchive, BadVersionsAndCountsAreRefused)
{
    std::vector<BYTE> model = HeadHex(HeadReference("archive model"));
    struct Case
    {
        size_t offset;
        int value;
        const char* text;
    };
    // The file ends with 2 x 3 cells of 16 bytes, each starting with its version. The 12 bytes
    // before them are the matrix version and its two counts. The cases damage the version at each
    // of the three levels, and the message tells which class refused it.
    const Case cases[] = {{0, 2, "File : (CDredgeHeadModel class)"},
                          {model.size() - 3 * 16 * 2 - 12, 0, "File : (CHeadModelMatrix class)"},
                          {model.size() - 3 * 16 * 2, 9, "File : (CHeadModelCell class)"}};
    for (const Case& c : cases)
    {
        std::vector<BYTE> bad = model;
        std::memcpy(bad.data() + c.offset, &c.value, 4);
        CDredgeHeadModel m;
        try
        {
            HeadLoad(m, bad);
            ADD_FAILURE() << c.text;
        }
        catch (const CArchiveException& e)
        {
            EXPECT_EQ(e.m_cause, CArchiveException::badSchema);
            EXPECT_STREQ(e.what(), c.text);
        }
    }
    // Row and column counts beyond the bytes there are refused unallocated.
    std::vector<BYTE> huge = model;
    // Beside a remaining count of 2 or 3 this claims at least 2^31 cells, more than a signed
    // 32-bit product can hold.
    const int big = 0x40000000;
    std::memcpy(huge.data() + model.size() - 3 * 16 * 2 - 8, &big, 4);
    CDredgeHeadModel m;
    EXPECT_THROW(HeadLoad(m, huge), CArchiveException);
    // A huge count beside a zero one holds no cell: the matrix is empty (the
    // fuzzer found that 29 million empty rows took a minute to load).
    const int zero = 0;
    std::memcpy(huge.data() + model.size() - 3 * 16 * 2 - 4, &zero, 4);
    // This load has to succeed, although the bytes of the six cells are left unread behind the
    // matrix.
    HeadLoad(m, huge);
    EXPECT_EQ(m.Matrix.GetRowCount(), 0);
    EXPECT_EQ(m.Matrix.GetColumnCount(), 0);

    std::vector<BYTE> pairs = HeadHex(HeadReference("archive pairs"));
    CDredgeHeadPairCollection collection;
    // LoadFromBytes reports bad data by returning false, whereas Serialize, called through
    // HeadLoad, throws.
    EXPECT_FALSE(LoadFromBytes(collection, pairs.data(), pairs.size() - 1));
    std::vector<BYTE> many = pairs;
    // The number of pairs follows the four-byte version at the start.
    std::memcpy(many.data() + 4, &big, 4);
    EXPECT_FALSE(LoadFromBytes(collection, many.data(), many.size()));
    std::vector<BYTE> version = pairs;
    version[0] = 2;
    CDredgeHeadPairColSerializer serializer(&collection);
    try
    {
        HeadLoad(serializer, version);
        ADD_FAILURE();
    }
    catch (const CArchiveException& e)
    {
        EXPECT_STREQ(e.what(), "File : (CDredgeHeadPairColSerializer class)");
    }
}

TEST(DredgeHeadDatabase, ModelsAndShapesRoundTripThroughTheHeaderList)
{
    CHdrList header;
    // Two dredging-tool objects: one of the newer records (shape in a blob),
    // one of the older with room for one shape point; a model record for one.
    std::vector<BYTE> newer(400, 0), older(80 + 28, 0);
    // Both record kinds hold the object number at byte 40, which is how a pair finds its object.
    const int32_t numbers[] = {12, 13};
    std::memcpy(newer.data() + 40, &numbers[0], 4);
    std::memcpy(older.data() + 40, &numbers[1], 4);
    header.AddRecord(HdrId::Object_iH021m, int(newer.size()), newer.data(), -1);
    header.AddRecord(HdrId::Object_iH021n, int(older.size()), older.data(), -1);
    sDredgeModelRecord record{};
    record.objectNumber = 12;
    header.AddRecord(kDredgeModelRecordId, sizeof record, &record, -1);
    sH951n stale{};
    stale.objectNumber = 12;
    // An earlier cell record of object 12 that writing must replace: the count below is 5 x 7 =
    // 35, not 36.
    header.AddRecord(kDredgeCellRecordId, sizeof stale, &stale, -1);

    CDredgeHeadPairCollection collection;
    collection.Pairs.resize(2);
    collection.Pairs[0].ObjectNumber = 12;
    CDredgeHeadModel& m = collection.Pairs[0].Model();
    m.Generate(2, 4.0, 6.0, -1.5, 5, 7, 0);
    m.AuxValue = 3.0;
    m.Description = "A description longer than thirty-one characters";
    std::vector<sShapePoint> shape(1200);
    // The byte wraps at 256, so point 999 holds 231 and point 5 holds 5, enough to tell the points
    // checked below apart.
    for (size_t i = 0; i < shape.size(); ++i)
        shape[i].bytes[0] = BYTE(i);
    collection.Pairs[0].SetShapeRecords(int(shape.size()), shape.data());
    collection.Pairs[1].ObjectNumber = 13; // no model record: its model is not written
    collection.Pairs[1].SetShapeRecords(1, shape.data() + 5);

    ASSERT_TRUE(collection.WriteModelsToDatabase(header));
    ASSERT_TRUE(collection.WriteShapesToDatabase(header));
    EXPECT_EQ(header.CountRecords(kDredgeCellRecordId), 35);

    CDredgeHeadPair read;
    ASSERT_TRUE(read.LoadFromDatabase(header, 12));
    const CDredgeHeadModel& back = read.Model();
    EXPECT_EQ(back.Description, "A description longer than thirt"); // 31 characters
    EXPECT_EQ(back.AuxValue, 0.0);                                  // not read back
    EXPECT_EQ(back.Matrix.GetRowCount(), 7);
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 5; ++c)
        {
            // Cell values are stored in single precision, so the expected value takes the same
            // detour through float.
            EXPECT_EQ(back.Matrix.At(r, c).Value, double(float(m.Matrix.At(r, c).Value)));
            EXPECT_EQ(back.Matrix.At(r, c).NotUsed, m.Matrix.At(r, c).NotUsed);
        }
    EXPECT_EQ(back.CenterRow, m.CenterRow);
    // Of the 1200 points set, the first 1000 come back.
    ASSERT_EQ(read.ShapeRecords.size(), 1000u);
    EXPECT_EQ(read.ShapeRecords[999], shape[999]);

    CDredgeHeadPair other;
    // A missing model record is no failure: the shape is still read and the model stays equal to a
    // newly constructed one.
    EXPECT_TRUE(other.LoadFromDatabase(header, 13)); // no model record: 1 x 1
    EXPECT_EQ(other.Model(), CDredgeHeadModel());
    ASSERT_EQ(other.ShapeRecords.size(), 1u);
    EXPECT_EQ(other.ShapeRecords[0], shape[5]);

    // A model record claiming more cells than any record holds is refused.
    sDredgeModelRecord damaged{};
    damaged.objectNumber = 77;
    // 100000 x 100000 is 10^10 cells, which would also overflow a 32-bit product.
    damaged.rows = 100000;
    damaged.columns = 100000;
    header.AddRecord(kDredgeModelRecordId, sizeof damaged, &damaged, -1);
    CDredgeHeadModel refused;
    refused.LoadFromDatabase(header, 77);
    EXPECT_EQ(refused.Matrix.GetCellCount(), 1);
}

// Gives each test its own temporary directory and a registry file inside it, so the user's real
// settings are neither read nor changed.
class DredgeHeadRegistry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "rux-heads-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, hence the writable string. If it fails, the
        // assertion keeps the test body from running, and TearDown then removes an empty path,
        // which does nothing.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, (dir / "user.db").string());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(DredgeHeadRegistry, ExternalListKeepsExistingDatabasesOnce)
{
    const std::string a = (dir / "a.db").string(), b = (dir / "b.db").string(), gone = (dir / "gone.db").string();
    for (const std::string& path : {a, b, gone})
        std::ofstream(path) << "db";
    CDredgeHeadPairCollection collection;
    // Five pairs, of which two should be listed: the repeated path, the file deleted before
    // writing and the empty location drop out, and the order of the others is kept.
    for (const std::string& location : {a, a, gone, std::string(), b})
    {
        CDredgeHeadPair pair;
        pair.Location = location.c_str();
        collection.Pairs.push_back(pair);
    }
    std::filesystem::remove(gone);
    CRUXRegistry store("Projects\\Harbour", 1, 1);
    WriteExternalDatabaseList(store, collection);
    int count = 0;
    ASSERT_TRUE(store.ReadInt("Dredge Head Models External Db Count", count));
    EXPECT_EQ(count, 2);
    std::vector<CString> paths;
    ReadExternalDatabaseList(store, paths);
    EXPECT_EQ(paths, (std::vector<CString>{a.c_str(), b.c_str()}));
    // This file goes after the list was written, so the shorter result shows that reading checks
    // for existence as well.
    std::filesystem::remove(b);
    paths.clear();
    ReadExternalDatabaseList(store, paths);
    EXPECT_EQ(paths, (std::vector<CString>{a.c_str()}));

    // Neither file is a database: nothing is imported.
    CDredgeHeadPairCollection imported;
    // The first path exists but holds only the text "db"; the second was never created. Both are
    // passed over without an exception.
    EXPECT_EQ(ImportFromDatabases(imported, {a.c_str(), (dir / "none.db").string().c_str()}), 0);
    EXPECT_TRUE(imported.Pairs.empty());
}
