/*
 * Keeps an ordered list of events and a list of event classes, each owning its entries. An event's
 * id is tied to its place in the list, so deleting or moving an event also means rewriting the ids
 * that other events link to. Lookups are done here, while renumbering, link and sequence work goes
 * to the EventRules templates, which reach the event fields through GenericAccess and work on the
 * raw pointers from Pointers.
 */
#include "libraries/drivers/GenericEvent.h"

#include <algorithm>

#include "libraries/drivers/EventListRules.h"

namespace
{
// All accessors but Types return references, so the rules can change those fields in place.
struct GenericAccess
{
    static int32_t& Id(CGenericEvent& e) { return e.id; }
    static std::vector<int32_t>& Links(CGenericEvent& e) { return e.linkedIds; }
    static int Types(const CGenericEvent& e) { return e.type; }
    static int32_t& ClassId(CGenericEvent& e) { return e.classId; }
    static int32_t& Sequence(CGenericEvent& e) { return e.sequenceNr; }
};
} // namespace

// The events stay owned by events_, so the pointers hold only until an event is removed. Constness
// stops at the unique_ptr: a const list still hands out events that can be changed.
std::vector<CGenericEvent*> CGenericEventList::Pointers() const
{
    std::vector<CGenericEvent*> out;
    out.reserve(events_.size());
    for (const auto& e : events_)
        out.push_back(e.get());
    return out;
}

bool CGenericEvent::IsLinked(int linkedId) const
{
    return std::find(linkedIds.begin(), linkedIds.end(), linkedId) != linkedIds.end();
}

// Changes this event's side of the link only; the other event's list is not touched.
void CGenericEvent::AddLink(int linkedId)
{
    if (!IsLinked(linkedId))
        linkedIds.push_back(linkedId);
}

int CGenericEvent::RemoveLink(int linkedId)
{
    auto it = std::find(linkedIds.begin(), linkedIds.end(), linkedId);
    // Taken before the erase, which invalidates the iterator. With links 4, 7, 9, removing 7
    // returns 1 and removing 5 returns 3, so a caller has to compare with the number of links
    // before the call.
    const int index = int(it - linkedIds.begin());
    if (it != linkedIds.end())
        linkedIds.erase(it);
    return index;
}

std::string CGenericEvent::GetTypeText() const
{
    if (type == 0)
        return "None";
    static const std::pair<int, const char*> letters[] = {{TypeC, "C"}, {TypeS, "S"}, {TypeE, "E"},  {TypeLN, "LN"},
                                                          {TypeW, "W"}, {TypeH, "H"}, {TypeLC, "LC"}};
    std::string text;
    // Flags appear in table order: type 9 gives "C,LN". A nonzero type with no listed bit, such as
    // 128, gives an empty text and not "None".
    for (const auto& [bit, letter] : letters)
        if (type & bit)
        {
            if (!text.empty())
                text += ",";
            text += letter;
        }
    return text;
}

bool CGenericEvent::TypeFlagTest() const
{
    const int t = type & 0xFF;
    // TypeLN counts only without TypeE: 8 gives true, 12 gives false, and 13 gives true through
    // TypeC.
    return (t & (TypeC | TypeW | TypeH | TypeLC)) != 0 || ((t & TypeLN) && !(t & TypeE));
}

void CGenericEventClassList::AddClass(std::unique_ptr<CGenericEventClass> c)
{
    if (!c)
        return;
    classes_.push_back(std::move(c));
    ++counter_;
}

void CGenericEventClassList::CopyFrom(const CGenericEventClassList* other)
{
    if (!other || other == this)
        return;
    counter_ = other->counter_;
    for (const auto& c : other->classes_)
        classes_.push_back(std::make_unique<CGenericEventClass>(*c));
}

CGenericEventClass* CGenericEventClassList::FindClass(int id) const
{
    for (const auto& c : classes_)
        if (c->id == id)
            return c.get();
    return nullptr;
}

bool CGenericEventClassList::RemoveClass(int id)
{
    for (auto it = classes_.begin(); it != classes_.end(); ++it)
        if ((*it)->id == id)
        {
            classes_.erase(it);
            return true;
        }
    return false;
}

void CGenericEventList::AddEvent(std::unique_ptr<CGenericEvent> e)
{
    if (!e)
        return;
    events_.push_back(std::move(e));
    ++counter_;
}

// Appends deep copies to what the list already holds, but takes over the other list's counter. Ids
// are copied unchanged, so they can repeat if the list was not empty.
void CGenericEventList::CopyFrom(const CGenericEventList* other)
{
    if (!other || other == this)
        return;
    counter_ = other->counter_;
    for (const auto& e : other->events_)
        events_.push_back(std::make_unique<CGenericEvent>(*e));
}

CGenericEvent* CGenericEventList::FindEvent(int id) const
{
    for (const auto& e : events_)
        if (e->id == id)
            return e.get();
    return nullptr;
}

std::optional<CGenericEventList::Position> CGenericEventList::FindEventPosition(int id) const
{
    for (std::size_t i = 0; i < events_.size(); ++i)
        if (events_[i]->id == id)
            return i;
    return std::nullopt;
}

void CGenericEventList::Renumber()
{
    Rux::EventRules::RenumberIds<GenericAccess>(Pointers());
}

bool CGenericEventList::RemoveEvent(int id)
{
    const std::optional<Position> pos = FindEventPosition(id);
    if (pos)
    {
        // Links to the deleted event would otherwise name whichever event
        // takes its id in the renumbering.
        const bool unique =
            std::count_if(events_.begin(), events_.end(), [id](const auto& e) { return e->id == id; }) == 1;
        events_.erase(events_.begin() + std::ptrdiff_t(*pos));
        // If another event shares the id, the links stay, because they may mean the one that
        // remains.
        if (unique)
            for (auto& e : events_)
                std::erase(e->linkedIds, id);
    }
    // Runs even when no event was found, so the ids are put in order either way.
    Renumber();
    return pos.has_value();
}

bool CGenericEventList::Swap(Position a, Position b)
{
    // Ids belong to places: after swapping the events with ids 1 and 2, the first place still has
    // id 1, and links to 1 become links to 2 so that they keep naming the same event. MoveUp and
    // MoveDown check the positions beforehand.
    const int ia = events_[a]->id, ib = events_[b]->id;
    std::swap(events_[a], events_[b]);
    events_[a]->id = ia;
    events_[b]->id = ib;
    Rux::EventRules::SwapLinkIds<GenericAccess>(Pointers(), ia, ib);
    return true;
}

bool CGenericEventList::MoveUp(int id)
{
    const std::optional<Position> pos = FindEventPosition(id);
    if (!pos || *pos == 0)
        return false;
    return Swap(*pos, *pos - 1);
}

bool CGenericEventList::MoveDown(int id)
{
    const std::optional<Position> pos = FindEventPosition(id);
    if (!pos || *pos + 1 >= events_.size())
        return false;
    return Swap(*pos, *pos + 1);
}

// Wraps round at the end: with 1, 2, 3 in the class, 2 leads to 3 and 3 leads to 1. A sequenceNr
// of 0 means no sequence and gives null.
CGenericEvent* CGenericEventList::FindNextInSequence(int classId, int sequenceNr) const
{
    if (sequenceNr == 0)
        return nullptr;
    for (const auto& e : events_)
        if (e->classId == classId && e->sequenceNr != 0 && e->sequenceNr == sequenceNr + 1)
            return e.get();
    for (const auto& e : events_)
        if (e->classId == classId && e->sequenceNr == 1)
            return e.get();
    return nullptr;
}

void CGenericEventList::AssignSequenceNumbers(const CGenericEventClassList& classes)
{
    std::vector<Rux::EventRules::ClassOrder> order;
    for (std::size_t i = 0; i < classes.GetCount(); ++i)
        order.push_back({classes.GetAt(i)->id, classes.GetAt(i)->sequential});
    Rux::EventRules::RenumberSequences<GenericAccess>(Pointers(), order);
}

bool CGenericEventList::CheckStartEndLinks(int& failedId) const
{
    return Rux::EventRules::ValidateStartEndLinks<GenericAccess>(Pointers(), failedId);
}

void CGenericEventList::ApplyLinksOf(const CGenericEvent& x)
{
    Rux::EventRules::SyncLinks<GenericAccess>(Pointers(), x);
}

void CGenericEventList::RemoveDanglingLinks()
{
    Rux::EventRules::RemoveDanglingLinks<GenericAccess>(Pointers());
}

bool CGenericEventList::HasAction() const
{
    return std::any_of(events_.begin(), events_.end(), [](const auto& e) { return e->action != 0; });
}
