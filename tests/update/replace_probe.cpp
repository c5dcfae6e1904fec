// Replaces a file over and over, for the test that kills it at random moments:
//   replace_probe write FILE A|B   writes version A or B of the stand-in executable
//   replace_probe loop FILE        stages and applies A and B in turn, forever
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <string>

#include "update/update.h"

namespace {

std::string content(char which) {
  // A runnable program, large enough that writing it takes a while.
  return std::string("#!/bin/sh\necho ") + which + "\nexit 0\n#" + std::string(256 * 1024, which) +
         "\n";
}

bool write(const std::string& path, char which) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content(which);
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "write") return write(argv[2], argv[3][0]) ? 0 : 1;
  if (argc != 3 || std::string(argv[1]) != "loop") {
    std::cerr << "usage: replace_probe write FILE A|B | loop FILE" << std::endl;
    return 2;
  }
  const std::string target = argv[2];
  for (char which = 'B';; which = which == 'A' ? 'B' : 'A') {
    if (!write(target + ".tmp", which)) return 1;
    const std::string error = quorvane::update::replaceExecutable(target + ".tmp", target);
    if (!error.empty()) {
      std::cerr << error << std::endl;
      return 1;
    }
  }
}
