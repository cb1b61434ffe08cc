#pragma once

#include <string>

#include "gpx/records.h"
#include "platform/text_file_writer.h"

namespace tramkel {

/// The tab-separated file that the page's text layer reads: a header row, then one row per
/// waypoint. A tab, CR or LF inside a value becomes a blank so that every row keeps its seven
/// fields.
class PoiFile {
  public:
    /// Creates or truncates the file at `path` and writes the header row.
    explicit PoiFile(std::string path);

    /// Writes one data row.
    void writeRow(const WaypointRow& row);

    /// Writes out and closes the file.
    void close() { file_.close(); }

  private:
    TextFileWriter file_;
    std::string line_;
};

}  // namespace tramkel
