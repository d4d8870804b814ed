// Path arithmetic for the path plugin, on POSIX paths and without touching
// the file system. GTK-free.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace framework {

// "." and ".." folded, runs of "/" made one; a trailing "/" is kept; the
// empty path is ".".
[[nodiscard]] std::string path_normalize(std::string_view path);
// The non-empty parts joined with "/" and normalised; "." when none.
[[nodiscard]] std::string path_join(std::span<const std::string> parts);
// Like a shell's cd through each part in turn from `cwd`: the absolute,
// normalised result without a trailing "/".
[[nodiscard]] std::string path_resolve(std::span<const std::string> parts, std::string_view cwd);
// Trailing "/" ignored: "/a/b/" -> "/a"; "a" -> "."; "/" -> "/".
[[nodiscard]] std::string path_dirname(std::string_view path);
// The last part, trailing "/" ignored, without `ext` when it ends in it and
// is more than it.
[[nodiscard]] std::string path_basename(std::string_view path, std::string_view ext = {});
// From the last "." of the last part, unless that part starts with its
// only "."; "" when there is none.
[[nodiscard]] std::string path_extname(std::string_view path);
[[nodiscard]] bool path_is_absolute(std::string_view path) noexcept;

}  // namespace framework
