// The memory that decoding takes: pictures too large for the budget are refused from
// their header, the budget's estimate holds for pictures it lets through, and decodes
// running at once are capped. Each measure runs in a child process of its own, which
// reports how far its resident memory rose.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "qrcode/picture.h"
#include "qrcode/qrcode.h"
#include "support/command_output.h"
#include "support/temp_home.h"

namespace quorvane::qrcode {
namespace {

const std::string kDir = std::string(QUORVANE_FIXTURES) + "/qrcode/";

void putBig32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift & 0xFF));
}

void writeChunk(std::ofstream& file, const char* type, const std::string& data) {
  std::string chunk;
  putBig32(chunk, static_cast<std::uint32_t>(data.size()));
  chunk += type;
  chunk += data;
  const auto* crcFrom = reinterpret_cast<const Bytef*>(chunk.data() + 4);
  putBig32(chunk,
           static_cast<std::uint32_t>(crc32(0, crcFrom, static_cast<uInt>(chunk.size() - 4))));
  file.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
}

// Writes a PNG whose rows (filter bytes left out) come from `row`, deflated as they
// come: a picture of gigabytes makes a file of kilobytes in well under a second.
void writePng(const std::string& path, std::uint32_t width, std::uint32_t height, int colourType,
              int bitDepth, const std::function<void(std::uint32_t y, std::string& row)>& row) {
  std::ofstream file(path, std::ios::binary);
  file.write("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  putBig32(header, width);
  putBig32(header, height);
  header += {static_cast<char>(bitDepth), static_cast<char>(colourType), 0, 0, 0};
  writeChunk(file, "IHDR", header);

  z_stream z{};
  ASSERT_EQ(deflateInit(&z, 6), Z_OK);
  std::string line, out(1 << 16, '\0');
  auto pump = [&](int flush) {
    do {
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = static_cast<uInt>(out.size());
      deflate(&z, flush);
      const std::size_t made = out.size() - z.avail_out;
      if (made) writeChunk(file, "IDAT", out.substr(0, made));
    } while (z.avail_out == 0);
  };
  for (std::uint32_t y = 0; y < height; ++y) {
    line.assign(1, '\0');  // filter type: none
    row(y, line);
    z.next_in = reinterpret_cast<Bytef*>(line.data());
    z.avail_in = static_cast<uInt>(line.size());
    pump(Z_NO_FLUSH);
  }
  pump(Z_FINISH);
  deflateEnd(&z);
  writeChunk(file, "IEND", "");
}

long long statusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string key;
  long long value = 0;
  while (status >> key) {
    if (key == std::string(field) + ":") {
      status >> value;
      return value;
    }
    status.ignore(1 << 12, '\n');
  }
  return -1;
}

struct ChildReport {
  long long riseBytes = -1;  // peak resident memory above the child's start
  std::string text;          // what the work returned
};

ChildReport inChild(const std::function<std::string()>& work) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    ::close(fds[0]);
    const long long before = statusKb("VmRSS");
    const std::string text = work();
    const std::string report = std::to_string((statusKb("VmHWM") - before) * 1024) + "\n" + text;
    ssize_t ignored = ::write(fds[1], report.data(), report.size());
    (void)ignored;
    _exit(0);
  }
  ::close(fds[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  const std::size_t newline = report.find('\n');
  if (!WIFEXITED(status) || newline == std::string::npos) return {};
  return {std::stoll(report.substr(0, newline)), report.substr(newline + 1)};
}

constexpr long long kMB = 1 << 20;

// The code of a fixture, blown up to fill a 16-bit RGBA picture of the given side, for
// pictures that are large, decode slowly and still hold a code to read.
void writeLargeCode(const std::string& path, std::uint32_t side) {
  PictureRead code = ReadPicture(kDir + "hard/small.png");
  ASSERT_EQ(code.error, "");
  const GreyPicture& c = code.picture;
  writePng(path, side, side, 6, 16, [&](std::uint32_t y, std::string& row) {
    const unsigned char* src =
        c.pixels.get() + static_cast<std::size_t>(y * c.height / side) * c.width;
    for (std::uint32_t x = 0; x < side; ++x) {
      const char g = static_cast<char>(src[x * c.width / side]);
      row += {g, g, g, g, g, g, '\xff', '\xff'};
    }
  });
}

TEST(DecodeMemory, PicturesAboveTheBudgetAreRefusedFromTheirHeader) {
  testing::TempDir dir;
  const auto white = [](std::uint32_t width, int bytesPerPixel) {
    return [=](std::uint32_t, std::string& row) {
      row.append(std::size_t{width} * bytesPerPixel, '\xff');
    };
  };
  // The picture of a security report: 11585 × 11585 grey, 130 KB as a file, hundreds of
  // megabytes decoded; and a 16-bit RGBA one of 25 megapixels.
  writePng(dir / "grey.png", 11585, 11585, 0, 8, white(11585, 1));
  writePng(dir / "rgba16.png", 5000, 5000, 6, 16, white(5000, 8));
  // A JPEG frame header of 30000 × 20000 pixels in three channels and the header of its
  // first scan, without image data.
  const std::string jpeg(
      "\xFF\xD8\xFF\xC0\x00\x11\x08\x4E\x20\x75\x30\x03\x01\x11\x00\x02\x11\x00\x03\x11\x00"
      "\xFF\xDA\x00\x0C\x03\x01\x00\x02\x11\x03\x11\x00\x3F\x00\xFF\xD9",
      37);
  testing::WriteFile(dir / "huge.jpg", jpeg);

  for (const char* name : {"grey.png", "rgba16.png", "huge.jpg"}) {
    SCOPED_TRACE(name);
    const std::string path = dir / name;
    const ChildReport child = inChild([&] { return DecodeFile(path).error; });
    EXPECT_NE(child.text.find("too large to decode"), std::string::npos) << child.text;
    EXPECT_GE(child.riseBytes, 0);
    EXPECT_LT(child.riseBytes, 8 * kMB);
  }
}

TEST(DecodeMemory, TheEstimateBoundsWhatDecodingTakes) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's allocator adds to every buffer the decode takes";
#endif
  testing::TempDir dir;
  // A 16-bit RGBA PNG (46 MB of stored pixels), and a progressive colour JPEG without
  // subsampling, whose decoder keeps every coefficient of its three channels.
  writeLargeCode(dir / "rgba16.png", 2400);
  testing::CommandOutput("convert " + kDir + "hard/small.png -filter point -resize 3000x3000 " +
                         "-type TrueColor -interlace JPEG -sampling-factor 1x1 -quality 90 " +
                         (dir / "progressive.jpg"));
  PictureHeader png;
  png.width = png.height = 2400;
  png.channels = 4;
  png.bytesPerSample = 2;
  PictureHeader jpeg;
  jpeg.kind = PictureHeader::Kind::Jpeg;
  jpeg.width = jpeg.height = 3000;
  jpeg.channels = 3;
  jpeg.progressive = true;
  jpeg.samplesPerPixel = 3;

  for (const auto& [name, header] : {std::pair{"rgba16.png", png}, {"progressive.jpg", jpeg}}) {
    SCOPED_TRACE(name);
    const std::string path = dir / name;
    const long long estimate =
        static_cast<long long>(EstimateDecodeBytes(header, testing::ReadFile(path).size()));
    const ChildReport child = inChild([&] { return DecodeFile(path).text; });
    EXPECT_EQ(child.text, "Tiny");
    EXPECT_GT(child.riseBytes, estimate / 2);  // the measure sees the decoder's buffers
    EXPECT_LT(child.riseBytes, estimate);
    std::printf("%s: %lld MB of %lld estimated\n", name, child.riseBytes / kMB, estimate / kMB);
  }
}

TEST(DecodeMemory, DecodesRunningAtOnceAreCapped) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's allocator adds to every buffer the decode takes";
#endif
  testing::TempDir dir;
  writeLargeCode(dir / "rgba16.png", 2400);
  const std::string path = dir / "rgba16.png";
  PictureHeader header;
  header.width = header.height = 2400;
  header.channels = 4;
  header.bytesPerSample = 2;
  const long long estimate =
      static_cast<long long>(EstimateDecodeBytes(header, testing::ReadFile(path).size()));

  // Eight calls at once, as a page or a script could make them: all are read, and the
  // memory never holds more than the capped number of decodes, beside what each calling
  // thread's allocator keeps of its last decode's smaller buffers (a few megabytes).
  const ChildReport child = inChild([&] {
    std::vector<std::string> texts(8);
    std::vector<std::thread> threads;
    for (std::string& text : texts) threads.emplace_back([&] { text = DecodeFile(path).text; });
    for (std::thread& t : threads) t.join();
    std::string all;
    for (const std::string& text : texts) all += text + ";";
    return all;
  });
  EXPECT_EQ(child.text, "Tiny;Tiny;Tiny;Tiny;Tiny;Tiny;Tiny;Tiny;");
  EXPECT_LT(child.riseBytes, kMaxConcurrentDecodes * estimate + 8 * 12 * kMB)
      << child.riseBytes / kMB << " MB";
}

}  // namespace
}  // namespace quorvane::qrcode
