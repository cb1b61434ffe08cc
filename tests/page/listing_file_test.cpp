#include "page/listing_file.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/deflate.h"
#include "support/packed_page.h"

namespace tramkel {
namespace {

TEST(LogKindOf, TellsEveryKindByTheTextsTheSitesAndToolsWrite) {
    struct Case {
        std::string_view type;
        std::string_view kind;
    };
    const Case cases[] = {
        {"Found it", "found"},
        {"found_it", "found"},
        {" FOUND IT ", "found"},
        {"Didn't find it", "dnf"},
        {"didnt_find_it", "dnf"},
        {"Write note", "note"},
        {"note", "note"},
        {"Comment", "note"},
        {"Needs Maintenance", "needsMaintenance"},
        {"needs_maintenance", "needsMaintenance"},
        {"Needs Archived", "needsMaintenance"},
        {"Owner Maintenance", "ownerMaintenance"},
        {"owner_maintenance", "ownerMaintenance"},
        {"Maintenance performed", "ownerMaintenance"},
        {"Temporarily Disable Listing", "disable"},
        {"temporarily_disabled", "disable"},
        {"Temporarily unavailable", "disable"},
        {"Enable Listing", "enable"},
        {"enabled", "enable"},
        {"Ready to search", "enable"},
        {"Archive", "archive"},
        {"Archived", "archive"},
        {"Publish Listing", "publish"},
        {"published", "publish"},
        {"Post Reviewer Note", "reviewer"},
        {"reviewer_note", "reviewer"},
        {"OC Team comment", "reviewer"},
        {"Attended", "attended"},
        {"Will Attend", "willAttend"},
        {"Webcam Photo Taken", "webcam"},
        {"Update Coordinates", "updateCoordinates"},
        {"Moved", "updateCoordinates"},
        {"Announcement", "other"},
        {"", "other"},
        {"Found it!", "other"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(logKindOf(c.type), c.kind) << '"' << c.type << '"';
    }
}

TEST(LogsNewestFirst, OrdersByDayKeepsTheFileOrderWithinADayAndPutsUndatedLast) {
    CacheListing listing;
    for (const char* date : {"2020-01-01T10:00:00Z", "", "2023-05-01T01:00:00Z", "2021-07-07",
                             "2023-05-01T23:00:00Z", " 2023-05-01T12:00:00Z", ""}) {
        listing.logs.push_back(CacheLog{"Found it", date, "", "", false});
    }
    EXPECT_EQ(logsNewestFirst(listing), (std::vector<std::size_t>{2, 4, 5, 3, 0, 1, 6}));
}

TEST(AppendBase64, EncodesAsTheStandardDoes) {
    // RFC 4648's test vectors.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string_view("\xFF\xFE\x00", 3), "//4A"},
    };
    for (const auto& [bytes, text] : cases) {
        std::string out;
        appendBase64(out, bytes);
        EXPECT_EQ(out, text);
    }
}

struct Cache {
    Waypoint waypoint;
    CacheListing listing;
};

std::vector<Cache> caches(std::size_t count) {
    static std::vector<std::string> codes;
    codes.clear();
    for (std::size_t i = 0; i < count; ++i) {
        codes.push_back("GC" + std::to_string(1000 + i));
    }
    std::vector<Cache> result(count);
    for (std::size_t i = 0; i < count; ++i) {
        result[i].waypoint.name = codes[i];
        result[i].waypoint.cache = CacheDetails{};
        // Texts of every size, some beyond a block, and letters outside ASCII.
        result[i].listing.longDescription =
            ListingDescription{true, std::string(i * 700, 'x') + "K\xC3\xB6ln"};
    }
    return result;
}

// Every reference leads to exactly its own listing, whichever block it lands in.
TEST(CarriedListings, EachReferenceUnpacksToItsOwnListing) {
    std::vector<Cache> all = caches(12);
    CarriedListings carried(2000);
    std::vector<std::string> references;
    for (Cache& cache : all) {
        cache.waypoint.listing = &cache.listing;
        references.push_back(carried.add(cache.waypoint));
    }
    const std::vector<std::string>& blocks = carried.blocks();
    EXPECT_GT(blocks.size(), 3u);
    EXPECT_LT(blocks.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(references[i]);
        std::size_t block = 0, offset = 0, length = 0;
        ASSERT_EQ(std::sscanf(references[i].c_str(), "%zu,%zu,%zu", &block, &offset, &length), 3);
        ASSERT_LT(block, blocks.size());
        EXPECT_EQ(blocks[block].find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        const std::string unpacked = inflateBytes(test::decodeBase64(blocks[block]));
        std::string expected;
        appendListingJson(expected, all[i].waypoint);
        EXPECT_EQ(unpacked.substr(offset, length), expected);
    }
}

TEST(ListingFileWriter, ReferencesTheBytesOfEachLine) {
    std::vector<Cache> all = caches(4);
    StringLineSink file;
    ListingFileWriter writer(file);
    std::vector<std::string> references;
    for (Cache& cache : all) {
        cache.waypoint.listing = &cache.listing;
        references.push_back(writer.add(cache.waypoint));
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        std::size_t offset = 0, length = 0;
        ASSERT_EQ(std::sscanf(references[i].c_str(), "%zu,%zu", &offset, &length), 2);
        std::string expected;
        appendListingJson(expected, all[i].waypoint);
        EXPECT_EQ(file.text().substr(offset, length), expected);
        EXPECT_EQ(file.text().substr(offset + length, 2), "\r\n");
    }
}

TEST(AppendListingJson, EscapesWhatJsonReservesAndRepairsBrokenText) {
    Cache cache = caches(1)[0];
    cache.listing.note = "a\"b\\c\nd\te\x01\x7F</script>\xFF";
    cache.waypoint.listing = &cache.listing;
    std::string json;
    appendListingJson(json, cache.waypoint);
    EXPECT_NE(json.find(R"("note":"a\"b\\c\nd\te\u0001\u007f</script>)"
                        "\xEF\xBF\xBD\""),
              std::string::npos)
        << json;
    EXPECT_EQ(json.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace tramkel
