#include "loaders/files.h"

#include "pages.h"
#include "tests/host_test.h"

namespace quarn::sim {
namespace {

struct loading {
  loading() {
    own.files = {
        {u"a", "own a;"}, {u"d\\b", "own b;"}, {u"empty", ""}, {u"\"q\t\r", "odd;"}, {LONGEST, "long;"}};
    named.files = {{u"a", "named a;"}, {u"d\\b", "named b;"}, {LONGEST, "named long;"}};
  }

  // The bytes loaded, whose block is released again. Whatever the outcome, nothing else may be held.
  std::string load(const std::u16string& options, uint64_t soft_limit = ANY_ADDRESS) {
    if (!options.empty()) firmware.set_load_options(options);
    void* const untouched = at_address(1);
    void* block = untouched;
    uint64_t size = 0;
    status =
        load_files_named_on_cmdline(firmware.loaded_image, u"f=", soft_limit, ANY_ADDRESS, &block, &size);
    address = address_of(block);
    if (status != EFI_SUCCESS) EXPECT_EQ(block, status == EFI_NOT_READY ? nullptr : untouched);
    const std::string bytes = bytes_at(block, size);
    release_pages(size, address);
    EXPECT_THAT(firmware.held(), IsEmpty());
    return bytes;
  }

  inline static const std::u16string LONGEST = std::u16string(255, 'n');
  simulator firmware;
  file_system& own = add_own_volume(firmware);
  file_system& named = add_named_volume(firmware);
  path_converter& converter = firmware.add<path_converter>();
  EFI_STATUS status = EFI_SUCCESS;
  uint64_t address = 0;
};

TEST(Files, AreFoundAnywhereInTheLoadOptions) {
  const std::pair<std::u16string, std::string> cases[] = {
      {u"x f=a\nf=/\\d/b y f=empty f=a", "own a;own b;own a;"},
      {u"off=a\0f=a\0"s, "own a;own a;"},
      {u"f=\"q\t\r", "odd;"},
      {u"f=" + loading::LONGEST + u"f=a", "long;own a;"},
      {u"f=Vol(1)/d/b f=a", "named b;own a;"},
      {u"F=a f=", ""},
      {u"f=empty", ""},
  };
  for (const auto& [options, expected] : cases) {
    loading files;
    EXPECT_EQ(files.load(options), expected);
    EXPECT_EQ(files.status, expected.empty() ? EFI_NOT_READY : EFI_SUCCESS);
    EXPECT_LE(files.firmware.calls.count("LocateProtocol"), 1);
    EXPECT_EQ(files.firmware.take_printed(), "");
  }
}

TEST(Files, NullArgumentsAreNotFollowed) {
  loading files;
  files.firmware.loaded_image.LoadOptionsSize = 100;
  files.load(u"");
  EXPECT_EQ(files.status, EFI_NOT_READY);
  EXPECT_EQ(load_files_named_on_cmdline(files.firmware.loaded_image, u"f=", 0, 0, nullptr, &files.address),
            EFI_INVALID_PARAMETER);
}

TEST(Files, TheBlockGrowsOnlyAcrossAGranuleAndShortReadsAddUp) {
  loading files;
  const std::string a = noise(40 * KiB, 1), b = noise(24 * KiB, 2), c = noise(1, 3);
  files.own.files = {{u"a", a}, {u"b", b}, {u"c", c}};
  files.own.longest_read = 10'000;
  EXPECT_EQ(files.load(u"f=a f=b f=c f=a"), a + b + c + a);
  EXPECT_EQ(files.firmware.calls.count("AllocatePages"), 2);
}

TEST(Files, TheSoftLimitGivesWayOnlyForWantOfRoom) {
  loading files;
  files.load(u"f=a", RAM_START + MiB);
  EXPECT_LT(files.address, RAM_START + MiB);
  EXPECT_EQ(files.load(u"f=a", RAM_START - 1), "own a;");
  files.load(u"f=a", 1);
  EXPECT_EQ(files.status, EFI_NOT_FOUND);
}

TEST(Files, AVolumeThatCannotBeUsedGivesWayToTheImagesOwn) {
  for (const char* call :
       {"LocateProtocol", "ConvertTextToDevicePath", "LocateDevicePath", "HandleProtocol"}) {
    loading files;
    files.own.files[u"Vol(1)\\a"] = "whole name";
    files.firmware.calls.fail(call, EFI_DEVICE_ERROR, 1);
    EXPECT_EQ(files.load(u"f=Vol(1)/a"), "whole name") << call;
  }
  for (const EFI_STATUS status : {EFI_NOT_FOUND, EFI_UNSUPPORTED, EFI_DEVICE_ERROR}) {
    loading files;
    files.firmware.calls.fail("OpenVolume", status, 1);
    EXPECT_EQ(files.load(u"f=Vol(1)/a"), status == EFI_DEVICE_ERROR ? "" : "own a;");
    EXPECT_EQ(files.firmware.take_printed(), error("Failed to open volume"));
  }
}

TEST(Files, TheNodeBehindAVolumeMustBeAFilePath) {
  const std::pair<std::string, std::string> nodes[] = {
      {"", "7f, ff"}, {path_node(4, 1, "disk"), "4, 1"}, {"\4\4\3\0"s, "4, 4"}};
  for (const auto& [node, shown] : nodes) {
    loading files;
    files.converter.forced_file_node = node;
    files.load(u"f=a f=Vol(1)/a");
    EXPECT_EQ(files.status, EFI_LOAD_ERROR);
    EXPECT_EQ(files.firmware.take_printed(), warning("Unexpected device path node type: (" + shown + ")"));
  }
  loading files;
  files.converter.forced_file_node = path_node(4, 4, utf16(std::u16string(300, 'n')));
  EXPECT_EQ(files.load(u"f=Vol(1)/a"), "named long;");
}

TEST(Files, AFailureAfterTheFirstFileReleasesEverything) {
  const auto failing = [](const char* call) {
    return [=](loading& files) { files.firmware.calls.fail(call, EFI_TIMEOUT, 2); };
  };
  const auto claiming = [](uint64_t size) {
    return [=](loading& files) { files.own.claimed_sizes[u"d\\b"] = size; };
  };
  const std::tuple<std::function<void(loading&)>, EFI_STATUS, std::string> cases[] = {
      {failing("HandleProtocol"), EFI_TIMEOUT, "handle fs_proto"},
      {failing("OpenVolume"), EFI_TIMEOUT, "open volume"},
      {failing("Open"), EFI_TIMEOUT, "open file: d\\b"},
      {failing("GetInfo"), EFI_TIMEOUT, "get file info"},
      {failing("Read"), EFI_TIMEOUT, "read file"},
      {claiming(100 * KiB), EFI_LOAD_ERROR, "read file"},
      {[](loading& files) { files.own.overstate_reads_by = 1; }, EFI_LOAD_ERROR, "read file"},
      {claiming(GiB), EFI_OUT_OF_RESOURCES, "allocate memory for files"},
      {claiming(UINT64_MAX - 2), EFI_OUT_OF_RESOURCES, "allocate memory for files"},
      {claiming(UINT64_MAX - 100), EFI_OUT_OF_RESOURCES, "allocate memory for files"},
  };
  for (const auto& [prepare, status, message] : cases) {
    loading files;
    prepare(files);
    files.load(u"f=a f=d/b");
    EXPECT_EQ(files.status, status) << message;
    EXPECT_EQ(files.firmware.take_printed(), error("Failed to " + message));
  }
}

}  // namespace
}  // namespace quarn::sim
