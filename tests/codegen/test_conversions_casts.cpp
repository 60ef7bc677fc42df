// Implicit conversions with the typeexplicit, strict and lax rules, casts,
// stores by type and the loads and stores through pointers.
#include "tests/codegen/test_conversions_fixture.h"

namespace conversions_test {
namespace {

// The two targets contrast a plain instruction set, where integers are copied with STORE_F and
// converted by float arithmetic, with one that has integer instructions of its own.
constexpr int kId = TargetId, kJex = TargetJex;

// Two classes: base (one optional member) and derived (adds a member).
struct Classes {
  QccType *base, *derived;
};

// Call this inside a case, not before it: the types belong to the current run and are gone with
// its hunk when another starts. The parent links run from derived to base to entity, and class
// casts are judged by them.
Classes MakeClasses() {
  Classes c;
  c.base = NewType("base", kTypeEntity, true);
  c.base->parent = type_entity;
  c.derived = NewType("derived", kTypeEntity, true);
  c.derived->parent = c.base;
  c.derived->paramCount = 1;
  c.derived->params = static_cast<QccParam *>(HunkAlloc(sizeof(QccParam)));
  // The initialiser is positional, with the type first and the name last, so a change to the field
  // order of QccParam must be repeated here.
  c.derived->params[0] = QccParam{type_float, 0, 0, 0, 0, "health"};
  return c;
}

// A value of a fresh global of the type.
QccValue ValueOfNew(QccType *type, const char *name) {
  return Val(Global(type, name));
}

TEST(ConversionsImplicit, ToKindAndForAssignment) {
  // Rows give the target, options, action, expected statements, result operand, its type and any
  // printed text; trailing columns may be left out. On id, multiplying by 1i, the smallest
  // denormal, leaves the integer in the float's bits: 7.0 becomes the bit pattern of 7. The
  // constant 7.5 folds to 7i with no statement.
  RunEmitCases({
      {"float to integer on jex", kJex, 0,
       [](World &w) { return ConvertToKind(Val(w.f), kTypeInteger, true); },
       {"C_FTOI f - t0"}, "t0", "int"},
      {"float to integer on id", kId, 0,
       [](World &w) { return ConvertToKind(Val(w.f), kTypeInteger, true); },
       {"MUL_F f 1i t0"}, "t0", nullptr,
       "ftoi emulation: denormals have limited precision"},
      {"constant float to integer on id folds", kId, 0,
       [](World &) { return ConvertToKind(FloatImmediate(7.5f), kTypeInteger, true); },
       {}, "7i"},
      {"pointer to float to integer", kJex, 0,
       [](World &w) { return ConvertToKind(Val(w.pf), kTypeInteger, true); },
       {"CP_FTOI pf - t0"}, "t0", "int"},
      {"pointer to integer to float", kJex, 0,
       [](World &w) { return ToFloat(Val(w.pi)); },
       {"CP_ITOF pi - t0"}, "t0", "float"},
      {"integer to float", kJex, 0, [](World &w) { return ToFloat(Val(w.i)); },
       {"C_ITOF i - t0"}, "t0", "float"},
      {"integer passes as pointer", kId, 0,
       [](World &w) { return ConvertToKind(Val(w.i), kTypePointer, true); },
       {}, "i", "int"},
      {"integer passes as function", kId, 0,
       [](World &w) { return ConvertToKind(Val(w.i), kTypeFunction, true); },
       {}, "i"},
      {"variant passes under strict", kId, 0,
       [](World &w) { return ConvertToKind(Val(w.variant), kTypeFloat, true); },
       {}, "vnt", "__variant"},
      {"other kind passes when not strict", kId, 0,
       [](World &w) { return ConvertToKind(Val(w.s), kTypeFloat, false); },
       {}, "s", "string"},
      {"other kind warns under lax", kId, kOptLax,
       [](World &w) { return ConvertToKind(Val(w.s), kTypeFloat, true); },
       {}, "s", "string", "Implicit type mismatch. Needed float, got string."},
      {"assignment converts integer to the target type", kJex, 0,
       [](World &w) {
         // The destination is passed as a reference so that a mismatch message can name it. The
         // conversion leaves that reference to the caller, which releases it here.
         QccRef ref = RefFromValue(Val(w.f));
         QccValue out = ConvertForAssignment(&ref, Val(w.i), type_float, true);
         ReleaseRefValues(ref);
         return out;
       },
       {"C_ITOF i - t0"}, "t0", "float"},
      {"assignment of another kind warns under lax", kId, kOptLax,
       [](World &w) {
         // Under lax the string goes through unchanged and keeps its type; only the warning tells
         // of the mismatch.
         QccRef ref = RefFromValue(Val(w.f));
         QccValue out = ConvertForAssignment(&ref, Val(w.s), type_float, true);
         ReleaseRefValues(ref);
         return out;
       },
       {}, "s", "string",
       "Implicit type mismatch on assignment to f. Needed float, got string."},
      {"accessor looked through", kId, 0,
       [](World &w) {
         // The accessor's parent is float, so the value already counts as a float: nothing is
         // emitted and it keeps the accessor type.
         QccType *acc = NewType("floatacc", kTypeAccessor, true);
         acc->parent = type_float;
         return ConvertToKind(Retyped(Val(w.f), acc), kTypeFloat, true);
       },
       {}, "f", "floatacc"},
  });
}

TEST(ConversionsImplicit, Errors) {
  // The typeexplicit rows pass false for the strict argument and are still refused, so the option
  // overrides the call's own leniency as well as lax. Without it, integer and float convert into
  // each other.
  RunErrorCases({
      {"other kind under strict", kId, 0,
       [](World &w) { ConvertToKind(Val(w.s), kTypeFloat, true); },
       "error: Implicit type mismatch. Needed float, got string.", true},
      {"typeexplicit refuses integer to float", kJex, kOptTypeexplicit,
       [](World &w) { ConvertToKind(Val(w.i), kTypeFloat, false); },
       "error: Implicit type mismatch. Needed float, got integer.", true},
      {"typeexplicit wins over lax", kJex, kOptTypeexplicit | kOptLax,
       [](World &w) { ConvertToKind(Val(w.f), kTypeInteger, false); },
       "error: Implicit type mismatch. Needed integer, got float.", true},
      {"assignment of another kind under strict", kId, 0,
       [](World &w) {
         QccRef ref = RefFromValue(Val(w.e));
         ConvertForAssignment(&ref, Val(w.s), type_entity, true);
       },
       "error: Implicit type mismatch on assignment to e. Needed entity, got string.",
       true},
  });
}

TEST(ConversionsCasts, CastTable) {
  // The last argument of Cast marks an implicit cast. It adds a warning where the cast is doubtful
  // but does not change the result: integer to pointer gives the same operand and type either way.
  // A constant zero is a special case that also converts to entity and vector.
  RunEmitCases({
      {"same type keeps the value", kId, 0,
       [](World &w) { return Cast(Val(w.f), type_float, false); },
       {}, "f", "float"},
      {"integer retyped as entity", kId, 0,
       [](World &) { return Cast(IntegerImmediate(5), type_entity, false); },
       {}, "IMMEDIATE", "entity"},
      {"zero becomes the null entity", kId, 0,
       [](World &) { return Cast(FloatImmediate(0), type_entity, false); },
       {}, "IMMEDIATE", "entity"},
      {"zero becomes the vector zero", kId, 0,
       [](World &) { return Cast(IntegerImmediate(0), type_vector, false); },
       {}, "'0 0 0'", "vector"},
      {"integer to float", kJex, 0,
       [](World &w) { return Cast(Val(w.i), type_float, false); },
       {"C_ITOF i - t0"}, "t0", "float"},
      {"float to integer", kJex, 0,
       [](World &w) { return Cast(Val(w.f), type_integer, false); },
       {"C_FTOI f - t0"}, "t0", "int"},
      {"variant retyped", kId, 0,
       [](World &w) { return Cast(Val(w.variant), type_vector, false); },
       {}, "vnt", "vector"},
      {"pointer retyped as string", kId, 0,
       [](World &w) { return Cast(Val(w.pf), type_string, false); },
       {}, "pf", "string"},
      {"entity retyped as integer", kId, 0,
       [](World &w) { return Cast(Val(w.e), type_integer, false); },
       {}, "e", "int"},
      {"function into function", kId, 0,
       [](World &w) { return Cast(Val(w.method), type_floatfunction, false); },
       {}, "method"},
      {"explicit integer to pointer is silent", kId, 0,
       [](World &w) { return Cast(Val(w.i), PointerTo(type_float), false); },
       {}, "i", "float *"},
      {"implicit integer to pointer warns", kId, 0,
       [](World &w) { return Cast(Val(w.i), PointerTo(type_float), true); },
       {}, "i", "float *", "Implicit cast from int to float *"},
      {"implicit class to its parent is silent", kId, 0,
       [](World &) {
         // Going up to the parent needs no warning, since a derived object is also a base.
         Classes c = MakeClasses();
         return Cast(ValueOfNew(c.derived, "d"), c.base, true);
       },
       {}, "d", "class base"},
      {"implicit class to a subclass warns", kId, 0,
       [](World &) {
         // Going down is only a claim about the object, so it warns, yet the value is still
         // retyped.
         Classes c = MakeClasses();
         return Cast(ValueOfNew(c.base, "b"), c.derived, true);
       },
       {}, "b", "class derived", "Implicit cast from class base to class derived"},
  });
}

TEST(ConversionsCasts, Errors) {
  // These mark the limits of the casts above: a float constant becomes an entity only when it is
  // zero, while an integer 5 may be retyped. Even zero does not convert to a struct.
  RunErrorCases({
      {"float constant to entity", kId, 0,
       [](World &) { Cast(FloatImmediate(5), type_entity, false); },
       "error: Cannot cast from float to entity\n", true},
      {"vector to string", kId, 0,
       [](World &w) { Cast(Val(w.v), type_string, false); },
       "error: Cannot cast from vector to string\n", true},
      {"zero to a struct", kId, 0,
       [](World &w) { Cast(FloatImmediate(0), w.bigType, false); },
       "error: Cannot cast from float to big\n", true},
  });
}

TEST(ConversionsStores, StoreByTypeAndThroughPointers) {
  // StoreValue takes the destination first, but a printed store shows the source first: storing j
  // into i reads "STORE_F j i -".
  RunEmitCases({
      {"integer store on id", kId, 0,
       [](World &w) {
         // With no integer store on this target, STORE_F serves as a plain copy of one word.
         StoreValue(Val(w.i), ValueOfNew(type_integer, "j"), type_integer, false, false);
         return NoValue();
       },
       {"STORE_F j i -"}, "-"},
      {"integer store on jex", kJex, 0,
       [](World &w) {
         StoreValue(Val(w.i), ValueOfNew(type_integer, "j"), type_integer, false, false);
         return NoValue();
       },
       {"STORE_I j i -"}, "-"},
      {"pointer store on id", kId, 0,
       [](World &w) {
         StoreValue(Val(w.pf), ValueOfNew(w.pf->type, "pg"), w.pf->type, false, false);
         return NoValue();
       },
       {"STORE_F pg pf -"}, "-"},
      {"variant copies three words", kId, 0,
       [](World &w) {
         // A variant may hold a vector, so the full three words are copied whatever it currently
         // contains.
         StoreValue(Val(w.variant), ValueOfNew(type_variant, "vnt2"), type_variant,
                    false, false);
         return NoValue();
       },
       {"STORE_V vnt2 vnt -"}, "-"},
      {"struct copy keeps both operands", kId, 0,
       [](World &w) {
         // The struct is seven words long and is copied in the widest pieces that fit: words 0 to
         // 2, words 3 to 5, then word 6 alone. Both flags are true, so the store must leave both
         // references with the test.
         QccValue src = Val(w.big2), dst = Val(w.big);
         StoreValue(dst, src, w.bigType, true, true);
         // A count of 1 is the test's own reference; a lower one would mean the store had released
         // an operand it was told to keep.
         EXPECT_EQ(w.big2->refCount, 1);
         EXPECT_EQ(w.big->refCount, 1);
         ReleaseRef(dst);
         return src;
       },
       {"STORE_V big2 big -", "STORE_V big2+3 big+3 -", "STORE_F big2+6 big+6 -"},
       "big2"},
      {"assignment store merges into the computation", kId, kOptAssignments,
       [](World &w) {
         // The sum's temporary has no other user, so ADD_F is made to write f directly and no
         // STORE follows. The returned value is then f, not the temporary.
         QccValue sum = EmitOperation(OP_ADD_F, Val(w.f), Val(w.g), 0);
         return StoreValueForAssignment(Val(w.f), sum, type_float, false, false);
       },
       {"ADD_F f g f"}, "f"},
      {"store through a pointer keeps both operands", kId, 0,
       [](World &w) {
         // The pointer comes first in the call but second in the printed statement. Neither
         // operand is released by the store, so the test releases p and hands v back as the result
         // to check.
         QccValue p = Val(w.pv), v = Val(w.v);
         QCC_StoreToPointer(p, v, type_vector);
         ReleaseRef(p);
         return v;
       },
       {"STOREP_V v pv -"}, "v"},
      {"store through a pointer looks through accessors", kId, 0,
       [](World &w) {
         // The instruction must come from the parent type: a vector parent selects STOREP_V, just
         // as a plain vector does.
         QccType *acc = NewType("vecacc", kTypeAccessor, true);
         acc->parent = type_vector;
         acc->size = 3;
         QccValue p = Val(w.pv), v = Val(w.v);
         QCC_StoreToPointer(p, v, acc);
         ReleaseRef(p);
         return v;
       },
       {"STOREP_V v pv -"}, "v"},
      {"load through a pointer at an offset", kJex, 0,
       [](World &w) {
         // The offset travels as the second operand of LOADP_S, so no separate address addition is
         // emitted. The load keeps neither reference, and the test releases both.
         QccValue p = Val(w.ps), offset = IntegerImmediate(2);
         QccValue out = QCC_LoadFromPointer(p, offset, type_string);
         ReleaseRef(p);
         ReleaseRef(offset);
         return out;
       },
       {"LOADP_S ps 2i t0"}, "t0", "string"},
  });
}

// Written out instead of using a case table because the target has to change after the run has
// started.
TEST(ConversionsStores, AppendedStoresRefuseAnUnknownTarget) {
  World w;
  StartConversionRun(&w, kJex, 0);
  // Taken before the attempt, to show afterwards whether anything was appended.
  int32_t first = g_program.numStatements;
  // Set only once the globals exist, so that the store alone meets the unknown target.
  g_targetOption = TargetFormat(8);
  EXPECT_THROW(StoreValue(Val(w.big), Val(w.big2), w.bigType, false, false),
               ParseErrorSignal);
  EXPECT_NE(CodegenPrinted().find("Opcode \"=|STORE_V\" not valid for target"),
            std::string::npos)
      << CodegenPrinted();
  // The target must be checked before the statement is added; a refused store may not leave part
  // of a struct copy behind.
  EXPECT_EQ(g_program.numStatements, first);
  // Ends the run last, since the printed text and the statement count checked above belong to it.
  EndCodegenSession();
}

}  // namespace
}  // namespace conversions_test
