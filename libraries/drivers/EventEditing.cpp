// The editing operations of the event model: ids renumbered with their links,
// moves that carry links along, sequences per class, the display texts of
// properties, actions and types, and the custom-property show bits. The list
// rules are those of EventListRules.h, shared with the INI event lists.
#include <algorithm>
#include <cstdio>

#include "libraries/drivers/EventDefinition.h"
#include "libraries/drivers/EventListRules.h"

namespace Rux::Event
{

namespace
{
// Tells the generic EventRules functions where a Template keeps its id, links, type bits, class
// and sequence. The accessors returning references let a rule write straight into the template;
// Types returns a copy and can only be read.
struct TemplateAccess
{
    static int32_t& Id(Template& t) { return t.ID.EventID; }
    static std::vector<int32_t>& Links(Template& t) { return t.Links.EventIDs; }
    static int Types(const Template& t) { return t.Type.SupportedTypes; }
    static int32_t& ClassId(Template& t) { return t.ID.ClassID; }
    static int32_t& Sequence(Template& t) { return t.SequenceNumber; }
};

// The rules work on pointers in list order. These point into the vector itself, so changes reach
// the real templates, but they hold only until the vector is resized or reordered; callers
// therefore build the list anew for each operation.
std::vector<Template*> Pointers(std::vector<Template>& templates)
{
    std::vector<Template*> out;
    out.reserve(templates.size());
    for (Template& t : templates)
        out.push_back(&t);
    return out;
}
} // namespace

// Decides by kind alone: comment and location are text, the three dimensions are floats. Type 0
// and unlisted numbers give KindNone.
int TemplateProperty::GetValueKind() const
{
    switch (Type)
    {
    case PropertyCustomText:
    case PropertyComment:
    case PropertyTargetLocation: return KindText;
    case PropertyCustomInteger: return KindInteger;
    case PropertyCustomFloat:
    case PropertyTargetLength:
    case PropertyTargetWidth:
    case PropertyTargetHeight: return KindFloat;
    default: return KindNone;
    }
}

CString TemplateProperty::GetTypeName() const
{
    switch (Type)
    {
    // Type 0, the default of a new property, has a name of its own, whereas an unlisted number
    // such as 50 gives an empty text.
    case 0: return "unknown";
    case PropertyCustomText: return "Custom Text";
    case PropertyCustomInteger: return "Custom Integer";
    case PropertyCustomFloat: return "Custom Float";
    case PropertyComment: return "Comment";
    case PropertyTargetLength: return "Length";
    case PropertyTargetWidth: return "Width";
    case PropertyTargetHeight: return "Height";
    case PropertyTargetLocation: return "Location";
    default: return "";
    }
}

CString TemplateProperty::GetSummaryText() const
{
    std::string text = GetTypeName().GetString();
    if (Validation)
        text += "|Val";
    // With no predefined items this part is left out: a length property without validation reads
    // just "Length".
    if (PredefinedItems.size() == 1)
        text += "|1 option";
    else if (PredefinedItems.size() > 1)
        text += "|" + std::to_string(PredefinedItems.size()) + " options";
    return text.c_str();
}

bool TemplatePropertyCollection::Swap(int i, int j)
{
    // Negative indexes must be refused before the casts to size_t below. Equal indexes in range
    // pass and change nothing.
    if (i < 0 || j < 0 || i >= GetCount() || j >= GetCount())
        return false;
    std::swap(m_properties[size_t(i)], m_properties[size_t(j)]);
    return true;
}

bool CLinks::Contains(int32_t eventId) const
{
    return EventRules::HasLink(EventIDs, eventId);
}

void CLinks::Remove(int32_t eventId)
{
    EventRules::RemoveLink(EventIDs, eventId);
}

bool CDrawOptions::IsCustomShown(int n) const
{
    // Position 0 is bit 0x1000 and position 19 the top bit, 0x80000000. The range is tested first
    // because a negative or too large shift is undefined; a position outside it counts as not
    // shown.
    return n >= 0 && n < kMaxCustomShown && (ShowOptions & (0x1000u << n)) != 0;
}

void CDrawOptions::SetCustomShown(int n, bool on)
{
    // An n outside the range is ignored without notice, so the low 12 bits can't be touched from
    // here.
    if (n < 0 || n >= kMaxCustomShown)
        return;
    if (on)
        ShowOptions |= 0x1000u << n;
    else
        ShowOptions &= ~(0x1000u << n);
}

void CDrawOptions::SetAllCustomShown(bool on)
{
    // The mask 0xFFFFF000 covers exactly the 20 custom bits. ShowOptions 1 becomes 0xFFFFF001 when
    // switched on and 1 again when switched off; the low 12 bits are kept.
    if (on)
        ShowOptions |= ~0xFFFu;
    else
        ShowOptions &= 0xFFFu;
}

CString Template::GetTypeText() const
{
    if (!IsStart() && !IsEnd() && Properties.GetCount() == 0)
        return "None";
    // Start wins if both bits are set. Each piece ends in a comma, which is cut off at the end.
    std::string text = IsStart() ? "S," : IsEnd() ? "E," : "";
    static const std::pair<int32_t, const char*> letters[] = {
        {PropertyCustomText, "US,"},  {PropertyCustomInteger, "UI,"}, {PropertyCustomFloat, "UF,"},
        {PropertyComment, "C,"},      {PropertyTargetLength, "LN,"},  {PropertyTargetWidth, "W,"},
        {PropertyTargetHeight, "H,"}, {PropertyTargetLocation, "LC,"}};
    // The order comes from the table, not from the collection, and a kind appears once however
    // many properties have it: an end event with a width and two custom texts gives "E,US,W".
    for (const auto& [type, letter] : letters)
        if (Properties.HasType(type))
            text += letter;
    // The text can be empty even here, when the collection holds only kinds missing from the
    // table, and pop_back on an empty string is undefined.
    if (!text.empty())
        text.pop_back();
    return text.c_str();
}

Template* TemplateCollection::FindById(int32_t eventId)
{
    return EventRules::FindById<TemplateAccess>(Pointers(Templates), eventId);
}

int32_t TemplateCollection::GetMaxEventId() const
{
    // Starting at 0 makes an empty list return 0, as does one with only negative ids. Ids 3, 7 and
    // 5 give 7.
    int32_t highest = 0;
    for (const Template& t : Templates)
        highest = std::max(highest, t.ID.EventID);
    return highest;
}

// Removes the first match only and does nothing for an unknown id. Links to that id in other
// templates, and the remaining ids and sequence numbers, are left as they are.
void TemplateCollection::RemoveById(int32_t eventId)
{
    const auto it = std::find_if(Templates.begin(), Templates.end(),
                                 [eventId](const Template& t) { return t.ID.EventID == eventId; });
    if (it != Templates.end())
        Templates.erase(it);
}

int32_t TemplateCollection::RenumberIds()
{
    return EventRules::RenumberIds<TemplateAccess>(Pointers(Templates));
}

void TemplateCollection::RemoveDanglingLinks()
{
    EventRules::RemoveDanglingLinks<TemplateAccess>(Pointers(Templates));
}

void TemplateCollection::SwapLinkIds(int32_t a, int32_t b)
{
    EventRules::SwapLinkIds<TemplateAccess>(Pointers(Templates), a, b);
}

// Ids belong to the places in the list, so the moved template takes its neighbour's id. With A=1,
// B=2, MoveUp(2) gives B=1, A=2; a caller that goes on working with B must now use id 1. False
// means an unknown id or a template already first.
bool TemplateCollection::MoveUp(int32_t eventId)
{
    const auto it = FindTemplateNode(eventId);
    if (Templates.size() < 2 || it == end() || it == Templates.begin())
        return false;
    const size_t i = size_t(it - Templates.begin());
    Template& a = Templates[i];
    Template& b = Templates[i - 1];
    // The references name the two slots, not the templates: after this swap b holds the moved one.
    // Swapping the ids back then restores the numbering by place, and the links are exchanged last
    // so that they follow the events.
    std::swap(a, b);
    std::swap(a.ID.EventID, b.ID.EventID);
    SwapLinkIds(a.ID.EventID, b.ID.EventID);
    return true;
}

bool TemplateCollection::MoveDown(int32_t eventId)
{
    const auto it = FindTemplateNode(eventId);
    // The end test has to come before it + 1, which would be invalid on the end iterator. From
    // A=1, B=2, C=3, MoveDown(2) gives A=1, C=2, B=3.
    if (Templates.size() < 2 || it == end() || it + 1 == end())
        return false;
    const size_t i = size_t(it - Templates.begin());
    Template& a = Templates[i];
    Template& b = Templates[i + 1];
    std::swap(a, b);
    std::swap(a.ID.EventID, b.ID.EventID);
    SwapLinkIds(a.ID.EventID, b.ID.EventID);
    return true;
}

void TemplateCollection::SyncLinks(const Template& t)
{
    EventRules::SyncLinks<TemplateAccess>(Pointers(Templates), t);
}

bool TemplateCollection::ValidateStartEndLinks(int32_t& failedId) const
{
    // The cast is needed because Pointers takes a mutable list. This method stays const in effect
    // only as long as the rule does not write through those pointers.
    return EventRules::ValidateStartEndLinks<TemplateAccess>(Pointers(const_cast<std::vector<Template>&>(Templates)),
                                                             failedId);
}

void TemplateCollection::RenumberSequences(const TemplateClassCollection& classes)
{
    std::vector<EventRules::ClassOrder> order;
    // The order of the class list is passed on, and ClassSequential is reduced to a flag: 1 and 5
    // both count as true.
    for (const Class& c : classes.Classes)
        order.push_back({c.ClassId, c.ClassSequential != 0});
    EventRules::RenumberSequences<TemplateAccess>(Pointers(Templates), order);
}

CString GetEventActionName(int32_t action)
{
    switch (action)
    {
    case 0: return "Not Used";
    case 1: return "Select  main line";
    case 3: return "Start recording";
    case 4: return "Pause recording";
    case 5: return "End recording";
    case 6: return "Split database manually";
    case 7: return "Select previous line";
    case 8: return "Select next line";
    case 9: return "Reverse line heading";
    case 10: return "Fix manually";
    case 11: return "Man over board";
    case 15: return "Select main line and start recording";
    // Codes in the gaps, such as 2 or 12, end here, distinct from 0, which means that no action is
    // set.
    default: return "Not supported";
    }
}

CString GetAsciiLoggingActionName(int32_t logging)
{
    switch (logging)
    {
    case 0: return "Not Used";
    case 1: return "Start ASCII Logging";
    case 2: return "End ASCII Logging";
    default: return "";
    }
}

// Joins both names only when both codes are set: action 3 with logging 1 gives "Start
// recording/Start ASCII Logging". Action 0 with logging 2 gives "End ASCII Logging" alone, and two
// zeros fall through to the action name, "Not Used".
CString GetEventActionText(int32_t action, int32_t logging)
{
    if (action != 0 && logging != 0)
        return (std::string(GetEventActionName(action).GetString()) + "/" +
                GetAsciiLoggingActionName(logging).GetString())
            .c_str();
    if (logging != 0)
        return GetAsciiLoggingActionName(logging);
    return GetEventActionName(action);
}

} // namespace Rux::Event
