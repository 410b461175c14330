// zvldata: the sysop's tool for the door's node directory.
#include <csignal>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "zvldata/app/app.h"
#include "zvldata/steps/exit_status.h"

int main(int argc, char** argv) {
  // A closed pipe must be a write error we report, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  // No input may end in an abort: memory that runs out is a message.
  try {
    std::vector<std::string> args(argv + 1, argv + argc);
    const int status = zvldata::RunZvldata(args, std::cout, std::cerr);
    if (status != zvldata::kExitOk) return status;
    return zvldata::CheckedOutput(status, std::cout, std::cerr);
  } catch (const std::bad_alloc&) {
    std::cout.flush();
    std::cerr << "zvldata: out of memory\n";
    return zvldata::kExitRefused;
  }
}
