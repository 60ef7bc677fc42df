/*
    defs.qc - the definitions the engine and the game code share.

    The compiler makes the system globals itself: "return" and the eight
    parameter slots at global offsets 1, 4, 7 ... 25. The globals and
    fields the engine reads come next, each list ending with its marker.
*/

// Globals the engine sets or reads.
entity self;
entity world;
float time;
float frametime;
void end_sys_globals;

// Entity fields the engine knows.
.float modelindex;
.vector origin;
.vector velocity;
.float health;
.string classname;
void end_sys_fields;

// Engine builtins.
void(string text) dprint = #25;
string(float value) ftos = #26;
