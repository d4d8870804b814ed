// The shell's entry point: everything that happens before the first window
// exists, in this order, then the framework's event loop until the end.
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "assets/embedded_assets.h"
#include "framework/app.h"
#include "manifest/app_context.h"
#include "platform/os/thread.h"
#include "src/main/app_options.h"
#include "src/main/env_defaults.h"
#include "src/main/fatal.h"
#include "src/main/invoke_key.h"
#include "src/main/publisher_trust.h"
#include "src/main/start_address.h"
#include "src/main/start_params.h"
#include "src/main/subtitle.h"
#include "src/main/update/compiled_publisher_key.h"
#include "src/signin/command_line_modes.h"

namespace {

constexpr size_t kManifestStackBytes = 8 * 1024 * 1024;

manifest::AppContext build_manifest_on_big_stack() {
  std::optional<std::expected<manifest::AppContext, std::string>> built;
  auto ran = platform::run_on_thread_with_stack("app-context", kManifestStackBytes, [&built] {
    built.emplace(manifest::build_app_context(assets::embedded_asset_table()));
  });
  if (!ran) shell::fail_unrecoverable("unable to create thread with 8MiB stack: " + ran.error());
  if (!*built) {
    shell::fail_unrecoverable("unable to build the application manifest: " + built->error());
  }
  return std::move(**built);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  // The sign-in modes come before anything else: they print one line and end
  // the process without a window and without touching the environment.
  if (auto code = signin::run_command_line_mode(args)) {
    std::fflush(stdout);
    return *code;
  }

  shell::apply_webkit_env_defaults();
  std::string start_url = shell::choose_start_address(args);
  std::string subtitle = shell::localized_subtitle();
  shell::StartParams params{.subtitle = std::move(subtitle), .start_url = std::move(start_url)};

  // Made afresh in every run; the command channel takes it over. It is a
  // secret: never print it.
  auto invoke_key = shell::make_invoke_key();
  if (!invoke_key) shell::fail_unrecoverable(invoke_key.error());

  framework::AppOptions options =
      shell::make_app_options(build_manifest_on_big_stack(), std::move(params));
  options.invoke_key = std::move(*invoke_key);
  shell::trust_publisher_key(options, shell::compiled_publisher_key());
  auto code = framework::app_run(std::move(options));
  if (!code) shell::fail_unrecoverable("error while running orvel desktop shell: " + code.error());
  return *code;
}
