// Self-update against a local update server: the version rule, size texts, where updates
// may come from, the check, the download with its failures, signatures, and replacing
// the executable.
#include "update/update.h"

#include <cryptopp/base64.h>
#include <cryptopp/hex.h>
#include <cryptopp/osrng.h>
#include <cryptopp/xed25519.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "config/config.h"
#include "support/local_http_server.h"
#include "support/temp_home.h"
#include "update/address.h"
#include "update/signature.h"
#include "update/version.h"
#include "utils/md5/md5.h"
#include "utils_tarzip/archive_maker.h"

using namespace quorvane;
using namespace std::chrono_literals;
using quorvane::testing::ReadFile;
using quorvane::testing::TempDir;
using quorvane::testing::WriteFile;
namespace fs = std::filesystem;

namespace {

// A package holding one file under the given name.
std::string tarOf(const std::string& name, const std::string& content) {
  // The name goes in exactly as given, so callers choose whether it starts with "/". That matters
  // to the tests: "/quorvane" is staged, while "quorvane" is refused before anything is written.
  quorvane::testing::TarEntry entry;
  entry.name = name;
  entry.content = content;
  return quorvane::testing::MakeTar({entry});
}

// One gzip member holding the bytes.
std::string gzipOf(const std::string& data) {
  z_stream z{};
  // Window bits 15 + 16 ask zlib for the largest window plus a gzip header and trailer, so the
  // result is a complete gzip member rather than a zlib stream.
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  // deflateBound gives the largest size the compressed data can take, so one deflate call with
  // Z_FINISH has room to end the stream and no output loop is needed.
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  // zlib counts input in a uInt, which is 32 bits on the usual platforms. The largest input here
  // is 64 MiB, so the cast loses nothing.
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  // The buffer was sized for the worst case. Cutting it to total_out matters because stray zero
  // bytes between members would break the concatenation done by gzipBomb.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A package of a few megabytes that unpacks to `gibibytes` GiB of zeros under the name
// "/quorvane": a tar header declaring that size (in the base-256 form of large sizes),
// then gzip members of 64 MiB of zeros each, which a gzip reader joins into one stream.
std::string gzipBomb(int gibibytes) {
  // A tar header is one 512-byte block. Filling it with zeros first also ends each text field
  // copied in below with a NUL.
  std::string header(512, '\0');
  std::memcpy(header.data(), "/quorvane", 9);
  std::memcpy(header.data() + 100, "0000755", 7);
  std::memcpy(header.data() + 108, "0000000", 7);
  std::memcpy(header.data() + 116, "0000000", 7);
  // The cast comes before the shift because 4 << 30 does not fit in an int.
  std::uint64_t size = static_cast<std::uint64_t>(gibibytes) << 30;
  // The high bit of the first size byte marks the base-256 form. The loop then writes the number
  // big-endian, from byte 135 down to 125. For 4 GiB, which is 2^32, bytes 135 to 132 become 0 and
  // byte 131 becomes 1.
  header[124] = static_cast<char>(0x80);
  for (int i = 135; i > 124; --i, size >>= 8) header[i] = static_cast<char>(size & 0xff);
  std::memcpy(header.data() + 136, "00000000000", 11);
  header[156] = '0';
  // An octal escape takes at most three digits, so this literal is "ustar", one NUL and the two
  // characters "00": the 8 bytes of magic and version.
  std::memcpy(header.data() + 257, "ustar\00000", 8);
  // The checksum is defined over the header with its own field read as eight spaces, so the spaces
  // must be in place before the sum is taken, and the other fields must be final by then.
  std::memset(header.data() + 148, ' ', 8);
  unsigned sum = 0;
  // Bytes are added as unsigned: the 0x80 marker has to count as 128, not as -128.
  for (unsigned char c : header) sum += c;
  // Six octal digits and the NUL from snprintf fill 7 of the 8 bytes. The last one keeps its
  // space, which gives the usual digits, NUL, space layout.
  std::snprintf(header.data() + 148, 8, "%06o", sum);
  std::string bomb = gzipOf(header);
  // The 64 MiB block is compressed once and its bytes are reused. Sixteen copies make 1 GiB, so
  // gzipBomb(4) appends 64 members, eight times the 512 MiB that unpacking allows.
  const std::string zeros = gzipOf(std::string(64u << 20, '\0'));
  for (int i = 0; i < gibibytes * 16; ++i) bomb += zeros;
  return bomb;
}

// The pair 1.9.0 and 1.10.0 separates number order from text order, where "10" would sort before
// "9". An extra last piece does not make 1.1.1 newer than 1.1, and a piece such as "5-beta" does
// not count as newer, but an empty running version accepts "1".
TEST(VersionRule, ComparesPieceByPieceAsNumbers) {
  struct Case {
    const char* running;
    const char* manifest;
    bool newer;
  } cases[] = {
      {"1.1.4", "1.1.5", true},     {"1.1.4", "1.2.0", true},       {"1.1.4", "1.1.4", false},
      {"1.1.4", "1.0.9", false},    {"1.2.0", "1.1.5", false},      {"1.9.0", "1.10.0", true},
      {"1.1", "1.1.1", false},      {"1.1.4", "1.1.5-beta", false}, {"1.1.0", "1.1.5-beta", false},
      {"1.1.4", "2", true},         {"1.1.4", "1.1", false},        {"", "1", true},
      {"1.1.4", "not json", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(update::compare(c.running, c.manifest), c.newer) << c.running << " vs " << c.manifest;
}

// The expected texts fit rounding to one decimal first and then, from 10 upwards, to a whole
// number with ties to even: 123.456 becomes 123.5 and then 124, while 124.5 becomes 124. The unit
// is picked before rounding, so 999950 reads "1000 kB" and not "1.0 MB".
TEST(SizeText, UnitsOfAThousand) {
  struct Case {
    std::uint64_t n;
    const char* text;
  } cases[] = {{0, "0 B"},
               {9, "9 B"},
               {10, "10 B"},
               {999, "999 B"},
               {1000, "1.0 kB"},
               {1500, "1.5 kB"},
               {9950, "10 kB"},
               {123456, "124 kB"},
               {124500, "124 kB"},
               {999950, "1000 kB"},
               {5745359, "5.7 MB"},
               {6176919, "6.2 MB"},
               {18446744073709551615ull, "18 EB"}};
  for (const Case& c : cases) EXPECT_EQ(update::SizeText(c.n), c.text) << c.n;
}

TEST(UpdateAddress, HttpsEverywhereHttpOnlyOnLoopback) {
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://dl.example.com/app.json", true},
      {"HTTPS://dl.example.com/app.json", true},
      {"http://127.0.0.1:8080/app.json", true},
      {"http://127.1.2.3/x", true},
      {"http://localhost:1/x", true},
      {"http://[::1]:8080/x", true},
      {"http://dl.example.com/app.json", false},
      {"http://127.0.0.1.example.com/x", false},
      {"http://127.0.0.1@example.com/x", false},  // the host is the part after "@"
      {"http://example.com#@127.0.0.1/", false},
      {"http://2130706433/x", false},
      {"ftp://127.0.0.1/x", false},
      {"file:///etc/passwd", false},
      {"https:// example.com", false},
      {"https://exa\\mple.com", false},
      {"127.0.0.1/app.json", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(update::IsAllowedAddress(c.url), c.allowed) << c.url;
}

// Passed to the code under test as the platform key, so the results do not depend on the
// architecture the tests run on.
const std::string kPlatform = "linux_amd64";

// The new executable, its package and MD5, and a local update server.
class UpdateServerTest : public ::testing::Test {
 protected:
  // Routes are registered before the server starts. The handlers capture the fixture and read
  // manifest, package and hopTarget when a request arrives, so a test can change those members
  // afterwards and the next answer follows.
  void SetUp() override {
    exe = dir / "quorvane";
    WriteFile(exe, "old executable");
    ::chmod(exe.c_str(), 0750);
    WriteFile(dir / "new", newContent);
    // Md5 takes a path, which is why the new content is also written to a file. The sum covers the
    // unpacked executable, not the package around it.
    newMd5 = utils::md5::Md5(dir / "new");
    package = tarOf("/quorvane", newContent);

    server.server().Get("/app.json", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(manifest, "application/json");
    });
    server.server().Get("/binaries/q.tar.gz",
                        [this](const httplib::Request&, httplib::Response& res) {
                          ++packageRequests;
                          res.set_content(package, "application/gzip");
                        });
    server.server().Get("/slow.tar.gz", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/gzip",
                                       [this](std::size_t offset, httplib::DataSink& sink) {
                                         // The offset is the number of bytes already sent. At one
                                         // byte per 50 ms the package trickles out at about 20
                                         // bytes a second, which leaves time to cancel in the
                                         // middle.
                                         if (offset >= package.size()) {
                                           sink.done();
                                           return true;
                                         }
                                         std::this_thread::sleep_for(50ms);
                                         sink.write(package.data() + offset, 1);
                                         return true;
                                       });
    });
    server.server().Get("/stall.tar.gz", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/gzip",
                                       [this](std::size_t offset, httplib::DataSink& sink) {
                                         // Ten bytes go out, then the handler holds the connection
                                         // without sending more. Returning false afterwards drops
                                         // it, so the body never ends properly.
                                         if (offset == 0) {
                                           sink.write(package.data(), 10);
                                           return true;
                                         }
                                         server.Stalled(20s);
                                         return false;
                                       });
    });
    // A redirect chain whose middle hop is a plain-http address that is not loopback by
    // its text (an IPv4-mapped IPv6 address), though it reaches this server.
    server.server().Get("/hop1", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("http://[::ffff:127.0.0.1]:" + std::to_string(server.port()) + "/hop2");
    });
    server.server().Get("/hop2", [this](const httplib::Request&, httplib::Response& res) {
      // Counts requests that really reach this hop. The redirect test needs it to stay 0, since an
      // error message alone would not prove that the address was left unasked.
      ++middleHops;
      res.set_redirect(server.url(hopTarget));
    });
    server.server().Get("/loopback-hop", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect(server.url(hopTarget));
    });
    // 100 MB of manifest, with its length announced or in chunks; counts what got out.
    auto huge = [this](bool announced) {
      return [this, announced](const httplib::Request&, httplib::Response& res) {
        const std::size_t total = 100u << 20;
        auto provide = [this, total](std::size_t offset, httplib::DataSink& sink) {
          // 100 MiB is exactly 1600 blocks of 64 KiB, so writing whole blocks ends precisely at
          // the announced length.
          static const std::string block(64 * 1024, ' ');
          if (offset >= total) {
            sink.done();
            return true;
          }
          // The write fails once the client has closed the connection. Returning before the
          // addition keeps hugeSent to blocks that were accepted for sending.
          if (!sink.write(block.data(), block.size())) return false;
          hugeSent += block.size();
          return true;
        };
        if (announced) {
          res.set_content_provider(
              total, "application/json",
              [provide](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                return provide(offset, sink);
              });
        } else {
          res.set_chunked_content_provider("application/json", provide);
        }
      };
    };
    server.server().Get("/huge.json", huge(true));
    server.server().Get("/huge-chunked.json", huge(false));
    server.Start();
  }

  // The length is taken from package at the time of the call. A test that replaces the package
  // afterwards must set byteLength itself, or the size check fails before the fault it wants to
  // reach.
  config::Binary entry(const std::string& path = "/binaries/q.tar.gz") const {
    return config::Binary{server.url(path), package.size(), newMd5, ""};
  }
  config::Update record(const config::Binary& binary) const {
    return config::Update{server.url("/app.json"), {{kPlatform, binary}}};
  }
  update::UpdaterOptions options() {
    update::UpdaterOptions o;
    o.executablePath = exe;
    o.platformKey = kPlatform;
    o.manifestUrl = server.url("/app.json");
    // Stands in for the real restart, so the test process goes on running. The count shows whether
    // the restart was reached, and the text must come back as the result of ReplaceAndRestart.
    o.restart = [this] {
      ++restarts;
      return std::string("restart refused");
    };
    o.limits.connectTimeoutSeconds = 5;
    // Two seconds is far below the 20 s for which /stall.tar.gz holds the connection, so it is the
    // client that gives up there.
    o.limits.lowSpeedSeconds = 2;
    return o;
  }
  // Nothing beside E but what the test left there.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) {
      const std::string name = e.path().filename();
      if (name != "quorvane" && name != "new") names.push_back(name);
    }
    // Directory iteration has no fixed order, and the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir;
  std::string exe;
  std::string newContent = std::string("new executable ") + std::string(300000, 'x');
  std::string newMd5;
  std::string package;
  std::string manifest;
  // The counters are atomic because handlers change them on server threads while the test thread
  // reads them.
  std::atomic<int> packageRequests{0};
  std::atomic<int> middleHops{0};
  std::string hopTarget = "/binaries/q.tar.gz";
  std::atomic<std::size_t> hugeSent{0};
  int restarts = 0;
  // Declared last and therefore destroyed first, while the strings and counters used by its
  // handlers still exist. Keep new members above it.
  quorvane::testing::LocalHttpServer server;
};

// An equal version still returns its version and conf, with hasUpdate false. A manifest that lacks
// this platform, cannot be parsed or names a refused address gives the empty result. The last case
// nests 100000 arrays, which must come back as a bad manifest and not exhaust the stack.
TEST_F(UpdateServerTest, CheckOffersANewerVersionOnlyWithAPackageForThisPlatform) {
  // The length 5 and the sum "AB" match no package. The check passes them on unverified; they are
  // compared only when a download happens.
  const std::string entryJson =
      R"({"url":")" + server.url("/binaries/q.tar.gz") + R"(","byteLength":5,"md5":"AB"})";
  struct Case {
    std::string manifest;
    bool hasUpdate;
    std::string version;
  } cases[] = {
      {R"({"version":"1.2.0","update":{"binaries":{"linux_amd64":)" + entryJson + "}}}", true,
       "1.2.0"},
      {R"({"version":"1.1.4","update":{"binaries":{"linux_amd64":)" + entryJson + "}}}", false,
       "1.1.4"},
      {R"({"version":"1.2.0","update":{"binaries":{"windows_amd64":)" + entryJson + "}}}", false,
       ""},
      {R"({"version":"1.2.0"})", false, ""},
      {"not json", false, ""},
      {"", false, ""},
      {R"({"version":"1.2.0","update":{"binaries":{"linux_amd64":{"url":"http://dl.example.com/q.tar.gz"}}}})",
       false, ""},
      {std::string(100000, '[') + std::string(100000, ']'), false, ""},
  };
  for (const Case& c : cases) {
    manifest = c.manifest;
    auto result = update::checkUpdate(server.url("/app.json"), "1.1.4", kPlatform, {});
    EXPECT_EQ(result.hasUpdate, c.hasUpdate) << c.manifest.substr(0, 80);
    EXPECT_EQ(result.version, c.version) << c.manifest.substr(0, 80);
    EXPECT_EQ(result.conf.has_value(), !c.version.empty());
  }
  // The result crosses the bridge with the whole manifest.
  manifest = cases[0].manifest;
  bridge::Json json =
      update::ToJson(update::checkUpdate(server.url("/app.json"), "1.1.4", kPlatform, {}));
  EXPECT_EQ(json["hasUpdate"], true);
  EXPECT_EQ(json["conf"]["update"]["binaries"]["linux_amd64"]["md5"], "AB");
  // An empty result still serialises conf as an object, not as null, and canReplace starts out
  // true.
  EXPECT_EQ(update::ToJson(update::CheckUpdateResult{}).dump(),
            R"({"hasUpdate":false,"version":"","conf":{},"canReplace":true})");

  // 404, and a manifest address that is not https, give the empty result.
  EXPECT_EQ(update::checkUpdate(server.url("/missing.json"), "1.1.4", kPlatform, {}).version, "");
  EXPECT_EQ(update::checkUpdate("http://dl.example.com/app.json", "1.1.4", kPlatform, {}).version,
            "");
}

TEST_F(UpdateServerTest, DownloadStagesTheCheckedExecutableAndLeavesNothingElse) {
  update::Updater updater(options());
  auto before = updater.QueryProgress();
  EXPECT_EQ(
      update::ToJson(before).dump(),
      R"({"total":"0","current":"0","percent":0.0,"errorMsg":"","finished":false,"canceled":false})");

  // Update returns only when the work is over, so the progress read next is already the final
  // state.
  updater.Update(record(entry()));
  auto p = updater.QueryProgress();
  EXPECT_EQ(p.errorMsg, "");
  EXPECT_TRUE(p.finished);
  EXPECT_FALSE(p.canceled);
  EXPECT_FLOAT_EQ(p.percent, 1.0f);
  EXPECT_EQ(p.total, update::SizeText(package.size()));
  EXPECT_EQ(p.current, p.total);
  EXPECT_EQ(ReadFile(exe + ".tmp"), newContent);
  EXPECT_EQ(ReadFile(exe), "old executable");
  EXPECT_EQ(leftovers(), std::vector<std::string>{"quorvane.tmp"});
  struct stat st {};
  ::stat((exe + ".tmp").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0750u);  // the running executable's mode

  // Already staged: finishes at once, without downloading again.
  update::Updater again(options());
  again.Update(record(entry()));
  p = again.QueryProgress();
  EXPECT_TRUE(p.finished);
  EXPECT_FLOAT_EQ(p.percent, 1.0f);
  EXPECT_EQ(p.current, p.total);
  // One request for two Update calls: the second updater recognised the staged file left by the
  // first, although the two objects share nothing but the disk.
  EXPECT_EQ(packageRequests, 1);

  // Replacing: E holds the new content, the staged file is gone; a failed restart is
  // reported, and a second attempt finds nothing to apply.
  EXPECT_EQ(updater.ReplaceAndRestart(), "restart refused");
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(ReadFile(exe), newContent);
  ::stat(exe.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0750u);
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
  // The first attempt moved the staged file onto the executable even though the restart was
  // refused. The second therefore stops at the missing file, and the restart count stays at 1.
  EXPECT_EQ(updater.ReplaceAndRestart(), "open " + exe + ".tmp: No such file or directory");
  EXPECT_EQ(restarts, 1);
}

TEST_F(UpdateServerTest, EveryBadPackageFailsClosed) {
  // The cases overwrite package, so the intact bytes are kept here. The loop puts them back before
  // each case.
  const std::string good = package;
  // The server sends this package, and the manifest names its length.
  auto serve = [&](std::string bytes) {
    // The bytes are captured by copy because the parameter is gone by the time the loop calls the
    // returned function. Setting byteLength as well lets the bad package pass the size check and
    // fail on its content.
    return [&, bytes](config::Binary& b) {
      package = bytes;
      b.byteLength = package.size();
    };
  };
  std::vector<quorvane::testing::TarEntry> many;
  // 65 entries are one more than the 64 allowed.
  for (int i = 0; i < 65; ++i)
    many.push_back(quorvane::testing::File("/f" + std::to_string(i), "x"));
  struct Case {
    const char* what;
    std::function<void(config::Binary&)> prepare;
    std::string error;  // "" for any non-empty error
  } cases[] = {
      {"404", [&](config::Binary& b) { b.url = server.url("/nothing.tar.gz"); }, "状态码：404"},
      {"not gzip", serve("plain text, not gzip"), ""},
      {"wrong file", serve(tarOf("/other", newContent)),
       "更新包无效：没有新程序的条目 \"/quorvane\""},
      // What "tar czf p.tar.gz quorvane" makes: the entry would land beside the unpack
      // folder, so nothing of it is written.
      {"entry without a leading slash", serve(tarOf("quorvane", newContent)),
       "更新包无效：archive entry \"quorvane\" does not begin with \"/\""},
      {"wrong md5", [&](config::Binary& b) { b.md5 = "00000000000000000000000000000000"; },
       "下载的更新已损坏（校验和不符）"},
      {"lower-case md5",
       [&](config::Binary& b) {
         // The sum is compared with regard to case: the same digits in lower case count as a
         // mismatch.
         for (char& c : b.md5) c = static_cast<char>(std::tolower(c));
       },
       "下载的更新已损坏（校验和不符）"},
      {"truncated", serve(good.substr(0, good.size() / 2)), ""},
      {"escaping entry", serve(tarOf("/../quorvane", "evil")), ""},
      // Sizes: longer or shorter than the manifest says, a gzip bomb of 4 GiB of zeros,
      // more entries than a package holds.
      {"longer than announced", [&](config::Binary& b) { b.byteLength = package.size() - 1; },
       "更新包大小与清单不符：超过 " + std::to_string(good.size() - 1) + " 字节"},
      {"shorter than announced", [&](config::Binary& b) { b.byteLength = package.size() + 1; },
       "更新包大小与清单不符：收到 " + std::to_string(good.size()) + " 字节，应为 " +
           std::to_string(good.size() + 1) + " 字节"},
      {"gzip bomb", serve(gzipBomb(4)), "更新包无效：archive unpacks to more than 536870912 bytes"},
      {"many entries", serve(quorvane::testing::MakeTar(many)),
       "更新包无效：archive holds more than 64 entries"},
      {"http elsewhere", [&](config::Binary& b) { b.url = "http://dl.example.com/q.tar.gz"; },
       "拒绝不安全的下载地址:http://dl.example.com/q.tar.gz"},
      {"stalled server", [&](config::Binary& b) { b.url = server.url("/stall.tar.gz"); }, ""},
  };
  for (const Case& c : cases) {
    package = good;
    // The entry starts out valid for the good package and prepare then spoils one thing, so the
    // error can be traced to that case alone.
    config::Binary binary = entry();
    c.prepare(binary);
    update::Updater updater(options());
    updater.Update(record(binary));
    auto p = updater.QueryProgress();
    EXPECT_TRUE(p.finished) << c.what;
    if (c.error.empty()) {
      EXPECT_NE(p.errorMsg, "") << c.what;
    } else {
      EXPECT_EQ(p.errorMsg, c.error) << c.what;
    }
    EXPECT_EQ(ReadFile(exe), "old executable") << c.what;
    EXPECT_FALSE(fs::exists(exe + ".tmp")) << c.what;
    EXPECT_FALSE(fs::exists(dir / "evil") || fs::exists(dir / "other")) << c.what;
    // Only the 404 leaves its (empty) package file behind.
    for (const std::string& name : leftovers()) {
      EXPECT_EQ(name, "quorvane.tar.gz") << c.what;
      EXPECT_EQ(ReadFile(dir / name), "") << c.what;
    }
    std::error_code ec;
    // The next case needs an empty folder, otherwise its leftovers check would see this file. The
    // error code keeps a file that is not there from throwing.
    fs::remove(exe + ".tar.gz", ec);
  }

  update::Updater updater(options());
  // The only entry is for another platform. The updater must finish with an error instead of
  // leaving the caller waiting for progress.
  updater.Update(config::Update{"", {{"windows_arm64", entry()}}});
  auto p = updater.QueryProgress();
  EXPECT_TRUE(p.finished);
  EXPECT_EQ(p.errorMsg, "未发现与系统适配的更新包");
}

// Every hop of a redirect chain must be https or loopback http, not only the first and the
// last: the middle hop here is never asked.
TEST_F(UpdateServerTest, EveryRedirectHopIsChecked) {
  // Has to match the redirect sent by /hop1 character for character, since the refused address is
  // quoted in both expected messages.
  const std::string middle = "http://[::ffff:127.0.0.1]:" + std::to_string(server.port()) + "/hop2";
  update::Updater updater(options());
  updater.Update(record(entry("/hop1")));
  auto p = updater.QueryProgress();
  EXPECT_TRUE(p.finished);
  EXPECT_EQ(p.errorMsg, "拒绝不安全的下载地址:" + middle);
  EXPECT_FALSE(fs::exists(exe + ".tmp"));
  EXPECT_EQ(leftovers(), std::vector<std::string>{});

  // This manifest would be offered if the chain were followed to its end, so an empty version
  // below shows that the chain was cut. The loopback-only redirect then reaches the same manifest
  // and returns 9.0.0.
  manifest = R"({"version":"9.0.0","update":{"binaries":{"linux_amd64":{"url":")" +
             server.url("/binaries/q.tar.gz") + R"(","byteLength":5,"md5":"AB"}}}})";
  hopTarget = "/app.json";
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(update::checkUpdate(server.url("/hop1"), "1.1.4", kPlatform, {}).version, "");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "http get error: refused address (https only) " + middle + "\n");
  EXPECT_EQ(middleHops, 0);
  // A redirect through loopback addresses only is followed.
  EXPECT_EQ(update::checkUpdate(server.url("/loopback-hop"), "1.1.4", kPlatform, {}).version,
            "9.0.0");
}

// A manifest of 100 MB is not read whole, whether its length is announced or not.
TEST_F(UpdateServerTest, AHugeManifestIsRefusedEarly) {
  for (const char* path : {"/huge.json", "/huge-chunked.json"}) {
    SCOPED_TRACE(path);
    // The counter belongs to the fixture and adds up over both paths, so it starts again for each
    // one.
    hugeSent = 0;
    ::testing::internal::CaptureStdout();
    const auto result = update::checkUpdate(server.url(path), "1.1.4", kPlatform, {});
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(result.version, "");
    // The client stops after 1 MiB. The bound on what was sent is looser, 20 MiB, because blocks
    // already handed to the socket buffers count as sent although the client did not read them.
    EXPECT_EQ(out, "http get error: answer larger than 1048576 bytes\n");
    // What left the server before the client stopped: far less than the whole.
    EXPECT_LT(hugeSent.load(), 20u << 20);
  }
}

TEST_F(UpdateServerTest, CancelEndsTheDownloadAndStagesNothing) {
  update::Updater updater(options());
  // Update blocks its caller, so it runs on its own thread while this one polls QueryProgress and
  // calls Cancel on the same object.
  std::thread download([&] { updater.Update(record(entry("/slow.tar.gz"))); });
  // Wait for the first bytes, then cancel: Update returns.
  for (int i = 0; i < 200 && updater.QueryProgress().current.empty(); ++i)
    std::this_thread::sleep_for(20ms);
  // About six more bytes arrive in this time, so the cancel lands in a transfer that is under way.
  std::this_thread::sleep_for(300ms);
  updater.Cancel();
  // Must come before the updater goes out of scope, and it also proves that Cancel makes Update
  // return. The transfer itself may still be winding down, hence the second wait, of up to 4 s,
  // for finished.
  download.join();
  auto p = updater.QueryProgress();
  EXPECT_TRUE(p.canceled);
  EXPECT_LT(p.percent, 1.0f);
  // The transfer ends soon after; nothing is staged.
  for (int i = 0; i < 200 && !updater.QueryProgress().finished; ++i)
    std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(updater.QueryProgress().finished);
  EXPECT_FALSE(fs::exists(exe + ".tmp"));
  EXPECT_EQ(ReadFile(exe), "old executable");
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

TEST_F(UpdateServerTest, WithAPublicKeyOnlySignedPackagesAreStaged) {
  CryptoPP::AutoSeededRandomPool rng;
  CryptoPP::ed25519::Signer signer;
  // A new key pair for each run, so no private key has to be stored with the tests.
  signer.AccessPrivateKey().GenerateRandom(rng);
  CryptoPP::ed25519::Verifier verifier(signer);
  const auto& pub = dynamic_cast<const CryptoPP::ed25519PublicKey&>(verifier.GetPublicKey());
  std::string publicHex;
  // The filters created with new belong to the object they are passed to, so nothing is deleted
  // here. The true argument pumps all 32 key bytes through at once, which leaves publicHex
  // complete after this statement.
  CryptoPP::StringSource(pub.GetPublicKeyBytePtr(), 32, true,
                         new CryptoPP::HexEncoder(new CryptoPP::StringSink(publicHex)));
  auto sign = [&](const std::string& bytes) {
    std::string signature(CryptoPP::ed25519Signer::SIGNATURE_LENGTH, '\0');
    signer.SignMessage(rng, reinterpret_cast<const CryptoPP::byte*>(bytes.data()), bytes.size(),
                       reinterpret_cast<CryptoPP::byte*>(signature.data()));
    std::string b64;
    // The final false turns off line breaks in the Base64 text, keeping the signature on one line
    // as a manifest value.
    CryptoPP::StringSource(signature, true,
                           new CryptoPP::Base64Encoder(new CryptoPP::StringSink(b64), false));
    return b64;
  };

  // A missing signature and a wrong one give different messages. The valid case signs the package
  // as it is served, not the executable inside it, and it stands last because its staged file
  // stays in the folder and would spoil the check for absence in any case after it.
  struct Case {
    std::string signature;
    std::string error;
  } cases[] = {
      {"", "更新包缺少签名"},
      {sign("other bytes"), "更新包签名无效"},
      {"bm90IGEgc2lnbmF0dXJl", "更新包签名无效"},
      {sign(package), ""},
  };
  for (const Case& c : cases) {
    auto o = options();
    o.publicKey = publicHex;
    update::Updater updater(o);
    config::Binary binary = entry();
    binary.signature = c.signature;
    updater.Update(record(binary));
    EXPECT_EQ(updater.QueryProgress().errorMsg, c.error);
    EXPECT_EQ(fs::exists(exe + ".tmp"), c.error.empty());
    EXPECT_EQ(ReadFile(exe), "old executable");
  }
  // The signature member travels with the manifest.
  config::Binary signedEntry = entry();
  signedEntry.signature = "c2ln";
  EXPECT_EQ(config::ToJson(record(signedEntry))["binaries"][kPlatform]["signature"], "c2ln");
  // An empty signature is left out of the JSON altogether instead of being written as "".
  EXPECT_FALSE(config::ToJson(record(entry()))["binaries"][kPlatform].contains("signature"));
  // This build carries no key unless configured with one.
  EXPECT_EQ(update::BuildPublicKey(), QUORVANE_TEST_PUBLIC_KEY);
}

TEST(UpdateBase, TheEnvironmentMovesTheUpdateServer) {
  ::setenv("QUORVANE_UPDATE_BASE", "http://127.0.0.1:4321/", 1);
  // The trailing slash is dropped, so a path beginning with "/" can be appended without doubling
  // it. The variable is read again on later calls, which is why removing it takes effect within
  // the same process.
  EXPECT_EQ(config::UpdateBase(), "http://127.0.0.1:4321");
  ::unsetenv("QUORVANE_UPDATE_BASE");
  EXPECT_NE(config::UpdateBase(), "http://127.0.0.1:4321");
  EXPECT_EQ(config::UpdateBase().back() == '/', false);
}

}  // namespace
