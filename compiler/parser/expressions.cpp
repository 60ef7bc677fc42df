// The precedence climb: operator levels and their row lists, the binary
// operator loop, negative-number splitting, the comma operator and
// expression statements.
#include "compiler/parser/parser_internal.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/program.h"
#include "compiler/driver/option_tables.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"

ExpressionState g_expr;

namespace {

// Level 3: multiplication, division, bitwise operators, shifts, modulo.
constexpr int32_t kMultiplyRows[] = {
    OP_MUL_F,     OP_MUL_V,     OP_MUL_FV,   OP_MUL_IV,    OP_MUL_VF,
    OP_MUL_VI,    OP_MUL_I,     OP_MUL_FI,   OP_MUL_IF,    OP_DIV_F,
    OP_DIV_I,     OP_DIV_FI,    OP_DIV_IF,   OP_DIV_VF,    OP_BITAND,
    OP_BITAND_I,  OP_BITAND_IF, OP_BITAND_FI, OP_BITOR,    OP_BITOR_I,
    OP_BITOR_IF,  OP_BITOR_FI,  OP_BITXOR_I, OP_BITXOR_F,  OP_RSHIFT_I,
    OP_RSHIFT_F,  OP_LSHIFT_I,  OP_LSHIFT_F, OP_MOD_F,     OP_MOD_I,
    OP_MOD_V,     -1};
// Level 4: addition and subtraction.
constexpr int32_t kAddRows[] = {
    OP_ADD_F,  OP_ADD_V,  OP_ADD_I,  OP_ADD_FI, OP_ADD_IF, OP_ADD_SF, OP_ADD_PF,
    OP_ADD_FP, OP_ADD_PI, OP_ADD_IP, OP_SUB_F,  OP_SUB_V,  OP_SUB_I,  OP_SUB_FI,
    OP_SUB_IF, OP_SUB_S,  OP_SUB_PF, OP_SUB_PI, OP_SUB_PP, -1};
// Level 5: comparisons.
constexpr int32_t kCompareRows[] = {
    OP_EQ_F,  OP_EQ_V,  OP_EQ_S,  OP_EQ_E,  OP_EQ_FNC, OP_EQ_I,  OP_EQ_IF,
    OP_EQ_FI, OP_EQ_P,  OP_NE_F,  OP_NE_V,  OP_NE_S,   OP_NE_E,  OP_NE_FNC,
    OP_NE_I,  OP_NE_IF, OP_NE_FI, OP_NE_P,  OP_LE_F,   OP_LE_I,  OP_LE_IF,
    OP_LE_FI, OP_LE_P,  OP_GE_F,  OP_GE_I,  OP_GE_IF,  OP_GE_FI, OP_GE_P,
    OP_LT_F,  OP_LT_I,  OP_LT_IF, OP_LT_FI, OP_LT_P,   OP_GT_F,  OP_GT_I,
    OP_GT_IF, OP_GT_FI, OP_GT_P,  -1};
// Level 7: the logical operators.
constexpr int32_t kLogicRows[] = {OP_AND_F,  OP_AND_I, OP_AND_IF, OP_AND_FI,
                                  OP_AND_ANY, OP_OR_F, OP_OR_I,   OP_OR_IF,
                                  OP_OR_FI,  OP_OR_ANY, -1};

}  // namespace

int32_t g_expressionDepth;

// The parse error of an operand nested past the limit; the guard that
// counted it is not made, so the count is taken back here.
void ReportExpressionTooDeep() {
  --g_expressionDepth;
  ParseError(kWarnGeneral, "expression is nested too deeply");
}

// The row list of a level.
const int32_t *LevelRows(int level) {
  switch (level) {
    case kLevelMultiply: return kMultiplyRows;
    case kLevelAdd: return kAddRows;
    case kLevelCompare: return kCompareRows;
    case kLevelLogic: return kLogicRows;
    default: return nullptr;
  }
}

namespace {

// The distinct operator texts of one level, each with the position of its
// first row in the level's list (at most 8 per level), and which bytes
// start one of them, so a token that starts none is turned away at once.
struct LevelOperators {
  const char *text[8];
  int32_t first[8];
  int count;
  bool starts[256];
};

// Collects the distinct operators of a row list.
LevelOperators CollectOperators(const int32_t *rows) {
  LevelOperators ops{};
  for (int i = 0; rows[i] >= 0; i++) {
    const char *text = g_opcodes[rows[i]].text;
    if (ops.count > 0 && strcmp(ops.text[ops.count - 1], text) == 0) continue;
    if (ops.count == 8) break;
    ops.text[ops.count] = text;
    ops.first[ops.count] = i;
    ops.starts[static_cast<unsigned char>(text[0])] = true;
    ops.count++;
  }
  return ops;
}

}  // namespace

// Finds the first row of the level whose text is the current token.
int FindLevelOperator(int level) {
  static const LevelOperators kOperators[] = {
      CollectOperators(kMultiplyRows), CollectOperators(kAddRows),
      CollectOperators(kCompareRows), CollectOperators(kLogicRows)};
  if (g_lexer.tokenKind != TokenPunct) return -1;
  const LevelOperators *ops;
  switch (level) {
    case kLevelMultiply: ops = &kOperators[0]; break;
    case kLevelAdd: ops = &kOperators[1]; break;
    case kLevelCompare: ops = &kOperators[2]; break;
    case kLevelLogic: ops = &kOperators[3]; break;
    default: return -1;
  }
  const char *token = g_lexer.tokenText;
  if (!ops->starts[static_cast<unsigned char>(token[0])]) return -1;
  for (int i = 0; i < ops->count; i++)
    if (ops->text[i][0] == token[0] && strcmp(ops->text[i], token) == 0)
      return ops->first[i];
  return -1;
}

// The stored word of a constant.
uint32_t ConstantWord(const QccValue &value) {
  const QccDef *def = value.def;
  uint32_t at = def->offset + static_cast<uint32_t>(value.offset);
  if (at >= DefRoot(def)->storageSize) return 0;
  return DefValue(def)[at];
}

// A float or integer constant as a whole number.
bool ConstantIndex(const QccValue &value, int32_t *out) {
  if (!IsConstantValue(value)) return false;
  uint32_t word = ConstantWord(value);
  int kind = KindOf(value.type);
  if (kind == kTypeInteger) {
    *out = static_cast<int32_t>(word);
    return true;
  }
  if (kind != kTypeFloat) return false;
  float f;
  memcpy(&f, &word, sizeof f);
  // Out-of-range and NaN values become a huge index, which every bound
  // check rejects.
  if (!(f > -2147483648.0f && f < 2147483648.0f)) {
    *out = INT32_MIN;
    return true;
  }
  *out = static_cast<int32_t>(f);
  return true;
}

// dp, jex, jexdbg and jexh2 index with integers.
bool IntegerIndexTarget() {
  return g_targetOption >= TargetDp && g_targetOption <= TargetJexH2;
}

// jex, jexdbg and jexh2 check non-constant indexes unless told not to.
bool BoundCheckTarget() {
  return g_targetOption >= TargetJex && g_targetOption <= TargetJexH2 &&
         !FlagOn(FlagNoboundchecks);
}

// Turns "a -1" into "a + -1" by giving the number back to the scanner.
bool SplitNegativeImmediate() {
  if (g_lexer.tokenKind != TokenImmediate) return false;
  bool negative =
      (g_lexer.immediateKind == ImmediateFloat &&
       std::signbit(g_lexer.immediateValue.floatValue)) ||
      (g_lexer.immediateKind == ImmediateInteger &&
       g_lexer.immediateValue.intValue < 0);
  if (!negative) return false;
  LexPushText(g_lexer.tokenText, true, nullptr);
  g_lexer.tokenText[0] = '+';
  g_lexer.tokenText[1] = 0;
  g_lexer.tokenLength = 1;
  g_lexer.tokenKind = TokenPunct;
  return true;
}

namespace {

// Turns "secs %60" into "secs % 60": a "%" integer where an operator
// belongs is the modulo operator before a number.
bool SplitPercentImmediate() {
  if (g_lexer.tokenKind != TokenImmediate || g_lexer.tokenText[0] != '%')
    return false;
  LexPushText(g_lexer.tokenText + 1, true, nullptr);
  g_lexer.percentAfterOperand = false;
  g_lexer.tokenText[1] = 0;
  g_lexer.tokenLength = 1;
  g_lexer.tokenKind = TokenPunct;
  return true;
}

}  // namespace

// Chooses the row for the operand types and emits it.
QccValue EmitChosenOperator(const int32_t *candidates, const QccValue &left,
                            const QccValue &right) {
  int row = SelectRow(left, right, candidates);
  if (row < 0) row = candidates[0];
  if (g_opcodes[row].associativity == 1)
    ParseError(kErrorGeneral, "internal error: should be unreachable\n");
  return EmitOperation(row, left, right, 0, nullptr);
}

// True when row `op` is "^" and both operands are vectors.
bool IsVectorXor(int op, const QccValue &left, const QccValue &right) {
  return op >= 0 && g_opcodes[op].text[0] == '^' && g_opcodes[op].text[1] == 0 &&
         KindOf(left.type) == kTypeVector && KindOf(right.type) == kTypeVector;
}

namespace {

// Level 0: a unary expression and an optional postfix ++ or --.
QccRef ParseUnaryLevel(int flags) {
  QccRef ref = ParseUnary(flags);
  if (g_lexer.tokenKind != TokenPunct) return ref;
  bool inc = TokenTextEquals("++");
  bool dec = TokenTextEquals("--");
  if (!inc && !dec) return ref;
  if (ref.readOnly)
    ParseError(kErrorNotLvalue, inc ? "postincrement: lhs is readonly"
                                    : "postdecrement: lhs is readonly");
  ref.postIncrement += inc ? 1 : -1;
  LexNext();
  return ref;
}

// Handles an immediate or name token standing where an operator belongs;
// true when it split the token into an operator and the rest.
bool CheckOperatorToken(int level) {
  if (g_lexer.tokenKind == TokenImmediate) {
    if (SplitNegativeImmediate() || SplitPercentImmediate()) return true;
    if (level == kLevelLogic)
      ReportWarning(kWarnMissingPunctuation, "Expected punctuation");
  } else if (level == kLevelLogic && g_lexer.tokenKind != TokenPunct &&
             g_lexer.tokenKind != TokenEof) {
    ReportWarning(kWarnMissingPunctuation, "Expected punctuation");
  }
  return false;
}

// The comma operator's left value, dropped; what follows is the result.
void DropCommaOperand(QccRef *left) {
  bool increments = left->postIncrement != 0;
  DiscardRef(left);
  if (!g_sideEffect && !increments)
    ReportWarning(kWarnNoEffect, "Statement does not do anything");
  g_sideEffect = false;
}

// One binary operator of levels 3 to 5 at list position `row`; the result
// replaces the left operand's reference.
void ParseArithmetic(QccRef *left, int level, int row, int flags) {
  LexNext();
  QccValue a = ReadRef(left, true);
  QccValue b = ParseLevelValue(level - 1, flags);
  const int32_t *rows = LevelRows(level) + row;
  QccValue result = IsVectorXor(rows[0], a, b) ? EmitVectorXor(a, b)
                                               : EmitChosenOperator(rows, a, b);
  if (flags & kExprUnaryNot)
    ReportWarning(kWarnNotOnExpression,
                  "unary-not applies to non-unary expression");
  *left = RefFromValue(result);
}

}  // namespace

namespace {

// What the current token does where an operator may follow an operand.
enum OperatorKind { kOperatorNone, kOperatorCall, kOperatorConditional,
                    kOperatorAssign, kOperatorLevel, kOperatorComma };

// The current token's operator kind; for kOperatorLevel its level and the
// position of its first row in the level's list.
struct TokenOperator {
  int kind;
  int level;
  int row;
};

// The bytes of a text of at most 3 bytes in one number (first byte lowest),
// or 0 when it is longer: operator texts compare as numbers.
uint32_t PackOperatorText(const char *text) {
  uint32_t key = 0;
  for (int i = 0; text[i]; i++) {
    if (i == 3) return 0;
    key |= uint32_t(static_cast<unsigned char>(text[i])) << (8 * i);
  }
  return key;
}

// PackOperatorText of the current token, from its first four bytes at
// once (the token buffer is far longer than four bytes).
inline uint32_t PackTokenText() {
  static_assert(kTokenTextSize >= 4 && std::endian::native == std::endian::little);
  uint32_t word;
  memcpy(&word, g_lexer.tokenText, sizeof word);
  if (!(word & 0xff)) return 0;
  if (!(word & 0xff00)) return word & 0xff;
  if (!(word & 0xff0000)) return word & 0xffff;
  if (!(word & 0xff000000)) return word & 0xffffff;
  return 0;
}

// One operator text of the table below.
struct OperatorText {
  uint32_t key;  // PackOperatorText of the text
  TokenOperator op;
};

// Every operator text the climb tests, grouped by first byte: the lowest
// level that has a text wins, as it is the first one to test it.
struct OperatorTexts {
  OperatorText entries[64];
  uint8_t first[256];  // index of the first entry with that first byte
  uint8_t count[256];  // entries with that first byte
  TokenOperator single[256];  // the operator of each one-byte text
};

// Adds a text unless a lower level already holds it.
void AddOperatorText(std::vector<OperatorText> *list, const char *text,
                     TokenOperator op) {
  uint32_t key = PackOperatorText(text);
  for (const OperatorText &e : *list)
    if (e.key == key) return;
  list->push_back(OperatorText{key, op});
}

// Builds the table from the level operator lists.
OperatorTexts CollectOperatorTexts() {
  std::vector<OperatorText> list;
  AddOperatorText(&list, "(", {kOperatorCall, kLevelCall, 0});
  static const int kLevels[] = {kLevelMultiply, kLevelAdd, kLevelCompare};
  for (int level : kLevels) {
    LevelOperators ops = CollectOperators(LevelRows(level));
    for (int i = 0; i < ops.count; i++)
      AddOperatorText(&list, ops.text[i], {kOperatorLevel, level, ops.first[i]});
  }
  AddOperatorText(&list, "?", {kOperatorConditional, kLevelAssign, 0});
  for (const char *text : {"=", "+=", "-=", "|=", "&=", "&~=", "^=", "*=", "/="})
    AddOperatorText(&list, text, {kOperatorAssign, kLevelAssign, 0});
  LevelOperators logic = CollectOperators(LevelRows(kLevelLogic));
  for (int i = 0; i < logic.count; i++)
    AddOperatorText(&list, logic.text[i], {kOperatorLevel, kLevelLogic, logic.first[i]});
  AddOperatorText(&list, ",", {kOperatorComma, kLevelLogic, 0});
  OperatorTexts texts{};
  size_t used = 0;
  for (int c = 1; c < 256; c++) {
    texts.first[c] = static_cast<uint8_t>(used);
    for (const OperatorText &e : list)
      if ((e.key & 0xff) == uint32_t(c) && used < std::size(texts.entries)) {
        texts.entries[used++] = e;
        texts.count[c]++;
      }
  }
  for (const OperatorText &e : list)
    if (e.key < 256) texts.single[e.key] = e.op;
  return texts;
}

const OperatorTexts kOperatorTexts = CollectOperatorTexts();

// Classifies the current token once, so the levels it passes through test
// a number instead of comparing texts.
TokenOperator ClassifyToken() {
  if (g_lexer.tokenKind != TokenPunct) return {kOperatorNone, 0, 0};
  if (!g_lexer.tokenText[1])
    return kOperatorTexts.single[static_cast<unsigned char>(g_lexer.tokenText[0])];
  uint32_t key = PackTokenText();
  unsigned char c = static_cast<unsigned char>(key);
  const OperatorText *e = kOperatorTexts.entries + kOperatorTexts.first[c];
  for (int i = 0; i < kOperatorTexts.count[c]; i++, e++)
    if (e->key == key) return e->op;
  return {kOperatorNone, 0, 0};
}

// The only level at which an operator of this kind acts.
int OperatorLevel(const TokenOperator &op) {
  switch (op.kind) {
    case kOperatorCall: return kLevelCall;
    case kOperatorLevel: return op.level;
    case kOperatorComma: return kLevelLogic;
    default: return kLevelAssign;  // the conditional and the assignments
  }
}

}  // namespace

// The precedence climb up to level `top`. It walks the levels upward in a
// loop instead of one nested call per level: each level tests the token in
// the order a recursive descent would (calls, the conditional, operator
// token splitting, assignments, the level's operators, the comma), so the
// same operators apply in the same order, and an operand recurses only for
// the right side of an operator. An operator token acts at one level only
// and the levels below it pass it on unchanged, so the climb goes straight
// to that level; past `top` or below the current level the climb ends. Any
// other token (one that may be split into an operator) visits each level.
QccRef ParseBinary(int top, int flags) {
  QccRef left = ParseUnaryLevel(flags);
  TokenOperator op = ClassifyToken();
  for (int level = kLevelCall; level <= top;) {
    if (op.kind != kOperatorNone) {
      int at = OperatorLevel(op);
      if (at < level || at > top) break;
      level = at;
    } else if (g_lexer.tokenKind == TokenPunct) {
      break;
    }
    if (level == kLevelCall && op.kind == kOperatorCall) {
      LexNext();
      g_sideEffect = true;
      ExpressionDepthGuard depth;  // the arguments nest expressions
      left = ParseCall(left);
      ApplyPostfixes(&left);
      op = ClassifyToken();
      continue;
    }
    if (level == kLevelAssign && op.kind == kOperatorConditional) {
      left = ParseConditional(left);
      op = ClassifyToken();
      level++;
      continue;
    }
    if (CheckOperatorToken(level)) op = ClassifyToken();
    if (level == kLevelAssign) {
      if (op.kind == kOperatorAssign && ParseAssignmentOperator(&left, flags)) {
        op = ClassifyToken();
        continue;
      }
      level++;
      continue;
    }
    if (op.kind == kOperatorLevel && op.level == level) {
      if (level == kLevelLogic)
        left = ParseLogicOperator(left, op.row, flags);
      else
        ParseArithmetic(&left, level, op.row, flags);
      op = ClassifyToken();
      continue;
    }
    if (level == kLevelLogic && !(flags & kExprNoComma) &&
        op.kind == kOperatorComma) {
      LexNext();
      DropCommaOperand(&left);
      // The rest is parsed by this loop, so a long list stays flat.
      left = ParseBinary(level - 1, flags);
      op = ClassifyToken();
      continue;
    }
    level++;
  }
  return left;
}

// A full expression.
QccRef ParseExpression(int flags) { return ParseBinary(kLevelLogic, flags); }

// A full expression read into a value.
QccValue ParseExpressionValue(int flags) {
  QccRef ref = ParseExpression(flags);
  return ReadRef(&ref, true);
}

// One level read into a value.
QccValue ParseLevelValue(int level, int flags) {
  QccRef ref = ParseBinary(level, flags);
  return ReadRef(&ref, true);
}

namespace {

// Applies a pending post-increment in place, for an expression statement.
void ApplyPostIncrement(QccRef *ref) {
  int32_t count = ref->postIncrement;
  ref->postIncrement = 0;
  QccType *type = ref->type;
  int row;
  QccValue step;
  switch (KindOf(type)) {
    case kTypePointer:
      row = OP_ADD_PIW;
      step = IntegerImmediate(
          count * static_cast<int32_t>(type->target && type->target->size
                                           ? type->target->size
                                           : 1));
      break;
    case kTypeInteger:
      row = OP_ADD_I;
      step = IntegerImmediate(count);
      break;
    case kTypeFloat:
      row = OP_ADD_F;
      step = FloatImmediate(static_cast<float>(count));
      break;
    default:
      ParseError(kErrorGeneral,
                 "post increment operator not supported with this type");
  }
  QccValue old = ReadRef(ref, false);
  QccValue sum = EmitOperation(row, old, step, 0, nullptr);
  QccValue stored = StoreToRef(ref, sum, false, false);
  ReleaseRef(stored);
  g_sideEffect = true;
}

}  // namespace

// An expression statement.
void ParseExpressionStatement(int level, int flags) {
  bool saved = g_sideEffect;
  g_sideEffect = false;
  QccRef ref = ParseBinary(level, flags);
  QccType *type = ref.type;
  if (ref.postIncrement)
    ApplyPostIncrement(&ref);
  else
    DiscardRef(&ref);
  if (type && type->kind != kTypeVoid && !g_sideEffect)
    ReportWarning(kWarnNoEffect, "Statement does not do anything");
  g_sideEffect = saved;
}
