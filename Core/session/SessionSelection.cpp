// The selection of the session: the planned order of lines, the current line
// at its front, and the automatic choices made while surveying.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "Core/session/Session.h"
#include "libraries/core/Numeric.h"

namespace
{
// Ignores case, so an entry stored with another spelling of the path still finds its line.
// FindLineByName uses it for line names too.
bool SameSelectionFile(const std::string& a, const std::string& b)
{
    return CString(a.c_str()).CompareNoCase(b.c_str()) == 0;
}
} // namespace

// Index is a cached position in Lines and can go stale when that list changes. The line found
// there must still be shown and carry the entry's record number before the entry counts as usable.
bool CSession::IsValidEntry(const PRIORITY& entry) const
{
    const CSurveyLine* line = GetLine(entry.Index);
    return line && line->HasFlag(CSurveyLine::FlagShow) && line->GetRecordNumber() == entry.Record;
}

// A position outside the list and an entry with a stale index both give null, so the current, next
// and last line getters pass their positions in unchecked.
CSurveyLine* CSession::EntryLine(int entry) const
{
    if (entry < 0 || entry >= static_cast<int>(Selections.size()))
        return nullptr;
    const PRIORITY& e = Selections[static_cast<size_t>(entry)];
    return IsValidEntry(e) ? GetLine(e.Index) : nullptr;
}

// Searches by identity, record number plus file name, and leaves the cached Index out of it. That
// is why ValidateSelections can use it to repair the indices. Returns -1 when nothing matches.
int CSession::FindEntry(const CString& file, int32_t record) const
{
    for (size_t i = 0; i < Selections.size(); ++i)
        if (Selections[i].Record == record && SameSelectionFile(GetName(Selections[i].File), file.str()))
            return static_cast<int>(i);
    return -1;
}

// Adds the entry without touching FlagShow and without looking for a duplicate. The callers set
// the flag themselves, so that shown lines and entries stay in step.
void CSession::InsertEntry(int position, int lineIndex)
{
    const CSurveyLine* line = GetLine(lineIndex);
    if (!line)
        return;
    // Starts from zeros because the registry form writes the record as raw bytes, including the
    // tail of the name field.
    PRIORITY entry{};
    entry.Index = lineIndex;
    entry.Record = line->GetRecordNumber();
    // Names longer than the field are refused when the line enters the session.
    SetName(entry.File, line->GetFileName());
    // Out-of-range positions are pulled in: with three entries, -1 inserts at the front and 9
    // appends.
    position = std::clamp(position, 0, static_cast<int>(Selections.size()));
    Selections.insert(Selections.begin() + position, entry);
}

// Brings entries, cached indices and show flags back into agreement, in three passes. ReadRegistry
// needs this after loading, because a stored Index says nothing about the present order of Lines.
void CSession::ValidateSelections()
{
    // Drops repeats of the same file and record and keeps the first one, which holds the earlier
    // place in the plan. The inner loop runs backwards so an erase does not shift positions still
    // to be visited.
    for (size_t i = 0; i < Selections.size(); ++i)
        for (size_t j = Selections.size(); j-- > i + 1;)
            if (Selections[j].Record == Selections[i].Record &&
                SameSelectionFile(GetName(Selections[j].File), GetName(Selections[i].File)))
                Selections.erase(Selections.begin() + static_cast<std::ptrdiff_t>(j));
    // The entry list decides what is shown: a line without an entry loses FlagShow even if it was
    // set before.
    for (size_t k = 0; k < Lines.size(); ++k)
    {
        CSurveyLine& line = *Lines[k];
        const int e = FindEntry(CString(line.GetFileName().c_str()), line.GetRecordNumber());
        if (e >= 0)
            Selections[static_cast<size_t>(e)].Index = static_cast<int32_t>(k);
        line.SetFlag(CSurveyLine::FlagShow, e >= 0);
    }
    // Removes entries whose line is not in the session, again from the back because of the
    // erasing. For the others the index is set once more from FindLine, so if two lines share an
    // identity the first one wins.
    for (size_t i = Selections.size(); i-- > 0;)
    {
        const CSurveyLine* line = FindLine(CString(GetName(Selections[i].File).c_str()), Selections[i].Record);
        if (!line)
        {
            Selections.erase(Selections.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        for (size_t k = 0; k < Lines.size(); ++k)
            if (Lines[k].get() == line)
                Selections[i].Index = static_cast<int32_t>(k);
    }
}

// Hands out a copy, so changing it leaves the list alone. An index out of range yields a zeroed
// entry, not an error.
CSession::PRIORITY& CSession::GetSelection(PRIORITY& out, int index) const
{
    if (index < 0 || index >= static_cast<int>(Selections.size()))
        out = PRIORITY{};
    else
        out = Selections[static_cast<size_t>(index)];
    return out;
}

// Expects a line that is not selected yet, since a shown one would get a second entry.
// SelectAllLines and SelectLineByRecord test FlagShow before they call it.
void CSession::SelectLine(int lineIndex, bool atFront)
{
    CSurveyLine* line = GetLine(lineIndex);
    if (!line)
        return;
    line->SetFlag(CSurveyLine::FlagShow, true);
    InsertEntry(atFront ? 0 : static_cast<int>(Selections.size()), lineIndex);
}

// Finds the entry by its cached index, so the indices must be current. The flag is cleared even if
// no entry matches.
void CSession::DeselectLine(int lineIndex)
{
    CSurveyLine* line = GetLine(lineIndex);
    if (!line)
        return;
    line->SetFlag(CSurveyLine::FlagShow, false);
    for (size_t i = 0; i < Selections.size(); ++i)
        if (Selections[i].Index == lineIndex)
        {
            Selections.erase(Selections.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
}

// Lines already shown keep their planned place; the remaining ones are appended in the order of
// Lines.
void CSession::SelectAllLines()
{
    for (size_t k = 0; k < Lines.size(); ++k)
        if (!Lines[k]->HasFlag(CSurveyLine::FlagShow))
            SelectLine(static_cast<int>(k), false);
}

void CSession::DeselectAllLines()
{
    // The flags are cleared before the entries go, because the entries tell which lines to clear.
    for (const PRIORITY& entry : Selections)
        if (CSurveyLine* line = GetLine(entry.Index))
            line->SetFlag(CSurveyLine::FlagShow, false);
    Selections.clear();
}

// Returns 1 when the line exists, whether or not the selection changed. A line already selected
// moves only if atFront is set; otherwise it keeps its place.
int CSession::SelectLineByRecord(int32_t record, const CString& file, bool atFront)
{
    CSurveyLine* line = FindLine(file, record);
    if (!line)
        return 0;
    if (!line->HasFlag(CSurveyLine::FlagShow))
    {
        for (size_t k = 0; k < Lines.size(); ++k)
            if (Lines[k].get() == line)
                SelectLine(static_cast<int>(k), atFront);
    }
    else if (atFront)
        MakeCurrentLine(file, record, true);
    return 1;
}

// For the list A B C D and the entry C, rotating gives C D A B and keeps the cyclic order, while
// swapping gives C B A D. A line that has no entry and is not shown is selected at the front;
// false means neither case applied.
bool CSession::MakeCurrentLine(const CString& file, int32_t record, bool rotate)
{
    const int p = FindEntry(file, record);
    if (p >= 0)
    {
        if (p != 0)
        {
            if (rotate)
                RotateSelections(p);
            else
                std::swap(Selections[0], Selections[static_cast<size_t>(p)]);
        }
        return true;
    }
    for (size_t k = 0; k < Lines.size(); ++k)
    {
        CSurveyLine& line = *Lines[k];
        if (!line.HasFlag(CSurveyLine::FlagShow) && line.GetRecordNumber() == record &&
            SameSelectionFile(line.GetFileName(), file.str()))
        {
            line.SetFlag(CSurveyLine::FlagShow, true);
            InsertEntry(0, static_cast<int>(k));
            return true;
        }
    }
    return false;
}

void CSession::SwapSelections(int a, int b)
{
    const int count = static_cast<int>(Selections.size());
    if (a < 0 || b < 0 || a >= count || b >= count)
        throw CInvalidArgException();
    if (a != b)
        std::swap(Selections[static_cast<size_t>(a)], Selections[static_cast<size_t>(b)]);
}

// Positive n brings entry n to the front, negative n brings entries from the back. With five
// entries and n = 2, entry 2 goes to 0, and entry 0 goes to -2 + 5 = 3. The range check limits n
// to one full turn, so a single correction by count is enough to land inside the list.
int CSession::RotateSelections(int n)
{
    const int count = static_cast<int>(Selections.size());
    if (count < 2 || n == 0)
        return 0;
    if (n < -count || n > count)
        throw CInvalidArgException();
    std::vector<PRIORITY> rotated(Selections.size());
    for (int i = 0; i < count; ++i)
    {
        int to = i - n;
        if (to < 0)
            to += count;
        else if (to >= count)
            to -= count;
        rotated[static_cast<size_t>(to)] = Selections[static_cast<size_t>(i)];
    }
    Selections.swap(rotated);
    return 0;
}

// Forward sends the current line to the back; backward brings the last entry to the front. Returns
// 0 when the list is empty or NextLineSelType 2 blocks cycling, and 1 for a single entry although
// nothing moves.
int CSession::CycleSelections(bool forward)
{
    if (Selections.empty())
        return 0;
    if (Selections.size() == 1)
        return 1;
    if (AutoSurvey.NextLineSelType == 2)
        return 0;
    if (forward)
        std::rotate(Selections.begin(), Selections.begin() + 1, Selections.end());
    else
        std::rotate(Selections.rbegin(), Selections.rbegin() + 1, Selections.rend());
    return 1;
}

// Gives the numeric sort key of a line name: "L12.5-3" yields 12.5, as the minus ends the number,
// and "A-7" yields -7. Text in which the scan finds no number gets the largest float, which puts
// it last in ascending order.
double CSession::FirstNumberInText(const std::string& text)
{
    const char point = '.'; // names are read the same on every machine
    auto digit = [&](size_t i) { return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); };
    // The scan looks one position ahead as well, so it ends one before the
    // last character, and a number can start there.
    for (size_t i = 0; i + 1 < text.size(); ++i)
    {
        size_t start = std::string::npos;
        if (digit(i) || (text[i] == '-' && digit(i + 1)))
            start = i;
        else if (digit(i + 1))
            start = i + 1;
        if (start == std::string::npos)
            continue;
        std::string taken(1, text[start]);
        for (size_t j = start + 1; j < text.size() && (digit(j) || text[j] == point); ++j)
            taken += text[j];
        return std::strtod(taken.c_str(), nullptr);
    }
    return static_cast<double>(std::numeric_limits<float>::max());
}

void CSession::SortSelections(int key, bool ascending)
{
    if (Selections.size() < 2)
        return;
    // Lines are looked up through their cached index; an entry without a line
    // sorts with empty keys.
    auto less = [&](const PRIORITY& a, const PRIORITY& b) {
        CSurveyLine* la = GetLine(a.Index);
        CSurveyLine* lb = GetLine(b.Index);
        auto name = [](CSurveyLine* l) { return l ? l->GetLineName() : std::string(); };
        auto file = [](CSurveyLine* l) { return l ? l->GetFileName() : std::string(); };
        switch (key)
        {
        case 0: return name(la) < name(lb);
        case 1: return file(la) < file(lb);
        case 2: return (la ? la->GetLineType() : 0) < (lb ? lb->GetLineType() : 0);
        case 3: return FirstNumberInText(name(la)) < FirstNumberInText(name(lb));
        case 4:
            return (la ? la->GetStartBearing(CSurveyLine::Current) : 0.0) <
                   (lb ? lb->GetStartBearing(CSurveyLine::Current) : 0.0);
        case 5:
            return (la && la->HasFlag(CSurveyLine::FlagSurveyed) ? 1 : 0) <
                   (lb && lb->HasFlag(CSurveyLine::FlagSurveyed) ? 1 : 0);
        default: return false;
        }
    };
    // Repeatedly takes the best remaining entry. Both comparisons are strict, so entries with
    // equal keys keep their relative order in either direction; reversing an ascending result
    // would not do that.
    std::vector<PRIORITY> remaining = Selections;
    std::vector<PRIORITY> sorted;
    while (!remaining.empty())
    {
        size_t best = 0;
        for (size_t i = 1; i < remaining.size(); ++i)
            if (ascending ? less(remaining[i], remaining[best]) : less(remaining[best], remaining[i]))
                best = i;
        sorted.push_back(remaining[best]);
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(best));
    }
    Selections.swap(sorted);
}

// Makes the line with the smallest absolute offset current by swapping it with the front entry.
// Point lines do not compete. Returns 1 only if the front changed.
int CSession::SelectNearestLine(double easting, double northing)
{
    if (Selections.size() < 2)
        return 0;
    double best = 999999999.0;
    int winner = -1;
    for (size_t i = 0; i < Selections.size(); ++i)
    {
        CSurveyLine* line = GetLine(Selections[i].Index);
        if (!line || line->GetLineType() == CSurveyLine::Point)
            continue;
        const double d = std::fabs(line->GetOffset(easting, northing, 0.0));
        // On equal offsets the later entry wins, so a tie can replace the current line.
        if (d <= best)
        {
            best = d;
            winner = static_cast<int>(i);
        }
    }
    if (winner <= 0)
        return 0;
    std::swap(Selections[0], Selections[static_cast<size_t>(winner)]);
    return 1;
}

CSurveyLine* CSession::GetCurrentLine() const
{
    return EntryLine(0);
}

CString CSession::GetCurrentLineName() const
{
    const CSurveyLine* line = GetCurrentLine();
    return line ? CString(line->GetLineName().c_str()) : CString("Noname");
}

int CSession::GetCurrentLineType() const
{
    const CSurveyLine* line = GetCurrentLine();
    return line ? line->GetLineType() : -1;
}

// Returns -1.0 when there is no usable current line or it has no sections; the section count must
// be tested before section 0 is read.
double CSession::GetCurrentLineStartBearing() const
{
    const CSurveyLine* line = GetCurrentLine();
    if (!line || line->GetSectionCount() == 0)
        return -1.0;
    return line->GetSection(0)->GetStartBearing();
}

CSurveyLine* CSession::GetNextLine() const
{
    // A single entry is its own successor. With an empty list, position 1 is out of range and
    // gives null.
    return EntryLine(Selections.size() == 1 ? 0 : 1);
}

CSurveyLine* CSession::GetLastSelectedLine() const
{
    return EntryLine(static_cast<int>(Selections.size()) - 1);
}

// Searches all lines of the session, selected or not. Record 0 and an empty file name never match.
CSurveyLine* CSession::FindLine(const CString& file, int32_t record) const
{
    if (record == 0 || file.IsEmpty())
        return nullptr;
    for (const auto& line : Lines)
        if (line->GetRecordNumber() == record && SameSelectionFile(line->GetFileName(), file.str()))
            return line.get();
    return nullptr;
}

CSurveyLine* CSession::FindLineByName(const CString& file, const CString& name) const
{
    if (file.IsEmpty() || name.IsEmpty())
        return nullptr;
    for (const auto& line : Lines)
        if (SameSelectionFile(line->GetFileName(), file.str()) && SameSelectionFile(line->GetLineName(), name.str()))
            return line.get();
    return nullptr;
}

// Returns true only if it reversed the line. Rule 1 compares the line's bearing with the heading,
// rule 2 the distances to both ends; other rules leave the line as it is.
bool CSession::AutoDirectCurrentLine(double easting, double northing, double heading)
{
    const int rule = AutoSurvey.LineBearingType;
    if (rule == 0 || (rule == 1 && heading == -999.9) || Selections.empty())
        return false;
    CSurveyLine* line = GetCurrentLine();
    if (!line || line->GetLineType() == CSurveyLine::Point)
        return false;
    bool reverse = false;
    if (rule == 1)
    {
        const double bearing = line->GetStartBearing(CSurveyLine::Current);
        // A difference below 100 degrees keeps the direction: bearing 90 with heading 0 stays,
        // bearing 150 with heading 30 differs by 120 and reverses.
        reverse = !(std::fabs(NormalizeAngle180(bearing - heading)) < 100.0);
    }
    else if (rule == 2)
    {
        const double toStart = line->GetLineType() == CSurveyLine::SingleLine
                                   ? line->GetDistanceToStartPointFound(easting, northing)
                                   : line->GetDistanceToStartPoint(easting, northing);
        // Equal distances keep the direction, as the end must be strictly nearer.
        reverse = line->GetDistanceToEndPoint(easting, northing) < toStart;
    }
    else
        return false;
    if (!reverse)
        return false;
    line->Reverse(line->GetLineType() == CSurveyLine::Route);
    return true;
}

void CSession::RebuildAreaList()
{
    auto& rules = AutoSurvey.GetAreaRules();
    // Emptied first, so a rule whose route is gone or has more than 50 sections does not keep an
    // old outline.
    for (sAreaRule& rule : rules)
        rule.Where.Outline.RemoveAll();
    auto& refs = AutoSurvey.GetAreaRefs();
    refs.clear();
    for (const auto& line : Lines)
    {
        if (line->GetLineType() != CSurveyLine::Route || line->GetSectionCount() > 50)
            continue;
        sAreaRef ref;
        ref.File = line->GetFileName().c_str();
        ref.Line = line->GetLineName().c_str();
        ref.Id = line->GetRecordNumber();
        line->ToPolygon(ref.Outline, false);
        // Must run before ref is moved into the list below, since the rules copy its outline.
        // File, line name and record number must all agree.
        for (sAreaRule& rule : rules)
            if (rule.Where.File == ref.File && rule.Where.Line == ref.Line && rule.Where.Id == ref.Id)
                rule.Where.Outline = ref.Outline;
        refs.push_back(std::move(ref));
    }
}

int CSession::FillDirectionCombo(IModeCombo& combo)
{
    combo.ResetContent();
    const char* names[] = {"Planning", "Same as previous", "Opposite to previous"};
    // The item data carries the option number, so a choice can be read without relying on its
    // position in the list.
    for (DWORD i = 0; i < 3; ++i)
        combo.SetItemData(combo.AddString(names[i]), i);
    return combo.GetCount();
}

int CSession::FillAutoSurveyTypeCombo(IModeCombo& combo) const
{
    combo.ResetContent();
    for (DWORD i = 0; i < 6; ++i)
        combo.SetItemData(combo.AddString(AutoSurvey.GetTypeName(static_cast<int>(i))), i);
    return combo.GetCount();
}
