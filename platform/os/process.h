// Running other programs. The program is looked up on PATH and receives its
// arguments as they are: no shell sees them, so no argument can turn into a
// second command, a redirection or a glob.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// What a child's standard stream is connected to.
enum class Stdio : unsigned char {
  Inherit,  // the shell's own stream
  Null,     // /dev/null: empty input, discarded output
  Capture,  // a pipe read into ProcessOutput (output streams only)
};

// The child gets the shell's environment.
struct Command {
  std::string program;  // a name looked up on PATH, or a path
  std::vector<std::string> args;
  Stdio stdin_mode = Stdio::Inherit;
  Stdio stdout_mode = Stdio::Inherit;
  Stdio stderr_mode = Stdio::Inherit;
  // The child gets no descriptor beyond its three standard streams; else it
  // inherits those the shell holds without close-on-exec.
  bool only_standard_streams = false;
};

struct ExitStatus {
  std::optional<int> code;  // absent when a signal ended the child
  int signal = 0;
  [[nodiscard]] bool success() const { return code == 0; }
};

struct ProcessOutput {
  ExitStatus status;
  std::string stdout_bytes;  // empty unless captured
  std::string stderr_bytes;
};

// The operating system's text for why the program could not be started or
// waited for ("No such file or directory").
struct ProcessError {
  int os_error = 0;
  std::string message;
};

// Starts the program with empty standard input and both output streams
// captured, whatever `command` says about them, and waits until it ends.
[[nodiscard]] std::expected<ProcessOutput, ProcessError> process_output(const Command& command);

// Starts the program with the streams `command` asks for and waits until it
// ends. Capture counts as Null here.
[[nodiscard]] std::expected<ExitStatus, ProcessError> process_status(const Command& command);

// Starts the program without waiting for it; it runs on by itself. Capture
// counts as Null. The child is reaped in the background, so it leaves no
// zombie behind.
[[nodiscard]] std::expected<void, ProcessError> process_spawn(const Command& command);

// Starts the program without waiting for it, as process_spawn, but leaves
// reaping it to the caller (waitpid, or an event loop's child watch).
[[nodiscard]] std::expected<int, ProcessError> process_start(const Command& command);

}  // namespace platform
