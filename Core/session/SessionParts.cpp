// The parts of a session that one edit changes together, compared by their
// stored form and copied whole: the session setup gives back only the parts
// its working copy changed.
#include "Core/session/Session.h"

#include <functional>

#include "libraries/core/MFCArchiveWrapper.h"
#include "libraries/ipc/ObjectRecords.h"

namespace
{
// What a function writes to an archive, as the object writers store it.
struct sArchiveWriter
{
    std::function<void(CArchive&)> write;
    void Serialize(CArchive& ar) { write(ar); }
};
} // namespace

std::vector<uint8_t> CSession::PartImage(ePart part) const
{
    // Some stored forms are written by members that prepare what they write
    // in place (a version number): their image is taken of a copy.
    sArchiveWriter writer{[&](CArchive& ar) {
        switch (part)
        {
        case ePart::Naming: ar << PredefinedStorageName << UserFormat; break;
        case ePart::Prefix: ar << SequenceNr; break;
        case ePart::General: ar << OptionFlags << MaxWingLineOffset << UniqueCounter; break;
        case ePart::AutoSurvey: {
            CAutoSurvey survey(AutoSurvey);
            survey.Serialize(ar);
            break;
        }
        case ePart::FixClosure: {
            CFixDef fix = FixDef;
            CClosureDef closure = ClosureDef;
            fix.Serialize(ar);
            closure.Serialize(ar);
            break;
        }
        case ePart::Replay: {
            CReplayDef replay = ReplayDef;
            replay.Serialize(ar);
            break;
        }
        case ePart::LineSet: {
            Rux::MFCArchiveWrapper wrapper(ar);
            ar << static_cast<int32_t>(Lines.size());
            for (const auto& line : Lines)
                line->save(wrapper);
            ar << static_cast<int32_t>(LineDatabases.size());
            for (const auto& [path, time] : LineDatabases)
                ar << CString(path.c_str()) << static_cast<LONGLONG>(time);
            ar << static_cast<int32_t>(MRU.size());
            for (const CString& path : MRU)
                ar << path;
            break;
        }
        case ePart::Selections:
            ar << static_cast<int32_t>(Selections.size());
            for (const PRIORITY& entry : Selections)
                ar.WriteRaw(&entry, sizeof entry);
            break;
        case ePart::MainLines: {
            Rux::MFCArchiveWrapper wrapper(ar);
            ar << static_cast<int32_t>(MainLines.size());
            for (const sAddMainLine& record : MainLines)
                ar.WriteRaw(&record, sizeof record);
            ar << static_cast<int32_t>(MainLineGeometry.size());
            for (const CSurveyLine& line : MainLineGeometry)
                line.save(wrapper);
            break;
        }
        case ePart::Terrains: {
            std::vector<CTerrainDef> terrains = Terrains;
            ar << static_cast<int32_t>(terrains.size());
            for (CTerrainDef& terrain : terrains)
                terrain.Serialize(ar);
            break;
        }
        }
    }};
    CByteArray bytes;
    Rux::SaveToByteArray(bytes, writer, 4096);
    if (bytes.IsEmpty())
        return {};
    return std::vector<uint8_t>(bytes.GetData(), bytes.GetData() + bytes.GetSize());
}

bool CSession::SamePart(const CSession& other, ePart part) const
{
    return PartImage(part) == other.PartImage(part);
}

void CSession::CopyPart(const CSession& from, ePart part)
{
    if (&from == this)
        return;
    // Each part's members, taken from the other session as they are.
    const auto take = [&](auto... members) { ((this->*members = from.*members), ...); };
    switch (part)
    {
    case ePart::Naming: take(&CSession::PredefinedStorageName, &CSession::UserFormat); break;
    case ePart::Prefix: take(&CSession::SequenceNr); break;
    case ePart::General: take(&CSession::OptionFlags, &CSession::MaxWingLineOffset, &CSession::UniqueCounter); break;
    case ePart::AutoSurvey: AutoSurvey.Copy(from.AutoSurvey); break;
    case ePart::FixClosure: take(&CSession::FixDef, &CSession::ClosureDef); break;
    case ePart::Replay: take(&CSession::ReplayDef); break;
    case ePart::LineSet:
        Lines.clear();
        // KPs are measured the way this session's project measures them.
        for (const auto& line : from.Lines)
            Lines.push_back(NewLine(*line));
        take(&CSession::LineDatabases, &CSession::MRU);
        break;
    case ePart::Selections: take(&CSession::Selections); break;
    case ePart::MainLines: take(&CSession::MainLines, &CSession::MainLineGeometry); break;
    case ePart::Terrains: take(&CSession::Terrains); break;
    }
}
