#pragma once
// The rules that keep a list of events consistent while it is edited: ids are
// positions (1..n) after a renumbering, links name event ids and run both
// ways, moving an event carries the links that named it, and sequence numbers
// count the events of a sequential class in list order. Two event lists obey
// them: the events of an old event-driver INI file (CGenericEventList) and the
// event templates of an event-definition file (Rux::Event::TemplateCollection).
// Both hand their events here as a list of pointers together with an access
// type that names an event's id, links and type bits, so the rules exist once.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace Rux::EventRules
{

// The type bits that make an event a start or an end event.
inline constexpr int kStartEndBits = 0x2 | 0x4;

inline bool HasLink(const std::vector<int32_t>& links, int32_t id)
{
    return std::find(links.begin(), links.end(), id) != links.end();
}

inline void AddLink(std::vector<int32_t>& links, int32_t id)
{
    if (!HasLink(links, id))
        links.push_back(id);
}

inline void RemoveLink(std::vector<int32_t>& links, int32_t id)
{
    const auto it = std::find(links.begin(), links.end(), id);
    if (it != links.end())
        links.erase(it);
}

// Access must give: static int32_t& Id(E&), static std::vector<int32_t>& Links(E&),
// static int Types(const E&), static int32_t& ClassId(E&), static int32_t& Sequence(E&).
template <class Access, class E> E* FindById(const std::vector<E*>& events, int32_t id)
{
    for (E* e : events)
        if (Access::Id(*e) == id)
            return e;
    return nullptr;
}

// Numbers the events 1, 2, ... in list order and moves each renumbered
// event's id in its partners' links. A partner later in the list is still
// found under its old id, one earlier under its new one; with ids increasing
// along the list the two never collide. Returns the next free id.
template <class Access, class E> int32_t RenumberIds(const std::vector<E*>& events)
{
    int32_t counter = 1;
    for (E* e : events)
    {
        const int32_t old = Access::Id(*e);
        Access::Id(*e) = counter;
        for (int32_t linked : std::vector<int32_t>(Access::Links(*e)))
            if (E* partner = FindById<Access>(events, linked))
            {
                RemoveLink(Access::Links(*partner), old);
                AddLink(Access::Links(*partner), counter);
            }
        ++counter;
    }
    return counter;
}

// Drops every link that names no event of the list.
template <class Access, class E> void RemoveDanglingLinks(const std::vector<E*>& events)
{
    for (E* e : events)
        std::erase_if(Access::Links(*e), [&](int32_t id) { return FindById<Access>(events, id) == nullptr; });
}

// After two events exchanged places (and kept the ids of their places), the
// links that named one name the other: a list holding both stays as it is.
template <class Access, class E> void SwapLinkIds(const std::vector<E*>& events, int32_t a, int32_t b)
{
    for (E* e : events)
    {
        std::vector<int32_t>& links = Access::Links(*e);
        if (links.empty())
            continue;
        const bool hasA = HasLink(links, a), hasB = HasLink(links, b);
        if (hasA && hasB)
            continue;
        if (hasA)
        {
            RemoveLink(links, a);
            AddLink(links, b);
        }
        else if (hasB)
        {
            RemoveLink(links, b);
            AddLink(links, a);
        }
    }
}

// Makes the other events' links agree with t's: an event t links to links
// back to t, an event t no longer links to loses its link to t.
template <class Access, class E> void SyncLinks(const std::vector<E*>& events, const E& t)
{
    const std::vector<int32_t>& own = Access::Links(const_cast<E&>(t));
    const int32_t tid = Access::Id(const_cast<E&>(t));
    for (E* q : events)
    {
        if (q == &t)
            continue;
        const int32_t qid = Access::Id(*q);
        const bool listed = HasLink(own, qid);
        if (qid != tid && listed)
            AddLink(Access::Links(*q), tid);
        if (!listed)
            RemoveLink(Access::Links(*q), tid);
    }
}

// The first start or end event without any link fails: its id goes to
// failedId and the result is false; otherwise failedId is 0.
template <class Access, class E> bool ValidateStartEndLinks(const std::vector<E*>& events, int32_t& failedId)
{
    failedId = 0;
    for (E* e : events)
        if ((Access::Types(*e) & kStartEndBits) && Access::Links(*e).empty())
        {
            failedId = Access::Id(*e);
            return false;
        }
    return true;
}

struct ClassOrder
{
    int32_t id;
    bool sequential;
};

// Per class in class order, its events in list order get 1, 2, ... when the
// class is sequential and 0 otherwise; events of no listed class keep theirs.
template <class Access, class E>
void RenumberSequences(const std::vector<E*>& events, const std::vector<ClassOrder>& classes)
{
    for (const ClassOrder& c : classes)
    {
        int32_t k = 1;
        for (E* e : events)
            if (Access::ClassId(*e) == c.id)
                Access::Sequence(*e) = c.sequential ? k++ : 0;
    }
}

} // namespace Rux::EventRules
