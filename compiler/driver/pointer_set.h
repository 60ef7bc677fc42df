// Flat open-addressing sets and maps keyed by pointers, for the marks of
// storage assignment: one array instead of one heap node per entry, which
// keeps a program of millions of definitions cache-friendly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A set of non-null pointers, with an optional value per pointer.
template <typename Value>
struct PointerTable {
  std::vector<const void *> keys;  // null marks a free slot
  std::vector<Value> values;
  size_t count = 0;

  // Slot of `key`, or the free slot where it would go.
  size_t SlotOf(const void *key) const {
    uint64_t h = reinterpret_cast<uintptr_t>(key) * 0x9e3779b97f4a7c15ull;
    size_t mask = keys.size() - 1;
    size_t slot = size_t(h >> 20) & mask;
    while (keys[slot] && keys[slot] != key) slot = (slot + 1) & mask;
    return slot;
  }
  // Makes room for `wanted` entries at most half full.
  void Reserve(size_t wanted) {
    size_t size = 16;
    while (size < wanted * 2) size <<= 1;
    if (size <= keys.size()) return;
    std::vector<const void *> oldKeys(size, nullptr);
    std::vector<Value> oldValues(size);
    oldKeys.swap(keys);
    oldValues.swap(values);
    for (size_t i = 0; i < oldKeys.size(); ++i) {
      if (!oldKeys[i]) continue;
      size_t slot = SlotOf(oldKeys[i]);
      keys[slot] = oldKeys[i];
      values[slot] = oldValues[i];
    }
  }
  // Adds `key` with `value` unless present; true when added.
  bool Insert(const void *key, const Value &value = Value()) {
    if (!key) return false;
    if ((count + 1) * 2 > keys.size()) Reserve(count + 1);
    size_t slot = SlotOf(key);
    if (keys[slot]) return false;
    keys[slot] = key;
    values[slot] = value;
    ++count;
    return true;
  }
  // Whether `key` is present.
  bool Contains(const void *key) const {
    return key && !keys.empty() && keys[SlotOf(key)] == key;
  }
  // The value stored with `key`, or null.
  const Value *Find(const void *key) const {
    if (!key || keys.empty()) return nullptr;
    size_t slot = SlotOf(key);
    return keys[slot] == key ? &values[slot] : nullptr;
  }
};
