// Speech through the desktop's "spd-say", where "which" finds it. All of
// these run on the main thread and wait for the programs they run, except
// the speaking itself, which goes on by itself.
#pragma once

#include <optional>
#include <string_view>

#include "src/main/commands/command_call.h"

namespace shell {

inline constexpr std::string_view kSpeechBackend = "spd-say";

// Asks "which" on every call: "spd-say" when it exits 0, else nullopt.
[[nodiscard]] std::optional<std::string_view> find_speech_backend();

// Whether speech is available, asked once and then kept for the life of
// the probe.
struct SpeechBackendProbe {
  bool probed = false;
  bool available = false;
};
[[nodiscard]] bool speech_available(SpeechBackendProbe& probe);

// The process's probe. Main thread only, like the commands that use it, so
// it needs no lock.
[[nodiscard]] SpeechBackendProbe& speech_backend_probe();

// true or false; later calls answer what the first found.
[[nodiscard]] CommandResult tts_available(CommandCall& call);
// "text" (required), "lang", "rate" (optional); null, or "no tts backend".
[[nodiscard]] CommandResult tts_speak(CommandCall& call);
// Cancels all speech; always null.
[[nodiscard]] CommandResult tts_stop(CommandCall& call);

}  // namespace shell
