// What the window commands accept: addresses, labels and sizes.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "src/main/commands/panel_host_check.h"
#include "src/main/commands/window_label.h"
#include "src/main/commands/window_size.h"

namespace shell {
namespace {

constexpr std::string_view kPanel = "https://panel.orvel.example/app/lerimont?standalone=1";

TEST(PanelHostCheck, AcceptsHttpsOnThePanelHostOnly) {
  struct Case {
    std::string_view address;
    std::optional<PanelHostError> error;  // nullopt: accepted
    std::string_view href = {};           // the normalised address, when accepted
  };
  const Case kCases[] = {
      {"https://panel.orvel.example/app/x?q=1#f", std::nullopt,
       "https://panel.orvel.example/app/x?q=1#f"},
      {"HTTPS://Panel.Orvel.Example/app", std::nullopt, "https://panel.orvel.example/app"},
      {"https://panel.orvel.example:8443/", std::nullopt, "https://panel.orvel.example:8443/"},
      {"https://panel.orvel.example:443/", std::nullopt, "https://panel.orvel.example/"},
      {"https://user:pw@panel.orvel.example/", std::nullopt,
       "https://user:pw@panel.orvel.example/"},
      {"https://panel.orvel.example.", PanelHostError::ForeignHost},  // another host text
      {"http://panel.orvel.example/app", PanelHostError::ForeignHost},
      {"wss://panel.orvel.example/", PanelHostError::ForeignHost},
      {"https://x.panel.orvel.example/", PanelHostError::ForeignHost},
      {"https://orvel.example/", PanelHostError::ForeignHost},
      {"https://evil.example/?panel.orvel.example", PanelHostError::ForeignHost},
      {"file:///etc/passwd", PanelHostError::ForeignHost},
      {"/app/lerimont", PanelHostError::BadAddress},
      {"panel.orvel.example/app", PanelHostError::BadAddress},
      {"", PanelHostError::BadAddress},
      {"https://", PanelHostError::BadAddress},
      {"https://pa nel.orvel.example/", PanelHostError::BadAddress},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.address);
    auto got = parse_panel_host_address(kPanel, c.address);
    if (c.error) {
      ASSERT_FALSE(got);
      EXPECT_EQ(got.error(), *c.error);
    } else {
      ASSERT_TRUE(got);
      EXPECT_EQ(got->href(), c.href);
    }
  }
}

TEST(PanelHostCheck, ComparesInternationalisedHostsInTheirAsciiForm) {
  constexpr std::string_view kIdnPanel = "https://xn--mnchen-3ya.example/app/lerimont";
  struct Case {
    std::string_view address;
    bool accepted;
  };
  const Case kCases[] = {
      {"https://münchen.example/app", true},
      {"https://MÜNCHEN.example/app", true},
      {"https://xn--mnchen-3ya.example/", true},
      {"https://munchen.example/", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(parse_panel_host_address(kIdnPanel, c.address).has_value(), c.accepted);
  }
}

TEST(PanelHostCheck, APanelAddressThatDoesNotParseRefusesEverything) {
  auto got = parse_panel_host_address("not an address", "https://panel.orvel.example/");
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error(), PanelHostError::NoPanelAddress);
}

TEST(FurtherWindowLabel, KeepsLettersDigitsHyphensAndUnderscoresUpTo48) {
  const std::string sixty(60, 'a');
  struct Case {
    std::optional<std::string> asked;
    std::string want;
  };
  const Case kCases[] = {
      {std::nullopt, "orvel-game"},
      {"", "orvel-game"},
      {"***", "orvel-game"},
      {"  ..  ", "orvel-game"},
      {"private-room_1", "private-room_1"},
      {"orvel battle.7*x", "orvelbattle7x"},
      {"Game: Zwei!", "GameZwei"},
      {"bazi-\u0628\u0627\u0632\u06cc-2", "bazi--2"},  // letters outside ASCII go
      {"caf\u00e9", "caf"},
      {sixty, std::string(48, 'a')},
      // The limit counts kept characters only.
      {std::string(10, '.') + std::string(50, 'b'), std::string(48, 'b')},
      {std::string("a\0b", 3), "ab"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.asked.value_or("(none)"));
    EXPECT_EQ(further_window_label(c.asked), c.want);
  }
}

TEST(ClampSize, KeepsValuesWithinTheCommandsBounds) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::optional<double> given;
    const SizeLimit* limit;
    int want;
  };
  const Case kCases[] = {
      {std::nullopt, &kResizeLimits.width, 1280},
      {std::nullopt, &kResizeLimits.height, 800},
      {std::nullopt, &kNewWindowLimits.width, 1280},
      {std::nullopt, &kNewWindowLimits.height, 800},
      {100, &kResizeLimits.width, 320},
      {100000, &kResizeLimits.height, 4320},
      {100, &kNewWindowLimits.width, 480},
      {100, &kNewWindowLimits.height, 360},
      {0, &kResizeLimits.width, 320},
      {-5, &kResizeLimits.height, 240},
      {-inf, &kNewWindowLimits.width, 480},
      {inf, &kNewWindowLimits.width, 7680},
      {1e300, &kNewWindowLimits.height, 4320},
      {7680, &kResizeLimits.width, 7680},
      {7681, &kResizeLimits.width, 7680},
      {1024.75, &kResizeLimits.width, 1024},
      {320.5, &kResizeLimits.width, 320},
      {std::numeric_limits<double>::quiet_NaN(), &kResizeLimits.width, 320},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.given ? std::to_string(*c.given) : "(none)");
    EXPECT_EQ(clamp_size(c.given, *c.limit), c.want);
  }
}

}  // namespace
}  // namespace shell
