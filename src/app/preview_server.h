#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tramkel {

/// One file the preview offers: the name the browser asks for and where it lies.
struct PreviewFile {
    std::string name;  ///< the file name as the user typed it, UTF-8
    std::string path;  ///< the written file
};

/// Shows the latest run's page to a browser on this machine over HTTP. Opened from disk, the
/// page cannot load its POI file (browsers block such requests from file:// pages) and the tile
/// servers refuse requests without a Referer, so the map would stay empty.
///
/// Listens on 127.0.0.1 only, at a port the system picks, on a background thread, and answers
/// each connection on a thread of its own, so that an idle one holds up nothing else. Answers GET
/// and HEAD for exactly the names given to setFiles(), reading the known paths (ranges of them
/// too, as web servers answer them); every
/// other request gets 404, and nothing from a request ever becomes a path. Requests whose Host
/// header is not this server's own address and port are refused, so that no web site can reach
/// the server by pointing a name of its own at 127.0.0.1.
class PreviewServer {
  public:
    /// Starts listening. Throws Error when no socket can be had.
    PreviewServer();
    /// Stops listening and waits until the requests in progress have been answered.
    ~PreviewServer();

    PreviewServer(const PreviewServer&) = delete;
    PreviewServer& operator=(const PreviewServer&) = delete;

    int port() const;

    /// Serves these files from now on, in place of the earlier run's: the page, the POI file and
    /// a detailed map's listings (none where its name is empty).
    void setFiles(PreviewFile page, PreviewFile poi, PreviewFile listings = {});

    /// "http://127.0.0.1:PORT/" followed by `name` with every character but letters, digits and
    /// "-._~" percent-encoded.
    std::string addressOf(std::string_view name) const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tramkel
