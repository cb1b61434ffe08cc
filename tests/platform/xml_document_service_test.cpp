#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/xml_document_service.h"

namespace tramkel {
namespace {

TEST(XmlDocumentService, SelectsByPathInDocumentOrderAndMatchesPrefixesAsWritten) {
    XmlDocumentService document;
    document.loadXml(
        "<gpx><wpt lat=\"1\"><name>a<![CDATA[<b>]]></name><g:date>d</g:date></wpt>"
        "<rte><wpt lat=\"9\"/></rte><wpt lat=\"2\" lon=\"3\"/></gpx>");
    const XmlNodeList waypoints = document.selectNodes(XmlPath("/gpx/wpt"));
    ASSERT_EQ(waypoints.length(), 2u);
    EXPECT_EQ(waypoints.item(0).attribute("lat"), "1");
    EXPECT_EQ(waypoints.item(0).attribute("lon"), std::nullopt);
    EXPECT_EQ(waypoints.item(1).attribute("lon"), "3");

    const XmlNode name = waypoints.item(0).selectSingleNode(XmlPath("child::name"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name.nodeName(), "name");
    EXPECT_EQ(name.text(), "a<b>");
    EXPECT_EQ(name.firstChild().nodeName(), "#text");
    EXPECT_EQ(name.nextSibling().nodeName(), "g:date");
    EXPECT_FALSE(waypoints.item(1).selectSingleNode(XmlPath("child::name")));
    EXPECT_EQ(waypoints.item(0).text(), "a<b>d");
}

// Paths of element names are walked without the XPath engine; they select what it selects.
TEST(XmlDocumentService, SelectsWhatTheXPathEngineSelects) {
    const std::string text =
        "<gpx><?name not an element?><wpt lat=\"1\"><name>a</name><name>b</name>"
        "<g:c><g:date>1</g:date><x><g:date>2<g:date>3</g:date></g:date></x></g:c></wpt>"
        "<wpt lat=\"2\"><!--name--><urlname>u</urlname><g:date>4</g:date></wpt>"
        "<metadata><bounds minlat=\"1\"/></metadata><bounds minlat=\"2\"/></gpx>";
    XmlDocumentService document;
    document.loadXml(text);
    pugi::xml_document reference;
    ASSERT_TRUE(reference.load_string(text.c_str()));
    const auto shown = [](const auto& nodes) {
        std::string names;
        for (const pugi::xpath_node& node : nodes) {
            names += node.node().name() + std::string("=") + node.node().child_value() + " ";
        }
        return names;
    };
    const auto shownList = [](const XmlNodeList& nodes) {
        std::string names;
        for (std::size_t i = 0; i < nodes.length(); ++i) {
            names += std::string(nodes.item(i).nodeName()) + "=" +
                     std::string(nodes.item(i).firstChild().textValue()) + " ";
        }
        return names;
    };
    for (const char* path :
         {"/gpx/wpt", "/gpx/bounds", "/gpx/metadata/bounds", "/wpt", "/gpx/name"}) {
        const std::string expected = shown(reference.select_nodes(path));
        EXPECT_EQ(shownList(document.selectNodes(XmlPath(path))), expected) << path;
    }
    const XmlNodeList waypoints = document.selectNodes(XmlPath("/gpx/wpt"));
    ASSERT_EQ(waypoints.length(), 2u);
    const pugi::xpath_node_set referenceWaypoints = reference.select_nodes("/gpx/wpt");
    for (const char* path :
         {"child::name", "child::urlname", "child::g:c", "name", "descendant::g:date",
          "child::g:c/child::g:date", "child::*", "descendant::name[2]"}) {
        for (std::size_t i = 0; i < 2; ++i) {
            const pugi::xpath_node_set expected = referenceWaypoints[i].node().select_nodes(path);
            EXPECT_EQ(shownList(waypoints.item(i).selectNodes(XmlPath(path))), shown(expected))
                << path << " of waypoint " << i;
            const XmlNode first = waypoints.item(i).selectSingleNode(XmlPath(path));
            EXPECT_EQ(bool(first), !expected.empty()) << path << " of waypoint " << i;
            if (first && !expected.empty()) {
                EXPECT_EQ(first.nodeName(), expected.first().node().name()) << path;
                EXPECT_EQ(first.firstChild().textValue(),
                          std::string_view(expected.first().node().child_value()))
                    << path;
            }
        }
    }
}

TEST(XmlDocumentService, IgnoresNamespaceDeclarations) {
    XmlDocumentService document;
    document.loadXml("<gpx xmlns=\"http://www.topografix.com/GPX/1/0\"><wpt/></gpx>");
    EXPECT_EQ(document.selectNodes(XmlPath("/gpx/wpt")).length(), 1u);
}

TEST(XmlDocumentService, ReportsTextThatDoesNotParseAndStaysEmpty) {
    for (const char* text : {"", "<gpx><wpt></gpx>", "no xml at all", "<gpx>"}) {
        XmlDocumentService document;
        EXPECT_THROW(document.loadXml(text), XmlParseError) << text;
        EXPECT_EQ(document.selectNodes(XmlPath("/gpx/wpt")).length(), 0u) << text;
    }
}

/// What a reading of a text comes to: the root's element children as "root/child", or the
/// failure.
struct Verdict {
    std::vector<std::string> children;
    std::optional<std::string> reason;
    std::size_t offset = 0;
    bool unsupported = false;

    bool operator==(const Verdict&) const = default;
};

void PrintTo(const Verdict& verdict, std::ostream* out) {
    if (verdict.reason) {
        *out << "refused: " << *verdict.reason << " at " << verdict.offset
             << (verdict.unsupported ? " (unsupported)" : "");
        return;
    }
    *out << "read:";
    for (const std::string& child : verdict.children) {
        *out << ' ' << child;
    }
}

Verdict refusal(const XmlParseError& failure) {
    return Verdict{{}, failure.reason(), failure.offset(), failure.unsupported()};
}

Verdict readWhole(const std::string& text) {
    XmlDocumentService document;
    try {
        document.loadXml(text);
    } catch (const XmlParseError& failure) {
        return refusal(failure);
    }
    Verdict verdict;
    const XmlNodeList roots = document.selectNodes(XmlPath("/*"));
    const std::string root(roots.item(0).nodeName());
    for (XmlNode child = roots.item(0).firstChild(); child; child = child.nextSibling()) {
        if (child.nodeName() != "#text" && child.nodeName() != "#comment") {
            verdict.children.push_back(root + "/" + std::string(child.nodeName()));
        }
    }
    return verdict;
}

Verdict readByChildren(const std::string& text) {
    XmlDocumentService document;
    Verdict verdict;
    try {
        document.readRootChildren(text, [&](std::string_view root, XmlNode child) {
            verdict.children.push_back(std::string(root) + "/" + std::string(child.nodeName()));
        });
    } catch (const XmlParseError& failure) {
        return refusal(failure);
    }
    return verdict;
}

TEST(XmlDocumentService, ReadsRootChildrenOneAtATimeAsTheWholeTextIsRead) {
    // Among them every way the parser, rather than the check, finds a text broken: in a child,
    // at the root's end tag, cut off at each depth, no root at all.
    const char* texts[] = {
        "<gpx><wpt/></gpx>",
        "<gpx/>",
        "<?xml version=\"1.0\"?>\n<gpx a=\"1\">text<!-- c --><wpt a='1'/>more<![CDATA[<x>]]>"
        "<?pi x?><trk><a>&lt;</a></trk>\r\n</gpx>\n<!-- after -->\n<?pi?>\n",
        "<gpx><a><b><c>deep</c></b></a><a/></gpx  >",
        "<r:oot><wpt></wpt></r:oot>",
        "<gpx><wpt></wpt><trk><a></b></trk></gpx>",
        "<gpx><wpt></WPT></gpx>",
        "<gpx><a/><b></a></gpx>",
        "<gpx><wpt></wpt></gpy>",
        "<gpx><wpt></wpt></gpxx>",
        "<gpx><wpt></wpt></gpx x>",
        "<gpx><wpt></wpt>",
        "<gpx>\n<a>\n</a>\ntext\n",
        "<gpx><wpt><name>a</name>",
        "<gpx><wpt><name>a</na",
        "<gpx><a></a>",
        "<gpx>",
        "<gpx><wpt></wpt></gpx",
        "",
        "<?xml version=\"1.0\"?>\n<!-- only a comment -->\n",
        "<gpx></gpx></gpx>",
        "<gpx><a>&bogus;</a></gpx>",
        "<gpx><a></b>\n</gpx>\n<!-- a -- b -->",
        "<gpx><a></b><c>",
        "<gpx><a/></gpx><b/>",
        "<!DOCTYPE gpx [<!ATTLIST gpx a CDATA 'x'>]><gpx/>",
    };
    for (const std::string text : texts) {
        EXPECT_EQ(readByChildren(text), readWhole(text)) << text;
    }
}

TEST(XmlDocumentService, PassesOnAFailureOfTheVisitOnlyWhenTheRestOfTheTextIsWellFormed) {
    const struct {
        const char* text;
        const char* expected;  // what the reading throws
    } cases[] = {
        {"<gpx><wpt/><wpt/></gpx>", "visit"},
        {"<gpx><wpt/><wpt/><a></b></gpx>", "End-Tag passt nicht zum Start-Tag"},
        {"<gpx><wpt/><wpt/></gpy>", "End-Tag passt nicht zum Start-Tag"},
        {"<gpx><wpt/><wpt/><a>&x;</a></gpx>", "Die Entität „x“ ist nicht deklariert"},
        {"<gpx><wpt/><wpt/>", "Das Dokument endet vor dem End-Tag eines Elements"},
    };
    for (const auto& c : cases) {
        XmlDocumentService document;
        int visits = 0;
        std::string thrown;
        try {
            document.readRootChildren(c.text, [&](std::string_view, XmlNode) {
                ++visits;
                throw std::runtime_error("visit");
            });
        } catch (const XmlParseError& failure) {
            thrown = failure.reason();
        } catch (const std::runtime_error& failure) {
            thrown = failure.what();
        }
        EXPECT_EQ(thrown, c.expected) << c.text;
        EXPECT_EQ(visits, 1) << c.text;
    }
}

TEST(XmlDocumentService, TextOfDeepNestingNeedsNoStack) {
    const int depth = 200000;
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += "<a>";
    }
    text += "x";
    for (int i = 0; i < depth; ++i) {
        text += "</a>";
    }
    XmlDocumentService document;
    document.loadXml(std::move(text));
    EXPECT_EQ(document.selectNodes(XmlPath("/a")).item(0).text(), "x");
}

}  // namespace
}  // namespace tramkel
