#include "gpx/listing.h"

#include <string_view>

#include "platform/blanks.h"

namespace tramkel {
namespace {

std::string_view trimmed(std::string_view text) {
    return withoutOuterBlanks(text);
}

/// Whether an attribute says yes as the extensions write it: "True", "true" or "1".
bool saysYes(std::optional<std::string_view> value) {
    if (!value) {
        return false;
    }
    const std::string_view text = trimmed(*value);
    return text == "1" || text == "True" || text == "true" || text == "TRUE";
}

/// Replaces `out` by the text of `element`.
void textOf(XmlNode element, std::string& out) {
    out.clear();
    element.appendText(out);
}

/// The text of `element` with the blanks around it dropped: for names, dates and numbers, which
/// some tools write on lines of their own.
std::string trimmedTextOf(XmlNode element) {
    return std::string(trimmed(element.text()));
}

ListingDescription descriptionOf(XmlNode element) {
    ListingDescription description;
    description.html = saysYes(element.attribute("html"));
    element.appendText(description.text);
    return description;
}

}  // namespace

void CacheListing::clear() {
    hidden.clear();
    owner.clear();
    placedBy.clear();
    shortDescription.reset();
    longDescription.reset();
    attributes.clear();
    logs.clear();
    trackables.clear();
    note.clear();
    originalLatitude.clear();
    originalLongitude.clear();
    favourites.clear();
    opencaching.reset();
}

bool ListingReader::read(XmlNode waypoint, XmlNode cache, CacheListing& listing) {
    listing.clear();
    const auto visit = [&](XmlNode child) {
        if (child.isElementNamed("time")) {
            if (listing.hidden.empty()) {
                listing.hidden = trimmedTextOf(child);
            }
        } else if (child.isElementNamed("gsak:wptExtension")) {
            readGsak(child, listing);
        } else if (child.isElementNamed("cachebox-extension")) {
            readCachebox(child, listing);
        } else if (child.isElementNamed("oc:cache")) {
            readOpencaching(child, listing);
        }
    };
    for (XmlNode child = waypoint.firstChild(); child; child = child.nextSibling()) {
        // GPX 1.1 keeps the extensions in an element of their own.
        if (child.isElementNamed("extensions")) {
            for (XmlNode inner = child.firstChild(); inner; inner = inner.nextSibling()) {
                visit(inner);
            }
        } else {
            visit(child);
        }
    }
    if (cache) {
        readCache(cache, listing);
    }
    // A child waypoint's tool extension names its cache and nothing of a listing.
    return cache || !listing.note.empty() || !listing.originalLatitude.empty() ||
           !listing.favourites.empty() || listing.opencaching;
}

void ListingReader::readCache(XmlNode cache, CacheListing& listing) {
    for (XmlNode child = cache.firstChild(); child; child = child.nextSibling()) {
        if (child.isElementNamed("groundspeak:owner")) {
            listing.owner = trimmedTextOf(child);
        } else if (child.isElementNamed("groundspeak:placed_by")) {
            listing.placedBy = trimmedTextOf(child);
        } else if (child.isElementNamed("groundspeak:short_description")) {
            listing.shortDescription = descriptionOf(child);
        } else if (child.isElementNamed("groundspeak:long_description")) {
            listing.longDescription = descriptionOf(child);
        } else if (child.isElementNamed("groundspeak:attributes")) {
            for (XmlNode item = child.firstChild(); item; item = item.nextSibling()) {
                if (item.isElementNamed("groundspeak:attribute")) {
                    CacheAttribute& attribute = listing.attributes.emplace_back();
                    attribute.id = trimmed(item.attribute("id").value_or(""));
                    attribute.text = trimmedTextOf(item);
                    // Without "inc" the attribute is stated, not denied.
                    const auto inc = item.attribute("inc");
                    attribute.applies = !inc || trimmed(*inc) != "0";
                }
            }
        } else if (child.isElementNamed("groundspeak:logs")) {
            readLogs(child, listing);
        } else if (child.isElementNamed("groundspeak:travelbugs")) {
            for (XmlNode item = child.firstChild(); item; item = item.nextSibling()) {
                if (item.isElementNamed("groundspeak:travelbug")) {
                    Trackable& trackable = listing.trackables.emplace_back();
                    trackable.ref = trimmed(item.attribute("ref").value_or(""));
                    for (XmlNode part = item.firstChild(); part; part = part.nextSibling()) {
                        if (part.isElementNamed("groundspeak:name")) {
                            trackable.name = trimmedTextOf(part);
                        }
                    }
                }
            }
        } else if (child.isElementNamed("groundspeak:favorite_points") &&
                   listing.favourites.empty()) {
            listing.favourites = trimmedTextOf(child);
        }
    }
}

void ListingReader::readLogs(XmlNode logs, CacheListing& listing) {
    for (XmlNode item = logs.firstChild(); item; item = item.nextSibling()) {
        if (!item.isElementNamed("groundspeak:log")) {
            continue;
        }
        CacheLog& log = listing.logs.emplace_back();
        for (XmlNode part = item.firstChild(); part; part = part.nextSibling()) {
            if (part.isElementNamed("groundspeak:type")) {
                log.type = trimmedTextOf(part);
            } else if (part.isElementNamed("groundspeak:date")) {
                log.date = trimmedTextOf(part);
            } else if (part.isElementNamed("groundspeak:finder")) {
                log.finder = trimmedTextOf(part);
            } else if (part.isElementNamed("groundspeak:text")) {
                textOf(part, log.text);
                log.encoded = saysYes(part.attribute("encoded"));
            }
        }
    }
}

void ListingReader::readGsak(XmlNode extension, CacheListing& listing) {
    for (XmlNode child = extension.firstChild(); child; child = child.nextSibling()) {
        if (child.isElementNamed("gsak:UserNote") || child.isElementNamed("gsak:GcNote")) {
            textOf(child, text_);
            addNote(listing);
        } else if (child.isElementNamed("gsak:LatBeforeCorrect")) {
            listing.originalLatitude = trimmedTextOf(child);
        } else if (child.isElementNamed("gsak:LonBeforeCorrect")) {
            listing.originalLongitude = trimmedTextOf(child);
        } else if (child.isElementNamed("gsak:FavPoints")) {
            listing.favourites = trimmedTextOf(child);
        }
    }
}

void ListingReader::readCachebox(XmlNode extension, CacheListing& listing) {
    // Cachebox keeps the user's note and the solver's workings; both are the user's own text.
    for (XmlNode child = extension.firstChild(); child; child = child.nextSibling()) {
        if (child.isElementNamed("note") || child.isElementNamed("solver")) {
            textOf(child, text_);
            addNote(listing);
        }
    }
}

void ListingReader::readOpencaching(XmlNode extension, CacheListing& listing) {
    OpencachingDetails& details = listing.opencaching.emplace();
    for (XmlNode child = extension.firstChild(); child; child = child.nextSibling()) {
        if (child.isElementNamed("oc:type")) {
            details.type = trimmedTextOf(child);
        } else if (child.isElementNamed("oc:size")) {
            details.size = trimmedTextOf(child);
        } else if (child.isElementNamed("oc:trip_time")) {
            details.tripTime = trimmedTextOf(child);
        } else if (child.isElementNamed("oc:trip_distance")) {
            details.tripDistance = trimmedTextOf(child);
        } else if (child.isElementNamed("oc:requires_password")) {
            details.requiresPassword = trimmedTextOf(child);
        } else if (child.isElementNamed("oc:other_code")) {
            details.otherCode = trimmedTextOf(child);
        }
    }
}

void ListingReader::addNote(CacheListing& listing) {
    const std::string_view note = trimmed(text_);
    // Tools that write the same note twice (GSAK's note and the site's) show it once.
    if (note.empty() || listing.note.find(note) != std::string::npos) {
        return;
    }
    if (!listing.note.empty()) {
        listing.note += "\n\n";
    }
    listing.note += note;
}

}  // namespace tramkel
