#include "src/main/update/appimage_layout.h"

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace shell {
namespace {

constexpr std::string_view kSignatureSection = ".sha256_sig";
constexpr std::string_view kKeySection = ".sig_key";

// The fields that matter here, the same for both classes.
struct Header {
  uint64_t header_size;
  uint64_t ph_offset;
  uint64_t ph_entry_size;
  uint64_t ph_count;
  uint64_t sh_offset;
  uint64_t sh_entry_size;
  uint64_t sh_count;
  uint64_t sh_names_index;
};

struct Section {
  uint32_t name;
  uint32_t type;
  ByteRange range;
};

struct Segment {
  uint32_t type;
  ByteRange range;  // the file bytes only
};

template <typename T>
T load(const std::string& bytes, size_t at = 0) {
  T value;
  std::memcpy(&value, bytes.data() + at, sizeof(T));
  return value;
}

// The records are copied out of the file's bytes as they are: only
// little-endian files are taken, so on this little-endian host that is
// their value.
template <typename Ehdr>
std::expected<Header, std::string> read_header(const ByteSource& source) {
  auto bytes = source.read(0, sizeof(Ehdr));
  if (!bytes) return std::unexpected("truncated ELF header");
  const auto h = load<Ehdr>(*bytes);
  return Header{h.e_ehsize, h.e_phoff,     h.e_phentsize, h.e_phnum,
                h.e_shoff,  h.e_shentsize, h.e_shnum,     h.e_shstrndx};
}

std::expected<std::string, std::string> read_table(const ByteSource& source, uint64_t offset,
                                                   uint64_t entry_size, uint64_t count,
                                                   size_t record_size) {
  if (count == 0) return std::string();
  if (entry_size < record_size) return std::unexpected("bad ELF table entry size");
  const uint64_t bytes = entry_size * count;  // both at most 16 bits: no overflow
  if (!range_fits(offset, bytes, source.size())) return std::unexpected("ELF table past the end");
  return source.read(offset, bytes);
}

template <typename Shdr>
std::vector<Section> sections_of(const std::string& table, uint64_t entry_size) {
  std::vector<Section> out;
  for (size_t at = 0; at + sizeof(Shdr) <= table.size(); at += entry_size) {
    const auto s = load<Shdr>(table, at);
    out.push_back({s.sh_name, s.sh_type, {s.sh_offset, s.sh_size}});
  }
  return out;
}

template <typename Phdr>
std::vector<Segment> segments_of(const std::string& table, uint64_t entry_size) {
  std::vector<Segment> out;
  for (size_t at = 0; at + sizeof(Phdr) <= table.size(); at += entry_size) {
    const auto p = load<Phdr>(table, at);
    out.push_back({p.p_type, {p.p_offset, p.p_filesz}});
  }
  return out;
}

bool overlaps(const ByteRange& a, const ByteRange& b) {
  if (a.size == 0 || b.size == 0) return false;
  return a.offset < b.end() && b.offset < a.end();
}

// The part of `r` inside a file of `total` bytes: a stray offset in another
// header must not wrap around when its end is computed.
ByteRange clip(const ByteRange& r, uint64_t total) {
  if (r.offset >= total) return {total, 0};
  return {r.offset, std::min(r.size, total - r.offset)};
}

bool has_file_bytes(const Section& s) { return s.type != SHT_NOBITS && s.type != SHT_NULL; }

struct Tables {
  Header header;
  std::vector<Section> sections;
  std::vector<Segment> segments;
};

template <typename Ehdr, typename Phdr, typename Shdr>
std::expected<Tables, std::string> read_tables(const ByteSource& source) {
  auto header = read_header<Ehdr>(source);
  if (!header) return std::unexpected(std::move(header.error()));
  if (header->header_size < sizeof(Ehdr)) return std::unexpected("bad ELF header size");
  if (header->sh_count == 0) return std::unexpected("no ELF section headers");
  if (header->sh_names_index >= header->sh_count) return std::unexpected("no ELF section names");
  auto phdrs =
      read_table(source, header->ph_offset, header->ph_entry_size, header->ph_count, sizeof(Phdr));
  if (!phdrs) return std::unexpected(std::move(phdrs.error()));
  auto shdrs =
      read_table(source, header->sh_offset, header->sh_entry_size, header->sh_count, sizeof(Shdr));
  if (!shdrs) return std::unexpected(std::move(shdrs.error()));
  return Tables{*header, sections_of<Shdr>(*shdrs, header->sh_entry_size),
                segments_of<Phdr>(*phdrs, header->ph_entry_size)};
}

std::optional<std::string_view> name_of(const std::string& names, uint32_t at) {
  if (at >= names.size()) return std::nullopt;
  const size_t end = names.find('\0', at);
  if (end == std::string::npos) return std::nullopt;
  return std::string_view(names).substr(at, end - at);
}

}  // namespace

std::expected<AppImageLayout, std::string> read_appimage_layout(const ByteSource& source) {
  auto ident = source.read(0, EI_NIDENT);
  if (!ident || std::memcmp(ident->data(), ELFMAG, SELFMAG) != 0) {
    return std::unexpected("not an ELF file");
  }
  if ((*ident)[EI_DATA] != ELFDATA2LSB) return std::unexpected("not a little-endian ELF file");
  std::expected<Tables, std::string> tables = std::unexpected("unknown ELF class");
  if ((*ident)[EI_CLASS] == ELFCLASS64) {
    tables = read_tables<Elf64_Ehdr, Elf64_Phdr, Elf64_Shdr>(source);
  } else if ((*ident)[EI_CLASS] == ELFCLASS32) {
    tables = read_tables<Elf32_Ehdr, Elf32_Phdr, Elf32_Shdr>(source);
  }
  if (!tables) return std::unexpected(std::move(tables.error()));

  const Section& names_section = tables->sections[tables->header.sh_names_index];
  if (names_section.type != SHT_STRTAB ||
      !range_fits(names_section.range.offset, names_section.range.size, source.size())) {
    return std::unexpected("bad ELF section names");
  }
  auto names = source.read(names_section.range.offset, names_section.range.size);
  if (!names) return std::unexpected("bad ELF section names");

  std::optional<size_t> signature_index;
  std::optional<size_t> key_index;
  for (size_t i = 0; i < tables->sections.size(); ++i) {
    auto name = name_of(*names, tables->sections[i].name);
    if (!name) continue;
    std::optional<size_t>* slot = *name == kSignatureSection ? &signature_index
                                  : *name == kKeySection     ? &key_index
                                                             : nullptr;
    if (slot == nullptr) continue;
    if (*slot) return std::unexpected("section " + std::string(*name) + " appears twice");
    *slot = i;
  }
  if (!signature_index) return std::unexpected("no .sha256_sig section");
  if (!key_index) return std::unexpected("no .sig_key section");

  const Header& h = tables->header;
  // Bytes that are read as they are; a zeroed section may cover none of them.
  std::vector<ByteRange> kept = {
      {0, h.header_size},
      {h.ph_offset, h.ph_entry_size * h.ph_count},
      {h.sh_offset, h.sh_entry_size * h.sh_count},
  };
  for (size_t i = 0; i < tables->sections.size(); ++i) {
    if (i != *signature_index && i != *key_index && has_file_bytes(tables->sections[i])) {
      kept.push_back(tables->sections[i].range);
    }
  }
  for (const Segment& segment : tables->segments) {
    if (segment.type == PT_LOAD) kept.push_back(segment.range);
  }
  for (ByteRange& range : kept) range = clip(range, source.size());

  const ByteRange zeroed[] = {tables->sections[*signature_index].range,
                              tables->sections[*key_index].range};
  for (size_t i : {*signature_index, *key_index}) {
    const Section& s = tables->sections[i];
    if (!has_file_bytes(s)) return std::unexpected("a signature section holds no file bytes");
    if (!range_fits(s.range.offset, s.range.size, source.size())) {
      return std::unexpected("a signature section lies past the end");
    }
    for (const ByteRange& other : kept) {
      if (overlaps(s.range, other)) {
        return std::unexpected("a signature section overlaps other contents of the file");
      }
    }
  }
  if (overlaps(zeroed[0], zeroed[1])) return std::unexpected("the signature sections overlap");
  return AppImageLayout{.signature_section = zeroed[0], .key_section = zeroed[1]};
}

}  // namespace shell
