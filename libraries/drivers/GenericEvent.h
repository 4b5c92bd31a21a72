#pragma once
// The events an eventing system can record, grouped in event classes, as an
// event driver definition lists them. Event ids follow the list order (1..n)
// and links between events are symmetric; the list operations that change ids
// keep every event's links in step.
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CGenericEventClass
{
public:
    virtual ~CGenericEventClass() = default;
    virtual void Copy(const CGenericEventClass& other) { *this = other; }
    void Reset() { *this = CGenericEventClass(); }

    int id = -1;
    bool sequential = false;
    std::string code;
    std::string name;
    std::string icon;
};

class CGenericEvent
{
public:
    // Type flags.
    enum : int
    {
        TypeC = 1,
        TypeS = 2,
        TypeE = 4,
        TypeLN = 8,
        TypeW = 16,
        TypeH = 32,
        TypeLC = 64
    };

    virtual ~CGenericEvent() = default;
    virtual void Copy(const CGenericEvent& other) { *this = other; }
    void Reset() { *this = CGenericEvent(); }

    bool IsLinked(int linkedId) const;
    void AddLink(int linkedId);
    // Index of the removed link, or the number of links when the id was not linked.
    int RemoveLink(int linkedId);
    std::string GetTypeText() const;
    bool TypeFlagTest() const;

    int id = -1;
    int classId = -1;
    std::string eventCode;
    std::string abbreviation;
    std::string description;
    std::string icon;
    int type = 0;
    int action = 0;
    int sequenceNr = 0;
    std::vector<int> linkedIds;
};

class CGenericEventClassList
{
public:
    void AddClass(std::unique_ptr<CGenericEventClass> c);
    void CopyFrom(const CGenericEventClassList* other);
    void RemoveAllClasses() { classes_.clear(); }
    bool HasClass(int id) const { return FindClass(id) != nullptr; }
    CGenericEventClass* FindClass(int id) const;
    bool RemoveClass(int id);

    std::size_t GetCount() const { return classes_.size(); }
    CGenericEventClass* GetAt(std::size_t i) const { return classes_.at(i).get(); }
    int GetCounter() const { return counter_; }

private:
    std::vector<std::unique_ptr<CGenericEventClass>> classes_;
    int counter_ = 0;
};

class CGenericEventList
{
public:
    using Position = std::size_t;

    void AddEvent(std::unique_ptr<CGenericEvent> e);
    void CopyFrom(const CGenericEventList* other);
    void RemoveAllEvents() { events_.clear(); }
    bool HasEvent(int id) const { return FindEvent(id) != nullptr; }
    CGenericEvent* FindEvent(int id) const;
    std::optional<Position> FindEventPosition(int id) const;
    // Deletes the event (dropping the other events' links to it first) and
    // renumbers the list; false when no event had the id.
    bool RemoveEvent(int id);
    void Renumber();
    bool MoveUp(int id);
    bool MoveDown(int id);
    CGenericEvent* FindNextInSequence(int classId, int sequenceNr) const;
    void AssignSequenceNumbers(const CGenericEventClassList& classes);
    bool CheckStartEndLinks(int& failedId) const;
    void ApplyLinksOf(const CGenericEvent& event);
    void RemoveDanglingLinks();
    bool HasAction() const;

    std::size_t GetCount() const { return events_.size(); }
    CGenericEvent* GetAt(std::size_t i) const { return events_.at(i).get(); }
    int GetCounter() const { return counter_; }

private:
    bool Swap(Position a, Position b);
    std::vector<CGenericEvent*> Pointers() const;

    std::vector<std::unique_ptr<CGenericEvent>> events_;
    int counter_ = 0;
};
