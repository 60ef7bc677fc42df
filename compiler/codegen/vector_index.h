// The search for a vector immediate without a scan of the whole definition
// list. Any initialised constant of exactly the vector type with the asked
// bit pattern serves (so -0 and 0 differ), the first of the definition list
// winning. The search keeps that result: vector immediates (which never
// change) and the constant vectors of finished functions are hashed by bit
// pattern; global vector definitions and the vector locals of the functions
// still being compiled, whose state may still change, are checked one by one
// at every search.
#pragma once

struct QccDef;

// Empties the index; once per run, after the compile hunk is set up.
void InitVectorIndex(unsigned bucketCount);
// The first serving definition for (x, y, z), or null.
QccDef *FindVectorConstant(const float xyz[3]);
// Records a vector immediate just appended to the definition list.
void IndexVectorImmediate(QccDef *def);
// Gives back the buckets and lists; InitVectorIndex makes the index again.
void ReleaseVectorIndex();
