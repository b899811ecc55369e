// The program's entry: everything happens in wWinMain.
#include "game/entry.h"

int main() { return ZRK::wWinMain(); }
