// A temporary directory put in place of PATH, holding fake programs that
// record how they were run.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

class FakePrograms {
 public:
  // One recorded run: the program's name, then its arguments.
  using ProgramRun = std::vector<std::string>;

  FakePrograms();
  ~FakePrograms();
  FakePrograms(const FakePrograms&) = delete;
  FakePrograms& operator=(const FakePrograms&) = delete;

  // A program that records its run and exits with `exit_code`.
  void add_recorder(std::string_view name, int exit_code = 0);
  // A "which" that records its run and succeeds when its argument is a
  // program of this directory.
  void add_which();

  // The runs recorded so far, in order.
  [[nodiscard]] std::vector<ProgramRun> runs() const;
  // Waits (bounded) until at least `count` runs are recorded; programs that
  // were started without waiting record theirs later.
  [[nodiscard]] std::vector<ProgramRun> wait_for_runs(
      size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

 private:
  void write_script(std::string_view name, std::string_view body);

  std::string dir_;
  std::string log_;
  std::string saved_path_;
  bool had_path_ = false;
};

}  // namespace shell
