// Picture downloads against a scripted HTTPS server: only a whole 200 answer of at most 10 MB,
// over http or https and from a host the client trusts, becomes a cache file; every other answer
// leaves nothing in the cache, and the frame loop runs on while a transfer waits.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GalleryTestSupport.h"
#include "cloud/CloudSettings.h"
#include "core/Management.h"
#include "engine/actions/MoveBy.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "gallery/PictureDownloader.h"
#include "gallery/world_cloud.h"
#include "support/RawTlsServer.h"
#include "support/TestPki.h"

namespace {

using gallerytest::GalleryTest;
using gallerytest::Picture;

// The boundary is inclusive: a body of exactly 10,485,760 bytes must end up in the cache, and one
// of 10,485,761 bytes must not.
constexpr std::int64_t kLimit = 10 * 1024 * 1024;

class DownloadTest : public GalleryTest {
 protected:
  // The limits are shared by the whole process and reached by reference, so these short time-outs
  // hold for each fetch in the test. Members are built before this body runs, which is why pki_
  // can already be handed to trust().
  DownloadTest() {
    trust(pki_);
    PictureDownloader::limits().stallSeconds = 1;
    PictureDownloader::limits().totalSeconds = 4;
  }
  // Puts the default limits back; without this the one-second stall limit would carry over into
  // tests of other fixtures run later in the same process.
  ~DownloadTest() override { PictureDownloader::limits() = PictureDownloader::Limits{}; }

  // The host set here is the one urlOf() puts into its addresses, and the CA file belongs to the
  // PKI passed in. A server that presents a certificate from another PKI is therefore outside this
  // trust.
  static void trust(const cloudtest::TestPki& pki) {
    CloudSettings settings;
    settings.host = "127.0.0.1";
    settings.caFile = pki.caFile();
    settings.apply();
  }
  // Runs frames until the job ends; returns how many ran.
  int framesUntilDone(const std::shared_ptr<PictureDownloader::Job>& job) {
    int frames = 0;
    // Twenty seconds lie well beyond the four-second total limit, so a job that hangs ends the
    // loop and fails the caller's checks instead of blocking the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!job->isDone() && std::chrono::steady_clock::now() < deadline) {
      h().step();
      ++frames;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return frames;
  }
  // Every file in the cache folder, partial ones included.
  std::vector<std::string> cacheFolder() {
    std::vector<std::string> out;
    // The iterator throws if the folder does not exist and does not descend into subfolders. File
    // names are returned in no particular order.
    for (const auto& e : std::filesystem::directory_iterator(h().writablePath() + "temp")) {
      out.push_back(e.path().filename().string());
    }
    return out;
  }
  std::string urlOf(const cloudtest::RawTlsServer& server, const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(server.port()) + path;
  }

  cloudtest::TestPki pki_;
};

const std::string kPicture = gallerytest::pngBytes(40, 30);

// Frames the body as HTTP/1.1 chunks: a hexadecimal size, the data, then a line end. No total
// length is announced, so a receiver learns the size only by counting. The 10 MB + 1 byte body in
// chunks of 1 << 20 bytes gives ten full chunks and an eleventh of one byte. A chunk size of zero
// would never advance the loop.
std::string chunked(const std::string& body, std::size_t chunk) {
  std::string out = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
  char size[32];
  for (std::size_t at = 0; at < body.size(); at += chunk) {
    const std::size_t n = std::min(chunk, body.size() - at);
    std::snprintf(size, sizeof size, "%zx\r\n", n);
    out += size;
    out.append(body, at, n);
    out += "\r\n";
  }
  // The zero-size chunk ends the body properly, so an answer built here is complete and can be
  // refused for its size but not for being cut off.
  return out + "0\r\n\r\n";
}

TEST_F(DownloadTest, OnlyAWholeTrustedAnswerOf200BecomesTheCacheFile) {
  struct Row {
    const char* what;
    // The port is a parameter because a redirect back to the same server has to name it, and the
    // table is built before any server exists.
    std::function<std::string(const cloudtest::RecordedRequest&, int port)> answer;
    bool cached;
  };
  const std::string large(static_cast<std::size_t>(kLimit) + 1, 'x');
  const std::string atLimit(static_cast<std::size_t>(kLimit), 'x');
  const Row rows[] = {
      {"a picture", [](const auto&, int) { return cloudtest::httpAnswer(200, kPicture); }, true},
      {"a 10 MB answer", [&](const auto&, int) { return cloudtest::httpAnswer(200, atLimit); },
       true},
      {"404 with a body",
       [](const auto&, int) { return cloudtest::httpAnswer(404, "<html>not here</html>"); }, false},
      {"500", [](const auto&, int) { return cloudtest::httpAnswer(500, "oops"); }, false},
      {"a declared length over 10 MB",
       [&](const auto&, int) { return cloudtest::httpAnswer(200, large); }, false},
      {"chunks past 10 MB", [&](const auto&, int) { return chunked(large, 1 << 20); }, false},
      {"a body cut short",
       [](const auto&, int) {
         // Announces 5000 bytes but supplies at most 100 of a real picture under a 200 status, so
         // the missing rest is what must keep it out of the cache.
         return std::string(
                    "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n") +
                kPicture.substr(0, 100);
       },
       false},
      {"a redirect to ftp",
       [](const auto&, int) {
         return cloudtest::httpAnswer(302, "", "Location: ftp://127.0.0.1/p.png\r\n");
       },
       false},
      {"a redirect to a file",
       [](const auto&, int) {
         return cloudtest::httpAnswer(302, "", "Location: file:///etc/hostname\r\n");
       },
       false},
      {"a redirect on the same server",
       [](const cloudtest::RecordedRequest& r, int port) {
         // This row takes two requests: the first path gets the 302, and the address named there
         // gets the picture.
         if (r.target == "/final.png") return cloudtest::httpAnswer(200, kPicture);
         return cloudtest::httpAnswer(
             302, "", "Location: https://127.0.0.1:" + std::to_string(port) + "/final.png\r\n");
       },
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The handler goes into the server's constructor, before the port is known, so it captures
    // this variable by reference. The value is filled in before fetch() starts the first request.
    int port = 0;
    cloudtest::RawTlsServer server(
        pki_, [&](const cloudtest::RecordedRequest& r) { return row.answer(r, port); });
    port = server.port();
    const std::string path = tempPath("picture_s.png");
    auto job = PictureDownloader::shared().fetch(urlOf(server, "/picture_s.png"), path);
    framesUntilDone(job);
    ASSERT_TRUE(job->isDone());
    EXPECT_EQ(job->succeeded(), row.cached) << job->error();
    EXPECT_EQ(std::filesystem::exists(path), row.cached);
    if (row.cached) {
      EXPECT_GT(std::filesystem::file_size(path), 0u);
      // The rows share one cache path, so a stored picture must go before the folder check below
      // and before the next row tests that the path is absent.
      std::filesystem::remove(path);
    }
    EXPECT_TRUE(cacheFolder().empty()) << "no partial file stays";
  }
}

// Address and answer are good here; only the certificate comes from a PKI that the fixture did not
// pass to trust(), so that alone must end the fetch.
TEST_F(DownloadTest, AnUntrustedCertificateIsRefused) {
  cloudtest::TestPki stranger;
  cloudtest::RawTlsServer server(stranger,
                                 [](const auto&) { return cloudtest::httpAnswer(200, kPicture); });
  auto job = PictureDownloader::shared().fetch(urlOf(server, "/p.png"), tempPath("p.png"));
  framesUntilDone(job);
  EXPECT_FALSE(job->succeeded());
  EXPECT_TRUE(cacheFolder().empty());
}

TEST_F(DownloadTest, AStalledHostEndsAtItsTimeOutWhileTheFramesRunOn) {
  cloudtest::RawTlsServer server(pki_, [](const auto&) { return std::string(cloudtest::kHold); });
  engine::Node* mover = engine::Node::create();
  h().runScene(engine::Scene::create());
  h().runningScene()->addChild(mover);
  // At 1000 units in 100 seconds the node moves about 10 units a second, so it is still under way
  // when the job ends, and any progress shows that actions ran during the wait.
  mover->runAction(engine::MoveBy::create(100.f, engine::Vec2(1000.f, 0.f)));
  const auto start = std::chrono::steady_clock::now();
  auto job = PictureDownloader::shared().fetch(urlOf(server, "/slow.png"), tempPath("slow.png"));
  const int frames = framesUntilDone(job);
  const double waited =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_FALSE(job->succeeded());
  // With a stall limit of 1 second and a total limit of 4, the job should end soon after the first
  // second. The lower bound leaves a little tolerance, and the upper one lies above the total
  // limit.
  EXPECT_GE(waited, 0.9) << "it waited for the stall time-out";
  EXPECT_LT(waited, 6.0);
  EXPECT_GT(frames, 100) << "the frame loop never waited for the transfer";
  EXPECT_GT(mover->getPosition().x, 0.f);
  EXPECT_TRUE(cacheFolder().empty());
}

TEST_F(DownloadTest, AListShowsTheBlankPictureForAFailedDownloadAndCachesNothing) {
  cloudtest::RawTlsServer server(pki_, [](const cloudtest::RecordedRequest& r) {
    if (r.target == "/good_s.png") return cloudtest::httpAnswer(200, kPicture);
    return cloudtest::httpAnswer(404, "missing");
  });
  world_cloud* list = openList<world_cloud>();
  std::vector<std::string> docs;
  for (const char* name : {"good_s.png", "gone_s.png"}) {
    Picture p;
    p.filename = name;
    p.fileurl = urlOf(server, std::string("/") + name);
    docs.push_back(documentOf(p));
  }
  deliver(list, docs, 2);
  ASSERT_TRUE(pumpUntil([&] { return list->loadState == 0; }));
  EXPECT_FALSE(list->tileError[0]);
  EXPECT_TRUE(list->tileError[1]);
  EXPECT_EQ(list->tilePicture[1]->getResourceName(), "img/dummy/blank.png");
  EXPECT_EQ(tempFiles(), (std::set<std::string>{"good_s.png"}));
  EXPECT_TRUE(h().logContains("res != CURLE_OK"));
  // Nothing of the failure was cached: the next visit asks again.
  searches.clear();
  world_cloud* again = openList<world_cloud>();
  deliver(again, docs, 2);
  ASSERT_TRUE(pumpUntil([&] { return again->loadState == 0; }));
  // The first visit makes two requests, one for each picture; the second adds one for gone_s.png,
  // because good_s.png is already in the cache.
  EXPECT_EQ(server.requestCount(), 3u) << "the cached picture is not fetched again";
}

TEST_F(DownloadTest, TheUploadersListFetchesAgainAndOverwrites) {
  int served = 0;
  cloudtest::RawTlsServer server(pki_, [&](const auto&) {
    // The width encodes how often the server was asked: the first answer is 11 pixels wide, the
    // second would be 12.
    ++served;
    return cloudtest::httpAnswer(200, gallerytest::pngBytes(10 + served, 10));
  });
  // The cached copy is 5 pixels wide, so a shown width of 11 proves that the list fetched the
  // picture although a file of that name was there.
  writeCachedPicture("mine_s.png", 5, 5);
  Management::sharedManagement()->selectedUserId = "author";
  GalleryListScreen* list = openListOf(GalleryList::Kind::user_cloud);
  Picture p;
  p.filename = "mine_s.png";
  p.fileurl = urlOf(server, "/mine_s.png");
  deliver(list, {documentOf(p)}, 1);
  ASSERT_TRUE(pumpUntil([&] { return list->loadState == 0; }));
  EXPECT_EQ(served, 1);
  ASSERT_NE(list->tilePicture[0], nullptr);
  EXPECT_FLOAT_EQ(list->tilePicture[0]->getContentSize().width, 11.f);
}

}  // namespace
