// Fuzz target for url_parse: parsing never crashes, and serialisation is a
// fixed point: the href of a parsed URL parses again, to the same record
// and the same href. Any disagreement aborts, so the fuzzer reports it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "platform/url/url.h"

namespace {

using platform::Url;

[[noreturn]] void disagree(std::string_view what, std::string_view input, const Url& first) {
  std::fprintf(stderr, "url_parse: %.*s\n  input: \"%.*s\"\n  href:  \"%s\"\n",
               static_cast<int>(what.size()), what.data(), static_cast<int>(input.size()),
               input.data(), first.href().c_str());
  std::abort();
}

void check_fixed_point(std::string_view input, const Url* base) {
  const auto parsed = platform::url_parse(input, base);
  if (!parsed) return;
  const std::string href = parsed->href();
  const auto again = platform::url_parse(href);
  if (!again) disagree("its own href does not parse", input, *parsed);
  if (again->href() != href) disagree("its href changes when parsed again", input, *parsed);
  if (!(*again == *parsed)) disagree("its href parses to another record", input, *parsed);
  if (again->origin() != parsed->origin()) disagree("its origin changes", input, *parsed);
}

Url must_parse(std::string_view text) {
  auto url = platform::url_parse(text);
  if (!url) {
    std::fprintf(stderr, "url_parse: the fuzz base \"%.*s\" does not parse\n",
                 static_cast<int>(text.size()), text.data());
    std::abort();
  }
  return *std::move(url);
}

// Bases of each kind the parser treats apart: special, file (with a drive
// letter and with a host), non-special with a host, and an opaque path.
const std::array<Url, 5>& bases() {
  static const std::array<Url, 5> kBases{
      must_parse("https://a.example/app/x?y=1#f"),
      must_parse("file:///C:/dir/file?q"),
      must_parse("file://host/a/b"),
      must_parse("sc://user:pw@host:1/a/b?q#f"),
      must_parse("sc:opaque?q#f"),
  };
  return kBases;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  check_fixed_point(input, nullptr);
  for (const Url& base : bases()) check_fixed_point(input, &base);
  return 0;
}
