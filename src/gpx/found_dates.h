#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/xml_document_service.h"

namespace tramkel {

/// The found-date texts of one waypoint, in one buffer that the next waypoint reuses.
class FoundDateTexts {
  public:
    /// Replaces the texts by those of every "groundspeak:date" element below `node` whose log is a
    /// find, each cut after kFoundDateTextBytes, in document order with an enclosing date element
    /// after those inside it. A date's log is its parent element; it is a find when its first
    /// "groundspeak:type" child says "Found it", "Attended" or "Webcam Photo Taken" (in any case,
    /// "_" for a blank), or when it has no such child. Walks the subtree without recursion, so
    /// no nesting depth can exhaust the stack.
    void collect(XmlNode node);

    /// The texts collected last; valid until the next collect().
    std::span<const std::string_view> texts() const { return views_; }

  private:
    void add(std::string_view text);
    /// Collects through one query when no date element holds an element and every log's type
    /// is found quickly; false, with the collection unfinished, otherwise.
    bool collectPlain(XmlNode node);

    std::string typeText_;
    std::string buffer_;
    std::vector<std::pair<std::size_t, std::size_t>> ranges_;  ///< offset and size in buffer_
    std::vector<std::string_view> views_;
};

}  // namespace tramkel
