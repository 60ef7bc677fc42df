// world.qc - the game code of the example.
//
// Functions such as worldspawn() and main() go here once the compiler
// parses declarations and function bodies.
