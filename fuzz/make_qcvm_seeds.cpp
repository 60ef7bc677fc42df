// Writes a starting corpus for the qcvm fuzzer: small programs in every layout.
#include <cstdio>
#include <string>

#include "tests/qcvm/progs_builder.h"

namespace {

constexpr uint32_t kRet = kQcvmOfsReturn, kParm0 = kQcvmOfsParm0;

// A loop, a recursive call, fields, strings and builtins in one program.
ProgsBuilder SeedProgram() {
  ProgsBuilder b;
  const uint32_t health = b.Field("health", 2);
  b.Field("origin", 3, 3);
  b.Named("self", 4);
  b.Named("time", 2);
  const uint32_t ftos = b.Builtin("ftos", 26), dprint = b.Builtin("dprint", 25), spawn = b.Builtin("spawn", 14);
  const uint32_t strcat = b.Builtin("strcat", 115);
  const uint32_t i = b.Float(0), one = b.Float(1), ten = b.Float(10), t = b.Words(1), e = b.Words(1), p = b.Words(1);
  const uint32_t n = b.Words(1), ref = b.Words(1), text = b.String("x=");
  b.globals[ref] = uint32_t(b.Function("down", n, 1, {1}));
  b.Op(20, n, one, t);
  b.Op(49, t, 4);
  b.Op(8, n, one, kParm0);
  b.Op(52, ref);
  b.Op(0);
  b.Op(43, n);
  b.Function("main");
  b.Op(6, i, one, i);
  b.Op(22, i, ten, t);
  b.Op(49, t, uint32_t(-2));
  b.Op(31, i, kParm0);
  b.Op(52, ref);
  b.Op(51, spawn);
  b.Op(34, kRet, e);
  b.Op(30, e, health, p);
  b.Op(37, i, p);
  b.Op(24, e, health, kParm0);
  b.Op(52, ftos);
  b.Op(33, text, kParm0);
  b.Op(33, kRet, kParm0 + 3);
  b.Op(53, strcat);
  b.Op(33, kRet, kParm0);
  b.Op(52, dprint);
  b.Op(0);
  return b;
}

}  // namespace

// Writes one seed per layout into the directory given.
int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const ProgsBuilder b = SeedProgram();
  struct Seed { const char* name; QcvmLayout layout; bool v7; };
  const Seed seeds[] = {{"seed16.dat", QcvmLayout16, false}, {"seed16v7.dat", QcvmLayout16, true},
                        {"seed32.dat", QcvmLayout32, false}, {"seedkk7.dat", QcvmLayoutKk7, false},
                        {"seedqtest.dat", QcvmLayoutQtest, false}};
  for (const Seed& s : seeds) {
    const std::vector<uint8_t> bytes = b.Write(s.layout, s.v7);
    const std::string path = std::string(argv[1]) + "/" + s.name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 1;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  // Statement seeds for the assembling mode: a byte 0xA5, then op, a, b, c per statement.
  const uint8_t statements[] = {0xA5, 6, 40, 0, 41, 0, 42, 0, 30, 0, 0, 5, 0, 50, 0, 37, 42, 0, 50, 0, 0, 0,
                                51, 60, 0, 0, 0, 0, 0, 105, 61, 0, 40, 0, 0, 0, 98, 40, 0, 2, 0, 0, 0, 103, 41, 0, 1, 0, 0, 0};
  const std::string path = std::string(argv[1]) + "/statements.bin";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 1;
  std::fwrite(statements, 1, sizeof statements, f);
  std::fclose(f);
  return 0;
}
