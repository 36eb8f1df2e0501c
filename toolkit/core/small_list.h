// A list of pointers whose first few entries are held inside the list
// itself. Containers of a layout have a handful of children each, and a heap
// block per container was a good part of the cost of building a small layout
// under Wine, whose allocations are slow (measured: a plain std::vector made
// the layout build of playGameWindow.xml about 13% slower). More entries move
// the whole list to the heap, doubling its room as it grows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>

template <typename T, size_t InlineCount>
class SmallList {
public:
    SmallList() = default;
    SmallList(const SmallList&) = delete;
    SmallList& operator=(const SmallList&) = delete;

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T* operator[](size_t index) const { return m_data[index]; }
    T* const* begin() const { return m_data; }
    T* const* end() const { return m_data + m_size; }

    void push_back(T* item) { insert(m_size, item); }

    // Puts `item` before the entry at `index`; at the end when `index` is
    // past it.
    void insert(size_t index, T* item) {
        if (index > m_size) index = m_size;
        if (m_size == m_capacity) {
            const size_t capacity = m_capacity * 2;
            std::unique_ptr<T*[]> grown(new T*[capacity]);
            std::copy(m_data, m_data + m_size, grown.get());
            m_heap = std::move(grown);
            m_data = m_heap.get();
            m_capacity = capacity;
        }
        std::copy_backward(m_data + index, m_data + m_size, m_data + m_size + 1);
        m_data[index] = item;
        ++m_size;
    }

    // Removes the first occurrence of `item`; false when there is none.
    bool erase(T* item) {
        T** found = std::find(m_data, m_data + m_size, item);
        if (found == m_data + m_size) return false;
        std::copy(found + 1, m_data + m_size, found);
        --m_size;
        return true;
    }

private:
    T* m_inline[InlineCount] = {};
    std::unique_ptr<T*[]> m_heap;
    T** m_data = m_inline;
    size_t m_size = 0;
    size_t m_capacity = InlineCount;
};
