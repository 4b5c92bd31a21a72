#pragma once
// Owning lists of polymorphic elements: the container deletes every element it
// removes and every element it still holds when it ends.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Rux
{
template <typename T> class CUniquePtrContainer
{
public:
    using element_ptr = std::unique_ptr<T>;
    using storage = std::vector<element_ptr>;
    using iterator = typename storage::iterator;
    using const_iterator = typename storage::const_iterator;

    CUniquePtrContainer() = default;
    CUniquePtrContainer(const CUniquePtrContainer&) = delete;
    CUniquePtrContainer& operator=(const CUniquePtrContainer&) = delete;
    CUniquePtrContainer(CUniquePtrContainer&&) noexcept = default;
    CUniquePtrContainer& operator=(CUniquePtrContainer&&) noexcept = default;
    virtual ~CUniquePtrContainer() = default;

    size_t size() const { return m_elements.size(); }
    bool empty() const { return m_elements.empty(); }
    T* operator[](size_t index) const { return m_elements[index].get(); }
    // Null when the index is out of range.
    T* at(size_t index) const { return index < m_elements.size() ? m_elements[index].get() : nullptr; }

    iterator begin() { return m_elements.begin(); }
    iterator end() { return m_elements.end(); }
    const_iterator begin() const { return m_elements.begin(); }
    const_iterator end() const { return m_elements.end(); }

    // Appends without looking at the element; null is ignored.
    void push_back(element_ptr element)
    {
        if (element)
            m_elements.push_back(std::move(element));
    }

    // The first element for which pred(const std::unique_ptr<T>&) holds, or null.
    template <typename Pred> T* find_if(Pred pred) const
    {
        for (const element_ptr& element : m_elements)
            if (pred(element))
                return element.get();
        return nullptr;
    }

    // Deletes every element for which the predicate holds; the others keep their order.
    template <typename Pred> size_t remove_if(Pred pred)
    {
        size_t removed = 0;
        storage kept;
        kept.reserve(m_elements.size());
        for (element_ptr& element : m_elements)
        {
            if (pred(static_cast<const element_ptr&>(element)))
                ++removed;
            else
                kept.push_back(std::move(element));
        }
        m_elements = std::move(kept);
        return removed;
    }

    void clear() { m_elements.clear(); }

protected:
    storage m_elements;
};

// For element classes with get_id()/set_id(uint32_t): keeps ids unique and non-zero on add.
template <typename T> class CUniquePtrWithIdContainer : public CUniquePtrContainer<T>
{
public:
    // The smallest id of 1 or more that no element carries.
    virtual uint32_t get_next_free_id() const
    {
        std::vector<bool> used(this->m_elements.size() + 2, false);
        for (const auto& element : this->m_elements)
        {
            const uint32_t id = element->get_id();
            if (id < used.size())
                used[id] = true;
        }
        // With n elements one of 1..n+1 is always free.
        for (uint32_t id = 1; id < used.size(); ++id)
            if (!used[id])
                return id;
        return static_cast<uint32_t>(used.size());
    }

    T* find_by_id(uint32_t id) const
    {
        return this->find_if([id](const std::unique_ptr<T>& element) { return element->get_id() == id; });
    }

    // Takes ownership; an element without an id or with a taken one gets the next free id.
    // Returns the element's id, 0 for a null element.
    uint32_t add(std::unique_ptr<T> element)
    {
        if (!element)
            return 0;
        if (element->get_id() == 0 || find_by_id(element->get_id()) != nullptr)
            element->set_id(get_next_free_id());
        const uint32_t id = element->get_id();
        this->m_elements.push_back(std::move(element));
        return id;
    }
};
} // namespace Rux
