// The property records of accessor types, and finding an accessor type and
// its properties by name.
#pragma once

#include <cstdint>

struct QccDef;
struct QccType;

// One property of an accessor type.
struct AccessorProperty {
  AccessorProperty *next;  // next property of the same accessor
  QccType *type;           // the property's value type
  QccType *indexType;      // the index type, or null without an index
  QccDef *getFunction;     // null while none is declared
  QccDef *setFunction;
  int32_t getByReference;  // non-zero: the object is passed by pointer
  int32_t setByReference;
  const char *name;        // "" for the default property
};

// The first named accessor type called `name`, or null.
QccType *FindNamedAccessor(const char *name);

// The property of accessor type `type` named `name` ("" for the default
// property), or null; typedef names of an accessor are looked through.
AccessorProperty *FindAccessorProperty(QccType *type, const char *name);
