/*
 * Holds the layouts of one file in memory between Load and Save; the edits in between change that
 * list and nothing reaches the disk until Save. The constructor must complete the caller's
 * category set first, because Load matches layouts against it and hands them a copy. Cells are
 * built afresh as text from the current layout, and edited text comes back through the same choice
 * lists that produced it. Commands find their layout through m_current, so adding, copying or
 * deleting a layout also moves that index. Most edits are refused on a read-only layout.
 */
#include "libraries/ascii/ui/LayoutEditorPresenter.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "libraries/ascii/format/FormatCodes.h"

namespace Rux::Format::ASCII::ui
{
namespace
{
constexpr const char* kSkip = "[Skip]";
// Format codes kept out of the choices on offer. A field may still store one, so FieldRows
// converts the code before it looks up the text to show.
constexpr int kLegacyCodes[] = {12, 13, 14, 15, 20, 21, 22, 23};

bool IsLegacy(int code)
{
    for (int c : kLegacyCodes)
        if (c == code)
            return true;
    return false;
}

bool SameNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    // The cast keeps bytes above 127 from reaching tolower as negative values, which is undefined
    // behaviour.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string Int(int v)
{
    return std::to_string(v);
}

int ToInt(const std::string& text)
{
    // Text without a leading number gives 0, and trailing characters are ignored: "12abc" gives
    // 12.
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

bool IsNumeric(ValueType t)
{
    return t == Integer || t == Real;
}

CField DefaultField()
{
    CField f;
    f.ID = -1;
    f.Category = 0;
    f.ValueType = Skip;
    f.FormatType = 0;
    // Start 1, End 1 and Length 0 already satisfy End = Start + Length, the relation EditFields
    // maintains.
    f.Start = 1;
    f.End = 1;
    f.Length = 0;
    f.ScaleFactor = 1.0;
    return f;
}
} // namespace

std::string ChoiceList::TextOf(int value) const
{
    // Lists of unequal length count as having no entries, so the shared index can't run past the
    // shorter one.
    if (texts.size() != values.size())
        return std::string();
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i] == value)
            return texts[i];
    return std::string();
}

int ChoiceList::ValueOf(const std::string& text) const
{
    // Callers take a negative result as "no match", so a listed value must not be negative. Where
    // two entries share a text, the earlier one wins.
    if (texts.size() != values.size())
        return -1;
    for (size_t i = 0; i < texts.size(); ++i)
        if (SameNoCase(texts[i], text))
            return values[i];
    return -1;
}

CLayoutEditorPresenter::CLayoutEditorPresenter(CCategoryContainer& categories, bool importMode, std::string layoutFile,
                                               std::string sampleFile)
    : m_requestCategories(categories), m_import(importMode), m_layoutFile(std::move(layoutFile)),
      m_sampleFile(std::move(sampleFile))
{
    // A field the user does not want must end with value type Skip: the
    // "[Skip]" category gets one index, one past the highest, both stored and offered.
    for (const auto& [index, info] : m_requestCategories)
        if (info.ValueType == Skip)
            m_skipIndex = index;
    if (m_skipIndex < 0)
    {
        // With categories 0 to 4 the new index is 5; an empty container gets index 0.
        m_skipIndex = m_requestCategories.empty() ? 0 : m_requestCategories.rbegin()->first + 1;
        m_requestCategories.SetCategory(m_skipIndex, {Skip, kSkip});
    }
    // Runs after the "[Skip]" entry is stored, so that entry is among the choices too.
    for (const auto& [index, info] : m_requestCategories)
    {
        m_categoryChoices.texts.push_back(info.Description);
        m_categoryChoices.values.push_back(index);
    }
}

void CLayoutEditorPresenter::Load()
{
    // m_current is left as it is. An index that doesn't fit the new list is harmless, since
    // CurrentLayout then returns null.
    std::vector<CLayout> read;
    CLayoutFile(read).Load(m_layoutFile); // a damaged file keeps what was read before the damage
    m_layouts.clear();
    for (CLayout& layout : read)
    {
        // A layout is judged by its first category that isn't Skip: it stays if the request has
        // one with the same description and value type, under whatever index. A layout with
        // nothing but Skip categories is dropped.
        const CategoryInfo* first = nullptr;
        for (const auto& [index, info] : layout.Categories)
            if (info.ValueType != Skip)
            {
                first = &info;
                break;
            }
        bool belongs = false;
        if (first)
            for (const auto& [index, info] : m_requestCategories)
                belongs = belongs || (info.Description == first->Description && info.ValueType == first->ValueType);
        if (!belongs)
            continue;
        // This replaces the categories that first points into, so the comparison has to be
        // finished before it.
        layout.Categories = m_requestCategories;
        m_layouts.push_back(std::move(layout));
    }
}

CLayoutEditorPresenter::SaveResult CLayoutEditorPresenter::Save() const
{
    // All layouts are checked before the file is touched, so one invalid layout means nothing is
    // written.
    for (const CLayout& layout : m_layouts)
        if (!layout.IsValid())
            return SaveResult::InvalidLayout;
    // The file object works on a modifiable list; the copy keeps this const method from changing
    // the edited layouts.
    std::vector<CLayout> copy = m_layouts;
    return CLayoutFile(copy).Save(m_layoutFile) ? SaveResult::Saved : SaveResult::WriteFailed;
}

CLayout* CLayoutEditorPresenter::CurrentLayout()
{
    // The pointer goes into m_layouts and is invalid once a layout is added or erased. Null means
    // no current layout, which callers have to check.
    return m_current >= 0 && size_t(m_current) < m_layouts.size() ? &m_layouts[size_t(m_current)] : nullptr;
}

ChoiceList CLayoutEditorPresenter::ComboItems() const
{
    ChoiceList items;
    for (size_t i = 0; i < m_layouts.size(); ++i)
    {
        items.texts.push_back(m_layouts[i].Description + (m_layouts[i].ReadOnly ? "*" : ""));
        items.values.push_back(int(i));
    }
    return items;
}

int CLayoutEditorPresenter::ComboSelection() const
{
    if (m_layouts.empty())
        return -1;
    // Falling back to the first item doesn't change m_current; until SetCurrent is called there is
    // still no current layout.
    return m_current >= 0 && size_t(m_current) < m_layouts.size() ? m_current : 0;
}

std::string CLayoutEditorPresenter::Title() const
{
    return std::string(m_import ? "Import User-Defined ASCII Layout (" : "Export User-Defined ASCII Layout (") +
           m_layoutFile + ")";
}

const ChoiceList& CLayoutEditorPresenter::Delimiters()
{
    static const ChoiceList list = [] {
        ChoiceList l{{"[None]", "TAB", "SPACE"}, {0, 9, 32}};
        // Printable ASCII other than letters and digits. The text carries a leading blank, so 59
        // is offered as " ;", and ValueOf finds it only with that blank.
        for (int c = 33; c <= 126; ++c)
        {
            if (std::isalnum(c))
                continue;
            l.texts.push_back(c == 44 ? std::string("COMMA") : std::string(" ") + char(c));
            l.values.push_back(c);
        }
        return l;
    }();
    return list;
}

const ChoiceList& CLayoutEditorPresenter::Alignments()
{
    static const ChoiceList list{{"Left", "Center", "Right"}, {1, 2, 3}};
    return list;
}

const ChoiceList& CLayoutEditorPresenter::Headers()
{
    // EditSetting casts these values straight to CLayout::LayoutHeader, so they must stay in step
    // with that enumeration.
    static const ChoiceList list{{"[None]", "All in one row", "Each field one row", "Cyclone (Total Number of Lines)"},
                                 {0, 1, 2, 3}};
    return list;
}

ChoiceList CLayoutEditorPresenter::FormatChoices(int category) const
{
    ChoiceList list;
    const auto it = m_requestCategories.find(category);
    if (it == m_requestCategories.end())
        return list;
    const ValueType t = it->second.ValueType;
    // On import these types offer no formats, which leaves the Format cell blank and locked in
    // FieldRows.
    if (m_import && (t == Skip || t == Integer || t == Real || t == Text))
        return list;
    std::map<int, std::string> names;
    GetFormatTypeNames(t, names);
    for (const auto& [code, name] : names)
        if (!IsLegacy(code))
        {
            list.texts.push_back(name);
            list.values.push_back(code);
        }
    return list;
}

std::vector<CLayoutEditorPresenter::SettingsCell> CLayoutEditorPresenter::SettingsCells() const
{
    std::vector<SettingsCell> cells;
    // The cast is needed because CurrentLayout isn't const; the result is held as a pointer to
    // const, so nothing is modified through it.
    const CLayout* l = const_cast<CLayoutEditorPresenter*>(this)->CurrentLayout();
    if (!l)
        return cells;
    cells.resize(10);
    // A separation of 0, "[None]", means fixed-width columns. Alignment is shown just for those,
    // and on export.
    const bool fixed = l->Separation <= 0;
    const bool exportMode = !m_import;
    cells[kRowName] = {true, l->ReadOnly, l->Description};
    // Rows 1, 3 and 9 are shown without text and have no case in EditSetting.
    cells[1].shown = true;
    cells[kRowDelimited] = {true, l->ReadOnly, Delimiters().TextOf(l->Separation)};
    cells[3].shown = true;
    cells[kRowAlignment] = {exportMode && fixed, false, Alignments().TextOf(l->Alignment)};
    cells[kRowStartRow] = {m_import, false, Int(l->StartRow)};
    cells[kRowEndRow] = {m_import, false, Int(l->EndRow)};
    cells[kRowSpacerAlignment].shown = exportMode && fixed;
    cells[kRowHeader] = {exportMode, false, Headers().TextOf(int(l->Header))};
    cells[9].shown = true;
    return cells;
}

void CLayoutEditorPresenter::EditSetting(int row, const std::string& text)
{
    CLayout* l = CurrentLayout();
    if (!l)
        return;
    // ReadOnly locks the name and the delimiter but not the other rows, matching the flags set in
    // SettingsCells. Text that isn't in a choice list leaves the old value.
    switch (row)
    {
    case kRowName:
        if (!text.empty() && !l->ReadOnly)
            l->Description = text;
        break;
    case kRowDelimited:
        if (!l->ReadOnly && Delimiters().ValueOf(text) >= 0)
            l->Separation = Delimiters().ValueOf(text);
        break;
    case kRowAlignment:
        if (Alignments().ValueOf(text) >= 0)
            l->Alignment = Alignments().ValueOf(text);
        break;
    case kRowStartRow: l->StartRow = ToInt(text); break;
    case kRowEndRow: l->EndRow = ToInt(text); break;
    case kRowHeader:
        if (Headers().ValueOf(text) >= 0)
            l->Header = CLayout::LayoutHeader(Headers().ValueOf(text));
        break;
    default: break;
    }
}

void CLayoutEditorPresenter::StepSetting(int row, bool up)
{
    CLayout* l = CurrentLayout();
    if (!l || (row != kRowStartRow && row != kRowEndRow))
        return;
    int& v = row == kRowStartRow ? l->StartRow : l->EndRow;
    // Stepping down stops at 0; stepping up has no limit here.
    v = up ? v + 1 : std::max(0, v - 1);
}

const std::vector<std::string>& CLayoutEditorPresenter::FieldHeadings(bool importMode)
{
    static const std::vector<std::string> import{"Field",  "Category",    "Start", "End",
                                                 "Length", "Scalefactor", "Format"};
    static const std::vector<std::string> exportHeadings{"Field",  "Attribute",   "Start", "End",
                                                         "Length", "Scalefactor", "Format"};
    return importMode ? import : exportHeadings;
}

std::vector<std::vector<CLayoutEditorPresenter::FieldCell>> CLayoutEditorPresenter::FieldRows() const
{
    std::vector<std::vector<FieldCell>> rows;
    const CLayout* l = const_cast<CLayoutEditorPresenter*>(this)->CurrentLayout();
    if (!l)
        return rows;
    const bool fixed = l->Separation <= 0;
    const bool editable = !l->ReadOnly;
    for (size_t i = 0; i < l->Fields.size(); ++i)
    {
        const CField& f = l->Fields[i];
        const auto cat = l->Categories.find(f.Category);
        const ValueType t = cat == l->Categories.end() ? Skip : cat->second.ValueType;
        char number[16];
        std::snprintf(number, sizeof number, "%2d", int(i + 1));
        char scale[64];
        std::snprintf(scale, sizeof scale, "%.5f", f.ScaleFactor);
        // Starts as the stored code so it has a value even if the conversion writes none. The
        // conversion affects the display and not the field.
        int shownCode = f.FormatType;
        ConvertLegacyFormatType(f.FormatType, shownCode);
        const ChoiceList formats = FormatChoices(f.Category);
        std::vector<FieldCell> row(7);
        row[kColField] = {number, false};
        row[kColCategory] = {m_categoryChoices.TextOf(f.Category), editable};
        row[kColStart] = {fixed ? Int(f.Start) : "n/a", editable && fixed};
        row[kColEnd] = {fixed ? Int(f.End) : "n/a", editable && fixed};
        row[kColLength] = {fixed ? Int(f.Length) : "n/a", editable && fixed};
        row[kColScale] = {IsNumeric(t) ? std::string(scale) : "n/a", editable && IsNumeric(t)};
        // A single format leaves nothing to choose, so the cell is editable from two upwards.
        row[kColFormat] = {formats.TextOf(shownCode), editable && formats.texts.size() > 1};
        rows.push_back(std::move(row));
    }
    return rows;
}

void CLayoutEditorPresenter::EditFields(int column, const std::vector<std::pair<int, std::string>>& changed)
{
    CLayout* l = CurrentLayout();
    if (!l || l->ReadOnly)
        return;
    const bool fixed = l->Separation <= 0;
    for (const auto& [index, text] : changed)
    {
        if (index < 0 || size_t(index) >= l->Fields.size())
            continue;
        CField& f = l->Fields[size_t(index)];
        switch (column)
        {
        case kColCategory: {
            const int category = m_categoryChoices.ValueOf(text);
            const auto cat = l->Categories.find(category);
            if (cat != l->Categories.end())
            {
                f.Category = category;
                // The field keeps its own copy of the value type, which must follow the category;
                // the format is then adjusted to it in the second loop.
                f.ValueType = cat->second.ValueType;
            }
            break;
        }
        case kColStart:
            if (fixed)
                f.Start = ToInt(text);
            break;
        case kColEnd:
            if (fixed)
                f.End = ToInt(text);
            break;
        case kColLength:
            if (fixed)
                f.Length = ToInt(text);
            break;
        case kColScale: f.ScaleFactor = std::strtod(text.c_str(), nullptr); break;
        case kColFormat: {
            // The choices depend on the field's category, so the same text may stand for different
            // codes in different rows.
            const int code = FormatChoices(f.Category).ValueOf(text);
            if (code >= 0)
                f.FormatType = code;
            break;
        }
        default: break;
        }
    }
    // The column's rule runs over all fields of the layout, not just the changed ones, once every
    // new value is in place.
    for (CField& f : l->Fields)
    {
        if (column == kColCategory)
            f.FormatType = NormaliseFormatType(f.ValueType, f.FormatType);
        if (!fixed)
            continue;
        if (column == kColStart || column == kColEnd)
        {
            // With Start 1, End 11, Length 10: Start set to 5 shortens Length to 6, while Start
            // set to 20 passes End, so the length is kept and End becomes 30.
            if (f.Start > f.End)
                f.End = f.Start + f.Length;
            else
                f.Length = f.End - f.Start;
        }
        else if (column == kColLength)
        {
            // End is Start plus Length with no minus one: Start 5 and Length 8 give End 13.
            f.End = f.Start + f.Length;
        }
    }
}

void CLayoutEditorPresenter::NewLayout()
{
    CLayout layout;
    layout.Description = m_import ? "NEW IMPORT LAYOUT" : "NEW EXPORT LAYOUT";
    layout.Categories = m_requestCategories;
    m_layouts.push_back(std::move(layout));
    m_current = int(m_layouts.size()) - 1;
}

bool CLayoutEditorPresenter::DeleteLayout()
{
    CLayout* l = CurrentLayout();
    if (!l)
        return false;
    const std::string question = "Are you sure you want to remove current layout \"" + l->Description + "\"";
    // With no confirm callback set, the layout is deleted without a question.
    if (confirm && !confirm(question))
        return false;
    m_layouts.erase(m_layouts.begin() + m_current);
    // Selects the layout that moved into the gap, or the new last one: deleting index 2 of three
    // gives 1. Deleting the sole layout gives -1, no current layout.
    m_current = std::min(m_current, int(m_layouts.size()) - 1);
    return true;
}

void CLayoutEditorPresenter::ToggleReadOnly()
{
    if (CLayout* l = CurrentLayout())
        l->ReadOnly = !l->ReadOnly;
}

void CLayoutEditorPresenter::DuplicateLayout()
{
    CLayout* l = CurrentLayout();
    if (!l)
        return;
    // Copied before push_back, which may reallocate the list and leave l dangling. The copy is
    // editable even when its source is read-only.
    CLayout copy = *l;
    copy.Description = "Copy of " + l->Description;
    copy.ReadOnly = false;
    m_layouts.push_back(std::move(copy));
    m_current = int(m_layouts.size()) - 1;
}

int CLayoutEditorPresenter::AddField()
{
    CLayout* l = CurrentLayout();
    if (!l || l->ReadOnly)
        return -1;
    l->AddField(DefaultField());
    return int(l->Fields.size()) - 1;
}

int CLayoutEditorPresenter::InsertField(int selectedField)
{
    CLayout* l = CurrentLayout();
    if (!l || l->ReadOnly || selectedField < 0 || size_t(selectedField) >= l->Fields.size())
        return -1;
    // The layout locates fields by ID, not by row, so the selected row is translated first; the
    // same holds for removing and moving.
    return l->InsertField(DefaultField(), l->Fields[size_t(selectedField)].ID);
}

int CLayoutEditorPresenter::RemoveField(int selectedField)
{
    CLayout* l = CurrentLayout();
    if (!l || l->ReadOnly || selectedField < 0 || size_t(selectedField) >= l->Fields.size())
        return -1;
    l->RemoveField(l->Fields[size_t(selectedField)].ID);
    // Removing the last of four fields (index 3) selects index 2; removing the sole field gives
    // -1.
    return std::min(selectedField, int(l->Fields.size()) - 1);
}

int CLayoutEditorPresenter::MoveField(int selectedField, bool up)
{
    CLayout* l = CurrentLayout();
    if (!l || l->ReadOnly || selectedField < 0 || size_t(selectedField) >= l->Fields.size())
        return -1;
    const int id = l->Fields[size_t(selectedField)].ID;
    return up ? l->MoveFieldUp(id) : l->MoveFieldDown(id);
}

CLayoutEditorPresenter::ButtonStates CLayoutEditorPresenter::Buttons(int focusedRow, bool sampleExists) const
{
    ButtonStates b;
    b.combo = !m_layouts.empty();
    const CLayout* l = const_cast<CLayoutEditorPresenter*>(this)->CurrentLayout();
    if (l)
    {
        const bool editable = !l->ReadOnly;
        const int rows = int(l->Fields.size());
        // Row 0 is the heading, so focusedRow is one more than the field index the field commands
        // take. With four fields, row 1 can't go up and row 4 can't go down.
        const bool onField = focusedRow >= 1 && focusedRow <= rows;
        b.deleteLayout = editable;
        b.add = editable;
        b.insert = editable && onField;
        b.remove = editable && onField;
        b.up = editable && onField && focusedRow >= 2;
        b.down = editable && onField && focusedRow < rows;
    }
    // Preview doesn't depend on a current layout, just on import mode and an existing sample file.
    b.preview = m_import && !m_sampleFile.empty() && sampleExists;
    return b;
}
} // namespace Rux::Format::ASCII::ui
