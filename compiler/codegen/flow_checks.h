// The checks run over a function's statements when its body is complete:
// missing returns, unreachable statements, locals read before they are
// written, the decision whether the function's locals may share storage
// with other functions' locals, and the shortening of jump chains.
#pragma once

#include <cstdint>

struct QccDef;
struct QccFunction;

// True when a label of the function being compiled is at `statement`; the
// body parser, which keeps the labels, passes its own.
typedef bool (*LabelTest)(int32_t statement);

// The missing-return (warning 15) and unreachable-code (warning 43) checks
// over [first, end) of the current function; a statement a label of
// `labelAt` stands on is reached.
void CheckControlPaths(int32_t first, int32_t end, bool returnsValue, LabelTest labelAt);

// Results of FindReadBeforeWrite besides a reading statement's index.
enum : int32_t {
  kFlowNothingFound = 0,  // the range ended without a read or a write
  kFlowWritten = -1,      // written before any read
  kFlowNotRead = -2,      // the path ended (return) without a read
};
// Follows the paths from `first` and returns the index of a statement that
// may read words [lowWord, highWord) of `local` before they are written,
// or one of the codes above.
int32_t FindReadBeforeWrite(int32_t first, int32_t end, const QccDef *local,
                            uint32_t lowWord, uint32_t highWord);
// Warns (warning 8) about every local of the current function that may be
// read before it is written; true when there is one (or the compile has
// errors already).
bool CheckUninitialisedLocals(int32_t first, int32_t end);
// The last step of a body: decides whether the function's locals are kept
// apart, hands the session's locals chain to the record and empties it.
void LayoutLocals(QccFunction *f, int32_t first, int32_t end);
// Replaces GOTOs to DONE or RETURN by a copy and makes jumps that land on
// GOTOs jump to their final target.
void ShortenJumpChains(int32_t first, int32_t end);
