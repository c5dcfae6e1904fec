/*
 * Runs the script exporter against a fresh temporary folder for each test and checks what lands on
 * disk. A test turns name and title pairs into JSON text with pageList, hands it to ExportScripts,
 * then compares the folder's entries or a script's content with what it expects. For quoting, the
 * scripts are also executed: runScript swaps the program path for a stub that echoes its
 * arguments, so the text bash really passes on can be compared with the page name. The remaining
 * tests cover the icon, unusable input and write failures.
 */
#include "raycast/raycast.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "bridge/json.h"
#include "log/test_util.h"
#include "support/recorders.h"
#include "support/temp_home.h"

namespace fs = std::filesystem;
using namespace quorvane;

namespace {

// The first export test derives both its input and its expected file names from this array, so a
// page added here needs no second edit there.
const char* kPageNames[] = {"json-editor",   "sql-editor",   "text-diff",
                            "cron-executor", "base-convert", "timestamp-convert",
                            "url-coder",     "currency",     "git-statistics",
                            "regex",         "base64Image",  "base64Text",
                            "qrcode",        "xml-format",   "sym",
                            "home"};

std::string read(const fs::path& path) { return quorvane::testing::ReadFile(path.string()); }

// Going through the JSON library escapes quotes, backslashes and line breaks, so tests can pass
// such names as plain C++ strings. The keyword is the same for each page because no test looks at
// it.
std::string pageList(const std::vector<std::pair<std::string, std::string>>& pages) {
  bridge::Json list = bridge::Json::array();
  for (const auto& [name, title] : pages) {
    list.push_back({{"name", name}, {"title", title}, {"keyword", "k"}});
  }
  return list.dump();
}

class Export : public ::testing::Test {
 protected:
  // Lists direct children only, directories included: a subfolder shows up by its own name and its
  // content does not.
  std::set<std::string> files() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  // Must stay declared before dir_, whose initializer calls temp_.path(); members are initialized
  // in declaration order.
  quorvane::testing::TempDir temp_;
  fs::path dir_ = temp_.path();
};

TEST_F(Export, SixteenPagesGiveSixteenScriptsAndTheIcon) {
  std::vector<std::pair<std::string, std::string>> pages;
  for (const char* name : kPageNames) pages.emplace_back(name, std::string("Title of ") + name);
  raycast::ExportScripts(pageList(pages), dir_.string());
  std::set<std::string> expected = {"icon.png"};
  for (const char* name : kPageNames) expected.insert(std::string(name) + ".sh");
  EXPECT_EQ(files(), expected);
  // Scripts are run by the launcher: they are executable.
  struct stat info {};
  ASSERT_EQ(::stat((dir_ / "regex.sh").c_str(), &info), 0);
  EXPECT_TRUE(info.st_mode & S_IXUSR);
}

TEST_F(Export, ScriptFollowsTheTemplate) {
  raycast::ExportScripts(R"([{"name":"json-editor","title":"JSON Editor","keyword":"json"}])",
                         dir_.string());
  // Compares the whole file, so any change to spacing, line order or the final newline shows here.
  // The keyword given above has no line in the script, and a name of plain characters stands
  // unquoted in the command.
  EXPECT_EQ(read(dir_ / "json-editor.sh"),
            "#!/bin/bash\n"
            "\n"
            "# Required parameters:\n"
            "# @raycast.schemaVersion 1\n"
            "# @raycast.title JSON Editor\n"
            "# @raycast.mode silent\n"
            "\n"
            "# Optional parameters:\n"
            "# @raycast.icon icon.png\n"
            "# @raycast.packageName " QUORVANE_PACKAGE_NAME
            "\n"
            "\n"
            "# Documentation:\n"
            "# @raycast.description quorvane extension for raycast\n"
            "# @raycast.author " QUORVANE_AUTHOR
            "\n"
            "# @raycast.authorURL " QUORVANE_AUTHOR_URL
            "\n"
            "\n"
            "/Applications/quorvane.app/Contents/MacOS/quorvane -s -page json-editor\n");
}

TEST_F(Export, PageNameInTheTitleAndScriptsReplaced) {
  std::ofstream(dir_ / "regex.sh") << "old content\n";
  // The raw string needs the delimiter j: the title ends in a parenthesis followed by a quote,
  // which would close a plain R"( literal early.
  raycast::ExportScripts(R"j([{"name":"regex","title":"Open {{page}} ({{page}})"}])j",
                         dir_.string());
  const std::string script = read(dir_ / "regex.sh");
  EXPECT_NE(script.find("# @raycast.title Open regex (regex)\n"), std::string::npos) << script;
  EXPECT_EQ(script.find("old content"), std::string::npos);
}

TEST_F(Export, ExistingIconIsKeptAndANewOneIsTheDrawnPng) {
  // An empty array is still a valid list, so the icon is written although there are no scripts.
  raycast::ExportScripts("[]", dir_.string());
  const std::string icon = read(dir_ / "icon.png");
  EXPECT_EQ(icon, std::string(raycast::IconPng()));
  int width = 0, height = 0, channels = 0;
  unsigned char* pixels =
      stbi_load_from_memory(reinterpret_cast<const unsigned char*>(icon.data()),
                            static_cast<int>(icon.size()), &width, &height, &channels, 4);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(width, 80);
  EXPECT_EQ(height, 80);
  // The load above forces four channels, so a pixel takes 4 bytes and a row 320, with alpha at
  // index 3. For example, at(40, 2) points to byte (2 * 80 + 40) * 4 = 800.
  auto at = [&](int x, int y) { return pixels + (y * 80 + x) * 4; };
  EXPECT_EQ(at(0, 0)[3], 0) << "rounded corner is transparent";
  EXPECT_EQ(at(40, 2)[3], 255) << "square edge is opaque";
  EXPECT_LT(at(40, 2)[0], 200) << "square is grey";
  EXPECT_EQ(at(40, 2)[0], at(40, 2)[1]);
  EXPECT_EQ(at(40, 40)[0], 255) << "wrench crosses the middle in white";
  stbi_image_free(pixels);

  std::ofstream(dir_ / "icon.png") << "the user's own icon";
  raycast::ExportScripts(R"([{"name":"regex","title":"Regex"}])", dir_.string());
  EXPECT_EQ(read(dir_ / "icon.png"), "the user's own icon");
}

// Runs a script with the program path pointing at a stand-in that prints its arguments,
// one per line, and returns what it printed.
std::string runScript(const fs::path& dir, const std::string& script) {
  const fs::path stub = dir / "stub";
  std::ofstream(stub) << "#!/bin/bash\nprintf '%s\\n' \"$@\"\n";
  // The script executes the stub directly by its path, so the stub needs the execute bit.
  fs::permissions(stub, fs::perms::owner_all);
  std::string patched = script;
  const std::string program = "/Applications/quorvane.app/Contents/MacOS/quorvane";
  // The script must contain the program path: if find returned npos, replace would throw
  // std::out_of_range.
  patched.replace(patched.find(program), program.size(), stub.string());
  const fs::path copy = dir / "patched.sh";
  std::ofstream(copy) << patched;
  // Running inside dir matters to the callers: a stray "touch pwned" would create its file where
  // they look for it, and an unquoted * would expand to the names of the files there.
  const std::string command = "cd '" + dir.string() + "' && bash patched.sh";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  char buffer[256];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

TEST_F(Export, ShellSeesExactlyThePageName) {
  const std::vector<std::string> names = {
      "json-editor", "$(touch pwned)", "a;touch pwned", "x'y",   "`touch pwned`",
      "*",           "~root",          "two words",     "-dash", "ünïcödé",
      "\"quoted\"",  "new\nline",      "a\\b"};
  std::vector<std::pair<std::string, std::string>> pages;
  for (const auto& name : names) pages.emplace_back(name, "T");
  raycast::ExportScripts(pageList(pages), dir_.string());
  for (const auto& name : names) {
    const std::string out = runScript(dir_, read(dir_ / (name + ".sh")));
    // The stub's printf repeats its format for each argument, so a name split by the shell would
    // give extra lines: "two words" would print as two. The name with a line break also spans two
    // lines, but only because the break is part of the argument.
    EXPECT_EQ(out, "-s\n-page\n" + name + "\n") << name;
  }
  EXPECT_FALSE(fs::exists(dir_ / "pwned"));
}

TEST_F(Export, TitlesStayInTheirCommentLine) {
  raycast::ExportScripts(pageList({{"p1", "evil\ntouch pwned1"},
                                   {"p2", "cr\rlf\r\ntouch pwned2"},
                                   {"p3", "sep\u2028touch pwned3\u2029x\u0085y"},
                                   {"new\nline", "{{page}}"}}),
                         dir_.string());
  for (const char* name : {"p1", "p2", "p3", "new\nline"}) {
    const std::string script = read(dir_ / (std::string(name) + ".sh"));
    std::istringstream lines(script);
    std::string line;
    // The template has 17 lines. A title that kept its line feed would add one, and so does the
    // name "new\nline", whose break is kept in the command.
    int count = 0;
    while (std::getline(lines, line)) ++count;
    // A line break in the name stays inside the quotes of the last line.
    EXPECT_EQ(count, std::string(name) == "new\nline" ? 18 : 17) << name;
    runScript(dir_, script);
  }
  EXPECT_NE(read(dir_ / "p1.sh").find("# @raycast.title eviltouch pwned1\n"), std::string::npos);
  EXPECT_NE(read(dir_ / "p3.sh").find("# @raycast.title septouch pwned3xy\n"), std::string::npos);
  // The break that comes in through {{page}} is dropped from the title too, so cleaning only the
  // title as given would not be enough.
  EXPECT_NE(read(dir_ / "new\nline.sh").find("# @raycast.title newline\n"), std::string::npos);
  for (const char* file : {"pwned1", "pwned2", "pwned3"}) EXPECT_FALSE(fs::exists(dir_ / file));
}

TEST_F(Export, NamesThatWouldLeaveTheFolderAreSkipped) {
  const fs::path inner = dir_ / "scripts";
  fs::create_directories(inner);
  // The export goes one level below dir_ so that "../escape" would land in dir_ itself, where
  // files() would list it. The explicit length 5 keeps the NUL and the x after it in the name.
  raycast::ExportScripts(pageList({{"../escape", "T"},
                                   {"a/b", "T"},
                                   {".", "T"},
                                   {"..", "T"},
                                   {"", "T"},
                                   {std::string("nul\0x", 5), "T"},
                                   {"fine", "T"}}),
                         inner.string());
  EXPECT_EQ(files(), std::set<std::string>{"scripts"});
  std::set<std::string> written;
  for (const auto& entry : fs::directory_iterator(inner)) {
    written.insert(entry.path().filename().string());
  }
  EXPECT_EQ(written, (std::set<std::string>{"fine.sh", "icon.png"}));
  // A leading dot alone is accepted; just the names "." and ".." are refused.
  EXPECT_TRUE(raycast::SafePageName(".hidden"));
  EXPECT_FALSE(raycast::SafePageName("a/"));
}

TEST_F(Export, BadListsWriteNothingAndBadElementsAreSkipped) {
  // The third text is valid JSON but an object, not an array. Each of these prints a message and
  // leaves the folder without even the icon.
  for (const char* text : {"not json", "", "{\"name\":\"x\",\"title\":\"y\"}", "[1,"}) {
    ::testing::internal::CaptureStdout();
    raycast::ExportScripts(text, dir_.string());
    EXPECT_FALSE(::testing::internal::GetCapturedStdout().empty()) << text;
    EXPECT_TRUE(files().empty()) << text;
  }
  // Both name and title must be present, and a name that is a number is skipped. The keyword may
  // be missing, as the one exported element shows.
  raycast::ExportScripts(
      R"([1,"s",null,[],{"name":"no-title"},{"title":"no name"},{"name":5,"title":"T"},)"
      R"({"name":"ok","title":"OK"}])",
      dir_.string());
  EXPECT_EQ(files(), (std::set<std::string>{"ok.sh", "icon.png"}));
}

TEST_F(Export, AScriptThatCannotBeWrittenDoesNotStopTheOthers) {
  // A directory in the script's place makes the write fail, and its child keeps it from being
  // removed as an empty directory.
  fs::create_directories(dir_ / "blocked.sh" / "inside");
  // Without a shell the failure goes to the program's log.
  log::testutil::ScopedGlobalCapture log;
  raycast::ExportScripts(pageList({{"blocked", "B"}, {"open", "O"}}), dir_.string());
  const auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(" WARN  raycast.cpp:"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("[global]           - WriteString error:"), std::string::npos)
      << lines[0];
  EXPECT_TRUE(fs::is_directory(dir_ / "blocked.sh"));
  EXPECT_TRUE(fs::exists(dir_ / "open.sh"));
  EXPECT_TRUE(fs::exists(dir_ / "icon.png"));

  // With the shell's debug log handed over, the failure goes there instead.
  quorvane::testing::RecordingLog debugLog;
  raycast::ExportScripts(pageList({{"blocked", "B"}}), dir_.string(), &debugLog);
  // The capture is still active and holds the line from the first export, so a count of 1 means
  // that this failure added nothing to it.
  EXPECT_EQ(log.Lines().size(), 1u);
  ASSERT_EQ(debugLog.Lines().size(), 1u);
  // rfind with position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(debugLog.Lines()[0].rfind("WriteString error:", 0), 0u) << debugLog.Lines()[0];
}

}  // namespace
