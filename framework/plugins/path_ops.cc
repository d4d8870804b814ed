/*
 * Works on path text alone, so symbolic links are not followed and nothing need exist. Joining and
 * resolving build one string and leave the folding to path_normalize; the functions that take a
 * path apart drop trailing slashes first.
 */
#include "framework/plugins/path_ops.h"

#include <vector>

namespace framework {
namespace {

std::string_view strip_trailing_slashes(std::string_view path) {
  while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
  return path;
}

}  // namespace

bool path_is_absolute(std::string_view path) noexcept { return path.starts_with('/'); }

std::string path_normalize(std::string_view path) {
  if (path.empty()) return ".";
  const bool absolute = path_is_absolute(path);
  const bool trailing = path.ends_with('/');
  std::vector<std::string_view> parts;
  std::size_t at = 0;
  // With `<=`, a path ending in "/" gets one last, empty part, which is skipped; `at` then passes
  // the size and the loop ends.
  while (at <= path.size()) {
    auto end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(at, end - at);
    at = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A ".." takes back the part before it, but not another "..": "a/../../b" gives "../b". At
      // the root there is nothing above, so "/../a" gives "/a".
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!absolute) {
        parts.push_back(part);
      }
      continue;
    }
    parts.push_back(part);
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  // Reached only by relative paths that fold away: "a/.." gives "." and "a/../" gives "./".
  if (out.empty()) return trailing && !absolute ? "./" : ".";
  if (trailing && out != "/") out += '/';
  return out;
}

std::string path_join(std::span<const std::string> parts) {
  std::string joined;
  for (const auto& part : parts) {
    if (part.empty()) continue;
    if (!joined.empty()) joined += '/';
    joined += part;
  }
  return path_normalize(joined);
}

std::string path_resolve(std::span<const std::string> parts, std::string_view cwd) {
  std::string resolved;
  // Going from the last part backwards, the first absolute one ends the search: {"/a", "/b", "c"}
  // gives "/b/c" and "/a" is never read.
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (it->empty()) continue;
    resolved = resolved.empty() ? *it : *it + "/" + resolved;
    if (path_is_absolute(*it)) break;
  }
  if (!path_is_absolute(resolved)) {
    resolved = resolved.empty() ? std::string(cwd) : std::string(cwd) + "/" + resolved;
  }
  // The stripped view points into the temporary from path_normalize, so it is copied within this
  // same expression.
  return std::string(strip_trailing_slashes(path_normalize(resolved)));
}

std::string path_dirname(std::string_view path) {
  if (path.empty()) return ".";
  path = strip_trailing_slashes(path);
  if (path == "/") return "/";
  const auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  // Repeated slashes can remain after the cut: "a//b" leaves "a/", which becomes "a".
  return std::string(strip_trailing_slashes(path.substr(0, slash)));
}

std::string path_basename(std::string_view path, std::string_view ext) {
  path = strip_trailing_slashes(path);
  if (path == "/") return "";
  const auto slash = path.rfind('/');
  std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (!ext.empty() && base.size() > ext.size() && base.ends_with(ext)) {
    base.remove_suffix(ext.size());
  }
  return std::string(base);
}

std::string path_extname(std::string_view path) {
  const std::string base = path_basename(path);
  const auto dot = base.rfind('.');
  // A leading dot marks a hidden name, not an extension: ".profile" gives "", "a.tar.gz" gives
  // ".gz".
  if (dot == std::string::npos || dot == 0) return "";
  return base.substr(dot);
}

}  // namespace framework
