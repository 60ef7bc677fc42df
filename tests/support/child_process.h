// A child process for tests, with its standard input and output on pipes:
// write requests to it and wait (with a generous limit) for its lines.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

struct TestChild {
  pid_t pid = -1;
  int input = -1;   // the child's standard input
  int output = -1;  // the child's standard output
  std::string unread;
};

// Starts a program (no shell) in a directory; false when it cannot start.
inline bool StartTestChild(TestChild &child, const std::vector<std::string> &argv,
                           const std::string &directory) {
  int in[2], out[2];
  if (pipe(in) != 0) return false;
  if (pipe(out) != 0) {
    close(in[0]);
    close(in[1]);
    return false;
  }
  child.pid = fork();
  if (child.pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[0]), close(in[1]), close(out[0]), close(out[1]);
    if (chdir(directory.c_str()) != 0) _exit(127);
    std::vector<char *> args;
    for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  child.input = in[1];
  child.output = out[0];
  signal(SIGPIPE, SIG_IGN);
  return child.pid > 0;
}

// Writes text to the child's standard input.
inline void SendToChild(TestChild &child, const std::string &text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(child.input, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += size_t(n);
  }
}

// Waits for the child's next output line (without its end); false at the
// end of its output or after 30 seconds without a whole line.
inline bool ReadChildLine(TestChild &child, std::string *line) {
  while (true) {
    size_t end = child.unread.find('\n');
    if (end != std::string::npos) {
      *line = child.unread.substr(0, end);
      child.unread.erase(0, end + 1);
      return true;
    }
    pollfd p{child.output, POLLIN, 0};
    int ready = poll(&p, 1, 30000);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char buffer[4096];
    ssize_t n = read(child.output, buffer, sizeof buffer);
    if (n <= 0) return false;
    child.unread.append(buffer, size_t(n));
  }
}

// Reads lines until one begins with a prefix; returns it ("" when the
// output ended first).
inline std::string ReadChildLineStarting(TestChild &child, const std::string &prefix) {
  std::string line;
  while (ReadChildLine(child, &line))
    if (line.compare(0, prefix.size(), prefix) == 0) return line;
  return "";
}

// Closes the child's input and waits for it; returns its exit status (128
// + signal when it died).
inline int StopTestChild(TestChild &child) {
  if (child.pid <= 0) return -1;
  close(child.input);
  int status = 0;
  while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
  }
  close(child.output);
  child.pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
