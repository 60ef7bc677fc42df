// Starting the engine with pipes, writing to it and ending it.
#include "frontend/link/engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "frontend/link/engine_launch.h"

// Closes a descriptor when open and marks it closed.
static void CloseDescriptor(int &fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Makes a pipe whose ends are closed on exec; false when none can be made.
static bool MakePipe(int ends[2]) { return pipe2(ends, O_CLOEXEC) == 0; }

// The reason text for an error number of starting a process.
std::string EngineStartFailureText(int error, bool directory) {
  if (error == ENOENT || error == ENOTDIR) return directory ? "Path Not Found" : "File Not Found";
  if (error == EACCES || error == EPERM) return "Access Denied";
  char text[32];
  std::snprintf(text, sizeof text, "gla: %x", unsigned(error));
  return text;
}

// In the child: wires the pipes to standard input and output, enters the
// directory and runs the engine; reports a failure through the status pipe.
[[noreturn]] static void RunEngineChild(int input, int output, int status, const char *directory,
                                        char *const *argv) {
  dup2(input, 0);
  dup2(output, 1);
  int report[2] = {errno, 0};
  if (chdir(directory) != 0) {
    report[0] = errno;
    report[1] = 1;
  } else {
    execv(argv[0], argv);
    report[0] = errno;
  }
  ssize_t ignored = write(status, report, sizeof report);
  (void)ignored;
  _exit(127);
}

// Waits for the child's exec report: true when exec succeeded.
static bool ReadStartReport(int status, pid_t pid, std::string *reason) {
  int report[2] = {0, 0};
  ssize_t n;
  do n = read(status, report, sizeof report);
  while (n < 0 && errno == EINTR);
  if (n <= 0) return true;  // the status pipe closed on exec
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  *reason = EngineStartFailureText(report[0], report[1] != 0);
  return false;
}

// Starts the engine.
bool StartEngineProcess(const EngineLaunch &launch, const std::string &greeting, EngineProcess *process,
                        std::string *reason) {
  signal(SIGPIPE, SIG_IGN);  // a dead engine must not end the front end
  int toEngine[2], fromEngine[2], status[2];
  if (!MakePipe(toEngine)) return *reason = EngineStartFailureText(errno, false), false;
  if (!MakePipe(fromEngine)) {
    close(toEngine[0]), close(toEngine[1]);
    return *reason = EngineStartFailureText(errno, false), false;
  }
  if (!MakePipe(status)) {
    close(toEngine[0]), close(toEngine[1]), close(fromEngine[0]), close(fromEngine[1]);
    return *reason = EngineStartFailureText(errno, false), false;
  }
  ssize_t written = write(toEngine[1], greeting.data(), greeting.size());
  (void)written;
  std::vector<char *> argv;
  for (const std::string &word : launch.argv) argv.push_back(const_cast<char *>(word.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) RunEngineChild(toEngine[0], fromEngine[1], status[1], launch.directory.c_str(), argv.data());
  int forkError = errno;
  close(toEngine[0]), close(fromEngine[1]), close(status[1]);
  bool started = pid > 0 && ReadStartReport(status[0], pid, reason);
  if (pid < 0) *reason = EngineStartFailureText(forkError, false);
  close(status[0]);
  if (!started) {
    close(toEngine[1]), close(fromEngine[0]);
    return false;
  }
  fcntl(toEngine[1], F_SETFL, fcntl(toEngine[1], F_GETFL) | O_NONBLOCK);
  *process = EngineProcess{pid, toEngine[1], fromEngine[0]};
  return true;
}

// Writes text to the engine's input without blocking.
bool WriteToEngine(EngineProcess &process, const char *text, size_t size) {
  if (process.writeEnd < 0) return false;
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(process.writeEnd, text + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return true;  // the engine reads nothing: the rest is dropped
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// Closes the engine's input.
void CloseEngineInput(EngineProcess &process) { CloseDescriptor(process.writeEnd); }

// Waits for the engine to exit, killing it after the grace time.
void ReapEngineProcess(EngineProcess &process, int graceSeconds) {
  CloseDescriptor(process.writeEnd);
  CloseDescriptor(process.readEnd);
  if (process.pid <= 0) return;
  for (int waited = 0; waited < graceSeconds * 100; ++waited) {
    pid_t done = waitpid(process.pid, nullptr, WNOHANG);
    if (done == process.pid || (done < 0 && errno != EINTR)) {
      process.pid = -1;
      return;
    }
    poll(nullptr, 0, 10);
  }
  kill(process.pid, SIGKILL);
  while (waitpid(process.pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  process.pid = -1;
}
