#include "cli/cli.h"

#include <dlfcn.h>

#include <charconv>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "app/command_calls.h"
#include "bridge/json.h"
#include "cli/engine.h"
#include "utils/module/embedded.h"

namespace quorvane::cli {
namespace {

constexpr std::string_view kMagic = "quorvane-scripts\n";
constexpr std::string_view kFrame = "_frame";

// The program module, opened once: at the first call, or ahead of it (see Run).
struct ProgramModule {
  std::once_flag once;
  app::ProgramCall call = nullptr;
  std::string error;
};

ProgramModule& programModule(const Embedded& embedded) {
  static ProgramModule program;
  std::call_once(program.once, [&] {
    void* module = utils::module::OpenEmbedded("quorvane", embedded.program.data(),
                                               embedded.program.data() + embedded.program.size(),
                                               &program.error);
    if (module)
      program.call = reinterpret_cast<app::ProgramCall>(::dlsym(module, app::kProgramCallSymbol));
    if (!program.call && program.error.empty()) program.error = "no entry point";
  });
  return program;
}

// Opens the program module at the first call only: tools that need no back-end service
// never load it or its libraries.
bool callProgram(void* context, const std::string& method, bridge::Json& args, bridge::Json& result,
                 std::string& error) {
  const ProgramModule& program = programModule(*static_cast<const Embedded*>(context));
  if (!program.call) {
    error = "cannot load the program: " + program.error;
    return false;
  }
  return program.call(method, args, result, error);
}

// The header line of a script in the pack: "NAME SIZE", and " calls" for a script
// that calls the back end.
struct Entry {
  std::string_view name;
  std::size_t size = 0;
  bool calls = false;
};

std::optional<Entry> entryOf(std::string_view line) {
  const std::size_t space = line.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  Entry entry{line.substr(0, space)};
  const char* digits = line.data() + space + 1;
  const char* end = line.data() + line.size();
  const auto [after, ec] = std::from_chars(digits, end, entry.size);
  if (ec != std::errc()) return std::nullopt;
  const std::string_view rest(after, static_cast<std::size_t>(end - after));
  if (rest == " calls") {
    entry.calls = true;
  } else if (!rest.empty()) {
    return std::nullopt;
  }
  return entry;
}

// The entry and script of a command's name, or an empty script.
std::pair<Entry, std::string_view> findScript(std::string_view pack, std::string_view name) {
  if (name.empty() || name.front() == '_' || pack.substr(0, kMagic.size()) != kMagic) return {};
  if (name == "help" || name == "completion") name = kFrame;
  // The header's lines, then the bytes; the header ends with an empty line.
  std::size_t end = pack.find("\n\n", kMagic.size() - 1);
  if (end == std::string_view::npos) return {};
  std::size_t offset = end + 2;
  std::size_t at = kMagic.size();
  while (at < end + 1) {
    std::size_t eol = pack.find('\n', at);
    const std::optional<Entry> entry = entryOf(pack.substr(at, eol - at));
    at = eol + 1;
    if (!entry || offset + entry->size > pack.size()) return {};
    if (entry->name == name) return {*entry, pack.substr(offset, entry->size)};
    offset += entry->size;
  }
  return {};
}

}  // namespace

std::string_view ScriptFor(std::string_view pack, std::string_view name) {
  return findScript(pack, name).second;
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
  const auto [entry, script] = findScript(embedded.scripts, name);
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
  // A tool that calls the back end opens the program module on a thread of its own while
  // the script engine starts and the tool reads its input: its first call finds it open.
  std::thread opening;
  if (entry.calls) opening = std::thread([&embedded] { programModule(embedded); });
  const ScriptRun call{script,      name == "help" || name == "completion" ? kFrame : name,
                       argc - 1,    argv + 1,
                       callProgram, const_cast<Embedded*>(&embedded)};
  const int status = run(&call);
  if (opening.joinable()) opening.join();
  return status;
}

}  // namespace quorvane::cli
