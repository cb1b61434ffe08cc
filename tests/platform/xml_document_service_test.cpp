#include <gtest/gtest.h>

#include <string>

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
