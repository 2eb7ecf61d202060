#include "standin/HttpServer.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace standin {

namespace {

// What one request gathers between its calls of the access handler.
struct RequestState {
  HttpServer::Request request;
  bool headersRead = false;
  bool overLimit = false;  // the body went past the limit; the rest is read and dropped
  bool answered = false;   // a worker made the response and resumed the connection
  HttpServer::Response response;
};

// A complete request waiting for a worker, its connection suspended meanwhile.
struct Job {
  MHD_Connection* connection;
  RequestState* state;
};

}  // namespace

// Compares names without regard to case and returns the first match. A missing header and an empty
// one both give an empty string.
std::string HttpServer::Request::header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (key.size() == name.size() && ::strncasecmp(key.c_str(), name.c_str(), key.size()) == 0) {
      return value;
    }
  }
  return {};
}

struct HttpServer::Impl {
  Impl(std::string cert, std::string key, Limits l, Handler h, Refusal r)
      : certificatePem(std::move(cert)),
        keyPem(std::move(key)),
        limits(l),
        handler(std::move(h)),
        refusal(std::move(r)) {}

  ~Impl() {
    stopWorkers();  // no connection may stay suspended when the daemon stops
    if (daemon)
      MHD_stop_daemon(daemon);  // it owns the listening socket by then
    else if (listener >= 0)
      ::close(listener);
  }

  // The raw address is taken here, before the library decodes it: an encoded "/" inside a
  // value must stay inside its path segment.
  static void* startRequest(void*, const char* uri, MHD_Connection*) {
    auto* state = new RequestState();
    state->request.target = uri ? uri : "";
    return state;
  }

  static void finishRequest(void*, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
    delete static_cast<RequestState*>(*context);
    *context = nullptr;
  }

  static MHD_Result collectHeader(void* target, MHD_ValueKind, const char* key, const char* value) {
    static_cast<RequestState*>(target)->request.headers.emplace_back(key ? key : "",
                                                                     value ? value : "");
    return MHD_YES;
  }

  static void freeBody(void* body) { delete static_cast<std::string*>(body); }

  // Takes over the response: its descriptor or body is released by the library once the answer
  // exists, and here if creating it fails. A descriptor of 0 or more selects the file, and the
  // body is then ignored.
  static MHD_Result queue(MHD_Connection* connection, Response response) {
    MHD_Response* answer = nullptr;
    if (response.fileDescriptor >= 0) {
      // The file is read in pieces while it is sent; the response closes it.
      answer = MHD_create_response_from_fd64(response.fileSize, response.fileDescriptor);
      if (!answer) ::close(response.fileDescriptor);
    } else {
      auto* body = new std::string(std::move(response.body));
      // The buffer is not copied, so the string stays on the heap until the library calls
      // freeBody.
      answer = MHD_create_response_from_buffer_with_free_callback_cls(body->size(), body->data(),
                                                                      freeBody, body);
      if (!answer) delete body;
    }
    if (!answer) return MHD_NO;
    MHD_add_response_header(answer, MHD_HTTP_HEADER_CONTENT_TYPE, response.contentType.c_str());
    MHD_Result queued =
        MHD_queue_response(connection, static_cast<unsigned>(response.status), answer);
    MHD_destroy_response(answer);
    return queued;
  }

  static MHD_Result onRequest(void* self, MHD_Connection* connection, const char*,
                              const char* method, const char*, const char* data, std::size_t* size,
                              void** context) {
    auto& impl = *static_cast<Impl*>(self);
    auto* state = static_cast<RequestState*>(*context);
    if (!state) return MHD_NO;
    if (!state->headersRead) {
      state->headersRead = true;
      state->request.method = method ? method : "";
      MHD_get_connection_values(connection, MHD_HEADER_KIND, collectHeader, state);
      // A declared body over the limit is refused before a byte of it is read.
      const char* declared =
          MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
      if (declared) {
        std::uint64_t length = 0;
        auto [end, error] = std::from_chars(declared, declared + std::strlen(declared), length);
        if (error == std::errc::result_out_of_range ||
            (error == std::errc() && length > impl.limits.maxBodyBytes)) {
          return queue(connection, impl.refusal(413));
        }
      }
      return MHD_YES;
    }
    if (*size > 0) {
      // The library lets a response go out only once the body has ended, so a chunked body
      // past the limit is read to its end without being kept, then refused.
      std::string& body = state->request.body;
      if (!state->overLimit && body.size() + *size > impl.limits.maxBodyBytes) {
        state->overLimit = true;
        std::string().swap(body);
      }
      if (!state->overLimit) body.append(data, *size);
      *size = 0;
      return MHD_YES;
    }
    if (state->overLimit) return queue(connection, impl.refusal(413));
    if (state->answered) return queue(connection, std::move(state->response));
    {
      std::lock_guard<std::mutex> lock(impl.jobsMutex);
      if (!impl.stopping) {
        // Resumed by the worker once the response is made; the library then calls here again.
        MHD_suspend_connection(connection);
        impl.jobs.push_back({connection, state});
        impl.jobAdded.notify_one();
        return MHD_YES;
      }
    }
    return queue(connection, impl.answer(state->request));  // the workers have gone
  }

  Response answer(const Request& request) {
    try {
      return handler(request);
    } catch (...) {
      return refusal(500);
    }
  }

  void work() {
    std::unique_lock<std::mutex> lock(jobsMutex);
    while (true) {
      jobAdded.wait(lock, [&] { return stopping || !jobs.empty(); });
      if (jobs.empty()) return;  // stopping, and every job taken is answered
      Job job = jobs.front();
      jobs.pop_front();
      lock.unlock();
      job.state->response = answer(job.state->request);
      job.state->answered = true;
      MHD_resume_connection(job.connection);
      lock.lock();
    }
  }

  // Lets the workers answer what they took and end; later requests are answered on the I/O
  // threads until the daemon stops.
  void stopWorkers() {
    {
      std::lock_guard<std::mutex> lock(jobsMutex);
      stopping = true;
    }
    jobAdded.notify_all();
    for (auto& worker : workers) worker.join();
    workers.clear();
  }

  std::string certificatePem;
  std::string keyPem;
  Limits limits;
  Handler handler;
  Refusal refusal;
  int listener = -1;
  MHD_Daemon* daemon = nullptr;
  std::mutex jobsMutex;
  std::condition_variable jobAdded;
  std::deque<Job> jobs;
  bool stopping = false;
  std::vector<std::thread> workers;
  std::mutex mutex;
  std::condition_variable wake;
  bool stopRequested = false;
};

HttpServer::HttpServer(std::string certificatePem, std::string keyPem, Limits limits,
                       Handler handler, Refusal refusal)
    : impl_(std::make_unique<Impl>(std::move(certificatePem), std::move(keyPem), limits,
                                   std::move(handler), std::move(refusal))) {}

HttpServer::~HttpServer() = default;

int HttpServer::bind(const std::string& host, int port) {
  if (impl_->listener >= 0) throw std::runtime_error("the server is bound already");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
    throw std::runtime_error("not an IPv4 address: " + host);
  }
  int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) throw std::runtime_error("cannot make a socket");
  int yes = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 512) != 0) {
    ::close(listener);
    throw std::runtime_error(port == 0 ? std::string("cannot bind a free port")
                                       : "cannot bind port " + std::to_string(port));
  }
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  impl_->listener = listener;

  const Limits& l = impl_->limits;
  impl_->daemon = MHD_start_daemon(
      MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_TLS | MHD_ALLOW_SUSPEND_RESUME, 0, nullptr, nullptr,
      &Impl::onRequest, impl_.get(), MHD_OPTION_LISTEN_SOCKET, static_cast<MHD_socket>(listener),
      MHD_OPTION_THREAD_POOL_SIZE, l.threads, MHD_OPTION_CONNECTION_LIMIT, l.connections,
      MHD_OPTION_PER_IP_CONNECTION_LIMIT, l.connectionsPerAddress, MHD_OPTION_CONNECTION_TIMEOUT,
      l.idleSeconds, MHD_OPTION_CONNECTION_MEMORY_LIMIT, l.connectionMemory,
      MHD_OPTION_HTTPS_MEM_CERT, impl_->certificatePem.c_str(), MHD_OPTION_HTTPS_MEM_KEY,
      impl_->keyPem.c_str(), MHD_OPTION_URI_LOG_CALLBACK, &Impl::startRequest, nullptr,
      MHD_OPTION_NOTIFY_COMPLETED, &Impl::finishRequest, nullptr, MHD_OPTION_END);
  if (!impl_->daemon) throw std::runtime_error("cannot start the HTTPS server");
  for (unsigned i = 0; i < std::max(1u, l.workers); ++i) {
    impl_->workers.emplace_back(&Impl::work, impl_.get());
  }
  return ntohs(address.sin_port);
}

void HttpServer::run() {
  std::unique_lock<std::mutex> lock(impl_->mutex);
  impl_->wake.wait(lock, [&] { return impl_->stopRequested; });
  lock.unlock();
  impl_->stopWorkers();
  if (impl_->daemon) {
    MHD_stop_daemon(impl_->daemon);
    impl_->daemon = nullptr;
    impl_->listener = -1;
  }
}

void HttpServer::stop() {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->stopRequested = true;
  }
  impl_->wake.notify_all();
}

}  // namespace standin
