/*
 * Holds geoid models and evaluates them at a position, either through a function in a plugin
 * library or from a grid of values. CGeoidData keeps format, scale and extents; CGeoidDLL binds
 * and calls the function; CGeoidGrid, on top of CGeoidFile, reads, stores and interpolates nodes.
 * Extents run low, high, step for axis 1 and then for axis 2, with a float copy in m_header that
 * is in arc-seconds for angular formats. UpdateGridSize derives the node counts from the extents
 * and must run after they change, before nodes are indexed. kNoValue marks a missing node or
 * result.
 */
#include "libraries/geodesy/geoid/GeoidData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sys/mman.h>
#include <vector>

#include "libraries/geodesy/geoid/GeoidInfo.h"
#include "libraries/geodesy/geoid/GridInterpolation.h"
#include "platform/suite/PluginLibrary.h"

namespace
{

// Compared with == in many places. That works because -999 is exact in both float and double, so
// it survives being stored in a float array and read back.
constexpr double kNoValue = -999.0;

// Nearest integer, halves away from zero.
long RoundAway(double v)
{
    return static_cast<long>(v >= 0.0 ? std::floor(v + 0.5) : std::ceil(v - 0.5));
}

// Bytes per stored value: type 0 is a float, 1 a double, 2 a 32-bit and 3 a 16-bit integer. An
// unknown type gives 0, which the readers treat as a grid that cannot be read.
int ValueSize(int type)
{
    switch (type)
    {
    case 0:
    case 2: return 4;
    case 1: return 8;
    case 3: return 2;
    default: return 0;
    }
}

// One stored value as a float: byte order -1 is big-endian.
bool DecodeValue(const unsigned char* p, int type, bool bigEndian, float& out)
{
    const int size = ValueSize(type);
    if (size == 0)
        return false;
    unsigned char b[8];
    // The bytes are put in little-endian order, which is what the memcpy calls below expect of the
    // machine. Copying through b also avoids reading p at an address unsuited to the type.
    for (int i = 0; i < size; ++i)
        b[i] = bigEndian ? p[size - 1 - i] : p[i];
    switch (type)
    {
    case 0: std::memcpy(&out, b, 4); return true;
    case 1: {
        double d;
        std::memcpy(&d, b, 8);
        out = static_cast<float>(d);
        return true;
    }
    case 2: {
        int32_t i;
        std::memcpy(&i, b, 4);
        out = static_cast<float>(i);
        return true;
    }
    default: {
        int16_t s;
        std::memcpy(&s, b, 2);
        out = static_cast<float>(s);
        return true;
    }
    }
}

// Rounds v to a multiple of 1/unitsPerOne. With 3600000, 0.0166667 scales to 60000.12, rounds to
// 60000 and comes back as one sixtieth. A value too large for 32 bits after scaling, or a NaN, is
// returned unchanged; the negated test is what catches the NaN.
double RoundTo(double v, double unitsPerOne)
{
    const double scaled = v * unitsPerOne;
    if (!(std::fabs(scaled) < 2147483647.0))
        return v;
    return static_cast<double>(RoundAway(scaled)) / unitsPerOne;
}

} // namespace

// ---------------------------------------------------------------------------
// CGeoidData

CGeoidData::CGeoidData(const char* path) : m_path(path ? path : "")
{}

// Takes over how values are coded and scaled, but not the extents or the node counts; the
// CGeoidGrid constructor copies those itself.
CGeoidData::CGeoidData(const char* path, const CGeoidData& s) : m_path(path ? path : "")
{
    m_factor = s.m_factor;
    m_offset = s.m_offset;
    m_noData = s.m_noData;
    m_format = s.m_format;
    m_axisFlag = s.m_axisFlag;
    m_storageOrder = s.m_storageOrder;
    m_valueType = s.m_valueType;
    m_byteOrder = s.m_byteOrder;
}

// The base class has no file behind it, so Open, Create and Read just fail and leave the error
// record untouched. CGeoidFile has the working ones.
bool CGeoidData::Open(GeoidFileError*, unsigned)
{
    return false;
}

bool CGeoidData::Create(GeoidFileError*, unsigned)
{
    return false;
}

bool CGeoidData::Read(GeoidFileError*, unsigned)
{
    return false;
}

bool CGeoidData::IsAngular() const
{
    return m_format == 0 || m_format == 1 || (m_format >= 10 && m_format <= 19) || m_format == 27 || m_format == 28;
}

bool CGeoidData::IsMetric() const
{
    return m_format == 2 || (m_format >= 20 && m_format <= 26);
}

// A missing value must pass through before any arithmetic, or it would turn into a plausible
// height. A factor of 0 means unscaled: raw 2500 with factor 0.01, offset 1 and subtrahend 0 gives
// 26, while factor 0 gives 2501.
double CGeoidData::ScaleResult(double raw, double subtrahend) const
{
    if (raw == kNoValue)
        return kNoValue;
    return m_offset + (m_factor == 0.0 ? raw : raw * m_factor) - subtrahend;
}

void CGeoidData::UpdateGridSize()
{
    // Counts nodes, not intervals: from 10 to 12 in steps of 0.5 there are 5. A step that is not
    // positive gives 0, and a count that is NaN or beyond 32 bits gives -1, which empties the
    // whole grid below.
    auto count = [](double lo, double hi, double step) -> long {
        if (!(step > 0.0))
            return 0;
        const double n = std::round((hi - lo) / step) + 1.0;
        return n >= 0.0 && n < 2147483647.0 ? RoundAway((hi - lo) / step) + 1 : -1;
    };
    const long rows = count(m_extents[0], m_extents[1], m_extents[2]);
    const long cols = count(m_extents[3], m_extents[4], m_extents[5]);
    // A grid whose node count does not fit is no grid at all.
    if (rows < 0 || cols < 0 || static_cast<double>(rows) * static_cast<double>(cols) >= 2147483647.0)
    {
        m_rows = m_columns = m_nodeCount = 0;
        return;
    }
    m_rows = static_cast<int32_t>(rows);
    m_columns = static_cast<int32_t>(cols);
    m_nodeCount = m_rows * m_columns;
}

void CGeoidData::RoundExtents()
{
    // Angular extents are kept to a thousandth of an arc-second (3600 times 1000 per degree) and
    // metric ones to a thousandth of a unit. This takes out the noise left by float headers and
    // divisions, so that extents meant to be equal compare equal.
    const double units = IsAngular() ? 3600000.0 : IsMetric() ? 1000.0 : 0.0;
    if (units == 0.0)
        return;
    for (double& e : m_extents)
        e = RoundTo(e, units);
}

// Shifts a longitude by a full turn when that brings it towards the range e[3] to e[4]. For a grid
// from 0 to 360, -10 becomes 350; for one from -130 to -60, 230 becomes -130. Metric coordinates
// pass unchanged.
double CGeoidData::NormaliseLongitude(double x, const double e[6]) const
{
    if (!IsAngular())
        return x;
    if (x < 0.0 && x < e[3] && e[4] >= 180.0)
        return x + 360.0;
    if (x >= 180.0 && x > e[4] && e[3] < 0.0)
        return x - 360.0;
    if (x > -360.0 && x < 360.0)
        return x; // what fmod would give, without its cost
    return std::fmod(x, 360.0);
}

// Shrinks the extents to their overlap with o and returns true only if nothing had to change.
// Longitudes are brought into o's range before they are compared, since -10 and 350 would
// otherwise look far apart. Steps and node counts stay as they were, so UpdateGridSize has to run
// afterwards. Extents that do not overlap end with low above high.
bool CGeoidData::ClipExtents(const double o[6])
{
    bool same = true;
    auto raise = [&](double& v, double to) {
        if (to > v)
        {
            v = to;
            same = false;
        }
    };
    auto lower = [&](double& v, double to) {
        if (to < v)
        {
            v = to;
            same = false;
        }
    };
    raise(m_extents[0], o[0]);
    lower(m_extents[1], o[1]);
    const double min2 = NormaliseLongitude(m_extents[3], o), max2 = NormaliseLongitude(m_extents[4], o);
    if (min2 != m_extents[3] || max2 != m_extents[4])
        same = false;
    m_extents[3] = min2;
    m_extents[4] = max2;
    raise(m_extents[3], o[3]);
    lower(m_extents[4], o[4]);
    return same;
}

int CGeoidData::NodeIndex(int i, int j, int rows, int columns) const
{
    // With the axis flag set, axis 2 plays the part of axis 1.
    const int64_t a = m_axisFlag == 1 ? j : i, na = m_axisFlag == 1 ? columns : rows;
    const int64_t b = m_axisFlag == 1 ? i : j, nb = m_axisFlag == 1 ? rows : columns;
    int64_t index;
    // Orders 0 and 1 store line after line of axis 1, orders 2 and 3 line after line of axis 2;
    // the even ones start from the high end of axis 1. In a grid of 3 rows and 4 columns without
    // the axis flag, node (0, 1) has index 9, 1, 5 and 3 for orders 0 to 3. The 64-bit arithmetic
    // keeps far-off positions from overflowing before the range test.
    switch (m_storageOrder)
    {
    case 0: index = std::max<int64_t>(na - 1 - a, 0) * nb + std::min(b, nb - 1); break;
    case 1: index = std::max<int64_t>(a, 0) * nb + std::min(b, nb - 1); break;
    case 2: index = std::min(b, nb - 1) * na + std::max<int64_t>(na - 1 - a, 0); break;
    case 3: index = std::min(b, nb - 1) * na + std::max<int64_t>(a, 0); break;
    default: return 0;
    }
    // A node far outside the grid has no index a value could be stored at.
    return index >= INT32_MIN && index <= INT32_MAX ? static_cast<int>(index) : -1;
}

// Maps a position in the file's header to a slot of the extents. In the first table the header
// gives both ranges before the two steps, so position 2, the low end of axis 2, goes to slot 3. In
// the second, axis 2 comes before axis 1. Formats outside 10 to 28 have no mapping and give -1.
int CGeoidData::HeaderSlot(int position) const
{
    if (m_format < 10 || m_format > 28 || position < 0 || position > 5)
        return -1;
    static constexpr int kLllldd[6] = {0, 1, 3, 4, 2, 5};
    static constexpr int kIgn[6] = {3, 4, 0, 1, 5, 2};
    if (m_format == 11 || m_format == 12 || m_format == 21 || m_format == 26)
        return kLllldd[position];
    if (m_format == 18)
        return kIgn[position];
    return position;
}

void CGeoidData::SetExtent(int position, double value, bool inSeconds)
{
    // Format 10 uses the position as the slot without a lookup, which is why the range is tested
    // again here.
    const int slot = m_format == 10 ? position : HeaderSlot(position);
    if (slot < 0 || slot > 5)
        return;
    m_extents[slot] = inSeconds ? value / 3600.0 : value;
}

void CGeoidData::SetScale(double factor, double offset)
{
    m_factor = factor;
    m_offset = offset;
}

// ---------------------------------------------------------------------------
// CGeoidDLL

CGeoidDLL::CGeoidDLL(const char* path, const char* functionName)
    : CGeoidData(path), m_functionName(functionName ? functionName : "")
{}

// Passes no function name on; Bind refuses to finish while the name is empty.
CGeoidDLL::CGeoidDLL(const char* path, const CGeoidData& settings) : CGeoidData(path, settings)
{}

// Destroying the evaluator does not unload the library; Close does. The
// loader's handle is released with the object all the same, which on Linux
// only drops a reference count.
CGeoidDLL::~CGeoidDLL() = default;

bool CGeoidDLL::IsOpen() const
{
    return m_library && m_library->IsLoaded() && m_function;
}

// Drops any earlier binding first, so after a failure IsOpen is false and m_bindError says why.
// The library is loaded into a local pointer and kept only once it has loaded. If just the
// function is missing, the library stays held, but the null m_function still keeps Evaluate from
// calling anything.
bool CGeoidDLL::Bind()
{
    m_function = nullptr;
    m_library.reset();
    m_bindError.clear();
    if (m_path.empty())
    {
        m_bindError = "no model library named";
        return false;
    }
    const std::string name = GeoidPluginName(m_path);
    if (name.empty())
    {
        m_bindError = "not a plugin name: " + m_path;
        return false;
    }
    auto library = std::make_unique<Rux::suite::CPluginLibrary>();
    if (!library->Load(name))
    {
        m_bindError = library->Error();
        return false;
    }
    m_library = std::move(library);
    if (m_functionName.empty())
    {
        m_bindError = "no height function named";
        return false;
    }
    m_function = reinterpret_cast<GeoidHeightFunction>(m_library->Symbol(m_functionName.c_str()));
    if (!m_function)
        m_bindError = "no function " + m_functionName + " in " + m_library->Path();
    return m_function != nullptr;
}

void CGeoidDLL::Unbind()
{
    // The function pointer goes first because it points into the library that is released next.
    m_function = nullptr;
    m_library.reset();
}

double CGeoidDLL::Evaluate(double latitude, double longitude, double subtrahend) const
{
    if (!IsOpen())
        return kNoValue;
    return ScaleResult(m_function(latitude, longitude, 0.0), subtrahend);
}

// ---------------------------------------------------------------------------
// CGeoidFile

bool CGeoidFile::Open(GeoidFileError* error, unsigned)
{
    // The three ways of opening differ only in the mode handed to the data file: exclusive reading
    // here, a new file in Create, shared reading in Read. The extra flags are not used.
    return m_file.Open(m_path, GeoidDataFile::ReadExclusive, error);
}

bool CGeoidFile::Create(GeoidFileError* error, unsigned)
{
    return m_file.Open(m_path, GeoidDataFile::CreateNew, error);
}

bool CGeoidFile::Read(GeoidFileError* error, unsigned)
{
    return m_file.Open(m_path, GeoidDataFile::ReadShared, error);
}

// ---------------------------------------------------------------------------
// CGeoidGrid

CGeoidGrid::CGeoidGrid(const char* path, const CGeoidData& settings) : CGeoidFile(path, settings)
{
    m_nodeCount = settings.m_nodeCount;
    m_rows = settings.m_rows;
    m_columns = settings.m_columns;
    // The extents must be in place before the next two calls: SyncHeader copies them into the
    // header, and AllocateValues recounts the nodes from them. The factor of 0 passed there keeps
    // the scale taken from the settings. Every node starts as kNoValue.
    std::copy(std::begin(settings.m_extents), std::end(settings.m_extents), m_extents);
    SyncHeader(true, nullptr);
    AllocateValues(true, 0.0, 0.0);
}

bool CGeoidGrid::Open(GeoidFileError* error, unsigned extraFlags)
{
    // Cached blocks belong to the file that was open before. They are dropped ahead of every
    // change of file, here and in Create, Read, Abort and Close, or values of the old file could
    // be returned for the new one.
    InvalidateReadCache();
    return CGeoidFile::Open(error, extraFlags);
}

bool CGeoidGrid::Create(GeoidFileError* error, unsigned extraFlags)
{
    InvalidateReadCache();
    return CGeoidFile::Create(error, extraFlags);
}

bool CGeoidGrid::Read(GeoidFileError* error, unsigned extraFlags)
{
    InvalidateReadCache();
    return CGeoidFile::Read(error, extraFlags);
}

void CGeoidGrid::Abort()
{
    InvalidateReadCache();
    CGeoidFile::Abort();
}

void CGeoidGrid::Close()
{
    InvalidateReadCache();
    CGeoidFile::Close();
}

void CGeoidGrid::InvalidateReadCache() const
{
    for (CacheBlock& b : m_cache)
    {
        // No real block starts at this offset, so a lookup can never match it. The byte buffers
        // stay allocated for reuse.
        b.start = UINT64_MAX;
        b.length = 0;
    }
}

bool CGeoidGrid::ReadCached(uint64_t offset, unsigned char* out, int size) const
{
    // Rounds down to the start of the block. With blocks of, say, 4096 bytes, offset 5000 lies in
    // the block at 4096, 904 bytes in.
    const uint64_t start = offset / kCacheBlockSize * kCacheBlockSize;
    // A value across a block boundary is read directly.
    if (offset + size > start + kCacheBlockSize)
        return m_file.ReadAt(offset, out, static_cast<std::size_t>(size), nullptr);
    CacheBlock* block = nullptr;
    for (CacheBlock& b : m_cache)
        if (b.start == start)
            block = &b;
    if (!block)
    {
        // Blocks are replaced in turn, whichever was used last. The buffer is allocated the first
        // time a slot is used.
        block = &m_cache[m_cacheNext++ % kCacheBlocks];
        if (!block->bytes)
            block->bytes = std::make_unique<unsigned char[]>(kCacheBlockSize);
        const long got = m_file.ReadSome(start, block->bytes.get(), kCacheBlockSize, nullptr);
        if (got < 0)
        {
            // The buffer may have been partly overwritten, so the slot must no longer claim its
            // old block.
            block->start = UINT64_MAX;
            return false;
        }
        block->start = start;
        block->length = static_cast<std::size_t>(got);
    }
    // The last block of a file can be shorter than the rest; a value reaching past what was read
    // is a failure, not stale bytes.
    if (offset - start + size > block->length)
        return false;
    std::memcpy(out, block->bytes.get() + (offset - start), static_cast<std::size_t>(size));
    return true;
}

void CGeoidGrid::EnsureHeader()
{
    if (!m_header)
        m_header = std::make_unique<float[]>(6);
}

// A factor of 0 means "leave the scale alone", and the offset is then ignored too. Earlier values
// are always released. Without fill no array is made, and ValueAt then reads single nodes from the
// file.
int CGeoidGrid::AllocateValues(bool fill, double factor, double offset)
{
    if (factor != 0.0)
        SetScale(factor, offset);
    UpdateGridSize();
    m_values.reset();
    if (fill && m_nodeCount > 0)
    {
        AllocateUnsetValues();
        std::fill_n(m_values.get(), m_nodeCount, static_cast<float>(kNoValue));
    }
    return m_nodeCount;
}

// The nodes hold indeterminate values afterwards, so the caller has to write every one before any
// is read.
int CGeoidGrid::AllocateUnsetValues()
{
    UpdateGridSize();
    m_values.reset();
    if (m_nodeCount > 0)
    {
        // Not zeroed; a large grid asks for huge pages, whose faults cost a
        // 512th of the small ones' (a global grid has 37 million nodes).
        m_values = std::make_unique_for_overwrite<float[]>(static_cast<std::size_t>(m_nodeCount));
        const std::size_t bytes = static_cast<std::size_t>(m_nodeCount) * sizeof(float);
        if (bytes >= (std::size_t(8) << 20))
        {
            const std::uintptr_t huge = std::uintptr_t(2) << 20;
            // Only whole 2 MiB pages inside the array can be advised, so the start is rounded up
            // and the end down. An array of 8 MiB starting at 3 MiB is advised from 4 to 10 MiB.
            // The call is a hint, so its result is not checked.
            const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(m_values.get()) + huge - 1) & ~(huge - 1);
            const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(m_values.get()) + bytes) & ~(huge - 1);
            if (end > start)
                ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
        }
    }
    return m_nodeCount;
}

bool CGeoidGrid::LoadValues(GeoidFileError* error)
{
    const int size = ValueSize(m_valueType);
    UpdateGridSize();
    if (!m_file.IsOpen() || size == 0 || m_nodeCount <= 0 || m_dataOffset < 0)
    {
        if (error)
            *error = {m_path, "no grid to read"};
        return false;
    }
    // Checked before memory is taken, in 64 bits, so a header with absurd extents fails here
    // instead of causing a huge allocation.
    const uint64_t need = static_cast<uint64_t>(m_dataOffset) + static_cast<uint64_t>(m_nodeCount) * size;
    if (need > m_file.Size())
    {
        if (error)
            *error = {m_path, "the grid's header promises more values than the file holds"};
        return false;
    }
    // The values go into a local array that replaces m_values only at the end, so a failed read
    // leaves the grid's earlier values in place. They stay in file order, which NodeIndex accounts
    // for, and unscaled, since ScaleResult applies factor and offset at evaluation.
    auto values = std::make_unique<float[]>(static_cast<std::size_t>(m_nodeCount));
    std::vector<unsigned char> chunk;
    const int perChunk = 65536;
    for (int first = 0; first < m_nodeCount; first += perChunk)
    {
        const int n = std::min(perChunk, m_nodeCount - first);
        chunk.resize(static_cast<std::size_t>(n) * size);
        if (!m_file.ReadAt(static_cast<uint64_t>(m_dataOffset) + static_cast<uint64_t>(first) * size, chunk.data(),
                           chunk.size(), error))
            return false;
        for (int k = 0; k < n; ++k)
        {
            float v = 0.0f;
            DecodeValue(chunk.data() + static_cast<std::size_t>(k) * size, m_valueType, m_byteOrder == -1, v);
            // A no-data setting of 0 turns the first test off here. The second is written as a
            // negation so that NaN, for which every comparison is false, also counts as missing.
            const bool missing = (m_noData != 0.0 && std::fabs(v - m_noData) < 1e-4) || !(std::fabs(v) < 1e6);
            values[static_cast<std::size_t>(first + k)] = missing ? static_cast<float>(kNoValue) : v;
        }
    }
    m_values = std::move(values);
    return true;
}

// The six values come in the header order of the format and are put into their slots, while
// spacing is already in slot order: its entries 2 and 5 override the steps. The header is then
// rebuilt from the rounded extents. Node counts are not refreshed.
void CGeoidGrid::SetExtents(const double values[6], const double* spacing)
{
    for (int p = 0; p < 6; ++p)
    {
        const int slot = m_format == 10 ? p : HeaderSlot(p);
        if (slot >= 0)
            m_extents[slot] = values[p];
    }
    if (spacing && (IsAngular() || IsMetric()))
    {
        const double units = IsAngular() ? 3600000.0 : 1000.0;
        m_extents[2] = RoundTo(spacing[2], units);
        m_extents[5] = RoundTo(spacing[5], units);
    }
    RoundExtents();
    SyncHeader(true, nullptr);
}

void CGeoidGrid::SyncHeader(bool create, const double* newExtents)
{
    // SetExtents calls back into this method with null extents, so the recursion ends after one
    // round.
    if (newExtents)
        SetExtents(newExtents, nullptr);
    if (!create)
        return;
    EnsureHeader();
    if (IsAngular())
        for (int i = 0; i < 6; ++i)
            m_header[i] = static_cast<float>(m_extents[i] * 3600.0);
    else if (IsMetric())
        for (int i = 0; i < 6; ++i)
            m_header[i] = static_cast<float>(m_extents[i]);
}

// Takes header values in file order, while spacingHeader is in slot order and only its two steps
// are used. The extents are then derived from the header, the opposite direction to SyncHeader.
void CGeoidGrid::SetHeader(const float values[6], const float* spacingHeader)
{
    EnsureHeader();
    for (int p = 0; p < 6; ++p)
    {
        const int slot = HeaderSlot(p);
        if (slot >= 0)
            m_header[slot] = values[p];
    }
    if (spacingHeader)
    {
        m_header[2] = spacingHeader[2];
        m_header[5] = spacingHeader[5];
    }
    SetHeaderSeconds(true, nullptr);
}

// With values given, they are put into their slots and the method calls itself once without them,
// so the extents are updated whatever apply says. Without values it works on the header already
// there.
void CGeoidGrid::SetHeaderSeconds(bool apply, const float* values)
{
    EnsureHeader();
    if (values)
    {
        for (int p = 0; p < 6; ++p)
        {
            const int slot = HeaderSlot(p);
            if (slot >= 0)
                m_header[slot] = values[p];
        }
        SetHeaderSeconds(true, nullptr);
        return;
    }
    // Spacings below 1 cannot be arc-seconds of a model grid: the header is in degrees.
    if (m_header[2] < 1.0f || m_header[5] < 1.0f)
        for (int i = 0; i < 6; ++i)
            m_header[i] = static_cast<float>(RoundTo(m_header[i] * 3600.0, 1000.0));
    if (!apply)
        return;
    if (IsAngular())
        for (int i = 0; i < 6; ++i)
            m_extents[i] = m_header[i] / 3600.0;
    else if (IsMetric())
        for (int i = 0; i < 6; ++i)
            m_extents[i] = m_header[i];
    RoundExtents();
}

void CGeoidGrid::SetHeaderValue(int position, double value, bool inSeconds)
{
    if (!m_header)
        return;
    const int slot = m_format == 10 ? position : HeaderSlot(position);
    if (slot < 0 || slot > 5)
        return;
    // Changes the header alone; the extents keep their values until SetHeaderSeconds derives them
    // again.
    m_header[slot] = static_cast<float>(inSeconds ? value : value * 3600.0);
}

void CGeoidGrid::StoreScaledInto(int index, double raw, float* array, bool checkNoData) const
{
    if (!array || index < 0 || index >= m_nodeCount)
        return;
    // The no-data value is compared with the raw number, before scaling, because it is given in
    // the file's own units.
    if (checkNoData && std::fabs(raw - m_noData) < 1e-4)
    {
        array[index] = static_cast<float>(kNoValue);
        return;
    }
    const double scaled = m_offset + (m_factor == 0.0 ? raw : m_factor * raw);
    // A value that is no number is no value either, as in the bulk store.
    array[index] = !(std::fabs(scaled) < 1e6) ? static_cast<float>(kNoValue) : static_cast<float>(scaled);
}

namespace
{

// The bulk store's two loops. In place (raw == out) the value is read through out alone: the
// compiler then need not guard against the two arrays overlapping, and the loops stay on vectors.
template <bool kInPlace> void KeepInRange(const float* raw, float* out, int count, float lo, float hi)
{
    // Keeps v when it lies outside lo to hi and is below a million in size. NaN fails the second
    // test and is dropped. The single & evaluates both sides and so avoids a branch, which lets
    // the loop run on vectors.
    auto keep = [lo, hi](float v) { return !((v >= lo) & (v <= hi)) & (std::fabs(v) < 1e6f); };
    if (kInPlace)
    {
        // Most grids have no node to mark: looking costs a read of the values, marking a write.
        int marks = 0;
        for (int k = 0; k < count; ++k)
            marks |= !keep(out[k]);
        if (marks == 0)
            return;
    }
    const float none = static_cast<float>(kNoValue);
    for (int k = 0; k < count; ++k)
    {
        const float v = kInPlace ? out[k] : raw[k];
        out[k] = keep(v) ? v : none;
    }
}

template <bool kInPlace>
void ScaleAndKeep(const float* raw, float* out, int count, double factor, double offset, double noData)
{
    // Without branches where the compiler allows.
    for (int k = 0; k < count; ++k)
    {
        const double v = kInPlace ? out[k] : raw[k];
        // Calculated in double and narrowed only when stored, so the no-data test and the scaling
        // do not lose digits first.
        const double scaled = offset + factor * v;
        const bool keep = (std::fabs(v - noData) >= 1e-4) & (std::fabs(scaled) < 1e6);
        out[k] = keep ? static_cast<float>(scaled) : static_cast<float>(kNoValue);
    }
}

} // namespace

void CGeoidGrid::StoreScaledRange(int first, const float* raw, int count)
{
    if (!m_values || first < 0 || count <= 0 || first >= m_nodeCount)
        return;
    count = std::min(count, m_nodeCount - first);
    float* out = m_values.get() + first;
    const bool inPlace = raw == out;
    const double factor = m_factor == 0.0 ? 1.0 : m_factor, offset = m_offset, noData = m_noData;
    if (factor == 1.0 && offset == 0.0 && std::isfinite(noData))
    {
        // Unscaled values (most grids) are kept or not as they are: the test
        // against the no-data value becomes one on a range of floats, and the
        // loop, in floats alone, runs on vectors.
        auto near = [noData](float f) { return std::fabs(static_cast<double>(f) - noData) < 1e-4; };
        const float inf = std::numeric_limits<float>::infinity();
        // Narrowing to float can move a bound by a step, so lo and hi are nudged until they are
        // the outermost floats still within 1e-4 of the no-data value. For -9999 neighbouring
        // floats are about 0.001 apart, so both bounds end at -9999 itself.
        float lo = static_cast<float>(noData - 1e-4), hi = static_cast<float>(noData + 1e-4);
        for (int i = 0; i < 4 && !near(lo) && lo < hi; ++i)
            lo = std::nextafter(lo, inf);
        for (int i = 0; i < 4 && near(std::nextafter(lo, -inf)); ++i)
            lo = std::nextafter(lo, -inf);
        for (int i = 0; i < 4 && !near(hi) && hi > lo; ++i)
            hi = std::nextafter(hi, -inf);
        for (int i = 0; i < 4 && near(std::nextafter(hi, inf)); ++i)
            hi = std::nextafter(hi, inf);
        if (!near(lo) || !near(hi))
        {
            // No float lies close enough to the no-data value. The reversed bounds make an empty
            // range that nothing falls into, so only the size test still applies.
            lo = inf;
            hi = -inf;
        }
        if (inPlace)
            KeepInRange<true>(raw, out, count, lo, hi);
        else
            KeepInRange<false>(raw, out, count, lo, hi);
        return;
    }
    if (inPlace)
        ScaleAndKeep<true>(raw, out, count, factor, offset, noData);
    else
        ScaleAndKeep<false>(raw, out, count, factor, offset, noData);
}

// Reads rows stored as records of one frame word, n values and another frame word, starting at the
// first byte of the file. The grid has one column more than the record has values, and the last
// column repeats the first. With n = 3 a record is 5 words or 20 bytes, so row 2 starts at byte
// 40. The words are used in the machine's own byte order.
bool CGeoidGrid::StoreFramedRows(int firstRow, int rows, int n, GeoidFileError* error)
{
    if (!m_values || n <= 0 || m_columns != n + 1 || firstRow < 0 || rows <= 0 || firstRow > m_rows - rows)
    {
        if (error)
            *error = {m_path, "no such rows in the grid"};
        return false;
    }
    const std::size_t columns = static_cast<std::size_t>(m_columns), recordWords = columns + 1;
    float* const dst = m_values.get() + static_cast<std::size_t>(firstRow) * columns;
    // One read a few rows puts each row's values in their place and the frames between them aside
    // (the parts on the stack: the nga import calls this from two threads).
    constexpr std::size_t kRowsPerRead = 32;
    float frames[2];
    for (std::size_t done = 0; done < static_cast<std::size_t>(rows);)
    {
        const std::size_t count = std::min(kRowsPerRead, static_cast<std::size_t>(rows) - done);
        std::array<iovec, 2 * kRowsPerRead + 1> parts;
        parts[0] = {frames, sizeof(float)};
        for (std::size_t k = 0; k < count; ++k)
        {
            parts[2 * k + 1] = {dst + (done + k) * columns, static_cast<std::size_t>(n) * sizeof(float)};
            // Between two rows lie the closing frame of one and the opening frame of the next,
            // hence two words, but only one after the last row of a read. All frames land in the
            // same small buffer and are discarded.
            parts[2 * k + 2] = {frames, (k + 1 < count ? 2 : 1) * sizeof(float)};
        }
        const uint64_t at = (static_cast<uint64_t>(firstRow) + done) * recordWords * sizeof(float);
        if (!m_file.ReadScatteredAt(at, parts.data(), static_cast<int>(2 * count + 1), error))
            return false;
        done += count;
    }
    for (std::size_t k = 0; k < static_cast<std::size_t>(rows); ++k)
    {
        float* out = dst + k * columns;
        // The repeated column is filled while the values are still raw, so both copies go through
        // the same scaling and no-data test.
        out[n] = out[0];
        StoreScaledRange(static_cast<int>(out - m_values.get()), out, m_columns);
    }
    return true;
}

void CGeoidGrid::StoreScaled(int index, double raw)
{
    StoreScaledInto(index, raw, m_values.get(), true);
}

// Stores the value as given, with no scaling and no no-data test, unlike StoreScaled.
void CGeoidGrid::SetValue(int index, double value)
{
    if (m_values && index >= 0 && index < m_nodeCount)
        m_values[static_cast<std::size_t>(index)] = static_cast<float>(value);
}

int CGeoidGrid::NearestIndex(double a1, double a2) const
{
    const double f = (a1 - m_extents[0]) / m_extents[2], g = (a2 - m_extents[3]) / m_extents[5];
    // Keeps the casts to int within range; a NaN or infinity from a zero step fails the test as
    // well.
    if (!(std::fabs(f) < 2e9) || !(std::fabs(g) < 2e9))
        return -1;
    return NodeIndex(static_cast<int>(RoundAway(f)), static_cast<int>(RoundAway(g)), m_rows, m_columns);
}

double CGeoidGrid::ValueAt(int index) const
{
    if (m_values)
    {
        // Outside the grid there is no value (never a height of 0).
        if (index < 0 || index >= m_nodeCount)
            return kNoValue;
        return m_values[static_cast<std::size_t>(index)];
    }
    // With no array in memory the node comes from the file, so it needs the same screening that
    // LoadValues applies to a whole grid.
    const double v = ReadValue(index);
    if (v == kNoValue)
        return kNoValue;
    if ((m_noData != 0.0 && std::fabs(v - m_noData) < 1e-4) || !(std::fabs(v) < 1e6))
        return kNoValue;
    return v;
}

double CGeoidGrid::ReadValue(int index) const
{
    if (index < 0 || index >= m_nodeCount)
        return kNoValue;
    const int size = ValueSize(m_valueType);
    if (size == 0)
        return kNoValue;
    unsigned char b[8];
    if (m_dataOffset < 0 ||
        !ReadCached(static_cast<uint64_t>(m_dataOffset) + static_cast<uint64_t>(index) * size, b, size))
        return kNoValue;
    float v;
    DecodeValue(b, m_valueType, m_byteOrder == -1, v);
    return v;
}

// Copies into each node the nearest source node, without interpolating. Nodes that find no source
// keep what they held, so the array must be filled beforehand. Targets are taken line by line from
// the high end of axis 1, so with 4 columns k = 9 is row 2, column 1. The source is indexed with
// this grid's own storage order and axis flag.
void CGeoidGrid::FillFrom(const double src[6], const float* values, int srcRows, int srcColumns)
{
    if (!m_values || !values || srcRows <= 0 || srcColumns <= 0 || m_columns <= 0)
        return;
    const long srcCount = static_cast<long>(srcRows) * srcColumns;
    for (int k = 0; k < m_nodeCount; ++k)
    {
        const int row = k / m_columns, column = k % m_columns;
        const double a1 = m_extents[1] - row * m_extents[2];
        double a2 = m_extents[3] + column * m_extents[5];
        // The margin of a hundredth of a step lets edge nodes through despite rounding in the
        // multiplications above.
        if (a1 < m_extents[0] - 0.01 * m_extents[2] || a1 > m_extents[1] + 0.01 * m_extents[2] ||
            a2 < m_extents[3] - 0.01 * m_extents[5] || a2 > m_extents[4] + 0.01 * m_extents[5])
            continue;
        if (IsAngular())
            a2 = NormaliseLongitude(a2, src);
        const long i = RoundAway((a1 - src[0]) / src[2]), j = RoundAway((a2 - src[3]) / src[5]);
        if (i < 0 || j < 0 || i >= srcRows || j >= srcColumns)
            continue;
        const int index = NodeIndex(static_cast<int>(i), static_cast<int>(j), srcRows, srcColumns);
        if (index >= 0 && index < srcCount)
            m_values[static_cast<std::size_t>(k)] = values[index];
    }
}

// A and B lie on the near side of axis 2, C and D on the far side; B and D are the far ends along
// axis 1. The number of corners that have a value picks the method. Each helper expects distances
// measured from its own first corner, so pr and qr replace p and q where that corner is on a far
// side.
double CGeoidGrid::InterpolateCorners(int i0, int i1, int j0, int j1, double a1, double a2) const
{
    const double s1 = m_extents[2], s2 = m_extents[5];
    const double A = Node(i0, j0), B = Node(i1, j0), C = Node(i0, j1), D = Node(i1, j1);
    const bool a = A != kNoValue, b = B != kNoValue, c = C != kNoValue, d = D != kNoValue;
    const double p = a1 - m_extents[0] - i0 * s1, q = a2 - m_extents[3] - j0 * s2;
    const double pr = s1 - p, qr = s2 - q; // distances from the far corners
    switch (a + b + c + d)
    {
    case 4: return ::InterpolateBilinear(A, B, C, D, p, s1, q, s2);
    case 3:
        // The plane over the right-angle corner opposite the missing one.
        if (!d)
            return InterpolateTriangle(A, B, C, p, s1, q, s2);
        if (!a)
            return InterpolateTriangle(D, C, B, pr, s1, qr, s2);
        if (!b)
            return InterpolateTriangle(C, D, A, p, s1, qr, s2);
        return InterpolateTriangle(B, A, D, pr, s1, q, s2);
    case 2:
        if (a && b)
            return InterpolateEdge(A, B, p, s1, q, s2);
        if (c && d)
            return InterpolateEdge(C, D, p, s1, qr, s2);
        if (a && c)
            return InterpolateEdge(A, C, q, s2, p, s1);
        if (b && d)
            return InterpolateEdge(B, D, q, s2, pr, s1);
        if (a && d)
            return InterpolateDiagonal(A, D, p, s1, q, s2);
        return InterpolateDiagonal(B, C, pr, s1, q, s2);
    case 1:
        if (a)
            return InterpolateCorner(A, p, s1, q, s2);
        if (b)
            return InterpolateCorner(B, pr, s1, q, s2);
        if (c)
            return InterpolateCorner(C, p, s1, qr, s2);
        return InterpolateCorner(D, pr, s1, qr, s2);
    default: return kNoValue;
    }
}

double CGeoidGrid::InterpolateBilinear(double a1, double a2, double subtrahend) const
{
    double value;
    if (InMemoryBilinear(a1, a2, subtrahend, value))
        return value;
    if (m_rows <= 0 || m_columns <= 0 || !(m_extents[2] > 0.0) || !(m_extents[5] > 0.0))
        return kNoValue;
    const double f = (a1 - m_extents[0]) / m_extents[2], g = (a2 - m_extents[3]) / m_extents[5];
    if (!(std::fabs(f) < 2e9) || !(std::fabs(g) < 2e9))
        return kNoValue;
    // One floor per axis gives the cell, its far side and the nearness to a node.
    const double fi = std::floor(f), gi = std::floor(g), fr = f - fi, gr = g - gi;
    const int i0 = static_cast<int>(fi), j0 = static_cast<int>(gi);
    double raw;
    // Within a thousandth of a step on both axes the node itself is used, so one missing neighbour
    // cannot disturb a point on a node: f = 12.0004 and g = 7.9995 take node (12, 8).
    if ((fr < 0.001 || fr > 0.999) && (gr < 0.001 || gr > 0.999))
        raw = Node(fr > 0.5 ? i0 + 1 : i0, gr > 0.5 ? j0 + 1 : j0);
    else
        raw = InterpolateCorners(i0, fr > 0.0 ? i0 + 1 : i0, j0, gr > 0.0 ? j0 + 1 : j0, a1, a2);
    return ScaleResult(raw, subtrahend);
}

bool CGeoidGrid::ReadNeighbourhood(int n, int start1, int start2, double* out) const
{
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
        {
            const double v = Node(start1 + a, start2 + b);
            if (v == kNoValue)
                return false;
            out[n * a + b] = v;
        }
    return true;
}

// Interpolates in a window of n by n nodes, n being 2 to 4. A set axis flag, a grid smaller than
// the window or another n goes to the bilinear method; a window that crosses the edge or contains
// a missing node goes to the four corners.
double CGeoidGrid::InterpolateSpline(int n, double a1, double a2, double subtrahend) const
{
    if (m_axisFlag == 1 || m_rows < n || m_columns < n || n < 2 || n > 4)
        return InterpolateBilinear(a1, a2, subtrahend);
    if (!(m_extents[2] > 0.0) || !(m_extents[5] > 0.0))
        return kNoValue;
    const double f = (a1 - m_extents[0]) / m_extents[2], g = (a2 - m_extents[3]) / m_extents[5];
    if (!(std::fabs(f) < 2e9) || !(std::fabs(g) < 2e9))
        return kNoValue;
    if (std::fabs(f - std::round(f)) < 0.001 && std::fabs(g - std::round(g)) < 0.001)
        return ScaleResult(Node(static_cast<int>(RoundAway(f)), static_cast<int>(RoundAway(g))), subtrahend);
    int i0 = static_cast<int>(std::floor(f)), j0 = static_cast<int>(std::floor(g));
    auto corners = [&]() {
        // Floors f and g anew instead of using i0 and j0, which may have been moved down for an
        // odd n by the time this runs.
        return ScaleResult(InterpolateCorners(static_cast<int>(std::floor(f)), static_cast<int>(std::ceil(f)),
                                              static_cast<int>(std::floor(g)), static_cast<int>(std::ceil(g)), a1, a2),
                           subtrahend);
    };
    if (n % 2 == 1)
    {
        // An odd window is centred on the nearest node. With n = 3, f = 5.3 uses nodes 4 to 6 and
        // f = 5.7 uses 5 to 7. With n = 4, f = 5.3 uses 4 to 7.
        if (f - i0 < 0.5)
            --i0;
        if (g - j0 < 0.5)
            --j0;
    }
    const int start1 = i0 + 1 - n / 2, start2 = j0 + 1 - n / 2;
    if (start1 < 0 || start2 < 0 || start1 + n - 1 > m_rows - 1 || start2 + n - 1 > m_columns - 1)
        return corners();
    double nodes[16];
    if (!ReadNeighbourhood(n, start1, start2, nodes))
        return corners();
    double raw;
    if (n == 4)
    {
        // Rows of the convolution run from +y (axis 1 high) down; columns along axis 2.
        double g4[16];
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b)
                g4[4 * (3 - a) + b] = nodes[4 * a + b];
        raw = BicubicConvolution(g - std::floor(g), f - std::floor(f), g4);
    }
    else
    {
        double across[4], y2[4];
        // One spline along axis 2 for each line of the window, then one through those results
        // along axis 1. Positions count in steps from the start of the window: f = 5.3 with start
        // 4 is 1.3.
        for (int a = 0; a < n; ++a)
        {
            SplineSecondDerivatives(n, nodes + n * a, y2);
            across[a] = SplineValue(n, g - start2, nodes + n * a, y2);
        }
        SplineSecondDerivatives(n, across, y2);
        raw = SplineValue(n, f - start1, across, y2);
    }
    return ScaleResult(raw, subtrahend);
}

// Returns the interpolated raw value: unlike the other two methods, factor, offset and subtrahend
// are not applied here.
double CGeoidGrid::InterpolateBicubic(double a1, double a2) const
{
    if (m_rows < 4 || m_columns < 4 || !(m_extents[2] > 0.0) || !(m_extents[5] > 0.0))
        return kNoValue;
    const double f = (a1 - m_extents[0]) / m_extents[2], g = (a2 - m_extents[3]) / m_extents[5];
    if (!(std::fabs(f) < 2e9) || !(std::fabs(g) < 2e9))
        return kNoValue;
    const int i0 = static_cast<int>(std::floor(f)), j0 = static_cast<int>(std::floor(g));
    const int start1 = i0 - 1, start2 = j0 - 1;
    auto corners = [&]() {
        return InterpolateCorners(i0, static_cast<int>(std::ceil(f)), j0, static_cast<int>(std::ceil(g)), a1, a2);
    };
    if (start1 < 0 || start2 < 0 || start1 + 3 > m_rows - 1 || start2 + 3 > m_columns - 1)
        return corners();
    double nodes[16];
    if (!ReadNeighbourhood(4, start1, start2, nodes))
        return corners();
    // The patch's x runs along axis 2 and its y along axis 1; the axis flag swaps them.
    double patch[16], c[16];
    const bool swap = m_axisFlag == 1;
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            patch[swap ? 4 * b + a : 4 * a + b] = nodes[4 * a + b];
    const double d2 = m_extents[5] * 60.0, d1 = m_extents[2] * 60.0;
    BicubicCoefficients(swap ? d1 : d2, swap ? d2 : d1, patch, c);
    const double x = g - j0, y = f - i0;
    return swap ? BicubicValue(y, x, c) : BicubicValue(x, y, c);
}

// The counterpart of ClipExtents for the float header, with longitudes in arc-seconds. It returns
// true only when nothing changed, so a missing header also gives false. The two steps are left
// alone.
bool CGeoidGrid::ClipHeader(const float* o)
{
    if (!m_header || !o)
        return false;
    bool same = true;
    float* h = m_header.get();
    if (o[0] > h[0])
    {
        h[0] = o[0];
        same = false;
    }
    if (o[1] < h[1])
    {
        h[1] = o[1];
        same = false;
    }
    // Axis 2 normalised against the other header's range; only values above 180 degrees are lowered.
    auto normalise = [&](float x) -> float {
        if (!IsAngular())
            return x;
        const float full = 360.0f * 3600.0f, half = 180.0f * 3600.0f;
        if (x < 0.0f && x < o[3] && o[4] >= half)
            return x + full;
        if (x > half && x > o[4] && o[3] < 0.0f)
            return x - full;
        return std::fmod(x, full);
    };
    const float min2 = normalise(h[3]), max2 = normalise(h[4]);
    if (min2 != h[3] || max2 != h[4])
        same = false;
    h[3] = std::max(min2, o[3]);
    h[4] = std::min(max2, o[4]);
    if (h[3] != min2 || h[4] != max2)
        same = false;
    return same;
}

bool ParseAusGeoidRecord(const std::string& text, double& value, double& latitude, double& longitude)
{
    if (text.size() < 40 || text.compare(0, 3, "GEO") != 0)
        return false;
    // The searches start after the "GEO" tag, which has an E of its own. The limits tested below
    // keep the unsigned lengths of the substrings from wrapping around.
    const std::size_t s = text.find('S', 3), e = text.find('E', 3);
    // The value lies between "GEO" and the latitude, the latitude before the longitude.
    if (s == std::string::npos || e == std::string::npos || s < 4 || e < s + 2)
        return false;
    const std::string valueText = text.substr(3, s - 4);
    // The character just before the next letter is left out, as in the value text above.
    const std::string latText = text.substr(s + 1, e - s - 2);
    const std::string lonText = text.substr(e + 1, e - s - 1);
    double v = 0.0, ls = 0.0, gs = 0.0;
    int ld = 0, lm = 0, gd = 0, gm = 0;
    std::sscanf(valueText.c_str(), "%lf", &v);
    std::sscanf(latText.c_str(), "%2d%3d%lf", &ld, &lm, &ls);
    std::sscanf(lonText.c_str(), "%3d%3d%lf", &gd, &gm, &gs);
    value = v;
    // Latitudes are marked S, so the sign is always negative: 33 degrees, 30 minutes and 36
    // seconds give -(0.01 + 0.5 + 33) = -33.51.
    latitude = -(ls / 3600.0 + lm / 60.0 + ld);
    longitude = gd + gm / 60.0 + gs / 3600.0;
    return true;
}
