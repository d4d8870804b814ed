#include "src/main/installer_language.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/unit/src/main/temp_dir.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

const InstallerKeyConfig kShipped{.publisher = std::nullopt,
                                  .identifier = "io.orvel.desktop.lerimont",
                                  .product_name = "Orvel-lerimont"};
constexpr std::string_view kShippedKey = R"(HKCU\Software\orvel\Orvel-lerimont)";

// What "reg query" prints on Windows for a REG_SZ value, line ends included.
std::string reg_output(std::string_view value) {
  return "\r\nHKEY_CURRENT_USER\\Software\\orvel\\Orvel-lerimont\r\n    Installer Language    "
         "REG_SZ    " +
         std::string(value) + "\r\n\r\n";
}

// A fake "reg" on PATH. Call n (from 0) prints the file out.n to standard
// output, or, when there is none, the error Windows prints for a missing key
// to standard error. Every call appends its arguments, one per line, and a
// "--" line to argv.log.
class FakeReg {
 public:
  explicit FakeReg(std::vector<std::optional<std::string>> outputs) {
    const fs::path script = dir_.path() / "reg";
    std::ofstream(script)
        << "#!/bin/sh\n"
           "PATH=/usr/bin:/bin\n"
           "d=$(dirname \"$0\")\n"
           "n=$(grep -c '^--$' \"$d/argv.log\" 2>/dev/null || true)\n"
           "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$d/argv.log\"; done\n"
           "echo -- >> \"$d/argv.log\"\n"
           "if [ -f \"$d/out.${n:-0}\" ]; then cat \"$d/out.${n:-0}\"; exit 0; fi\n"
           "echo 'ERROR: The system was unable to find the specified registry key "
           "or value.' >&2\n"
           "exit 1\n";
    ::chmod(script.c_str(), 0755);
    for (size_t i = 0; i < outputs.size(); ++i) {
      if (outputs[i]) std::ofstream(dir_.path() / ("out." + std::to_string(i))) << *outputs[i];
    }
    saved_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", dir_.path().c_str(), 1);
  }
  FakeReg(const FakeReg&) = delete;
  FakeReg& operator=(const FakeReg&) = delete;
  ~FakeReg() { ::setenv("PATH", saved_path_.c_str(), 1); }

  // Each call's arguments.
  [[nodiscard]] std::vector<std::vector<std::string>> calls() const {
    std::vector<std::vector<std::string>> calls;
    std::ifstream log(dir_.path() / "argv.log");
    std::vector<std::string> current;
    for (std::string line; std::getline(log, line);) {
      if (line == "--") {
        calls.push_back(std::move(current));
        current.clear();
      } else {
        current.push_back(line);
      }
    }
    return calls;
  }

 private:
  testing::ScopedTempDir dir_;
  std::string saved_path_;
};

using Calls = std::vector<std::vector<std::string>>;

std::vector<std::string> query(std::string_view key) {
  return {"query", std::string(key), "/v", "Installer Language"};
}

TEST(ReadInstallerLanguage, MapsThePrimaryLanguageOfTheRecordedValue) {
  struct Case {
    std::string_view value;
    std::string_view language;
  };
  const Case kCases[] = {
      {"1065", "fa"},   // Persian (Iran)
      {"1033", "en"},   // English (United States)
      {"1025", "ar"},   // Arabic (Saudi Arabia)
      {"+1065", "fa"},  // a leading plus is still a decimal number
      {"41", "fa"},     // primary language alone
      {"1031", ""},     // German: no language of the shell's
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    FakeReg reg({reg_output(c.value)});
    EXPECT_EQ(read_installer_language(kShipped), c.language);
    EXPECT_EQ(reg.calls(), Calls{query(kShippedKey)});
  }
}

TEST(ReadInstallerLanguage, AnotherLanguageEndsTheSearch) {
  InstallerKeyConfig config = kShipped;
  config.publisher = "Orvel";
  FakeReg reg({reg_output("1031"), reg_output("1065")});
  EXPECT_EQ(read_installer_language(config), "");
  EXPECT_EQ(reg.calls().size(), 1u);  // the second candidate is not tried
}

TEST(ReadInstallerLanguage, OutputWithoutANumberMovesOnToTheNextCandidate) {
  InstallerKeyConfig config = kShipped;
  config.publisher = "Orvel GmbH";
  struct Case {
    const char* name;
    std::optional<std::string> first;
  };
  const Case kCases[] = {
      {"hexadecimal", reg_output("0x429")},
      {"key missing (stderr only)", std::nullopt},
      {"no output", std::string("")},
      {"only white space", std::string(" \r\n\t ")},
      {"minus", reg_output("-1065")},
      {"lone plus", reg_output("+")},
      {"too big for 32 bits", reg_output("4294968361")},  // 2^32 + 1065
      {"malformed UTF-8 at the end", reg_output("1065\xff")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeReg reg({c.first, reg_output("1065")});
    EXPECT_EQ(read_installer_language(config), "fa");
    EXPECT_EQ(reg.calls(),
              (Calls{query(R"(HKCU\Software\Orvel GmbH\Orvel-lerimont)"), query(kShippedKey)}));
  }
}

TEST(ReadInstallerLanguage, PublisherEqualToTheSecondPartIsQueriedTwice) {
  InstallerKeyConfig config = kShipped;
  config.publisher = "orvel";
  FakeReg reg({});
  EXPECT_EQ(read_installer_language(config), "");
  EXPECT_EQ(reg.calls(), (Calls{query(kShippedKey), query(kShippedKey)}));
}

TEST(ReadInstallerLanguage, NoCandidateMeansNoQuery) {
  const InstallerKeyConfig config{
      .publisher = std::nullopt, .identifier = "lerimont", .product_name = "Orvel-lerimont"};
  FakeReg reg({reg_output("1065")});
  EXPECT_EQ(read_installer_language(config), "");
  EXPECT_TRUE(reg.calls().empty());
}

TEST(ReadInstallerLanguage, WithoutARegProgramTheLanguageIsEmpty) {
  testing::ScopedTempDir empty;
  const std::string saved = std::getenv("PATH");
  ::setenv("PATH", empty.path().c_str(), 1);
  EXPECT_EQ(read_installer_language(kShipped), "");
  ::setenv("PATH", saved.c_str(), 1);
}

TEST(InstallerLanguageKeys, UsesTheIdentifiersSecondPartAndTheProductName) {
  struct Case {
    const char* name;
    InstallerKeyConfig config;
    std::vector<std::string> keys;
  };
  const Case kCases[] = {
      {"shipped", kShipped, {std::string(kShippedKey)}},
      {"only one dot",
       {.publisher = std::nullopt, .identifier = "io.orvel", .product_name = "P"},
       {R"(HKCU\Software\orvel\P)"}},
      {"empty second part",
       {.publisher = std::nullopt, .identifier = "io..x", .product_name = "P"},
       {R"(HKCU\Software\\P)"}},
      {"no product name",
       {.publisher = std::nullopt, .identifier = "io.orvel.x", .product_name = std::nullopt},
       {R"(HKCU\Software\orvel\)"}},
      {"publisher first",
       {.publisher = "Pub", .identifier = "io.orvel.x", .product_name = "P"},
       {R"(HKCU\Software\Pub\P)", R"(HKCU\Software\orvel\P)"}},
      {"publisher only",
       {.publisher = "Pub", .identifier = "x", .product_name = "P"},
       {R"(HKCU\Software\Pub\P)"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(installer_language_keys(c.config), c.keys);
  }
}

TEST(LastWord, SplitsAtUnicodeWhiteSpace) {
  struct Case {
    std::string_view output;
    std::optional<std::string> word;
  };
  const Case kCases[] = {
      {"a b 1065\r\n", "1065"},
      {"REG_SZ\u30001065", "1065"},  // ideographic space
      {"REG_SZ\u00a01065\u2029", "1065"},
      {"\xff 1065", "1065"},
      {"", std::nullopt},
      {"\n\n", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.output);
    EXPECT_EQ(last_word(c.output), c.word);
  }
}

TEST(ParseDecimalU32, AcceptsOnlyPlainDecimalDigits) {
  struct Case {
    std::string_view word;
    std::optional<uint32_t> value;
  };
  const Case kCases[] = {
      {"0", 0u},          {"1065", 1065u},
      {"+1065", 1065u},   {"4294967295", UINT32_MAX},
      {"4294967296", {}}, {"99999999999999999999", {}},
      {"", {}},           {"+", {}},
      {"-", {}},          {"-1", {}},
      {"0x429", {}},      {"1065a", {}},
      {"++1", {}},        {"\u0661\u0660", {}},  // Arabic-Indic digits are not "0" to "9"
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(parse_decimal_u32(c.word), c.value);
  }
}

}  // namespace
}  // namespace shell
