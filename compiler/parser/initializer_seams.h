// Where the data initializers (brace lists of structs and unions, and
// translatable strings) plug into the initializer parser.
#pragma once

#include <cstdint>

struct QccDef;
struct QccType;

// When set, offered every value first; returns true when it parsed and
// stored the value at `offset` of `def`.
extern bool (*g_parseDataInitializer)(int32_t arraySize, QccDef *def,
                                      uint32_t offset, QccType *type);
