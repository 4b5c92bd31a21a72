/*
 * Sets up, copies and streams the survey session. Clear gives the defaults from which
 * construction, assignment and reading start. Serialize writes through WriteBody, while reading
 * fills a separate session through ReadBody and then assigns it to this one. Lines that are read
 * or copied get their KPs recomputed if a LineTransformation is set, so that pointer has to be in
 * place before lines arrive. WriteBody and ReadBody must stay in step field by field.
 */
#include "Core/session/Session.h"

#include <sys/stat.h>

#include <cstring>

#include "Core/session/SurveyLineTransformation.h"
#include "libraries/core/MFCArchiveWrapper.h"
#include "libraries/core/RUXRegistry.h"

namespace
{
// The archive's own error for a fixed array accessed outside its bounds.
[[noreturn]] void OutsideArray()
{
    // CSession::Serialize catches this type apart from archive errors and keeps what was read so
    // far. Another type thrown here would make it drop the read session.
    throw CInvalidArgException();
}
} // namespace

void CTerrainDef::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << kVersion << Type << FileName << Description << LayerId << LayerProperty << Manual;
        return;
    }
    int32_t version = 0;
    ar >> version;
    if (version != kVersion)
        throw CArchiveException(CArchiveException::badSchema,
                                "File " + ar.m_strFileName.str() + ": (CTerrainDef class)");
    // Reading into a local leaves this terrain unchanged if the archive throws halfway.
    CTerrainDef read;
    ar >> read.Type >> read.FileName >> read.Description >> read.LayerId >> read.LayerProperty >> read.Manual;
    *this = read;
}

bool CSession::SetName(char (&field)[256], const std::string& name)
{
    // One byte is kept for the terminator: 255 characters fit, 256 are refused.
    if (name.size() >= sizeof field)
        return false;
    // Records holding such fields are stored byte for byte, so the rest of a longer old name would
    // otherwise end up in the stream.
    std::memset(field, 0, sizeof field);
    std::memcpy(field, name.data(), name.size());
    return true;
}

std::string CSession::GetName(const char (&field)[256])
{
    // Stored records come from other processes and files: never trust the
    // terminator to be there.
    return std::string(field, strnlen(field, sizeof field));
}

CSession::CSession()
{
    Clear();
}

CSession::CSession(const CSession& other)
{
    Clear();
    *this = other;
}

CSession::~CSession()
{
    Clear();
}

// SectionFlags, the transformation, the reader and the notes on unread databases and values are
// not reset here.
void CSession::Clear()
{
    Version = kVersion;
    OptionFlags = 0;
    SequenceNr = 1;
    UserFormat = "#V";
    AutoSurvey.SetDefaults();
    FixDef.SetDefaults();
    ReplayDef.Reset();
    ClosureDef.SetDefaults();
    Lines.clear();
    Selections.clear();
    LineDatabases.clear();
    MRU.clear();
    // These three lists always restart with ten default entries, because ReadBody assigns into
    // them by index instead of appending.
    MainLines.assign(kMainLines, sAddMainLine{});
    MainLineGeometry.assign(kMainLines, CSurveyLine());
    Terrains.assign(kTerrains, CTerrainDef());
    MaxWingLineOffset = 100;
    PredefinedStorageName = 3;
    UniqueCounter = 1;
}

std::unique_ptr<CSurveyLine> CSession::NewLine(const CSurveyLine& source)
{
    auto line = std::make_unique<CSurveyLine>(source);
    RecomputeLineKP(line.get());
    return line;
}

CSession& CSession::operator=(const CSession& other)
{
    // Without this test, Clear would empty the source before it is copied.
    if (&other == this)
        return *this;
    Clear();
    Version = other.Version;
    OptionFlags = other.OptionFlags;
    SequenceNr = other.SequenceNr;
    UniqueCounter = other.UniqueCounter;
    UserFormat = other.UserFormat;
    AutoSurvey.Copy(other.AutoSurvey);
    FixDef = other.FixDef;
    ReplayDef = other.ReplayDef;
    ClosureDef = other.ClosureDef;
    // KPs are measured the way this session's project measures them.
    for (const auto& line : other.Lines)
        Lines.push_back(NewLine(*line));
    Selections = other.Selections;
    LineDatabases = other.LineDatabases;
    m_unreadLineDatabases = other.m_unreadLineDatabases;
    m_unreadValues = other.m_unreadValues;
    m_takenParts = other.m_takenParts;
    MRU = other.MRU;
    MainLines = other.MainLines;
    MainLineGeometry = other.MainLineGeometry;
    Terrains = other.Terrains;
    MaxWingLineOffset = other.MaxWingLineOffset;
    PredefinedStorageName = other.PredefinedStorageName;
    // Set only after the lines are copied, so NewLine above worked with this session's own
    // transformation. In the copy constructor that is still null, and no KP is recomputed.
    // SectionFlags is not copied at all; Serialize carries it over itself.
    LineTransformation = other.LineTransformation;
    m_reader = other.m_reader;
    return *this;
}

void CSession::SetLineTransformation(CSurveyLineTransformation* transformation)
{
    // A null pointer or one without a valid helper is ignored and the present transformation
    // stays, so this call cannot detach one.
    if (transformation && transformation->GetHelper() && transformation->GetHelper()->IsValid())
        LineTransformation = transformation;
}

int CSession::RecomputeLineKP(CSurveyLine* line)
{
    // 0 tells the caller that no transformation is set and the KPs stand as they were.
    if (!LineTransformation)
        return 0;
    LineTransformation->RecomputeKP(line, false);
    return 1;
}

int CSession::RecomputeAllLineKPs()
{
    if (!LineTransformation)
        return 0;
    // With an unchanged distance reference the KPs still hold, so the lines are skipped and the
    // call counts as done.
    if (!LineTransformation->HasDistanceReferenceChanged(false))
        return 1;
    for (auto& line : Lines)
        LineTransformation->RecomputeKP(line.get(), false);
    return 1;
}

// The session keeps ownership: the pointer is good only until the line is removed or the session
// is cleared or assigned. An index out of range gives null, whereas GetTerrainDef throws.
CSurveyLine* CSession::GetLine(int index) const
{
    if (index < 0 || index >= static_cast<int>(Lines.size()))
        return nullptr;
    return Lines[static_cast<size_t>(index)].get();
}

const CTerrainDef& CSession::GetTerrainDef(int index) const
{
    if (index < 0 || index >= kTerrains)
        OutsideArray();
    return Terrains[static_cast<size_t>(index)];
}

void CSession::SetTerrainDef(int index, const CTerrainDef& terrain)
{
    if (index < 0 || index >= kTerrains)
        OutsideArray();
    Terrains[static_cast<size_t>(index)] = terrain;
}

// ---------------------------------------------------------------- binary form

void CSession::WriteBody(CArchive& ar)
{
    // A session read from a version 5 or 6 stream is written as version 7, since the whole layout
    // below is that of version 7.
    Version = kVersion;
    // The flags go into the stream so that the reader knows which sections follow. The sections
    // keep this fixed order, whatever the numeric order of their flags.
    ar << Version << SectionFlags;
    if (SectionFlags & SectionGeneral)
    {
        ar << OptionFlags << SequenceNr << UserFormat;
        AutoSurvey.Serialize(ar);
    }
    if (SectionFlags & SectionFixClosure)
    {
        FixDef.Serialize(ar);
        ClosureDef.Serialize(ar);
    }
    if (SectionFlags & SectionLines)
    {
        Rux::MFCArchiveWrapper wrapper(ar);
        ar << static_cast<int32_t>(Lines.size());
        for (const auto& line : Lines)
            line->save(wrapper);
        ar << static_cast<int32_t>(Selections.size());
        for (const PRIORITY& entry : Selections)
            ar.WriteRaw(&entry, sizeof entry);
        ar << static_cast<int32_t>(LineDatabases.size());
        for (const auto& [path, time] : LineDatabases)
            ar << CString(path.c_str()) << static_cast<LONGLONG>(time);
        // This count has the archive's own count format, not the int32_t of the other lists, and
        // must be read back with ReadCount.
        ar.WriteCount(static_cast<DWORD>(MRU.size()));
        for (const CString& path : MRU)
            ar << path;
        ar << static_cast<int32_t>(MainLines.size());
        for (const sAddMainLine& record : MainLines)
            ar.WriteRaw(&record, sizeof record);
        ar << MaxWingLineOffset;
        ar << static_cast<int32_t>(MainLineGeometry.size());
        for (const CSurveyLine& line : MainLineGeometry)
            line.save(wrapper);
        ar << static_cast<int32_t>(Terrains.size());
        for (CTerrainDef& terrain : Terrains)
            terrain.Serialize(ar);
    }
    if (SectionFlags & SectionReplay)
        ReplayDef.Serialize(ar);
    // This tail is written whatever the flags say. The three zeros match the reserved values that
    // ReadBody reads and drops.
    ar << PredefinedStorageName << UniqueCounter << int32_t(0) << int32_t(0) << int32_t(0);
}

// Counts come from outside: each element takes at least this many bytes, so a
// count beyond what the stream can hold fails before anything is allocated.
static void CheckCount(CArchive& ar, int32_t count, size_t minBytes)
{
    if (count < 0)
        throw CArchiveException(CArchiveException::badIndex, "negative count");
    CFile* file = ar.GetFile();
    if (file)
    {
        const ULONGLONG length = file->GetLength();
        // For entries of 264 bytes, a count of 1000 needs 264000 bytes and fails on a stream of
        // 100000. The test uses the whole length, not what remains, so it is only a coarse limit;
        // the reads that follow still meet the real end. The product is formed in 64 bits and
        // cannot overflow.
        if (static_cast<ULONGLONG>(count) * minBytes > length)
            throw CArchiveException(CArchiveException::endOfFile, "count beyond the end of the stream");
    }
}

void CSession::ReadBody(CArchive& ar)
{
    ar >> Version;
    if (Version < 5 || Version > 7)
        throw CArchiveException(CArchiveException::badSchema, "File " + ar.m_strFileName.str() + ": (CSession class)");
    ar >> SectionFlags;
    if (SectionFlags & SectionGeneral)
    {
        ar >> OptionFlags >> SequenceNr >> UserFormat;
        AutoSurvey.Serialize(ar);
    }
    if (SectionFlags & SectionFixClosure)
    {
        FixDef.Serialize(ar);
        ClosureDef.Serialize(ar);
    }
    if (SectionFlags & SectionLines)
    {
        Rux::MFCArchiveWrapper wrapper(ar);
        int32_t count = 0;
        ar >> count;
        CheckCount(ar, count, 4);
        for (int32_t i = 0; i < count; ++i)
        {
            auto line = std::make_unique<CSurveyLine>();
            line->load(wrapper);
            // This works with the transformation that Serialize handed to the fresh session before
            // reading.
            RecomputeLineKP(line.get());
            Lines.push_back(std::move(line));
        }
        ar >> count;
        CheckCount(ar, count, sizeof(PRIORITY));
        Selections.resize(static_cast<size_t>(count));
        for (PRIORITY& entry : Selections)
        {
            ar.ReadRaw(&entry, sizeof entry);
            entry.File[sizeof entry.File - 1] = '\0';
        }
        ar >> count;
        // Nine bytes are the least an entry takes: one for the length of an empty path and eight
        // for the time.
        CheckCount(ar, count, 9);
        for (int32_t i = 0; i < count; ++i)
        {
            CString path;
            LONGLONG time = 0;
            ar >> path >> time;
            LineDatabases[path.str()] = time;
        }
        const DWORD mruCount = ar.ReadCount();
        // A DWORD above INT32_MAX would turn negative in the cast. Capped, it is still far too
        // large for an ordinary stream and fails the length test.
        CheckCount(ar, static_cast<int32_t>(std::min<DWORD>(mruCount, INT32_MAX)), 1);
        for (DWORD i = 0; i < mruCount; ++i)
        {
            CString path;
            ar >> path;
            MRU.push_back(path);
        }
        ar >> count;
        CheckCount(ar, count, sizeof(sAddMainLine));
        for (int32_t i = 0; i < count; ++i)
        {
            sAddMainLine record{};
            ar.ReadRaw(&record, sizeof record);
            // Records beyond the tenth are read but dropped, which keeps the stream position right
            // for the fields after them.
            if (i < kMainLines)
            {
                record.File[sizeof record.File - 1] = '\0';
                record.Label[sizeof record.Label - 1] = '\0';
                MainLines[static_cast<size_t>(i)] = record;
            }
        }
        ar >> MaxWingLineOffset;
        ar >> count;
        CheckCount(ar, count, 4);
        for (int32_t i = 0; i < count; ++i)
        {
            CSurveyLine line;
            line.load(wrapper);
            if (i < kMainLines)
                MainLineGeometry[static_cast<size_t>(i)] = line;
        }
        UpdateCurrentRouteInfo();
        ar >> count;
        CheckCount(ar, count, 4);
        for (int32_t i = 0; i < count; ++i)
        {
            // Unlike surplus main lines, an eleventh terrain ends the reading here, before its
            // bytes are consumed. The replay definition and the tail then keep their defaults.
            if (i >= kTerrains)
                OutsideArray();
            Terrains[static_cast<size_t>(i)].Serialize(ar);
        }
    }
    if (SectionFlags & SectionReplay)
        ReplayDef.Serialize(ar);
    // Older streams end sooner: version 5 leaves PredefinedStorageName at 3 and UniqueCounter at
    // 1, as Clear set them, and version 6 lacks only the counter and the reserved values.
    if (Version >= 6)
        ar >> PredefinedStorageName;
    if (Version >= 7)
    {
        int32_t reserved[3];
        ar >> UniqueCounter >> reserved[0] >> reserved[1] >> reserved[2];
    }
}

bool CSession::Serialize(CArchive& ar)
{
    m_lastError.clear();
    if (ar.IsStoring())
    {
        try
        {
            // If this throws midway, what has already gone into the archive stays there; the
            // caller learns of it only through the false result.
            WriteBody(ar);
            return true;
        }
        catch (const std::exception& e)
        {
            m_lastError = std::string("The session could not be written: ") + e.what();
            return false;
        }
    }

    // Build into a fresh session and take it over only when the whole stream
    // was read: a damaged stream must never leave a half-read session.
    CSession read;
    // Both pointers are needed twice: ReadBody recomputes KPs with the transformation, and the
    // assignment further down copies both back, so leaving them null would detach them from this
    // session.
    read.LineTransformation = LineTransformation;
    read.m_reader = m_reader;
    try
    {
        read.ReadBody(ar);
    }
    catch (const CInvalidArgException&)
    {
        // More than ten terrains: the stream stops there, as the modules have
        // always read it; what was read up to the eleventh terrain stands.
        read.SectionFlags = SectionFlags;
        *this = read;
        m_lastError = "The session stream holds more than 10 terrains; the rest of it was not read";
        return false;
    }
    catch (const CArchiveException& e)
    {
        // Nested parts raise badSchema too, so the version tells the cases apart. A stream of
        // version 9 clears this session, while a bad terrain version inside a version 7 stream
        // leaves it as it was.
        if (e.m_cause == CArchiveException::badSchema && (read.Version < 5 || read.Version > 7))
        {
            // An unknown version: the session is left cleared and readable.
            const uint32_t flags = SectionFlags;
            Clear();
            SectionFlags = flags;
        }
        m_lastError = std::string("The session could not be read: ") + e.what();
        return false;
    }
    catch (const std::exception& e)
    {
        m_lastError = std::string("The session could not be read: ") + e.what();
        return false;
    }
    // Assignment skips SectionFlags, so the flags from the stream are carried across separately.
    const uint32_t flags = read.SectionFlags;
    *this = read;
    SectionFlags = flags;
    return true;
}
