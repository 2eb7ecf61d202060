// The stand-in under attack, on loopback, with loops and sizes cut to fit CI: byte-range and
// header floods, oversized and chunked bodies, slow and crowded connections, answers that
// would not fit in memory, deep or broken JSON, text that is not UTF-8 and a kill during
// uploads. Every case checks the answer, that the program is still up, and that the canary
// documents stored before it are all still there, unchanged.

#include <gtest/gtest.h>
#include <json/json.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "RawTlsClient.h"
#include "SignedClient.h"
#include "StandinProcess.h"
#include "TempFolder.h"
#include "standin/Database.h"
#include "standin/Signing.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::size_t kMiB = 1024 * 1024;

// A field of /proc/PID/status in kB (VmRSS, VmHWM).
long statusKb(pid_t pid, const std::string& field) {
  // The colon is part of the prefix, so a field can't match a longer name that starts the same
  // way. atol then skips the blanks before the number and stops at the unit.
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  }
  // Reached when the field or the file is absent, for instance because the process has ended.
  return -1;
}

// A sanitizer's allocator keeps freed memory in quarantine and adds its own, so the program's
// resident memory says nothing about what it holds; the bounds are checked without one.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kMemoryIsMeasurable = false;
#else
constexpr bool kMemoryIsMeasurable = true;
#endif

// Expects the growth of a /proc/PID/status field since `before` to stay below `limitKb`.
void expectGrowthBelow(pid_t pid, const std::string& field, long before, long limitKb) {
  if (kMemoryIsMeasurable) {
    // Both readings are in kB, so a limit of 16 * 1024 means 16 MiB. VmRSS is the memory resident
    // now, while VmHWM is the peak so far and also shows a buffer that was freed before the
    // reading.
    EXPECT_LT(statusKb(pid, field) - before, limitKb) << field;
  }
}

// Errors in the text are not reported here. A caller notices them because the members it then
// looks up don't hold the expected values.
Json::Value parse(const std::string& text) {
  Json::Value root;
  Json::CharReaderBuilder builder;
  // Raises the nesting that jsoncpp accepts before it throws. An answer can carry a document 512
  // levels deep inside the levels of its own envelope.
  builder.settings_["stackLimit"] = 2000;
  std::istringstream in(text);
  std::string errors;
  Json::parseFromStream(builder, in, &root, &errors);
  return root;
}

// {"cloud":{"storage":{"jsonDoc":"<doc>"}}}, with the document's bytes kept as they are (a
// JSON writer would mend the broken text that some cases send).
std::string storageBody(const std::string& doc) {
  std::string body = R"({"cloud":{"storage":{"jsonDoc":")";
  for (char c : doc) {
    // Just the quote and the backslash are escaped, as much as the envelope needs to stay
    // readable: {"n":1} becomes {\"n\":1}. A backslash escape in the document is thereby doubled
    // and reaches the document's own parser intact.
    if (c == '"' || c == '\\') body += '\\';
    body += c;
  }
  return body + "\"}}}";
}

// The depth counts the innermost {} too: 3 gives {"a":{"a":{}}}. It must be at least 1, since
// depth - 1 is turned into an unsigned length.
std::string nestedDocument(int depth) {
  std::string text;
  for (int i = 1; i < depth; ++i) text += "{\"a\":";
  text += "{}";
  return text + std::string(static_cast<std::size_t>(depth - 1), '}');
}

// Sorts its own copy, so the caller's samples keep their order. The rank is rounded to the nearest
// sample: for five samples, p 0.5 gives 0.5 * 4 + 0.5 = 2.5, so index 2, the middle one. p must
// lie between 0 and 1 to keep the index in range.
double percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  return samples[static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1) + 0.5)];
}

// One stand-in program for the suite, with five canary documents stored before any attack.
class FaultInjection : public ::testing::Test {
 protected:
  // Runs once before the first test. The order matters: the program gets a data folder inside the
  // temporary one, and the client is built from the settings file in that data folder.
  static void SetUpTestSuite() {
    ::signal(SIGPIPE, SIG_IGN);  // the server may close on a flood while it is written
    folder = new TempFolder();
    process = new StandinProcess(folder->path() / "data");
    SignedClient client(settingsFile());
    for (int i = 0; i < 5; ++i) {
      // Uses the static helper because no fixture object, and so no per-test client, exists yet.
      auto answer = insertInto(
          client, "canary",
          R"({"tag":"canary-)" + std::to_string(i) + R"(","n":)" + std::to_string(i) + "}");
      ASSERT_EQ(answer.status, 200) << answer.body;
    }
  }
  // The program goes first, because its data lies in the folder that is removed after it.
  static void TearDownTestSuite() {
    delete process;
    delete folder;
  }
  void SetUp() override { client = std::make_unique<SignedClient>(settingsFile()); }
  // Runs after each test of the suite, so a test that passes its own checks still fails if the
  // program has died or a canary is gone.
  void TearDown() override { expectServerUpAndCanaryIntact(); }

  static std::string settingsFile() { return (folder->path() / "data" / "cloud.json").string(); }
  static std::string caFile() { return (folder->path() / "data" / "ca.pem").string(); }
  static int port() { return process->port(); }

  static SignedClient::Answer insertInto(SignedClient& c, const std::string& coll,
                                         const std::string& doc) {
    std::string body = storageBody(doc);
    return c.send("POST", {"storage", "insert", "dbName", "page", "collectionName", coll},
                  {{"dbName", "page"}, {"collectionName", coll}, {"body", body}}, {}, body);
  }
  SignedClient::Answer insert(const std::string& coll, const std::string& doc) {
    return insertInto(*client, coll, doc);
  }
  // A signed insert of a body as it is, not built from a document.
  SignedClient::Answer insertBody(const std::string& coll, const std::string& body) {
    return client->send("POST", {"storage", "insert", "dbName", "page", "collectionName", coll},
                        {{"dbName", "page"}, {"collectionName", coll}, {"body", body}}, {}, body);
  }
  SignedClient::Answer findByQuery(const std::string& coll, const std::string& query) {
    return client->findByQuery(coll, query);
  }
  SignedClient::Answer findAll(const std::string& coll) {
    const std::string query = R"([{"key":"n","value":"-","operator":"$ne"}])";
    return client->send("GET",
                        {"storage", "findDocsByQuery", "dbName", "page", "collectionName", coll},
                        {{"dbName", "page"}, {"collectionName", coll}, {"jsonQuery", query}},
                        {{"jsonQuery", query}});
  }
  SignedClient::Answer findPaged(const std::string& coll, const std::string& max) {
    const std::string query = R"([{"key":"n","value":"-","operator":"$ne"}])";
    return client->send(
        "GET", {"storage", "findDocsByQuery", "dbName", "page", "collectionName", coll, max, "0"},
        {{"dbName", "page"},
         {"collectionName", coll},
         {"jsonQuery", query},
         {"max", max},
         {"offset", "0"}},
        {{"jsonQuery", query}, {"orderByKey", "_$createdAt"}, {"orderByType", "DESCENDING"}});
  }
  SignedClient::Answer findByKey(const std::string& coll, const std::string& value) {
    return client->send(
        "GET", {"storage", "findDocByKV", "dbName", "page", "collectionName", coll, "tag", value},
        {{"dbName", "page"}, {"collectionName", coll}, {"key", "tag"}, {"value", value}});
  }
  SignedClient::Answer upload(const std::string& name, const std::string& bytes) {
    return client->upload(name, bytes);
  }

  // A document without a tag adds an empty string, and an answer without a document list gives an
  // empty vector, so a comparison with the expected tags fails instead of crashing.
  static std::vector<std::string> tags(const SignedClient::Answer& answer) {
    std::vector<std::string> out;
    Json::Value root = parse(answer.body);
    for (const auto& doc : root["cloud"]["response"]["storage"]["jsonDoc"]) {
      out.push_back(doc["tag"].asString());
    }
    return out;
  }

  // A 400 with the service's usual fault: code 1400 and a text saying what was wrong.
  static void expectBadRequest(const SignedClient::Answer& answer, const std::string& what) {
    // The body is cut to 200 characters because some answers are large enough to swamp the test
    // log.
    EXPECT_EQ(answer.status, 400) << what << ": " << answer.body.substr(0, 200);
    Json::Value fault = parse(answer.body)["cloudFault"];
    EXPECT_EQ(fault["httpErrorCode"].asInt(), 400) << what;
    EXPECT_EQ(fault["appErrorCode"].asInt(), 1400) << what;
    EXPECT_FALSE(fault["details"].asString().empty()) << what;
  }

  void expectServerUpAndCanaryIntact() {
    ASSERT_TRUE(process->running()) << process->standardError();
    SignedClient fresh(settingsFile());
    // Swaps in a new client so the check does not depend on a connection the test has used up or
    // left half finished. The old one is destroyed with `fresh` at the end.
    std::swap(*client, fresh);
    auto answer = findAll("canary");
    ASSERT_EQ(answer.status, 200) << answer.error << answer.body;
    // Compares the whole list in saving order, so a lost, extra or renamed canary fails, and so
    // does a changed order.
    EXPECT_EQ(tags(answer), (std::vector<std::string>{"canary-0", "canary-1", "canary-2",
                                                      "canary-3", "canary-4"}));
  }

  // The head of a signed request, sent raw: the signature covers `params` and the base ones.
  std::string signedHead(const std::string& method, const std::string& target,
                         standin::signing::Params params, const std::string& extra) {
    // Read once and used for both the header and the signature, since two readings could differ
    // and the signature would no longer fit the request.
    std::string timeStamp = standin::signing::formatTimeStamp(std::chrono::system_clock::now());
    params["apiKey"] = client->apiKey;
    params["timeStamp"] = timeStamp;
    params["version"] = "1.0";
    // The lines in `extra` must each end in \r\n, because the last \r\n added here is the blank
    // line that ends the head. The body is left to the caller, who can send it in pieces.
    return method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\napiKey:" + client->apiKey +
           "\r\ntimeStamp:" + timeStamp +
           "\r\nsignature:" + standin::signing::signature(client->secretKey, params) +
           "\r\nversion:1.0\r\n" + extra + "\r\n";
  }

  // Static, so the tests of the suite share one program and its stored data. The client below is
  // made anew for each test.
  static TempFolder* folder;
  static StandinProcess* process;
  std::unique_ptr<SignedClient> client;
};

TempFolder* FaultInjection::folder = nullptr;
StandinProcess* FaultInjection::process = nullptr;

// Sends the bytes as chunks of 64 KB of a chunked body; false once the server stops reading.
bool sendChunks(RawTlsClient& raw, std::string_view bytes) {
  // Does not end the body, so several calls can add to the same one. The caller sends kLastChunk
  // when it is complete.
  for (std::size_t at = 0; at < bytes.size(); at += 65536) {
    std::size_t n = std::min<std::size_t>(65536, bytes.size() - at);
    char size[32];
    // A chunk starts with its length in hexadecimal: a full one of 65536 bytes is announced as
    // 10000, and the last one may be shorter.
    std::snprintf(size, sizeof size, "%zx\r\n", n);
    if (!raw.send(size) || !raw.send(bytes.substr(at, n)) || !raw.send("\r\n")) return false;
  }
  return true;
}

// A chunk of length zero followed by an empty line ends a chunked body. Without it the server
// would keep waiting for more.
const char* const kLastChunk = "0\r\n\r\n";

TEST_F(FaultInjection, ByteRangesNeverMakeAnAnswerLargerThanTheFile) {
  const std::string bytes(64 * 1024, 'r');
  ASSERT_EQ(upload("ranges.png", bytes).status, 200);
  // The loop adds 2,699 ranges to this one. Each of the 2,700 covers the whole 64 KiB file, so
  // serving them one by one would come to about 169 MiB.
  std::string ranges = "bytes=0-";
  for (int i = 1; i < 2700; ++i) ranges += ",0-";
  // Read after the upload, so memory taken for storing the file does not count as growth.
  long before = statusKb(process->pid(), "VmRSS");
  for (int round = 0; round < 3; ++round) {
    RawTlsClient raw(port(), caFile());
    ASSERT_TRUE(raw.send("GET /files/ranges.png HTTP/1.1\r\nHost: 127.0.0.1\r\nRange: " + ranges +
                         "\r\nConnection: close\r\n\r\n"));
    std::string answer = raw.receive(milliseconds(5000));
    // Status 200 with the plain file is expected, not 206 with parts: the range list is ignored as
    // a whole.
    ASSERT_EQ(statusOf(answer), 200) << answer.substr(0, 200);
    EXPECT_EQ(bodyOf(answer), bytes);
  }
  expectGrowthBelow(process->pid(), "VmRSS", before, 16 * 1024);
}

TEST_F(FaultInjection, AFloodOfHeaderLinesIsRefusedWithinTheConnectionsMemory) {
  long before = statusKb(process->pid(), "VmRSS");
  const std::string line = "X-Flood: " + std::string(8 * 1024, 'h') + "\r\n";
  for (int connection = 0; connection < 3; ++connection) {
    RawTlsClient raw(port(), caFile());
    // The blank line that would end the head is not sent, so the server is still reading headers
    // when the flood starts.
    ASSERT_TRUE(raw.send("GET /files/none.png HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    int sent = 0;
    while (sent < 100000 && raw.send(line)) ++sent;
    // The server stops reading long before the flood ends: either it answers 431 and closes,
    // or the writes fail.
    EXPECT_LT(sent, 1000);
    std::string answer = raw.receive(milliseconds(2000));
    // An empty answer is accepted because closing a connection with unread data can reset it, and
    // the 431 may then be lost on its way to the client.
    EXPECT_TRUE(answer.empty() || statusOf(answer) == 431) << answer.substr(0, 200);
  }
  expectGrowthBelow(process->pid(), "VmRSS", before, 16 * 1024);
}

TEST_F(FaultInjection, BodiesPastTheLimitAre413InEveryForm) {
  // The peak is measured because a body held in full and freed again before the last reading would
  // not show in the current size.
  long before = statusKb(process->pid(), "VmHWM");
  const std::string target = "/cloud/1.0/storage/insert/dbName/page/collectionName/big?";
  {
    // An unsigned chunked body far past the limit is dropped as it comes.
    RawTlsClient raw(port(), caFile());
    ASSERT_TRUE(raw.send("POST " + target +
                         " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                         "Transfer-Encoding: chunked\r\n\r\n"));
    const std::string mebibyte(kMiB, 'z');
    // Each write must succeed: the server has to go on reading and dropping the 64 MiB, so that
    // the client can finish and then read the answer. A connection closed halfway would fail here.
    for (int i = 0; i < 64; ++i) ASSERT_TRUE(sendChunks(raw, mebibyte)) << i;
    ASSERT_TRUE(raw.send(kLastChunk));
    std::string answer = raw.receive(milliseconds(10000));
    EXPECT_EQ(statusOf(answer), 413) << answer.substr(0, 200);
    EXPECT_EQ(parse(bodyOf(answer))["cloudFault"]["appErrorCode"].asInt(), 1413);
  }
  {
    // A signed 19 MB insert in chunks is refused and stores nothing.
    std::string body =
        storageBody(R"({"n":1,"tag":"huge","big":")" + std::string(19 * kMiB, 'x') + "\"}");
    // The signature matches this body, so the refusal comes from its size and not from a bad
    // signature.
    RawTlsClient raw(port(), caFile());
    ASSERT_TRUE(raw.send(signedHead(
        "POST", target, {{"dbName", "page"}, {"collectionName", "big"}, {"body", body}},
        "Content-Type: application/json\r\nConnection: close\r\nTransfer-Encoding: chunked\r\n")));
    ASSERT_TRUE(sendChunks(raw, body));
    ASSERT_TRUE(raw.send(kLastChunk));
    std::string answer = raw.receive(milliseconds(10000));
    EXPECT_EQ(statusOf(answer), 413) << answer.substr(0, 200);
  }
  {
    // An announced length past the limit is refused before a byte of the body is sent.
    RawTlsClient raw(port(), caFile());
    // Announces 1 GiB and sends none of it, so the answer has to come from the head alone. A
    // server waiting for the body would run into the timeout of receive.
    ASSERT_TRUE(raw.send("POST " + target +
                         " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1073741824\r\n\r\n"));
    std::string answer = raw.receive(milliseconds(5000));
    EXPECT_EQ(statusOf(answer), 413) << answer.substr(0, 200);
  }
  // The signed body carried the tag huge, so finding it would mean that a refused insert had been
  // stored.
  EXPECT_EQ(findByKey("big", "huge").status, 404);
  expectGrowthBelow(process->pid(), "VmHWM", before, 64 * 1024);
}

TEST_F(FaultInjection, SlowConnectionsHoldNoWorkerFromOtherClients) {
  std::atomic<bool> done{false};
  std::vector<std::unique_ptr<RawTlsClient>> slow;
  for (int i = 0; i < 20; ++i) {
    slow.push_back(std::make_unique<RawTlsClient>(port(), caFile()));
    // Checked before the thread below starts: a failed ASSERT returns from the test, and leaving
    // with a thread not yet joined would end the whole test program.
    ASSERT_TRUE(slow.back()->connected());
  }
  std::thread dribble([&] {
    const std::string head = "GET /files/slow.png HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
    for (std::size_t at = 0; !done && at < head.size(); ++at) {
      // One byte per connection about every three seconds. The measurement lasts seven seconds, so
      // some three of the head's 55 bytes go out and the requests stay unfinished throughout.
      for (auto& raw : slow) raw->send(head.substr(at, 1));
      // The pause is cut into slices of 100 ms so that the thread notices `done` soon and the join
      // doesn't wait out three seconds.
      for (int wait = 0; wait < 30 && !done; ++wait) std::this_thread::sleep_for(milliseconds(100));
    }
  });
  std::vector<double> seconds;
  auto end = Clock::now() + std::chrono::seconds(7);
  while (Clock::now() < end) {
    auto start = Clock::now();
    SignedClient fresh(settingsFile());  // a new connection and handshake each time
    std::swap(*client, fresh);
    auto answer = findByKey("canary", "canary-3");
    // The time includes building the client as well as the request, so a delay in accepting new
    // connections shows up too.
    seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    EXPECT_EQ(answer.status, 200) << answer.error;
    std::this_thread::sleep_for(milliseconds(100));
  }
  done = true;
  // The thread uses `slow` and `done` by reference, so it must have ended before they go out of
  // scope.
  dribble.join();
  // Makes sure there is something to take the maximum of. With the 100 ms pause between requests,
  // seven seconds have room for far more than ten prompt answers.
  ASSERT_GE(seconds.size(), 10u);
  EXPECT_LT(*std::max_element(seconds.begin(), seconds.end()), 1.0);
}

TEST_F(FaultInjection, TwoHundredKeepAliveClientsAreAllServed) {
  constexpr int kClients = 200;
  // Sized before the threads start and indexed by client, so each thread writes to its own element
  // and no lock is needed.
  std::vector<std::vector<double>> latencies(kClients);
  std::vector<int> failures(kClients, 0);
  std::atomic<bool> go{false};
  // Fixed before the threads are created, so the time spent starting them and building their
  // clients comes out of the five seconds.
  auto end = Clock::now() + std::chrono::seconds(5);
  std::vector<std::thread> threads;
  for (int i = 0; i < kClients; ++i) {
    threads.emplace_back([&, i] {
      SignedClient own(settingsFile());
      // Lets the client reuse its connection, so two hundred connections compete for the server
      // for the whole run.
      own.keepAlive = true;
      while (!go) std::this_thread::yield();
      while (Clock::now() < end) {
        auto start = Clock::now();
        // Odd clients ask for a stored canary and expect 200, even ones for a tag that isn't there
        // and expect 404, so found and not-found answers are mixed under load.
        const std::string value = i % 2 ? "canary-1" : "none";
        auto answer = own.send(
            "GET",
            {"storage", "findDocByKV", "dbName", "page", "collectionName", "canary", "tag", value},
            {{"dbName", "page"}, {"collectionName", "canary"}, {"key", "tag"}, {"value", value}});
        latencies[static_cast<std::size_t>(i)].push_back(
            std::chrono::duration<double>(Clock::now() - start).count());
        if (answer.status != (i % 2 ? 200 : 404)) ++failures[static_cast<std::size_t>(i)];
      }
    });
  }
  go = true;
  // The results are read without a lock below, which is sound once the threads have been joined.
  for (auto& thread : threads) thread.join();
  std::vector<double> all;
  std::vector<std::size_t> counts;
  for (int i = 0; i < kClients; ++i) {
    EXPECT_EQ(failures[static_cast<std::size_t>(i)], 0) << "client " << i;
    EXPECT_FALSE(latencies[static_cast<std::size_t>(i)].empty()) << "client " << i;
    counts.push_back(latencies[static_cast<std::size_t>(i)].size());
    all.insert(all.end(), latencies[static_cast<std::size_t>(i)].begin(),
               latencies[static_cast<std::size_t>(i)].end());
  }
  // After sorting, the front is the client with the fewest answers and index 100 of the 200 stands
  // for the median. If the median is 80, the slowest client needs at least 20.
  std::sort(counts.begin(), counts.end());
  std::printf(
      "200 keep-alive clients: %zu answers, p50 %.3f s, p99 %.3f s, slowest client %zu "
      "answers, median client %zu\n",
      all.size(), percentile(all, 0.5), percentile(all, 0.99), counts.front(),
      counts[counts.size() / 2]);
  // No client waits behind the others: the slowest gets a fair share of the median's answers.
  EXPECT_GE(counts.front() * 4, counts[counts.size() / 2]);
}

TEST_F(FaultInjection, AnswersStayBoundedWhateverTheMatchesWeigh) {
  // One document of 9.9 million bytes fits into an answer of 10 MiB (10,485,760 bytes), but two do
  // not.
  const std::string filler(9900 * 1000, 'w');
  for (int i = 0; i < 6; ++i) {
    auto answer = insert(
        "heavy", R"({"n":)" + std::to_string(i) + R"(,"tag":"heavy","w":")" + filler + "\"}");
    ASSERT_EQ(answer.status, 200) << answer.body.substr(0, 200);
  }
  // Read after the inserts, which raise the peak themselves, so that the growth measured belongs
  // to the two searches.
  long before = statusKb(process->pid(), "VmHWM");
  // Both searches run before the loop body starts, one without a maximum and one with the largest
  // signed 64-bit number.
  for (const auto& answer : {findAll("heavy"), findPaged("heavy", "9223372036854775807")}) {
    ASSERT_EQ(answer.status, 200) << answer.body.substr(0, 200);
    // The extra 4,096 bytes leave room for the envelope around the documents.
    EXPECT_LE(answer.body.size(), 10 * kMiB + 4096);
    Json::Value storage = parse(answer.body)["cloud"]["response"]["storage"];
    EXPECT_EQ(storage["recordCount"].asInt(), 6);  // every match is counted
    EXPECT_EQ(storage["jsonDoc"].size(), 1u);      // one of them fits
  }
  expectGrowthBelow(process->pid(), "VmHWM", before, 100 * 1024);
  // A max far past the cap of 1,000 documents is taken, not refused.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(insert("light", R"({"n":1,"tag":"l"})").status, 200);
  EXPECT_EQ(tags(findPaged("light", "9223372036854775807")).size(), 3u);
}

TEST_F(FaultInjection, DocumentsNestedDeeperThanTheClientReadsAreRefused) {
  for (int i = 0; i < 8; ++i) {
    ASSERT_EQ(insert("nested", R"({"n":)" + std::to_string(i) + R"(,"tag":"plain"})").status, 200);
  }
  expectBadRequest(insert("nested", nestedDocument(1001)), "1,001 levels");
  // Together with the 512 levels accepted below, this pins the limit to the exact level, with the
  // outermost object counted as the first.
  expectBadRequest(insert("nested", nestedDocument(513)), "513 levels");
  auto deepest = insert("nested", nestedDocument(512));
  EXPECT_EQ(deepest.status, 200) << deepest.body.substr(0, 200);
  auto listed = findAll("nested");
  ASSERT_EQ(listed.status, 200);
  // The eight plain ones and the deepest that is taken ($ne matches a missing member).
  EXPECT_EQ(parse(listed.body)["cloud"]["response"]["storage"]["recordCount"].asInt(), 9);
}

TEST_F(FaultInjection, JsonNestedAHundredThousandDeepIsABadRequest) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  auto remove = [&](const std::string& value) {
    return client->send(
        "DELETE", {"storage", "deletebykey", "dbName", "page", "collectionName", "deep", "tag"},
        {{"dbName", "page"}, {"collectionName", "deep"}, {"key", "tag"}, {"value", value}},
        {{"value", value}});
  };
  expectBadRequest(insertBody("deep", deep), "body");
  expectBadRequest(insertBody("deep", storageBody(deep)), "document");
  // An address has room for a few thousand levels; past that it is refused as too long.
  const std::string deepInAddress = std::string(3000, '[') + std::string(3000, ']');
  expectBadRequest(findByQuery("deep", deepInAddress), "jsonQuery");
  expectBadRequest(remove(deepInAddress), "delete value");
  expectBadRequest(remove("{\"key\":" + deepInAddress + "}"), "delete value inside its member");
  for (const auto& answer : {findByQuery("deep", deep), remove(deep)}) {
    EXPECT_TRUE(answer.status == 414 || answer.status == 431) << answer.status;
  }
}

TEST_F(FaultInjection, TextThatIsNotUtf8IsRefused) {
  expectBadRequest(insert("utf", "{\"n\":1,\"tag\":\"bad\xff\"}"), "raw byte in a document");
  expectBadRequest(insert("utf", "{\"n\":1,\"tag\":\"\xc0\xaf\"}"), "overlong form");
  expectBadRequest(insertBody("utf", R"({"cloud":{"storage":{"jsonDoc":"{\"n\":\"\udc00\"}"}}})"),
                   "a lone low surrogate in the body");
  expectBadRequest(insert("utf", R"({"n":1,"tag":"\ud800"})"), "a lone surrogate escape");
  expectBadRequest(insert("ut\xfe", R"({"n":1})"), "collection name");
  expectBadRequest(upload("bad\xff.png", "bytes"), "file name");
  expectBadRequest(client->send("DELETE", {"upload", "bad\xff.png"}, {{"name", "bad\xff.png"}}),
                   "file name to remove");
  EXPECT_EQ(findAll("utf").status, 404);  // nothing was stored
}

// A member named twice would let a client's "_id" stand before the service's own in an answer
// (readers take the first), and SQLite ends a text at NUL, so a stored "a\u0000b" would match
// a search for "a". Both are refused wherever the service reads members or values.
TEST_F(FaultInjection, RepeatedMembersAndNulCharactersAreRefused) {
  ASSERT_EQ(insert("dup", R"({"n":1,"tag":"a"})").status, 200);
  expectBadRequest(insert("dup", R"({"_id":1,"_id":{"$oid":"fake"},"k":"v"})"), "_id twice");
  expectBadRequest(insert("dup", R"({"tag":"a","\u0074ag":"b"})"), "a name spelt two ways");
  expectBadRequest(insert("dup", R"({"n":2,"deep":[{"x":1,"x":2}]})"), "a nested name twice");
  expectBadRequest(
      insertBody("dup", R"({"cloud":{"storage":{"jsonDoc":"{}","jsonDoc":"{\"n\":3}"}}})"),
      "jsonDoc twice in the body");
  expectBadRequest(insert("dup", R"({"n":4,"tag":"a\u0000b"})"), "NUL in a value");
  expectBadRequest(insert("dup", R"({"n":5,"t\u0000":"a"})"), "NUL in a name");
  expectBadRequest(findByQuery("dup", R"([{"key":"tag","value":"a\u0000b","operator":"$eq"}])"),
                   "NUL in a query value");
  expectBadRequest(findByQuery("dup", R"([{"key":"tag","key":"n","value":"a","operator":"$eq"}])"),
                   "a query condition naming key twice");
  expectBadRequest(findByKey("dup", std::string("a\0b", 3)), "NUL in a key/value lookup");
  expectBadRequest(
      findByQuery("dup", std::string(R"([{"key":"tag","value":"a","operator":"$eq"}])") +
                             std::string("\0]", 2)),
      "a raw NUL after a query");
  expectBadRequest(insertBody("dup", storageBody(R"({"n":7})") + std::string("\0}", 2)),
                   "a raw NUL after a body");

  // An escaped "_id" is the same name: the service's own is the only one answered.
  auto escaped = insert("dup", R"({"n":6,"tag":"e","\u005fid":{"$oid":"fake"}})");
  ASSERT_EQ(escaped.status, 200) << escaped.body;
  EXPECT_EQ(escaped.body.find("fake"), std::string::npos) << escaped.body;
  auto found = findByKey("dup", "e");
  ASSERT_EQ(found.status, 200) << found.body;
  EXPECT_EQ(found.body.find("fake"), std::string::npos) << found.body;
  EXPECT_EQ(tags(findAll("dup")), (std::vector<std::string>{"a", "e"}));
}

// Its own program: it is killed with SIGKILL while uploads run, then started again.
TEST(FaultInjectionRestart, AKillDuringUploadsLeavesNoTemporaryFileAfterTheNextStart) {
  ::signal(SIGPIPE, SIG_IGN);
  TempFolder folder;
  auto data = folder.path() / "data";
  auto files = data / "files";
  // Held by pointer so that the program can be replaced by a second one on the same data folder.
  auto process = std::make_unique<StandinProcess>(data);
  std::string settings = (data / "cloud.json").string();
  {
    SignedClient client(settings);
    std::string body = storageBody(R"({"n":0,"tag":"canary"})");
    // Stored and confirmed before the uploads begin, so this document must survive the kill.
    ASSERT_EQ(
        client
            .send("POST", {"storage", "insert", "dbName", "page", "collectionName", "canary"},
                  {{"dbName", "page"}, {"collectionName", "canary"}, {"body", body}}, {}, body)
            .status,
        200);
  }
  std::atomic<bool> stop{false};
  std::thread uploads([&] {
    SignedClient client(settings);
    const std::string bytes(4 * kMiB, 'u');
    // Results are ignored because uploads are expected to fail once the program is killed. The
    // bound of 200 ends the loop even if `stop` comes late.
    for (int i = 0; !stop && i < 200; ++i) {
      client.upload("kill_" + std::to_string(i) + ".png", bytes);
    }
  });
  // Gives the thread time to get uploads of 4 MiB under way, so the kill is likely to land in the
  // middle of one.
  std::this_thread::sleep_for(milliseconds(700));
  ::kill(process->pid(), SIGKILL);
  // Set after the kill, so that uploads are still running when it strikes. The join then waits for
  // the one in progress to fail.
  stop = true;
  uploads.join();
  process->stop();
  // What a kill inside the write leaves, whether or not this run hit that moment.
  std::ofstream(files / ".upload-00112233445566ff") << "half an upload";

  // The new program is constructed before the assignment destroys the old object, which is why the
  // old one had to be stopped explicitly first.
  process = std::make_unique<StandinProcess>(data);
  for (const auto& entry : std::filesystem::directory_iterator(files)) {
    // A name that starts with the prefix gives position 0, so anything else passes. The file
    // planted above makes sure there was at least one to clear away.
    EXPECT_NE(entry.path().filename().string().rfind(".upload-", 0), 0u) << entry.path();
  }
  SignedClient client((data / "cloud.json").string());
  const std::string query = R"([{"key":"tag","value":"canary","operator":"$eq"}])";
  auto answer = client.send(
      "GET", {"storage", "findDocsByQuery", "dbName", "page", "collectionName", "canary"},
      {{"dbName", "page"}, {"collectionName", "canary"}, {"jsonQuery", query}},
      {{"jsonQuery", query}});
  EXPECT_EQ(answer.status, 200);
  // Exactly one: the canary was neither lost in the kill nor stored twice by the restart.
  EXPECT_EQ(parse(answer.body)["cloud"]["response"]["storage"]["recordCount"].asInt(), 1);
  // Unlike the killed program, this one is asked to stop and must end with exit status 0.
  EXPECT_EQ(process->stop(), 0);
}

// Its own program: writers on many connections insert at once, it is killed with SIGKILL in
// the middle, then started again. Every insert that was answered 200 is stored exactly once,
// nothing is stored twice or that was never sent, and the database file is sound.
TEST(FaultInjectionRestart, AKillUnderLoadKeepsEveryAcknowledgedInsertExactlyOnce) {
  ::signal(SIGPIPE, SIG_IGN);
  TempFolder folder;
  auto data = folder.path() / "data";
  auto process = std::make_unique<StandinProcess>(data);
  const std::string settings = (data / "cloud.json").string();
  constexpr int kWriters = 16;
  std::vector<std::vector<std::string>> acknowledged(kWriters);
  std::vector<int> sent(kWriters, 0);
  std::atomic<bool> stop{false};
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      SignedClient client(settings);
      client.keepAlive = true;
      for (int i = 0; !stop && i < 5000; ++i) {
        const std::string tag = "w" + std::to_string(w) + "-" + std::to_string(i);
        const std::string body =
            storageBody(R"({"tag":")" + tag + R"(","n":)" + std::to_string(i) + "}");
        sent[static_cast<std::size_t>(w)] = i + 1;
        auto answer = client.send(
            "POST", {"storage", "insert", "dbName", "page", "collectionName", "killed"},
            {{"dbName", "page"}, {"collectionName", "killed"}, {"body", body}}, {}, body);
        if (answer.status == 200) acknowledged[static_cast<std::size_t>(w)].push_back(tag);
        if (answer.status == -1) break;  // the program is gone
      }
    });
  }
  std::this_thread::sleep_for(milliseconds(1500));
  ::kill(process->pid(), SIGKILL);
  stop = true;
  for (auto& writer : writers) writer.join();
  process->stop();

  process = std::make_unique<StandinProcess>(data);
  SignedClient client(settings);
  std::map<std::string, int> stored;
  const std::string query = R"([{"key":"none","value":"-","operator":"$ne"}])";
  for (int offset = 0;; offset += 1000) {
    const std::string o = std::to_string(offset);
    auto page = client.send(
        "GET",
        {"storage", "findDocsByQuery", "dbName", "page", "collectionName", "killed", "1000", o},
        {{"dbName", "page"},
         {"collectionName", "killed"},
         {"jsonQuery", query},
         {"max", "1000"},
         {"offset", o}},
        {{"jsonQuery", query}, {"orderByKey", "_$createdAt"}, {"orderByType", "ASCENDING"}});
    if (page.status == 404) break;
    ASSERT_EQ(page.status, 200) << page.body.substr(0, 200);
    const Json::Value docs = parse(page.body)["cloud"]["response"]["storage"]["jsonDoc"];
    for (const auto& doc : docs) ++stored[doc["tag"].asString()];
    if (docs.size() < 1000) break;
  }
  std::size_t acknowledgedCount = 0;
  for (int w = 0; w < kWriters; ++w) {
    for (const auto& tag : acknowledged[static_cast<std::size_t>(w)]) {
      EXPECT_EQ(stored[tag], 1) << tag;
      ++acknowledgedCount;
    }
  }
  EXPECT_GT(acknowledgedCount, 100u);  // the kill came in the middle of the load
  for (const auto& [tag, count] : stored) {
    EXPECT_EQ(count, 1) << tag;
    const int writer = std::stoi(tag.substr(1, tag.find('-') - 1));
    EXPECT_LT(std::stoi(tag.substr(tag.find('-') + 1)), sent[static_cast<std::size_t>(writer)])
        << tag << " was never sent";
  }
  EXPECT_EQ(process->stop(), 0);
  standin::Database db((data / "cloud.db").string());
  standin::Database::Statement check(db, "PRAGMA integrity_check");
  ASSERT_TRUE(check.step());
  EXPECT_EQ(check.text(0), "ok");
}

}  // namespace
