/*
 * Speaks page text by running the speech program as a child process. tts_speak checks its
 * arguments, searches for the program afresh, cuts the text, cancels what is still being spoken
 * and starts the new speech without waiting for its end. tts_stop does only the search and the
 * cancel, while tts_available answers from a probe kept for the whole process.
 */
#include "src/main/commands/speech_commands.h"

#include <string>
#include <utility>

#include "platform/os/process.h"
#include "src/main/commands/command_args.h"
#include "src/main/commands/speech_rate.h"
#include "src/main/commands/speech_text.h"

namespace shell {
namespace {

// Read by the command itself rather than through command_arg_opt_f64: the
// rate is taken in single precision, and missing or null means 1.
std::expected<float, std::string> rate_argument(const CommandCall& call) {
  const platform::Json* value = command_arg_present(call, "rate");
  if (value == nullptr) return 1.0F;
  // Empty only for a value that is no number. A number too large for a float becomes infinity,
  // which speech_rate_percent later clamps to 100.
  std::optional<float> rate = json_number_to_f32(*value);
  if (!rate) {
    return std::unexpected(
        invalid_args_text("rate", call.name, invalid_type_text(*value, "a number")));
  }
  return *rate;
}

// Cancels everything still being spoken. Whether it could run or how it
// ended does not matter to the caller: speaking goes on either way.
void cancel_speech() {
  platform::Command cancel{.program = std::string(kSpeechBackend), .args = {"-C"}};
  (void)platform::process_status(cancel);
}

}  // namespace

std::optional<std::string_view> find_speech_backend() {
  platform::Command which{.program = "which",
                          .args = {std::string(kSpeechBackend)},
                          .stdout_mode = platform::Stdio::Null,
                          .stderr_mode = platform::Stdio::Null};
  auto status = platform::process_status(which);
  // Failing to run "which" at all counts the same as its not finding the program.
  if (!status || !status->success()) return std::nullopt;
  return kSpeechBackend;
}

bool speech_available(SpeechBackendProbe& probe) {
  // A failed search is kept too; the separate flag tells "not asked yet" from "asked and not
  // found".
  if (!probe.probed) {
    probe.available = find_speech_backend().has_value();
    probe.probed = true;
  }
  return probe.available;
}

SpeechBackendProbe& speech_backend_probe() {
  static SpeechBackendProbe probe;
  return probe;
}

CommandResult tts_available(CommandCall& /*call*/) {
  return platform::Json(speech_available(speech_backend_probe()));
}

CommandResult tts_speak(CommandCall& call) {
  auto text = command_arg_string(call, "text");
  if (!text) return std::unexpected(std::move(text.error()));
  auto lang = command_arg_opt_string(call, "lang");
  if (!lang) return std::unexpected(std::move(lang.error()));
  auto rate = rate_argument(call);
  if (!rate) return std::unexpected(std::move(rate.error()));

  // Comes after the argument checks, so a wrong argument is reported even where there is no speech
  // program.
  if (!find_speech_backend()) return std::unexpected("no tts backend");
  std::string_view spoken = cut_to_scalar_values(*text, kMaxSpokenScalarValues);
  // Blank or empty text returns before the cancel, so speech already under way goes on.
  if (is_white_space_only(spoken)) return platform::Json(nullptr);

  // Must precede the spawn below: a cancel sent after it could silence the new text as well.
  cancel_speech();
  std::optional<std::string_view> lang_tag;
  // The first star reaches the optional, the second its text. The view borrows from lang, which
  // lives until the function returns.
  if (*lang) lang_tag = **lang;
  platform::Command speak{.program = std::string(kSpeechBackend),
                          .args = speak_arguments(speech_rate_percent(*rate), lang_tag, spoken),
                          .stdout_mode = platform::Stdio::Null,
                          .stderr_mode = platform::Stdio::Null};
  // Only a failure to start is reported; how the speaking ends is not seen here.
  if (auto started = platform::process_spawn(speak); !started) {
    return std::unexpected(std::move(started.error().message));
  }
  return platform::Json(nullptr);
}

CommandResult tts_stop(CommandCall& /*call*/) {
  if (find_speech_backend()) cancel_speech();
  return platform::Json(nullptr);
}

}  // namespace shell
