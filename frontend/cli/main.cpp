// Program entry placeholder; replaced by the driver work.
int main() { return 0; }
