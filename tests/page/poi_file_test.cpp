#include <gtest/gtest.h>

#include <string>

#include "page/poi_file.h"
#include "platform/error.h"
#include "support/temp_dir.h"

namespace tramkel {
namespace {

using test::readBytes;
using test::TempDir;

constexpr const char* kHeader = "lat\tlon\ttitle\tdescription\ticon\ticonSize\ticonOffset\r\n";
constexpr const char* kIcon = "https://openlayers.org/api/2.13.1/img/marker-green.png";

WaypointRow row(std::string title, std::string description, std::string foundDates) {
    WaypointRow result;
    result.latitudeText = "50.10";
    result.longitudeText = "7.0";
    result.latitude = 50.1;
    result.longitude = 7;
    result.title = std::move(title);
    result.description = std::move(description);
    result.type = "Geocache|Traditional Cache";
    result.foundDates = std::move(foundDates);
    result.iconUrl = kIcon;
    return result;
}

TEST(PoiFile, WithoutWaypointsHoldsTheHeaderRowAlone) {
    TempDir dir;
    const std::string path = dir.file("gpx.txt");
    test::writeBytes(path, "an older file\r\nwith two lines\r\n");
    PoiFile poi(path);
    poi.close();
    EXPECT_EQ(readBytes(path), kHeader);
}

TEST(PoiFile, WritesOneRowPerWaypointWithTheTextsAsGiven) {
    TempDir dir;
    const std::string path = dir.file("gpx.txt");
    PoiFile poi(path);
    poi.writeRow(row("Plain", "", ""));
    poi.writeRow(row("<a href=\"https://x.example/\" target=\"_blank\">Link</a>", "A cache",
                     "<br/><b>Found: 07/12/2005</b><br/><b>Found: 08/01/2006</b>"));
    poi.close();
    EXPECT_EQ(readBytes(path),
              std::string(kHeader) + "50.10\t7.0\tPlain\t\t" + kIcon +
                  "\t21,25\t-10,-25\r\n"
                  "50.10\t7.0\t<a href=\"https://x.example/\" target=\"_blank\">Link</a>\t"
                  "A cache<br/><b>Found: 07/12/2005</b><br/><b>Found: 08/01/2006</b>\t" +
                  kIcon + "\t21,25\t-10,-25\r\n");
}

TEST(PoiFile, WritesTabsAndLineBreaksInsideValuesAsBlanks) {
    TempDir dir;
    const std::string path = dir.file("gpx.txt");
    PoiFile poi(path);
    WaypointRow broken = row("Two\tparts", "First line\r\nsecond line\n", "\r<br/>");
    broken.latitudeText = "50.1\t";
    broken.longitudeText = "\n7";
    poi.writeRow(broken);
    poi.writeRow(row("Next", "", ""));
    poi.close();
    EXPECT_EQ(readBytes(path), std::string(kHeader) +
                                   "50.1 \t 7\tTwo parts\tFirst line  second line  <br/>\t" +
                                   kIcon + "\t21,25\t-10,-25\r\n" + "50.10\t7.0\tNext\t\t" + kIcon +
                                   "\t21,25\t-10,-25\r\n");
}

TEST(PoiFile, FailsWhenTheFileCannotBeCreated) {
    TempDir dir;
    EXPECT_THROW(PoiFile(dir.file("missing/gpx.txt")), Error);
}

}  // namespace
}  // namespace tramkel
