#include "app/preview_server.h"

#include <httplib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/error.h"
#include "platform/file_reader.h"

namespace tramkel {
namespace {

constexpr const char* kLoopback = "127.0.0.1";

/// Answers each connection on a thread of its own. Browsers open spare connections ahead of
/// need and may leave them idle; each such connection then holds up only its own thread, never
/// the page that is asked for next. A browser on this machine opens a handful; past
/// kMostConnections a new connection waits until one has ended.
class ThreadPerConnection final : public httplib::TaskQueue {
  public:
    static constexpr std::size_t kMostConnections = 32;

    void enqueue(std::function<void()> task) override {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return running_ < kMostConnections; });
        joinEnded();
        Worker& worker = workers_.emplace_back();
        try {
            worker.thread = std::thread([this, &worker, task = std::move(task)] {
                run(task);
                const std::lock_guard ending(mutex_);
                worker.ended = true;
                --running_;
                changed_.notify_all();
            });
            ++running_;
        } catch (const std::system_error&) {
            // No thread to be had: answer on the listening thread, as a server of one thread.
            workers_.pop_back();
            lock.unlock();
            run(task);
        }
    }

    void shutdown() override {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return running_ == 0; });
        joinEnded();
    }

  private:
    struct Worker {
        std::thread thread;
        bool ended = false;
    };

    static void run(const std::function<void()>& task) noexcept {
        try {
            task();
        } catch (...) {
            // Only memory can run out here; the connection is dropped, the preview goes on.
        }
    }

    /// Joins the threads that have ended; each has let go of the lock for good.
    void joinEnded() {
        for (auto worker = workers_.begin(); worker != workers_.end();) {
            if (worker->ended) {
                worker->thread.join();
                worker = workers_.erase(worker);
            } else {
                ++worker;
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::list<Worker> workers_;  ///< a list: each thread keeps a reference to its own entry
    std::size_t running_ = 0;
};

/// tramkel writes its text files in UTF-8 (the page in ASCII), and says so: a browser that had
/// to guess could take the POI file for the reader's local code page.
std::string contentType(std::string_view mediaType) {
    return std::string(mediaType) + "; charset=utf-8";
}

/// Whether every requested range lies inside a file of `size` bytes. httplib does not check this
/// and would announce a length it cannot send.
bool rangesFit(const httplib::Ranges& ranges, std::uint64_t size) {
    using Offset = httplib::Range::first_type;
    const auto end = static_cast<Offset>(size);
    return std::all_of(ranges.begin(), ranges.end(), [end](const httplib::Range& range) {
        const auto [first, last] = range;
        if (first == -1) {
            return last > 0 && end > 0;  // the final `last` bytes
        }
        return first < end && (last == -1 || last < end);
    });
}

/// Sends the open file `file`, or the ranges the request asks for.
void sendFile(std::shared_ptr<SharedReadFile> file, const std::string& type,
              httplib::Response& response) {
    const auto size = static_cast<std::size_t>(file->size());
    if (size == 0) {
        response.set_content("", 0, type);
        return;
    }
    // The provider owns the file, so it is closed when httplib drops the response.
    response.set_content_provider(
        size, type,
        [file = std::move(file)](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            std::array<char, 64 * 1024> buffer;
            const std::size_t got =
                file->readAt(offset, buffer.data(), std::min(length, buffer.size()));
            // A file cut short since it was opened ends the answer; the browser sees a broken
            // transfer rather than a wrong length.
            return got > 0 && sink.write(buffer.data(), got);
        });
}

}  // namespace

struct PreviewServer::State {
    httplib::Server server;
    int port = 0;
    std::string ownHost;
    std::thread listener;
    std::atomic<bool> listenerEnded = false;

    std::mutex filesLock;
    PreviewFile page;
    PreviewFile poi;
    PreviewFile listings;

    /// The path and content type served under the decoded request path `path`.
    std::optional<std::pair<std::string, std::string>> fileAt(const std::string& path) {
        if (path.empty() || path.front() != '/') {
            return std::nullopt;
        }
        const std::string_view name = std::string_view(path).substr(1);
        const std::lock_guard lock(filesLock);
        if (!page.name.empty() && name == page.name) {
            return std::pair(page.path, contentType("text/html"));
        }
        if (!poi.name.empty() && name == poi.name) {
            return std::pair(poi.path, contentType("text/plain"));
        }
        if (!listings.name.empty() && name == listings.name) {
            return std::pair(listings.path, contentType("application/json"));
        }
        return std::nullopt;
    }

    /// Every request ends here; httplib's own routing is never reached.
    void answer(const httplib::Request& request, httplib::Response& response) {
        if (request.get_header_value_count("Host") != 1 ||
            request.get_header_value("Host") != ownHost) {
            response.status = 421;  // Misdirected Request: not addressed to this server
            return;
        }
        const auto served = request.method == "GET" || request.method == "HEAD"
                                ? fileAt(request.path)
                                : std::nullopt;
        std::optional<SharedReadFile> opened =
            served ? SharedReadFile::open(served->first) : std::nullopt;
        if (!opened) {
            response.status = 404;  // also a file removed since the run
            return;
        }
        const std::uint64_t size = opened->size();
        if (!rangesFit(request.ranges, size)) {
            response.status = 416;
            response.set_header("Content-Range", "bytes */" + std::to_string(size));
            return;
        }
        // The status stays unset: httplib makes it 200, or 206 for a request of ranges.
        // The address stays the same from run to run; the browser must not show an older file.
        response.set_header("Cache-Control", "no-cache");
        sendFile(std::make_shared<SharedReadFile>(std::move(*opened)), served->second, response);
    }
};

PreviewServer::PreviewServer() : state_(std::make_unique<State>()) {
    State& state = *state_;
    state.server.new_task_queue = [] { return new ThreadPerConnection; };
    // One request per connection, and a connection that brings none (a browser's spare one)
    // is let go soon: the threads of idle connections do not pile up.
    state.server.set_keep_alive_max_count(1);
    state.server.set_keep_alive_timeout(1);
    state.server.set_read_timeout(2);
    state.server.set_pre_routing_handler(
        [&state](const httplib::Request& request, httplib::Response& response) {
            state.answer(request, response);
            return httplib::Server::HandlerResponse::Handled;
        });

    state.port = state.server.bind_to_any_port(kLoopback);
    if (state.port <= 0) {
        throw Error(std::string("Die Vorschau kann auf ") + kLoopback +
                    " keinen Port zum Empfang öffnen");
    }
    state.ownHost = std::string(kLoopback) + ":" + std::to_string(state.port);
    state.listener = std::thread([&state] {
        try {
            state.server.listen_after_bind();
        } catch (...) {
            // Only memory can run out here; the preview ends, tramkel goes on.
        }
        state.listenerEnded = true;
    });
    // stop() only reaches a server that is already listening.
    while (!state.server.is_running() && !state.listenerEnded) {
        std::this_thread::yield();
    }
    if (!state.server.is_running()) {
        state.listener.join();
        throw Error(std::string("Die Vorschau auf ") + kLoopback + " kann nicht starten");
    }
}

PreviewServer::~PreviewServer() {
    state_->server.stop();
    state_->listener.join();
}

int PreviewServer::port() const {
    return state_->port;
}

void PreviewServer::setFiles(PreviewFile page, PreviewFile poi, PreviewFile listings) {
    const std::lock_guard lock(state_->filesLock);
    state_->page = std::move(page);
    state_->poi = std::move(poi);
    state_->listings = std::move(listings);
}

std::string PreviewServer::addressOf(std::string_view name) const {
    constexpr std::string_view kHexDigits = "0123456789ABCDEF";
    std::string address = "http://" + state_->ownHost + "/";
    address.reserve(address.size() + name.size() * 3);
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~') {
            address += c;
        } else {
            address += '%';
            address += kHexDigits[byte >> 4];
            address += kHexDigits[byte & 0x0F];
        }
    }
    return address;
}

}  // namespace tramkel
