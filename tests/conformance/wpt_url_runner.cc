// Runs a file of web-platform-tests URL cases through url_parse: either the
// urltestdata.json format (objects with "input", "base" and the expected
// components or "failure") or the toascii.json format (objects with "input"
// and "output"). Prints every failing case and "N of M passed"; the exit
// status is 0 only when every case passes or is a listed expected failure.
#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json.h"
#include "platform/url/url.h"
#include "tests/conformance/read_file.h"

namespace {

using platform::Json;
using platform::Url;

// Cases that cannot pass, each with the reason. A listed case that passes
// is reported, so that the list never outlives its reason.
struct ExpectedFailure {
  std::string_view input;
  std::optional<std::string_view> base;
  std::string_view reason;
};
// Debian 12's ICU 72 carries the UTS #46 mapping table of Unicode 15.0.
// These IDNA cases were written against a later table, and there is no
// newer ICU to link.
constexpr std::array<ExpectedFailure, 7> kExpectedFailures{{
    {"look\u180Eout.net", std::nullopt,
     "U+180E MONGOLIAN VOWEL SEPARATOR: ignored by later UTS #46 tables, disallowed by ICU 72's"},
    {"look\u206Bout.net", std::nullopt,
     "U+206B ACTIVATE SYMMETRIC SWAPPING: ignored by later UTS #46 tables, disallowed by ICU "
     "72's"},
    {"\u04C0.com", std::nullopt,
     "U+04C0 CYRILLIC LETTER PALOCHKA: mapped to U+04CF by later UTS #46 tables, disallowed by "
     "ICU 72's"},
    {"\U0002F868.com", std::nullopt,
     "U+2F868 CJK COMPATIBILITY IDEOGRAPH: mapped to U+36FC by later UTS #46 tables, disallowed "
     "by ICU 72's"},
    {"\u2183.com", std::nullopt,
     "U+2183 ROMAN NUMERAL REVERSED ONE HUNDRED: mapped to U+2184 by later UTS #46 tables, "
     "disallowed by ICU 72's"},
    {"\u1E9E.com", std::nullopt,
     "U+1E9E LATIN CAPITAL LETTER SHARP S: mapped to U+00DF by later UTS #46 tables, to \"ss\" "
     "by ICU 72's"},
    {"\u1E9E.foo.com", std::nullopt,
     "U+1E9E LATIN CAPITAL LETTER SHARP S: mapped to U+00DF by later UTS #46 tables, to \"ss\" "
     "by ICU 72's"},
}};

const ExpectedFailure* find_expected_failure(std::string_view input,
                                             const std::optional<std::string>& base) {
  for (const auto& expected : kExpectedFailures) {
    if (expected.input == input && expected.base == base) return &expected;
  }
  return nullptr;
}

// Parses from an exact-size heap copy, so that AddressSanitizer reports any
// read past the end of the input.
std::expected<Url, platform::UrlError> parse_exact(std::string_view text, const Url* base) {
  auto copy = std::make_unique<char[]>(text.size());
  if (!text.empty()) std::memcpy(copy.get(), text.data(), text.size());
  return platform::url_parse(std::string_view(copy.get(), text.size()), base);
}

std::expected<Url, platform::UrlError> parse_with_base(const std::string& input,
                                                       const std::optional<std::string>& base) {
  if (!base) return parse_exact(input, nullptr);
  auto parsed_base = parse_exact(*base, nullptr);
  if (!parsed_base) return parsed_base;
  return parse_exact(input, &*parsed_base);
}

// The URL API's getters, as the test data states them.
std::string protocol_of(const Url& url) { return url.scheme + ":"; }
std::string hostname_of(const Url& url) { return url.host.value_or(""); }
std::string port_of(const Url& url) { return url.port ? std::to_string(*url.port) : ""; }
std::string host_of(const Url& url) {
  if (!url.host) return "";
  return url.port ? *url.host + ":" + port_of(url) : *url.host;
}
std::string search_of(const Url& url) {
  return url.query && !url.query->empty() ? "?" + *url.query : "";
}
std::string hash_of(const Url& url) {
  return url.fragment && !url.fragment->empty() ? "#" + *url.fragment : "";
}

// Compares every component the case names; returns the differences.
std::vector<std::string> compare_components(const Json& entry, const Url& url) {
  const std::pair<std::string_view, std::string> actual[] = {
      {"href", url.href()},           {"origin", url.origin()},   {"protocol", protocol_of(url)},
      {"username", url.username},     {"password", url.password}, {"host", host_of(url)},
      {"hostname", hostname_of(url)}, {"port", port_of(url)},     {"pathname", url.path},
      {"search", search_of(url)},     {"hash", hash_of(url)},
  };
  std::vector<std::string> differences;
  for (const auto& [key, value] : actual) {
    const std::string* expected = platform::json_string(entry, key);
    if (expected == nullptr) continue;  // "origin" is not in every case
    if (*expected != value) {
      differences.push_back(std::string(key) + ": expected \"" + *expected + "\", got \"" + value +
                            "\"");
    }
  }
  return differences;
}

struct Outcome {
  bool passed = false;
  std::vector<std::string> details;
};

Outcome run_url_case(const Json& entry, const std::string& input,
                     const std::optional<std::string>& base) {
  const bool expect_failure = platform::json_bool(entry, "failure").value_or(false);
  auto parsed = parse_with_base(input, base);
  if (expect_failure) {
    if (!parsed) return {true, {}};
    return {false, {"expected failure, got \"" + parsed->href() + "\""}};
  }
  if (!parsed) {
    return {false,
            {"expected success, got failure (" +
             std::string(platform::url_error_name(parsed.error())) + ")"}};
  }
  std::vector<std::string> differences = compare_components(entry, *parsed);
  return {differences.empty(), std::move(differences)};
}

// The host of "https://" + input + "/x", as the IDNA cases are run through a
// URL.
Outcome run_toascii_case(const Json& entry, const std::string& input) {
  const Json* output = platform::json_member(entry, "output");
  auto parsed = parse_exact("https://" + input + "/x", nullptr);
  if (output->is_null()) {
    if (!parsed) return {true, {}};
    return {false, {"expected failure, got host \"" + hostname_of(*parsed) + "\""}};
  }
  if (!output->is_string()) return {false, {"malformed case: output is neither text nor null"}};
  const auto& expected = output->get_ref<const std::string&>();
  if (!parsed) {
    return {false,
            {"expected \"" + expected + "\", got failure (" +
             std::string(platform::url_error_name(parsed.error())) + ")"}};
  }
  std::vector<std::string> differences;
  if (hostname_of(*parsed) != expected || host_of(*parsed) != expected) {
    differences.push_back("host: expected \"" + expected + "\", got \"" + host_of(*parsed) + "\"");
  }
  if (parsed->path != "/x") differences.push_back("pathname: got \"" + parsed->path + "\"");
  if (parsed->href() != "https://" + expected + "/x") {
    differences.push_back("href: got \"" + parsed->href() + "\"");
  }
  return {differences.empty(), std::move(differences)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE (urltestdata.json or toascii.json format)\n", argv[0]);
    return 2;
  }
  const std::optional<std::string> text = wpt::read_file(argv[1]);
  if (!text) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  const std::optional<Json> cases = platform::json_parse(*text);
  if (!cases || !cases->is_array()) {
    std::fprintf(stderr, "%s is not a JSON list of cases\n", argv[1]);
    return 2;
  }

  int total = 0;
  int passed = 0;
  int expected_failures = 0;
  int unexpected_passes = 0;
  for (const Json& entry : *cases) {
    if (entry.is_string()) continue;  // a comment line of the data file
    ++total;
    const std::string* input = platform::json_string(entry, "input");
    std::optional<std::string> base;
    if (const std::string* base_text = platform::json_string(entry, "base")) base = *base_text;

    Outcome outcome;
    if (input == nullptr) {
      outcome = {false, {"malformed case: no input"}};
    } else if (platform::json_member(entry, "output") != nullptr) {
      outcome = run_toascii_case(entry, *input);
    } else if (platform::json_member(entry, "href") != nullptr ||
               platform::json_member(entry, "failure") != nullptr) {
      outcome = run_url_case(entry, *input, base);
    } else {
      outcome = {false, {"malformed case: neither output, href nor failure"}};
    }

    const std::string label = "input \"" + (input ? *input : std::string()) + "\"" +
                              (base ? " base \"" + *base + "\"" : std::string());
    const ExpectedFailure* expected = input ? find_expected_failure(*input, base) : nullptr;
    if (outcome.passed) {
      ++passed;
      if (expected != nullptr) {
        ++unexpected_passes;
        std::printf("UNEXPECTED PASS %s (listed as failing: %.*s)\n", label.c_str(),
                    static_cast<int>(expected->reason.size()), expected->reason.data());
      }
      continue;
    }
    if (expected != nullptr) {
      ++expected_failures;
      std::printf("EXPECTED FAILURE %s: %.*s\n", label.c_str(),
                  static_cast<int>(expected->reason.size()), expected->reason.data());
      continue;
    }
    std::printf("FAIL %s\n", label.c_str());
    for (const std::string& detail : outcome.details) std::printf("    %s\n", detail.c_str());
  }

  std::printf("%d of %d passed", passed, total);
  if (expected_failures > 0) std::printf(" (%d expected failures listed)", expected_failures);
  std::printf("\n");
  const bool ok = passed + expected_failures == total && unexpected_passes == 0;
  return ok ? 0 : 1;
}
