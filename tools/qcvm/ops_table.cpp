// The instruction table, built from the list of rows.
#include "tools/qcvm/ops.h"
#include "tools/qcvm/ops_list.h"

#define QCVM_ROW(n, id, name, a, b, c) {name, Opd##a, Opd##b, Opd##c, Op_##id},

const QcvmOpInfo g_qcvmOps[kQcvmOpCount] = {QCVM_OPS(QCVM_ROW)};

namespace {

// The row numbers written in the list, in list order.
#define QCVM_ROW_NUMBER(n, id, name, a, b, c) n,
constexpr int kRowNumbers[] = {QCVM_OPS(QCVM_ROW_NUMBER)};

// True when every row sits at the position its number says.
constexpr bool RowsInOrder() {
  for (int i = 0; i < int(sizeof kRowNumbers / sizeof kRowNumbers[0]); i++)
    if (kRowNumbers[i] != i) return false;
  return sizeof kRowNumbers / sizeof kRowNumbers[0] == kQcvmOpCount;
}
static_assert(RowsInOrder(), "instruction rows out of order");

}  // namespace
