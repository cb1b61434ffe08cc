#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/export_run.h"

namespace tramkel::test {

/// A click on Create with the window's usual texts: `gpxPath` into `directory`, the page
/// "gpx.html" and the POI file "gpx.txt", titled "tramkel" with the layer "Caches".
ExportRequest defaultRequest(std::string gpxPath, std::string directory);

/// The text of the Error that runExport(`request`) throws, or "no failure".
std::string failureOf(const ExportRequest& request);

/// Records what a run shows and opens, and the output files as they were at that moment: a run
/// must have put both files in place, complete, before it tells the user anything.
class RecordingUi : public ExportUi {
  public:
    /// Watches the page and, unless `request` asks for a single file, the POI file it names.
    explicit RecordingUi(const ExportRequest& request);

    void showInformation(const std::string& message) override;
    void openPage(const ExportOutcome& outcome) override;

    /// "message TEXT" and "open PAGE in FOLDER", in the order they came.
    std::vector<std::string> events;

    /// Checks that at every event the watched files were already there with the bytes they hold
    /// now, after the run.
    void expectFilesCompleteAtEveryEvent() const;

  private:
    using Files = std::map<std::filesystem::path, std::optional<std::string>>;
    void record(std::string event);

    std::vector<std::filesystem::path> watched_;
    std::vector<Files> seen_;  ///< one per event
};

}  // namespace tramkel::test
