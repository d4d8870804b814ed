#include "tests/unit/src/main/commands/fake_programs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace shell {
namespace {

// Arguments are separated by the unit separator, so that empty ones and
// ones with blanks stay visible; one line per run.
constexpr char kSeparator = '\037';

}  // namespace

FakePrograms::FakePrograms() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvel-fakes-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  dir_ = pattern;
  log_ = dir_ + "/runs.log";
  if (const char* path = std::getenv("PATH")) {
    had_path_ = true;
    saved_path_ = path;
  }
  setenv("PATH", dir_.c_str(), 1);
}

FakePrograms::~FakePrograms() {
  if (had_path_) {
    setenv("PATH", saved_path_.c_str(), 1);
  } else {
    unsetenv("PATH");
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

void FakePrograms::write_script(std::string_view name, std::string_view body) {
  std::string path = dir_ + "/" + std::string(name);
  {
    std::ofstream out(path);
    out << "#!/bin/sh\n"
        << "{ printf '%s' '" << name
        << "'; for a in \"$@\"; do printf '\\037%s' \"$a\"; done; printf '\\n'; } >> '" << log_
        << "'\n"
        << body;
  }
  chmod(path.c_str(), 0755);
}

void FakePrograms::add_recorder(std::string_view name, int exit_code) {
  write_script(name, "exit " + std::to_string(exit_code) + "\n");
}

void FakePrograms::add_which() { write_script("which", "[ -x '" + dir_ + "/'\"$1\" ]\n"); }

std::vector<FakePrograms::ProgramRun> FakePrograms::runs() const {
  std::ifstream in(log_, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<ProgramRun> result;
  // A run still being written has no line end yet and is not counted.
  for (size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
    ProgramRun run;
    std::string_view line(all.data() + start, end - start);
    for (size_t from = 0;;) {
      size_t to = line.find(kSeparator, from);
      run.emplace_back(line.substr(from, to == std::string_view::npos ? to : to - from));
      if (to == std::string_view::npos) break;
      from = to + 1;
    }
    result.push_back(std::move(run));
  }
  return result;
}

std::vector<FakePrograms::ProgramRun> FakePrograms::wait_for_runs(
    size_t count, std::chrono::milliseconds limit) const {
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    std::vector<ProgramRun> got = runs();
    if (got.size() >= count || std::chrono::steady_clock::now() >= deadline) return got;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace shell
