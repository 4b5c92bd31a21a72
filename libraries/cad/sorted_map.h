#pragma once
// The property maps of CAD primitives: one entry per key, kept in ascending key order in a
// vector and searched by bisection. Small and cache-friendly, and the order is what the writer
// walks, so two equal models always give the same bytes.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace Rux::cad
{

template <class K, class V, class Less = std::less<K>> class sorted_map
{
public:
    using value_type = std::pair<K, V>;
    using container_type = std::vector<value_type>;
    using iterator = typename container_type::iterator;
    using const_iterator = typename container_type::const_iterator;

    iterator begin() { return m_items.begin(); }
    iterator end() { return m_items.end(); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    void clear() { m_items.clear(); }

    // The entry of the key, or end() when it is absent.
    const_iterator find(const K& key) const
    {
        auto it = lower(key);
        return it != m_items.end() && !Less{}(key, it->first) ? const_iterator(it) : m_items.end();
    }
    iterator find(const K& key)
    {
        auto it = lower(key);
        return it != m_items.end() && !Less{}(key, it->first) ? it : m_items.end();
    }
    bool contains(const K& key) const { return find(key) != end(); }

    // The stored value, or the caller's fallback; nothing is inserted.
    const V& value_or(const K& key, const V& fallback) const
    {
        auto it = find(key);
        return it == end() ? fallback : it->second;
    }

    // The stored value, inserting a value-initialised one at its sorted place when absent.
    V& get_or_insert(const K& key)
    {
        auto it = lower(key);
        if (it == m_items.end() || Less{}(key, it->first))
            it = m_items.insert(it, value_type(key, V{}));
        return it->second;
    }
    void set(const K& key, V value) { get_or_insert(key) = std::move(value); }
    bool erase(const K& key)
    {
        auto it = find(key);
        if (it == end())
            return false;
        m_items.erase(it);
        return true;
    }

    bool operator==(const sorted_map&) const = default;

private:
    iterator lower(const K& key)
    {
        return std::lower_bound(m_items.begin(), m_items.end(), key,
                                [](const value_type& item, const K& k) { return Less{}(item.first, k); });
    }
    const_iterator lower(const K& key) const
    {
        return std::lower_bound(m_items.begin(), m_items.end(), key,
                                [](const value_type& item, const K& k) { return Less{}(item.first, k); });
    }

    container_type m_items;
};

} // namespace Rux::cad
