// What the sandbox runner (tests/e2e/sandbox/run-in-sandbox) hands to the
// test it runs, and where tests keep their artefacts.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

struct SandboxPaths {
  std::filesystem::path root;            // ORVEL_SANDBOX_DIR, removed after the run
  std::filesystem::path ca;              // ORVEL_TEST_CA, in the sandbox's CA bundle
  std::filesystem::path cert;            // ORVEL_TEST_CERT, for every test host name
  std::filesystem::path key;             // ORVEL_TEST_KEY
  std::filesystem::path untrusted_ca;    // ORVEL_TEST_UNTRUSTED_CA, trusted by nobody
  std::filesystem::path untrusted_cert;  // ORVEL_TEST_UNTRUSTED_CERT, same names
  std::filesystem::path untrusted_key;   // ORVEL_TEST_UNTRUSTED_KEY
};

// True when this process runs inside the test sandbox (ORVEL_SANDBOX=1).
[[nodiscard]] bool in_sandbox();

// The sandbox's files; an error text when a variable is missing (the test
// was not started through the runner).
[[nodiscard]] std::expected<SandboxPaths, std::string> sandbox_paths();

// The host names the sandbox's /etc/hosts sends to 127.0.0.1
// (ORVEL_TEST_HOSTS).
[[nodiscard]] std::vector<std::string> sandbox_host_names();

// Where screenshots and other artefacts go: ORVEL_E2E_ARTIFACT_DIR when set,
// else e2e-artifacts/ of the build tree. Created when missing.
[[nodiscard]] std::filesystem::path artifact_dir();

// `name` made safe as a file name: anything but letters, digits, '.', '-'
// and '_' becomes '_'.
[[nodiscard]] std::string artifact_file_name(std::string_view name);

}  // namespace e2e
