#include "emulator/machine.h"

#include <algorithm>
#include <array>
#include <iostream>

namespace quarn::emulator {
namespace {

using namespace std::string_literals;

const path EDK2_FILES = ARM64_PACKAGES / "usr/share/AAVMF";
const path TEST_KEY = ARM64_PACKAGES / "usr/share/qemu-efi-aarch64/PkKek-1-snakeoil";
const path U_BOOT = ARM64_PACKAGES / "usr/lib/u-boot/qemu_arm64/u-boot.bin";

struct edk2_build {
  std::string_view name;
  std::string_view code;
  std::string_view variables;
  bool secure_boot = false;
};
constexpr std::array EDK2_BUILDS{
    edk2_build{"edk2", "AAVMF_CODE.no-secboot.fd", "AAVMF_VARS.fd"},
    edk2_build{"edk2-strict", "AAVMF_CODE.secboot.strictnx.fd", "AAVMF_VARS.fd"},
    edk2_build{"edk2-secure", "AAVMF_CODE.secboot.fd", "AAVMF_VARS.snakeoil.fd", true},
};

// Our scripts echo the first when the image has returned. The second is EDK2 turning to its boot options.
constexpr char SCRIPT_WENT_ON[] = "back-in-firmware";
constexpr char EDK2_WENT_ON[] = "BdsDxe: ";

// Makes a machine ready in a folder of its own, to which all of QEMU's file names are relative.
class launch {
 public:
  explicit launch(machine machine) : machine_(std::move(machine)) {
    write_file(folder_ / "quarn.efi", read_file(machine_.image));
    if (machine_.firmware == "u-boot") {
      prepare_u_boot();
    } else {
      prepare_edk2();
    }
    add(machine_.qemu_options);
  }

  boot_result watch();

 private:
  void add(const command& options) { qemu_.insert(qemu_.end(), options.begin(), options.end()); }
  void reply_first(const std::vector<reply>& replies) {
    machine_.replies.insert(machine_.replies.begin(), replies.begin(), replies.end());
  }
  std::vector<std::string> command_lines() const;
  void add_disk();
  void sign_image();
  void prepare_edk2();
  void prepare_u_boot();

  machine machine_;
  scratch_folder folder_;
  command qemu_{"qemu-system-aarch64", "-M",       "virt", "-cpu",    "cortex-a72", "-m", "1G",
                "-nodefaults",         "-display", "none", "-serial", "stdio"};
  std::string returned_ = "\n"s + SCRIPT_WENT_ON;
};

std::vector<std::string> launch::command_lines() const {
  std::vector lines{machine_.command_line};
  if (machine_.second_command_line) lines.push_back(*machine_.second_command_line);
  return lines;
}

void launch::add_disk() {
  machine_.files["quarn.efi"] = read_file(folder_ / "quarn.efi");
  make_fat_disk(folder_ / "disk.img", machine_.files);
  add({"-drive", "if=virtio,format=raw,file=disk.img"});
}

void launch::sign_image() {
  run({"openssl", "rsa", "-in", TEST_KEY.string() + ".key", "-passin", "pass:snakeoil", "-out", "key"},
      folder_.get());
  run({"sbsign", "--key", "key", "--cert", TEST_KEY.string() + ".pem", "--output", "signed.efi", "quarn.efi"},
      folder_.get());
  rename(folder_ / "signed.efi", folder_ / "quarn.efi");
}

void launch::prepare_edk2() {
  const auto* build = std::ranges::find(EDK2_BUILDS, machine_.firmware, &edk2_build::name);
  if (build == EDK2_BUILDS.end()) {
    throw std::runtime_error("FIRMWARE=" + machine_.firmware +
                             ": not edk2, edk2-strict, edk2-secure or u-boot");
  }
  create_symlink(EDK2_FILES / build->code, folder_ / "code.fd");
  copy_file(EDK2_FILES / build->variables, folder_ / "variables.fd");
  add({"-drive", "if=pflash,format=raw,readonly=on,file=code.fd"});
  add({"-drive", "if=pflash,format=raw,file=variables.fd", "-boot", "menu=on,splash-time=0"});
  if (build->secure_boot) sign_image();

  if (machine_.files.empty() && !machine_.second_command_line) {
    add({"-kernel", "quarn.efi", "-append", machine_.command_line});
    if (machine_.initrd) {
      write_file(folder_ / "initrd", *machine_.initrd);
      add({"-initrd", "initrd"});
    }
    returned_ = EDK2_WENT_ON;
    return;
  }

  if (machine_.initrd) throw std::runtime_error("EDK2 serves no initrd to an image started from its shell");
  std::string script = "@echo -off\r\nfs0:\r\n";
  for (const std::string& line : command_lines()) script += "quarn.efi " + line + "\r\n";
  machine_.files["startup.nsh"] = script + "echo " + SCRIPT_WENT_ON + "\r\n";
  add_disk();
  reply_first({{"any other key to continue", "\r"}});
}

std::string with_backslashes_doubled(const std::string& text) {
  std::string escaped;
  for (const char c : text) escaped.append(c == '\\' ? 2 : 1, c);
  return escaped;
}

void launch::prepare_u_boot() {
  create_symlink(U_BOOT, folder_ / "u-boot.bin");
  add({"-bios", "u-boot.bin"});
  if (machine_.initrd) {
    machine_.files["initrd"] = *machine_.initrd;
    machine_.command_line += " initrd=initrd";
  }

  // A line goes through a file, where U-Boot's shell cannot take offence at its length or its quotes.
  std::string script;
  for (const std::string& line : command_lines()) {
    const std::string file = "line" + std::to_string(machine_.files.size());
    machine_.files[file] = "bootargs=" + with_backslashes_doubled(line) + "\0\0"s;
    script += "load virtio 0:1 $loadaddr " + file + "; env import -b $loadaddr $filesize; ";
    script += "load virtio 0:1 $kernel_addr_r quarn.efi; bootefi $kernel_addr_r; ";
  }
  add_disk();
  reply_first({{"Hit any key", " "}, {"=> ", script + "echo " + SCRIPT_WENT_ON + "\n"}});
}

// Drops carriage returns and control sequences, which may arrive split over several pieces.
class console_filter {
 public:
  std::string operator()(const std::string& piece) {
    std::string text;
    for (const char c : piece) {
      if (c == '\033') {
        state_ = escaped;
      } else if (state_ == escaped) {
        state_ = c == '[' ? in_sequence : plain;
      } else if (state_ == in_sequence) {
        if (c >= '@') state_ = plain;
      } else if (c != '\r') {
        text += c;
      }
    }
    return text;
  }

 private:
  enum : uint8_t { plain, escaped, in_sequence } state_ = plain;
};

boot_result launch::watch() {
  const process::time_point deadline = std::chrono::steady_clock::now() + machine_.time_limit;
  process qemu(qemu_, folder_.get());
  std::string console;
  const auto ended = [&](ending how) { return boot_result{how, spell(qemu_), console}; };

  console_filter filter;
  auto next_reply = machine_.replies.begin();
  size_t unanswered = 0;
  while (const auto piece = qemu.receive(deadline)) {
    if (piece->empty()) return ended(qemu.wait() == 0 ? ending::powered_off : ending::emulator_failed);
    const std::string text = filter(*piece);
    console += text;
    if (machine_.show_console) std::cout << text << std::flush;

    if (console.contains(returned_)) return ended(ending::back_in_firmware);
    if (console.contains("Exception at 0x") || console.contains("Abort\" handler"))
      return ended(ending::crashed);
    if (next_reply != machine_.replies.end() &&
        console.find(next_reply->prompt, unanswered) != std::string::npos) {
      qemu.send(next_reply++->keys);
      unanswered = console.size();
    }
  }
  return ended(ending::timed_out);
}

}  // namespace

boot_result boot(machine machine) { return launch(std::move(machine)).watch(); }

}  // namespace quarn::emulator
