#pragma once
// The evaluators behind an active geoid or level model: each turns a position
// into a height, or -999 when it has none. CGeoidData carries what all share:
// the data source's path, a linear scaling (factor and offset), a no-data
// value and the description of a regular grid (format, axis order, storage
// order, value type, byte order, extents and node counts). CGeoidDLL calls a
// user model library (a plugin from the installation's plugin folder);
// CGeoidFile holds an open data file; CGeoidGrid evaluates a regular grid held
// in memory or sampled from its open file with positioned reads; CGeoidCoef is
// a coefficient file with no evaluation of its own.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "libraries/geodesy/geoid/GeoidFileIo.h"

namespace Rux::suite
{
class CPluginLibrary;
}

// The grid extents, in this order.
enum : int
{
    kGeoidAxis1Min = 0,
    kGeoidAxis1Max = 1,
    kGeoidAxis1Step = 2,
    kGeoidAxis2Min = 3,
    kGeoidAxis2Max = 4,
    kGeoidAxis2Step = 5,
};

class CGeoidData
{
public:
    explicit CGeoidData(const char* path = nullptr);
    // A new evaluator for path with the scaling and layout of another.
    CGeoidData(const char* path, const CGeoidData& settings);
    virtual ~CGeoidData() = default;
    CGeoidData(const CGeoidData&) = delete;
    CGeoidData& operator=(const CGeoidData&) = delete;

    virtual bool Open(GeoidFileError* error, unsigned extraFlags);
    virtual bool Create(GeoidFileError* error, unsigned extraFlags);
    virtual bool Read(GeoidFileError* error, unsigned extraFlags);
    virtual void Abort() {}
    virtual void Close() {}
    virtual bool IsOpen() const { return false; }

    // Grid description.
    void UpdateGridSize();
    void RoundExtents();
    // Clips the extents to another block's; true when nothing changed.
    bool ClipExtents(const double other[6]);
    double NormaliseLongitude(double value, const double extents[6]) const;
    int NodeIndex(int i, int j, int rows, int columns) const;
    // The extents index of a position of the format's header, or -1.
    int HeaderSlot(int position) const;
    void SetExtent(int position, double value, bool inSeconds);
    void SetScale(double factor, double offset);
    static bool IsValidLatitude(double value) { return value > -90.0 && value <= 90.0; }
    bool IsAngular() const;
    bool IsMetric() const;
    // offset + factor * raw - subtrahend (factor 0: unscaled); -999 stays -999.
    double ScaleResult(double raw, double subtrahend) const;

    std::string m_path;
    double m_factor = 1.0;
    double m_offset = 0.0;
    double m_noData = -999.0;
    int32_t m_format = 0;
    int32_t m_axisFlag = 0;
    int32_t m_storageOrder = 0;
    int32_t m_valueType = 0;
    int32_t m_byteOrder = 0;
    int32_t m_nodeCount = 0;
    int32_t m_rows = 0;
    int32_t m_columns = 0;
    double m_extents[6] = {};
};

// Height function of a model library: latitude, longitude, 0.0 -> height or -999.
using GeoidHeightFunction = double (*)(double, double, double);

class CGeoidDLL : public CGeoidData
{
public:
    CGeoidDLL(const char* path, const char* functionName);
    CGeoidDLL(const char* path, const CGeoidData& settings);
    ~CGeoidDLL() override;

    bool Open(GeoidFileError*, unsigned) override { return Bind(); }
    bool Create(GeoidFileError*, unsigned) override { return Bind(); }
    bool Read(GeoidFileError*, unsigned) override { return Bind(); }
    void Abort() override { Unbind(); }
    void Close() override { Unbind(); }
    bool IsOpen() const override;

    // Loads the plugin named by the path and looks up the function; false when
    // either is missing (a Windows library named by a catalogue is never loaded).
    bool Bind();
    void Unbind();
    double Evaluate(double latitude, double longitude, double subtrahend) const;
    // Why the last Bind failed.
    const std::string& BindError() const { return m_bindError; }

    std::string m_functionName;

private:
    GeoidHeightFunction m_function = nullptr;
    std::unique_ptr<Rux::suite::CPluginLibrary> m_library;
    std::string m_bindError;
};

class CGeoidFile : public CGeoidData
{
public:
    explicit CGeoidFile(const char* path = nullptr) : CGeoidData(path) {}
    CGeoidFile(const char* path, const CGeoidData& settings) : CGeoidData(path, settings) {}

    bool Open(GeoidFileError* error, unsigned extraFlags) override;
    bool Create(GeoidFileError* error, unsigned extraFlags) override;
    bool Read(GeoidFileError* error, unsigned extraFlags) override;
    void Abort() override { m_file.Abort(); }
    void Close() override { m_file.Close(); }
    bool IsOpen() const override { return m_file.IsOpen(); }

    GeoidDataFile m_file;
};

class CGeoidCoef : public CGeoidFile
{
public:
    using CGeoidFile::CGeoidFile;
};

class CGeoidGrid : public CGeoidFile
{
public:
    explicit CGeoidGrid(const char* path = nullptr) : CGeoidFile(path) {}
    // Copies the other's layout, counts and extents; values allocated, all -999.
    CGeoidGrid(const char* path, const CGeoidData& settings);

    // The file is read through a small cache of blocks, so that look-ups along a
    // track, whose corners share blocks, cost no system call each.
    bool Open(GeoidFileError* error, unsigned extraFlags) override;
    bool Create(GeoidFileError* error, unsigned extraFlags) override;
    bool Read(GeoidFileError* error, unsigned extraFlags) override;
    void Abort() override;
    void Close() override;
    // Forgets the cached blocks (after writing to the file or moving the data offset).
    void InvalidateReadCache() const;

    int AllocateValues(bool fill, double factor, double offset);
    // Room for every node's value, left unset: only for a reader that then
    // writes each node (a global grid's fill would be a second pass over it).
    int AllocateUnsetValues();
    // Reads every value of the open file into memory (raw, no-data as -999).
    // The node count is checked against the file's size before anything is
    // allocated.
    bool LoadValues(GeoidFileError* error);
    bool HasValues() const { return m_values != nullptr; }
    void SetExtents(const double values[6], const double* spacingSource);
    void SyncHeader(bool create, const double* newExtents);
    void SetHeader(const float values[6], const float* spacingHeader);
    void SetHeaderSeconds(bool apply, const float* values);
    void SetHeaderValue(int position, double value, bool inSeconds);
    void StoreScaled(int index, double raw);
    void StoreScaledInto(int index, double raw, float* array, bool checkNoData) const;
    // StoreScaled of count raw values from node first on, in one pass (bulk imports). raw may be
    // the array's own nodes from first on, for values read into their place.
    void StoreScaledRange(int first, const float* raw, int count);
    // Reads and stores the rows from firstRow on of a file of records of n values framed by one
    // word on either side (the nga layout), in rows n + 1 wide whose closing column repeats the
    // first. The values are read straight into their place in the array (a scattered read for a
    // few rows at a time), so that a global grid is written once rather than read into a buffer
    // and copied. False (error set) for a read that fails or comes short; the rows must be in the
    // grid and n + 1 its width. Calls on different rows may run at the same time.
    bool StoreFramedRows(int firstRow, int rows, int n, GeoidFileError* error);
    void SetValue(int index, double value);
    int NearestIndex(double a1, double a2) const;
    double ValueAt(int index) const;
    double ReadValue(int index) const;
    void FillFrom(const double sourceExtents[6], const float* sourceValues, int sourceRows, int sourceColumns);
    double InterpolateBilinear(double a1, double a2, double subtrahend) const;
    // InterpolateBilinear's value where the values are held in memory in rows,
    // the point's cell lies inside the grid with all four nodes and the point
    // is near no node; false leaves the point to InterpolateBilinear's other
    // rules. Always inlined: the chart datum asks it for every sounding, and
    // inlined its checks share registers with the caller's.
    [[gnu::always_inline]] bool InMemoryBilinear(double a1, double a2, double subtrahend, double& value) const
    {
        if (!m_values || m_axisFlag != 0 || (m_storageOrder != 0 && m_storageOrder != 1) || m_rows <= 0 ||
            m_columns <= 0 || !(m_extents[2] > 0.0) || !(m_extents[5] > 0.0))
            return false;
        const double f = (a1 - m_extents[0]) / m_extents[2], g = (a2 - m_extents[3]) / m_extents[5];
        // A cell inside the grid starts at a node of index 0 or more: there
        // the floor of each axis is its truncation.
        if (!(f >= 0.0 && f < 2e9) || !(g >= 0.0 && g < 2e9))
            return false;
        const int i0 = static_cast<int>(f), j0 = static_cast<int>(g);
        const double fr = f - i0, gr = g - j0;
        if ((fr < 0.001 || fr > 0.999) && (gr < 0.001 || gr > 0.999))
            return false;
        const int i1 = fr > 0.0 ? i0 + 1 : i0, j1 = gr > 0.0 ? j0 + 1 : j0;
        if (i1 >= m_rows || j1 >= m_columns)
            return false;
        const auto row = [&](int i) {
            return static_cast<std::size_t>(m_storageOrder == 0 ? m_rows - 1 - i : i) *
                   static_cast<std::size_t>(m_columns);
        };
        const float* r0 = &m_values[row(i0)];
        const float* r1 = &m_values[row(i1)];
        const double A = r0[j0], B = r1[j0], C = r0[j1], D = r1[j1];
        if (A == kMissing || B == kMissing || C == kMissing || D == kMissing)
            return false;
        const double raw = A + (B - A) * fr + (C - A) * gr + (A - B - C + D) * fr * gr;
        // As ScaleResult scales it.
        value = raw == kMissing ? kMissing : m_offset + (m_factor == 0.0 ? raw : raw * m_factor) - subtrahend;
        return true;
    }
    double InterpolateSpline(int n, double a1, double a2, double subtrahend) const;
    double InterpolateBicubic(double a1, double a2) const;
    double InterpolateCorners(int i0, int i1, int j0, int j1, double a1, double a2) const;
    bool ClipHeader(const float* otherHeader);

    const float* Values() const { return m_values.get(); }
    const float* Header() const { return m_header.get(); }
    int64_t m_dataOffset = 0;

private:
    static constexpr double kMissing = -999.0; // a node without a value, and no result
    void EnsureHeader();
    double Node(int i, int j) const { return ValueAt(NodeIndex(i, j, m_rows, m_columns)); }
    // Reads the n x n neighbourhood from (start1, start2); false when a node is missing.
    bool ReadNeighbourhood(int n, int start1, int start2, double* out) const;

    // The bytes of the value at offset, from the cache; false when the file has none there.
    bool ReadCached(uint64_t offset, unsigned char* out, int size) const;

    std::unique_ptr<float[]> m_values;
    std::unique_ptr<float[]> m_header;

    static constexpr int kCacheBlocks = 4;
    static constexpr uint64_t kCacheBlockSize = 16384;
    struct CacheBlock
    {
        uint64_t start = UINT64_MAX;
        std::size_t length = 0;
        std::unique_ptr<unsigned char[]> bytes;
    };
    mutable CacheBlock m_cache[kCacheBlocks];
    mutable unsigned m_cacheNext = 0;
};

// One record of the AUSGeoid text layout: value, latitude (south) and
// longitude. False when the record is too short or its fields are not where
// the layout puts them.
bool ParseAusGeoidRecord(const std::string& text, double& value, double& latitude, double& longitude);
