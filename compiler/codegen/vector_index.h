// The search for a vector immediate without a scan of the whole definition
// list. Any initialised constant of exactly the vector type with the asked
// bit pattern serves (so -0 and 0 differ), the first of the definition list
// winning. The search keeps that result: vector immediates (which never
// change) and the constant vectors of finished functions are hashed by bit
// pattern; the vector locals of the functions still being compiled, and the
// global vector definitions a declaration touched lately, whose state may
// still change, are checked one by one at every search. The other globals
// are filed by value at the start of a function, and watched again when a
// declaration touches them.
#pragma once

struct QccDef;

// Empties the index; once per run, after the compile hunk is set up.
void InitVectorIndex();
// The first serving definition for (x, y, z), or null.
QccDef *FindVectorConstant(const float xyz[3]);
// Records a vector immediate just appended to the definition list.
void IndexVectorImmediate(QccDef *def);
// Gives back the slots and lists; InitVectorIndex makes the index again.
void ReleaseVectorIndex();
// Tells the index that a declaration may change the state of `def` and its
// sub-definitions (its value, or whether it is an initialised constant).
void NoteVectorDefinitionTouched(QccDef *def);
