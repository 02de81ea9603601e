#include "options/parser.h"

#include "graphics/video_option.h"
#include "options/words.h"
#include "stub_options.h"
#include "tests/host_test.h"

namespace quarn::sim {
namespace {

TEST(Words, AreSplitAtBlanksAndTheFirstEqualsSign) {
  const std::pair<std::string, std::string> cases[] = {
      {"p=v=w \t q", "[p|v=w][q]"},
      {"=a =a=b p=", "[=a][=a|b][p|]"},
      {R"(p="x y" "a b" "c=d")", "[p|x y][a b][c|d]"},
      {R"(p=v"w x)", R"([p|v"w x])"},
      {R"(a"b c"d p="x"y)", R"([a"b c"d][p|x"y])"},
      {R"(p=")", "[p|]"},
      {R"(")", "[]"},
      {" a\xA0z", "[][a][z]"},
  };
  for (auto [text, expected] : cases) {
    std::string words;
    for (char *cursor = text.data(), *param, *value; *cursor != '\0';) {
      cursor = split_next_param(cursor, param, value);
      words += "["s + param + (value ? "|"s + value : "") + "]";
    }
    EXPECT_EQ(words, expected);
  }
}

std::string settings() {
  return std::to_string(console_log_level) + (opt_nokaslr ? " kaslr" : "") + (opt_noinitrd ? " initrd" : "") +
         (opt_nosoftreserve ? " soft" : "") + (opt_novamap ? " vamap" : "") +
         (opt_disable_early_pci_dma ? " dma" : "");
}

TEST(Options, WordsActFromLeftToRight) {
  const std::pair<std::string, std::string> cases[] = {
      {" \t", "5"},
      {"nokaslr=0 \"noinitrd\"\xA0quiet", "3 kaslr initrd"},
      {"NOKASLR nokaslrx \"quiet noinitrd\" efi video debug", "5"},
      {"quiet -- nokaslr", "3"},
      {"--= nokaslr", "5 kaslr"},
      {"quiet efi=debug", "10"},
      {"efi=debug quiet", "3"},
      {"efi=,novamap,,nosoftreserve,disable_early_pci_dma", "5 soft vamap dma"},
      {"efi=novamap,nosoftreserve,disable_early_pci_dma efi=", "5 vamap dma"},
      {"efi=no_disable_early_pci_dma,disable_early_pci_dma", "5"},
      {"efi=\"debugx,deb, novamap\"", "5"},
      {std::string(2042, ' ') + "quietly", "3"},
  };
  for (const auto& [line, expected] : cases) {
    simulator firmware;
    EXPECT_EQ(parse_stub_options(line.c_str()), EFI_SUCCESS);
    EXPECT_EQ(settings(), expected) << line;
    EXPECT_THAT(firmware.held(), IsEmpty());
  }
  EXPECT_EQ(parse_stub_options(nullptr), EFI_SUCCESS);
}

TEST(Options, TheLastVideoItemThatIsKnownDecides) {
  // The kind, the mode or width, the height, the format and the depth.
  const std::pair<std::string, std::array<int64_t, 5>> cases[] = {
      {",, video=vesafb:auto", {}},
      {"mode=08,mode=0x,1X2,1x,1x2-,1x2-rgb-32,1x2-8b,autos,List", {}},
      {"mode=", {1, 0}},
      {"mode=0x10", {1, 16}},
      {"010x768", {2, 10, 768, -1, 0}},
      {"1x2-rgb", {2, 1, 2, 0, 0}},
      {"1x2-16,3x4-bgr,junk", {2, 3, 4, 1, 0}},
      {"1x2-272", {2, 1, 2, -1, 16}},
      {"1x2-bgr,mode=010", {1, 8, 2, 1, 0}},
      {"list,auto", {3}},
      {"mode=3 video=efifb:list", {4, 3}},
  };
  for (const auto& [text, expected] : cases) {
    simulator firmware;
    ASSERT_EQ(parse_stub_options(("video=efifb:" + text).c_str()), EFI_SUCCESS);
    const auto [kind, width, height, format, depth] = fb_video_option;
    EXPECT_EQ((std::array<int64_t, 5>{kind, width, height, format, depth}), expected) << text;
  }
}

}  // namespace
}  // namespace quarn::sim
