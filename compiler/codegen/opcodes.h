// The instruction set: the 281-row instruction table (row number = opcode in
// the program file), the in-memory statement record, statement emission and
// the per-target rule that decides which instructions a target accepts.
#pragma once

#include <cstdint>

#include "compiler/codegen/values.h"
#include "compiler/driver/session.h"

struct QccType;

// Operand type classes of the table (the built-in type each row names).
enum OperandKind : int32_t {
  OperandNone = 0,  // no type: unused operand or a jump distance
  OperandVoid,
  OperandString,
  OperandFloat,
  OperandVector,
  OperandEntity,
  OperandField,
  OperandFunction,
  OperandPointer,
  OperandInteger,
  OperandVariant,
  OperandFloatPointer,    // pointer to float
  OperandIntegerPointer,  // pointer to integer
  OperandKindCount
};

// One row of the instruction table.
struct OpcodeInfo {
  int32_t version;        // program-file version introducing it (6 or 7)
  const char *text;       // operator text ("*", "<CALL4>", ...)
  const char *name;       // instruction name ("MUL_F")
  int32_t priority;       // -1 for rows that are never operators
  int32_t associativity;  // 0 left, 1 right, 2 operate-and-store
  // Operand types: each refers to the session's type variable (type_float,
  // ...), so it always names the types of the current compile; "none" refers
  // to a variable holding null.
  QccType *const *typeA;
  QccType *const *typeB;
  QccType *const *typeC;
  OperandKind kindA, kindB, kindC;
};

// Opcode numbers. The three names that occur twice in the table get a "_2"
// suffix on their second row.
enum Opcode : int32_t {
  OP_DONE = 0,
  OP_MUL_F = 1,
  OP_MUL_V = 2,
  OP_MUL_FV = 3,
  OP_MUL_VF = 4,
  OP_DIV_F = 5,
  OP_ADD_F = 6,
  OP_ADD_V = 7,
  OP_SUB_F = 8,
  OP_SUB_V = 9,
  OP_EQ_F = 10,
  OP_EQ_V = 11,
  OP_EQ_S = 12,
  OP_EQ_E = 13,
  OP_EQ_FNC = 14,
  OP_NE_F = 15,
  OP_NE_V = 16,
  OP_NE_S = 17,
  OP_NE_E = 18,
  OP_NE_FNC = 19,
  OP_LE_F = 20,
  OP_GE_F = 21,
  OP_LT_F = 22,
  OP_GT_F = 23,
  OP_LOADF_F = 24,
  OP_LOADF_V = 25,
  OP_LOADF_S = 26,
  OP_LOADF_E = 27,
  OP_LOADF_FI = 28,
  OP_LOADF_FU = 29,
  OP_FLDADDRESS = 30,
  OP_STORE_F = 31,
  OP_STORE_V = 32,
  OP_STORE_S = 33,
  OP_STORE_ENT = 34,
  OP_STORE_FLD = 35,
  OP_STORE_FNC = 36,
  OP_STOREP_F = 37,
  OP_STOREP_V = 38,
  OP_STOREP_S = 39,
  OP_STOREP_ENT = 40,
  OP_STOREP_FLD = 41,
  OP_STOREP_FNC = 42,
  OP_RETURN = 43,
  OP_NOT_F = 44,
  OP_NOT_V = 45,
  OP_NOT_S = 46,
  OP_NOT_ENT = 47,
  OP_NOT_FNC = 48,
  OP_IF = 49,
  OP_IFNOT = 50,
  OP_CALL0 = 51,
  OP_CALL1 = 52,
  OP_CALL2 = 53,
  OP_CALL3 = 54,
  OP_CALL4 = 55,
  OP_CALL5 = 56,
  OP_CALL6 = 57,
  OP_CALL7 = 58,
  OP_CALL8 = 59,
  OP_STATE = 60,
  OP_GOTO = 61,
  OP_AND_F = 62,
  OP_OR_F = 63,
  OP_BITAND = 64,
  OP_BITOR = 65,
  OP_MULSTORE_F = 66,
  OP_MULSTORE_VF = 67,
  OP_MULSTOREP_F = 68,
  OP_MULSTOREP_VF = 69,
  OP_DIVSTORE_F = 70,
  OP_DIVSTOREP_F = 71,
  OP_ADDSTORE_F = 72,
  OP_ADDSTORE_V = 73,
  OP_ADDSTOREP_F = 74,
  OP_ADDSTOREP_V = 75,
  OP_SUBSTORE_F = 76,
  OP_SUBSTORE_V = 77,
  OP_SUBSTOREP_F = 78,
  OP_SUBSTOREP_V = 79,
  OP_FETCH_GBL_F = 80,
  OP_FETCH_GBL_V = 81,
  OP_FETCH_GBL_S = 82,
  OP_FETCH_GBL_E = 83,
  OP_FETCH_GBL_FNC = 84,
  OP_CSTATE = 85,
  OP_CWSTATE = 86,
  OP_THINKTIME = 87,
  OP_BITSET_F = 88,
  OP_BITSETP_F = 89,
  OP_BITCLR_F = 90,
  OP_BITCLRP_F = 91,
  OP_RAND0 = 92,
  OP_RAND1 = 93,
  OP_RAND2 = 94,
  OP_RANDV0 = 95,
  OP_RANDV1 = 96,
  OP_RANDV2 = 97,
  OP_SWITCH_F = 98,
  OP_SWITCH_V = 99,
  OP_SWITCH_S = 100,
  OP_SWITCH_E = 101,
  OP_SWITCH_FNC = 102,
  OP_CASE = 103,
  OP_CASERANGE = 104,
  OP_CALL1H = 105,
  OP_CALL2H = 106,
  OP_CALL3H = 107,
  OP_CALL4H = 108,
  OP_CALL5H = 109,
  OP_CALL6H = 110,
  OP_CALL7H = 111,
  OP_CALL8H = 112,
  OP_STORE_I = 113,
  OP_STORE_IF = 114,
  OP_STORE_FI = 115,
  OP_ADD_I = 116,
  OP_ADD_FI = 117,
  OP_ADD_IF = 118,
  OP_SUB_I = 119,
  OP_SUB_FI = 120,
  OP_SUB_IF = 121,
  OP_C_ITOF = 122,
  OP_C_FTOI = 123,
  OP_CP_ITOF = 124,
  OP_CP_FTOI = 125,
  OP_LOADF_I = 126,
  OP_STOREP_I = 127,
  OP_STOREP_IF = 128,
  OP_STOREP_FI = 129,
  OP_BITAND_I = 130,
  OP_BITOR_I = 131,
  OP_MUL_I = 132,
  OP_DIV_I = 133,
  OP_EQ_I = 134,
  OP_NE_I = 135,
  OP_IFNOTS = 136,
  OP_IFS = 137,
  OP_NOT_I = 138,
  OP_DIV_VF = 139,
  OP_BITXOR_I = 140,
  OP_RSHIFT_I = 141,
  OP_LSHIFT_I = 142,
  OP_GLOBALADDRESS = 143,
  OP_ADD_PIW = 144,
  OP_LOADA_F = 145,
  OP_LOADA_V = 146,
  OP_LOADA_S = 147,
  OP_LOADA_ENT = 148,
  OP_LOADA_FLD = 149,
  OP_LOADA_FNC = 150,
  OP_LOADA_I = 151,
  OP_STORE_P = 152,
  OP_LOADF_P = 153,
  OP_LOADP_F = 154,
  OP_LOADP_V = 155,
  OP_LOADP_S = 156,
  OP_LOADP_ENT = 157,
  OP_LOADP_FLD = 158,
  OP_LOADP_FNC = 159,
  OP_LOADP_I = 160,
  OP_LE_I = 161,
  OP_GE_I = 162,
  OP_LT_I = 163,
  OP_GT_I = 164,
  OP_LE_IF = 165,
  OP_GE_IF = 166,
  OP_LT_IF = 167,
  OP_GT_IF = 168,
  OP_LE_FI = 169,
  OP_GE_FI = 170,
  OP_LT_FI = 171,
  OP_GT_FI = 172,
  OP_EQ_IF = 173,
  OP_EQ_FI = 174,
  OP_ADD_SF = 175,
  OP_SUB_S = 176,
  OP_STOREP_C = 177,
  OP_LOADP_C = 178,
  OP_MUL_IF = 179,
  OP_MUL_FI = 180,
  OP_MUL_VI = 181,
  OP_MUL_IV = 182,
  OP_DIV_IF = 183,
  OP_DIV_FI = 184,
  OP_BITAND_IF = 185,
  OP_BITOR_IF = 186,
  OP_BITAND_FI = 187,
  OP_BITOR_FI = 188,
  OP_AND_I = 189,
  OP_OR_I = 190,
  OP_AND_IF = 191,
  OP_OR_IF = 192,
  OP_AND_FI = 193,
  OP_OR_FI = 194,
  OP_NE_IF = 195,
  OP_NE_FI = 196,
  OP_GSTOREP_I = 197,
  OP_GSTOREP_F = 198,
  OP_GSTOREP_ENT = 199,
  OP_GSTOREP_FLD = 200,
  OP_GSTOREP_S = 201,
  OP_GSTOREP_FNC = 202,
  OP_GSTOREP_V = 203,
  OP_GADDRESS = 204,
  OP_GLOAD_I = 205,
  OP_GLOAD_F = 206,
  OP_GLOAD_FLD = 207,
  OP_GLOAD_ENT = 208,
  OP_GLOAD_S = 209,
  OP_GLOAD_FNC = 210,
  OP_BOUNDCHECK = 211,
  OP_UNUSED = 212,
  OP_PUSH = 213,
  OP_POP = 214,
  OP_SWITCH_I = 215,
  OP_GLOAD_S_2 = 216,
  OP_IF_F = 217,
  OP_IFNOT_F = 218,
  OP_EMULATED = 219,
  OP_BITSET_I = 220,
  OP_BITSETP_I = 221,
  OP_BITCLR_I = 222,
  OP_MULSTORE_I = 223,
  OP_DIVSTORE_I = 224,
  OP_ADDSTORE_I = 225,
  OP_SUBSTORE_I = 226,
  OP_MULSTOREP_I = 227,
  OP_DIVSTOREP_I = 228,
  OP_ADDSTOREP_I = 229,
  OP_SUBSTOREP_I = 230,
  OP_MULSTORE_IF = 231,
  OP_MULSTOREP_IF = 232,
  OP_DIVSTORE_IF = 233,
  OP_DIVSTOREP_IF = 234,
  OP_ADDSTORE_IF = 235,
  OP_ADDSTOREP_IF = 236,
  OP_SUBSTORE_IF = 237,
  OP_SUBSTOREP_IF = 238,
  OP_MULSTORE_FI = 239,
  OP_MULSTOREP_FI = 240,
  OP_DIVSTORE_FI = 241,
  OP_DIVSTOREP_FI = 242,
  OP_ADDSTORE_FI = 243,
  OP_ADDSTOREP_FI = 244,
  OP_SUBSTORE_FI = 245,
  OP_SUBSTOREP_FI = 246,
  OP_MULSTORE_VI = 247,
  OP_MULSTOREP_VI = 248,
  OP_LOADA_STRUCT = 249,
  OP_LOADP_P = 250,
  OP_STOREP_P = 251,
  OP_BITNOT_F = 252,
  OP_BITNOT_I = 253,
  OP_EQ_P = 254,
  OP_NE_P = 255,
  OP_LE_P = 256,
  OP_GE_P = 257,
  OP_LT_P = 258,
  OP_GT_P = 259,
  OP_ANDSTORE_F = 260,
  OP_BITCLR_F_2 = 261,
  OP_BITCLR_I_2 = 262,
  OP_ADD_SI = 263,
  OP_ADD_IS = 264,
  OP_ADD_PF = 265,
  OP_ADD_FP = 266,
  OP_ADD_PI = 267,
  OP_ADD_IP = 268,
  OP_SUB_SI = 269,
  OP_SUB_PF = 270,
  OP_SUB_PI = 271,
  OP_SUB_PP = 272,
  OP_MOD_F = 273,
  OP_MOD_I = 274,
  OP_MOD_V = 275,
  OP_BITXOR_F = 276,
  OP_RSHIFT_F = 277,
  OP_LSHIFT_F = 278,
  OP_AND_ANY = 279,
  OP_OR_ANY = 280,
  kOpcodeCount = 281,
  kLastRealOpcode = 218,  // rows above are internal forms
  kLastBasicOpcode = 65   // rows up to here are accepted by every target
};

extern const OpcodeInfo g_opcodes[kOpcodeCount];

// Where a stored operand's type comes from: none, the definition's own
// type, the instruction row's operand type, or the side table of types
// that neither gives (kept per statement and operand).
enum OperandTypeKind : uint16_t {
  kOperandTypeNone = 0,
  kOperandTypeOfDef = 1,
  kOperandTypeOfRow = 2,
  kOperandTypeListed = 3
};

// An operand as a statement stores it: one word. Its type is not stored,
// only where it comes from.
//   bits 0-1: an OperandTypeKind;
//   bit 2 set: a definition, by its compile-hunk reference (bits 6-31; see
//     HunkRef: definition records lie in the hunk's first 512 MiB, so
//     their references stay below 2^26), and a word offset of 0 to 6
//     inside it (bits 3-5); offset code 7 means the offset is kept in a
//     side table per statement and operand (a negative or larger offset),
//     and so is a value outside 29 signed bits, as code 7 with no
//     definition;
//   bit 2 clear: no definition and a signed value (bits 3-31): a jump
//     distance, a number the instruction takes, or nothing (the word 0).
struct QccOperand {
  uint32_t word;
};

// One emitted instruction: 16 bytes, the largest table of a big program.
struct QccStatement {
  uint16_t op;        // row number
  uint16_t lineCode;  // source line at the time of emission, or
                      // kListedLineCode when a side table keeps it
  QccOperand a, b, c;
};

// The line code of a statement whose line is kept in the side table (a
// line of 65535 or more, or a negative one).
constexpr uint32_t kListedLineCode = 0xffff;
// The line of a statement kept in the side table.
[[gnu::pure]] int32_t ListedStatementLine(const QccStatement &st);
// The source line a statement was emitted at.
inline int32_t StatementLine(const QccStatement &st) {
  return st.lineCode != kListedLineCode ? int32_t(st.lineCode) : ListedStatementLine(st);
}
// Sets a line the 16 bits cannot hold: the code, and the line in the side
// table.
void ListStatementLine(QccStatement *st, int32_t line);
// Sets the source line of a statement of the program.
inline void SetStatementLine(QccStatement *st, int32_t line) {
  if (uint32_t(line) < kListedLineCode)
    st->lineCode = uint16_t(line);
  else
    ListStatementLine(st, line);
}

// A statement with its operands as values, for code that reads whole
// statements back (inlining).
struct UnpackedStatement {
  int32_t op;
  QccValue a, b, c;
  int32_t line;
};
UnpackedStatement UnpackStatement(const QccStatement &st);

// Operand `slot` (0 a, 1 b, 2 c) of a statement.
inline QccOperand &StatementOperand(QccStatement &st, int slot) {
  return slot == 0 ? st.a : slot == 1 ? st.b : st.c;
}
inline const QccOperand &StatementOperand(const QccStatement &st, int slot) {
  return slot == 0 ? st.a : slot == 1 ? st.b : st.c;
}
// The offset code of a definition operand whose offset is listed.
constexpr uint32_t kListedOffsetCode = 7;
// True when a stored operand keeps its offset or value in the side table.
inline bool OperandIsListed(const QccOperand &operand) {
  return (operand.word & 0x3c) == (kListedOffsetCode << 3 | 4);
}
// The compile-hunk reference of a stored operand's definition, 0 for none.
inline uint32_t OperandDefRef(const QccOperand &operand) {
  const uint32_t w = operand.word;
  return (w & 4) ? w >> 6 : 0;
}
// The definition of a stored operand, or null.
inline QccDef *OperandDef(const QccOperand &operand) {
  return static_cast<QccDef *>(HunkRecord(OperandDefRef(operand)));
}
// The offset or value of an operand kept in the side table.
[[gnu::pure]] int32_t ListedOperandOffset(const QccStatement &st, int slot);
// The word offset of operand `slot` inside its definition, or its value
// when it names none (a jump distance, a number).
inline int32_t OperandOffset(const QccStatement &st, int slot) {
  const uint32_t w = StatementOperand(st, slot).word;
  if (!(w & 4)) return int32_t(w) >> 3;
  const uint32_t code = (w >> 3) & 7;
  return code != kListedOffsetCode ? int32_t(code) : ListedOperandOffset(st, slot);
}
// True when operand `slot` names the value's definition (not null) at its
// offset, whatever the type: SameOperand of the unpacked operand and the
// value without working out the operand's type.
inline bool OperandNames(const QccStatement &st, int slot, const QccValue &value) {
  return value.def && OperandDef(StatementOperand(st, slot)) == value.def &&
         OperandOffset(st, slot) == value.offset;
}
// True when two stored operands name the same definition and offset.
bool SameStoredOperand(const QccStatement &x, const QccStatement &y, int slot);
// Sets the offset or value of operand `slot`, keeping its definition and
// type.
void SetOperandOffset(QccStatement *st, int slot, int32_t offset);
// Makes operand `slot` name `def`, keeping its offset and where its type
// comes from (so not for operands typed by their definition).
void SetOperandDef(QccStatement *st, int slot, const QccDef *def);
// Stores `value` as operand `slot` of a statement of the program, whose
// row must already be set.
void PackOperandAt(QccStatement *st, int slot, const QccValue &value);
// Stores all three operands of a statement just appended, whose row is
// set (what a statement taken back left in its place is not read, so a
// fresh page of the array is first touched by writing it, one fault).
void PackStatementOperands(QccStatement *st, const QccValue &a, const QccValue &b,
                           const QccValue &c);
// The value of operand `slot` of a statement of the program.
QccValue UnpackOperandAt(const QccStatement &st, int slot);
// Changes a statement's row, keeping the types of its operands.
void SetStatementOp(QccStatement *st, int op);
// Copies statement `from` over statement `to`, operand types included.
void CopyStatementTo(int32_t to, int32_t from);
// Makes statements naming `def` through its own type keep `type`, before
// the definition's type changes.
void KeepOperandTypes(const QccDef *def, QccType *type);
// Empties the side table of operand types (a new compile).
void ResetOperandTypes();

// The instruction name of a row, or "<BAD OPCODE>" when out of range.
const char *OpcodeName(int op);

// Operand types of a row (null for "none").
inline QccType *OpcodeTypeA(int op) { return *g_opcodes[op].typeA; }
inline QccType *OpcodeTypeB(int op) { return *g_opcodes[op].typeB; }
inline QccType *OpcodeTypeC(int op) { return *g_opcodes[op].typeC; }

// The row writes its result operand c.
bool OpcodeWritesC(int op);
// The row's destination is operand b (stores and store-through rows).
bool OpcodeWritesB(int op);
// The row is plain computation: no control flow, no call, no side effect
// outside c.
bool OpcodeIsPlainComputation(int op);

// True when the current target accepts the row.
bool RowValidForTarget(int op);
// True when the given target accepts the row.
bool RowValidForTargetFormat(int op, int target);
// First row with exactly this name, or -1.
int RowByName(const char *name);

// Checks the row against the target (parse error 87 when rejected), then
// appends a statement and returns it for later patching.
QccStatement *EmitStatement(int op, const QccValue &a, const QccValue &b,
                            const QccValue &c);
// The same, with the target check skipped when `skipCheck` is set.
QccStatement *EmitStatementUnchecked(int op, const QccValue &a,
                                     const QccValue &b, const QccValue &c,
                                     bool skipCheck);
// Appends a statement of a row already known to lie in the table, without
// the target check: the emitter's own path, which has checked the row.
QccStatement *AppendStatement(int op, const QccValue &a, const QccValue &b,
                              const QccValue &c);
