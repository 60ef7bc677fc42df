// Where the data initializers (brace lists of structs and unions, and
// translatable strings) meet the initializer parser.
#pragma once

#include <cstdint>

struct QccDef;
struct QccType;
struct QccValue;

// Offered every value first: parses and stores a struct or union brace list
// or a translatable string for `type` at `offset` of `def`; false when the
// value is none of these.
bool ParseDataInitializer(int32_t arraySize, QccDef *def, uint32_t offset,
                          QccType *type);
// The recursive worker: one value (or list) for `type` at `offset`.
void ParseInitializer(int32_t arraySize, QccDef *def, uint32_t offset,
                      QccType *type);
// Puts a value into the definition: at run time for an ordinary local,
// else into its storage (first value) or compared (a redeclaration). The
// value's reference is consumed.
void StoreInitializerValue(QccDef *def, uint32_t offset, QccType *type,
                           const QccValue &value);
