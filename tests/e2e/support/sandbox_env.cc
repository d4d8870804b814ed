/*
 * Turns the environment variables of the sandbox runner into paths and host names, and picks
 * folder and file names for artefacts. Nothing is cached, so each call reads the environment
 * again.
 */
#include "tests/e2e/support/sandbox_env.h"

#include <cctype>
#include <sstream>

#include "platform/os/env.h"

namespace e2e {
namespace {

// An empty value counts as missing.
std::expected<std::filesystem::path, std::string> path_from(const char* variable) {
  auto value = platform::env_var(variable);
  if (!value || value->empty()) {
    return std::unexpected(std::string(variable) +
                           " is not set: run the test through tests/e2e/sandbox/run-in-sandbox");
  }
  return std::filesystem::path(*value);
}

}  // namespace

bool in_sandbox() { return platform::env_var("ORVEL_SANDBOX") == "1"; }

std::expected<SandboxPaths, std::string> sandbox_paths() {
  SandboxPaths out;
  // Each entry pairs a variable with the field of `out` it fills. The first one missing, in this
  // order, ends the call with its name in the error.
  const std::pair<const char*, std::filesystem::path*> kFields[] = {
      {"ORVEL_SANDBOX_DIR", &out.root},
      {"ORVEL_TEST_CA", &out.ca},
      {"ORVEL_TEST_CERT", &out.cert},
      {"ORVEL_TEST_KEY", &out.key},
      {"ORVEL_TEST_UNTRUSTED_CA", &out.untrusted_ca},
      {"ORVEL_TEST_UNTRUSTED_CERT", &out.untrusted_cert},
      {"ORVEL_TEST_UNTRUSTED_KEY", &out.untrusted_key},
  };
  for (const auto& [variable, field] : kFields) {
    auto value = path_from(variable);
    if (!value) return std::unexpected(value.error());
    *field = std::move(*value);
  }
  return out;
}

std::vector<std::string> sandbox_host_names() {
  std::vector<std::string> out;
  // Names are split at whitespace; an unset variable gives an empty list.
  std::istringstream names(platform::env_var("ORVEL_TEST_HOSTS").value_or(""));
  for (std::string name; names >> name;) out.push_back(name);
  return out;
}

std::filesystem::path artifact_dir() {
  auto configured = platform::env_var("ORVEL_E2E_ARTIFACT_DIR");
  std::filesystem::path dir =
      configured && !configured->empty() ? *configured : std::string(ORVEL_E2E_ARTIFACT_DIR);
  // A failure here is not reported; it shows when a file is written there.
  std::error_code ignored;
  std::filesystem::create_directories(dir, ignored);
  return dir;
}

std::string artifact_file_name(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '.' && c != '-' && c != '_') c = '_';
  }
  // The underscore avoids empty, hidden and special names: ".." becomes "_..". Different names can
  // still meet, as "a/b" and "a b" both give "a_b".
  if (out.empty() || out.front() == '.') out.insert(out.begin(), '_');
  return out;
}

}  // namespace e2e
