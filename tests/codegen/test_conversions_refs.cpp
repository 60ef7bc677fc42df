// Reading and storing through every reference kind, post-increments,
// discarded references and address-of, checked as the exact statements each
// operation emits for a target.
#include "tests/codegen/test_conversions_fixture.h"

namespace conversions_test {
namespace {

// Short names let each table row state its target in one word; the fixture hands the number to
// TargetFormat when it starts the session.
constexpr int kId = TargetId, kDp = TargetDp, kJex = TargetJex;

// Val counts one reference on the definition and the built reference carries it. Whatever uses up
// the reference must give that count back, or HeldDefinitions lists the definition at the end of
// the case.
QccRef Plain(QccDef *def) { return RefFromValue(Val(def)); }
// The index is a value and not a definition, so a row can pass an immediate as well as a global. A
// global has to come wrapped in Val so that it brings a count of its own. An array definition's
// type is its element type, which is why array->type serves as the type of the element.
QccRef Element(QccDef *array, const QccValue &index) {
  return MakeRef(RefArrayElement, Val(array), index, array->type, false);
}
// The type of the place is what the pointer points to, one step down from the pointer's own type.
// NoValue() as index means no index at all, which the listings show as "-".
QccRef Target(QccDef *pointer, const QccValue &index) {
  return MakeRef(RefPointer, Val(pointer), index, pointer->type->target, false);
}
// Entity and field each bring one count. The value type is taken from the field's target, so a
// field without one needs its reference built by hand, as the variant row below does.
QccRef Field(QccDef *entity, QccDef *field) {
  return MakeRef(RefField, Val(entity), Val(field), field->type->target, false);
}
// A character is typed as a float whatever the type of its index, so reads and stores of
// characters are checked against type_float.
QccRef Char(QccDef *string, QccDef *index) {
  return MakeRef(RefStringChar, Val(string), Val(index), type_float, false);
}
// Releases the operands while reading. The reference is taken by value, so changes ReadRef makes
// to it are lost here; cases that inspect the reference afterwards call ReadRef themselves.
QccValue Read(QccRef ref) { return ReadRef(&ref, true); }
// Keeps neither the value's count nor the reference's. The result carries one count of its own,
// which RunEmitCases releases after comparing it.
QccValue Store(QccRef ref, const QccValue &value) {
  return StoreToRef(&ref, value, false, false);
}
// Reads the address as a value, so a row lists the statements of taking the address and of reading
// it together. The address must be read-only: it is a computed value and no place to store to.
QccValue ReadAddress(QccRef ref) {
  QccRef address = AddressOf(&ref);
  EXPECT_TRUE(address.readOnly);
  return ReadRef(&address, true);
}
// The count is signed and in units of the operand's type: 1 stands for ++, -1 for --, and on a
// pointer one unit is one whole pointed-to item.
QccRef Incremented(QccRef ref, int n) {
  ref.postIncrement = n;
  return ref;
}

// An empty statement list is as much a demand as a full one: a constant index must fold into the
// definition's offset, so arr at 3 reads as "arr+3" without an instruction. A variable index on a
// pointer stays an operand of the load, and a float one is first turned into an integer by C_FTOI.
TEST(ConversionsRefs, ReadEveryKind) {
  RunEmitCases({
      {"plain value", kId, 0, [](World &w) { return Read(Plain(w.f)); },
       {}, "f", "float"},
      {"constant float index", kId, 0,
       [](World &w) { return Read(Element(w.arr, FloatImmediate(3))); },
       {}, "arr+3", "float"},
      {"constant integer index", kId, 0,
       [](World &w) { return Read(Element(w.arr, IntegerImmediate(4))); },
       {}, "arr+4"},
      {"non-whole constant index rounds", kId, 0,
       [](World &w) { return Read(Element(w.arr, FloatImmediate(2.5f))); },
       {}, "arr+2", "float", "Array index rounding on arr[2.5]"},
      {"whole array is its address", kJex, 0,
       [](World &w) {
         // The reference is typed float, the element type, yet the value read is the address of
         // the first element and has type "float *".
         return Read(MakeRef(RefArray, Val(w.arr), NoValue(), type_float, false));
       },
       {"GLOBALADDRESS arr - t0"}, "t0", "float *"},
      {"pointer target", kJex, 0,
       [](World &w) { return Read(Target(w.pf, NoValue())); },
       {"LOADP_F pf - t0"}, "t0", "float"},
      {"pointer target at integer index", kJex, 0,
       [](World &w) { return Read(Target(w.pf, Val(w.i))); },
       {"LOADP_F pf i t0"}, "t0"},
      {"pointer target at float index", kJex, 0,
       [](World &w) { return Read(Target(w.pf, Val(w.f))); },
       {"C_FTOI f - t0", "LOADP_F pf t0 t1"}, "t1"},
      {"integer pointer target on dp", kDp, 0,
       [](World &w) { return Read(Target(w.pi, NoValue())); },
       {"LOADP_I pi - t0"}, "t0", "int"},
      {"pointer to pointer", kJex, 0,
       [](World &w) { return Read(Target(w.pp, NoValue())); },
       {"LOADP_I pp - t0"}, "t0", "float *"},
      {"float field", kId, 0, [](World &w) { return Read(Field(w.e, w.ff)); },
       {"LOADF_F e ff t0"}, "t0", "float"},
      {"vector field", kId, 0, [](World &w) { return Read(Field(w.e, w.fv)); },
       {"LOADF_V e fv t0"}, "t0", "vector"},
      {"string field", kId, 0, [](World &w) { return Read(Field(w.e, w.fs)); },
       {"LOADF_S e fs t0"}, "t0", "string"},
      {"integer field on id", kId, 0,
       [](World &w) { return Read(Field(w.e, w.fi)); },
       {"LOADF_F e fi t0"}, "t0", "int"},
      {"integer field on jex", kJex, 0,
       [](World &w) { return Read(Field(w.e, w.fi)); },
       {"LOADF_I e fi t0"}, "t0", "int"},
      {"field without value type reads as variant", kId, 0,
       [](World &w) {
         // MakeRef is given no type and the next line clears it again, so the case does not depend
         // on what MakeRef stores there. The read then falls back to the variant load and result
         // type.
         QccRef ref = MakeRef(RefField, Val(w.e), Val(w.fnofield), nullptr, false);
         ref.type = nullptr;  // no value type given
         return Read(ref);
       },
       {"LOADF_FI e fnone t0"}, "t0", "__variant"},
      {"string character", kJex, 0, [](World &w) { return Read(Char(w.s, w.f)); },
       {"LOADP_C s f t0"}, "t0", "float"},
      {"method of an entity", kId, 0,
       [](World &w) {
         // Reading a method emits nothing: the result names the entity but bears the function's
         // type. The count on the method definition must be given back as well, since the result
         // does not carry it and the leak check would list it.
         return Read(MakeRef(RefMethod, Val(w.e), Val(w.method), w.methodType, false));
       },
       {}, "e", "void()"},
  });
}

// Reading without release keeps the reference usable for a store, as a
// compound assignment does.
TEST(ConversionsRefs, ReadKeepingTheReferenceThenStore) {
  // With the field at 5 and g at 2, t0 is 5, t1 is 7, t2 is the field's address, and 7 is stored
  // through t2. The sum t1 is also the result of the whole operation.
  RunEmitCases({
      {"field read then stored", kId, 0,
       [](World &w) {
         QccRef ref = Field(w.e, w.ff);
         // The false keeps the counts on e and ff. The store below needs both again for FLDADDRESS
         // and is the step that releases them.
         QccValue old = ReadRef(&ref, false);
         // Nothing here releases the old value or the count on g, so EmitOperation has to use up
         // both for the leak checks to pass.
         QccValue sum = EmitOperation(OP_ADD_F, old, Val(w.g), 0);
         return StoreToRef(&ref, sum, false, false);
       },
       {"LOADF_F e ff t0", "ADD_F t0 g t1", "FLDADDRESS e ff t2",
        "STOREP_F t1 t2 -"},
       "t1"},
  });
}

// A post-increment must hand out the value from before the step, so a read copies it to a
// temporary before the variable changes. With i at 5, t0 takes 5, t1 becomes 6, i takes 6, and the
// result is t0. A discarded reference has no reader and drops the copy.
TEST(ConversionsRefs, PostIncrementAndDiscard) {
  RunEmitCases({
      {"integer read keeps the old value", kJex, 0,
       [](World &w) {
         QccRef ref = Incremented(Plain(w.i), 1);
         QccValue old = ReadRef(&ref, true);
         // After the read the reference no longer names i but the saved old value, read-only and
         // with no step pending. A second read would therefore neither step i again nor see its
         // new value.
         EXPECT_EQ(ref.kind, RefValue);
         EXPECT_TRUE(ref.readOnly);
         EXPECT_EQ(ref.postIncrement, 0);
         EXPECT_EQ(ref.base.def, old.def);
         return old;
       },
       {"STORE_I i t0 -", "ADD_I i 1i t1", "STORE_I t1 i -"}, "t0", "int"},
      {"read without release: the reference holds the old value", kId, 0,
       [](World &w) {
         QccRef ref = Incremented(Plain(w.f), 1);
         QccValue old = ReadRef(&ref, false);
         // The reference was moved from f to the temporary, so f's count is already back at zero
         // although the read was told not to release.
         EXPECT_EQ(w.f->refCount, 0);
         // One count belongs to the returned value and one to the reference's base. The next line
         // gives up the latter, and RunEmitCases the former.
         EXPECT_EQ(old.def->refCount, 2);
         ReleaseRefValues(ref);
         return old;
       },
       {"STORE_F f t0 -", "ADD_F f 1f t1", "STORE_F t1 f -"}, "t0"},
      {"float read with assignments merged", kId, kOptAssignments,
       [](World &w) {
         // Merging lets the addition write straight into f and saves the second store. The copy
         // into t0 has to stay, since f is overwritten while the old value is still wanted.
         QccRef ref = Incremented(Plain(w.f), 1);
         return ReadRef(&ref, true);
       },
       {"STORE_F f t0 -", "ADD_F f 1f f"}, "t0", "float"},
      {"integer statement", kJex, 0,
       [](World &w) {
         QccRef ref = Incremented(Plain(w.i), 1);
         DiscardRef(&ref);
         // StartConversionRun clears this flag, so finding it set shows that the discarded step
         // itself was recorded as a side effect.
         EXPECT_TRUE(g_sideEffect);
         return NoValue();
       },
       {"ADD_I i 1i t0", "STORE_I t0 i -"}, "-"},
      {"float decrement statement", kId, 0,
       [](World &w) {
         // A decrement is an addition of a negative step, so no subtraction is expected.
         QccRef ref = Incremented(Plain(w.f), -1);
         DiscardRef(&ref);
         return NoValue();
       },
       {"ADD_F f -1f t0", "STORE_F t0 f -"}, "-"},
      {"vector pointer steps by three words", kJex, 0,
       [](World &w) {
         // The pointer moves by items while ADD_PIW counts words: two vectors of three words each
         // make the immediate 6i.
         QccRef ref = Incremented(Plain(w.pv), 2);
         DiscardRef(&ref);
         return NoValue();
       },
       {"ADD_PIW pv 6i t0", "STORE_P t0 pv -"}, "-"},
      {"field read stores back through its address", kId, 0,
       [](World &w) {
         // A field has no definition to add into, so the new value goes back through its address.
         // With the field at 5, t0 and its copy t1 are 5, t2 is 6, t3 is the address, and 6 is
         // stored through t3. The result is the copy t1.
         QccRef ref = Incremented(Field(w.e, w.ff), 1);
         return ReadRef(&ref, true);
       },
       {"LOADF_F e ff t0", "STORE_F t0 t1 -", "ADD_F t0 1f t2",
        "FLDADDRESS e ff t3", "STOREP_F t2 t3 -"},
       "t1"},
      {"no pending increment: discard emits nothing", kId, 0,
       [](World &w) {
         // Nothing is emitted, yet the discard still has to release e and ff, which the check for
         // held definitions proves.
         QccRef ref = Field(w.e, w.ff);
         DiscardRef(&ref);
         EXPECT_FALSE(g_sideEffect);
         return NoValue();
       },
       {}, "-"},
  });
}

// Stores list the value first and the destination second. The result is the value as stored, after
// conversion: t0 when an integer was converted to float, or the variable itself when merging let
// the conversion write straight into it.
TEST(ConversionsRefs, StoreEveryKind) {
  // A struct goes in the largest pieces that fit: seven words are 3 + 3 + 1, hence two vector
  // stores at offsets 0 and 3 and a float store at 6. Through a pointer the same offsets appear as
  // the third operand, 0i, 3i and 6i. The constant index 3.75 drops its fraction and names arr+3.
  RunEmitCases({
      {"plain value", kId, 0, [](World &w) { return Store(Plain(w.f), Val(w.g)); },
       {"STORE_F g f -"}, "g"},
      {"integer converted on jex", kJex, 0,
       [](World &w) { return Store(Plain(w.f), Val(w.i)); },
       {"C_ITOF i - t0", "STORE_F t0 f -"}, "t0", "float"},
      {"integer converted and merged", kJex, kOptAssignments,
       [](World &w) { return Store(Plain(w.f), Val(w.i)); },
       {"C_ITOF i - f"}, "f"},
      {"integer converted on id", kId, 0,
       [](World &w) { return Store(Plain(w.f), Val(w.i)); },
       {"DIV_F i 1i t0", "STORE_F t0 f -"}, "t0", nullptr,
       "itof emulation: denormals have limited precision"},
      {"zero into a vector", kId, 0,
       [](World &w) { return Store(Plain(w.v), FloatImmediate(0)); },
       {"STORE_V '0 0 0' v -"}, "'0 0 0'"},
      {"read-only reference still stored", kId, 0,
       [](World &w) {
         QccRef ref = Plain(w.f);
         // A store to a read-only reference is reported but still emitted, so the row expects both
         // the message and the statement.
         ref.readOnly = 1;
         return Store(ref, Val(w.g));
       },
       {"STORE_F g f -"}, "g", nullptr, "Assignment to constant f"},
      {"mismatched type warns", kId, 0,
       [](World &w) { return Store(Plain(w.f), Val(w.s)); },
       {"STORE_F s f -"}, "s", nullptr,
       "type mismatch: string s to float f"},
      {"constant element", kId, 0,
       [](World &w) { return Store(Element(w.arr, FloatImmediate(3.75f)), Val(w.f)); },
       {"STORE_F f arr+3 -"}, "f"},
      {"struct copied word by word", kId, 0,
       [](World &w) { return Store(Plain(w.big), Val(w.big2)); },
       {"STORE_V big2 big -", "STORE_V big2+3 big+3 -", "STORE_F big2+6 big+6 -"},
       "big2"},
      {"pointer target", kId, 0,
       [](World &w) { return Store(Target(w.pf, NoValue()), Val(w.f)); },
       {"STOREP_F f pf -"}, "f"},
      {"pointer target at index", kJex, 0,
       [](World &w) { return Store(Target(w.pf, Val(w.i)), Val(w.f)); },
       {"ADD_PIW pf i t0", "STOREP_F f t0 -"}, "f"},
      {"integer through pointer on id", kId, 0,
       [](World &w) { return Store(Target(w.pi, NoValue()), Val(w.i)); },
       {"STOREP_FLD i pi -"}, "i"},
      {"integer through pointer on jex", kJex, 0,
       [](World &w) { return Store(Target(w.pi, NoValue()), Val(w.i)); },
       {"STOREP_I i pi -"}, "i"},
      {"pointer through pointer", kId, 0,
       [](World &w) { return Store(Target(w.pp, NoValue()), Val(w.pf)); },
       {"STOREP_FLD pf pp -"}, "pf"},
      {"struct of seven words through pointer", kId, 0,
       [](World &w) { return Store(Target(w.pbig, NoValue()), Val(w.big2)); },
       {"STOREP_V big2 pbig 0i", "STOREP_V big2+3 pbig 3i",
        "STOREP_F big2+6 pbig 6i"},
       "big2"},
      {"field", kId, 0, [](World &w) { return Store(Field(w.e, w.ff), Val(w.f)); },
       {"FLDADDRESS e ff t0", "STOREP_F f t0 -"}, "f"},
      {"zero into a vector field", kId, 0,
       [](World &w) { return Store(Field(w.e, w.fv), IntegerImmediate(0)); },
       {"FLDADDRESS e fv t0", "STOREP_V '0 0 0' t0 -"}, "'0 0 0'"},
      {"mismatched field warns", kId, 0,
       [](World &w) { return Store(Field(w.e, w.ff), Val(w.s)); },
       {"FLDADDRESS e ff t0", "STOREP_F s t0 -"}, "s", nullptr,
       "type mismatch: string s to float e.ff"},
      {"string character", kJex, 0,
       [](World &w) { return Store(Char(w.s, w.i), Val(w.f)); },
       {"ADD_I s i t0", "STOREP_C f t0 -"}, "f"},
  });
}

// keepValue leaves the caller's reference; keepRef leaves the reference's.
TEST(ConversionsRefs, StoreKeepsWhatItIsAskedToKeep) {
  // This case needs the counts between the store and the releases, which the table runner does not
  // show, so it starts and ends its own session.
  World w;
  StartConversionRun(&w, kId, 0);
  // The temporary comes with one count, which belongs to the test and stands for a caller that
  // goes on using the value.
  QccValue value = NewTemp(type_float);
  QccRef ref = Field(w.e, w.ff);
  QccValue stored = StoreToRef(&ref, value, true, true);
  EXPECT_EQ(stored.def, value.def);
  EXPECT_EQ(value.def->refCount, 2);  // the caller's and the result's
  // The reference still holds its entity and field, so it could be stored to again without being
  // rebuilt.
  EXPECT_EQ(w.e->refCount, 1);
  EXPECT_EQ(w.ff->refCount, 1);
  // Three owners are left and each gives up its own count: the result, the caller's value and the
  // reference's operands. Leaving one out would show in the two checks below.
  ReleaseRef(stored);
  ReleaseRef(value);
  ReleaseRefValues(ref);
  EXPECT_EQ(LiveTemps(), 0);
  EXPECT_EQ(HeldDefinitions(), std::vector<std::string>{});
  EndCodegenSession();
}

// The address of a pointer's target is the pointer itself, so without an index nothing is emitted.
// With an index, ADD_PIW moves the pointer. Each result has the type "pointer to what the
// reference named".
TEST(ConversionsRefs, AddressOfEveryForm) {
  RunEmitCases({
      {"global on jex", kJex, 0, [](World &w) { return ReadAddress(Plain(w.f)); },
       {"GLOBALADDRESS f - t0"}, "t0", "float *"},
      {"element on jex", kJex, 0,
       [](World &w) { return ReadAddress(Element(w.arr, Val(w.i))); },
       {"GLOBALADDRESS arr i t0"}, "t0", "float *"},
      {"element at float index on dp", kDp, 0,
       [](World &w) { return ReadAddress(Element(w.arr, Val(w.f))); },
       {"C_FTOI f - t0", "GLOBALADDRESS arr t0 t1"}, "t1", "float *"},
      {"field on id", kId, 0, [](World &w) { return ReadAddress(Field(w.e, w.ff)); },
       {"FLDADDRESS e ff t0"}, "t0", "float *"},
      {"pointer target is the pointer", kId, 0,
       [](World &w) { return ReadAddress(Target(w.pf, NoValue())); },
       {}, "pf", "float *"},
      {"pointer target at index on jex", kJex, 0,
       [](World &w) { return ReadAddress(Target(w.pf, Val(w.i))); },
       {"ADD_PIW pf i t0"}, "t0", "float *"},
  });
}

// RunErrorCases compares the message and the way of failing but looks for no leaked references,
// since an operation broken off by a parse error cannot finish its releases.
TEST(ConversionsRefs, Errors) {
  // A parse error leaves the operation by an exception. A counted one raises errorCount and
  // returns normally, so its row gets a result back.
  const bool kParse = true, kCounted = false;
  RunErrorCases({
      {"post-increment of a string", kJex, 0,
       [](World &w) {
         QccRef ref = Incremented(Plain(w.s), 1);
         ReadRef(&ref, true);
       },
       "error: post increment operator not supported with this type", kParse},
      {"field operand that is no field", kId, 0,
       [](World &w) {
         // f is a plain float, so the reference claims a field where none is. The kind of the
         // operand's type is what must be caught, as the value type float is itself acceptable.
         Read(MakeRef(RefField, Val(w.e), Val(w.f), type_float, false));
       },
       "error: QCC_PR_ExpandField: invalid field type", kParse},
      {"struct through a pointer", kJex, 0,
       [](World &w) { Read(Target(w.pbig, NoValue())); },
       "error: QCC_LoadFromPointer doesn't know how to load from that type",
       kParse},
      {"pointer load on id without memgetval", kId, 0,
       [](World &w) { Read(Target(w.pf, NoValue())); },
       "memgetval function not defined: cannot emulate OP_LOADP_*", kParse},
      {"vector pointer load on id", kId, 0,
       [](World &w) { Read(Target(w.pv, NoValue())); },
       "Opcode \"=|LOADP_V\" not valid for target", kParse},
      {"store into a whole array", kId, 0,
       [](World &w) {
         // This error is only counted, so Store returns and its result is released here.
         ReleaseRef(Store(MakeRef(RefArray, Val(w.arr), NoValue(), type_float, false),
                          Val(w.f)));
         // Pins the statement count after the refused store, because RunErrorCases compares no
         // statements itself.
         EXPECT_EQ(g_program.numStatements, 1);
       },
       "error: left operand must be an l-value (add you mean arr[0]?)", kCounted},
      {"store into an unknown kind", kId, 0,
       [](World &w) {
         // 9 stands for a kind the store does not know, to reach its last, general complaint.
         ReleaseRef(Store(MakeRef(9, Val(w.f), NoValue(), type_float, false), Val(w.g)));
       },
       "error: left operand must be an l-value (unsupported reference type)",
       kCounted},
      {"store into a method", kId, 0,
       [](World &w) {
         // The method operand ends up being judged as an array index, hence the wording of the
         // message. It is a parse error, so there is no result to release.
         Store(MakeRef(RefMethod, Val(w.e), Val(w.method), type_function, false),
               Val(w.method));
       },
       "error: static array index is not float nor int", kParse},
      {"string character store on id", kId, 0,
       [](World &w) { Store(Char(w.s, w.i), Val(w.f)); },
       "AddInt function not defined: cannot emulate int+int", kParse},
      {"store through pointer to variant", kJex, 0,
       [](World &w) {
         // The world has no pointer to a variant. It is made inside the case because types and
         // definitions belong to the session that StartConversionRun has just begun.
         QccDef *pvar = Global(PointerTo(type_variant), "pvar");
         Store(Target(pvar, NoValue()), Val(w.variant));
       },
       "error: QCC_StoreToPointer doesn't know how to store to that type", kParse},
      {"typeexplicit refuses the implicit conversion", kJex, kOptTypeexplicit,
       [](World &w) { Store(Plain(w.f), Val(w.i)); },
       "error: Implicit type mismatch on assignment to f. Needed float, got int.",
       kParse},
      {"address of a global on id", kId, 0,
       [](World &w) { ReadAddress(Plain(w.f)); },
       "error: Address-of operator is not supported in this form without "
       "extensions. Consider the use of: #pragma target jex",
       kParse},
      {"address of an indexed pointer on id", kId, 0,
       [](World &w) { ReadAddress(Target(w.pf, Val(w.i))); },
       "Consider the use of: #pragma target jex", kParse},
      {"address of a whole array on id", kId, 0,
       [](World &w) {
         // Reading the same kind of reference works on jex through GLOBALADDRESS; on id its
         // address is refused with a hint at the two ways to allow it.
         ReadAddress(MakeRef(RefArray, Val(w.arr), NoValue(), type_float, false));
       },
       "Consider the use of either '#pragma target jex' or '#pragma flag "
       "enable brokenarray'",
       kParse},
      {"address of a string character", kJex, 0,
       [](World &w) { ReadAddress(Char(w.s, w.i)); },
       "error: Cannot use addressof operator ('&') on a global. Please use the "
       "JEX target.",
       kParse},
  });
}

}  // namespace
}  // namespace conversions_test
