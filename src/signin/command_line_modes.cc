/*
 * Answers two flags straight from the shared sign-in store and turns the outcome into one printed
 * line and an exit code. A null result lets the caller go on with its normal start.
 */
#include "src/signin/command_line_modes.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "desktop-shell/shared-signin/src/store.h"

namespace signin {
namespace {

bool has_flag(const std::vector<std::string>& args, std::string_view flag) {
  return std::ranges::any_of(args, [&](const std::string& arg) { return arg == flag; });
}

void print_line(std::FILE* stream, const std::string& line) {
  std::fputs(line.c_str(), stream);
  std::fflush(stream);
}

int run_state_mode() {
  auto store = shared_signin::open_signin_store(shared_signin::signin_dir());
  auto record = shared_signin::read_shared_record(store.vault);
  // A record that cannot be read counts as signed out, the same as an absent one, and the exit
  // code stays 0.
  bool signed_in = record && record->has_value();
  print_line(stdout,
             std::string("shared sign-in: ") + (signed_in ? "signed in" : "signed out") + "\n");
  return 0;
}

int run_signout_mode() {
  auto store = shared_signin::open_signin_store(shared_signin::signin_dir());
  auto removed = shared_signin::sign_out_everywhere(store);
  if (!removed) {
    print_line(stderr, "shared sign-in: sign-out failed (" +
                           shared_signin::signin_error_word(removed.error()) + ")\n");
    return 2;
  }
  // Finding no record is still a success: only a failed sign-out gives exit code 2.
  print_line(stdout, std::string("shared sign-in: signed out (") +
                         (*removed ? "record removed" : "no record") + ")\n");
  return 0;
}

}  // namespace

std::optional<int> run_command_line_mode(const std::vector<std::string>& args) {
  bool signout = has_flag(args, "--orvel-signout");
  // Tested first, so with both flags present the state is printed and nobody is signed out.
  if (has_flag(args, "--orvel-signin-state")) return run_state_mode();
  if (signout) return run_signout_mode();
  return std::nullopt;
}

}  // namespace signin
