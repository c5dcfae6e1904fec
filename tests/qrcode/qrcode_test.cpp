// Decoding of codes drawn by the QR code page's generator (see
// tests/fixtures/qrcode/generate.mjs), as PNG and as JPEG.
#include "qrcode/qrcode.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "qrcode/readers.h"
#include "support/fake_shell.h"
#include "support/temp_home.h"
#include "utils/files.h"

namespace quorvane::qrcode {
namespace {

using testing::ReadFile;

const std::string kDir = std::string(QUORVANE_FIXTURES) + "/qrcode/";

TEST(DecodeFile, ReadsCodesOfThePageGenerator) {
  struct Case {
    const char* image;
    const char* text;
  } cases[] = {
      {"ascii.png", "ascii.txt"},        // transparent margin, emoji at the end
      {"cjk.png", "cjk.txt"},            // Chinese, Japanese, Korean, Latin accents
      {"cjk.jpg", "cjk.txt"},            // the same as a JPEG
      {"emoji.png", "emoji.txt"},        // emoji with joiners, level H
      {"ascii-photo.jpg", "ascii.txt"},  // turned, blurred, noisy, strongly compressed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.image);
    const Decoded decoded = DecodeFile(kDir + c.image);
    EXPECT_EQ(decoded.error, "");
    EXPECT_EQ(decoded.text, ReadFile(kDir + c.text));
  }
}

// Pictures spoiled as photographs and prints spoil them (tests/fixtures/qrcode/hard/).
// Every one is read; each reader on its own reads only the right text or nothing.
TEST(DecodeFile, ReadsHardPictures) {
  const std::string dir = kDir + "hard/";
  std::ifstream list(dir + "texts.tsv");
  std::string line;
  int total = 0, byZXing = 0, byZbar = 0, byBoth = 0;
  while (std::getline(list, line)) {
    const std::size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const std::string name = line.substr(0, tab), text = line.substr(tab + 1);
    SCOPED_TRACE(name);
    ++total;
    const Decoded decoded = DecodeFile(dir + name);
    EXPECT_EQ(decoded.error, "");
    EXPECT_EQ(decoded.text, text);

    PictureRead read = ReadPicture(dir + name);
    ASSERT_EQ(read.error, "");
    const Decoded zxing = ReadCode(read.picture, kZXingReader);
    const Decoded zbar = ReadCode(read.picture, kZbarReader);
    if (zxing.error.empty()) {
      EXPECT_EQ(zxing.text, text) << "ZXing";
    }
    if (zbar.error.empty()) {
      EXPECT_EQ(zbar.text, text) << "zbar";
    }
    byZXing += zxing.error.empty();
    byZbar += zbar.error.empty();
    byBoth += zxing.error.empty() || zbar.error.empty();
  }
  EXPECT_GE(total, 20);
  std::printf("hard pictures: %d; ZXing alone reads %d, zbar alone %d, together %d\n", total,
              byZXing, byZbar, byBoth);
  for (const char* name : {"no-code-noise.png", "no-code-stripes.jpg"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(DecodeFile(dir + name).error, "");
  }
}

// Every kind of JPEG comes out as grey levels the right way round: the code's quiet
// zone is paper white, its modules are dark (a reader would also take an inverted
// picture, so reading the code does not show this).
TEST(DecodeFile, JpegsOfEveryColourSpaceComeOutAsGrey) {
  for (const char* name : {"cjk.jpg", "ascii-photo.jpg", "hard/progressive.jpg", "hard/cmyk.jpg"}) {
    SCOPED_TRACE(name);
    PictureRead read = ReadPicture(kDir + name);
    ASSERT_EQ(read.error, "");
    const GreyPicture& p = read.picture;
    const unsigned char* pixels = p.pixels.get();
    EXPECT_GE(pixels[0], 240);
    EXPECT_LE(*std::min_element(pixels, pixels + std::size_t(p.width) * p.height), 40);
  }
}

// Each scan of a progressive JPEG makes the decoder walk the whole picture again: a file
// of endless scans (here the first scan's header repeated, which the decoder only warns
// about) is refused rather than decoded for minutes.
TEST(DecodeFile, ProgressiveJpegsOfEndlessScansAreRefused) {
  std::string file = ReadFile(kDir + "hard/progressive.jpg");
  ASSERT_EQ(file.substr(file.size() - 2), "\xFF\xD9");
  file.resize(file.size() - 2);
  for (int i = 0; i < 600; ++i) file += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x00\x01", 10);
  file += "\xFF\xD9";
  EXPECT_EQ(DecodePicture(file).error, "image: more than 500 scans");
}

// Only PNG and JPEG are decoded: the same code as a GIF, BMP, TGA or PGM is refused.
TEST(DecodeFile, OtherFormatsAreRefused) {
  for (const char* name :
       {"other-format.gif", "other-format.bmp", "other-format.tga", "other-format.pgm"}) {
    SCOPED_TRACE(name);
    const Decoded decoded = DecodeFile(kDir + "hard/" + name);
    EXPECT_EQ(decoded.text, "");
    EXPECT_EQ(decoded.error, "image: unknown image type");
  }
}

TEST(DecodeFile, FailuresCarryAReason) {
  testing::TempDir dir;
  testing::WriteFile(dir / "empty.png", "");
  for (const std::string& path :
       {kDir + "no-code.png", kDir + "truncated.png", kDir + "generate.mjs", dir / "empty.png",
        dir / "missing.png", dir.path()}) {
    SCOPED_TRACE(path);
    const Decoded decoded = DecodeFile(path);
    EXPECT_EQ(decoded.text, "");
    EXPECT_NE(decoded.error, "");
  }
}

// A FIFO is refused at once rather than waited on; a device is not read.
TEST(DecodeFile, TakesRegularFilesOnly) {
  testing::TempDir dir;
  const std::string fifo = dir / "fifo.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    std::atomic<bool> returned{false};
    std::thread release([&] {
      for (int i = 0; i < 100 && !returned; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
      if (!returned) ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    });
    const Decoded decoded = DecodeFile(path);
    returned = true;
    release.join();
    EXPECT_EQ(decoded.error, "open " + path + ": not a regular file");
  }
}

TEST(SelectQrcode, AsksForAPictureAndReturnsItsContent) {
  testing::FakeShell shell;
  utils::Files files;
  files.SetShell(&shell, &shell);
  QRCode service(files);

  shell.nextDialog = kDir + "cjk.jpg";
  EXPECT_EQ(service.SelectQrcode(), ReadFile(kDir + "cjk.txt"));
  EXPECT_EQ(shell.lastDialog.title, "选择二维码图片");
  EXPECT_TRUE(shell.lastDialog.filters.empty());

  // Cancelled: nothing printed. No code: one line with the reason.
  shell.nextDialog = std::string();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(service.SelectQrcode(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  shell.nextDialog = kDir + "no-code.png";
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(service.SelectQrcode(), "");
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
}

}  // namespace
}  // namespace quorvane::qrcode
