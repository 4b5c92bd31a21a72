/*
 * Turns the session's lines and its additional main line records into combo lists and row texts,
 * and stores one edited field back into a record. A line travels through these functions as its
 * session index plus one, which leaves 0 free for "no line". BuildMainLineChoices hands that
 * number out, MainLineRow finds it again from the file name and record number a record holds, and
 * ApplyMainLineEdit turns it back into those two. The numbers fit only the line order they were
 * built from, so the lists have to be built again when that order changes.
 */
#include "Core/setup/session/MainLines.h"

#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/util/Paths.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

namespace Rux::SessionSetup
{
namespace
{
const sMainLineChoice kNone{"<none>", 0};

std::string Upper(const std::string& text)
{
    std::string out(text);
    // The cast to unsigned char matters for names with accented letters: a negative char passed to
    // toupper is undefined.
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The choice data of the line a record names, 0 when it names none.
std::int32_t FoundLineData(const CSession& session, const CSession::sAddMainLine& record)
{
    const CSurveyLine* found = session.FindLine(CString(CSession::GetName(record.File).c_str()), record.Record);
    if (!found)
        return 0;
    // The search compares pointers, not names, so of two lines with equal names it gives the index
    // of the one FindLine chose.
    for (int i = 0; i < session.GetLineCount(); ++i)
        if (session.GetLine(i) == found)
            return i + 1;
    return 0;
}
} // namespace

sMainLineChoices BuildMainLineChoices(const CSession& session)
{
    sMainLineChoices choices;
    choices.fileDecoration = session.GetLineDatabases(nullptr) > 1;
    std::set<std::string> seen;
    // insert().second is false for a name already in the set, and the first such name ends the
    // loop. Names are compared in upper case and across types, so a point "a1" and a route "A1"
    // are enough to decorate the texts in all three lists.
    for (int i = 0; i < session.GetLineCount() && !choices.recordDecoration; ++i)
        if (const CSurveyLine* line = session.GetLine(i))
            choices.recordDecoration = !seen.insert(Upper(line->GetLineName())).second;
    for (int i = 0; i < session.GetLineCount(); ++i)
    {
        const CSurveyLine* line = session.GetLine(i);
        // The type is used as an index into byType below, so a value outside 0 to 2 must not get
        // past this check.
        if (!line || line->GetLineType() < 0 || line->GetLineType() > 2)
            continue;
        CString text(line->GetLineName().c_str());
        if (choices.fileDecoration)
        {
            CString file = RemoveFileExtension(GetFileNameFromPath(CString(line->GetFileName().c_str())));
            text += CString(" (") + file + ")";
        }
        if (choices.recordDecoration)
        {
            CString rec;
            rec.Format(" (rec%03d)", line->GetRecordNumber());
            text += rec;
        }
        // The number comes from the position in the session, not in this list: the line at index 4
        // gets 5 even when earlier lines were skipped, and MainLineChoiceLine takes the 1 off
        // again.
        choices.byType[line->GetLineType()].push_back({text, i + 1});
    }
    for (auto& list : choices.byType)
    {
        // Texts that differ only in case compare as equal, and the stable sort leaves them in
        // session order.
        std::stable_sort(list.begin(), list.end(), [](const sMainLineChoice& a, const sMainLineChoice& b) {
            return a.text.CompareNoCase(b.text) < 0;
        });
        // Added after sorting, since "<" sorts behind digits and a line "100" would otherwise come
        // before it.
        list.insert(list.begin(), kNone);
    }
    return choices;
}

CSurveyLine* MainLineChoiceLine(const CSession& session, std::int32_t data)
{
    return data > 0 ? session.GetLine(data - 1) : nullptr;
}

const std::vector<sMainLineChoice>& ChoicesOfType(const sMainLineChoices& choices, int type)
{
    // Values other than 0 and 1 all lead to list 2, so an odd type in a record cannot index
    // outside the array.
    return choices.byType[type == 0 ? 0 : type == 1 ? 1 : 2];
}

std::vector<sMainLineChoice> BuildOffsetSources(const CSysDefList* systems, const CObsDefList* observations)
{
    // These two entries are returned even without definition lists, so no offset and a manual
    // offset can still be chosen.
    std::vector<sMainLineChoice> list{kNone, {"[Manual]", -1}};
    if (!systems || !observations)
        return list;
    for (const sSysDef* system : *systems)
    {
        if (system->type != 23)
            continue;
        for (const sObsDef* observation : *observations)
        {
            // The name search is case sensitive: "OFFSET 1" is listed, "Offset 1" is not.
            if (observation->systemId != system->id || observation->type != 61 ||
                !std::strstr(observation->name, "OFFSET"))
                continue;
            CString text;
            text.Format("%s - %s", system->name, observation->name);
            list.push_back({text, observation->id});
        }
    }
    return list;
}

sMainLineRow MainLineRow(const CSession& session, int record)
{
    const CSession::sAddMainLine r = session.GetAdditionalMainLine(record);
    sMainLineRow row;
    // One byte longer than the field and zeroed, so a label that fills its field to the last byte
    // still ends with a zero.
    char label[sizeof r.Label + 1] = {};
    std::memcpy(label, r.Label, sizeof r.Label);
    row.description = label;
    row.lineData = FoundLineData(session, r);
    const bool first = record == 0;
    row.offsetSource = (first || r.Type == 0) ? 0 : r.OffsetSource;
    // A negative source means a typed offset. With source -1 and offset 12.5 the cell shows
    // "12.50" and can be edited; with source 0 or an observation's id it shows "---" and is
    // locked.
    const bool manual = !first && r.Type != 0 && r.OffsetSource < 0;
    if (manual)
        row.manual.Format("%.2lf", static_cast<double>(r.Offset));
    else
        row.manual = "---";
    row.readOnly = first;
    row.offsetReadOnly = first || r.Type == 0;
    row.manualReadOnly = !manual;
    return row;
}

sMainLineEditResult ApplyMainLineEdit(CSession& session, int record, const sMainLineEdit& edit)
{
    sMainLineEditResult result;
    if (record < 1 || record >= kMainLineRecords)
        return result;
    CSession::sAddMainLine r = session.GetAdditionalMainLine(record);
    switch (edit.field)
    {
    case eMainLineField::Type:
        // Choosing the same type again must stop here, because the steps below clear the record's
        // line.
        if (edit.itemData == r.Type || edit.itemData < 0 || edit.itemData > 2)
            return result;
        r.Type = edit.itemData;
        // The stored file and record number name a line of the old type, which is not in the new
        // type's list, so they are cleared together.
        r.Record = 0;
        std::memset(r.File, 0, sizeof r.File);
        result.refill = true;
        break;
    case eMainLineField::Name:
        if (const CSurveyLine* line = MainLineChoiceLine(session, edit.itemData))
        {
            // r is a copy, so returning here leaves the session's record as it was.
            if (!CSession::SetName(r.File, line->GetFileName()))
                return result;
            r.Record = line->GetRecordNumber();
        }
        else
        {
            std::memset(r.File, 0, sizeof r.File);
            r.Record = 0;
        }
        break;
    case eMainLineField::Description: {
        std::memset(r.Label, 0, sizeof r.Label);
        // The label was zeroed first, so a shorter text leaves nothing of the old one behind; a
        // text of 20 characters keeps its first 14.
        const size_t n = std::min<size_t>(edit.text.size(), kMainLineDescriptionChars);
        std::memcpy(r.Label, edit.text.data(), n);
        break;
    }
    case eMainLineField::Offset:
        if (edit.itemData == r.OffsetSource)
            return result;
        // Only the source changes. The typed offset stays in the record and shows again when the
        // source goes back to manual.
        r.OffsetSource = edit.itemData;
        result.refill = true;
        break;
    case eMainLineField::Manual: {
        const float value = std::strtof(edit.text.c_str(), nullptr);
        // strtof also reads "inf" and "nan", hence the finite test. Text without a number gives 0
        // and is stored as such, and a value equal to the limit is accepted.
        if (!std::isfinite(value) || std::fabs(value) > static_cast<float>(session.MaxWingLineOffset))
        {
            r.Offset = 0.0f;
            result.message = kMsgManualOffsetTooLarge;
            result.refill = true;
        }
        else
            r.Offset = value;
        break;
    }
    }
    session.SetAdditionalMainLine(record, r);
    return result;
}
} // namespace Rux::SessionSetup
