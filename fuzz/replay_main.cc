// Replays inputs through the fuzz target without libFuzzer, so that CTest
// runs the same checks under g++ and the sanitizers.
//
//   url_parse_fuzzer_replay FILE...              replay every input of FILE
//   url_parse_fuzzer_replay --write-seeds DIR FILE...
//                                                write them as a seed corpus
//
// A FILE that is a list of web-platform-tests URL cases stands for its
// "input" and "base" texts (and, for host cases, "https://" input "/x");
// any other file is one input as it is.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json.h"
#include "tests/conformance/read_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::string> inputs_of(const std::string& content) {
  const std::optional<platform::Json> cases =
      content.starts_with("[") ? platform::json_parse(content) : std::nullopt;
  if (!cases || !cases->is_array()) return {content};
  std::vector<std::string> inputs;
  for (const platform::Json& entry : *cases) {
    if (const std::string* input = platform::json_string(entry, "input")) {
      inputs.push_back(*input);
      if (platform::json_member(entry, "output") != nullptr) {
        inputs.push_back("https://" + *input + "/x");
      }
    }
    if (const std::string* base = platform::json_string(entry, "base")) inputs.push_back(*base);
  }
  return inputs;
}

// An exact-size heap copy, as libFuzzer hands its inputs over, so that
// AddressSanitizer sees any read past the end.
void replay(const std::string& input) {
  auto copy = std::make_unique<uint8_t[]>(input.size());
  if (!input.empty()) std::memcpy(copy.get(), input.data(), input.size());
  LLVMFuzzerTestOneInput(copy.get(), input.size());
}

}  // namespace

int main(int argc, char** argv) {
  int first_file = 1;
  const char* seed_dir = nullptr;
  if (argc > 2 && std::string_view(argv[1]) == "--write-seeds") {
    seed_dir = argv[2];
    first_file = 3;
  }
  if (first_file >= argc) {
    std::fprintf(stderr, "usage: %s [--write-seeds DIR] FILE...\n", argv[0]);
    return 2;
  }
  size_t count = 0;
  for (int i = first_file; i < argc; ++i) {
    const std::optional<std::string> content = wpt::read_file(argv[i]);
    if (!content) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 2;
    }
    for (const std::string& input : inputs_of(*content)) {
      if (seed_dir == nullptr) {
        replay(input);
      } else {
        const std::string path = std::string(seed_dir) + "/wpt-" + std::to_string(count);
        std::ofstream(path, std::ios::binary) << input;
      }
      ++count;
    }
  }
  std::printf("%zu inputs %s\n", count, seed_dir == nullptr ? "replayed" : "written");
  return 0;
}
