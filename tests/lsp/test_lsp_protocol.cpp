// The language server over pipes: diagnostics after opening and editing,
// definitions across files, hover of a constant, completion of fields, the
// symbol lists, and the answers to malformed, unknown and untimely
// messages.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "frontend/lsp/lsp_paths.h"
#include "tests/lsp/lsp_client.h"
#include "tests/support/scratch_directory.h"

using nlohmann::json;

static const char kDefs[] =
    "entity self;\n"
    "float time;\n"
    ".float health;\n"
    ".vector origin;\n"
    "void(string text) dprint = #25;\n";

// Lines counted from 0: the constant is on 0, `worldspawn` on 2, the local on 3, its assignment on
// 4, the field on 5 and the `dprint` call on 6. The positions given to At depend on this layout
// and on the two-space indent.
static const char kWorld[] =
    "float START_HEALTH = 100;\n"
    "\n"
    "void() worldspawn = {\n"
    "  local float amount;\n"
    "  amount = START_HEALTH;\n"
    "  self.health = amount;\n"
    "  dprint(\"hello\\n\");\n"
    "};\n";

// Writes a two-file project to disk before each test. A test then starts its own server in that
// directory, so no open document or server state passes from one test to the next.
class LspProtocolTest : public ScratchDirectoryTest {
 protected:
  void SetUp() override {
    // Has to come first, because the files and URIs below need the scratch directory.
    ScratchDirectoryTest::SetUp();
    // The first line names the output, the rest the sources in compile order; `defs.qc` precedes
    // `world.qc` because the latter uses `self`, `health` and `dprint`.
    Write("progs.src", "progs.dat\ndefs.qc\nworld.qc\n");
    Write("defs.qc", kDefs);
    Write("world.qc", kWorld);
    worldUri_ = PathToUri(dir_ + "/world.qc");
    defsUri_ = PathToUri(dir_ + "/defs.qc");
  }
  // Starts a server, initializes it and opens world.qc with a text.
  void OpenWorld(LspClient &client, const std::string &text) {
    // ASSERT_TRUE returns from this helper only, not from the test that called it.
    ASSERT_TRUE(client.Initialize().contains("result"));
    client.Notify("initialized", json::object());
    // The text may differ from the file on disk, which is how the tests present unsaved edits.
    client.Notify("textDocument/didOpen",
                  {{"textDocument",
                    {{"uri", worldUri_}, {"languageId", "quakec"}, {"version", 1}, {"text", text}}}});
  }
  // The parameters of a request at a position of world.qc.
  json At(int line, int character) {
    return {{"textDocument", {{"uri", worldUri_}}},
            {"position", {{"line", line}, {"character", character}}}};
  }
  std::string worldUri_, defsUri_;
};

// Whether a diagnostics list holds an error at a 0-based line.
static bool HasErrorAt(const json &diagnostics, int line) {
  // Severity 1 is an error in the protocol, so a warning on the same line does not count.
  for (const json &d : diagnostics)
    if (d["severity"] == 1 && d["range"]["start"]["line"] == line) return true;
  return false;
}

TEST_F(LspProtocolTest, UnsavedErrorIsDiagnosedAndGoesAfterTheFix) {
  LspClient client(dir_);
  std::string broken = kWorld;
  broken.replace(0, 5, "floot");  // a declaration of an unknown type
  OpenWorld(client, broken);
  // Published lists without the expected error are passed over, so the test does not depend on how
  // many the server sends first.
  json published = client.Diagnostics(worldUri_, [](const json &d) { return HasErrorAt(d, 0); });
  ASSERT_FALSE(published.is_null()) << "no error for the unsaved text";
  EXPECT_EQ(published["params"]["version"], 1);

  // A one-character incremental change fixes the type: the diagnostics go.
  json range = {{"start", {{"line", 0}, {"character", 3}}},
                {"end", {{"line", 0}, {"character", 4}}}};
  // The end of a range is exclusive: 3 to 4 covers just the second `o` of `floot`, and putting `a`
  // there gives `float`.
  json change = {{"range", range}, {"text", "a"}};
  client.Notify("textDocument/didChange",
                {{"textDocument", {{"uri", worldUri_}, {"version", 2}}},
                 {"contentChanges", json::array({change})}});
  // An empty list kept from before the edit would be accepted too; the version compared below ties
  // the list to the change.
  json cleared = client.Diagnostics(worldUri_, [](const json &d) { return d.empty(); });
  ASSERT_FALSE(cleared.is_null()) << "the diagnostic stayed after the fix";
  EXPECT_EQ(cleared["params"]["version"], 2);
}

TEST_F(LspProtocolTest, ErrorsInsideBodiesAreDiagnosedWithTheirLine) {
  LspClient client(dir_);
  std::string broken = kWorld;
  broken.replace(broken.find("amount;\n  amount ="), 18, "amount;\n  amount = nosuchname;\n  amount =");
  OpenWorld(client, broken);
  json published = client.Diagnostics(worldUri_, [](const json &d) { return HasErrorAt(d, 4); });
  ASSERT_FALSE(published.is_null()) << "the body's error was not reported";
}

TEST_F(LspProtocolTest, DefinitionOfAFunctionInAnotherFile) {
  LspClient client(dir_);
  OpenWorld(client, kWorld);
  json response = client.Response(client.Request("textDocument/definition", At(6, 3)));
  ASSERT_TRUE(response["result"].is_object()) << response;
  EXPECT_EQ(response["result"]["uri"], defsUri_);
  EXPECT_EQ(response["result"]["range"]["start"]["line"], 4);
}

TEST_F(LspProtocolTest, HoverOfAConstantShowsItsTypeAndValue) {
  LspClient client(dir_);
  OpenWorld(client, kWorld);
  json response = client.Response(client.Request("textDocument/hover", At(4, 14)));
  ASSERT_TRUE(response["result"].is_object()) << response;
  std::string value = response["result"]["contents"]["value"];
  EXPECT_NE(value.find("float START_HEALTH = 100"), std::string::npos) << value;
}

// The labels of a completion response.
static std::set<std::string> Labels(const json &response) {
  // A set ignores order and repeats, so the tests fix only which labels are offered.
  std::set<std::string> labels;
  for (const json &item : response["result"]["items"]) labels.insert(item["label"]);
  return labels;
}

TEST_F(LspProtocolTest, CompletionAfterSelfDotListsFieldsOnly) {
  LspClient client(dir_);
  std::string text = kWorld;
  text.replace(text.find("self.health"), 11, "self.");
  OpenWorld(client, text);
  std::set<std::string> labels =
      Labels(client.Response(client.Request("textDocument/completion", At(5, 7))));
  EXPECT_TRUE(labels.count("health") && labels.count("origin")) << labels.size();
  // Two globals and a local, all visible at this point, show that the list is narrowed to fields.
  EXPECT_FALSE(labels.count("dprint") || labels.count("START_HEALTH") || labels.count("amount"));
}

TEST_F(LspProtocolTest, CompletionOfANameListsLocalsAndGlobals) {
  LspClient client(dir_);
  OpenWorld(client, kWorld);
  // "  amount = START_HEALTH;": the prefix "am" at line 4.
  std::set<std::string> labels =
      Labels(client.Response(client.Request("textDocument/completion", At(4, 4))));
  EXPECT_TRUE(labels.count("amount"));
  // Character 13 follows `ST`, the first two letters of the constant.
  labels = Labels(client.Response(client.Request("textDocument/completion", At(4, 13))));
  EXPECT_TRUE(labels.count("START_HEALTH"));
}

TEST_F(LspProtocolTest, DocumentAndWorkspaceSymbols) {
  LspClient client(dir_);
  OpenWorld(client, kWorld);
  json document = client.Response(
      client.Request("textDocument/documentSymbol", {{"textDocument", {{"uri", worldUri_}}}}));
  std::set<std::string> names;
  for (const json &s : document["result"]) names.insert(s["name"]);
  // The exact set also shows what is left out: the local `amount` and everything declared in
  // `defs.qc`.
  EXPECT_EQ(names, (std::set<std::string>{"START_HEALTH", "worldspawn"}));

  json workspace = client.Response(client.Request("workspace/symbol", {{"query", "HEAL"}}));
  names.clear();
  for (const json &s : workspace["result"]) names.insert(s["name"]);
  // The query matches anywhere in a name and ignores case: `HEAL` finds `health` in one file and
  // `START_HEALTH` in the other.
  EXPECT_EQ(names, (std::set<std::string>{"health", "START_HEALTH"}));
}

TEST_F(LspProtocolTest, CompilesWriteNothingIntoTheProject) {
  // A listing pragma makes a real compile write qc.asm into its current
  // directory; the server's compiles write neither it nor progs.dat there.
  Write("world.qc", std::string("#pragma wrasm 1\n") + kWorld);
  LspClient client(dir_);
  std::string text = std::string("#pragma wrasm 1\n") + kWorld;
  OpenWorld(client, text);
  json hover = client.Response(client.Request("textDocument/hover", At(5, 14)));  // a check compile
  ASSERT_TRUE(hover["result"].is_object()) << hover;
  EXPECT_FALSE(Exists("qc.asm"));
  EXPECT_FALSE(Exists("progs.dat"));
  EXPECT_FALSE(Exists("progs.lno"));
}

TEST_F(LspProtocolTest, DocumentOutsideAnyProjectGetsEmptyAnswers) {
  LspClient client(dir_);
  ASSERT_TRUE(client.Initialize().contains("result"));
  // No project above /: the document sits in a directory of its own.
  std::string uri = PathToUri("/nonexistent-jexqcc-dir/lone.qc");
  client.Notify("textDocument/didOpen",
                {{"textDocument", {{"uri", uri}, {"languageId", "quakec"}, {"version", 1},
                                   {"text", "float x = ;\n"}}}});
  json hover = client.Response(client.Request(
      "textDocument/hover",
      {{"textDocument", {{"uri", uri}}}, {"position", {{"line", 0}, {"character", 6}}}}));
  // Both halves are needed: indexing a missing key of a non-const json object yields null too, so
  // an error answer would otherwise pass as an empty one.
  EXPECT_TRUE(hover.contains("result") && hover["result"].is_null()) << hover;
  json completion = client.Response(client.Request(
      "textDocument/completion",
      {{"textDocument", {{"uri", uri}}}, {"position", {{"line", 0}, {"character", 6}}}}));
  EXPECT_TRUE(completion["result"]["items"].empty()) << completion;
}

// A raw input and the error code its answer carries.
struct BadInput {
  const char *what;
  // Sent exactly as written; the well-framed rows go through Framed, while the two header rows are
  // the fault themselves.
  std::string bytes;
  int code;
  bool answeredById;  // the answer carries id 7, else id null
};

// Frames a body.
static std::string Framed(const std::string &body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The codes are those of JSON-RPC: -32700 for input that cannot be parsed, -32600 for an invalid
// request, -32601 for an unknown method and -32602 for bad parameters.
TEST_F(LspProtocolTest, MalformedAndUnknownMessagesGetJsonRpcErrors) {
  // The id can be returned only once the body has been read as an object, so rows that fail
  // earlier expect null. The nested row is 100000 arrays deep and must be refused like `[1,2]`,
  // without exhausting the stack.
  const BadInput cases[] = {
      {"body not JSON", Framed("{\"jsonrpc\":\"2.0\",\"id\":"), -32700, false},
      {"header without length", "Content-Type: x\r\n\r\n", -32700, false},
      {"length not a number", "Content-Length: ten\r\n\r\n", -32700, false},
      {"message not an object", Framed("[1,2]"), -32600, false},
      {"nested too deep to matter", Framed(std::string(100000, '[') + std::string(100000, ']')),
       -32600, false},
      {"unknown method", Framed("{\"jsonrpc\":\"2.0\",\"id\":7,\"method\":\"no/such\"}"), -32601,
       true},
      {"method not a string", Framed("{\"jsonrpc\":\"2.0\",\"id\":7,\"method\":3}"), -32600, true},
      {"not a file URI",
       Framed("{\"jsonrpc\":\"2.0\",\"id\":7,\"method\":\"textDocument/hover\",\"params\":"
              "{\"textDocument\":{\"uri\":\"http://x/a.qc\"},\"position\":{\"line\":0,"
              "\"character\":0}}}"),
       -32602, true},
      {"position of the wrong type",
       Framed("{\"jsonrpc\":\"2.0\",\"id\":7,\"method\":\"textDocument/definition\",\"params\":"
              "{\"textDocument\":{\"uri\":\"file:///a.qc\"},\"position\":{\"line\":\"0\"}}}"),
       -32602, true},
  };
  // One server takes all rows in turn, so each also shows that it found the start of the next
  // message after the bad one before.
  LspClient client(dir_);
  ASSERT_TRUE(client.Initialize().contains("result"));
  for (const BadInput &c : cases) {
    client.SendRaw(c.bytes);
    // WaitFor removes the answer it returns, so a row cannot be matched by the error of an earlier
    // one.
    json answer = client.WaitFor([](const json &m) { return m.contains("error"); });
    ASSERT_FALSE(answer.is_null()) << c.what << ": no answer";
    EXPECT_EQ(answer["error"]["code"], c.code) << c.what << ": " << answer;
    EXPECT_EQ(answer["id"], c.answeredById ? json(7) : json(nullptr)) << c.what;
  }
  // An unknown notification gets no answer; the server still answers after all of it.
  client.Notify("$/unknownNotification", json::object());
  // Raw rows bypass the client's counter: initialize took id 1 and this request takes 2, clear of
  // the 7 used above.
  int id = client.Request("shutdown", nullptr);
  json reply = client.Response(id);
  EXPECT_TRUE(reply.contains("result")) << reply;
}

// Walks one server through its states. Before initialize a request gets -32002, while a second
// initialize and a request after shutdown both get -32600; exit after shutdown then ends with
// status 0.
TEST_F(LspProtocolTest, RequestsBeforeInitializeAndAfterShutdownAreRefused) {
  LspClient client(dir_);
  json early = client.Response(client.Request("textDocument/hover", At(0, 0)));
  EXPECT_EQ(early["error"]["code"], -32002) << early;
  ASSERT_TRUE(client.Initialize().contains("result"));
  json twice = client.Response(client.Request("initialize", json::object()));
  EXPECT_EQ(twice["error"]["code"], -32600) << twice;
  EXPECT_TRUE(client.Response(client.Request("shutdown", nullptr)).contains("result"));
  json late = client.Response(client.Request("textDocument/hover", At(0, 0)));
  EXPECT_EQ(late["error"]["code"], -32600) << late;
  client.Notify("exit", nullptr);
  EXPECT_EQ(client.WaitForExit(), 0);
}

TEST_F(LspProtocolTest, ClientDisconnectingMidMessageEndsTheServerCleanly) {
  LspClient client(dir_);
  ASSERT_TRUE(client.Initialize().contains("result"));
  // The header promises 100 bytes and 11 follow, so the server is still waiting for the body when
  // its input ends.
  client.SendRaw("Content-Length: 100\r\n\r\n{\"jsonrpc\":");
  client.CloseInput();
  // WaitForExit reports a death by signal as 128 plus its number, so a crash could not pass for 1.
  EXPECT_EQ(client.WaitForExit(), 1) << "exit without shutdown is status 1, not a crash";
}

TEST_F(LspProtocolTest, ExitWithoutShutdownIsStatusOne) {
  LspClient client(dir_);
  ASSERT_TRUE(client.Initialize().contains("result"));
  // The only difference from the orderly ending is the absent shutdown request, which turns status
  // 0 into 1.
  client.Notify("exit", nullptr);
  EXPECT_EQ(client.WaitForExit(), 1);
}
