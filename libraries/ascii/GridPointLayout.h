#pragma once
// Column layout of the legacy sounding grid's user-defined point files: which
// field of a text line carries which value of a grid point, where the field
// stands (fixed columns or the n-th token of a delimited line) and how its value
// is written. The grid's export writes one line per point through it after an
// optional header; its import turns each line back into a point record. The
// layout reads and owns no file: the caller hands over an open one.
//
// This is a model of its own, apart from the layouts of Rux::Format::ASCII:
// both speak of start rows, alignments and number formats but number them
// differently, and nothing converts one into the other.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CStdioFile;

namespace GridPointAscii
{
struct sGridPointRecord
{
    double easting = 0, northing = 0;
    double latitude = 0, longitude = 0;
    double value = 0;
    double deepestEasting = 0, deepestNorthing = 0, deepestLatitude = 0, deepestLongitude = 0;
    double deepestValue = 0;
    double shallowestEasting = 0, shallowestNorthing = 0, shallowestLatitude = 0, shallowestLongitude = 0;
    double shallowestValue = 0;
    std::int32_t hitCount = 0;
    std::int32_t beamId = 0;
    double standardDeviation = 0;
    std::int32_t quality = 0;
    double time = 0; // seconds since 1970-01-01 UTC; 0 or less: none
    double totalHorizontalUncertainty = 0, totalVerticalUncertainty = 0, totalPropagatedUncertainty = 0;
};

constexpr int kUseExport = 1;
constexpr int kUseImport = 2;

class CField
{
public:
    CField() = default;
    CField(const CField&) = default;
    CField& operator=(const CField&) = default;
    virtual ~CField() = default;

    void Reset() { *this = CField(); }
    void CopyFrom(const CField& other) { *this = other; }
    // 0, 2: end from start and length; 1: length and start from end.
    void SyncColumns(int mode);
    void FixFormat(bool import);
    // The value as text (the category name without a record), fitted to the field by the alignment.
    std::string FormatValue(const sGridPointRecord* record, int alignment) const;
    std::string GetNumberFormat() const;
    std::string FormatLatLon(double value, bool isLatitude) const;
    std::string GetLatLonFormat(bool isLatitude) const;
    std::string FitToLength(const std::string& text, int alignment) const;

    std::uint32_t category = 0;
    int start = 1; // first column, from 1
    int end = 1;   // last column, inclusive
    int length = 1;
    std::uint32_t format = 0;
    double scale = 1.0;
};

class CLayout
{
public:
    CLayout() { Reset(); }
    CLayout(const CLayout& other) { *this = other; }
    CLayout& operator=(const CLayout& other);
    virtual ~CLayout() = default;

    void Reset();
    // Import of one line into the record (zeroed first); false when the line gives no token.
    bool ParseLine(const std::string& line, sGridPointRecord& record) const;
    // One export line with its line feed; without a record, the line of category names.
    bool FormatLine(const sGridPointRecord* record, std::string& text) const;
    void WriteHeader(CStdioFile& file) const;
    // Completes a header of kind 5 with the number of data lines.
    void WriteLineCount(CStdioFile& file, int count) const;
    bool HasGridCoordinates(int mode) const;
    bool HasGeographicCoordinates(int mode) const;
    bool HasCategory(std::uint32_t category) const;
    int Validate(int mode) const;
    void UpdateLineWidth();
    bool SplitLine(const std::string& line, std::vector<std::string>& tokens) const;

    char decimalSymbol = '.';
    int lineWidth = 0;
    std::string text;
    std::string delimiter = " "; // empty: fixed-width columns
    int startRow = 0;
    int endRow = 0;
    int alignment = 3;
    int headerKind = 0;
    int reserved = 0;
    std::vector<std::unique_ptr<CField>> fields;
};

std::string GetCategoryName(std::uint32_t category, int use);
std::string GetFormatName(std::uint32_t format);
bool IsFormatValid(std::uint32_t format, std::uint32_t category, bool import);
std::uint32_t GetDefaultFormat(std::uint32_t category, bool import);
bool IsScalableCategory(std::uint32_t category);
std::string GetLayoutErrorText(int code);
// Degrees, minutes and seconds of |value| with the seconds in single precision,
// carried into the minutes from the threshold on; returns the hemisphere letter.
char SplitDegrees(double value, bool isLatitude, int& degrees, int& minutes, double& seconds, float threshold);
} // namespace GridPointAscii
