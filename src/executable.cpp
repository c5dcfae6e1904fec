// The executable: the page bundle and the program, which it opens as a module before
// anything else runs (see app/program.h); the program itself starts in main.cpp. A first
// argument that names a command runs the command line instead (cli/cli.h), which needs
// neither the program module nor the window.
#include <dlfcn.h>

#include <iostream>
#include <string>

#include "app/program.h"
#include "assets/assets.h"
#include "cli/cli.h"
#include "cli/embedded.h"
#include "utils/module/embedded.h"

extern "C" {
extern const char qv_program_module[];
extern const char qv_program_module_end[];
}

int main(int argc, char** argv) {
  using namespace quorvane;
  cli::Embedded commandLine = cli::EmbeddedParts();
  commandLine.program = std::string_view(
      qv_program_module, static_cast<std::size_t>(qv_program_module_end - qv_program_module));
  if (cli::IsCommandLine(argc, argv, commandLine)) return cli::Run(argc, argv, commandLine);
  std::string error;
  void* program =
      utils::module::OpenEmbedded("quorvane", qv_program_module, qv_program_module_end, &error);
  auto run = program ? reinterpret_cast<app::ProgramMain>(::dlsym(program, app::kProgramMainSymbol))
                     : nullptr;
  if (!run) {
    std::cerr << "cannot load the program: " << (program ? std::string("no entry point") : error)
              << std::endl;
    return 1;
  }
  static const app::Bundle bundle{assets::Find, assets::ReleaseResidentPages};
  return run(argc, argv, &bundle);
}
