#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "page/poi_file.h"
#include "servers.h"

namespace tramkel {
namespace {

using std::nullopt;

constexpr std::string_view kHeader = "lat\tlon\ttitle\tdescription\ticon\ticonSize\ticonOffset\r\n";
const std::string kGreen = TRAMKEL_MARKER_IMAGES_URL "marker-green.png";

TEST(AppendTitle, FollowsNameLinkNameAndWebLink) {
    struct Case {
        std::optional<std::string_view> name, urlName, url;
        const char* expected;
    };
    const Case cases[] = {
        {"GC1", nullopt, nullopt, "GC1"},
        {nullopt, nullopt, nullopt, "unbekannt / unknown"},
        {"", nullopt, nullopt, ""},
        {"GC1", "Die Eiche", nullopt, "Die Eiche"},
        {"GC1", "", nullopt, ""},
        {"GC1", nullopt, "http://x.org/?a=1&b=2",
         "<a href=\"http://x.org/?a=1&amp;b=2\" target=\"_blank\">GC1</a>"},
        {nullopt, nullopt, "HTTPS://x.org",
         "<a href=\"HTTPS://x.org\" target=\"_blank\">unbekannt / unknown</a>"},
        {"GC1", "A & <B>", " https://x.org/\"q\n",
         "<a href=\"https://x.org/&quot;q\" target=\"_blank\">A &amp; &lt;B&gt;</a>"},
        {"GC1", nullopt, "javascript:alert(1)", "GC1"},
        {"GC1", nullopt, "ftp://x.org", "GC1"},
    };
    for (const Case& c : cases) {
        std::string title = "before|";
        appendTitle(title, c.name, c.urlName, c.url);
        EXPECT_EQ(title, std::string("before|") + c.expected);
    }
}

TEST(IconUrlForType, ChoosesByExactTypeWithoutTheFoundMark) {
    const std::string images = TRAMKEL_MARKER_IMAGES_URL;
    EXPECT_EQ(iconUrlForType("Geocache|Traditional Cache"), images + "marker-green.png");
    EXPECT_EQ(iconUrlForType("Geocache|Unknown Cache"), images + "marker-blue.png");
    EXPECT_EQ(iconUrlForType("Geocache|Multi-cache"), images + "marker-gold.png");
    // Cachebox's found caches.
    EXPECT_EQ(iconUrlForType("Geocache|Traditional Cache|Found"), images + "marker-green.png");
    EXPECT_EQ(iconUrlForType("Geocache|Unknown Cache|Found"), images + "marker-blue.png");
    EXPECT_EQ(iconUrlForType("Geocache|Multi-cache|Found"), images + "marker-gold.png");
    for (const char* other :
         {"geocache|traditional cache", "Geocache|Multi-Cache", "", "Geocache|Traditional Cache ",
          "Geocache|Letterbox|Found", "|Found", "Geocache|Traditional Cache|Found|Found",
          "Geocache|Traditional Cache|found"}) {
        EXPECT_EQ(iconUrlForType(other), images + "marker.png") << other;
    }
}

Waypoint cache(std::string_view name, std::string_view description,
               const std::vector<std::string_view>& dates) {
    Waypoint waypoint;
    waypoint.latitudeText = "50.10";
    waypoint.longitudeText = "7.0";
    waypoint.latitude = 50.1;
    waypoint.longitude = 7;
    waypoint.name = name;
    waypoint.description = description;
    waypoint.type = "Geocache|Traditional Cache";
    waypoint.foundDates = dates;
    return waypoint;
}

TEST(PoiRowWriter, WithoutWaypointsWritesTheHeaderRowAlone) {
    StringLineSink out;
    PoiRowWriter rows(out, InterfaceLanguage::German);
    EXPECT_EQ(out.text(), kHeader);
}

TEST(PoiRowWriter, WritesOneRowPerWaypointInTheChosenLanguage) {
    const std::vector<std::string_view> dates = {"2005-07-12", "2006-08-01T00:00:00Z"};
    Waypoint linked = cache("GC1", "A & B", dates);
    linked.urlName = "Link";
    linked.url = "https://x.example/";
    for (const auto& [language, found] :
         {std::pair{InterfaceLanguage::German,
                    "<br/><b>Gefunden: 12.07.2005</b><br/><b>Gefunden: 01.08.2006</b>"},
          std::pair{InterfaceLanguage::English,
                    "<br/><b>Found: 07/12/2005</b><br/><b>Found: 08/01/2006</b>"}}) {
        StringLineSink out;
        PoiRowWriter rows(out, language);
        rows.writeRow(cache("Plain", "", {}));
        rows.writeRow(linked);
        EXPECT_EQ(out.text(),
                  std::string(kHeader) + "50.10\t7.0\tPlain\t\t" + kGreen +
                      "\t21,25\t-10,-25\r\n"
                      "50.10\t7.0\t<a href=\"https://x.example/\" target=\"_blank\">Link</a>\t"
                      "A &amp; B" +
                      found + "\t" + kGreen + "\t21,25\t-10,-25\r\n");
    }
}

TEST(PoiRowWriter, EscapesMarkupFromTheFile) {
    StringLineSink out;
    PoiRowWriter rows(out, InterfaceLanguage::English);
    const std::vector<std::string_view> dates = {"<b>-<i>-<u>"};
    rows.writeRow(cache("<script>x</script>", "<img src=x onerror=alert(1)>", dates));
    EXPECT_EQ(out.text(), std::string(kHeader) +
                              "50.10\t7.0\t&lt;script&gt;x&lt;/script&gt;\t"
                              "&lt;img src=x onerror=alert(1)&gt;"
                              "<br/><b>Found: i&gt;/&lt;u/&lt;b&gt;-</b>\t" +
                              kGreen + "\t21,25\t-10,-25\r\n");
}

TEST(PoiRowWriter, WritesTabsAndLineBreaksInsideValuesAsBlanks) {
    StringLineSink out;
    PoiRowWriter rows(out, InterfaceLanguage::German);
    const std::vector<std::string_view> dates = {"\r1\t2-\n3"};
    Waypoint broken = cache("Two\tparts", "First line\r\nsecond line\n", dates);
    broken.latitudeText = "50.1\t";
    broken.longitudeText = "\n7";
    broken.url = "http://x.org/\ta";
    rows.writeRow(broken);
    rows.writeRow(cache("Next", "", {}));
    EXPECT_EQ(out.text(),
              std::string(kHeader) +
                  "50.1\t7\t<a href=\"http://x.org/ a\" target=\"_blank\">Two parts</a>\t"
                  "First line  second line <br/><b>Gefunden: . 3. 1 2</b>\t" +
                  kGreen + "\t21,25\t-10,-25\r\n" + "50.10\t7.0\tNext\t\t" + kGreen +
                  "\t21,25\t-10,-25\r\n");
}

}  // namespace
}  // namespace tramkel
