#pragma once
// The command-line handler: the first thing the entry runs. Launchers use it to list the
// tool pages that match a search text (-query) and to open a tool page in the running
// instance, or in a new one when none runs (-page). With -s the entry stops afterwards.
#include <string>
#include <vector>

#include "utils/notify_port.h"

namespace quorvane::cmd {

// The values of the declared flags.
struct Flags {
  bool headless = false;  // -s
  std::string page;       // -page
  std::string query;      // -query
};

// The outcome of parsing the arguments: either the flags, or the texts for standard
// output and standard error and the status the process ends with (2 for a bad command
// line, 0 for -h / -help and -version).
struct ParseResult {
  Flags flags;
  bool exit = false;
  int status = 0;
  std::string message;  // for standard error
  std::string output;   // for standard output
};

// Parses the arguments after the program name. A flag takes one or two dashes; a text
// value follows as the next argument or after "="; a boolean flag takes an optional
// "=value". Parsing stops at the first argument that is not a flag, and after "--".
// program names the executable in the usage text. Besides the declared flags, -h / -help
// asks for the usage and -version (or --version) for the version line.
ParseResult ParseFlags(const std::vector<std::string>& args, const std::string& program);

// The usage text: each flag with its value kind and help text.
std::string Usage(const std::string& program);

// What -version prints: "quorvane " and the version of the compiled-in default document,
// then a line end.
std::string VersionLine();

// A page list entry as the pages publish it.
struct Menu {
  std::string name;
  std::string title;
  std::string keyword;
};

// Parses a page list text: a JSON array whose elements are objects with text members
// "name", "title" and "keyword" (a missing or null member is empty; a null element is an
// entry with all members empty). Returns the error text, empty on success.
std::string ParseMenus(const std::string& text, std::vector<Menu>& menus);

// What the query mode prints for a page list text and a search text: the launcher items
// of the matching pages as one line of compact JSON, "parse pages error: ..." when the
// list cannot be parsed, or nothing when the list is empty or nothing matches.
std::string QueryOutput(const std::string& pageListText, const std::string& query);

// Prints QueryOutput for the page list file and the given text on standard output.
void RunQuery(const std::string& query);

// Whether a TCP port on 127.0.0.1 is taken: listening on it fails.
bool PortTaken(int port);

// Asks the notify server on 127.0.0.1:port to show the page. Returns "" when it answered
// with status 200, else what went wrong; the request gives up after a few seconds.
std::string SendNotify(const std::string& page, int port = utils::kNotifyPort);

// The query text of a notify request for the page: "page=" and the percent-encoded name.
std::string NotifyQuery(const std::string& page);

// Opens the page: forwards it to the running instance when the notify port is taken;
// otherwise, when headless, starts this executable detached with "-page" and the name.
// Returns "notify request failed: ..." when the running instance did not take the
// request, else "". Handle prints it on standard error and, with -s, ends with status 1.
std::string OpenPage(const std::string& page, bool headless, int port = utils::kNotifyPort);

// Parses the command line and runs the query or page mode. Ends the process on a bad
// command line (status 2), -h / -help (status 0) or, with -s, a page request that the
// running instance did not take (status 1). Returns whether -s was given.
bool Handle(int argc, char** argv);

// The page asked for with -page in this process (empty when none). Written once by Handle
// before the shell runs, read afterwards.
std::string RequestedPage();

}  // namespace quorvane::cmd
