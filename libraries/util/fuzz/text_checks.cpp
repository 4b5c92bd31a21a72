// Short texts from outside that are checked or expanded rather than parsed into
// records: NMEA sentences and their checksums, file-name templates, wildcard
// masks, and text lines read back from an archive. The first byte picks the
// checksum kind; the rest, split at the first NUL, gives two texts (a mask and
// a name, or a template and a value).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "libraries/core/FileNameFormat.h"
#include "libraries/util/Checksum.h"
#include "libraries/util/Hex.h"
#include "libraries/util/Paths.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/MemFile.h"

namespace
{
using namespace Rux::FormatSpecifier;

// Values as a session would give them, one of them the fuzzer's own text so
// that expansion meets hostile values as well as hostile templates.
class TextChecksSource : public IFormatSpecifierSource
{
public:
    std::string value;
    // The smallest int, written as a subtraction because 2147483648 does not fit an int literal.
    // Its negation overflows, and its text takes 11 characters with the sign.
    int GetCounterNumber() const override { return -2147483647 - 1; }
    std::string GetEchosounderControlSettings() const override { return value; }
    // Index 0 gives the fuzzer's text; other indexes give a name that climbs out of its directory.
    std::string GetGridName(int index) const override { return index ? "../grid" : value; }
    std::string GetJobNumber() const override { return "J/1"; }
    std::string GetLineName() const override { return value; }
    std::string GetMaterialName() const override { return "rock"; }
    std::string GetSteeredNodeName() const override { return "node"; }
    std::string GetProjectName() const override { return value; }
    // The largest int: adding one to it would overflow.
    int GetPrefixSequenceNumber() const override { return 2147483647; }
    std::string GetStorageDatabaseFileName() const override { return "store.db"; }
    std::string GetTriggerSystemName() const override { return "MBES"; }
    std::string GetUserName() const override { return "ops"; }
    std::string GetVesselName() const override { return value; }
    std::string GetXmlFileName() const override { return "out.xml"; }
    int GetTimeMode() const override { return 1; }
    // A leap day, day 60 of its year, one millisecond before midnight: seconds rounded to a whole
    // number would read 60.
    std::optional<CRUXTime> GetFixedTime() const override { return CRUXTime(2024, 2, 29, 23, 59, 59.999); }
};

const FormatSpecifierSet::List& TextChecksSpecifiers()
{
    // Built on the first call and kept for the life of the process, so later inputs reuse the same
    // specifier objects.
    static const FormatSpecifierSet::List all = {std::make_shared<CounterNumber>(),
                                                 std::make_shared<EchosounderControlSettings>(),
                                                 std::make_shared<JobNumber>(),
                                                 std::make_shared<GridName>(),
                                                 std::make_shared<Grid2Name>(),
                                                 std::make_shared<LineName>(),
                                                 std::make_shared<MaterialName>(),
                                                 std::make_shared<SteeredNodeName>(),
                                                 std::make_shared<ProjectName>(),
                                                 std::make_shared<PrefixSequenceNumber>(),
                                                 std::make_shared<StorageDatabaseFileName>(),
                                                 std::make_shared<TriggerSystemName>(),
                                                 std::make_shared<UserName>(),
                                                 std::make_shared<VesselName>(),
                                                 std::make_shared<XmlFileName>(),
                                                 std::make_shared<JulianDay>(),
                                                 std::make_shared<DayNumber>(),
                                                 std::make_shared<MonthNumber>(),
                                                 std::make_shared<YearNumberNoCentury>(),
                                                 std::make_shared<YearNumberWithCentury>(),
                                                 std::make_shared<HoursIn24Format>(),
                                                 std::make_shared<HoursIn12Format>(),
                                                 std::make_shared<Minutes>(),
                                                 std::make_shared<Seconds>(),
                                                 std::make_shared<WeekdayNumber>(),
                                                 std::make_shared<WeekNumberStartingMonday>(),
                                                 std::make_shared<WeekNumberStartingSunday>()};
    return all;
}
} // namespace

// The checksum, mask and template calls run outside the try block, so an exception from one of
// them ends the run as a failure. Only a CException raised while the archive is read counts as a
// normal outcome.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // Kinds run from 0 to 5; a first byte of 65, for example, gives 5.
    const int kind = data[0] % 6;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t split = rest.find('\0');
    const std::string first = rest.substr(0, split);
    // The test for npos matters: npos + 1 wraps to 0, and second would then become a copy of the
    // whole text instead of staying empty.
    const std::string second = split == std::string::npos ? std::string() : rest.substr(split + 1);

    const CString sentence(first.c_str());
    VerifyNmeaChecksum(sentence);
    // The length of the second text picks the middle argument, 0 to 3: six characters give 2.
    ComputeChecksum(sentence, int(second.size() % 4), kind);
    // The checksum is appended to a copy, as sentence is still needed below as the mask.
    CString stamped = sentence;
    AppendChecksum(stamped, 1, kind);

    MatchWildcard(sentence, CString(second.c_str()));
    Rux::WildcardToRegex(first);

    TextChecksSource source;
    source.value = second;
    // The set is given a pointer to source, which is declared first and so destroyed last; keep
    // that order.
    const FormatSpecifierSet set(TextChecksSpecifiers(), &source);
    set.Expand(first);

    // Lines of an archived text, with LF or CR LF ends.
    std::string bytes = rest;
    // The file is laid over this writable copy of the input, so bytes must outlive it and must not
    // be resized while it is in use.
    CMemFile file(reinterpret_cast<BYTE*>(bytes.data()), UINT(bytes.size()));
    try
    {
        // The small buffer lets lines run across a refill even when the input is short.
        CArchive ar(&file, CArchive::load, 64);
        CString line;
        // Reading stops when ReadString reports the end, or after 4096 lines, which bounds the
        // time one input can take.
        for (int i = 0; i < 4096 && ar.ReadString(line); ++i)
        {}
        // Abort ends the archive without raising an exception of its own.
        ar.Abort();
    }
    catch (const CException&)
    {}
    return 0;
}
