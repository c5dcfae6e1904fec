/*
 * Checks the command line from flag text to its effects: parsing, the page query, and handing a
 * page to a running instance over HTTP. ParseFlags and QueryOutput return their results, so those
 * tests compare values directly, while Handle and RunQuery are run with captured output or in a
 * death-test child because they print or end the process. Query tests share the kPageList fixture,
 * passed in directly or written to the page list file under a temporary HOME. Forwarding tests
 * start a Receiver on a free loopback port and take its mutex only after the sends have returned.
 */
#include "cmd/cmd.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "config/config.h"
#include "support/temp_home.h"

namespace fs = std::filesystem;
using namespace quorvane;

namespace {

// One row of the parsing table. When exit is true only status and message are compared; when it is
// false only headless, page and query are, so the other columns are just placeholders.
struct FlagCase {
  std::vector<std::string> args;
  bool exit;
  int status;
  bool headless;
  std::string page;
  std::string query;
  std::string message;  // a part of the text for standard error
};

class FlagTable : public ::testing::TestWithParam<FlagCase> {};

TEST_P(FlagTable, Parses) {
  const FlagCase& c = GetParam();
  const cmd::ParseResult r = cmd::ParseFlags(c.args, "quorvane");
  EXPECT_EQ(r.exit, c.exit);
  if (c.exit) {
    EXPECT_EQ(r.status, c.status);
    // The expected text is searched for, not compared whole, so a row may give only the start of
    // an error, such as "flag provided but not defined: -verbose" for the argument "--verbose=3".
    EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
    // Every exit shows the usage after the error.
    EXPECT_NE(r.message.find("Usage of quorvane:\n"), std::string::npos) << r.message;
    return;
  }
  EXPECT_EQ(r.flags.headless, c.headless);
  EXPECT_EQ(r.flags.page, c.page);
  EXPECT_EQ(r.flags.query, c.query);
}

// Columns follow FlagCase: args, exit, status, headless, page, query, message. In {"-page", "-s"}
// the page becomes "-s" and headless stays false, because the second argument is consumed as a
// value and never looked at as a flag. "-page=a=b" splits at the first "=" only, giving "a=b".
INSTANTIATE_TEST_SUITE_P(
    Cmd, FlagTable,
    ::testing::Values(
        FlagCase{{}, false, 0, false, "", "", ""}, FlagCase{{"-s"}, false, 0, true, "", "", ""},
        FlagCase{{"--s"}, false, 0, true, "", "", ""},
        FlagCase{{"-s=false"}, false, 0, false, "", "", ""},
        FlagCase{{"-s=1", "-page", "regex"}, false, 0, true, "regex", "", ""},
        FlagCase{{"-page", "json-editor"}, false, 0, false, "json-editor", "", ""},
        FlagCase{{"--page=json-editor", "-s"}, false, 0, true, "json-editor", "", ""},
        FlagCase{{"-page=a=b"}, false, 0, false, "a=b", "", ""},
        FlagCase{{"-query", "JSON", "-s"}, false, 0, true, "", "JSON", ""},
        FlagCase{{"-query=", "-s"}, false, 0, true, "", "", ""},
        // A text flag takes the next argument even when it looks like a flag.
        FlagCase{{"-page", "-s"}, false, 0, false, "-s", "", ""},
        FlagCase{{"-page", "a", "-page", "b"}, false, 0, false, "b", "", ""},
        // Flags end at the first other argument and after "--".
        FlagCase{{"-s", "extra", "-undeclared"}, false, 0, true, "", "", ""},
        FlagCase{{"--", "-undeclared"}, false, 0, false, "", "", ""},
        FlagCase{{"-", "-undeclared"}, false, 0, false, "", "", ""},
        FlagCase{{"-x"}, true, 2, false, "", "", "flag provided but not defined: -x\n"},
        FlagCase{
            {"--verbose=3"}, true, 2, false, "", "", "flag provided but not defined: -verbose"},
        FlagCase{{"-s", "-page"}, true, 2, false, "", "", "flag needs an argument: -page\n"},
        FlagCase{{"-query"}, true, 2, false, "", "", "flag needs an argument: -query\n"},
        FlagCase{{"-s=maybe"}, true, 2, false, "", "", "invalid boolean value \"maybe\" for -s"},
        FlagCase{{"---s"}, true, 2, false, "", "", "bad flag syntax: ---s"},
        FlagCase{{"-=x"}, true, 2, false, "", "", "bad flag syntax: -=x"},
        FlagCase{{"-h"}, true, 0, false, "", "", "-page string"},
        FlagCase{{"--help"}, true, 0, false, "", "", "-query string"}));

TEST(Cmd, UsageListsEveryFlagWithKindAndHelp) {
  // The comparison is byte for byte: a text flag puts its help on a second line after four spaces
  // and a tab, while the boolean -s keeps it on the same line after one tab.
  EXPECT_EQ(cmd::Usage("qv"),
            "Usage of qv:\n"
            "  -page string\n    \t打开的页面\n"
            "  -query string\n    \t查询支持的功能\n"
            "  -s\t无头模式\n");
  // -h prints only the usage.
  EXPECT_EQ(cmd::ParseFlags({"-help"}, "qv").message, cmd::Usage("qv"));
}

TEST(Cmd, VersionPrintsTheDefaultDocumentsVersionOnStandardOutput) {
  // Arguments are read left to right and -version stops the reading, so the "-bogus" after it goes
  // unnoticed. The reverse order, checked below, fails with status 2 before -version is reached.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"-version"}, {"--version"}, {"-s", "-version"}, {"-version", "-bogus"}}) {
    const cmd::ParseResult r = cmd::ParseFlags(args, "quorvane");
    EXPECT_TRUE(r.exit) << args.back();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "quorvane " QUORVANE_VERSION_TEXT "\n");
    EXPECT_EQ(r.message, "");
  }
  // Only the whole name asks for it; the declared flags are parsed as before it.
  EXPECT_EQ(cmd::ParseFlags({"-versions"}, "quorvane").status, 2);
  // Here "-version" is the value of -page, so no version is printed and the text ends up as the
  // page name.
  EXPECT_EQ(cmd::ParseFlags({"-page", "-version"}, "quorvane").flags.page, "-version");
  EXPECT_EQ(cmd::ParseFlags({"-bogus", "-version"}, "quorvane").status, 2);
}

// Each entry serves a different case: keywords in two scripts, capitals outside ASCII in "ÄRGER
// Σ", and a last entry with no keyword member at all.
const char* kPageList =
    R"([{"name":"json-editor","title":"JSON Editor","keyword":"json, 格式化"},)"
    R"({"name":"text-diff","title":"Text Diff","keyword":"文本, 差异, 对比, diff, text, compare"},)"
    R"({"name":"regex","title":"Regular Expression","keyword":"正则, regexp"},)"
    R"({"name":"umlaut","title":"ÄRGER Σ","keyword":""},)"
    R"({"name":"no-keyword","title":"Xylophone"}])";

TEST(Cmd, QueryPrintsMatchingItemsInListOrder) {
  // The title appears twice, as title and as subtitle, and the entry's name is written as arg. The
  // exact string also fixes the member order and the closing newline.
  EXPECT_EQ(cmd::QueryOutput(kPageList, "diff"),
            R"({"items":[{"title":"Text Diff","keyword":"文本, 差异, 对比, diff, text, compare",)"
            R"("subtitle":"Text Diff","arg":"text-diff"}]})"
            "\n");
  // Case does not matter, on either side, and matches in the keyword or the title.
  const std::string json = cmd::QueryOutput(kPageList, "JSON");
  EXPECT_EQ(json, cmd::QueryOutput(kPageList, "jSoN"));
  EXPECT_NE(json.find(R"("arg":"json-editor")"), std::string::npos);
  EXPECT_NE(cmd::QueryOutput(kPageList, "editor").find("json-editor"), std::string::npos);
  // Folding case has to cover more than ASCII: the lower-case query must still find the title
  // "ÄRGER Σ".
  EXPECT_NE(cmd::QueryOutput(kPageList, "ärger σ").find(R"("arg":"umlaut")"), std::string::npos);
  EXPECT_NE(cmd::QueryOutput(kPageList, "格式").find(R"("arg":"json-editor")"), std::string::npos);
  // The entry has no keyword member, yet the output carries an empty one, so the items have the
  // same shape.
  EXPECT_NE(cmd::QueryOutput(kPageList, "xylo").find(R"("keyword":"")"), std::string::npos);
  // "x" is in three entries: they keep the list's order.
  const std::string x = cmd::QueryOutput(kPageList, "x");
  const auto a = x.find("text-diff"), b = x.find("regex"), c = x.find("no-keyword");
  // npos is the largest size_t value, so a missing entry could pass an order check such as a < b.
  // Presence is therefore asserted before the order is compared.
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(b, std::string::npos);
  ASSERT_NE(c, std::string::npos);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_EQ(x.find("json-editor"), std::string::npos);
}

TEST(Cmd, QueryPrintsNothingForNoMatchOrNoList) {
  EXPECT_EQ(cmd::QueryOutput(kPageList, "nothing-like-this"), "");
  EXPECT_EQ(cmd::QueryOutput("", "json"), "");
  EXPECT_EQ(cmd::QueryOutput("[]", "json"), "");
  EXPECT_EQ(cmd::QueryOutput("null", "json"), "");
  // Null elements and members count as empty.
  EXPECT_EQ(cmd::QueryOutput(R"([null,{"name":"a","title":null,"keyword":"k"}])", "k"),
            R"({"items":[{"title":"","keyword":"k","subtitle":"","arg":"a"}]})"
            "\n");
}

TEST(Cmd, QueryReportsAListThatDoesNotParse) {
  // The inputs fail at different depths: broken syntax, a top level that is not an array, elements
  // that are not objects, and members of the wrong type.
  for (const char* text : {"not json", "[", R"({"name":"a"})", "[1]", R"(["a"])",
                           R"([{"name":"a","title":5}])", R"([{"keyword":["x"]}])"}) {
    const std::string out = cmd::QueryOutput(text, "a");
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(out.rfind("parse pages error: ", 0), 0u) << text << " -> " << out;
    // Being longer than the bare prefix plus newline means some detail about the failure is
    // included.
    EXPECT_GT(out.size(), std::string("parse pages error: \n").size()) << text;
    EXPECT_EQ(out.back(), '\n');
    // The first newline must also be the last character, so a parser message spanning lines would
    // fail here.
    EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line: " << out;
  }
}

TEST(Cmd, QueryCopesWithAHugeList) {
  std::string text = "[";
  for (int i = 0; i < 50000; ++i) {
    if (i) text += ",";
    text += R"({"name":"p)" + std::to_string(i) + R"(","title":"Page )" + std::to_string(i) +
            R"(","keyword":"k"})";
  }
  text += "]";
  // The count works because the query includes the word before the number: "Page 14999" contains
  // "4999" but not "page 4999". That leaves 4999 itself and the ten five-digit numbers starting
  // with 4999, 11 in all.
  const std::string out = cmd::QueryOutput(text, "page 4999");
  // "Page 4999" and "Page 49990" to "Page 49999".
  std::size_t items = 0;
  for (auto at = out.find(R"("arg")"); at != std::string::npos; at = out.find(R"("arg")", at + 1)) {
    ++items;
  }
  EXPECT_EQ(items, 11u);
  // Deep nesting is an error, not a crash.
  EXPECT_EQ(cmd::QueryOutput(std::string(100000, '[') + std::string(100000, ']'), "x")
                .rfind("parse pages error: ", 0),
            0u);
}

class HomeFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("HOME", home_.path().c_str(), 1);
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without an
    // initialised config folder.
    ASSERT_TRUE(config::Initialise());
  }
  quorvane::testing::TempDir home_;
};

TEST_F(HomeFolder, RunQueryReadsThePageListFile) {
  ::testing::internal::CaptureStdout();
  cmd::RunQuery("diff");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "no page list file yet";

  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before RunQuery reads it.
  std::ofstream(config::PageListFilePath()) << kPageList;
  ::testing::internal::CaptureStdout();
  cmd::RunQuery("diff");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), cmd::QueryOutput(kPageList, "diff"));
}

TEST_F(HomeFolder, HandleRunsTheQueryAndKeepsThePage) {
  std::ofstream(config::PageListFilePath()) << kPageList;
  // Handle takes char*, so the arguments live in std::string objects that own writable storage;
  // argv only points into them and they must outlive the call.
  std::string args[] = {"quorvane", "-s", "-query", "regular", "-page", "regex"};
  char* argv[] = {args[0].data(), args[1].data(), args[2].data(),
                  args[3].data(), args[4].data(), args[5].data()};
  ::testing::internal::CaptureStdout();
  // The query wins over the page: nothing is forwarded or started.
  EXPECT_TRUE(cmd::Handle(6, argv));
  EXPECT_NE(::testing::internal::GetCapturedStdout().find(R"("arg":"regex")"), std::string::npos);
  EXPECT_EQ(cmd::RequestedPage(), "regex");
}

TEST(CmdDeathTest, HandleEndsTheProcessOnABadCommandLine) {
  std::string args[] = {"quorvane", "-undeclared"};
  char* argv[] = {args[0].data(), args[1].data()};
  // EXPECT_EXIT runs the call in a child process and matches the pattern against its standard
  // error, so the test program itself survives the exit.
  EXPECT_EXIT(cmd::Handle(2, argv), ::testing::ExitedWithCode(2),
              "flag provided but not defined: -undeclared\nUsage of quorvane:");
  std::string help[] = {"quorvane", "-h"};
  char* helpArgv[] = {help[0].data(), help[1].data()};
  // Asking for help ends with status 0, yet its usage text is still expected on standard error.
  EXPECT_EXIT(cmd::Handle(2, helpArgv), ::testing::ExitedWithCode(0), "-s\t无头模式");
}

TEST(Cmd, PortTakenWhileSomethingListens) {
  const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  // Zero initialisation leaves the port at 0, which asks the kernel for any free one; getsockname
  // then reads back the number chosen.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(sock, 1), 0);
  socklen_t length = sizeof address;
  ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
  const int port = ntohs(address.sin_port);
  EXPECT_TRUE(cmd::PortTaken(port));
  ::close(sock);
  EXPECT_FALSE(cmd::PortTaken(port));
}

// A stand-in for the running instance: records what reaches it.
class Receiver {
 public:
  Receiver() {
    // The pattern accepts any path, so a request sent to the wrong place is recorded and shows up
    // in a test instead of vanishing as a 404. Handlers run on the server's own threads, hence the
    // lock around the vectors.
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      std::lock_guard lock(mutex_);
      paths_.push_back(request.path);
      pages_.push_back(request.get_param_value("page"));
      pageCounts_.push_back(request.get_param_value_count("page"));
      params_.push_back(request.params.size());
      // This one page name gets a 403 with a body, giving tests a forward that reaches the
      // instance but is turned down.
      if (request.get_param_value("page") == "refused") {
        response.status = 403;
        response.set_content("forbidden", "text/plain");
        return;
      }
      response.set_content("notify success.", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    // Without a port no thread is started; port() then returns a value that is not positive, and
    // the destructor skips the join.
    if (port_ <= 0) return;
    // listen_after_bind blocks until the server is stopped, so it needs its own thread. The
    // constructor then waits for the loop to run, so that a test can send at once and stop() meets
    // a running server.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~Receiver() {
    // stop() must come before join(): it makes listen_after_bind return, and without that the join
    // would wait forever.
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  int port() const { return port_; }
  // The four vectors grow together, one element per request, so index i describes the same request
  // in each of them.
  std::vector<std::string> paths_, pages_;
  std::vector<std::size_t> pageCounts_, params_;
  std::mutex mutex_;

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

TEST(Cmd, OpenPageForwardsToTheRunningInstance) {
  Receiver receiver;
  ASSERT_GT(receiver.port(), 0);
  EXPECT_EQ(cmd::OpenPage("json-editor", true, receiver.port()), "");
  std::lock_guard lock(receiver.mutex_);
  ASSERT_EQ(receiver.paths_.size(), 1u);
  EXPECT_EQ(receiver.paths_[0], "/notify");
  EXPECT_EQ(receiver.pages_[0], "json-editor");
}

TEST(Cmd, PageNamesCannotAlterTheRequest) {
  Receiver receiver;
  // The names contain URL delimiters, a line break and an embedded NUL. The NUL name passes its
  // length of 8 explicitly, since a plain literal would be cut to "nul".
  const std::vector<std::string> names = {"a b",
                                          "x&page=evil",
                                          "frag#ment",
                                          "what?now",
                                          "plus+sign",
                                          "100%",
                                          "/../../etc",
                                          "中文页面",
                                          "semi;colon",
                                          "line\r\nHost: evil",
                                          std::string("nul\0byte", 8),
                                          "'\"<>\\"};
  // The sends run one after another and finish before the lock is taken, so record i belongs to
  // name i. Holding the lock while sending would block the handler.
  for (const auto& name : names) cmd::SendNotify(name, receiver.port());
  std::lock_guard lock(receiver.mutex_);
  ASSERT_EQ(receiver.pages_.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(receiver.paths_[i], "/notify") << i;
    EXPECT_EQ(receiver.pages_[i], names[i]) << i;
    // Unescaped, "x&page=evil" would arrive as two page parameters, so the counts matter as well
    // as the decoded value.
    EXPECT_EQ(receiver.pageCounts_[i], 1u) << i;
    EXPECT_EQ(receiver.params_[i], 1u) << i;
  }
  EXPECT_EQ(cmd::NotifyQuery("json-editor"), "page=json-editor");
  // A space is encoded as %20, not as "+", and "&" as %26.
  EXPECT_EQ(cmd::NotifyQuery("a b&c"), "page=a%20b%26c");
}

TEST(Cmd, AForwardThatFailsIsReportedAndEndsWithAnErrorStatus) {
  int port;
  {
    // Leaving the scope stops this server and frees its port, so the number then belongs to no
    // listener of this test.
    Receiver gone;
    port = gone.port();
  }
  EXPECT_NE(cmd::SendNotify("json-editor", port), "");  // refused connection, no hang

  Receiver receiver;
  EXPECT_EQ(cmd::OpenPage("refused", true, receiver.port()),
            "notify request failed: status 403: forbidden");

  // In this style the child starts the test program afresh and runs this test up to the death
  // statement, instead of forking a process whose Receiver threads are already running. The child
  // thus builds its own Receiver and sets the port variable to match it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ::setenv("QUORVANE_NOTIFY_PORT", std::to_string(receiver.port()).c_str(), 1);
  std::vector<std::string> args = {"quorvane", "-s", "-page", "refused"};
  char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data()};
  // A failed forward ends with status 1, distinct from the 2 used for a bad command line.
  EXPECT_EXIT(cmd::Handle(4, argv), ::testing::ExitedWithCode(1),
              "notify request failed: status 403");
  ::unsetenv("QUORVANE_NOTIFY_PORT");
}

}  // namespace
