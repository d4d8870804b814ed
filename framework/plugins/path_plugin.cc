/*
 * Turns a page's path commands into calls of the path functions, after checking the JSON arguments
 * they need. Only two commands look beyond the given text: resolve starts from the process's
 * working directory, and resolve_directory looks up a named folder through GLib or the temp-dir
 * helper before joining a path to it. Bad arguments give an error reply, and an unknown command
 * gives nullopt so that the caller can report it.
 */
#include <glib.h>

#include <array>
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/plugins/path_ops.h"
#include "framework/plugins/plugins.h"
#include "platform/os/temp_dir.h"

namespace framework {
namespace {

InvokeResult fail(std::string text) { return std::unexpected(std::move(text)); }

std::optional<std::string> string_arg(const platform::Json& args, std::string_view key) {
  const std::string* value = platform::json_string(args, key);
  if (value == nullptr) return std::nullopt;
  return *value;
}

std::optional<std::vector<std::string>> string_list_arg(const platform::Json& args,
                                                        std::string_view key) {
  const platform::Json* list = platform::json_member(args, key);
  if (list == nullptr || !list->is_array()) return std::nullopt;
  std::vector<std::string> out;
  for (const auto& item : *list) {
    // One item that is not a string rejects the whole list, rather than being dropped and shifting
    // the meaning of the rest. An empty list is accepted.
    if (!item.is_string()) return std::nullopt;
    out.push_back(item.get<std::string>());
  }
  return out;
}

// Gives each application its own folder below a shared base, named by its identifier.
std::string in_app_dir(const char* base, const App& app) {
  return std::string(base) + "/" + app_identifier(app);
}

// The folders of the XDG base-directory and user-directory rules, by name.
std::optional<std::string> directory(const App& app, std::string_view name) {
  auto special = [](GUserDirectory d) -> std::optional<std::string> {
    const char* dir = g_get_user_special_dir(d);
    // GLib returns null for a user folder that is not set up. The caller can't tell this from an
    // unknown name, so both end in the same "unknown directory" reply.
    if (dir == nullptr) return std::nullopt;
    return std::string(dir);
  };
  if (name == "Audio") return special(G_USER_DIRECTORY_MUSIC);
  if (name == "Desktop") return special(G_USER_DIRECTORY_DESKTOP);
  if (name == "Document") return special(G_USER_DIRECTORY_DOCUMENTS);
  if (name == "Download") return special(G_USER_DIRECTORY_DOWNLOAD);
  if (name == "Picture") return special(G_USER_DIRECTORY_PICTURES);
  if (name == "Public") return special(G_USER_DIRECTORY_PUBLIC_SHARE);
  if (name == "Template") return special(G_USER_DIRECTORY_TEMPLATES);
  if (name == "Video") return special(G_USER_DIRECTORY_VIDEOS);
  if (name == "Cache") return std::string(g_get_user_cache_dir());
  if (name == "Config") return std::string(g_get_user_config_dir());
  // Linux makes no difference between roaming and local data, so both names give one folder; the
  // App variants below do the same.
  if (name == "Data" || name == "LocalData") return std::string(g_get_user_data_dir());
  if (name == "Home") return std::string(g_get_home_dir());
  if (name == "Runtime") return std::string(g_get_user_runtime_dir());
  if (name == "Temp") return platform::temp_dir().string();
  if (name == "AppCache") return in_app_dir(g_get_user_cache_dir(), app);
  if (name == "AppConfig") return in_app_dir(g_get_user_config_dir(), app);
  if (name == "AppData" || name == "AppLocalData") return in_app_dir(g_get_user_data_dir(), app);
  // Logs go under the state folder, not the data or cache folder, in a "logs" folder below the
  // application's own.
  if (name == "AppLog") return in_app_dir(g_get_user_state_dir(), app) + "/logs";
  return std::nullopt;
}

}  // namespace

PluginResult path_plugin(App& app, std::string_view command, const platform::Json& args) {
  if (command == "join" || command == "resolve") {
    auto parts = string_list_arg(args, "paths");
    if (!parts) return fail("invalid args `paths`: expected a list of strings");
    if (command == "join") return InvokeResult(path_join(*parts));
    // The string is freed when this block is left; path_resolve has by then built its result as a
    // string of its own.
    g_autofree char* cwd = g_get_current_dir();
    return InvokeResult(path_resolve(*parts, cwd));
  }
  if (command == "resolve_directory") {
    auto name = string_arg(args, "directory");
    if (!name) return fail("invalid args `directory`: expected a string");
    auto base = directory(app, *name);
    if (!base) return fail("unknown directory `" + *name + "`");
    // Joined, not resolved, so a leading "/" in `path` does not replace the folder: "/home/u" and
    // "/x" give "/home/u/x". Without a `path` the empty part is skipped and the folder itself is
    // the answer.
    const std::array<std::string, 2> parts{*base, string_arg(args, "path").value_or("")};
    return InvokeResult(path_join(parts));
  }
  // Read before the command is known, so a missing path is only an error inside the branches that
  // need it; an unknown command still reaches the nullopt at the end.
  auto path = string_arg(args, "path");
  if (command == "basename") {
    if (!path) return fail("invalid args `path`: expected a string");
    return InvokeResult(path_basename(*path, string_arg(args, "ext").value_or("")));
  }
  if (command == "dirname" || command == "extname" || command == "is_absolute" ||
      command == "normalize") {
    if (!path) return fail("invalid args `path`: expected a string");
    if (command == "dirname") return InvokeResult(path_dirname(*path));
    if (command == "extname") return InvokeResult(path_extname(*path));
    if (command == "is_absolute") return InvokeResult(path_is_absolute(*path));
    // What is left of the four commands here is normalize; a command added to the condition above
    // needs its own line before this one.
    return InvokeResult(path_normalize(*path));
  }
  return std::nullopt;
}

}  // namespace framework
