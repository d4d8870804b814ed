// Reading where an installer keeps its signature, on well-formed and
// malformed packages and AppImages built in memory.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "src/main/update/appimage_layout.h"
#include "src/main/update/deb_layout.h"

namespace shell {
namespace {

// ---- ar archives ----

struct ArMember {
  std::string name;
  std::string data;
  std::string size_field{};  // empty: the data's size
  // Members start at even offsets, so odd data is followed by a newline. With false it is left
  // out, and the next header sits one byte before the place where a reader looks for it.
  bool pad = true;
};

// Fills up with spaces on the right, as ar header fields are. A value longer than the width is
// cut, so callers pass only values that fit.
std::string field(std::string value, size_t width) {
  value.resize(width, ' ');
  return value;
}

// Writes the 8-byte magic, then for each member a header of 16 + 12 + 6 + 6 + 8 + 10 + 2 = 60
// bytes, its data and the pad. A given size_field changes only the text in the header, so it can
// contradict the data that follows.
std::string ar_archive(const std::vector<ArMember>& members) {
  std::string out = "!<arch>\n";
  for (const auto& m : members) {
    out += field(m.name, 16) + field("0", 12) + field("0", 6) + field("0", 6) + field("100644", 8) +
           field(m.size_field.empty() ? std::to_string(m.data.size()) : m.size_field, 10) + "`\n";
    out += m.data;
    if (m.data.size() % 2 != 0 && m.pad) out += "\n";
  }
  return out;
}

// The valid archive the tests start from. They change members by index, so the order matters.
// "CONTROL" has 7 bytes at offsets 132 to 138, the pad is at 139 and the next header at 140.
std::vector<ArMember> signed_deb_members() {
  return {{"debian-binary", "2.0\n"},
          {"control.tar.xz", "CONTROL"},  // odd: padded
          {"data.tar.xz", "DATADATA"},
          {"_gpgorigin", "SIG"}};
}

TEST(DebLayout, FindsTheThreeSignedMembersAndTheSignature) {
  const std::string bytes = ar_archive(signed_deb_members());
  auto layout = read_deb_layout(MemorySource(bytes));
  ASSERT_TRUE(layout) << layout.error();
  // The ranges count from the start of the archive, so the text is cut from the whole of it.
  const auto text = [&bytes](const ByteRange& r) { return bytes.substr(r.offset, r.size); };
  EXPECT_EQ(text(layout->signed_members[0]), "2.0\n");
  EXPECT_EQ(text(layout->signed_members[1]), "CONTROL");
  EXPECT_EQ(text(layout->signed_members[2]), "DATADATA");
  EXPECT_EQ(text(layout->signature), "SIG");
}

// GNU ar ends a member name with a slash, which must not make it a different name.
TEST(DebLayout, TakesEveryKnownCompressionAndNamesWithASlash) {
  for (const std::string control : {"control.tar", "control.tar.gz", "control.tar.zst/"}) {
    for (const std::string data :
         {"data.tar", "data.tar.bz2", "data.tar.lzma", "data.tar.zst", "data.tar.gz/"}) {
      auto members = signed_deb_members();
      members[1].name = control;
      members[2].name = data;
      members[3].name = "_gpgorigin/";
      SCOPED_TRACE(control + " " + data);
      EXPECT_TRUE(read_deb_layout(MemorySource(ar_archive(members))));
    }
  }
}

TEST(DebLayout, RefusesEveryOtherLayout) {
  using MemberChange = std::function<void(std::vector<ArMember>&)>;
  using ByteChange = std::function<void(std::string&)>;
  // A case changes the members before the archive is built, or the finished bytes after it; the
  // change it leaves out does nothing. In the bytes, 8 is the length of the magic, so 8 + 58 is
  // the first of the two bytes that end the first header.
  struct Case {
    const char* what;
    MemberChange members = [](auto&) {};
    ByteChange bytes = [](auto&) {};
  };
  const Case kCases[] = {
      {.what = "no magic", .bytes = [](std::string& b) { b[1] = 'x'; }},
      {.what = "truncated header", .bytes = [](std::string& b) { b.resize(8 + 30); }},
      {.what = "size past the end", .members = [](auto& m) { m[3].size_field = "99"; }},
      {.what = "huge size", .members = [](auto& m) { m[2].size_field = "9999999999"; }},
      {.what = "size not a number", .members = [](auto& m) { m[2].size_field = "8x"; }},
      {.what = "size with a sign", .members = [](auto& m) { m[2].size_field = "-8"; }},
      {.what = "missing pad", .members = [](auto& m) { m[1].pad = false; }},
      {.what = "bad header end", .bytes = [](std::string& b) { b[8 + 58] = '!'; }},
      {.what = "extra member",
       .members =
           [](auto& m) {
             m.push_back({"extra", "x"});
           }},
      {.what = "trailing bytes", .bytes = [](std::string& b) { b += "\n\n"; }},
      {.what = "missing signature", .members = [](auto& m) { m.pop_back(); }},
      {.what = "reordered", .members = [](auto& m) { std::swap(m[1], m[2]); }},
      {.what = "signature first", .members = [](auto& m) { std::swap(m[0], m[3]); }},
      {.what = "unknown format version", .members = [](auto& m) { m[0].data = "3.0\n"; }},
      {.what = "longer format version", .members = [](auto& m) { m[0].data = "2.0\nx"; }},
      {.what = "unknown compression", .members = [](auto& m) { m[1].name = "control.tar.bz2"; }},
      {.what = "other signature member", .members = [](auto& m) { m[3].name = "_gpgbuilder"; }},
      {.what = "empty archive", .members = [](auto& m) { m.clear(); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // Made anew for each case, so that one case's damage does not carry over into the next.
    auto members = signed_deb_members();
    c.members(members);
    std::string bytes = ar_archive(members);
    c.bytes(bytes);
    EXPECT_FALSE(read_deb_layout(MemorySource(bytes)));
  }
}

// ---- ELF ----

struct SectionSpec {
  std::string name;
  uint32_t type = SHT_PROGBITS;
  uint64_t offset = 0;
  uint64_t size = 0;
};

// Describes a small ELF file whose defaults are valid: code at 0x100 to 0x200, signature up to
// 0x240, key up to 0x280, then the section names, and the section headers at 0x300. The ends are
// exclusive, so the signature and the key touch without overlapping.
struct ElfSpec {
  bool is64 = true;
  // Only the byte-order mark in the header follows this; the fields themselves are written in the
  // host's order.
  unsigned char data = ELFDATA2LSB;
  // One loaded segment: the "code".
  uint64_t load_offset = 0x100;
  uint64_t load_size = 0x100;
  // The cases and build_elf reach these by index, so the order must stay: 2 is the signature, 3
  // the key and 4 the name table.
  std::vector<SectionSpec> sections = {
      {"", SHT_NULL, 0, 0},
      {".text", SHT_PROGBITS, 0x100, 0x100},
      {".sha256_sig", SHT_PROGBITS, 0x200, 0x40},
      {".sig_key", SHT_PROGBITS, 0x240, 0x40},
      {".shstrtab", SHT_STRTAB, 0x280, 0},  // size filled in
  };
  uint64_t sh_offset = 0x300;
  uint64_t names_index = 4;
  uint64_t file_size = 0;  // 0: up to the end of the section headers
};

template <typename T>
void put(std::string& out, uint64_t at, const T& value) {
  // Grows the file with zeros when the value reaches past its end, and otherwise overwrites in
  // place. The value is copied as raw memory, so T has to be a plain struct.
  if (out.size() < at + sizeof(T)) out.resize(at + sizeof(T), '\0');
  std::memcpy(out.data() + at, &value, sizeof(T));
}

// One body serves both ELF classes, as the field names are the same and only the widths differ.
// The spec is taken by value because the size of the name table is filled in here.
template <typename Ehdr, typename Phdr, typename Shdr>
std::string build_elf(ElfSpec spec) {
  std::string names;
  std::vector<uint32_t> name_at;
  for (const auto& s : spec.sections) {
    // A section header holds its name as an offset into the table. The empty name is at 0, ".text"
    // at 1 and ".sha256_sig" at 7.
    name_at.push_back(static_cast<uint32_t>(names.size()));
    names += s.name + '\0';
  }
  spec.sections[4].size = names.size();

  std::string out;
  Ehdr h{};
  std::memcpy(h.e_ident, ELFMAG, SELFMAG);
  h.e_ident[EI_CLASS] = spec.is64 ? ELFCLASS64 : ELFCLASS32;
  h.e_ident[EI_DATA] = spec.data;
  h.e_ident[EI_VERSION] = EV_CURRENT;
  h.e_type = ET_EXEC;
  h.e_ehsize = sizeof(Ehdr);
  h.e_phoff = sizeof(Ehdr);
  h.e_phentsize = sizeof(Phdr);
  h.e_phnum = 1;
  // The casts cut the 64-bit values of the spec to the width of the class. The "wrapping size"
  // case relies on this: in a 32-bit file the size becomes 0xFFFFFEFF, and 0x240 plus that wraps
  // round to 0x13F.
  h.e_shoff = static_cast<decltype(h.e_shoff)>(spec.sh_offset);
  h.e_shentsize = sizeof(Shdr);
  h.e_shnum = static_cast<uint16_t>(spec.sections.size());
  h.e_shstrndx = static_cast<uint16_t>(spec.names_index);
  put(out, 0, h);
  Phdr p{};
  p.p_type = PT_LOAD;
  p.p_offset = static_cast<decltype(p.p_offset)>(spec.load_offset);
  p.p_filesz = static_cast<decltype(p.p_filesz)>(spec.load_size);
  put(out, sizeof(Ehdr), p);
  // Fills everything from the program header up to the names with code bytes, then zeroes the 0x80
  // bytes that hold the signature and the key.
  out.resize(0x280, 'C');
  out.replace(0x200, 0x80, std::string(0x80, '\0'));
  // The file is exactly 0x280 long here, so replacing nothing at that offset appends the names.
  // They take 38 bytes by default, well short of the section headers at 0x300.
  out.replace(0x280, 0, names);
  out.resize(spec.sh_offset, '\0');
  for (size_t i = 0; i < spec.sections.size(); ++i) {
    Shdr s{};
    s.sh_name = name_at[i];
    s.sh_type = spec.sections[i].type;
    s.sh_offset = static_cast<decltype(s.sh_offset)>(spec.sections[i].offset);
    s.sh_size = static_cast<decltype(s.sh_size)>(spec.sections[i].size);
    put(out, spec.sh_offset + i * sizeof(Shdr), s);
  }
  // Comes last so that it can cut what was built: 0x310 leaves 16 bytes of the first section
  // header, and 20 ends inside the ELF header.
  if (spec.file_size != 0) out.resize(spec.file_size, '\0');
  return out;
}

std::string build(const ElfSpec& spec) {
  return spec.is64 ? build_elf<Elf64_Ehdr, Elf64_Phdr, Elf64_Shdr>(spec)
                   : build_elf<Elf32_Ehdr, Elf32_Phdr, Elf32_Shdr>(spec);
}

TEST(AppImageLayout, FindsBothSectionsIn32And64BitFiles) {
  for (bool is64 : {true, false}) {
    SCOPED_TRACE(is64 ? "64-bit" : "32-bit");
    ElfSpec spec;
    spec.is64 = is64;
    std::string bytes = build(spec);
    // Bytes after the section headers are normal in an AppImage and must not change the ranges
    // found.
    bytes += "appended payload";
    auto layout = read_appimage_layout(MemorySource(bytes));
    ASSERT_TRUE(layout) << layout.error();
    EXPECT_EQ(layout->signature_section, (ByteRange{0x200, 0x40}));
    EXPECT_EQ(layout->key_section, (ByteRange{0x240, 0x40}));
  }
}

TEST(AppImageLayout, RefusesSectionsThatCouldHideSomething) {
  using Change = std::function<void(ElfSpec&)>;
  struct Case {
    const char* what;
    Change change;
  };
  const Case kCases[] = {
      {"big-endian", [](ElfSpec& s) { s.data = ELFDATA2MSB; }},
      {"no signature section", [](ElfSpec& s) { s.sections[2].name = ".sig"; }},
      {"no key section", [](ElfSpec& s) { s.sections[3].name = ".key"; }},
      {"signature twice", [](ElfSpec& s) { s.sections[3].name = ".sha256_sig"; }},
      {"key twice", [](ElfSpec& s) { s.sections[1].name = ".sig_key"; }},
      {"no file bytes", [](ElfSpec& s) { s.sections[2].type = SHT_NOBITS; }},
      {"past the end", [](ElfSpec& s) { s.sections[3].offset = 0x10000; }},
      {"wrapping size", [](ElfSpec& s) { s.sections[3].size = ~uint64_t{0} - 0x100; }},
      {"the two overlap", [](ElfSpec& s) { s.sections[3].offset = 0x220; }},
      {"over the code",
       [](ElfSpec& s) {
         // The signature now covers 0x1c0 to 0x200, the end of the loaded segment. The .text
         // section is shortened to end at 0x1c0, which leaves the segment as the only thing it
         // overlaps.
         s.sections[2].offset = 0x1c0;
         s.sections[1].size = 0xc0;  // the code section alone would not tell
       }},
      {"over another section", [](ElfSpec& s) { s.sections[2].offset = 0x280; }},
      {"over the ELF header", [](ElfSpec& s) { s.sections[2].offset = 0x10; }},
      {"over the program headers",
       [](ElfSpec& s) {
         // 0x40 lies inside the program header in both classes, at 0x40 to 0x78 in 64-bit files
         // and 0x34 to 0x54 in 32-bit ones. The segment is moved away and emptied so that it
         // cannot be the reason for the refusal.
         s.sections[2].offset = 0x40;
         s.load_offset = 0x1000;
         s.load_size = 0;
       }},
      {"over the section headers", [](ElfSpec& s) { s.sections[3].offset = 0x300; }},
      {"segment spans it", [](ElfSpec& s) { s.load_size = 0x180; }},
      {"section headers past the end", [](ElfSpec& s) { s.file_size = 0x310; }},
      {"bad names index", [](ElfSpec& s) { s.names_index = 9; }},
      {"names not a string table", [](ElfSpec& s) { s.sections[4].type = SHT_PROGBITS; }},
      {"truncated header", [](ElfSpec& s) { s.file_size = 20; }},
  };
  for (bool is64 : {true, false}) {
    for (const auto& c : kCases) {
      SCOPED_TRACE(std::string(is64 ? "64-bit: " : "32-bit: ") + c.what);
      ElfSpec spec;
      spec.is64 = is64;
      c.change(spec);
      const std::string bytes = build(spec);
      EXPECT_FALSE(read_appimage_layout(MemorySource(bytes)));
    }
  }
}

TEST(AppImageLayout, RefusesWhatIsNoElfFile) {
  // The second literal is split because "E" is a hex digit and would otherwise become part of the
  // \x7f escape. The last text is as long as a 64-bit ELF header but lacks the magic.
  const std::vector<std::string> kNotElf = {"",
                                            "\x7f"
                                            "EL",
                                            std::string(64, 'x')};
  for (const std::string& bytes : kNotElf) {
    EXPECT_FALSE(read_appimage_layout(MemorySource(bytes)));
  }
}

}  // namespace
}  // namespace shell
