// The reader thread and its queue.
#include "frontend/lsp/lsp_reader.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "frontend/lsp/lsp_framing.h"

// The queue between the reader and the main thread. It is never freed: the
// reader may still be blocked in a read when the process ends.
struct InboundQueue {
  std::mutex lock;
  std::condition_variable ready;
  std::deque<InboundMessage> items;
};

static InboundQueue *s_queue = new InboundQueue;

// Adds a message to the queue and wakes the main thread.
static void PushInbound(InboundMessage message) {
  {
    std::lock_guard<std::mutex> hold(s_queue->lock);
    s_queue->items.push_back(std::move(message));
  }
  s_queue->ready.notify_one();
}

// Reads frames until the input ends.
static void ReadMessages(int fd) {
  std::unique_ptr<FrameReader> reader(new FrameReader);
  reader->fd = fd;
  std::string body;
  for (;;) {
    InboundMessage message;
    FrameResult result = ReadFrame(reader.get(), &body);
    if (result == kFrameEnd) break;
    if (result == kFrameMalformed) {
      message.kind = kInboundMalformedFrame;
    } else {
      message.json = nlohmann::json::parse(body, nullptr, false);
      message.kind = message.json.is_discarded() ? kInboundBadJson : kInboundMessage;
    }
    PushInbound(std::move(message));
  }
  PushInbound(InboundMessage{});
}

// Starts the reader thread.
void StartReader(int fd) { std::thread(ReadMessages, fd).detach(); }

// Takes the next message, waiting until the deadline.
bool TakeInbound(InboundMessage *message, std::chrono::steady_clock::time_point deadline) {
  std::unique_lock<std::mutex> hold(s_queue->lock);
  if (!s_queue->ready.wait_until(hold, deadline, [] { return !s_queue->items.empty(); }))
    return false;
  *message = std::move(s_queue->items.front());
  s_queue->items.pop_front();
  return true;
}
