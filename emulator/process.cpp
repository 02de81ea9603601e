#include "emulator/process.h"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>

namespace quarn::emulator {
namespace {

int checked(int result, const char* call) {
  if (result < 0) throw std::system_error(errno, std::generic_category(), call);
  return result;
}

[[noreturn]] void become(const command& words, const path& folder, int channel) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(channel, stream);
  std::vector<char*> arguments(words.size() + 1);
  for (size_t i = 0; i < words.size(); ++i) arguments[i] = const_cast<char*>(words[i].c_str());
  if (chdir(folder.c_str()) == 0) execvp(arguments[0], arguments.data());
  perror(words[0].c_str());
  _exit(127);
}

}  // namespace

std::string spell(const command& words) {
  std::string text;
  for (const std::string& word : words) {
    text += text.empty() ? "" : " ";
    text += word.empty() || word.contains(' ') ? "'" + word + "'" : word;
  }
  return text;
}

process::process(const command& words, const path& folder) {
  std::array<int, 2> ends;
  checked(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()), "socketpair");
  pid_ = checked(fork(), "fork");
  if (pid_ == 0) become(words, folder, ends[1]);
  close(ends[1]);
  channel_ = ends[0];
}

process::~process() {
  if (pid_ != 0) {
    kill(pid_, SIGKILL);
    wait();
  }
  close(channel_);
}

void process::send(const std::string& text) const {
  ::send(channel_, text.data(), text.size(), MSG_NOSIGNAL);
}

std::optional<std::string> process::receive(time_point deadline) const {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  pollfd request{channel_, POLLIN, 0};
  if (left.count() <= 0 || checked(poll(&request, 1, static_cast<int>(left.count())), "poll") == 0) return {};

  std::array<char, 4096> buffer;
  const ssize_t length = read(channel_, buffer.data(), buffer.size());
  return std::string(buffer.data(), std::max<ssize_t>(length, 0));
}

int process::wait() {
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = 0;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

run_result try_run(const command& words, const path& folder) {
  process program(words, folder);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(20);
  std::string output;
  while (const auto piece = program.receive(deadline)) {
    if (piece->empty()) return {program.wait(), output};
    output += *piece;
  }
  throw std::runtime_error(spell(words) + " did not finish:\n" + output);
}

std::string run(const command& words, const path& folder) {
  const auto [status, output] = try_run(words, folder);
  if (status != 0) throw std::runtime_error(spell(words) + " failed:\n" + output);
  return output;
}

}  // namespace quarn::emulator
