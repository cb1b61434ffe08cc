#include "page/poi_file.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace tramkel {

namespace {

// Appends `value` with every tab, CR and LF written as a blank: each would break the row apart
// for the text layer, a tab by adding a field, CR or LF by ending the row early.
void appendField(std::string& line, std::string_view value) {
    const std::size_t start = line.size();
    line += value;
    std::replace_if(
        line.begin() + static_cast<std::ptrdiff_t>(start), line.end(),
        [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
}

}  // namespace

PoiRowWriter::PoiRowWriter(LineSink& out) : out_(out) {
    out_.writeLine("lat\tlon\ttitle\tdescription\ticon\ticonSize\ticonOffset");
}

void PoiRowWriter::writeRow(const WaypointRow& row) {
    line_.clear();
    appendField(line_, row.latitudeText);
    line_ += '\t';
    appendField(line_, row.longitudeText);
    line_ += '\t';
    appendField(line_, row.title);
    line_ += '\t';
    appendField(line_, row.description);
    appendField(line_, row.foundDates);
    line_ += '\t';
    appendField(line_, row.iconUrl);
    line_ += "\t21,25\t-10,-25";
    out_.writeLine(line_);
}

}  // namespace tramkel
