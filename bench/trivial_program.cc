// The least a C++ program does before its first byte: the door's start-up
// is set against it (time to the first byte, system calls before it).
#include <iostream>

int main() {
  std::cout << "x" << std::flush;
  return 0;
}
