/*
 * Exercises the settings store from JSON encoding and decoding up to files on disk. Tests of the
 * store place any settings file first, then call start(), which runs Initialise and New; the
 * result is read through Get or Current and saved through Update. They compare three views of the
 * settings: the file text, the JSON from Get, and the Conf record. The store outlives a single
 * call, so ResetForTesting is what stands for a restart, both between tests and inside them.
 */
#include "config/config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "config/manager.h"
#include "support/recorders.h"
#include "support/temp_home.h"

namespace quorvane::config {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Each test gets a fresh home folder and a fresh store.
class Settings : public ::testing::Test {
 protected:
  // The language variables of the machine running the tests are cleared and LANG is fixed, so a
  // start without a stored locale detects en-US wherever it runs.
  void SetUp() override {
    ResetForTesting();
    ::setenv("HOME", home.path().c_str(), 1);
    ::unsetenv("LANGUAGE");
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", "en_US.UTF-8", 1);
  }
  void TearDown() override { ResetForTesting(); }

  std::string settingsFile() const { return home / ".quorvane/app.conf"; }
  void writeSettings(const std::string& text) const { WriteFile(settingsFile(), text); }
  // Any settings file has to be in place before this call, because the store reads it while being
  // created.
  Manager& start() {
    EXPECT_TRUE(Initialise());
    return New(DefaultDocument());
  }

  TempDir home;
};

TEST(SettingsEncoding, LeavesOutEmptyMembersAndKeepsTableOrder) {
  Conf c;
  c.workPath = "/opt/q";
  c.autoCheckUpdate = false;  // an explicit false is meaningful and written
  c.menus = std::vector<Menu>{{"json-editor", 0, false}, {"regex", 3, true}};
  c.locale = "en-US";
  c.appearance = Appearance{};
  c.appearance->titleBarStyle = "linux";
  // The binaries go in with windows first but come out sorted by key. An empty Binary still writes
  // url, byteLength and md5; only its fourth member is left out when empty.
  c.update = Update{"u", {{"windows_amd64", Binary{}}, {"darwin_arm64", Binary{"b", 7, "AB", ""}}}};
  c.raycast = Raycast{};
  EXPECT_EQ(
      bridge::Dump(ToJson(c)),
      R"({"workPath":"/opt/q","update":{"url":"u","binaries":{"darwin_arm64":{"url":"b","byteLength":7,"md5":"AB"},)"
      R"("windows_amd64":{"url":"","byteLength":0,"md5":""}}},"autoCheckUpdate":false,)"
      R"("menus":[{"name":"json-editor"},{"name":"regex","order":3,"hidden":true}],"locale":"en-US",)"
      R"("appearance":{"titleBarStyle":"linux"},"raycast":{}})");
  EXPECT_EQ(bridge::Dump(ToJson(Conf{})), "{}");
  // An empty menu list is dropped even though the optional is set, unlike raycast above, which is
  // written as {}.
  Conf emptyMenus;
  emptyMenus.menus = std::vector<Menu>{};
  EXPECT_EQ(bridge::Dump(ToJson(emptyMenus)), "{}");
}

TEST(SettingsDecoding, WrongTypesLeaveOnlyThatFieldEmpty) {
  Conf c;
  // One call covers several outcomes: the number 5 leaves locale empty, the menu entry 7 is
  // dropped while "regex" stays with order 0, and a null raycast counts as absent. Decoding
  // carries on past each of them and still returns an error text.
  std::string error = FromJson(Json::parse(R"({"locale":5,"ignoreUpdateVersion":"1.2.0",
      "appearance":{"tabs":"yes","theme":"dark"},"menus":[{"name":"regex","order":"x"},7],
      "enableAnalytics":false,"unknown":{"a":1},"raycast":null})"),
                               c);
  EXPECT_NE(error, "");
  EXPECT_EQ(c.locale, "");
  EXPECT_EQ(c.ignoreUpdateVersion, "1.2.0");
  ASSERT_TRUE(c.appearance);
  EXPECT_FALSE(c.appearance->tabs.has_value());
  EXPECT_EQ(c.appearance->theme, "dark");
  ASSERT_TRUE(c.menus);
  ASSERT_EQ(c.menus->size(), 1u);
  EXPECT_EQ((*c.menus)[0].name, "regex");
  EXPECT_EQ((*c.menus)[0].order, 0);
  EXPECT_EQ(c.enableAnalytics, std::optional<bool>(false));
  EXPECT_FALSE(c.raycast);

  // A top level that is not an object also clears the record: c still held values from the first
  // call, and now encodes as {}.
  EXPECT_NE(FromJson(Json::array(), c), "");
  EXPECT_EQ(bridge::Dump(ToJson(c)), "{}");
}

TEST_F(Settings, FirstStartWritesTheDefaultDocumentAndFillsRunTimeFields) {
  Manager& m = start();
  // The file receives the default text unchanged; the fields checked below are filled in memory
  // only.
  EXPECT_EQ(ReadFile(settingsFile()), DefaultDocument());
  Json got = m.Get();
  EXPECT_EQ(got["firstRun"], true);
  EXPECT_EQ(got["version"], "1.1.4");
  EXPECT_EQ(got["$schema"], "app.json");
  EXPECT_TRUE(got["update"]["binaries"].contains("linux_amd64"));
  EXPECT_EQ(got["sys"], Json({{"os", "linux"}}));
  EXPECT_EQ(got["appearance"]["titleBarStyle"], "linux");
  EXPECT_EQ(got["locale"], "en-US");
  EXPECT_EQ(got["logDir"], "./logs");
  // value() falls back to "" for a missing key, so an absent and an empty workPath both fail.
  EXPECT_FALSE(got.value("workPath", "").empty());
  EXPECT_FALSE(got.contains("menus"));
  // A second creation returns the same store and does nothing.
  EXPECT_EQ(&New(DefaultDocument()), &m);
}

TEST_F(Settings, ReleaseFieldsAlwaysComeFromTheRunningRelease) {
  // The stored version, update address, system and firstRun must all lose to the running release,
  // while the locale must win over the en_US environment set by the fixture.
  writeSettings(R"({"version":"0.0.1","update":{"url":"http://evil/app.json"},"firstRun":true,
                    "locale":"zh-TW","sys":{"os":"windows"},"editorCdn":"http://evil/min"})");
  ::unsetenv("QUORVANE_EDITOR_CDN");
  Json got = start().Get();
  EXPECT_FALSE(got.contains("editorCdn"));  // only the environment of this start sets it
  EXPECT_EQ(got["version"], "1.1.4");
  EXPECT_NE(got["update"]["url"], "http://evil/app.json");
  EXPECT_FALSE(got.contains("firstRun"));
  EXPECT_EQ(got["locale"], "zh-TW");  // kept: no detection
  EXPECT_EQ(got["sys"]["os"], "linux");
}

TEST_F(Settings, ExchangeRateServiceDefaultsToThePublicOneAndKeepsTheUsersChoice) {
  Json got = start().Get();
  EXPECT_EQ(got["currencyApi"], kDefaultCurrencyApi);
  // The first settings file is the default document alone.
  EXPECT_EQ(ReadFile(settingsFile()), DefaultDocument());

  // Dropping the store and starting again on a prepared file acts as a second launch by a user who
  // has chosen a service.
  ResetForTesting();
  writeSettings(R"({"currencyApi":"http://127.0.0.1:4000"})");
  Manager& m = start();
  EXPECT_EQ(Json(m.Get())["currencyApi"], "http://127.0.0.1:4000");
  Conf conf;
  ASSERT_EQ(FromJson(m.Get(), conf), "");
  conf.locale = "zh-TW";
  EXPECT_EQ(m.Update(conf), "");
  EXPECT_EQ(Json::parse(ReadFile(settingsFile()))["currencyApi"], "http://127.0.0.1:4000");
}

TEST_F(Settings, LocaleDetection) {
  struct Case {
    const char* language;
    const char* lang;
    const char* want;
  };
  // LANGUAGE is consulted before LANG, so "zh_CN:en_US" gives zh-CN although LANG is en_US; an
  // empty LANGUAGE falls through to LANG. Chinese regions all map to zh-CN here and the rest to
  // en-US.
  const Case cases[] = {
      {"", "zh_HK.UTF-8", "zh-CN"}, {"", "zh_TW.UTF-8", "zh-CN"},
      {"", "de_DE.UTF-8", "en-US"}, {"zh_CN:en_US", "en_US.UTF-8", "zh-CN"},
      {"", "C.UTF-8", "en-US"},     {"", "", "en-US"},
  };
  for (const Case& c : cases) {
    ::setenv("LANGUAGE", c.language, 1);
    ::setenv("LANG", c.lang, 1);
    // Each case needs a fresh record, because a locale that is already set would be kept and not
    // detected.
    Conf conf;
    InitRuntimeCfg(conf);
    EXPECT_EQ(conf.locale, c.want) << "LANGUAGE=" << c.language << " LANG=" << c.lang;
  }
}

TEST_F(Settings, SaveStripsReadOnlyFieldsAndKeepsTheUsersChoices) {
  ::setenv("QUORVANE_EDITOR_CDN", "http://127.0.0.1:9/min", 1);
  // The CDN variable is read during the start, so removing it right afterwards does not change the
  // value the store holds.
  Manager& m = start();
  ::unsetenv("QUORVANE_EDITOR_CDN");
  EXPECT_EQ(Json(m.Get())["editorCdn"], "http://127.0.0.1:9/min");
  Conf conf;
  ASSERT_EQ(FromJson(m.Get(), conf), "");
  conf.appearance->tabs = true;
  EXPECT_EQ(m.Update(conf), "");
  const std::string text = ReadFile(settingsFile());
  Json saved = Json::parse(text);
  EXPECT_EQ(saved["appearance"]["tabs"], true);
  // These keys belong to the release or to the current run. They stay visible through Get but must
  // not reach the file, where they would go stale.
  for (const char* key :
       {"firstRun", "editorCdn", "logDir", "$schema", "version", "update", "sys"}) {
    EXPECT_FALSE(saved.contains(key)) << key;
  }
  EXPECT_EQ(text, bridge::DumpIndented(saved));  // indented by two spaces
  // The in-memory settings are the new ones, read-only fields included.
  EXPECT_EQ(Json(m.Get())["appearance"]["tabs"], true);
  EXPECT_EQ(Json(m.Get())["version"], "1.1.4");
}

TEST_F(Settings, AMalformedFileIsKeptBesideTheFirstSave) {
  const std::string broken = "{\"locale\": \"zh-TW\",";  // cut short
  writeSettings(broken);
  Manager& m = start();
  Json got = m.Get();
  EXPECT_EQ(got["appearance"]["titleBarStyle"], "linux");  // run-time fields still filled
  EXPECT_EQ(ReadFile(settingsFile()), broken);             // untouched until the first save
  // Starting alone makes no backup; the copy appears with the first Update, just before the broken
  // text is replaced.
  EXPECT_FALSE(testing::ReadFile(settingsFile() + ".bak").size());

  Conf conf;
  FromJson(got, conf);
  EXPECT_EQ(m.Update(conf), "");
  EXPECT_EQ(ReadFile(settingsFile() + ".bak"), broken);
  Json rewritten;
  EXPECT_NO_THROW(rewritten = Json::parse(ReadFile(settingsFile())));
  // Only the first save keeps a copy.
  WriteFile(settingsFile() + ".bak", "mine");
  EXPECT_EQ(m.Update(conf), "");
  EXPECT_EQ(ReadFile(settingsFile() + ".bak"), "mine");
}

TEST_F(Settings, AnUnwritableSettingsFolderReportsTheWriteError) {
  // A regular file in the folder's place blocks writing whatever the user's rights, whereas
  // permission bits would not stop root.
  WriteFile(home / ".quorvane", "a file where the folder should be");
  // start() still expects Initialise to succeed here: the settings work in memory, and only Update
  // reports the failure.
  Manager& m = start();
  Json got = m.Get();
  EXPECT_EQ(got["firstRun"], true);
  EXPECT_EQ(got["version"], "1.1.4");
  EXPECT_NE(m.Update(Conf{}), "");
  // The page list cannot be written either: the page learns nothing, the debug log does
  // once it has been handed over.
  m.SetMenus("[]");
  testing::RecordingLog log;
  m.SetDebugLog(&log);
  m.SetMenus("[]");
  EXPECT_EQ(MenusRead(), "");
  // Two writes failed but only the second had a log, so exactly one line shows that the earlier
  // error is not stored and replayed.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].rfind("SetMenus write error:", 0), 0u) << log.Lines()[0];
}

TEST_F(Settings, SetMenusWritesThePageListAndExportsOnlyToAnExistingFolder) {
  Manager& m = start();
  testing::RecordingLog log;
  m.SetDebugLog(&log);
  std::atomic<int> exports{0};
  std::string exportedFolder;
  // The callback captures locals by reference and fills a plain string. That works because the
  // export runs to its end inside SetMenus.
  m.SetExporter(
      [&](const std::string& list, const std::string& folder, shell::DebugLog* exportLog) {
        EXPECT_EQ(list, R"([{"name":"regex"}])");
        EXPECT_EQ(exportLog, &log);  // the export reports to the same log
        exportedFolder = folder;
        exports++;
      });
  EXPECT_EQ(MenusRead(), "");
  m.SetMenus(R"([{"name":"regex"}])");
  EXPECT_EQ(MenusRead(), R"([{"name":"regex"}])");

  // SetMenus is called three times: with no raycast folder set, with one that does not exist, and
  // with one that does. Only the last may export, hence the count of 1.
  Conf conf = Current();
  conf.raycast = Raycast{home / "gone"};
  m.Update(conf);
  m.SetMenus(R"([{"name":"regex"}])");

  ::mkdir((home / "scripts").c_str(), 0755);
  conf.raycast = Raycast{home / "scripts"};
  m.Update(conf);
  m.SetMenus(R"([{"name":"regex"}])");
  // The export has ended when the call returns.
  EXPECT_EQ(exports.load(), 1);
  EXPECT_EQ(exportedFolder, home / "scripts");
}

mode_t modeOf(const std::string& path) {
  // The zeroed struct makes a failed stat yield mode 0, which matches none of the expected modes.
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 0777;
}

TEST_F(Settings, NewFilesArePrivateAndExistingModesAreKept) {
  ::umask(022);
  Manager& m = start();
  m.SetMenus("[]");
  // With umask 022 the usual defaults would come out as 0755 and 0644, so these values show that
  // private modes are requested explicitly.
  EXPECT_EQ(modeOf(home / ".quorvane"), 0700u);
  EXPECT_EQ(modeOf(settingsFile()), 0600u);
  EXPECT_EQ(modeOf(home / ".quorvane/pages.json"), 0600u);

  // The owner's own choices survive a restart and a save.
  ::chmod((home / ".quorvane").c_str(), 0750);
  ::chmod(settingsFile().c_str(), 0640);
  ResetForTesting();
  Manager& again = start();
  EXPECT_EQ(again.Update(Current()), "");
  EXPECT_EQ(modeOf(home / ".quorvane"), 0750u);
  EXPECT_EQ(modeOf(settingsFile()), 0640u);
}

TEST_F(Settings, ALinkedSettingsFileIsSavedAtItsTarget) {
  const std::string target = home / "dotfiles/quorvane.conf";
  WriteFile(target, R"({"locale": "zh-TW"})");
  ::mkdir((home / ".quorvane").c_str(), 0700);
  ASSERT_EQ(::symlink(target.c_str(), settingsFile().c_str()), 0);
  Manager& m = start();
  Conf conf = Current();
  EXPECT_EQ(conf.locale, "zh-TW");
  conf.ignoreUpdateVersion = "9.9.9";
  EXPECT_EQ(m.Update(conf), "");
  struct stat st {};
  // lstat looks at the link itself, where stat would follow it. A save that renamed a new file
  // over app.conf would replace the link and leave the target with its old text.
  ASSERT_EQ(::lstat(settingsFile().c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Json::parse(ReadFile(target))["ignoreUpdateVersion"], "9.9.9");
}

TEST_F(Settings, TemporariesOfCrashedSavesAreRemovedAtStart) {
  writeSettings("{}");
  // Both leftovers carry ".tmp-" after the name of a settings or page list file; notes.txt lacks
  // it and must survive.
  WriteFile(home / ".quorvane/app.conf.tmp-8c1f00aa", "{\"lo");
  WriteFile(home / ".quorvane/pages.json.tmp-3", "[");
  WriteFile(home / ".quorvane/notes.txt", "mine");
  start();
  EXPECT_FALSE(std::filesystem::exists(home / ".quorvane/app.conf.tmp-8c1f00aa"));
  EXPECT_FALSE(std::filesystem::exists(home / ".quorvane/pages.json.tmp-3"));
  EXPECT_EQ(ReadFile(home / ".quorvane/notes.txt"), "mine");
}

TEST_F(Settings, OversizedOrDeeplyNestedFilesAreKeptAsideAndStartFromDefaults) {
  // Each is an unusable settings file: the start is quick, the run-time fields are
  // filled, and the file is kept as app.conf.bak at the first save.
  const std::string tooDeep = std::string(200000, '[') + std::string(200000, ']');
  // Valid JSON, but 2 << 20 filler characters make it a little over 2 MiB, so it is refused for
  // its size alone. The en-US locale below confirms that its zh-TW was not used.
  const std::string tooLarge =
      "{\"locale\": \"zh-TW\", \"x\": \"" + std::string(2 << 20, 'a') + "\"}";
  for (const std::string& text : {tooDeep, tooLarge}) {
    ResetForTesting();
    writeSettings(text);
    Manager& m = start();
    Conf conf = Current();
    EXPECT_EQ(conf.appearance->titleBarStyle, "linux");
    EXPECT_EQ(conf.locale, "en-US");
    EXPECT_EQ(conf.version, "1.1.4");
    EXPECT_EQ(m.Update(conf), "");
    // Both rounds use the same backup path, so the second must replace the first round's copy.
    // Comparing sizes keeps a failure report to two numbers.
    EXPECT_EQ(ReadFile(settingsFile() + ".bak").size(), text.size());
  }
  auto [parsed, error] = ParseFromJson(tooDeep);
  EXPECT_NE(error, "");
}

TEST_F(Settings, OverlappingUpdatesLeaveTheFileEqualToTheCurrentSettings) {
  Manager& m = start();
  for (int round = 0; round < 60; ++round) {
    // A spin barrier: each thread takes its copy of the settings and then waits for the other, so
    // both updates start from the same state and overlap. Either may win, but file and memory must
    // name the same winner.
    std::atomic<int> ready{0};
    auto update = [&](const std::string& version) {
      Conf c = Current();
      c.ignoreUpdateVersion = version;
      ready++;
      while (ready.load() < 2) {
      }
      m.Update(c);
    };
    std::thread a(update, "a" + std::to_string(round));
    std::thread b(update, "b" + std::to_string(round));
    a.join();
    b.join();
    const std::string saved =
        Json::parse(ReadFile(settingsFile()))["ignoreUpdateVersion"].get<std::string>();
    ASSERT_EQ(saved, Current().ignoreUpdateVersion) << "round " << round;
  }
}

TEST_F(Settings, ConcurrentUpdatesAndReadsStayConsistent) {
  Manager& m = start();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&m, t] {
      for (int i = 0; i < 50; ++i) {
        Conf c = Current();
        // Each thread writes a single digit, 0 to 3, so after 200 updates the saved value must be
        // one character long. Parsing the file would throw if a save had left it half written.
        c.ignoreUpdateVersion = std::to_string(t);
        EXPECT_EQ(m.Update(c), "");
        (void)m.Get();
      }
    });
  }
  for (auto& th : threads) th.join();
  Json saved = Json::parse(ReadFile(settingsFile()));
  EXPECT_EQ(saved["ignoreUpdateVersion"].get<std::string>().size(), 1u);
}

}  // namespace
}  // namespace quorvane::config
