/*
 * Walks an ar archive from its 8-byte magic, header by header, and turns it into the byte ranges
 * that a signature check needs. read_deb_layout collects the members through read_member, where
 * sizes are bounded by the source, and then judges their names and order. Member contents stay
 * unread apart from the short version text, so a large package costs a few small reads.
 */
#include "src/main/update/deb_layout.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace shell {
namespace {

constexpr std::string_view kArMagic = "!<arch>\n";
constexpr size_t kHeaderBytes = 60;

struct Member {
  std::string name;
  ByteRange data;
};

// Header: name 16 bytes, then mtime, uid, gid and mode, the size as decimal
// in bytes 48..57 padded with spaces, and "`\n".
std::expected<Member, std::string> read_member(const ByteSource& source, uint64_t offset) {
  auto header = source.read(offset, kHeaderBytes);
  if (!header) return std::unexpected("truncated member header");
  if (header->compare(58, 2, "`\n") != 0) return std::unexpected("bad member header");

  // Blanks pad the name, and some ar writers end it with a slash: "control.tar.gz/ " becomes
  // "control.tar.gz". An all-blank field gives npos + 1 = 0, so an empty name.
  std::string_view name = std::string_view(*header).substr(0, 16);
  name = name.substr(0, name.find_last_not_of(' ') + 1);
  if (name.ends_with('/')) name.remove_suffix(1);

  std::string_view size_field = std::string_view(*header).substr(48, 10);
  size_field = size_field.substr(0, size_field.find_last_not_of(' ') + 1);
  if (size_field.empty() ||
      !std::ranges::all_of(size_field, [](char c) { return c >= '0' && c <= '9'; })) {
    return std::unexpected("bad member size");
  }
  uint64_t size = 0;
  // Ten digits at most, so the largest value is 9999999999 and the sum cannot overflow 64 bits.
  for (char c : size_field) size = size * 10 + static_cast<uint64_t>(c - '0');

  const uint64_t data_offset = offset + kHeaderBytes;
  if (!range_fits(data_offset, size, source.size())) {
    return std::unexpected("member size past the end");
  }
  return Member{std::string(name), ByteRange{data_offset, size}};
}

bool is_one_of(std::string_view name, std::string_view stem,
               std::initializer_list<std::string_view> suffixes) {
  if (!name.starts_with(stem)) return false;
  name.remove_prefix(stem.size());
  // What follows the stem must equal a suffix: "control.tar.gz" leaves ".gz" and matches,
  // "control.tar.gz.old" leaves ".gz.old" and does not.
  return std::ranges::find(suffixes, name) != suffixes.end();
}

}  // namespace

std::expected<DebLayout, std::string> read_deb_layout(const ByteSource& source) {
  auto magic = source.read(0, kArMagic.size());
  if (!magic || *magic != kArMagic) return std::unexpected("not an ar archive");

  std::vector<Member> members;
  uint64_t offset = kArMagic.size();
  while (offset < source.size()) {
    if (members.size() == 4) return std::unexpected("extra data after the signature");
    auto member = read_member(source, offset);
    if (!member) return std::unexpected(std::move(member.error()));
    offset = member->data.end();
    // Headers start at even offsets. Data at 132 with size 1001 ends at 1133, the pad newline sits
    // there, and the next header is at 1134.
    if (member->data.size % 2 != 0) {
      auto pad = source.read(offset, 1);
      if (!pad || *pad != "\n") return std::unexpected("missing pad byte");
      ++offset;
    }
    members.push_back(std::move(*member));
  }
  if (members.size() != 4) return std::unexpected("not the four members of a signed package");

  if (members[0].name != "debian-binary") return std::unexpected("first member not debian-binary");
  constexpr std::string_view kVersion = "2.0\n";
  // The size is compared first, so a member claiming gigabytes is refused without being read.
  auto version = members[0].data.size == kVersion.size()
                     ? source.read(members[0].data.offset, kVersion.size())
                     : std::unexpected<std::string>("");
  if (!version || *version != kVersion) return std::unexpected("unknown package format version");
  if (!is_one_of(members[1].name, "control.tar", {"", ".gz", ".xz", ".zst"})) {
    return std::unexpected("second member not the control archive");
  }
  if (!is_one_of(members[2].name, "data.tar", {"", ".gz", ".xz", ".bz2", ".lzma", ".zst"})) {
    return std::unexpected("third member not the data archive");
  }
  if (members[3].name != "_gpgorigin") return std::unexpected("no origin signature");
  return DebLayout{
      .signed_members = {members[0].data, members[1].data, members[2].data},
      .signature = members[3].data,
  };
}

}  // namespace shell
