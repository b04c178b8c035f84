// Moving state: the plain fields of a class that a saved point of the
// timeline copies whole (saving and restoring never list them one by one, so
// a new field there cannot be forgotten). A class keeps such fields in a
// struct it derives from, the struct's field names being the class's own.
// kWholeCopy<T>: T is copied byte for byte and has no padding bytes, so every
// byte of a saved copy is a field's. kMovingBase<T> adds that T ends on a
// pointer boundary: no field of a deriving class can then be placed inside
// T's storage, and a class's size is exactly its moving state plus the
// members it lists beside it (the tripwire static_asserts next to each class
// check that sum: a new member outside the moving state changes it).
#pragma once
#include <type_traits>

namespace virl {

template <class T>
constexpr bool kWholeCopy = std::is_trivially_copyable_v<T> && std::has_unique_object_representations_v<T>;

template <class T>
constexpr bool kMovingBase = kWholeCopy<T> && sizeof(T) % alignof(void*) == 0;

}  // namespace virl
