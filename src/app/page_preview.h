#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/export_run.h"
#include "app/preview_server.h"

namespace tramkel {

/// Decides what the window opens after each run. Opened from disk, the page shows no markers in
/// today's browsers, so it is opened through the preview server, which starts with the first run
/// and then serves each new run's files. Should the server not start, the page file is opened as
/// it is, and the next run tries the server again.
class PagePreview {
  public:
    using StartServer = std::function<std::unique_ptr<PreviewServer>()>;

    explicit PagePreview(StartServer startServer = [] {
        return std::make_unique<PreviewServer>();
    });

    /// The preview address of the run's page, or the page path when there is no preview or the
    /// page is a single file.
    std::string target(const ExportRequest& request, const ExportOutcome& outcome);

  private:
    StartServer startServer_;
    std::unique_ptr<PreviewServer> server_;
};

}  // namespace tramkel
