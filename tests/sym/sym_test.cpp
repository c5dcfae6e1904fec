// The Sym service: reply format, name fallbacks, key rules of every algorithm, round trips
// over every algorithm, mode and padding, the bridge binding and concurrent calls.
#include "sym/sym.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "bridge/json.h"
#include "bridge/registry.h"
#include "sym/crypt.h"
#include "test_util.h"

namespace quorvane::sym {
namespace {

using bridge::Json;

// The service's JSON reply in parsed form. The message holds the output when success is true and
// the error text when it is false, so tests check success before they treat the message as data.
struct Reply {
  bool success;
  std::string message;
};

// The defaults form a request that succeeds, so a test sets just the fields it is about. The same
// type serves both directions: to decrypt, copy the request and put the ciphertext in text,
// leaving outputType alone, since it also names the encoding the ciphertext is read in.
struct Request {
  std::string algorithm = "AES";
  std::string text = "12345678";
  std::string key = "9572";
  int keySize = 16;
  std::string iv = "9572";
  std::string mode = "CBC";
  std::string padding = "PKCS5";
  std::string inputType = "utf8";
  std::string outputType = "base64";
};

// The size check makes an extra key in the reply fail the test, while a missing key or a value of
// the wrong type throws from at() or get() instead of yielding a default.
Reply Parse(const std::string& text) {
  const Json json = Json::parse(text);
  EXPECT_EQ(json.size(), 2u) << text;
  return {json.at("success").get<bool>(), json.at("message").get<std::string>()};
}

// Builds a new Sym for each call, so nothing kept inside one object can link two calls;
// ConcurrentCallsGiveTheSameAnswers shares a single object instead.
Reply Encrypt(const Request& r) {
  Sym sym;
  return Parse(sym.Encrypt(r.algorithm, r.text, r.key, r.keySize, r.iv, r.mode, r.padding,
                           r.inputType, r.outputType));
}

Reply Decrypt(const Request& r) {
  Sym sym;
  return Parse(sym.Decrypt(r.algorithm, r.text, r.key, r.keySize, r.iv, r.mode, r.padding,
                           r.inputType, r.outputType));
}

// Compares the raw text rather than parsed JSON, because key order and the choice of escapes
// disappear once the reply is parsed.
TEST(ResultTest, SerializesInOrderWithHtmlCharactersEscaped) {
  EXPECT_EQ((Result{true, "a<b>&c\"d\\"}.Serialize()),
            R"({"success":true,"message":"a\u003cb\u003e\u0026c\"d\\"})");
  EXPECT_EQ((Result{false, ""}.Serialize()), R"({"success":false,"message":""})");
  // Escapes between runs of plain characters, at both ends and back to back.
  EXPECT_EQ((Result{true, "\nab\r\tcd\x01\x7f\xC3\xA9<"}.Serialize()),
            "{\"success\":true,\"message\":\"\\nab\\r\\tcd\\u0001\x7f\xC3\xA9\\u003c\"}");
}

TEST(ResultTest, AMessageWithRoomGivesTheSameTextFramedInItsOwnMemory) {
  for (const bool success : {true, false}) {
    // The messages cover 103 plain characters with nothing to escape, a text whose '<' and newline
    // grow when escaped, and the empty text.
    for (const std::string& message :
         {std::string(100, 'A') + "+/=", std::string("a<b\n") + std::string(40, 'x'),
          std::string()}) {
      Result result{success, message};
      // Taken from the lvalue while the message is still intact; after the std::move below, result
      // must not be read again.
      const std::string want = result.Serialize();
      // Reserves kTextRoom bytes beyond the message, the spare capacity the rvalue call can use
      // for the frame. The comparison proves the text is equal, not which memory was used.
      result.Msg.reserve(message.size() + kTextRoom);
      EXPECT_EQ(std::move(result).Serialize(), want) << message;
    }
  }
}

// Each case gives raw message bytes and the text expected after parsing. Every byte of a bad
// sequence is replaced on its own, so a three-byte surrogate becomes three replacement characters,
// nine bytes in all.
TEST(ResultTest, ReplacesEachInvalidByteWithReplacementCharacter) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"ok\xFF", "ok\xEF\xBF\xBD"},
      {"\xE4\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // a cut sequence: one per byte
      {"\xC0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"\xF4\x90\x80\x80", std::string(4, 'R')},                 // past U+10FFFF
      {"\xE4\xBD\xA0\xF0\x9F\x98\x80", "\xE4\xBD\xA0\xF0\x9F\x98\x80"},  // valid stays
  };
  for (const auto& c : cases) {
    std::string expected = c.out;
    // "RRRR" is a marker used in the table for four replacement characters; it is expanded here to
    // 12 bytes before the comparison.
    if (expected == std::string(4, 'R')) {
      expected.clear();
      for (int i = 0; i < 4; ++i) expected += "\xEF\xBF\xBD";
    }
    const Json json = Json::parse(Result{true, c.in}.Serialize());
    EXPECT_EQ(json["message"].get<std::string>(), expected);
  }
}

TEST(ResultTest, EveryAsciiCharacterSurvivesTheJsonText) {
  std::string all;
  // Starts at NUL, which std::string keeps as an ordinary character, so the message is 128
  // characters long and a serializer that stopped at NUL would fail the last check.
  for (int c = 0; c < 0x80; ++c) all.push_back(static_cast<char>(c));
  const std::string text = Result{true, all}.Serialize();
  EXPECT_EQ(text.find_first_of("<>&"), std::string::npos);
  // Looks for raw control bytes in the JSON text, where they are not allowed inside a string. The
  // bound leaves out 0x7F, which ResultTest expects to pass through unescaped.
  for (char c = 0; c < 0x20; ++c) EXPECT_EQ(text.find(c), std::string::npos);
  EXPECT_EQ(Json::parse(text)["message"].get<std::string>(), all);
}

TEST(SymService, DefaultsRoundTrip) {
  const Reply encrypted = Encrypt({});
  ASSERT_TRUE(encrypted.success) << encrypted.message;
  // Eight bytes of text are padded to one 16-byte AES block, and base64 turns 16 bytes into 24
  // characters.
  EXPECT_EQ(encrypted.message.size(), 24u);
  Request back;
  back.text = encrypted.message;
  EXPECT_EQ(Decrypt(back).message, "12345678");
}

// Names of algorithms, modes and paddings are matched with exact letter case, and an unmatched one
// silently selects AES, CBC or PKCS5 rather than failing. Equal ciphertext shows which choice was
// made.
TEST(SymService, UnknownNamesFallBackToValueZero) {
  Request aes;
  Request lower = aes;
  lower.algorithm = "des";  // not "DES": AES is used
  EXPECT_EQ(Encrypt(lower).message, Encrypt(aes).message);
  lower.algorithm = "";
  EXPECT_EQ(Encrypt(lower).message, Encrypt(aes).message);

  Request ecb = aes;
  ecb.mode = "ecb";  // not "ECB": CBC is used
  EXPECT_EQ(Encrypt(ecb).message, Encrypt(aes).message);
  ecb.mode = "ECB";
  EXPECT_NE(Encrypt(ecb).message, Encrypt(aes).message);

  Request padding = aes;
  padding.padding = "pkcs7";  // PKCS5, the same bytes as PKCS7 anyway
  // Seven bytes leave nine to fill in the AES block, so the two padding schemes write different
  // bytes and the ciphertexts can be told apart.
  padding.text = "1234567";
  Request zero = padding;
  zero.padding = "ZeroPadding";
  // The copies above already carry the shorter text; the baseline must match it, or the
  // comparisons would differ because of the text and not the padding.
  aes.text = "1234567";
  EXPECT_EQ(Encrypt(padding).message, Encrypt(aes).message);
  EXPECT_NE(Encrypt(zero).message, Encrypt(aes).message);
}

// Any output name other than base64, in whatever case, acts as hex here. The lengths separate the
// two: 16 bytes are 24 characters in base64 but 32 in hex.
TEST(SymService, EncodingSelectorsIgnoreLetterCase) {
  Request hex;
  hex.outputType = "hex";
  Request other = hex;
  other.outputType = "anything";
  Request base64 = hex;
  base64.outputType = "BaSe64";
  EXPECT_EQ(Encrypt(other).message, Encrypt(hex).message);
  EXPECT_EQ(Encrypt(base64).message.size(), 24u);
}

// Each algorithm's key rule, through the service: the key length that reaches the cipher
// after fitting, and the error when the cipher refuses it.
TEST(SymService, KeyRulesOfEveryAlgorithm) {
  // keyLength is the length of the key before fitting and keySize the size argument of the call.
  // For AES a 4-byte key with keySize 20 is reported as 20 bytes, so the error names the fitted
  // length, not the one passed in.
  struct Rule {
    const char* algorithm;
    std::size_t keyLength;
    int keySize;
    const char* error;  // "" when the key is taken
  } rules[] = {
      {"AES", 4, 16, ""},
      {"AES", 16, 16, ""},
      {"AES", 24, 16, ""},  // cut to 16
      {"AES", 32, 16, ""},  // AES-256
      {"AES", 48, 16, "AES: invalid key size 48 bytes"},
      {"AES", 20, 24, ""},
      {"AES", 4, 20, "AES: invalid key size 20 bytes"},
      {"DES", 0, 16, ""},
      {"DES", 12, 16, ""},
      {"DES", 16, 16, "DES: invalid key size 16 bytes"},
      {"3DES", 16, 16, ""},
      {"3DES", 24, 16, ""},
      {"3DES", 48, 16, "3DES: invalid key size 48 bytes"},
      {"Blowfish", 8, 16, ""},
      {"Blowfish", 56, 16, ""},
      {"Blowfish", 57, 16, ""},  // cut to 8
      {"Blowfish", 64, 16, "Blowfish: invalid key size 64 bytes"},
      {"CAST5", 4, 16, ""},
      {"CAST5", 17, 16, ""},
      {"CAST5", 32, 16, "CAST5: keys must be 16 bytes"},
      {"Tea", 16, 16, ""},
      {"Tea", 32, 16, "tea: incorrect key size"},
      {"XTea", 3, 16, ""},
      {"XTea", 32, 16, "XTEA: invalid key size 32 bytes"},
      {"TwoFish", 24, 16, ""},
      {"TwoFish", 32, 16, ""},
      {"TwoFish", 48, 16, "Twofish: invalid key size 48 bytes"},
      {"RC4", 1, 16, ""},
      {"RC4", 256, 16, ""},
      {"RC4", 264, 16, "RC4: invalid key size 264 bytes"},
  };
  for (const Rule& rule : rules) {
    Request r;
    r.algorithm = rule.algorithm;
    r.key = std::string(rule.keyLength, 'k');
    r.keySize = rule.keySize;
    const Reply reply = Encrypt(r);
    EXPECT_EQ(reply.success, std::string(rule.error).empty())
        << rule.algorithm << " " << rule.keyLength << ": " << reply.message;
    // On success the message is ciphertext, so it is compared with the table only for a refused
    // key.
    if (!reply.success) {
      EXPECT_EQ(reply.message, rule.error);
    }
  }
}

// Keys that fitting makes equal give the same ciphertext; keys it keeps apart do not.
TEST(SymService, KeyFittingDecidesWhichKeyIsUsed) {
  // Two keys for one algorithm, and whether fitting should make them the same. "twelve chars" and
  // "twelve c" agree for DES because only the first eight bytes count, while a 16-byte Blowfish
  // key is kept whole and so differs from its first half.
  struct Same {
    const char* algorithm;
    std::string key;
    std::string equivalent;
    bool equal;
  } cases[] = {
      {"DES", "twelve chars", "twelve c", true},
      {"3DES", "0123456789abcdef", std::string("0123456789abcdef") + std::string(8, '\0'), true},
      {"Blowfish", "nine char", "nine cha", true},
      {"Blowfish", "sixteen chars 16", "sixteen ", false},
      {"TwoFish", std::string(24, 'k'), std::string(16, 'k'), true},
      {"TwoFish", std::string(16, 'k') + std::string(16, 'j'), std::string(16, 'k'), false},
      {"RC4", "ninechars", "ninechar", true},
      {"RC4", "", std::string(8, '\0'), true},
      {"RC4", "sixteen chars 16", "sixteen ", false},
      {"CAST5", "9572", std::string("9572") + std::string(12, '\0'), true},
      {"AES", std::string(32, 'k'), std::string(16, 'k'), false},
  };
  for (const Same& c : cases) {
    Request a, b;
    a.algorithm = b.algorithm = c.algorithm;
    a.key = c.key;
    b.key = c.equivalent;
    const Reply ra = Encrypt(a), rb = Encrypt(b);
    // Both calls must succeed first: two identical error messages would otherwise look like two
    // equal keys.
    ASSERT_TRUE(ra.success && rb.success) << c.algorithm << ra.message << rb.message;
    // Text, IV, mode and padding are the same in both requests, so the key is the only thing that
    // can make the messages differ.
    EXPECT_EQ(ra.message == rb.message, c.equal) << c.algorithm << " " << c.key;
  }
}

TEST(SymService, Rc4IgnoresModePaddingAndIv) {
  Request a;
  a.algorithm = "RC4";
  a.outputType = "hex";
  Request b = a;
  b.mode = "ECB";
  b.padding = "NoPadding";
  b.iv = "something else";
  const Reply ra = Encrypt(a), rb = Encrypt(b);
  EXPECT_TRUE(ra.success);
  EXPECT_EQ(ra.message, rb.message);
  // Two hex digits for each byte of text: 8 bytes give 16 digits, which shows that neither padding
  // nor an IV was added to the output.
  EXPECT_EQ(ra.message.size(), 2 * a.text.size());
}

TEST(SymService, ServiceRepliesOfTheEdgeCases) {
  Request cast5;
  cast5.algorithm = "CAST5";
  cast5.key = std::string(32, 'c');
  Sym sym;
  // Checks the complete reply string, so a change in the frame around the message is noticed as
  // well as a change in the error.
  EXPECT_EQ(sym.Encrypt("CAST5", "12345678", std::string(32, 'c'), 16, "9572", "CBC", "PKCS5",
                        "utf8", "base64"),
            R"({"success":false,"message":"CAST5: keys must be 16 bytes"})");
  // Zero padding adds nothing to an empty text, so encryption succeeds with an empty message.
  // Decrypting that result is an error, as RoundTripOverEveryCombination expects.
  EXPECT_EQ(sym.Encrypt("AES", "", "9572", 16, "9572", "CBC", "ZeroPadding", "utf8", "base64"),
            R"({"success":true,"message":""})");

  Request badBase64;
  badBase64.text = "%%%%";
  const Reply bad = Decrypt(badBase64);
  EXPECT_FALSE(bad.success);
  // rfind with position 0 is a prefix test. Only the start is fixed: the error names outputType
  // because that selector gives the encoding of the ciphertext.
  EXPECT_EQ(bad.message.rfind("outputType:", 0), 0u) << bad.message;
}

// The round trip is not lossless for such text: the four bytes sent come back as eight, "ok" plus
// two three-byte replacement characters. Binary data therefore cannot be recovered from the reply.
TEST(SymService, InvalidUtf8PlaintextComesBackReplaced) {
  Request r;
  r.text = "ok\xFF\xFE";
  r.outputType = "hex";
  Request back = r;
  back.text = Encrypt(r).message;
  const Reply reply = Decrypt(back);
  EXPECT_TRUE(reply.success);
  EXPECT_EQ(reply.message, "ok\xEF\xBF\xBD\xEF\xBF\xBD");
}

// Every algorithm, mode and padding: decryption gives back what was encrypted, or the
// failure the rules call for.
TEST(SymService, RoundTripOverEveryCombination) {
  const char* algorithms[] = {"AES",      "DES",  "3DES",    "RC4", "CAST5",
                              "Blowfish", "XTea", "TwoFish", "Tea"};
  const char* modes[] = {"CBC", "CFB", "CTR", "OFB", "ECB", "GCM"};
  const char* paddings[] = {"PKCS5", "PKCS7", "ZeroPadding", "NoPadding", "ANSIX923", "ISO10126"};
  for (const char* algorithm : algorithms) {
    const std::string name = algorithm;
    // The block size in bytes decides which lengths count as partial blocks; 0 marks RC4, which
    // has none, and must be tested before any use of the modulo.
    const std::size_t block = name == "AES" || name == "TwoFish" ? 16 : name == "RC4" ? 0 : 8;
    for (const char* mode : modes) {
      // A substring search in the list of stream modes. GCM is not in it, so the test expects GCM
      // to refuse a partial block without padding just as CBC and ECB do.
      const bool stream = std::string("CFB CTR OFB").find(mode) != std::string::npos;
      for (const char* padding : paddings) {
        // Empty, one byte, one short of 16 and one past 32, plus 8, which is a whole block for the
        // 8-byte ciphers but half a block for AES and TwoFish.
        for (std::size_t length : {0, 1, 8, 15, 16, 33}) {
          Request r;
          r.algorithm = algorithm;
          r.mode = mode;
          r.padding = padding;
          // The text never ends in a zero byte, which zero padding could not tell from its own
          // filling when it is removed.
          r.text = std::string(length, 'x');
          r.outputType = length % 2 ? "hex" : "base64";
          const std::string what = name + "/" + mode + "/" + padding + "/" + std::to_string(length);
          const bool noPad = std::string(padding) == "NoPadding";
          const bool whole = block == 0 || length % block == 0;
          const Reply encrypted = Encrypt(r);
          if (noPad && !whole && !stream) {
            EXPECT_EQ(encrypted.message, "plainText is not a multiple of the block size") << what;
            // There is no ciphertext to decrypt after a refused encryption.
            continue;
          }
          ASSERT_TRUE(encrypted.success) << what << ": " << encrypted.message;
          Request back = r;
          back.text = encrypted.message;
          const Reply decrypted = Decrypt(back);
          // Stream modes encrypt a partial block without padding, yet decryption refuses the
          // result. One byte under AES/CTR/NoPadding encrypts and then fails here.
          if (noPad && !whole) {
            EXPECT_EQ(decrypted.message,
                      "DecryptByte:cipherText is not a multiple of the block size")
                << what;
          } else if (block != 0 && length == 0 && std::string(padding) == "ZeroPadding") {
            // This applies to zero padding alone: an empty text with NoPadding takes the last
            // branch and decrypts to an empty text successfully.
            EXPECT_EQ(decrypted.message, "DecryptByte:empty data") << what;
          } else {
            EXPECT_TRUE(decrypted.success) << what << ": " << decrypted.message;
            EXPECT_EQ(decrypted.message, r.text) << what;
          }
        }
      }
    }
  }
}

TEST(SymService, BoundThroughTheRegistryInArgumentOrder) {
  bridge::Registry registry;
  Sym sym;
  Bind(registry, sym);
  // Decrypt comes before Encrypt in the list, so this comparison also depends on the order in
  // which Names returns them.
  EXPECT_EQ(registry.Names(), (std::vector<std::string>{"sym.Sym.Decrypt", "sym.Sym.Encrypt"}));

  // Every argument distinct, and chosen so that exchanging any two texts changes the
  // answer (checked first): a binding that passes them in another order cannot pass.
  using Method = std::string (Sym::*)(const std::string&, std::string, const std::string&, int,
                                      const std::string&, const std::string&, const std::string&,
                                      const std::string&, const std::string&);
  // Calls the method without the registry. The eight texts fill every argument but the fourth, the
  // integer key size, which stays at 24 and cannot trade places with a text.
  auto direct = [&sym](Method method, const std::vector<std::string>& t) {
    return (sym.*method)(t[0], t[1], t[2], 24, t[3], t[4], t[5], t[6], t[7]);
  };
  // Computes the direct answer, shows that each of the 28 possible swaps of two texts changes it,
  // then requires the same answer through the registry. The parsed reply is returned so that the
  // ciphertext can feed the Decrypt check.
  auto checkOrder = [&](const char* name, Method method, const std::vector<std::string>& texts) {
    const std::string expected = direct(method, texts);
    for (std::size_t a = 0; a < texts.size(); ++a) {
      for (std::size_t b = a + 1; b < texts.size(); ++b) {
        std::vector<std::string> swapped = texts;
        std::swap(swapped[a], swapped[b]);
        // A swapped call may well return an error reply; that is enough, as it only has to differ
        // from the expected one.
        EXPECT_NE(direct(method, swapped), expected)
            << name << ": " << texts[a] << " <-> " << texts[b];
      }
    }
    const Json args = Json::array(
        {texts[0], texts[1], texts[2], 24, texts[3], texts[4], texts[5], texts[6], texts[7]});
    const bridge::Reply reply = registry.Call("sym", "Sym", name, args);
    EXPECT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(reply.result, expected) << name;
    return Parse(expected);
  };
  // CFB and ZeroPadding are not the fallback values. Swapped with each other they are unknown
  // names, which select CBC and PKCS5 and so change the ciphertext.
  const Reply cipher = checkOrder(
      "Encrypt", &Sym::Encrypt,
      {"DES", "plain text", "key-8byt", "iv-8byte", "CFB", "ZeroPadding", "utf8", "base64"});
  ASSERT_TRUE(cipher.success) << cipher.message;
  const Reply plain = checkOrder(
      "Decrypt", &Sym::Decrypt,
      {"DES", cipher.message, "key-8byt", "iv-8byte", "CFB", "ZeroPadding", "utf8", "base64"});
  EXPECT_EQ(plain.message, "plain text");

  // The key size is an integer argument; a text there is the caller's mistake.
  Json wrong =
      Json::array({"AES", "12345678", "9572", "16", "9572", "CBC", "PKCS5", "utf8", "hex"});
  // Here ok is false because the call itself was rejected; a cipher error would arrive as a result
  // whose JSON says success is false.
  EXPECT_FALSE(registry.Call("sym", "Sym", "Encrypt", wrong).ok);
}

TEST(SymService, ConcurrentCallsGiveTheSameAnswers) {
  const char* algorithms[] = {"AES",      "DES",  "3DES",    "RC4", "CAST5",
                              "Blowfish", "XTea", "TwoFish", "Tea"};
  // The reference answers are made one at a time before any thread starts, so they cannot be
  // affected by the concurrency under test.
  std::vector<std::string> expected;
  for (const char* algorithm : algorithms) {
    Request r;
    r.algorithm = algorithm;
    r.text = std::string(1000, 'z');
    expected.push_back(Encrypt(r).message);
  }
  Sym shared;
  std::vector<std::thread> threads;
  // One counter per thread: each thread writes only its own element, so no lock is needed, and the
  // counters are read after the joins.
  std::vector<int> mismatches(8, 0);
  for (int t = 0; t < 8; ++t) {
    // t is captured by value because the loop changes it while threads run; the captured
    // references stay valid because every thread is joined before the test ends.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 30; ++round) {
        // Threads start at different algorithms, so different ciphers overlap on the shared
        // object. Thread 3 begins with RC4, and 30 rounds take each thread through all nine at
        // least three times.
        const std::size_t i = (t + round) % std::size(algorithms);
        const std::string text(1000, 'z');
        const Reply enc = Parse(shared.Encrypt(algorithms[i], text, "9572", 16, "9572", "CBC",
                                               "PKCS5", "utf8", "base64"));
        const Reply dec = Parse(shared.Decrypt(algorithms[i], enc.message, "9572", 16, "9572",
                                               "CBC", "PKCS5", "utf8", "base64"));
        if (enc.message != expected[i] || dec.message != text) ++mismatches[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(8, 0));
}

}  // namespace
}  // namespace quorvane::sym
