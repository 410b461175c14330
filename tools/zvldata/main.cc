// zvldata: the sysop's tool for the door's node directory.
#include <iostream>
#include <string>
#include <vector>

#include "zvldata/app.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return zvldata::RunZvldata(args, std::cout, std::cerr);
}
