// Class and accessor definitions, which the type parser hands over at the
// keywords "class" and "accessor", and the property records of accessor
// types.
#pragma once

#include <cstdint>

#include "compiler/codegen/values.h"

struct QccType;

// One property of an accessor type.
struct AccessorProperty {
  AccessorProperty *next;  // next property of the same accessor
  QccType *type;           // the property's value type
  QccType *indexType;      // the index type, or null without an index
  QccValue getFunction;    // empty (no type) while none is declared
  QccValue setFunction;
  int32_t getByReference;  // non-zero: the object is passed by pointer
  int32_t setByReference;
  const char *name;        // "" for the default property
};

// A class definition, forward declaration or use, after the keyword. Returns
// the class type when no body follows, null after a whole definition (the
// closing ";" has been consumed).
QccType *ParseClassDefinition(bool copyMode);
// An accessor definition or use, after the keyword; returns the accessor
// type (a fresh copy in copy mode).
QccType *ParseAccessorDefinition(bool copyMode);

// The property of accessor type `type` named `name` ("" for the default
// property), or null; typedef names of an accessor are looked through.
AccessorProperty *FindAccessorProperty(QccType *type, const char *name);
