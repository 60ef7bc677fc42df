#!/usr/bin/env python3
"""Writes a deterministic QuakeC project of about LINES lines for the
compile benchmark.

The project is plain Quake-style QuakeC: a defs.qc with the builtins,
system globals and fields, then many source files of about 2000 lines each,
every one holding its own globals and fields and many functions with locals,
while and do loops, if/else chains, calls to earlier functions (in the same
file and in earlier files), entity field access, vector maths and float,
vector and string immediates (most of them distinct, so the immediate
tables grow with the project). A qcc.cfg sized for the project raises the
compiler's table limits, scaled with the line count the way a user would
raise them, so that the hash tables keep the same load at every size.

Usage: generate_project.py LINES OUTDIR
Writes OUTDIR/progs.src, OUTDIR/qcc.cfg, OUTDIR/defs.qc, OUTDIR/src/*.qc and
prints the number of lines written.
"""

import os
import sys

LINES_PER_FILE = 2000

# Signatures of the generated functions: return type, parameter list.
SIGNATURES = [
    ("float", [("float", "a"), ("vector", "v"), ("entity", "e")]),
    ("vector", [("vector", "p"), ("float", "k")]),
    ("void", [("entity", "e"), ("float", "n")]),
    ("entity", [("entity", "e")]),
    ("float", [("float", "a"), ("float", "b")]),
]

DEFS = """// Builtins, system globals and fields shared by every generated file.
entity self;
entity other;
entity world;
float time;
float frametime;
vector v_forward, v_up, v_right;
void end_sys_globals;

.float modelindex;
.vector absmin, absmax;
.float ltime;
.float movetype;
.float solid;
.vector origin;
.vector oldorigin;
.vector velocity;
.vector angles;
.vector avelocity;
.string classname;
.string model;
.float frame;
.float skin;
.float effects;
.vector mins, maxs;
.vector size;
.void() touch;
.void() use;
.void() think;
.void() blocked;
.float nextthink;
.entity groundentity;
.float health;
.float frags;
.float weapon;
.entity owner;
.entity enemy;
.float flags;
.float team;
.vector view_ofs;
.float takedamage;
void end_sys_fields;

void(vector ang) makevectors = #1;
void(entity e, vector o) setorigin = #2;
entity() spawn = #14;
void(entity e) remove = #15;
vector(vector v) normalize = #9;
void(string e) error = #10;
float(vector v) vlen = #12;
float(vector v) vectoyaw = #13;
float() random = #7;
void(string s) dprint = #25;
string(float f) ftos = #26;
string(vector v) vtos = #27;
float(float v) rint = #36;
float(float v) floor = #37;
float(float v) fabs = #43;
entity(entity start, .string fld, string match) find = #18;

float total_calls;
vector total_motion;
"""


class Lcg:
    """A small linear congruential generator: the same stream everywhere."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self, bound):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return (self.state >> 8) % bound


class Writer:
    """Builds one function body, numbering its immediates."""

    def __init__(self, rng, serial):
        self.rng = rng
        self.serial = serial
        self.lines = []

    def imm(self):
        # A float immediate unique to this spot in the project.
        self.serial += 1
        return "%d.%02d" % (self.serial % 9973, self.serial % 97 + 1)

    def vimm(self):
        # A vector immediate unique to this spot in the project.
        self.serial += 1
        s = self.serial
        return "'%d %d.5 %d'" % (s % 4099, s % 251, -(s % 1031))

    def add(self, text):
        self.lines.append(text)


def call_expr(name, sig, a, v, e):
    """A call of `name` with arguments of its signature built from locals."""
    args = []
    for kind, _ in SIGNATURES[sig][1]:
        args.append({"float": a, "vector": v, "entity": e}[kind])
    return "%s(%s)" % (name, ", ".join(args))


def brick(w, fx, callees, params):
    """Appends one statement group to the body being written."""
    choice = w.rng.next(9)
    a = "a" if "a" in params else ("n" if "n" in params else "s")
    e = "e" if "e" in params else "self"
    if choice == 0:
        w.add("\ts = s * %s + %s - u / %s;" % (w.imm(), a, w.imm()))
        w.add("\tu = (s - %s) * (u + 1);" % w.imm())
    elif choice == 1:
        w.add("\td = %s.origin - w * %s;" % (e, w.imm()))
        w.add("\tw = d * %s + %s;" % (w.imm(), w.vimm()))
        w.add("\ts = s + w * d;")
        w.add("\tw_x = w_y - d_z * %s;" % w.imm())
    elif choice == 2:
        w.add("\ti = 0;")
        w.add("\twhile (i < %s)" % w.imm())
        w.add("\t{")
        w.add("\t\ts = s + i * %s;" % w.imm())
        w.add("\t\tif (s > %s)" % w.imm())
        w.add("\t\t\ts = s - vlen(d);")
        w.add("\t\ti = i + 1;")
        w.add("\t}")
    elif choice == 3:
        w.add("\tif (%s.%s_score > %s && s < u)" % (e, fx, w.imm()))
        w.add("\t\t%s.%s_score = %s.%s_score - s;" % (e, fx, e, fx))
        w.add("\telse if (%s.health <= 0 || !%s.owner)" % (e, e))
        w.add("\t\t%s.velocity = %s.velocity + %s * u;" % (e, e, w.vimm()))
        w.add("\telse")
        w.add("\t\t%s.%s_aim = normalize(%s.%s_aim - d);" % (e, fx, e, fx))
    elif choice == 4 and callees:
        name, sig = callees[w.rng.next(len(callees))]
        call = call_expr(name, sig, "s", "w", e)
        ret = SIGNATURES[sig][0]
        if ret == "float":
            w.add("\ts = s + %s;" % call)
        elif ret == "vector":
            w.add("\tw = %s;" % call)
        elif ret == "entity":
            w.add("\tt = %s;" % call)
        else:
            w.add("\t%s;" % call)
        name, sig = callees[w.rng.next(len(callees))]
        call = call_expr(name, sig, "u", "d", "t")
        if SIGNATURES[sig][0] == "float":
            w.add("\tu = %s * %s;" % (call, w.imm()))
        else:
            w.add("\t%s;" % call)
    elif choice == 5:
        w.add("\tdo")
        w.add("\t{")
        w.add("\t\tu = u + %s;" % w.imm())
        w.add("\t\td = d + %s * u;" % w.vimm())
        w.add("\t} while (u < s && d_x < %s);" % w.imm())
    elif choice == 6:
        w.add("\tt = %s.owner;" % e)
        w.add("\tif (t)")
        w.add("\t{")
        w.add("\t\tt.frags = t.frags + %s;" % w.imm())
        w.add("\t\tt.origin = t.origin + %s.velocity * frametime;" % e)
        w.add("\t}")
    elif choice == 7:
        w.add("\t%s_total = %s_total + s;" % (fx, fx))
        w.add("\t%s_dir = %s_dir * %s + w;" % (fx, fx, w.imm()))
        w.add("\ttotal_calls = total_calls + 1;")
        w.add("\ttotal_motion = total_motion + %s_dir * i;" % fx)
    else:
        w.serial += 1
        w.add('\tdprint("%s step %d: ");' % (fx, w.serial))
        w.add("\tdprint(ftos(rint(s)));")
        w.add('\tdprint("\\n");')


def function_text(rng, serial, fx, name, sig, callees):
    """One function definition; returns its lines and the new serial."""
    ret, params = SIGNATURES[sig]
    w = Writer(rng, serial)
    plist = ", ".join("%s %s" % p for p in params)
    w.add("%s(%s) %s =" % (ret, plist, name))
    w.add("{")
    w.add("\tlocal float i, s, u;")
    w.add("\tlocal vector d, w;")
    w.add("\tlocal entity t;")
    w.add("")
    names = [p[1] for p in params]
    w.add("\ts = %s;" % ("a" if "a" in names else ("k" if "k" in names else w.imm())))
    w.add("\tu = %s;" % w.imm())
    w.add("\td = %s;" % ("v" if "v" in names else ("p" if "p" in names else w.vimm())))
    w.add("\tw = %s;" % w.vimm())
    w.add("\tt = world;")
    w.add("\ti = time;")
    for _ in range(2 + rng.next(4)):
        brick(w, fx, callees, names)
    if ret == "float":
        w.add("\treturn s + u;")
    elif ret == "vector":
        w.add("\treturn w + d * s;")
    elif ret == "entity":
        w.add("\treturn t;")
    w.add("};")
    w.add("")
    return w.lines, w.serial


def file_text(rng, serial, index, earlier):
    """One source file of about LINES_PER_FILE lines; returns lines,
    serial and the functions it defines."""
    fx = "f%d" % index
    out = [
        "// Generated source file %d." % index,
        "float %s_total;" % fx,
        "vector %s_dir;" % fx,
        ".float %s_score;" % fx,
        ".vector %s_aim;" % fx,
        "",
    ]
    local = []
    count = 0
    # A prototype defined further down, as real projects have them.
    proto = "%s_late" % fx
    out.append("float(float a, float b) %s;" % proto)
    out.append("")
    local.append((proto, 4))
    while len(out) < LINES_PER_FILE:
        sig = rng.next(len(SIGNATURES))
        name = "%s_fn%d" % (fx, count)
        count += 1
        callees = local[-6:] + [earlier[rng.next(len(earlier))]
                                for _ in range(2) if earlier]
        lines, serial = function_text(rng, serial, fx, name, sig, callees)
        out.extend(lines)
        local.append((name, sig))
    lines, serial = function_text(rng, serial, fx, proto, 4, local[-4:-1])
    out.extend(lines)
    return out, serial, local


def write_config(outdir, lines):
    """qcc.cfg limits scaled with the project size."""
    def rounded(value, step):
        return max(step, (value + step - 1) // step * step)
    # About 1.5 statements, 1 global word and 0.6 global definitions per
    # line, and a function per 30 lines, with room to spare. Every function
    # declaration leaves a type record behind, even a duplicate one.
    limits = {
        "MAX_REGS": rounded(lines * 3 // 2 + 65536, 32768),
        "MAX_STRINGS": rounded(lines * 2 + 1000000, 32768),
        "MAX_GLOBALS": rounded(lines + 65536, 32768),
        "MAX_FIELDS": rounded(lines // 500 + 4096, 4096),
        "MAX_STATEMENTS": rounded(lines * 8 // 5 + 65536, 32768),
        "MAX_FUNCTIONS": rounded(lines // 25 + 16384, 4096),
        "MAX_TYPES": rounded(lines // 15 + 16384, 4096),
    }
    with open(os.path.join(outdir, "qcc.cfg"), "w") as cfg:
        for key, value in limits.items():
            cfg.write("%s %d\n" % (key, value))


def main():
    if len(sys.argv) != 3:
        sys.stderr.write("usage: generate_project.py LINES OUTDIR\n")
        return 2
    target = int(sys.argv[1])
    outdir = sys.argv[2]
    os.makedirs(os.path.join(outdir, "src"), exist_ok=True)
    rng = Lcg(1996)
    serial = 0
    earlier = []
    names = []
    total = DEFS.count("\n")
    with open(os.path.join(outdir, "defs.qc"), "w") as f:
        f.write(DEFS)
    index = 0
    while total < target:
        lines, serial, defined = file_text(rng, serial, index, earlier)
        name = "src/gen%04d.qc" % index
        with open(os.path.join(outdir, name), "w") as f:
            f.write("\n".join(lines) + "\n")
        names.append(name)
        total += len(lines)
        earlier.extend(defined)
        index += 1
    with open(os.path.join(outdir, "progs.src"), "w") as f:
        f.write("progs.dat\n\ndefs.qc\n" + "\n".join(names) + "\n")
    write_config(outdir, total)
    print(total)
    return 0


if __name__ == "__main__":
    sys.exit(main())
