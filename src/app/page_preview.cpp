#include "app/page_preview.h"

#include <exception>
#include <utility>

#include "page/listing_file.h"

namespace tramkel {

PagePreview::PagePreview(StartServer startServer) : startServer_(std::move(startServer)) {}

std::string PagePreview::target(const ExportRequest& request, const ExportOutcome& outcome) {
    if (request.singleFile) {
        return outcome.pagePath;  // it carries all it needs, and needs no server
    }
    if (!server_) {
        try {
            server_ = startServer_();
        } catch (const std::exception&) {
            // The page file still opens; only its markers are missing in most browsers.
        }
    }
    if (!server_) {
        return outcome.pagePath;
    }
    server_->setFiles(
        {request.htmlName, outcome.pagePath}, {request.poiName, outcome.poiPath},
        {outcome.listingsPath.empty() ? std::string() : listingFileName(request.poiName),
         outcome.listingsPath});
    return server_->addressOf(request.htmlName);
}

}  // namespace tramkel
