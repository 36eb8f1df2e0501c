// Lists of pointers that hold each pointer once: the notifiers, message
// filters and similar handlers a window or a loop calls in the order they
// were added.
#pragma once

#include <algorithm>
#include <vector>

// Adds `item` at the end unless it is null or in the list already.
template <typename T>
void AddOnce(std::vector<T*>& list, T* item) {
    if (item != nullptr && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// Removes `item` wherever it stands.
template <typename T>
void RemoveFrom(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
