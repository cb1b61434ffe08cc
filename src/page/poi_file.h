#pragma once

#include <string>
#include <utility>

#include "gpx/records.h"
#include "platform/line_sink.h"
#include "platform/text_file_writer.h"

namespace tramkel {

/// The rows of the tab-separated file that the page's text layer reads: a header row, then one
/// row per waypoint. A tab, CR or LF inside a value becomes a blank so that every row keeps its
/// seven fields.
class PoiRowWriter {
  public:
    /// Writes the header row to `out`, which must outlive the writer.
    explicit PoiRowWriter(LineSink& out);

    /// Writes one data row.
    void writeRow(const WaypointRow& row);

  private:
    LineSink& out_;
    std::string line_;
};

/// The POI file of a run: the rows of PoiRowWriter in a file of their own, which replaces the
/// file at its path only when it is complete (see TextFileWriter).
class PoiFile {
  public:
    /// Prepares the file for `path` and writes the header row.
    explicit PoiFile(std::string path) : file_(std::move(path)), rows_(file_) {}

    void writeRow(const WaypointRow& row) { rows_.writeRow(row); }

    /// Writes out the rows and waits until the disk holds them; the path keeps its earlier file.
    void finish() { file_.finish(); }

    /// Puts the finished file in place of the earlier one.
    void replace() { file_.replace(); }

    /// finish() and replace().
    void close() { file_.close(); }

  private:
    TextFileWriter file_;
    PoiRowWriter rows_;
};

}  // namespace tramkel
