// A small language-server client for the tests: it starts `jexqcc -lsp`
// on pipes, sends framed messages and waits (with a generous timeout) for
// the messages it expects.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class LspClient {
 public:
  // Starts the server in a directory.
  explicit LspClient(const std::string &directory) {
    signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      if (chdir(directory.c_str()) != 0) _exit(127);
      execl(JEXQCC_BINARY_DIR "/jexqcc", "jexqcc", "-lsp", static_cast<char *>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    toServer_ = in[1];
    fromServer_ = out[0];
  }
  // The end of its input makes the server leave, removing its scratch
  // directory; one that does not leave within two seconds is killed.
  ~LspClient() {
    CloseInput();
    if (fromServer_ >= 0) close(fromServer_);
    if (pid_ > 0 && !exited_ && WaitForExit(200) < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // Sends raw bytes.
  void SendRaw(const std::string &bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
      ssize_t n = write(toServer_, bytes.data() + at, bytes.size() - at);
      if (n <= 0) return;
      at += size_t(n);
    }
  }
  // Sends one framed message.
  void Send(const nlohmann::json &message) {
    std::string body = message.dump();
    SendRaw("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
  }
  // Sends a request and returns its id.
  int Request(const std::string &method, const nlohmann::json &params) {
    int id = nextId_++;
    Send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
    return id;
  }
  // Sends a notification.
  void Notify(const std::string &method, const nlohmann::json &params) {
    Send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
  }
  // Closes the server's input.
  void CloseInput() {
    if (toServer_ >= 0) close(toServer_);
    toServer_ = -1;
  }

  // Waits for the first message (kept ones included) that the predicate
  // accepts and removes it; null after the timeout or at end of output.
  nlohmann::json WaitFor(const std::function<bool(const nlohmann::json &)> &accept) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      for (size_t i = 0; i < kept_.size(); ++i)
        if (accept(kept_[i])) {
          nlohmann::json found = kept_[i];
          kept_.erase(kept_.begin() + long(i));
          return found;
        }
      nlohmann::json next;
      if (!ReadMessage(deadline, &next)) return nullptr;
      kept_.push_back(next);
    }
  }
  // Waits for the response to a request.
  nlohmann::json Response(int id) {
    return WaitFor([id](const nlohmann::json &m) {
      return m.contains("id") && m["id"] == id && !m.contains("method");
    });
  }
  // Waits for diagnostics of a URI that the predicate accepts.
  nlohmann::json Diagnostics(const std::string &uri,
                             const std::function<bool(const nlohmann::json &)> &accept) {
    return WaitFor([&](const nlohmann::json &m) {
      return m.value("method", "") == "textDocument/publishDiagnostics" &&
             m["params"]["uri"] == uri && accept(m["params"]["diagnostics"]);
    });
  }
  // Initializes the server.
  nlohmann::json Initialize() { return Response(Request("initialize", {{"capabilities", {}}})); }

  // Waits for the server to end (up to `ticks` hundredths of a second);
  // its exit status, or 128 + signal, or -1 after the timeout.
  int WaitForExit(int ticks = 3000) {
    for (int i = 0; i < ticks; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      usleep(10000);
    }
    return -1;
  }

 private:
  // Reads bytes until the buffer holds a whole frame; false on timeout or
  // end of output.
  bool ReadMessage(std::chrono::steady_clock::time_point deadline, nlohmann::json *message) {
    for (;;) {
      size_t headerEnd = buffer_.find("\r\n\r\n");
      if (headerEnd != std::string::npos) {
        size_t length = std::stoul(buffer_.substr(buffer_.find(':') + 1));
        if (buffer_.size() >= headerEnd + 4 + length) {
          *message = nlohmann::json::parse(buffer_.substr(headerEnd + 4, length));
          buffer_.erase(0, headerEnd + 4 + length);
          return true;
        }
      }
      int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                         deadline - std::chrono::steady_clock::now()).count());
      if (left <= 0) return false;
      pollfd p = {fromServer_, POLLIN, 0};
      if (poll(&p, 1, left) <= 0) return false;
      char chunk[65536];
      ssize_t n = read(fromServer_, chunk, sizeof chunk);
      if (n <= 0) return false;
      buffer_.append(chunk, size_t(n));
    }
  }

  pid_t pid_ = -1;
  int toServer_ = -1, fromServer_ = -1;
  bool exited_ = false;
  int nextId_ = 1;
  std::string buffer_;
  std::vector<nlohmann::json> kept_;
};
