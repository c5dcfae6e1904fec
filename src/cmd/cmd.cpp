/*
 * Turns the arguments after the program name into flags, then acts on them: it answers a page
 * search from the page list file, or gets a named page shown. A page request first probes the
 * notify port on the loopback address. A taken port means the page is forwarded over HTTP, while a
 * free one means this process, or a detached copy started by a headless run, has to show it. The
 * requested page is kept in one process-wide string, which Handle must fill before RequestedPage
 * is read.
 */
#include "cmd/cmd.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "bridge/json.h"
#include "config/config.h"
#include "utils/cmd/cmd.h"
#include "utils/json/limited.h"
#include "utils/notify_port.h"
#include "utils/runtimes/runtimes.h"
#include "utils/utf8/utf8.h"

namespace quorvane::cmd {

namespace {

// The boolean member steers both the parser and the usage text: a boolean flag does not consume
// the following argument, a text flag does when it has no "=".
struct FlagSpec {
  const char* name;
  bool boolean;
  const char* help;
};

// Listed in the order the usage text shows them (by name).
constexpr FlagSpec kFlags[] = {
    {"page", false, "打开的页面"},
    {"query", false, "查询支持的功能"},
    {"s", true, "无头模式"},
};

// A linear search by exact name. The null result is how -h, -help and -version get past the table
// to their own handling in ParseFlags.
const FlagSpec* findFlag(const std::string& name) {
  for (const auto& spec : kFlags) {
    if (name == spec.name) return &spec;
  }
  return nullptr;
}

// The boolean spellings the usual flag conventions accept.
bool parseBool(const std::string& text, bool& value) {
  for (const char* t : {"1", "t", "T", "TRUE", "true", "True"}) {
    if (text == t) return value = true, true;
  }
  for (const char* f : {"0", "f", "F", "FALSE", "false", "False"}) {
    // The comma expression stores false yet returns true, because the return value says that the
    // text was understood, not what it said. On a text in neither list, value stays untouched.
    if (text == f) return value = false, true;
  }
  return false;
}

// Starts from a new result, so flags parsed before the faulty one are dropped. The usage text
// follows the error on standard error.
ParseResult failure(const std::string& error, const std::string& program) {
  ParseResult result;
  result.exit = true;
  result.status = 2;
  result.message = error + "\n" + Usage(program);
  return result;
}

// Integers, unsigned integers and floating-point numbers are separate kinds in the JSON library;
// the default case reports them all as "number".
const char* jsonKind(const bridge::Json& value) {
  switch (value.type()) {
    case bridge::Json::value_t::object:
      return "object";
    case bridge::Json::value_t::array:
      return "array";
    case bridge::Json::value_t::string:
      return "string";
    case bridge::Json::value_t::boolean:
      return "bool";
    case bridge::Json::value_t::null:
      return "null";
    default:
      return "number";
  }
}

// A function-local static is built on first use, so it does not depend on the initialization order
// of other globals. The reference lets Handle assign it.
std::string& requestedPage() {
  static std::string page;
  return page;
}

}  // namespace

std::string Usage(const std::string& program) {
  std::string text = "Usage of " + program + ":\n";
  for (const auto& spec : kFlags) {
    text += std::string("  -") + spec.name;
    if (spec.boolean) {
      // A one-letter boolean flag keeps its help on the same line.
      text += std::string("\t") + spec.help + "\n";
    } else {
      text += std::string(" string\n    \t") + spec.help + "\n";
    }
  }
  return text;
}

// Reads the compiled-in document instead of the current settings, so it works before the settings
// store is set up.
std::string VersionLine() {
  return "quorvane " + config::ParseFromJson(config::DefaultDocument()).first.version + "\n";
}

ParseResult ParseFlags(const std::vector<std::string>& args, const std::string& program) {
  ParseResult result;
  std::size_t i = 0;
  while (i < args.size()) {
    const std::string& arg = args[i];
    // The size test also makes an empty argument or a lone "-" end the flags.
    if (arg.size() < 2 || arg[0] != '-') break;  // the first argument that is not a flag
    std::size_t dashes = 1;
    if (arg[1] == '-') {
      dashes = 2;
      if (arg.size() == 2) break;  // "--" ends the flags
    }
    std::string name = arg.substr(dashes);
    if (name.empty() || name[0] == '-' || name[0] == '=') {
      return failure("bad flag syntax: " + arg, program);
    }
    // Advances before the value is handled, so that args[i] below is already the argument after
    // the flag.
    ++i;
    bool hasValue = false;
    std::string value;
    // Splits at the first "=" only: "-query=a=b" gives the name "query" and the value "a=b". The
    // value has to be copied out before the name is cut short.
    if (auto eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
      hasValue = true;
    }
    const FlagSpec* spec = findFlag(name);
    if (spec == nullptr) {
      if (name == "h" || name == "help") {
        result.exit = true;
        result.status = 0;
        result.message = Usage(program);
        return result;
      }
      if (name == "version") {
        result.exit = true;
        result.status = 0;
        result.output = VersionLine();
        return result;
      }
      return failure("flag provided but not defined: -" + name, program);
    }
    if (spec->boolean) {
      // A bare boolean flag means true. Since the next argument is not consulted, "-s false" turns
      // headless on and parsing then stops at "false".
      bool on = true;
      if (hasValue && !parseBool(value, on)) {
        return failure("invalid boolean value \"" + value + "\" for -" + name + ": parse error",
                       program);
      }
      result.flags.headless = on;
      continue;
    }
    // The next argument is taken as it stands, even with a leading dash: "-page -s" asks for the
    // page "-s". "-page=" counts as having a value, the empty one. When a flag is repeated, the
    // last value wins.
    if (!hasValue) {
      if (i >= args.size()) return failure("flag needs an argument: -" + name, program);
      value = args[i++];
    }
    (name == "page" ? result.flags.page : result.flags.query) = value;
  }
  return result;
}

// On an error, menus still holds the entries read before the bad one, so the returned text must be
// checked before the list is used.
std::string ParseMenus(const std::string& text, std::vector<Menu>& menus) {
  menus.clear();
  bridge::Json list;
  if (std::string error = utils::json::ParseLimited(text, list); !error.empty()) return error;
  if (list.is_null()) return "";
  if (!list.is_array()) return std::string("cannot read a ") + jsonKind(list) + " as the page list";
  menus.reserve(list.size());
  for (std::size_t index = 0; index < list.size(); ++index) {
    const auto& element = list[index];
    Menu menu;
    if (!element.is_null()) {
      if (!element.is_object()) {
        return std::string("cannot read a ") + jsonKind(element) + " as page list entry " +
               std::to_string(index);
      }
      for (auto [key, field] : {std::pair{"name", &menu.name}, std::pair{"title", &menu.title},
                                std::pair{"keyword", &menu.keyword}}) {
        auto found = element.find(key);
        if (found == element.end() || found->is_null()) continue;
        if (!found->is_string()) {
          return std::string("cannot read a ") + jsonKind(*found) + " as the member \"" + key +
                 "\" of page list entry " + std::to_string(index);
        }
        *field = found->get<std::string>();
      }
    }
    menus.push_back(std::move(menu));
  }
  return "";
}

std::string QueryOutput(const std::string& pageListText, const std::string& query) {
  if (pageListText.empty()) return "";
  std::vector<Menu> menus;
  if (std::string error = ParseMenus(pageListText, menus); !error.empty()) {
    return "parse pages error: " + error + "\n";
  }
  // Both sides are lowercased to ignore case. An empty query would match every entry, since an
  // empty text is found at position 0; Handle does not start a search with one.
  const std::string needle = utils::utf8::ToLower(query);
  bridge::Json items = bridge::Json::array();
  for (const auto& menu : menus) {
    if (utils::utf8::ToLower(menu.keyword).find(needle) == std::string::npos &&
        utils::utf8::ToLower(menu.title).find(needle) == std::string::npos) {
      continue;
    }
    bridge::Json item;
    item["title"] = menu.title;
    item["keyword"] = menu.keyword;
    item["subtitle"] = menu.title;
    item["arg"] = menu.name;
    items.push_back(std::move(item));
  }
  if (items.empty()) return "";
  bridge::Json result;
  result["items"] = std::move(items);
  return bridge::Dump(result) + "\n";
}

void RunQuery(const std::string& query) {
  const std::string output = QueryOutput(config::MenusRead(), query);
  std::fwrite(output.data(), 1, output.size(), stdout);
  std::fflush(stdout);
}

bool PortTaken(int port) {
  const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Without a socket the port counts as taken, so OpenPage tries the notify request and can report
  // its failure instead of starting another instance.
  if (sock < 0) return true;
  // Address reuse as servers set it, so that connections of an instance that just ended
  // (TIME_WAIT) do not count as a running instance.
  const int yes = 1;
  ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool taken =
      ::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(sock, 1) != 0;
  ::close(sock);
  // The probe socket is closed by now, so the answer describes only the moment of the call and
  // reserves nothing.
  return taken;
}

std::string NotifyQuery(const std::string& page) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string query = "page=";
  for (const char c : page) {
    // Where char is signed, bytes from 0x80 up would be negative and the shift below would index
    // outside kHex. As unsigned, "é" in UTF-8 (C3 A9) becomes "%C3%A9".
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
        (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '.' || byte == '~') {
      query += c;
    } else {
      query += '%';
      query += kHex[byte >> 4];
      query += kHex[byte & 0x0F];
    }
  }
  return query;
}

std::string SendNotify(const std::string& page, int port) {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(2);
  client.set_read_timeout(5);
  client.set_write_timeout(5);
  client.set_keep_alive(false);
  client.set_url_encode(false);  // the query is already encoded
  auto result = client.Get("/notify?" + NotifyQuery(page));
  // No response arrived at all, for instance a refused connection or a timeout. A response with
  // another status is reported below: 404 with the body "gone" gives "status 404: gone".
  if (!result) return httplib::to_string(result.error());
  if (result->status != 200) {
    return "status " + std::to_string(result->status) + (result->body.empty() ? "" : ": ") +
           result->body;
  }
  return "";
}

std::string OpenPage(const std::string& page, bool headless, int port) {
  if (PortTaken(port)) {
    const std::string error = SendNotify(page, port);
    return error.empty() ? "" : "notify request failed: " + error;
  }
  if (!headless) return "";  // this process opens the window and delivers the page itself
  // The child is started without -s, so when it finds the port free it returns at the check above
  // and goes on to its window instead of starting yet another process.
  const utils::Result<void> started =
      utils::cmd::StartDetached(utils::runtimes::ExecutablePath(), {"-page", page});
  if (!started) {
    std::printf("run app error: %s\n", started.error().c_str());
    std::fflush(stdout);
  }
  return "";
}

bool Handle(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  const ParseResult parsed = ParseFlags(args, argc > 0 ? argv[0] : "quorvane");
  if (parsed.exit) {
    std::fputs(parsed.output.c_str(), stdout);
    std::fputs(parsed.message.c_str(), stderr);
    std::fflush(stdout);
    std::exit(parsed.status);
  }
  requestedPage() = parsed.flags.page;
  // A query takes precedence: given both flags, the page is recorded above but OpenPage is not
  // called.
  if (!parsed.flags.query.empty()) {
    RunQuery(parsed.flags.query);
  } else if (!parsed.flags.page.empty()) {
    // A launcher learns from the status and standard error that the page did not open.
    const std::string error =
        OpenPage(parsed.flags.page, parsed.flags.headless, utils::NotifyPort());
    if (!error.empty()) {
      std::fprintf(stderr, "%s\n", error.c_str());
      if (parsed.flags.headless) {
        std::fflush(stdout);
        std::exit(1);
      }
    }
  }
  return parsed.flags.headless;
}

std::string RequestedPage() { return requestedPage(); }

}  // namespace quorvane::cmd
