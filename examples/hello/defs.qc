/*
    defs.qc - the definitions the engine and the game code share.

    The compiler makes the system globals itself: "return" and the eight
    parameter slots parm0 ... parm7, at global offsets 1, 4, 7 ... 25.
    A real game adds its engine-visible globals and entity fields here,
    ending with the markers end_sys_globals and end_sys_fields.

    The declaration parser is not built yet, so this file holds comments
    only; the compiler still writes a complete progs file with the system
    definitions, its banner, its header and every section.
*/
