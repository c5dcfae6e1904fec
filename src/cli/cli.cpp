#include "cli/cli.h"

#include <dlfcn.h>

#include <charconv>
#include <iostream>
#include <string>

#include "app/command_calls.h"
#include "bridge/json.h"
#include "cli/engine.h"
#include "utils/module/embedded.h"

namespace quorvane::cli {
namespace {

constexpr std::string_view kMagic = "quorvane-scripts\n";
constexpr std::string_view kFrame = "_frame";

// Opens the program module at the first call only: tools that need no back-end service
// never load it or its libraries.
bool callProgram(void* context, const std::string& method, bridge::Json& args, bridge::Json& result,
                 std::string& error) {
  const auto* embedded = static_cast<const Embedded*>(context);
  static app::ProgramCall call = nullptr;
  static std::string openError;
  if (!call && openError.empty()) {
    void* module = utils::module::OpenEmbedded("quorvane", embedded->program.data(),
                                               embedded->program.data() + embedded->program.size(),
                                               &openError);
    if (module) call = reinterpret_cast<app::ProgramCall>(::dlsym(module, app::kProgramCallSymbol));
    if (!call && openError.empty()) openError = "no entry point";
  }
  if (!call) {
    error = "cannot load the program: " + openError;
    return false;
  }
  return call(method, args, result, error);
}

}  // namespace

std::string_view ScriptFor(std::string_view pack, std::string_view name) {
  if (name.empty() || name.front() == '_' || pack.substr(0, kMagic.size()) != kMagic) return {};
  if (name == "help" || name == "completion") name = kFrame;
  // The header's lines, then the bytes; the header ends with an empty line.
  std::size_t end = pack.find("\n\n", kMagic.size() - 1);
  if (end == std::string_view::npos) return {};
  std::size_t offset = end + 2;
  std::size_t at = kMagic.size();
  while (at < end + 1) {
    std::size_t eol = pack.find('\n', at);
    std::string_view line = pack.substr(at, eol - at);
    at = eol + 1;
    std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return {};
    std::size_t size = 0;
    const char* digits = line.data() + space + 1;
    if (std::from_chars(digits, line.data() + line.size(), size).ec != std::errc()) return {};
    if (offset + size > pack.size()) return {};
    if (line.substr(0, space) == name) return pack.substr(offset, size);
    offset += size;
  }
  return {};
}

bool IsCommandLine(int argc, char** argv, const Embedded& embedded) {
  // Launchers pass flags; only a plain word can name a command.
  if (argc < 2 || argv[1][0] == '-' || argv[1][0] == '\0') return false;
  // "help" and "completion" always belong to the command line: in a program built without
  // its scripts they report so instead of opening the window (a build step runs
  // `quorvane completion` and would wait for it forever).
  const std::string_view name = argv[1];
  return name == "help" || name == "completion" || !ScriptFor(embedded.scripts, name).empty();
}

int Run(int argc, char** argv, const Embedded& embedded) {
  const std::string_view name = argv[1];
  const std::string_view script = ScriptFor(embedded.scripts, name);
  if (script.empty()) {
    std::cerr << "quorvane: this build has no command-line scripts (build the pages first)"
              << std::endl;
    return 1;
  }
  std::string error;
  void* module =
      utils::module::OpenEmbedded("quorvane-script", embedded.engine.data(),
                                  embedded.engine.data() + embedded.engine.size(), &error);
  auto run = module ? reinterpret_cast<ScriptMain>(::dlsym(module, kScriptMainSymbol)) : nullptr;
  if (!run) {
    std::cerr << "quorvane: cannot load the script engine: " << (module ? "no entry point" : error)
              << std::endl;
    return 1;
  }
  const ScriptRun call{script,      name == "help" || name == "completion" ? kFrame : name,
                       argc - 1,    argv + 1,
                       callProgram, const_cast<Embedded*>(&embedded)};
  return run(&call);
}

}  // namespace quorvane::cli
