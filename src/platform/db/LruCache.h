#pragma once

#include <QHash>

#include <list>
#include <utility>

namespace knit::db {

// A small map that forgets its least recently used entry when full. Values
// are destroyed on eviction, so a value may own a resource (a prepared
// statement). Pointers from find() stay valid until the next insert.
template <typename Key, typename Value>
class LruCache {
public:
    explicit LruCache(qsizetype capacity) : m_capacity(capacity > 0 ? capacity : 1) {}
    LruCache(const LruCache&) = delete;
    LruCache& operator=(const LruCache&) = delete;

    Value* find(const Key& key)
    {
        const auto it = m_index.find(key);
        if (it == m_index.end())
            return nullptr;
        m_items.splice(m_items.begin(), m_items, it.value());
        return &it.value()->second;
    }

    Value& insert(const Key& key, Value value)
    {
        if (const auto it = m_index.find(key); it != m_index.end()) {
            m_items.erase(it.value());
            m_index.erase(it);
        }
        m_items.emplace_front(key, std::move(value));
        m_index.insert(key, m_items.begin());
        while (static_cast<qsizetype>(m_items.size()) > m_capacity) {
            m_index.remove(m_items.back().first);
            m_items.pop_back();
        }
        return m_items.front().second;
    }

    void clear()
    {
        m_index.clear();
        m_items.clear();
    }

    qsizetype size() const { return static_cast<qsizetype>(m_items.size()); }

private:
    using Items = std::list<std::pair<Key, Value>>;
    qsizetype m_capacity;
    Items m_items; // most recently used first
    QHash<Key, typename Items::iterator> m_index;
};

} // namespace knit::db
