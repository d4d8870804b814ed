// The signature check on a 64 MiB AppImage and a 64 MiB package (goal: under
// 1 s each). The installers and their key are made once, before the runs,
// in a temporary folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

#include "src/main/update/installer_signature.h"
#include "tests/signing/installer_signing.h"

namespace {

constexpr size_t kSize = size_t{64} << 20;

struct Installers {
  std::filesystem::path dir;
  shell::PublisherKey key;
  bool ok = false;

  // Each early return leaves ok false, which verify() turns into a skipped benchmark instead of
  // timing a missing file.
  Installers() {
    // mkdtemp writes the unique name over the X's in place, so the path has to be a mutable
    // string; dir stays empty if it fails, and the destructor then removes nothing.
    std::string pattern = (std::filesystem::temp_directory_path() / "orvel-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    dir = pattern;
    const auto home = dir / "gnupg";
    auto fpr = signing::make_key(home, {.uid = "Bench <bench@orvel.example>"});
    if (!fpr) return;
    std::string payload(kSize, '\0');
    // The fixed seed gives the same payload bytes on every run, which keeps timings comparable.
    std::mt19937_64 random(7);
    // 64 MiB is a multiple of 8, so 8,388,608 whole words fill the payload with no tail left as
    // zeros.
    for (size_t i = 0; i + 8 <= payload.size(); i += 8) {
      const uint64_t word = random();
      std::memcpy(payload.data() + i, &word, 8);
    }
    ok = signing::make_appimage(ORVEL_MARKER_INSTALLER, dir / "bench.AppImage", payload) &&
         signing::sign_appimage(home, *fpr, dir / "bench.AppImage") &&
         signing::make_signed_deb(home, *fpr, dir / "bench.deb", payload, false);
    auto armored = signing::export_public(home, *fpr);
    signing::end_agent(home);
    ok = ok && armored;
    // armored may be dereferenced here only because ok already includes it.
    if (ok) key = {*armored, *fpr};
  }
  ~Installers() {
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
  }
};

Installers& installers() {
  // Built on the first call, ahead of the timed loop, and shared by both benchmarks until exit.
  static Installers made;
  return made;
}

void verify(benchmark::State& state, const char* name) {
  auto& made = installers();
  if (!made.ok) {
    state.SkipWithError("cannot make the installers");
    return;
  }
  for (auto _ : state) {
    auto verdict = shell::verify_installer(made.dir / name, made.key);
    if (!verdict) state.SkipWithError(verdict.error().c_str());
  }
  // Counts payload bytes only, not what the package formats add around them.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

BENCHMARK_CAPTURE(verify, appimage_64MiB, "bench.AppImage")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(verify, deb_64MiB, "bench.deb")->Unit(benchmark::kMillisecond);

}  // namespace
