/*
 * Keeps, per survey line, the list of passes made over it, derives flags and totals from them, and
 * stores or loads the whole as one binary stream. CHistory holds a hash table of CLineHistory
 * under the key text of CLine; each line history holds CMetaData entries, each with a start and an
 * end CLineEvent. A load runs down the same nesting: each block reads its version first and fills
 * a local copy that replaces the object only at the end. Adding or removing an entry refreshes the
 * line's flags and marks the history changed with its statistics out of date.
 */
#include "Core/session/History.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>

#include "libraries/core/RUXTime.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/util/DateTimeText.h"
#include "libraries/util/ProgramEnvironment.h"
#include "platform/win32/Clock.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/SystemTime.h"

namespace SessionHistory
{
namespace
{
// True until the first mismatch has been reported. The exchange in ReportVersionMismatch reads and
// clears it in one step, so two threads cannot both show the message; later mismatches still throw
// but show nothing.
std::atomic<bool> g_reportMismatch{true};

// Reads a block's version word; any other version than 0 is reported and
// ends the read with the archive's bad-schema error.
void ReadVersion(CArchive& ar, const char* streamName)
{
    int32_t version = 0;
    ar >> version;
    if (version != 0)
    {
        ReportVersionMismatch(streamName, 0, version);
        throw CArchiveException(CArchiveException::badSchema,
                                std::string("Class CSessionHistory::") + streamName + ": unknown version");
    }
}

bool ValidTime(const SYSTEMTIME& st)
{
    static const SYSTEMTIME kZero{};
    return std::memcmp(&st, &kZero, sizeof st) != 0;
}

CString& SupportAddress()
{
    static CString address;
    return address;
}
} // namespace

CString GetSupportAddress()
{
    return SupportAddress();
}

void SetSupportAddress(const CString& address)
{
    SupportAddress() = address;
}

bool ReportVersionMismatch(const char* streamName, int expected, int read)
{
    if (!g_reportMismatch.exchange(false))
        return false;
    CString text;
    text.Format("Version mismatch between Controller and this application\nPlease send screencapture of this message "
                "to %s\nClass CSessionHistory::%s expects v%d, but v%d was serialized",
                GetSupportAddress().GetString(), streamName, expected, read);
    ShowMessageOnce(text, MB_OK | MB_ICONERROR);
    return true;
}

// Takes the smallest squared distance over the three channels and returns the palette index. Ties
// keep the lower index, because only a strictly smaller distance replaces the best. Pure red (1,
// 0, 0) gives 4: entry 4 is 1/3 away in one channel, 0.111 squared, while entry 12 is 1/3 away in
// two, 0.222.
int EgaColorIndex(double red, double green, double blue)
{
    static const int kPalette[16][3] = {{0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
                                        {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
                                        {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
                                        {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};
    int best = 0;
    double bestDistance = 0.0;
    for (int i = 0; i < 16; ++i)
    {
        const double dr = kPalette[i][0] / 255.0 - red;
        const double dg = kPalette[i][1] / 255.0 - green;
        const double db = kPalette[i][2] / 255.0 - blue;
        const double d = dr * dr + dg * dg + db * db;
        if (d == 0.0)
            return i;
        if (i == 0 || d < bestDistance)
        {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

CString GetActionName(int action)
{
    switch (action)
    {
    case 0: return "Planned";
    case 1: return "Surveyed";
    case 2:
    case 3: return "Replayed";
    case 4: return "Re-Planned";
    default: return CString();
    }
}

int32_t GetActionTextColor(int action)
{
    // Black text belongs to the tinted backgrounds of actions 1 to 3; other actions keep the
    // system colours for both.
    return (action >= 1 && action <= 3) ? 0 : -1;
}

int32_t GetActionBackColor(int action)
{
    // 0x00BBGGRR
    if (action == 1)
        return (242 << 16) | (242 << 8) | 250;
    if (action == 2 || action == 3)
        return (242 << 16) | (250 << 8) | 242;
    return -1;
}

// ------------------------------------------------------------------ records

void CLineEvent::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << int32_t(0);
        ar.WriteRaw(&Time, sizeof Time);
        // The two zeros hold the place of reserved values, which the load reads and drops. With
        // version, time and fix the block is always 4 + 16 + 4 + 64 = 88 bytes.
        ar << Fix << Easting << Northing << Latitude << Longitude << MP << Across << 0.0 << 0.0;
        return;
    }
    // Cleared first, so that a wrong version or a short stream leaves an empty event; the values
    // are read aside and never show half filled.
    Clear();
    ReadVersion(ar, "CLineEvent");
    CLineEvent read;
    double reserved[2];
    ar.ReadRaw(&read.Time, sizeof read.Time);
    ar >> read.Fix >> read.Easting >> read.Northing >> read.Latitude >> read.Longitude >> read.MP >> read.Across >>
        reserved[0] >> reserved[1];
    *this = read;
}

namespace
{
// Coordinates compare as stored values: a pass whose position was never a
// number (NaN from a peer or a damaged file) equals itself after a store and
// a read, as the statistics and colours do through their memory images.
bool SameEventCoordinate(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}
} // namespace

bool CLineEvent::operator==(const CLineEvent& o) const
{
    return std::memcmp(&Time, &o.Time, sizeof Time) == 0 && Fix == o.Fix && SameEventCoordinate(Easting, o.Easting) &&
           SameEventCoordinate(Northing, o.Northing) && SameEventCoordinate(Latitude, o.Latitude) &&
           SameEventCoordinate(Longitude, o.Longitude) && SameEventCoordinate(MP, o.MP) &&
           SameEventCoordinate(Across, o.Across);
}

// Works out the figures from the two ends alone. Without both times all three stay 0; a start
// whose easting or northing is exactly 0 counts as no position, so only the duration is given. 600
// m in 300 s gives a speed of 2.
void CMetaData::GetFigures(double& duration, double& distance, double& speed) const
{
    duration = distance = speed = 0.0;
    if (!ValidTime(Start.Time) || !ValidTime(End.Time))
        return;
    duration = CRUXTime(SystemTimeToMjdTime(End.Time)) - CRUXTime(SystemTimeToMjdTime(Start.Time));
    if (Start.Easting != 0.0 && Start.Northing != 0.0)
    {
        distance = std::hypot(End.Easting - Start.Easting, End.Northing - Start.Northing);
        speed = duration > 0.0 ? distance / duration : 0.0;
    }
}

void CMetaData::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << int32_t(0) << Reserved << Action << Sequence;
        Start.Serialize(ar);
        End.Serialize(ar);
        ar << TemplateDb << StorageDb << DtmFile << SoundingGrid << Comment << User;
        return;
    }
    Clear();
    ReadVersion(ar, "CMetaData");
    CMetaData read;
    ar >> read.Reserved >> read.Action >> read.Sequence;
    read.Start.Serialize(ar);
    read.End.Serialize(ar);
    ar >> read.TemplateDb >> read.StorageDb >> read.DtmFile >> read.SoundingGrid >> read.Comment >> read.User;
    *this = read;
}

bool CMetaData::operator==(const CMetaData& o) const
{
    return Reserved == o.Reserved && Action == o.Action && Sequence == o.Sequence && Start == o.Start && End == o.End &&
           TemplateDb == o.TemplateDb && StorageDb == o.StorageDb && DtmFile == o.DtmFile &&
           SoundingGrid == o.SoundingGrid && Comment == o.Comment && User == o.User;
}

CLine::CLine(const CSurveyLine* line)
{
    if (!line)
        return;
    File = line->GetFileName().c_str();
    Name = line->GetLineName().c_str();
    Record = line->GetRecordNumber();
    Type = line->GetLineType();
    Colour = line->GetColour();
    if (line->IsYlmFile())
    {
        // Here the line's colour is a packed value with red in the lowest byte, and it becomes a
        // palette index from 0 to 15. 0x0000FF splits into 1, 0, 0 and is stored as 4.
        const uint32_t c = static_cast<uint32_t>(line->GetColour());
        Colour = EgaColorIndex((c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
    }
}

// Record, name and file together identify a line, so a change of type, colour or flags stays with
// the same history. Record 3, name L100 and file plan.ylm give "3 L100 plan.ylm".
CString CLine::GetKey() const
{
    CString key;
    key.Format("%d %s %s", Record, Name.GetString(), File.GetString());
    return key;
}

void CLine::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << int32_t(0) << Reserved << File << Name << Record << Type << Colour << Flags;
        return;
    }
    Clear();
    ReadVersion(ar, "CLine");
    CLine read;
    ar >> read.Reserved >> read.File >> read.Name >> read.Record >> read.Type >> read.Colour >> read.Flags;
    *this = read;
}

bool CLine::operator==(const CLine& o) const
{
    return Reserved == o.Reserved && File == o.File && Name == o.Name && Record == o.Record && Type == o.Type &&
           Colour == o.Colour && Flags == o.Flags;
}

// ------------------------------------------------------------- line history

void CLineHistory::UpdateFlags()
{
    // Rebuilt from zero, so a kind of pass whose last entry was removed loses its bit. Planned
    // entries set none: planned, surveyed and replayed together give 1 | 2 = 3.
    int32_t flags = 0;
    for (const CMetaData& e : Entries)
    {
        if (e.Action == Surveyed)
            flags |= CLine::HasSurveyed;
        else if (e.Action == Replayed || e.Action == Replayed2)
            flags |= CLine::HasReplayed;
        else if (e.Action == RePlanned)
            flags |= CLine::HasRePlanned;
    }
    m_line.Flags = flags;
}

// Searches from the newest entry back and gives up at a re-plan, so surveys before it no longer
// count. Surveyed then replayed finds the survey; surveyed then re-planned finds nothing and
// leaves out untouched.
bool CLineHistory::GetLastSurveyed(CMetaData& out) const
{
    for (size_t i = Entries.size(); i-- > 0;)
    {
        if (Entries[i].Action == RePlanned)
            return false;
        if (Entries[i].Action == Surveyed)
        {
            out = Entries[i];
            return true;
        }
    }
    return false;
}

void CLineHistory::GetTotals(double& time, double& distance, double& speed) const
{
    time = distance = speed = 0.0;
    // Reads the stored flags rather than the entries, so UpdateFlags must have run since the
    // entries last changed.
    if (m_line.Flags & CLine::HasRePlanned)
        return;
    for (const CMetaData& e : Entries)
    {
        if (e.Action != Surveyed)
            continue;
        double d = 0.0, s = 0.0, v = 0.0;
        e.GetFigures(d, s, v);
        time += d;
        distance += s;
    }
    // The speed is total distance over total time, not a mean of the passes: 100 m in 100 s and
    // 300 m in 50 s give 400 / 150 = 2.67.
    speed = time > 0.0 ? distance / time : 0.0;
}

void CLineHistory::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << int32_t(0);
        m_line.Serialize(ar);
        ar << static_cast<int32_t>(Entries.size());
        for (CMetaData& e : Entries)
            e.Serialize(ar);
        return;
    }
    Entries.clear();
    m_line.Clear();
    ReadVersion(ar, "CLineHistory");
    CLineHistory read;
    read.m_line.Serialize(ar);
    int32_t count = 0;
    ar >> count;
    if (count < 0)
        throw CArchiveException(CArchiveException::badIndex, "negative entry count");
    // Each entry takes at least 16 + 2 * 88 + 6 bytes: the count cannot
    // outrun the stream by more than the reads allow.
    for (int32_t i = 0; i < count; ++i)
    {
        CMetaData e;
        e.Serialize(ar);
        read.Entries.push_back(std::move(e));
    }
    *this = read;
}

// --------------------------------------------------------------- statistics

void CStats::Update(double timeSpent, double distance)
{
    // Gives 0 for a zero or negative divisor, so a plan without lines or a session without time
    // yields zeros rather than infinities.
    auto div = [](double a, double b) { return b > 0.0 ? a / b : 0.0; };
    double* v = Values;
    v[TimeSpent] = timeSpent;
    v[AverageSpeed] = div(distance, timeSpent);
    // The order below matters: the speed is needed for the two times, and the times for the last
    // two percentages. With 3600 s spent over 7200 m, length 18000, 10800 to do and SpeedMode
    // other than 1, speed is 2, Time 9000, TimeToDo 5400, and the shares are 40 and 60 percent.
    const double speed = SpeedMode == 1 ? v[SetSpeed] : v[AverageSpeed];
    v[Time] = div(v[Length], speed);
    v[TimeToDo] = div(v[LengthToDo], speed);
    v[LinesDonePct] = div(v[LinesDone], v[Lines]) * 100.0;
    v[LinesToDoPct] = div(v[LinesToDo], v[Lines]) * 100.0;
    v[LengthDonePct] = div(v[LengthDone], v[Length]) * 100.0;
    v[LengthToDoPct] = div(v[LengthToDo], v[Length]) * 100.0;
    v[TimeSpentPct] = div(v[TimeSpent], v[Time]) * 100.0;
    v[TimeToDoPct] = div(v[TimeToDo], v[Time]) * 100.0;
}

CString CStats::FormatTime(int index) const
{
    if (index < 0 || index > 2)
        return CString();
    // Index 0, 1 and 2 pick Time, TimeSpent and TimeToDo, which lie next to each other in Values;
    // reordering the enum would break this.
    const double value = Values[Time + index];
    if (value == 0.0)
        return CString();
    // FormatTimeSpan takes two dates, so the span is laid from the present moment: 90.5 s ends
    // 90500 ms after now.
    const auto now = Rux::platform::GetClockService().Now();
    const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const SYSTEMTIME start = UnixMillisecondsToSystemTime(ms);
    const SYSTEMTIME end = UnixMillisecondsToSystemTime(ms + static_cast<int64_t>(std::llround(value * 1000.0)));
    return CString(FormatTimeSpan(start, end, 3).c_str());
}

void CStats::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << int32_t(0);
        ar.WriteRaw(Values, sizeof(double) * 15);
        ar.WriteRaw(Values + 15, sizeof(double) * 2);
        ar << SpeedMode;
        return;
    }
    Clear();
    ReadVersion(ar, "CStats");
    CStats read;
    ar.ReadRaw(read.Values, sizeof(double) * 15);
    ar.ReadRaw(read.Values + 15, sizeof(double) * 2);
    ar >> read.SpeedMode;
    *this = read;
}

bool CStats::operator==(const CStats& o) const
{
    return std::memcmp(Values, o.Values, sizeof Values) == 0 && SpeedMode == o.SpeedMode;
}

void CColors::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << int32_t(0);
        ar.WriteRaw(Colors, sizeof Colors);
        return;
    }
    Reset();
    ReadVersion(ar, "CColors");
    CColors read;
    ar.ReadRaw(read.Colors, sizeof read.Colors);
    *this = read;
}

bool CColors::operator==(const CColors& o) const
{
    return std::memcmp(Colors, o.Colors, sizeof Colors) == 0;
}

// ------------------------------------------------------------------ history

CHistory::CHistory() : m_buckets(kBuckets)
{}

// Multiplies by 33 and adds each character as a signed value, wrapping at 32 bits. "AB" gives 65 *
// 33 + 66 = 2211, and 2211 % 17 = 1. The iteration order, and with it the order of lines in the
// stream, follows from this hash, so changing it changes the stored bytes.
int CHistory::Bucket(const CString& key)
{
    uint32_t hash = 0;
    for (const char* p = key.GetString(); *p; ++p)
        hash = (hash << 5) + hash + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
    return static_cast<int>(hash % kBuckets);
}

CHistory& CHistory::operator=(const CHistory& other)
{
    if (&other == this)
        return *this;
    // Clear also gives the table its buckets: the copy constructor arrives here with none, and
    // Find would index past the end.
    Clear();
    m_state = other.m_state;
    m_stats = other.m_stats;
    m_colors = other.m_colors;
    // Inserted in the other's iteration order, as its entries are taken.
    for (const auto& [key, history] : other.GetEntries())
        Insert(key) = *history;
    return *this;
}

void CHistory::Clear()
{
    m_state = 0;
    m_stats.Clear();
    m_colors.Reset();
    m_buckets.assign(kBuckets, {});
}

// The pointer goes into a list node, so it stays good when other keys are added or removed, but
// not after this key is removed or the table is cleared.
CLineHistory* CHistory::Find(const CString& key)
{
    for (auto& entry : m_buckets[static_cast<size_t>(Bucket(key))])
        if (entry.first == key)
            return &entry.second;
    return nullptr;
}

const CLineHistory* CHistory::Find(const CString& key) const
{
    for (const auto& entry : m_buckets[static_cast<size_t>(Bucket(key))])
        if (entry.first == key)
            return &entry.second;
    return nullptr;
}

CLineHistory& CHistory::Insert(const CString& key)
{
    if (CLineHistory* found = Find(key))
        return *found;
    auto& bucket = m_buckets[static_cast<size_t>(Bucket(key))];
    // New keys go to the front, so a copy made in iteration order holds keys that share a bucket
    // in reverse.
    bucket.emplace_front(key, CLineHistory());
    return bucket.front().second;
}

void CHistory::Remove(const CString& key)
{
    m_buckets[static_cast<size_t>(Bucket(key))].remove_if([&](const auto& entry) { return entry.first == key; });
}

int CHistory::GetCount() const
{
    int count = 0;
    for (const auto& bucket : m_buckets)
        count += static_cast<int>(bucket.size());
    return count;
}

// The keys are copies but the histories are pointers into the table; use them before Clear or an
// assignment to this history.
std::vector<std::pair<CString, const CLineHistory*>> CHistory::GetEntries() const
{
    std::vector<std::pair<CString, const CLineHistory*>> entries;
    for (const auto& bucket : m_buckets)
        for (const auto& entry : bucket)
            entries.emplace_back(entry.first, &entry.second);
    return entries;
}

void CHistory::AddLineEntry(const CSurveyLine* line, const CMetaData& record)
{
    AddLineEntry(CLine(line), record);
}

void CHistory::AddLineEntry(const CLine& line, const CMetaData& record)
{
    CLineHistory& history = Insert(line.GetKey());
    // A re-plan at the end holds only until the next action: the new entry takes its place instead
    // of following it.
    if (!history.Entries.empty() && history.Entries.back().Action == RePlanned)
        history.Entries.pop_back();
    // SetLine overwrites the flags with those of the line passed in, so UpdateFlags has to follow
    // it, and it must see the new entry too.
    history.SetLine(line);
    history.Entries.push_back(record);
    history.UpdateFlags();
    // Sets StateChanged and drops StateStatsCurrent while keeping other bits: state 2 becomes 1.
    m_state = (m_state | StateChanged) & ~StateStatsCurrent;
}

bool CHistory::RemoveEntry(const CSurveyLine* line, int index)
{
    if (!line)
        return false;
    const CString key = CLine(line).GetKey();
    CLineHistory* history = Find(key);
    if (!history || index < 0 || index >= static_cast<int>(history->Entries.size()))
        return false;
    history->Entries.erase(history->Entries.begin() + index);
    history->UpdateFlags();
    // A line without entries leaves the table. After Remove the history pointer is dangling, so
    // nothing below may use it.
    if (history->Entries.empty())
        Remove(key);
    m_state = (m_state | StateChanged) & ~StateStatsCurrent;
    return true;
}

bool CHistory::GetLineHistory(const CSurveyLine* line, CLineHistory& out) const
{
    return line && GetLineHistory(CLine(line).GetKey(), out);
}

bool CHistory::GetLineHistory(const CString& key, CLineHistory& out) const
{
    const CLineHistory* found = Find(key);
    if (!found)
        return false;
    out = *found;
    return true;
}

void CHistory::SetLineHistory(const CString& key, const CLineHistory& history)
{
    // The flags are stored as they stand in the given history; UpdateFlags is not run here.
    Insert(key) = history;
    m_state = (m_state | StateChanged) & ~StateStatsCurrent;
}

void CHistory::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << int32_t(0) << m_state;
        m_stats.Serialize(ar);
        m_colors.Serialize(ar);
        const auto entries = GetEntries();
        ar << static_cast<int32_t>(entries.size());
        for (const auto& [key, history] : entries)
        {
            ar << key;
            // The cast is needed because Serialize also loads and so is not const; its storing
            // branch only reads the object.
            const_cast<CLineHistory*>(history)->Serialize(ar);
        }
        return;
    }
    // Built aside and taken over whole: a damaged stream leaves the history
    // as it was and the error passes to the caller.
    CHistory read;
    ReadVersion(ar, "CHistory");
    ar >> read.m_state;
    read.m_stats.Serialize(ar);
    read.m_colors.Serialize(ar);
    int32_t count = 0;
    ar >> count;
    if (count < 0)
        throw CArchiveException(CArchiveException::badIndex, "negative line count");
    for (int32_t i = 0; i < count; ++i)
    {
        CString key;
        ar >> key;
        CLineHistory history;
        history.Serialize(ar);
        // A key that comes twice keeps the later history. Inserting reverses the order within a
        // bucket and the assignment below reverses it again, so a loaded history iterates in the
        // order it was stored.
        read.Insert(key) = history;
    }
    *this = read;
}

bool CHistory::operator==(const CHistory& o) const
{
    if (m_state != o.m_state || !(m_stats == o.m_stats) || !(m_colors == o.m_colors) || GetCount() != o.GetCount())
        return false;
    // Looks up by key, so the order within buckets does not matter; keys are unique and the counts
    // equal, so one direction is enough.
    for (const auto& [key, history] : GetEntries())
    {
        const CLineHistory* other = o.Find(key);
        if (!other || !(*other == *history))
            return false;
    }
    return true;
}
} // namespace SessionHistory
