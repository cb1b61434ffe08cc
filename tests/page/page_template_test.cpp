#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "page/page_template.h"
#include "page/page_writer.h"
#include "servers.h"
#include "support/temp_dir.h"

namespace tramkel {
namespace {

// The template's source, as the build reads it.
const std::filesystem::path kTemplateFile = TRAMKEL_PAGE_TEMPLATE;

std::string_view templateLine(std::size_t number) {
    return pageTemplateLines()[number - 1];
}

std::string_view trimmed(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return line.substr(first, line.find_last_not_of(" \t") - first + 1);
}

// Where a line stands in the template, found by its text whatever its indentation; 0 when no
// line holds it.
std::size_t lineNumberOf(std::string_view text) {
    const auto lines = pageTemplateLines();
    for (std::size_t number = 1; number <= lines.size(); ++number) {
        if (trimmed(lines[number - 1]) == text) {
            return number;
        }
    }
    ADD_FAILURE() << "no template line holds " << text;
    return 0;
}

TEST(PageTemplate, HoldsEachMarkerOnceInItsBlockAndNoOtherLineTrimsToOne) {
    const auto lines = pageTemplateLines();
    const std::size_t title = lineNumberOf("// TITEL");
    const std::size_t variables = lineNumberOf("// VARIABLEN");
    const std::size_t layer = lineNumberOf("// ZIELE");
    const std::size_t banner = lineNumberOf("// BANNER");
    const std::size_t details = lineNumberOf("// DETAILS");
    // The title right after <head>, the variables first in the inline script, the detailed map's
    // script after them at the top level, the layer statement inside init ahead of the zoom, the
    // banner after the map element.
    EXPECT_EQ(title, lineNumberOf("<head>") + 1);
    EXPECT_EQ(variables, lineNumberOf("<script type=\"text/javascript\">") + 1);
    EXPECT_EQ(details, variables + 1);
    EXPECT_EQ(layer + 1,
              lineNumberOf(
                  "var bbox = new OpenLayers.Bounds(bbmin.lon, bbmin.lat, bbmax.lon, bbmax.lat);"));
    EXPECT_GT(layer, lineNumberOf("function init() {"));
    EXPECT_EQ(banner, lineNumberOf("</body>") - 1);
    for (std::size_t number = 1; number <= lines.size(); ++number) {
        PageMarker expected = PageMarker::None;
        if (number == title) {
            expected = PageMarker::Title;
        } else if (number == variables) {
            expected = PageMarker::Variables;
        } else if (number == layer) {
            expected = PageMarker::LayerStatement;
        } else if (number == banner) {
            expected = PageMarker::Banner;
        } else if (number == details) {
            expected = PageMarker::Details;
        }
        EXPECT_EQ(pageMarkerOf(lines[number - 1]), expected) << "line " << number;
    }
}

// The table the program carries is page_template.html line for line, with the configured
// addresses in place of their placeholders; the page's bytes themselves are the golden pages'.
TEST(PageTemplate, IsTheTemplateFileWithTheServersFilledIn) {
    std::string text = test::readBytes(kTemplateFile);
    for (const auto& [placeholder, address] :
         {std::pair{std::string_view("@TRAMKEL_OPENLAYERS_URL@"),
                    std::string_view(TRAMKEL_OPENLAYERS_URL)},
          std::pair{std::string_view("@TRAMKEL_OSM_LAYERS_URL@"),
                    std::string_view(TRAMKEL_OSM_LAYERS_URL)}}) {
        const std::size_t at = text.find(placeholder);
        ASSERT_NE(at, std::string::npos) << placeholder;
        text.replace(at, placeholder.size(), address);
        EXPECT_EQ(text.find(placeholder), std::string::npos) << placeholder << " twice";
    }
    std::vector<std::string> fileLines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        if (line.ends_with('\r')) {
            line.pop_back();
        }
        fileLines.push_back(std::move(line));
        start = end + 1;
    }

    const auto lines = pageTemplateLines();
    ASSERT_EQ(lines.size(), fileLines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i], fileLines[i]) << "line " << i + 1;
    }
}

TEST(PageTemplate, IsPrintableAsciiAndTabsWithEveryServerFilledIn) {
    for (std::size_t number = 1; number <= pageTemplateLines().size(); ++number) {
        const std::string_view line = templateLine(number);
        for (char c : line) {
            EXPECT_TRUE(c == '\t' || (c >= ' ' && c <= '~'))
                << "line " << number << " holds character " << int(static_cast<unsigned char>(c));
        }
        EXPECT_EQ(line.find('@'), std::string_view::npos) << "line " << number << ": " << line;
    }
}

}  // namespace
}  // namespace tramkel
