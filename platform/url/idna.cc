#include "platform/url/idna.h"

#include <memory>

#include <unicode/uidna.h>

namespace platform::url_detail {
namespace {

struct UidnaClose {
  void operator()(UIDNA* idna) const noexcept { uidna_close(idna); }
};
using UidnaPtr = std::unique_ptr<UIDNA, UidnaClose>;

// The options the URL Standard sets for UTS #46 ToASCII: CheckBidi and
// CheckJoiners on, nontransitional processing, UseSTD3ASCIIRules off.
// ICU has no switch for CheckHyphens (the standard turns it off) and always
// applies VerifyDnsLength (also off), so those errors are masked instead.
constexpr uint32_t kOptions = UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ |
                              UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE;
constexpr uint32_t kIgnoredErrors = UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN |
                                    UIDNA_ERROR_HYPHEN_3_4 | UIDNA_ERROR_EMPTY_LABEL |
                                    UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG;

// ICU's UTS #46 object is immutable once built and safe to share between
// threads.
const UIDNA* uts46() {
  static const UidnaPtr idna = [] {
    UErrorCode status = U_ZERO_ERROR;
    UidnaPtr opened(uidna_openUTS46(kOptions, &status));
    if (U_FAILURE(status)) opened.reset();
    return opened;
  }();
  return idna.get();
}

bool is_ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

std::string ascii_lowercase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

std::expected<std::string, UrlError> domain_to_ascii(std::string_view domain) {
  // An ASCII domain is only lower-cased: labels already in Punycode ("xn--")
  // are taken as they are, even where they would not decode.
  if (is_ascii(domain)) {
    std::string lowered = ascii_lowercase(domain);
    if (lowered.empty()) return std::unexpected(UrlError::InvalidDomain);
    return lowered;
  }
  const UIDNA* idna = uts46();
  if (idna == nullptr) return std::unexpected(UrlError::InvalidDomain);

  const auto length = static_cast<int32_t>(domain.size());
  std::string out(domain.size() * 2 + 16, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const int32_t written = uidna_nameToASCII_UTF8(
        idna, domain.data(), length, out.data(), static_cast<int32_t>(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<size_t>(written), '\0');
      continue;
    }
    if (U_FAILURE(status)) return std::unexpected(UrlError::InvalidDomain);
    if ((info.errors & ~kIgnoredErrors) != 0) return std::unexpected(UrlError::InvalidDomain);
    out.resize(static_cast<size_t>(written));
    if (out.empty()) return std::unexpected(UrlError::InvalidDomain);
    return out;
  }
  return std::unexpected(UrlError::InvalidDomain);
}

}  // namespace platform::url_detail
